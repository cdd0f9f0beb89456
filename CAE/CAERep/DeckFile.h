#pragma once

// A text file for another program, written completely or not at all: the text goes to a
// temporary file beside the target (C locale), which replaces the target only when every byte
// reached the disk. A DeckFile that is destroyed without a successful commit leaves no file.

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

 private:
  std::string target;
  std::string temporary;
  std::ofstream stream;
  bool committed = false;
  std::string reason;
};

}  // namespace kvCAE
