#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "DocumentInfo.h"
#include "PathKind.h"
#include "SpecialFiles.h"
#include "TestScratch.h"

using Viraz::PathKind;

// Every kind of entry, reached directly and through links, is told apart without being opened
// (a named pipe with no writer would hold an open), and named in the one set of words that
// readers and savers put in their refusals.
TEST(PathKind, TellsEveryEntryApartWithoutOpeningIt) {
  const std::string dir = freshScratch();
  writeFile(dir + "/file", "x");
  ASSERT_EQ(::symlink("file", (dir + "/to-file").c_str()), 0);
  ASSERT_EQ(::symlink("to-file", (dir + "/to-link").c_str()), 0);
  ASSERT_EQ(::symlink("absent", (dir + "/dangling").c_str()), 0);
  ASSERT_EQ(::symlink("file/below", (dir + "/below-a-file").c_str()), 0);
  ASSERT_EQ(::symlink("loop-b", (dir + "/loop-a").c_str()), 0);
  ASSERT_EQ(::symlink("loop-a", (dir + "/loop-b").c_str()), 0);
  ASSERT_EQ(::mkdir((dir + "/folder").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("folder", (dir + "/to-folder").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("pipe", (dir + "/to-pipe").c_str()), 0);
  const bool socket = specialfiles::makeOrNote(dir + "/socket", specialfiles::Kind::Socket);

  struct Case {
    std::string path;
    PathKind kind;
    const char* words;
    const char* readerWords;  // what a reader is told; empty where it opens or misses the file
    bool saveReplaces;
  };
  const Case cases[] = {
      {dir + "/file", PathKind::Regular, "", "", true},
      {dir + "/to-file", PathKind::Regular, "", "", true},
      {dir + "/to-link", PathKind::Regular, "", "", true},
      {dir + "/absent", PathKind::Missing, "", "", true},
      {dir + "/absent/below", PathKind::Missing, "", "", true},
      {dir + "/file/below", PathKind::Missing, "", "", true},
      {"", PathKind::Missing, "", "", true},
      {dir + "/dangling", PathKind::DanglingLink, "a link that leads to nothing that is there",
       "a link that leads to nothing that is there", true},
      {dir + "/below-a-file", PathKind::DanglingLink, "a link that leads to nothing that is there",
       "a link that leads to nothing that is there", true},
      {dir + "/loop-a", PathKind::LoopingLink, "a link in a loop of links", "a link in a loop of links", false},
      {dir + "/loop-a/below", PathKind::LoopingLink, "a link in a loop of links", "a link in a loop of links",
       false},
      {dir + "/folder", PathKind::Folder, "a folder", "a folder", false},
      {dir + "/to-folder", PathKind::Folder, "a folder", "a folder", false},
      {dir + "/pipe", PathKind::NamedPipe, "a named pipe", "a named pipe", false},
      {dir + "/to-pipe", PathKind::NamedPipe, "a named pipe", "a named pipe", false},
      {"/dev/null", PathKind::CharacterDevice, "a device", "a device", false},
      {"/dev/zero", PathKind::CharacterDevice, "a device", "a device", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Viraz::path_kind(c.path), c.kind);
    EXPECT_STREQ(Viraz::path_kind_words(c.kind), c.words);
    EXPECT_EQ(Viraz::not_a_regular_file(c.path), c.readerWords);
    std::string reason;
    EXPECT_EQ(Viraz::DocumentInfo::may_replace_by_save(c.path, &reason), c.saveReplaces);
    EXPECT_EQ(reason, c.saveReplaces ? std::string() : std::string("it is ") + c.words);
  }
  if (socket) {
    EXPECT_EQ(Viraz::path_kind(dir + "/socket"), PathKind::Socket);
    EXPECT_EQ(Viraz::not_a_regular_file(dir + "/socket"), "a socket");
  }
}

// What the system does not tell (a folder on the way that may not be searched) is no missing
// file that a save could create, and no reason for a reader, whose own open says it may not.
TEST(PathKind, WhatCannotBeExaminedIsNeitherMissingNorReplaced) {
  const std::string dir = freshScratch();
  const std::string closed = dir + "/closed";
  ASSERT_EQ(::mkdir(closed.c_str(), 0700), 0);
  writeFile(closed + "/file", "x");
  ASSERT_EQ(::chmod(closed.c_str(), 0), 0);
  const int code = runUnprivileged([&] {
    if (Viraz::path_kind(closed + "/file") != PathKind::Unexaminable) return 1;
    if (!Viraz::not_a_regular_file(closed + "/file").empty()) return 2;
    std::string reason;
    if (Viraz::DocumentInfo::may_replace_by_save(closed + "/file", &reason)) return 3;
    if (reason != "it is a path that cannot be examined") return 4;
    return 0;
  });
  ::chmod(closed.c_str(), 0700);
  EXPECT_EQ(code, 0);
}

// The kinds a file mode names, as an entry examined without following a link is told.
TEST(PathKind, FileModesNameTheirKinds) {
  const struct {
    unsigned mode;
    PathKind kind;
  } cases[] = {
      {S_IFREG | 0644, PathKind::Regular},  {S_IFDIR | 0755, PathKind::Folder},
      {S_IFIFO | 0600, PathKind::NamedPipe}, {S_IFSOCK | 0755, PathKind::Socket},
      {S_IFCHR | 0666, PathKind::CharacterDevice}, {S_IFBLK | 0660, PathKind::BlockDevice},
      {S_IFLNK | 0777, PathKind::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(Viraz::path_kind_of_mode(c.mode), c.kind);
  }
  EXPECT_STREQ(Viraz::path_kind_words(PathKind::BlockDevice), "a block device");
  EXPECT_STREQ(Viraz::path_kind_words(PathKind::Other), "no regular file");
}
