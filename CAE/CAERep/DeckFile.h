#pragma once

// A text file for another program, written completely or not at all: the text goes to a
// temporary file beside the target (C locale), which replaces the target only when every byte
// reached the disk. A DeckFile that is destroyed without a successful commit leaves no file.
// A symbolic link at the target stays: the file it leads to is the one replaced. Only a regular
// file (or nothing) is replaced: a commit over a folder, device, named pipe or socket fails with
// the reason and leaves it as it is. The new file keeps the permissions of the file it replaces.

#include <cerrno>
#include <fstream>
#include <streambuf>
#include <string>

namespace kvCAE {

class DeckFile {
 public:
  explicit DeckFile(const std::string& path);
  ~DeckFile();
  DeckFile(const DeckFile&) = delete;
  DeckFile& operator=(const DeckFile&) = delete;

  /// False when the temporary file could not be created.
  bool isOpen() const { return stream.is_open(); }
  std::ofstream& out() { return stream; }
  /// Flushes, closes and renames over the target; false (and no file) when anything failed.
  bool commit();
  /// The reason of the last failure, for the caller's message.
  const std::string& error() const { return reason; }

  /// Commits two files that only work together: both reach the disk before either replaces its
  /// target, and where the second cannot replace its target the first gets its previous file
  /// back. False leaves both targets as they were, with `error` saying which file failed and why.
  static bool commitPair(DeckFile& first, DeckFile& second, std::string& error);

 private:
  /// Flushes, closes and syncs the temporary file: everything of a commit but the rename.
  bool finish();
  /// Renames the finished temporary file over the target.
  bool replace();

  /// Passes the text on to the file stream's own buffer and keeps the system's reason of the
  /// first write that failed, which later calls would no longer tell.
  class Recorder : public std::streambuf {
   public:
    void attach(std::streambuf* file) { inner = file; setp(buffer, buffer + sizeof buffer); }
    int error() const { return failure; }

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;
    /// Positions are those of the file, the buffered text counted.
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

   private:
    bool drain();
    /// Keeps errno of the first failed write (0 where the system gave none).
    void record() {
      if (!failed) failure = errno;
      failed = true;
    }
    std::streambuf* inner = nullptr;
    char buffer[8192];
    int failure = 0;
    bool failed = false;
  };

  std::string target;
  std::string replaced;  // the target, or the file a symbolic link there leads to
  std::string temporary;
  int hold = -1;      // holds the temporary file while it is written
  int keptHold = -1;  // holds the previous file a pair keeps while it commits
  std::ofstream stream;
  Recorder recorder;
  bool finished = false;
  bool committed = false;
  std::string reason;
};

}  // namespace kvCAE
