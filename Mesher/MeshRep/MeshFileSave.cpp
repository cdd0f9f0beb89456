#include "MeshFileSave.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale>
#include <vector>

#include "DocumentInfo.h"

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
  std::string pattern = Viraz::DocumentInfo::temporary_beside(_destination, ".", ".XXXXXX");
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) {
    _error = "Cannot write " + _target + ": " + std::strerror(errno) + ".";
    return false;
  }
  ::close(fd);
  _temporary = buffer.data();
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
  // The file keeps the permissions of the one it replaces; a new one gets what the umask leaves.
  ::chmod(_temporary.c_str(), Viraz::DocumentInfo::save_mode(_destination));
  if (std::rename(_temporary.c_str(), _destination.c_str()) != 0) {
    _error = "Cannot replace " + _target + ": " + std::strerror(errno) + ".";
    discard();
    return false;
  }
  _temporary.clear();
  return true;
}

void MeshFileSave::discard() {
  if (_out.is_open()) _out.close();
  if (!_temporary.empty()) {
    std::remove(_temporary.c_str());
    _temporary.clear();
  }
}

}  // namespace kvMsh
