#pragma once

// A benchmark's scratch folder: the one named on its command line, kept, or else a fresh one
// made in the current folder and removed with everything in it when the benchmark ends.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace bench {

class ScratchFolder {
 public:
  /// `given` is the folder named on the command line, or null for a fresh one named after
  /// `prefix`; ok() tells whether it is there.
  ScratchFolder(const std::string& prefix, const char* given) {
    if (given) {
      mPath = given;
      std::error_code error;
      std::filesystem::create_directories(mPath, error);
      mOk = std::filesystem::is_directory(mPath);
    } else {
      std::string name = prefix + "-XXXXXX";
      if (::mkdtemp(name.data())) {
        mPath = std::filesystem::current_path() / name;
        mOk = mOwn = true;
      }
    }
    if (!mOk) std::perror((prefix + ": a scratch folder").c_str());
  }
  ~ScratchFolder() {
    std::error_code error;
    if (mOwn) std::filesystem::remove_all(mPath, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool ok() const { return mOk; }
  const std::filesystem::path& path() const { return mPath; }

 private:
  std::filesystem::path mPath;
  bool mOk = false;
  bool mOwn = false;
};

}  // namespace bench
