#include "MeshFileSave.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale>
#include <vector>

#include "DocumentInfo.h"
#include "TemporaryFiles.h"

namespace kvMsh {

MeshFileSave::MeshFileSave(std::string target) : _target(std::move(target)) {}

MeshFileSave::~MeshFileSave() { discard(); }

bool MeshFileSave::open() {
  std::string reason;
  if (_target.empty()) {
    _error = "Cannot write a file without a name.";
    return false;
  }
  if (!Viraz::DocumentInfo::may_replace_by_save(_target, &reason)) {
    _error = "Cannot write " + _target + ": " + reason + ".";
    return false;
  }
  _destination = Viraz::DocumentInfo::save_target(_target);
  // The temporary name is cut where the target's is long, so that it fits the 255-byte limit.
  // The file is held while it is written: the save of the same target after one that was killed
  // removes what that one left, and never the file of a save that still runs.
  std::string pattern = Viraz::DocumentInfo::temporary_beside(_destination, ".", ".korvan-XXXXXX");
  pattern.resize(pattern.size() - 6);
  const std::size_t slash = pattern.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : pattern.substr(0, slash);
  errno = 0;
  _temporary = Viraz::TemporaryFiles::makeHeld(folder, pattern.substr(slash == std::string::npos ? 0 : slash + 1), _hold);
  if (_temporary.empty()) {
    _error = "Cannot write " + _target + ": " + std::strerror(errno ? errno : EEXIST) + ".";
    return false;
  }
  _out.open(_temporary, std::ios::out | std::ios::binary | std::ios::trunc);
  _out.imbue(std::locale::classic());
  if (!_out) {
    _error = "Cannot write " + _target + ".";
    discard();
    return false;
  }
  return true;
}

bool MeshFileSave::commit() {
  if (_temporary.empty()) {
    if (_error.empty()) _error = "Cannot write " + _target + ": the file was not opened.";
    return false;
  }
  _out.flush();
  const bool written = static_cast<bool>(_out);
  _out.close();
  if (!written || _out.fail()) {
    _error = "Writing " + _target + " failed.";
    discard();
    return false;
  }
  // Something other than a file may have taken the target's place meanwhile.
  std::string reason;
  if (!Viraz::DocumentInfo::may_replace_by_save(_target, &reason)) {
    _error = "Cannot write " + _target + ": " + reason + ".";
    discard();
    return false;
  }
  // The file keeps the group and permissions of the one it replaces; a new one gets what the
  // umask leaves.
  Viraz::DocumentInfo::take_save_rights(_temporary, _destination);
  if (std::rename(_temporary.c_str(), _destination.c_str()) != 0) {
    _error = "Cannot replace " + _target + ": " + std::strerror(errno) + ".";
    discard();
    return false;
  }
  _temporary.clear();
  letGo();
  return true;
}

void MeshFileSave::discard() {
  if (_out.is_open()) _out.close();
  if (!_temporary.empty()) {
    std::remove(_temporary.c_str());
    _temporary.clear();
  }
  letGo();
}

void MeshFileSave::letGo() {
  if (_hold >= 0) ::close(_hold);
  _hold = -1;
}

}  // namespace kvMsh
