#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace MeshVaultUtils {
class SafeFile;
}

/// File access of the format drivers that read files in place: a file mapped read-only into
/// memory and read with a moving position, or a file opened for writing raw bytes. Sizes are
/// 64-bit. Nothing throws: failures return false or -1 and leave a message in the error text.
class KMESHDocument {
 public:
  KMESHDocument(const std::string& name, bool open = false);
  ~KMESHDocument();
  KMESHDocument(const KMESHDocument&) = delete;
  KMESHDocument& operator=(const KMESHDocument&) = delete;

  const std::string& get_name() const { return myName; }
  /// The mapping's size when mapped, else the file's size from the file system; -1 on failure.
  std::int64_t size();
  /// Maps the whole file read-only; true when a mapping exists afterwards (not for an empty
  /// file).
  bool open();
  /// Ends reading or writing. A file opened for writing takes the place of the previous one
  /// here, when every write succeeded; after a failed write the previous file stays as it was
  /// and the error text says so.
  void close();
  /// Closes, then deletes the file.
  bool remove();
  bool exists();
  bool is_directory();
  /// Opens the file for writing from its start, creating it with rw-r--r--; former contents
  /// are discarded. The bytes go to a temporary file in the same folder, which replaces the
  /// file on close: until then, and for good when a write fails, the previous file stays.
  bool open_to_write();
  /// Writes all `n` bytes; false when they could not all be written.
  bool _write(const void* data, std::size_t n);

  /// Moves the read position to `p` when it lies strictly inside the mapping.
  void set_position(const char* p);
  void rewind() { myPosition = myStart; }
  /// Moves the read position `n` bytes on, at most to the end.
  void advance(std::size_t n);
  const char* get_position() const { return myPosition; }
  const char* get_start() const { return myStart; }
  const char* get_end() const { return myEnd; }
  /// True when nothing is left to read (also when nothing is mapped).
  bool at_end() const { return myPosition == nullptr || myPosition >= myEnd; }
  /// The text up to the next line end (which is passed); a trailing carriage return is
  /// dropped, so a blank line reads as an empty string. At the end the result is empty and the
  /// position stays: tell the end of the data with at_end().
  std::string get_line();
  /// Fills every entry with the next decimal integer (a minus sign right before the digits
  /// counts); false when the data ends first or a number does not fit an int (the entries from
  /// there on keep their values).
  bool get_integers(std::vector<int>& ints);
  const std::string& get_error() const { return myError; }

 private:
  /// "-=*Error: cannot write file <name>" and the system's reason for the errno value `error` (none for 0).
  std::string cannotWrite(int error) const;

  std::string myName;
  std::int64_t mySize = -1;
  std::string myError;
  int myFd = -1;
  std::unique_ptr<MeshVaultUtils::SafeFile> myWritten;  ///< the temporary file being written
  int myWriteError = 0;  // errno of the write that failed, 0 while every write went through
  const char* myStart = nullptr;
  const char* myPosition = nullptr;
  const char* myEnd = nullptr;
};
