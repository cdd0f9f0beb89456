#pragma once

#include <TopoDS_Shape.hxx>
#include <boost/shared_ptr.hpp>
#include <string>

#include "KMDataTypes.h"
#include "KMESHDataGroupBase.h"

class KMESHDataMesh;
class KMESHMesh;

namespace KMESH {
namespace CtrlProp {
class Predicate;
}
}  // namespace KMESH

/// The meshing-side handle of a group of the data layer: its data group (owned; bound to a
/// shape or standalone), the name it was made with, a kind of its own (an eGUIGroupType value
/// set by the mesh object or the study model) and two flags the study model sets on boundary
/// groups.
class KMESHGroup {
 public:
  KMESHGroup(int id, const KMESHMesh* mesh, KMDataElemType type, const char* name,
             const TopoDS_Shape& shape,
             const boost::shared_ptr<KMESH::CtrlProp::Predicate>& predicate);
  KMESHGroup(int id, const KMESHDataMesh* dataMesh, KMDataElemType type, const char* name);
  /// Takes over an existing data group; named after it.
  explicit KMESHGroup(KMESHDataGroupBase* group);
  ~KMESHGroup();
  KMESHGroup(const KMESHGroup&) = delete;
  KMESHGroup& operator=(const KMESHGroup&) = delete;

  /// Renames the group and its data group; a null name is refused (std::invalid_argument).
  void set_name(const char* name);
  const char* get_name() const { return myName.c_str(); }
  KMESHDataGroupBase* get_group_database() const { return myGroup; }
  /// Has no effect.
  void AppendGroupData(const TopoDS_Shape&) {}

  unsigned get_kind() const { return kind; }
  void set_kind(unsigned k) { kind = k; }

  /// The kind of the group, eGUIGroupType; a group starts as "written by no export".
  unsigned kind = GUIGroupNotWritten;
  bool flag1 = false;
  bool flag2 = false;

 private:
  KMESHDataGroupBase* myGroup;
  std::string myName;
};
