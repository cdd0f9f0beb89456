#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QDateTime>
#include <QSaveFile>

#include "Creator3D.h"
#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "FullDisk.h"
#include "JsonWriter.h"
#include "TestScratch.h"
#include "ZipReader.h"
#include "ZipWriter.h"

using Viraz::DocumentInfo;

namespace {

// The entries of a folder with their bytes.
std::map<std::string, std::string> contents(const std::string& dir) {
  std::map<std::string, std::string> all;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    all[e.path().filename().string()] = readFile(e.path().string());
  return all;
}

// A JSON writer whose documents go nowhere; only its own file counts.
class FileJsonWriter : public Viraz::JsonWriter {
 public:
  void save_to_files() override {}
  std::ostream& Stream() override { return text; }
  std::ostringstream text;
};

}  // namespace

// Every saver of the base library, run in a child whose file-size limit stops its writes as a
// full disk would, reports the failure; the file it was to replace stays byte for byte, and
// nothing is left beside it. Small files too, which fit in a writer's buffer and reach the
// file only when it is closed.
TEST(FullDiskSave, EverySaverReportsTheFailureAndKeepsThePreviousFile) {
  const std::string large(200000, 'L');
  const auto saveFile = [](const std::string& bytes) {
    return [bytes](const std::string& target) {
      QSaveFile f(QString::fromStdString(target));
      return f.open(QIODevice::WriteOnly) && f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) &&
             DocumentInfo::commit_save(f);
    };
  };
  const auto zip = [](const std::string& bytes, int level) {
    return [bytes, level](const std::string& target) {
      Viraz::ZipWriter w;
      return w.open(QString::fromStdString(target)) &&
             w.addData(QStringLiteral("a.txt"), QByteArray::fromStdString(bytes), QDateTime(), level) && w.finish();
    };
  };
  struct Case {
    const char* name;
    std::function<bool(const std::string& target)> save;
  };
  const std::vector<Case> cases = {
      {"small save file", saveFile(std::string(3000, 'n'))},
      {"large save file", saveFile(large)},
      {"scene", [](const std::string& target) {
         Viraz::Creator3D scene;
         try {
           scene.save_to_external_file(target.c_str());
         } catch (const Viraz::ExceptionHandler&) {
           return false;
         }
         return true;
       }},
      {"small archive", zip(std::string(3000, 'n'), 6)},
      {"large stored archive", zip(large, 0)},
      {"json", [&](const std::string& target) {
         FileJsonWriter w;
         w.outputPath = target;
         w.root["text"] = large;
         w.write();
         return !w.file.fail();
       }},
      {"copy", [&](const std::string& target) {
         const std::string source = std::filesystem::path(target).parent_path().parent_path().string() + "/source.bin";
         return DocumentInfo(source).copy_to(target.c_str());
       }},
  };
  const std::string root = freshScratch();
  writeFile(root + "/source.bin", large);
  for (const Case& c : cases) {
    // Also half and all but one byte of the whole file, whose last bytes reach the disk only
    // when it is closed.
    const std::string whole = root + "/whole";
    std::filesystem::remove_all(whole);
    std::filesystem::create_directories(whole);
    ASSERT_TRUE(c.save(whole + "/target.file")) << c.name;
    const rlim_t size = rlim_t(std::filesystem::file_size(whole + "/target.file"));
    ASSERT_GT(size, 10u) << c.name;
    for (const rlim_t limit : {rlim_t(0), rlim_t(5), size / 2, size - 1}) {
      SCOPED_TRACE(std::string(c.name) + ", limit " + std::to_string(limit));
      const std::string dir = root + "/save";
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      const std::string target = dir + "/target.file";
      writeFile(target, "previous " + std::string(limit + 64, 'p'));
      const auto before = contents(dir);
      const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] { return c.save(target); });
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data, "refused");
      EXPECT_EQ(contents(dir), before);
    }
  }
}

// An archive packed onto a full disk, or unpacked onto one, fails naming the system's reason
// (that of a write beyond the child's file-size limit here), whether the disk takes part of a
// write or none of it; the earlier archive stays, and no unpacked file is left.
TEST(FullDiskSave, ArchivesOnAFullDiskNameTheReason) {
  const std::string root = freshScratch();
  const std::string dir = root + "/archive";
  std::filesystem::create_directories(dir + "/out");
  const std::string target = dir + "/target.zip";
  writeFile(target, "previous");
  const QByteArray large(200000, 'L');
  {
    Viraz::ZipWriter w;
    ASSERT_TRUE(w.open(QString::fromStdString(dir + "/whole.zip")));
    ASSERT_TRUE(w.addData(QStringLiteral("large.bin"), large, QDateTime(), 0));
    ASSERT_TRUE(w.finish());
  }
  const std::string reason = std::string("(") + std::strerror(EFBIG) + ")";
  for (const rlim_t limit : {rlim_t(0), rlim_t(70000)}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    const Viraz::IsolatedOutcome packed = fulldisk::runUnderLimit(limit, [&](std::string& out) {
      Viraz::ZipWriter w;
      const bool ok = w.open(QString::fromStdString(target)) &&
                      w.addData(QStringLiteral("large.bin"), large, QDateTime(), 0) && w.finish();
      out = ok ? "saved" : w.errorText.toStdString();
      return true;
    });
    ASSERT_TRUE(packed.ok()) << packed.describe();
    EXPECT_EQ(packed.data, "Writing " + target + " failed " + reason);
    EXPECT_EQ(readFile(target), "previous");

    const Viraz::IsolatedOutcome unpacked = fulldisk::runUnderLimit(limit, [&](std::string& out) {
      Viraz::ZipReader r;
      const bool ok = r.open(QString::fromStdString(dir + "/whole.zip")) &&
                      r.extractAll(QString::fromStdString(dir + "/out"));
      out = ok ? "unpacked" : r.errorText.toStdString();
      return true;
    });
    ASSERT_TRUE(unpacked.ok()) << unpacked.describe();
    EXPECT_EQ(unpacked.data, "Writing the unpacked file failed " + reason);
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/out"));
  }
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"out", "target.zip", "whole.zip"}));
}

// A save through a temporary file that a full disk stops (a write beyond the child's file-size
// limit here) fails naming the system's reason after its own words, whether the disk takes part
// of the file or none of it.
TEST(FullDiskSave, SavesThroughATemporaryFileNameTheReason) {
  const std::string reason = std::strerror(EFBIG);
  struct Case {
    const char* name;
    std::function<std::string(const std::string& target)> save;  // the failure's text
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"save file", [](const std::string& target) {
         QSaveFile f(QString::fromStdString(target));
         const std::string bytes(3000, 'n');
         std::string why;
         if (!f.open(QIODevice::WriteOnly)) return std::string("not opened");
         f.write(bytes.data(), qint64(bytes.size()) / 2);  // into the buffer, or on to the disk
         return DocumentInfo::commit_save(f, &why) ? std::string("saved") : why;
       }, reason},
      {"scene", [](const std::string& target) {
         Viraz::Creator3D scene;
         try {
           scene.save_to_external_file(target.c_str());
         } catch (const Viraz::ExceptionHandler& e) {
           return std::string(e.what());
         }
         return std::string("saved");
       }, "Creator3D::save_to_external_file(): cannot write file! (" + reason + ")"},
  };
  const std::string root = freshScratch();
  for (const Case& c : cases) {
    for (const rlim_t limit : {rlim_t(0), rlim_t(5)}) {
      SCOPED_TRACE(std::string(c.name) + ", limit " + std::to_string(limit));
      const std::string target = root + "/target.file";
      writeFile(target, "previous");
      const Viraz::IsolatedOutcome o = fulldisk::runUnderLimit(limit, [&](std::string& out) {
        out = c.save(target);
        return true;
      });
      ASSERT_TRUE(o.ok()) << o.describe();
      EXPECT_EQ(o.data, c.expected);
      EXPECT_EQ(readFile(target), "previous");
    }
  }
}
