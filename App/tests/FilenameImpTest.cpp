/*
 * Checks how FilenameImp splits, resolves and compares names, and how FileFinderImp steps through
 * a folder with findFile and then findNextFile. Tests that need files of their own build them in a
 * separate folder under KORVAN_TEST_SCRATCH, using freshFolder and touch. Relative names are
 * checked against the working directory of the process. One test also changes an environment
 * variable of the process and unsets it again once its checks of that variable are done.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DataVariant.h"
#include "DateTimeImp.h"
#include "FileFinderImp.h"
#include "FilenameImp.h"

namespace
{
std::string currentDir()
{
  return QDir::currentPath().toStdString();
}

// A fresh folder under the scratch area for one test.
std::string freshFolder(const std::string& name)
{
  const std::string path = std::string(KORVAN_TEST_SCRATCH) + "/" + name;
  // Leftovers of an earlier run must go: a stale "sub" would break the check that it is not a
  // directory yet, and a stale file would show up in the finder's listings.
  QDir(QString::fromStdString(path)).removeRecursively();
  QDir().mkpath(QString::fromStdString(path));
  return path;
}

void touch(const std::string& path, const std::string& content = "x")
{
  // The temporary stream closes at the end of this statement, so the content is written out before
  // a caller asks for the file's size. The folder must exist already, as a failed open goes
  // unnoticed here.
  std::ofstream(path) << content;
}
} // namespace

TEST(FilenameImp, PartsOfARelativeName)
{
  FilenameImp name("a/b.tar.gz");
  const std::string here = currentDir();
  EXPECT_EQ(name.getFileName(), "b.tar.gz");
  // The split is at the first dot of the file name: "b.tar.gz" gives "b" and "tar.gz", not "b.tar"
  // and "gz".
  EXPECT_EQ(name.getTitle(), "b");
  EXPECT_EQ(name.getExtension(), "tar.gz");
  EXPECT_EQ(name.getPath(), here + "/a");
  EXPECT_EQ(name.getFullPathAndName(), here + "/a/b.tar.gz");
  EXPECT_EQ(static_cast<std::string>(name), name.getFullPathAndName());
  EXPECT_FALSE(name.isDirectory());

  // An empty name stays empty and does not turn into the working directory.
  FilenameImp empty;
  EXPECT_EQ(empty.getFullPathAndName(), "");
  EXPECT_EQ(static_cast<std::string>(empty), "");
}

TEST(FilenameImp, EqualityIsByAbsolutePath)
{
  const std::string folder = freshFolder("FilenameEquality");
  touch(folder + "/File.txt");
  FilenameImp absolute(folder + "/File.txt");
  FilenameImp relative(
    QDir::current().relativeFilePath(QString::fromStdString(folder + "/File.txt")).toStdString());
  EXPECT_TRUE(absolute == relative);
  EXPECT_FALSE(absolute != relative);
  // Differs from the first name in the case of one letter only, which is enough to make it another
  // name.
  FilenameImp otherCase(folder + "/file.txt");
  EXPECT_FALSE(absolute == otherCase);

  FilenameImp copy(absolute);
  EXPECT_TRUE(copy == absolute);
  FilenameImp assigned;
  assigned = absolute;
  EXPECT_EQ(assigned.getFullPathAndName(), folder + "/File.txt");
  // Assigning a string through the base reference must reach the FilenameImp behind it, which then
  // names the existing folder instead of the file.
  Filename& base = assigned;
  base = std::string(folder);
  EXPECT_TRUE(assigned.isDirectory());
}

TEST(FilenameImp, NameIsKeptAndResolvedAtEachQuery)
{
  const std::string folder = freshFolder("FilenameResolve");
  setenv("KORVAN_FILENAME_TEST_DIR", folder.c_str(), 1);
  FilenameImp name("$E(KORVAN_FILENAME_TEST_DIR)/sub");
  EXPECT_EQ(name.getFullPathAndName(), folder + "/sub");
  EXPECT_FALSE(name.isDirectory());
  QDir().mkpath(QString::fromStdString(folder + "/sub"));
  // The same answer object, but the file system is asked again.
  EXPECT_TRUE(name.isDirectory());

  // Variants keep the name as it was set, as does every copy of them.
  const DataVariant single(static_cast<const Filename&>(name));
  const DataVariant copied(single);
  // The vector holds a pointer to the local name, not a copy of it.
  std::vector<Filename*> names = {&name};
  const DataVariant list("vector<Filename>", &names, true);
  ASSERT_NE(dv_cast<Filename>(single), nullptr);
  ASSERT_NE(dv_cast<std::vector<Filename*>>(list), nullptr);
  ASSERT_EQ(dv_cast<std::vector<Filename*>>(list)->size(), 1u);

  // A change of the variable shows at the next query.
  const std::string other = freshFolder("FilenameResolve2");
  setenv("KORVAN_FILENAME_TEST_DIR", other.c_str(), 1);
  EXPECT_EQ(name.getFullPathAndName(), other + "/sub");
  EXPECT_EQ(dv_cast<Filename>(single)->getFullPathAndName(), other + "/sub");
  EXPECT_EQ(dv_cast<Filename>(copied)->getFullPathAndName(), other + "/sub");
  EXPECT_EQ(dv_cast<std::vector<Filename*>>(list)->front()->getFullPathAndName(), other + "/sub");
  EXPECT_TRUE(single == DataVariant(static_cast<const Filename&>(name)));
  unsetenv("KORVAN_FILENAME_TEST_DIR");

  // Text that a shell would run or expand is a plain part of the name here.
  const std::string marker = folder + "/ran";
  const std::string text = "$(touch " + marker + ")`touch " + marker + "`~";
  FilenameImp shellish(text);
  EXPECT_EQ(shellish.getFullPathAndName(), currentDir() + "/" + text);
  // The marker path inside the text brings its own slashes, so the file name is just what follows
  // the last one.
  EXPECT_EQ(shellish.getFileName(), "ran`~");
  // Had either the "$(...)" or the backtick part been run, touch would have created this file.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(marker)));
}

TEST(FileFinderImp, ListsMatchingEntriesInOrder)
{
  const std::string folder = freshFolder("FinderList");
  touch(folder + "/b.so", "12345");
  // Made after "b.so" but expected before it, so the order is by name and not by creation.
  touch(folder + "/a.so");
  touch(folder + "/c.txt");
  // This name and "dir.so" below also end in ".so", yet the listing must leave out both the hidden
  // file and the directory.
  touch(folder + "/.hidden.so");
  QDir().mkpath(QString::fromStdString(folder + "/dir.so"));

  FileFinderImp finder;
  ASSERT_TRUE(finder.findFile(folder, "*.so", false));
  // Nothing is current before the first step.
  EXPECT_EQ(finder.getFileName(), "");
  std::string untouched = "keep";
  // A failed call reports false and leaves the caller's string as it was.
  EXPECT_FALSE(finder.getFullPath(untouched));
  EXPECT_EQ(untouched, "keep");

  ASSERT_TRUE(finder.findNextFile());
  EXPECT_EQ(finder.getFileName(), "a.so");
  ASSERT_TRUE(finder.findNextFile());
  EXPECT_EQ(finder.getFileName(), "b.so");
  // The length is in bytes: "b.so" was filled with "12345".
  EXPECT_DOUBLE_EQ(finder.getLength(), 5.0);
  EXPECT_EQ(finder.getFilePath(), folder + "/");
  std::string title;
  EXPECT_TRUE(finder.getFileTitle(title));
  EXPECT_EQ(title, "b");
  std::string full;
  EXPECT_TRUE(finder.getFullPath(full));
  EXPECT_EQ(full, folder + "/b.so");
  EXPECT_FALSE(finder.isDirectory());
  EXPECT_FALSE(finder.isDots());
  EXPECT_FALSE(finder.isReadOnly());

  DateTimeImp modified;
  finder.getLastModificationTime(modified);
  EXPECT_TRUE(modified.isTimeValid());
  // The time is compared in seconds with the present, with ten minutes of tolerance.
  EXPECT_LE(std::labs(modified.getStructured() - static_cast<long>(time(nullptr))), 600L);

  EXPECT_FALSE(finder.findNextFile());
  // Stepping again past the end still gives false, and no entry is current any more.
  EXPECT_FALSE(finder.findNextFile());
  EXPECT_EQ(finder.getFileName(), "");
  // Starts out invalid, so it can only stay invalid if the finder writes nothing without a current
  // entry.
  DateTimeImp untouchedTime;
  finder.getLastAccessTime(untouchedTime);
  EXPECT_FALSE(untouchedTime.isValid());
}

TEST(FileFinderImp, DirectoriesOnlyWhenAsked)
{
  const std::string folder = freshFolder("FinderDirs");
  QDir().mkpath(QString::fromStdString(folder + "/one"));
  FileFinderImp finder;
  // The folder holds nothing but a subdirectory, so a search without directories already fails
  // here.
  EXPECT_FALSE(finder.findFile(folder, "*", false));
  EXPECT_FALSE(finder.findNextFile());

  ASSERT_TRUE(finder.findFile(folder, "*", true));
  std::vector<std::string> names;
  std::vector<bool> dots;
  while (finder.findNextFile())
  {
    names.push_back(finder.getFileName());
    dots.push_back(finder.isDots());
    EXPECT_TRUE(finder.isDirectory());
  }
  // Asking for directories also brings "." and "..", which isDots tells apart from "one".
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "one"}));
  EXPECT_EQ(dots, (std::vector<bool>{true, true, false}));
}

TEST(FileFinderImp, MissingDirectoryOrRegularFileFindsNothing)
{
  const std::string folder = freshFolder("FinderMissing");
  touch(folder + "/plain");
  // The first path does not exist, the second is a file and not a folder; both must fail alike and
  // leave the getters at their empty values.
  for (const std::string& path : {folder + "/none", folder + "/plain"})
  {
    FileFinderImp finder;
    EXPECT_FALSE(finder.findFile(path, "*", true)) << path;
    EXPECT_FALSE(finder.findNextFile());
    EXPECT_EQ(finder.getFilePath(), "");
    EXPECT_DOUBLE_EQ(finder.getLength(), 0.0);
    EXPECT_FALSE(finder.isDirectory());
    EXPECT_FALSE(finder.isReadOnly());
  }
}

TEST(FileFinderImp, RootEntriesEndWithOneSlash)
{
  FileFinderImp finder;
  ASSERT_TRUE(finder.findFile("/", "*", true));
  ASSERT_TRUE(finder.findNextFile());
  // Elsewhere a slash is added after the folder, but "/" already ends in one and must not become
  // "//".
  EXPECT_EQ(finder.getFilePath(), "/");
}
