#pragma once

// A text file for another program, written completely or not at all: the text goes to a
// temporary file beside the target (C locale), which replaces the target only when every byte
// reached the disk. A DeckFile that is destroyed without a successful commit leaves no file.
// A symbolic link at the target stays: the file it leads to is the one replaced. Only a regular
// file (or nothing) is replaced: a commit over a folder, device, named pipe or socket fails with
// the reason and leaves it as it is. The new file keeps the permissions of the file it replaces.

#include <fstream>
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

  std::string target;
  std::string replaced;  // the target, or the file a symbolic link there leads to
  std::string temporary;
  int hold = -1;      // holds the temporary file while it is written
  int keptHold = -1;  // holds the previous file a pair keeps while it commits
  std::ofstream stream;
  bool finished = false;
  bool committed = false;
  std::string reason;
};

}  // namespace kvCAE
