#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TimeWarehouse.h"

namespace Viraz {

/// A file or folder path ('/' separated UTF-8 bytes) with name parts, queries and file-system
/// operations. Every operation reports failure through its result only.
class DocumentInfo {
 public:
  /// Owner access bits: 2 grants reading, 1 grants writing.
  enum Permissions { WriteOnly = 1, ReadOnly = 2, ReadWrite = 3 };

  DocumentInfo(const char* path = nullptr);  // NOLINT: paths convert implicitly
  DocumentInfo(const std::string& path);     // NOLINT

  void setFile(const char* path);

  const std::string& document_path() const { return path; }
  std::string getFile() const { return path; }
  /// The text after the last '/'; the whole path when it holds none.
  std::string document_name() const;
  /// The text before the last '/'; the whole path when it holds none.
  std::string directory_path() const;
  /// The file name cut before its last '.'.
  std::string document_name_pure() const;
  /// The text after the last '.' of the file name, without the dot; empty when the name has
  /// none. A '.' in a folder name does not count. The flag does not change the result.
  std::string extension(bool complete = false) const;
  /// Whether the extension equals the argument with ASCII case ignored.
  bool has_extension(const char* ext) const;

  static const std::string& getTempPath();
  /// Creates an empty file with a unique name in the folder (the temporary folder when null)
  /// and returns its path. Returns the empty text when the name would not fit.
  static std::string getTempFileName(const char* prefix = nullptr, const char* folder = nullptr);
  static std::filesystem::path stringToPath(const std::string& text);
  static std::string pathToString(const std::filesystem::path& p);

  bool exists() const;
  bool isReadable() const;
  bool isWritable() const;
  bool isDir() const;
  /// True when the path does not exist, or when it can be opened for reading.
  bool isDocument() const;

  bool set_permission(Permissions perm);
  bool removeDocument() const;
  bool rename_document(const char* newName);
  bool make_a_directory() const;
  bool remove_directory() const;
  /// Removes the folder and everything below it; symbolic links are removed, never followed.
  bool remove_directory_recursively() const;
  /// Copies the file byte for byte; false (and no partial destination) when anything fails.
  bool copy_to(const char* destination) const;

  std::vector<DocumentInfo> get_directory_stuff() const;
  TimeWarehouse lastModified() const;
  TimeWarehouse lastOpened() const;

 private:
  std::string path;
};

}  // namespace Viraz
