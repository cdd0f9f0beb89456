#pragma once

#include "KMDataMeshElem.h"
#include "KMESHDataGroupBase.h"
#include "KMDataNodeOrder.h"

#include <cstdint>
#include <exception>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

class KMDataMeshHub;
class KMESHDataMesh;

/// Helpers that the format drivers share: the location prefix of record errors, reals that
/// read back bit for bit, the trace of a caught exception, the element-face lists of groups
/// and files that replace their target only when complete.
namespace MeshVaultUtils {

/// The source file's name, "[", the line and "]::": the prefix of record errors.
std::string location(const char* file, int line);

/// The shortest text that reads back as exactly `v` (C locale, "1e-05", "0.1", "123457").
std::string real(double v);
/// Appends real(v) to `out`.
void append_real(std::string& out, double v);

/// Appends "x<sep>y<sep>z" of reals that read back bit for bit.
void append_point(std::string& out, double x, double y, double z, const char* sep);

/// Sends "- Trace Exception:\n\t<text>\n" (or "- Trace Unknown exception\n" for anything that
/// is no std::exception) to the process's trace collection at level 0.
void trace_exception(const std::exception_ptr& e);

/// Adds the element of `shape` on the node ids `ids` (data-mesh order; node_count(shape)
/// entries) with element id `id` through the data mesh's adders; null when refused (an unknown
/// node id, an id in use) or for a shape the data mesh does not hold.
const KMDataMeshElem* add_element(KMESHDataMesh* mesh, KMDataNodeOrder::Shape shape, const int* ids, int id);

/// A file written beside its target under a fresh temporary name and renamed over the target
/// by commit(); a file that is never committed is removed. The target's directory must exist.
/// Only a regular file or nothing is replaced: a target that is a folder, device, named pipe or
/// socket gets no temporary (and fails the commit), and reason() says why. A symbolic link at
/// the target stays a link: the file it leads to is replaced, and the temporary lies beside it.
class SafeFile {
public:
  explicit SafeFile(const std::string& target);
  ~SafeFile();
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  /// The temporary path to write, empty when none could be made (unwritable directory).
  const std::string& path() const { return myTemp; }
  bool valid() const { return !myTemp.empty(); }
  /// Gives the file the target's permissions (for a new target, those the process's umask
  /// leaves, as an ordinary open gives) and renames it over the target; false (the temporary removed, the target untouched) when that fails.
  bool commit();
  /// Removes the temporary file now.
  void discard();
  /// The temporary file was put in place by other means (replace_together): nothing to remove.
  void release() {
    myTemp.clear();
    letGo();
  }
  /// Why the target is not replaced ("<target> is not replaced: it is a device", or the system's
  /// reason when the rename failed or, "<target> cannot be written: <reason>", when no temporary
  /// file could be made); empty when nothing speaks against it.
  const std::string& reason() const { return myReason; }
  /// reason(), or `otherwise` when it is empty: the text of a failed write or commit.
  std::string failure(const std::string& otherwise) const { return myReason.empty() ? otherwise : myReason; }

private:
  /// Ends the hold of the temporary file.
  void letGo();

  std::string myTarget;
  std::string myReplaced;  // the target, or the file a symbolic link there leads to
  std::string myTemp;
  std::string myReason;
  int myHold = -1;  // the descriptor that holds the temporary file while it is written, or -1
};

/// Why the file `name` that `file` was to replace is not written: the target's own reason
/// (SafeFile::reason) where it has one, else "cannot write <name>" and the system's reason for
/// `error` (an errno value; none for 0).
std::string write_failure(const SafeFile& file, const std::string& name, int error);

/// For the handler of what a writer through `file` threw (`error` being errno as the handler
/// found it): traces the exception and removes the temporary file; then, where no temporary
/// could be made or `streamFailed` (the stream to it failed), throws "Error: " and
/// write_failure(file, name, error) in its place, so that the message names the system's reason
/// rather than the record that met the failed stream; else rethrows it as it is.
[[noreturn]] void rethrow_write_error(SafeFile& file, const std::string& name, bool streamFailed, int error);

/// Writes `bytes` whole in place of the file `target` (through a SafeFile, so that a failed write
/// leaves the target as it was): empty when done, else why not, as write_failure gives it.
std::string save_whole(const std::string& target, const std::string& bytes);

/// One written entry (a file, or a folder of pieces) and the path it is to take.
struct Replacement {
  std::string written;
  std::string target;
};

/// Puts several written entries in place of their targets as one change, for files that only
/// work together: every target is checked first (a file takes the place of a regular file or of
/// nothing, a folder that of a folder or of nothing), the previous entries stay reachable under
/// names of their own until the last written one is in place, and the `obsolete` paths (what an
/// earlier write left that must not outlive this one) go with the change. A previous file is
/// kept by a hard link (a copy where the file system has none), so that its target is never
/// missing. A symbolic link at a target stays a link: the entry it leads to is replaced. A
/// file keeps the permissions of the one it replaces; a new one gets those the process's umask
/// leaves. True when all are in place. False when any step failed: every target and obsolete
/// path is as it was, the written entries are removed, and `why` says what failed.
bool replace_together(const std::vector<Replacement>& files, const std::vector<std::string>& obsolete, std::string& why);

/// For tests: the `k`-th rename of the next replace_together() calls (0 the first written entry
/// taking its place) fails as a refusing file system would make it; -1 (the default) for none.
void fail_replacement_for_tests(int k);

/// Reads the whole of the opened regular file `in` (at `path`) into `data`, in one allocation of
/// its size; false with the reason in `why` when the memory does not hold it or it does not read
/// whole.
bool read_whole_file(std::istream& in, const std::string& path, std::string& data, std::string& why);

/// The members of a group (null ones left out) in ascending id: groups keep no order of their
/// own, files want one.
KMDataElemIteratorPtr elements_by_id(const KMESHDataGroupBase* group);

/// The kind of the elements that are the structure of a mesh never assembled from parts (made
/// or read as it is, so that it marks no element as primary): those of its highest dimension.
/// KMDataElem_All, the kind of no element, for a mesh with a primary element or none at all.
KMDataElemType plain_structure_type(const KMDataMeshHub& mesh);

/// The element-face pairs of a face group: with `useSurfaceData` and contact surface data of
/// exactly as many pairs as the group has members, those pairs; otherwise the owning volume
/// and local face number of each member that has one. Nothing for a null or non-face group.
template <typename IdList, typename FaceList>
void SetRecordFaces(const KMESHDataGroupBase* group, IdList& ids, FaceList& faces, bool useSurfaceData) {
  if (!group || group->get_type() != KMDataElem_Face) return;
  const auto& data = group->getContactSurfaceData();
  if (useSurfaceData && int(data.size()) == group->get_size()) {
    for (const auto& p : data) {
      ids.push_back(typename IdList::value_type(p.first));
      faces.push_back(typename FaceList::value_type(p.second));
    }
    return;
  }
  KMDataElemIteratorPtr it = elements_by_id(group);
  while (it && it->more()) {
    const KMDataMeshElem* e = it->next();
    if (!e || !e->hasVolSurfPair()) continue;
    ids.push_back(typename IdList::value_type(e->get_paired_volume()));
    faces.push_back(typename FaceList::value_type(e->get_paired_face()));
  }
}

}  // namespace MeshVaultUtils

/// Throws std::runtime_error whose text is the location of the throw and `message`.
#define MESHVAULT_THROW(message) \
  throw std::runtime_error(MeshVaultUtils::location(__FILE__, __LINE__) + (message))
