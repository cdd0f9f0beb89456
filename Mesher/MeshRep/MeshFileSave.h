#pragma once

#include <fstream>
#include <string>

namespace kvMsh {

/// Saving a file without ever damaging the one it replaces: the text goes to a new file
/// beside the target, which replaces the target only once it is complete. Until commit()
/// succeeds the old file stays as it was; a save that fails or is abandoned (the object
/// destroyed without commit) removes the new file. A symbolic link at the target stays: the
/// file it leads to gets the new text, as writing through the link would.
///
///   MeshFileSave save(path);
///   if (!save.open()) report(save.getError());
///   save.stream() << ...;
///   if (!save.commit()) report(save.getError());
class MeshFileSave {
 public:
  explicit MeshFileSave(std::string target);
  ~MeshFileSave();
  MeshFileSave(const MeshFileSave&) = delete;
  MeshFileSave& operator=(const MeshFileSave&) = delete;

  /// Creates the new file; false (with getError()) when the target is a folder, device or
  /// the like, or the folder cannot take the file.
  bool open();
  /// Binary stream on the new file, in the C locale.
  std::ofstream& stream() { return _out; }
  /// Closes the new file and renames it over the target (keeping an existing target's
  /// permissions); false with getError() when anything failed, the target untouched.
  bool commit();
  /// Removes the new file.
  void discard();

  const std::string& getTarget() const { return _target; }
  const std::string& getError() const { return _error; }

 private:
  /// Ends the hold of the new file.
  void letGo();

  std::string _target;
  /// The file the new one replaces: the target, or what a link at the target leads to.
  std::string _destination;
  std::string _temporary;
  std::ofstream _out;
  std::string _error;
  int _hold = -1;  // the descriptor that holds the new file while it is written, or -1
};

}  // namespace kvMsh
