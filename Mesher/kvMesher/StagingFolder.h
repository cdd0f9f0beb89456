#pragma once

#include <filesystem>
#include <functional>
#include <streambuf>
#include <string>

/// A folder of the run's own inside the working directory that receives the files of the run;
/// commit() moves them beside the script. Whatever is left is removed with the folder.
class StagingFolder {
 public:
  explicit StagingFolder(const std::string& directory);
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  /// Creates the folder and holds it while the object lives; the folders that runs which ended
  /// left in the working directory (no run holds them) are removed first.
  bool create(std::string& why);
  std::string path() const { return mPath.string(); }
  /// Where an entry of the folder ends up: the working directory followed by its name.
  std::string finalPath(const std::string& name) const;

  /// Moves every entry of the folder into the working directory, replacing entries of the same
  /// kind and name, in name order with `last` (when there is such an entry) at the end. A file
  /// whose name in the working directory is a symbolic link goes to the file the link leads to,
  /// and the link stays. All or
  /// nothing: every target is checked before the first move (a folder in the place of a file,
  /// or anything but a folder in the place of a folder, or a special file, is refused), and
  /// when a move fails, the entries already moved go back into the folder and what they
  /// replaced is put back. `beforeMove` is called with each entry's name just before its move.
  bool commit(std::string& why, const std::string& last = std::string(),
              const std::function<void(const std::string&)>& beforeMove = {});

 private:
  void removeAbandoned() const;
  std::filesystem::path mTarget;
  std::filesystem::path mPath;  // once created
  int mHold = -1;               // holds the folder (TemporaryFiles::makeNewHeldFolder)
  bool mCreated = false;
};

/// While it lives, the lines written to a stream name the staging folder's entries by the
/// paths they will have: every occurrence of the folder's path followed by "/" becomes the
/// working directory's path followed by "/".
class StagedPathsInOutput {
 public:
  StagedPathsInOutput(std::ostream& stream, const StagingFolder& staging);
  ~StagedPathsInOutput();
  StagedPathsInOutput(const StagedPathsInOutput&) = delete;
  StagedPathsInOutput& operator=(const StagedPathsInOutput&) = delete;

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(std::streambuf* target, std::string from, std::string to)
        : mTarget(target), mFrom(std::move(from)), mTo(std::move(to)) {}
    void flushLine();

   protected:
    int overflow(int c) override;
    int sync() override;

   private:
    std::streambuf* mTarget;
    std::string mFrom, mTo, mLine;
  };
  std::ostream& mStream;
  std::streambuf* mOriginal;
  Buffer mBuffer;
};
