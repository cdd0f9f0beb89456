#include "MeshVaultUtils.h"

#include "DocumentInfo.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "LocalTraceCollection.h"
#include "SolverMeshTools.h"
#include "TemporaryFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace MeshVaultUtils {

std::string location(const char* file, int line) {
  std::string f = file ? file : "";
  const std::size_t slash = f.find_last_of('/');
  if (slash != std::string::npos) f = f.substr(slash + 1);
  return f + "[" + std::to_string(line) + "]::";
}

void append_real(std::string& out, double v) {
  char buffer[32];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), v);
  out.append(buffer, r.ptr);
}

void append_point(std::string& out, double x, double y, double z, const char* sep) {
  append_real(out, x);
  out += sep;
  append_real(out, y);
  out += sep;
  append_real(out, z);
}

std::string real(double v) {
  std::string s;
  append_real(s, v);
  return s;
}

void trace_exception(const std::exception_ptr& e) {
  std::string text = "- Trace ";
  try {
    if (e) std::rethrow_exception(e);
    text += "Unknown exception\n";
  } catch (const std::exception& x) {
    text += "Exception:\n\t";
    text += x.what();
    text += "\n";
  } catch (...) {
    text += "Unknown exception\n";
  }
  LocalTraceCollection::singleton_instance()->add_trace(0, text.c_str());
}

bool read_whole_file(std::istream& in, const std::string& path, std::string& data, std::string& why) {
  data.clear();
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    why = "cannot tell the size of " + path + ": " + ec.message();
    return false;
  }
  try {
    data.resize(std::size_t(size));
  } catch (const std::exception&) {
    why = path + " (" + std::to_string(size) + " bytes) is larger than the memory left to read it";
    return false;
  }
  in.read(data.data(), std::streamsize(size));
  if (std::uintmax_t(in.gcount()) != size || in.bad()) {
    data.clear();
    why = "cannot read the whole of " + path;
    return false;
  }
  return true;
}

KMDataElemType plain_structure_type(const KMDataMeshHub& mesh) {
  switch (SolverMesh::plain_dimension(mesh)) {
    case 3: return KMDataElem_Volume;
    case 2: return KMDataElem_Face;
    case 1: return KMDataElem_Edge;
    default: return KMDataElem_All;
  }
}

const KMDataMeshElem* add_element(KMESHDataMesh* mesh, KMDataNodeOrder::Shape shape, const int* n, int id) {
  using namespace KMDataNodeOrder;
  if (!mesh) return nullptr;
  switch (shape) {
    case Line2: return mesh->add_edge_and_id(n[0], n[1], id);
    case Line3: return mesh->add_edge_and_id(n[0], n[1], n[2], id);
    case Tri3: return mesh->add_face_and_id(n[0], n[1], n[2], id);
    case Quad4: return mesh->add_face_and_id(n[0], n[1], n[2], n[3], id);
    case Tri6: return mesh->add_face_and_id(n[0], n[1], n[2], n[3], n[4], n[5], id);
    case Quad8: return mesh->add_face_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], id);
    // The solids that add_volume_by_ids takes by count, without a list of their own.
    case Tet4: return mesh->add_volume_and_id(n[0], n[1], n[2], n[3], id);
    case Pyr5: return mesh->add_volume_and_id(n[0], n[1], n[2], n[3], n[4], id);
    case Penta6: return mesh->add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], id);
    case Hex8: return mesh->add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], id);
    case Tet10: return mesh->add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], id);
    case NoShape:
    case ShapeCount: return nullptr;
    default: return mesh->add_volume_by_ids(std::vector<int>(n, n + node_count(shape)), id);
  }
}

KMDataElemIteratorPtr elements_by_id(const KMESHDataGroupBase* group) {
  std::vector<const KMDataMeshElem*> members;
  if (group)
    for (KMDataElemIteratorPtr it = group->get_elements(); it && it->more();)
      if (const KMDataMeshElem* e = it->next()) members.push_back(e);
  std::stable_sort(members.begin(), members.end(),
                   [](const KMDataMeshElem* a, const KMDataMeshElem* b) { return a->get_id() < b->get_id(); });
  return KMDataElemIteratorPtr(new KMDataVectorIterator<const KMDataMeshElem*>(std::move(members)));
}

SafeFile::SafeFile(const std::string& target) : myTarget(target) {
  if (target.empty()) return;
  // A symbolic link at the target stays: the file it leads to is replaced.
  myReplaced = Viraz::DocumentInfo::save_target(target);
  if (myReplaced.back() == '/') return;  // no file name
  // Only a regular file (or nothing) is replaced: never a folder, device, pipe or socket.
  std::string why;
  if (!Viraz::DocumentInfo::may_replace_by_save(target, &why)) {
    myReason = target + " is not replaced: " + why;
    return;
  }
  // The name is cut where the target's is long, so that it fits the 255-byte limit. The file is
  // held while it is written: the write of the same target after one that was killed removes
  // what that one left, and never the file of a write that still runs.
  std::string tmpl = Viraz::DocumentInfo::temporary_beside(myReplaced, ".", ".korvan-XXXXXX");
  tmpl.resize(tmpl.size() - 6);
  const std::size_t slash = tmpl.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : tmpl.substr(0, slash);
  errno = 0;
  myTemp = Viraz::TemporaryFiles::makeHeld(folder, tmpl.substr(slash == std::string::npos ? 0 : slash + 1), myHold);
  // No file could be made there (a missing folder, one without the right to write): the writers
  // say why.
  if (myTemp.empty())
    myReason = target + " cannot be written: " + (errno ? std::strerror(errno) : "no file can be made beside it");
}

SafeFile::~SafeFile() { discard(); }

std::string write_failure(const SafeFile& file, const std::string& name, int error) {
  return file.failure("cannot write " + name + (error ? std::string(": ") + std::strerror(error) : std::string()));
}

void rethrow_write_error(SafeFile& file, const std::string& name, bool streamFailed, int error) {
  trace_exception(std::current_exception());
  const bool refused = streamFailed || !file.valid();
  file.discard();
  if (refused) MESHVAULT_THROW("Error: " + write_failure(file, name, error) + ".");
  throw;
}

std::string save_whole(const std::string& target, const std::string& bytes) {
  errno = 0;
  SafeFile file(target);
  std::ofstream out;
  if (file.valid()) out.open(file.path(), std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out.is_open()) return write_failure(file, target, errno);
  errno = 0;
  out << bytes;
  out.close();
  if (out.fail()) return write_failure(file, target, errno);
  if (!file.commit()) return write_failure(file, target, 0);
  return std::string();
}

void SafeFile::letGo() {
  if (myHold >= 0) ::close(myHold);
  myHold = -1;
}

void SafeFile::discard() {
  if (!myTemp.empty()) ::unlink(myTemp.c_str());
  myTemp.clear();
  letGo();
}

bool SafeFile::commit() {
  if (myTemp.empty()) return false;
  // What is at the target may have changed while the file was written.
  std::string why;
  if (!Viraz::DocumentInfo::may_replace_by_save(myTarget, &why)) {
    myReason = myTarget + " is not replaced: " + why;
    discard();
    return false;
  }
  Viraz::DocumentInfo::take_save_rights(myTemp, myReplaced);
  if (std::rename(myTemp.c_str(), myReplaced.c_str()) != 0) {
    myReason = myReplaced + " is not replaced: " + std::strerror(errno);
    discard();
    return false;
  }
  myTemp.clear();
  letGo();
  return true;
}

namespace {

std::atomic<int> replacementFault{-1};
std::atomic<unsigned> keptCounter{0};

bool isFolder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

void removeEntry(const std::string& path) {
  std::error_code ec;
  if (isFolder(path)) std::filesystem::remove_all(path, ec);
  else ::unlink(path.c_str());
}

// A name beside `path` that nothing uses yet: ".<name>.<tag>-<pid>-<n>", the name cut where it
// is long.
std::string freeNameBeside(const std::string& path, const char* tag) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = Viraz::DocumentInfo::temporary_beside(
        path, ".", std::string(".") + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(keptCounter++));
    if (!exists(name)) return name;
  }
  return std::string();
}

std::string keptName(const std::string& path) { return freeNameBeside(path, "korvan-previous"); }

// Moves a written file beside `target` (where a symbolic link led to another folder), by a
// copy where the folders lie on different file systems. The new path, or empty on failure
// (the written file is then where it was).
std::string moveBeside(const std::string& written, const std::string& target, std::string& why) {
  const std::string name = freeNameBeside(target, "korvan-placed");
  if (name.empty()) {
    why = target + " cannot be replaced: no free name beside it";
    return name;
  }
  if (std::rename(written.c_str(), name.c_str()) == 0) return name;
  std::error_code ec;
  if (errno == EXDEV && std::filesystem::copy_file(written, name, ec)) {
    ::unlink(written.c_str());
    return name;
  }
  if (!ec) ec = std::error_code(errno, std::generic_category());
  ::unlink(name.c_str());
  why = target + " cannot be replaced: " + ec.message();
  return std::string();
}

// What stands at a target or an obsolete path while the change runs.
struct Previous {
  std::string path;
  std::string kept;    // where the previous entry is reachable; empty when there was none
  bool moved = false;  // moved aside (a folder, an obsolete path): `path` is free meanwhile
};

// Keeps what is at `path`: a file by a hard link (or a copy), a folder or an obsolete path by
// moving it aside. False (nothing changed) when that fails.
bool keep(Previous& p, bool moveAside, std::string& why) {
  if (!exists(p.path)) return true;
  const std::string name = keptName(p.path);
  if (name.empty()) {
    why = p.path + " cannot be kept: no free name beside it";
    return false;
  }
  if (moveAside || isFolder(p.path)) {
    if (std::rename(p.path.c_str(), name.c_str()) != 0) {
      why = p.path + " cannot be moved aside: " + std::strerror(errno);
      return false;
    }
    p.moved = true;
  } else if (::link(p.path.c_str(), name.c_str()) != 0) {
    std::error_code ec;
    if (!std::filesystem::copy_file(p.path, name, ec)) {
      ::unlink(name.c_str());
      why = p.path + " cannot be kept: " + ec.message();
      return false;
    }
    // A copy is the saving user's: it takes the file's group, which the new file takes from it
    // and which the file keeps when the copy is put back after a failure.
    Viraz::DocumentInfo::take_save_rights(name, p.path);
  }
  p.kept = name;
  return true;
}

// Puts the previous entry back at its path (removing what took its place when `replaced`).
void restore(const Previous& p, bool replaced) {
  if (p.kept.empty()) {
    if (replaced) removeEntry(p.path);
    return;
  }
  if (p.moved) {
    if (replaced) removeEntry(p.path);
    std::rename(p.kept.c_str(), p.path.c_str());
  } else if (replaced) {
    std::rename(p.kept.c_str(), p.path.c_str());
  } else {
    ::unlink(p.kept.c_str());
  }
}

}  // namespace

void fail_replacement_for_tests(int k) { replacementFault = k; }

bool replace_together(const std::vector<Replacement>& given, const std::vector<std::string>& obsolete, std::string& why) {
  // A symbolic link at a target stays a link: the entry it leads to is the one replaced.
  std::vector<Replacement> files = given;
  for (Replacement& f : files) f.target = Viraz::DocumentInfo::save_target(f.target);
  auto dropWritten = [&](std::size_t from) {
    for (std::size_t k = from; k < files.size(); ++k) removeEntry(files[k].written);
  };
  // Nothing moves unless every target may take its written entry.
  for (std::size_t k = 0; k < files.size(); ++k) {
    const Replacement& f = files[k];
    struct stat st;
    if (::lstat(f.written.c_str(), &st) != 0) {
      why = f.written + " is missing";
      dropWritten(0);
      return false;
    }
    std::string reason;
    const bool folder = S_ISDIR(st.st_mode);
    if (folder ? (exists(f.target) && !isFolder(f.target))
               : !Viraz::DocumentInfo::may_replace_by_save(f.target, &reason)) {
      why = given[k].target + " is not replaced: " + (folder ? std::string("it is no folder") : reason);
      dropWritten(0);
      return false;
    }
  }
  // A written file whose target a link put in another folder goes beside that target first,
  // so that it takes its place by a rename within one folder.
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (files[k].target == given[k].target || isFolder(files[k].written)) continue;
    const std::string moved = moveBeside(files[k].written, files[k].target, why);
    if (moved.empty()) {
      dropWritten(0);
      return false;
    }
    files[k].written = moved;
  }
  std::vector<Previous> previous(files.size()), gone(obsolete.size());
  auto undo = [&](std::size_t placed) {
    for (std::size_t k = 0; k < previous.size(); ++k) restore(previous[k], k < placed);
    for (const Previous& p : gone) restore(p, false);
    dropWritten(placed);
  };
  for (std::size_t k = 0; k < files.size(); ++k) {
    previous[k].path = files[k].target;
    if (!keep(previous[k], false, why)) {
      undo(0);
      return false;
    }
  }
  for (std::size_t k = 0; k < obsolete.size(); ++k) {
    gone[k].path = obsolete[k];
    if (!keep(gone[k], true, why)) {
      undo(0);
      return false;
    }
  }
  const int fault = replacementFault;
  for (std::size_t k = 0; k < files.size(); ++k) {
    // A file keeps the group and permissions of the one it replaces; a new one gets what the
    // umask leaves.
    if (!isFolder(files[k].written))
      Viraz::DocumentInfo::take_save_rights(files[k].written,
                                            previous[k].kept.empty() ? files[k].target : previous[k].kept);
    const bool failed = int(k) == fault || std::rename(files[k].written.c_str(), files[k].target.c_str()) != 0;
    if (failed) {
      why = files[k].target + " cannot be replaced: " + (int(k) == fault ? std::string("refused") : std::strerror(errno));
      undo(k);
      return false;
    }
  }
  for (const Previous& p : previous)
    if (!p.kept.empty()) removeEntry(p.kept);
  for (const Previous& p : gone)
    if (!p.kept.empty()) removeEntry(p.kept);
  return true;
}

}  // namespace MeshVaultUtils
