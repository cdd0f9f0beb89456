#pragma once

#include <QByteArray>
#include <string>

namespace kvMat {

/// Replaces a file only with a complete new one: the new contents go to a temporary file beside
/// the target, which is renamed over it once every byte is on disk. On failure the target is
/// left as it was, the temporary file is removed and `reason` says what failed. A symbolic
/// link at the target stays: the file it leads to is replaced. Only a regular file or nothing
/// is replaced. The saved file keeps the permissions of the one it replaces; a new one gets
/// those the process's umask leaves.
class SafeFile {
 public:
  explicit SafeFile(const std::string& target);
  ~SafeFile();
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  /// The temporary file to write (empty when it could not be made).
  const std::string& tempPath() const { return _temp; }
  /// Why the target is not replaced ("it is a named pipe"); empty when nothing speaks against it.
  const std::string& refusal() const { return _refusal; }
  /// Moves the written temporary file over the target.
  bool commit(std::string& reason);

  static bool write(const std::string& target, const QByteArray& bytes, std::string& reason);

 private:
  std::string _target;
  std::string _replaced;  // the target, or the file a symbolic link there leads to
  std::string _refusal;
  std::string _temp;
  bool _done = false;
  int _hold = -1;  // the descriptor that holds the temporary file while it is written, or -1
};

}  // namespace kvMat
