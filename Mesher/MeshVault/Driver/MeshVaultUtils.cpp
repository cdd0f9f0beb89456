#include "MeshVaultUtils.h"

#include "DocumentInfo.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "LocalTraceCollection.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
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
  std::string dir = ".";
  std::string base = target;
  const std::size_t slash = target.find_last_of('/');
  if (slash != std::string::npos) {
    dir = slash == 0 ? "/" : target.substr(0, slash);
    base = target.substr(slash + 1);
  }
  if (base.empty()) return;
  // Only a regular file (or nothing) is replaced: never a folder, device, pipe or socket.
  std::string why;
  if (!Viraz::DocumentInfo::may_replace_by_save(target, &why)) {
    myReason = target + " is not replaced: " + why;
    return;
  }
  std::string tmpl = (dir == "/" ? std::string("/") : dir + "/") + "." + base + ".korvan-XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return;
  ::close(fd);
  myTemp = name.data();
}

SafeFile::~SafeFile() { discard(); }

void SafeFile::discard() {
  if (!myTemp.empty()) ::unlink(myTemp.c_str());
  myTemp.clear();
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
  struct stat st;
  mode_t mode = 0644;
  if (::stat(myTarget.c_str(), &st) == 0) mode = st.st_mode & 07777;
  ::chmod(myTemp.c_str(), mode);
  if (std::rename(myTemp.c_str(), myTarget.c_str()) != 0) {
    discard();
    return false;
  }
  myTemp.clear();
  return true;
}

}  // namespace MeshVaultUtils
