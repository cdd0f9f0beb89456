// The pieces of the local servers: tokens, their comparison, the private port file and the
// bounded line reader.

#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "LocalServerKit.h"
#include "TestScratch.h"

using Viraz::ipc::BoundedLineReader;

TEST(LocalServerKit, TokensAreLongFreshAndHex) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    std::string token;
    ASSERT_TRUE(Viraz::ipc::random_token(token));
    ASSERT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    seen.insert(token);
  }
  EXPECT_EQ(seen.size(), 20u);
  for (const char* good : {"a", "0123456789abcdef", "x-y_z.1"}) {
    EXPECT_TRUE(Viraz::ipc::is_valid_token_text(good)) << good;
  }
  for (const char* bad : {"", "a b", "a\tb", "a\nb", "a\rb", "\x7f"}) {
    EXPECT_FALSE(Viraz::ipc::is_valid_token_text(bad)) << bad;
  }
}

TEST(LocalServerKit, SecretsCompareWhole) {
  const std::string token(64, 'a');
  EXPECT_TRUE(Viraz::ipc::same_secret(token, token));
  EXPECT_FALSE(Viraz::ipc::same_secret(token.substr(0, 63), token));
  EXPECT_FALSE(Viraz::ipc::same_secret(token + "a", token));
  EXPECT_FALSE(Viraz::ipc::same_secret("", token));
  std::string last = token;
  last.back() = 'b';
  EXPECT_FALSE(Viraz::ipc::same_secret(last, token));
  EXPECT_TRUE(Viraz::ipc::same_secret("", ""));
}

TEST(LocalServerKit, PrivateFileReplacesLinksAndStaleFiles) {
  const std::string dir = freshScratch();
  std::string error;
  Viraz::ipc::FileIdentity written;
  const std::string nested = dir + "/a/b/c.port";
  ASSERT_TRUE(Viraz::ipc::write_private_file(nested, "text\n", error, &written)) << error;
  struct stat info {};
  ASSERT_EQ(stat(nested.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(stat((dir + "/a/b").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(readFile(nested), "text\n");

  writeFile(dir + "/victim", "victim");
  ASSERT_EQ(symlink((dir + "/victim").c_str(), (dir + "/a/b/link.port").c_str()), 0);
  ASSERT_TRUE(Viraz::ipc::write_private_file(dir + "/a/b/link.port", "new", error)) << error;
  EXPECT_EQ(readFile(dir + "/victim"), "victim");
  ASSERT_EQ(lstat((dir + "/a/b/link.port").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));

  // Removal takes only the file it wrote.
  EXPECT_TRUE(Viraz::ipc::remove_private_file(nested, written));
  EXPECT_FALSE(Viraz::ipc::remove_private_file(nested, written));
  writeFile(nested, "someone else's");
  EXPECT_FALSE(Viraz::ipc::remove_private_file(nested, written));
  EXPECT_EQ(readFile(nested), "someone else's");

  // A folder others may write to, a folder that is a link, a directory at the path.
  ASSERT_EQ(mkdir((dir + "/open").c_str(), 0777), 0);
  chmod((dir + "/open").c_str(), 0777);
  EXPECT_FALSE(Viraz::ipc::write_private_file(dir + "/open/x.port", "t", error));
  ASSERT_EQ(symlink((dir + "/a").c_str(), (dir + "/linkdir").c_str()), 0);
  EXPECT_FALSE(Viraz::ipc::write_private_file(dir + "/linkdir/x.port", "t", error));
  ASSERT_EQ(mkdir((dir + "/a/d.port").c_str(), 0700), 0);
  EXPECT_FALSE(Viraz::ipc::write_private_file(dir + "/a/d.port", "t", error));
  // A sticky folder is fine when it is the user's or the system's, not another user's.
  ASSERT_EQ(mkdir((dir + "/sticky").c_str(), 0700), 0);
  chmod((dir + "/sticky").c_str(), 01777);
  EXPECT_TRUE(Viraz::ipc::write_private_file(dir + "/sticky/x.port", "t", error)) << error;
  if (geteuid() == 0) {
    ASSERT_EQ(chown((dir + "/sticky").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(Viraz::ipc::write_private_file(dir + "/sticky/y.port", "t", error));
  }
  // Nothing temporary is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir + "/a")) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

// Something at the path that is neither a file nor a link (a device such as /dev/null, a named
// pipe, a socket, a folder) is someone else's: the write is refused and it stays as it was,
// where the rename put the port file in its place (as root, /dev/null itself).
TEST(LocalServerKit, PrivateFileNeverReplacesDevicesPipesOrSockets) {
  const std::string dir = freshScratch();
  struct Case {
    const char* name;
    mode_t kind;
  };
  for (const Case& c : {Case{"null.port", S_IFCHR}, Case{"pipe.port", S_IFIFO}, Case{"socket.port", S_IFSOCK},
                        Case{"folder.port", S_IFDIR}}) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/" + c.name;
    if (c.kind == S_IFCHR) {
      // The device of /dev/null; only the superuser may make one.
      if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        std::cout << "no device made (" << std::strerror(errno) << "): that case is left out\n";
        continue;
      }
    } else if (c.kind == S_IFIFO) {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else if (c.kind == S_IFDIR) {
      ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    } else {
      // Bound through the folder's descriptor: a socket's path has room for 107 bytes, which
      // the scratch folder's own path may pass.
      const int folder = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_GE(folder, 0);
      const std::string shortPath = "/proc/self/fd/" + std::to_string(folder) + "/" + c.name;
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(fd, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path, shortPath.c_str(), shortPath.size());
      EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << std::strerror(errno);
      close(fd);
      close(folder);
    }
    std::string error;
    EXPECT_FALSE(Viraz::ipc::write_private_file(path, "1\n2\n3\ntoken\n", error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, c.kind);
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// Names up to the longest a folder takes, where the temporary file beside them would be longer.
TEST(LocalServerKit, PrivateFileOfTheLongestNames) {
  const std::string dir = freshScratch();
  for (const std::size_t length : {233u, 234u, 240u, 255u}) {
    const std::string path = dir + "/" + std::string(length, 'p');
    std::string error;
    Viraz::ipc::FileIdentity written;
    ASSERT_TRUE(Viraz::ipc::write_private_file(path, "text\n", error, &written)) << length << ": " << error;
    EXPECT_EQ(readFile(path), "text\n") << length;
    EXPECT_TRUE(Viraz::ipc::remove_private_file(path, written)) << length;
  }
  std::string error;
  EXPECT_FALSE(Viraz::ipc::write_private_file(dir + "/" + std::string(256, 'p'), "t", error));
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << error;
}

TEST(LocalServerKit, LineReaderHandsOutBoundedLines) {
  BoundedLineReader reader(8);
  std::string line;
  reader.append("ab\r\n\ncd", 7);
  EXPECT_EQ(reader.next_line(line), BoundedLineReader::Status::Line);
  EXPECT_EQ(line, "ab");
  EXPECT_EQ(reader.next_line(line), BoundedLineReader::Status::NeedMore);
  reader.append("ef\n", 3);
  EXPECT_EQ(reader.next_line(line), BoundedLineReader::Status::Line);
  EXPECT_EQ(line, "cdef");
  reader.append("12345678\n", 9);
  EXPECT_EQ(reader.next_line(line), BoundedLineReader::Status::Line);
  EXPECT_EQ(line, "12345678");
  reader.append("123456789", 9);
  EXPECT_TRUE(reader.overflowed());
  EXPECT_EQ(reader.next_line(line), BoundedLineReader::Status::Overflow);

  BoundedLineReader longLine(4);
  longLine.append("12345\n", 6);
  EXPECT_EQ(longLine.next_line(line), BoundedLineReader::Status::Overflow);
  // Many short lines in one piece are fine, whatever their total.
  BoundedLineReader many(4);
  const std::string lots = "ab\ncd\nef\ngh\n";
  many.append(lots.data(), lots.size());
  int count = 0;
  while (many.next_line(line) == BoundedLineReader::Status::Line) ++count;
  EXPECT_EQ(count, 4);
}

// What a peer sends is read alike however the network cuts it into pieces: a line of the limit
// that ends in "\r\n" is a line when its "\r" and its "\n" come apart, and a longer one is an
// overflow whatever the cut.
TEST(LocalServerKit, LineReaderReadsAlikeWhereverTheBytesAreCut) {
  struct Case {
    const char* bytes;
    std::vector<std::string> read;  // the lines, then "overflow" when the reader refuses
  };
  const Case cases[] = {
      {"12345678\r\nab\n", {"12345678", "ab"}},
      {"12345678\nab\r\n", {"12345678", "ab"}},
      {"ab\r\n\r\n12345678\r\n", {"ab", "12345678"}},
      {"123456789\r\nab\n", {"overflow"}},
      {"12345678\r\r\nab\n", {"overflow"}},
      {"ab\n123456789", {"ab", "overflow"}},
  };
  const auto readAll = [](const std::string& bytes, std::size_t cut) {
    BoundedLineReader reader(8);
    std::vector<std::string> read;
    std::string line;
    const auto drain = [&] {
      for (;;) {
        const BoundedLineReader::Status status = reader.next_line(line);
        if (status == BoundedLineReader::Status::NeedMore) return true;
        if (status == BoundedLineReader::Status::Overflow) {
          read.push_back("overflow");
          return false;
        }
        read.push_back(line);
      }
    };
    reader.append(bytes.data(), cut);
    if (drain()) {
      reader.append(bytes.data() + cut, bytes.size() - cut);
      drain();
    }
    return read;
  };
  for (const Case& c : cases) {
    const std::string bytes = c.bytes;
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      EXPECT_EQ(readAll(bytes, cut), c.read) << "cut after " << cut << " bytes of " << testing::PrintToString(bytes);
    }
  }
}
