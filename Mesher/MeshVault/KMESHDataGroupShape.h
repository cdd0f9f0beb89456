#pragma once

#include <TopoDS_Shape.hxx>

#include "KMESHDataGroupBase.h"

class KMESHDataSubmesh;

/// A mesh group bound to a sub-shape: its members are what the compound sub-mesh of the
/// shape's sub-shapes holds, filtered by the group's kind.
class KMESHDataGroupShape : public KMESHDataGroupBase {
 public:
  KMESHDataGroupShape(int id, const KMESHDataMesh* mesh, KMDataElemType type,
                      const TopoDS_Shape& shape);

  void set_shape(const TopoDS_Shape& shape);
  const TopoDS_Shape& get_shape() const { return myShape; }
  KMESHDataSubmesh* get_submesh() const { return mySubMesh; }
  /// Lets go of the sub-mesh that the data mesh frees when its shape is detached: the group
  /// has no members until set_shape binds it again.
  void release_submesh();

  bool contain_elem(int id) override;
  bool contain_elem(const KMDataMeshElem* elem) override;
  /// Nodes of the sub-mesh for a node group, otherwise its elements of the group's kind.
  KMDataElemIteratorPtr get_elements() const override;
  /// Always -1.
  int get_changes_count() const override { return -1; }
  /// The sub-mesh's changes: a shape group's members are the sub-mesh's.
  long long members_version() const override;

 private:
  TopoDS_Shape myShape;
  KMESHDataSubmesh* mySubMesh = nullptr;
};
