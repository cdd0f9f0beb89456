#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TimeWarehouse.h"

class QSaveFile;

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
  /// and returns its path. Returns the empty text when no such file could be made (the name
  /// would not fit, the folder is missing or cannot be written).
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
  /// Copies the file byte for byte; false when anything fails. A regular or new destination
  /// is replaced only by the complete copy (no partial file is left). An existing character
  /// device or named pipe is written into in place, and its write errors fail the copy (a full
  /// device, a pipe that nobody reads); a folder, block device or socket is never touched.
  bool copy_to(const char* destination) const;

  /// Whether a save may put a new file in place of `path` by writing a temporary file beside it
  /// and renaming that over it: true when nothing is at `path`, a link that leads to nothing, or
  /// a regular file (symbolic links are followed). A folder, device, named pipe, socket, a loop
  /// of links or a path that cannot be examined is never replaced: the result is false, and
  /// `reason`, when given, says what is there ("it is " and the words of path_kind_words, as
  /// "it is a folder"). Every writer that saves through a temporary file asks this first.
  static bool may_replace_by_save(const std::string& path, std::string* reason = nullptr);
  /// The file that a save of `path` through a temporary file replaces: `path` itself, or, when
  /// it is a symbolic link (or a chain of them), the path the last link points to, so that the
  /// link stays and the file it leads to gets the new contents, as writing through the link
  /// would. A relative link target is taken from the link's folder. A dangling link gives the
  /// missing path it names (the save creates it); a chain that does not end gives `path` back
  /// (may_replace_by_save refuses it). The temporary file belongs beside the returned path.
  static std::string save_target(const std::string& path);
  /// A path for a temporary file beside `path`, in its folder: `before`, the file name and
  /// `after`. Where that name would pass the system's limit of 255 bytes on a name, the file
  /// name in it is cut (never inside a UTF-8 character), so that a save to any legal name can
  /// make its temporary file.
  static std::string temporary_beside(const std::string& path, const std::string& before,
                                      const std::string& after);
  /// The permission bits for the new file of a save of `path`: those of the regular file there
  /// (links followed), which it replaces; otherwise what the process's umask leaves of 0666, as
  /// a file created by an ordinary open gets.
  static unsigned save_mode(const std::string& path);
  /// Gives `fresh`, the new file of a save of `path`, the group of the regular file there (where
  /// the saving user is in that group; else the user's own stays) and then save_mode's bits (a
  /// change of group may clear the set-group-ID bit): a file shared in a team's group, with
  /// rights for that group, stays open to the team once one of them saves it again.
  static void take_save_rights(const std::string& fresh, const std::string& path);

  /// Commits a save through a QSaveFile: false, with the new file discarded and the target as
  /// it was, when any of it failed to reach the file. Qt's own commit() answers success and
  /// renames the file over its target when only the write of its buffer, at closing, fails (a
  /// full disk), which leaves a cut-off file in the target's place: every save through a
  /// QSaveFile commits through this instead. Qt also renames its file over a device, a named
  /// pipe or a socket at the target: such a target is refused here as may_replace_by_save
  /// refuses it, and stays. Where it fails, `reason` (when given) takes the system's reason.
  static bool commit_save(QSaveFile& file, std::string* reason = nullptr);

  std::vector<DocumentInfo> get_directory_stuff() const;
  TimeWarehouse lastModified() const;
  TimeWarehouse lastOpened() const;

 private:
  std::string path;
};

}  // namespace Viraz
