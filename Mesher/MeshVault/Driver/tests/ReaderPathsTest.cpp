// A mesh file is a regular file: a path that names a folder, a named pipe or a device is refused
// with a message by every reader, which leaves the mesh as it was, and so is a file larger than
// the memory left. A reader that opened a named pipe waited for a writer for ever, and one that
// read /dev/zero or a file that large took memory until it ran out.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "DriverTestSupport.h"

using namespace DriverTest;

namespace {

// What readOutcome says of the reader on `path`, found in a child process (its memory capped,
// and stopped after 20 seconds, so that a reader that waits or reads without end fails the test
// rather than holding it): "waits or reads without end" when the child had to be stopped.
std::string outcomeInChild(const std::function<std::unique_ptr<TransferKMDataMesh>()>& make,
                           const std::string& path, bool binary) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::alarm(20);
    const struct rlimit memory = {rlim_t(4) << 30, rlim_t(4) << 30};
    ::setrlimit(RLIMIT_AS, &memory);
    std::string out;
    try {
      std::unique_ptr<TransferKMDataMesh> reader = make();
      out = binary ? readSummary(*reader, path, true).substr(0, 7) : readOutcome(*reader, path);
    } catch (const std::exception& e) {
      out = std::string("threw ") + e.what();
    }
    (void)!::write(fds[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string got;
  char buffer[256];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof(buffer))) > 0;)
    got.append(buffer, std::size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status))
    return "waits or reads without end (signal " + std::to_string(WTERMSIG(status)) + ")";
  return got;
}

}  // namespace

TEST(DriverBase, ReadersRefuseFoldersNamedPipesDevicesAndFilesLargerThanTheMemory) {
  const std::string folder = scratch("reader-paths", "a folder.unv");
  const std::string pipe = scratch("reader-paths", "a pipe.stl");
  std::filesystem::create_directories(folder);
  ::unlink(pipe.c_str());
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Each reader; the UNV reader also with its binary flag, which reads gzip-compressed text.
  std::vector<std::pair<FileReader, bool>> readers;
  for (const FileReader& r : fileReaders()) {
    readers.push_back({r, false});
    if (r.name == "unv") readers.push_back({r, true});
  }
  // A file larger than the memory a reader may take (a sparse file, which takes no room on the
  // disk): its reading is refused with a message, where the exception of the allocation left
  // the import.
  const std::string large = scratch("reader-paths", "large file.msh");
  {
    std::ofstream(large, std::ios::binary | std::ios::trunc) << "solid\n";
    std::error_code ec;
    std::filesystem::resize_file(large, std::uintmax_t(6) << 30, ec);
    ASSERT_FALSE(ec) << ec.message();
  }
  for (const auto& [r, binary] : readers)
    for (const std::string& path : {folder, pipe, std::string("/dev/zero"), large}) {
      SCOPED_TRACE(r.name + (binary ? " binary " : " ") + path);
      // readSummary of a refusal begins with "refused" as readOutcome's does.
      EXPECT_EQ(outcomeInChild(r.make, path, binary), "refused");
    }
  ::unlink(pipe.c_str());
  ::unlink(large.c_str());
}
