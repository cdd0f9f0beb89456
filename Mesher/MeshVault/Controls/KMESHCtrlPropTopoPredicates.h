#pragma once

#include <Quantity_Color.hxx>
#include <TCollection_AsciiString.hxx>
#include <set>
#include <unordered_set>
#include <vector>

#include "KMESHCtrlPropPredicates.h"

class KMDataMeshNode;

namespace KMESH {
namespace CtrlProp {

/// The common part of the element predicates that look at the bound mesh: they answer false
/// while no mesh is bound.
class MeshBoundPredicate : public virtual Predicate {
 public:
  void set_mesh(const KMDataMeshHub* mesh) override { myMesh = mesh; }

 protected:
  const KMDataMeshElem* element(long id) const;
  const KMDataMeshHub* myMesh = nullptr;
};

/// A face with a free link, one that no other face uses.
class MeshOpenEdges : public virtual MeshBoundPredicate {
 public:
  /// A free border: the face that has it and its two node ids, the smaller first. Borders
  /// compare by their nodes only.
  struct Border {
    long element;
    long node1;
    long node2;
    Border(long elementId, long id1, long id2);
    bool operator<(const Border& o) const;
  };
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  bool is_element_satisfied(long id) override;
  /// True when no face but faceId uses both nodes[0] and nodes[1].
  static bool is_open_edge(const KMDataMeshNode** nodes, int faceId);
  /// Adds the borders that exactly one face of the bound mesh has.
  void get_boundaries(std::set<Border>& borders);
};

/// A node that no element uses.
class MeshOpenNodes : public virtual MeshBoundPredicate {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Node; }
  bool is_element_satisfied(long id) override;
};

/// An edge element bounded by exactly one element that is not an edge.
class MeshOpenBoundaries : public virtual MeshBoundPredicate {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Edge; }
  bool is_element_satisfied(long id) override;
};

/// A face on whose nodes fewer than two volumes are built.
class MeshOpenSurfaces : public virtual MeshBoundPredicate {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  bool is_element_satisfied(long id) override;
};

/// A volume with a free face that no face element covers.
class OpenBoundaryBody : public virtual MeshBoundPredicate {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Volume; }
  bool is_element_satisfied(long id) override;
};

/// A face with a free link that no edge element covers.
class OpenBoundarySurface : public virtual MeshBoundPredicate {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  bool is_element_satisfied(long id) override;

 private:
  std::vector<const KMDataMeshNode*> myLinkNodes;
};

/// An element with a coincident twin of its own type on the same nodes.
class MeshMeshOverlapElements : public virtual MeshBoundPredicate {
 public:
  bool is_element_satisfied(long id) override;
};
class MeshOverlapElements1D : public virtual MeshMeshOverlapElements {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Edge; }
};
class MeshOverlapElements2D : public virtual MeshMeshOverlapElements {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
};
class MeshOverlapElements3D : public virtual MeshMeshOverlapElements {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Volume; }
};

/// A linear element, of one type when the type is not 0.
class MeshLowOrder : public virtual MeshBoundPredicate {
 public:
  KMDataElemType get_element_type() const override { return myType; }
  bool is_element_satisfied(long id) override;
  void set_element_type(KMDataElemType type) { myType = type; }

 private:
  KMDataElemType myType = KMDataElem_All;
};

/// An element of one geometric kind with the exact node count of that kind.
class MeshElementTopoType : public virtual MeshBoundPredicate {
 public:
  KMDataElemType get_element_type() const override { return myType; }
  bool is_element_satisfied(long id) override;
  void set_element_type(KMDataElemType type) { myType = type; }
  void set_topology_type(KMDataGeometryType type) { myGeomType = type; }
  KMDataGeometryType GetGeomType() const { return myGeomType; }

 private:
  KMDataElemType myType = KMDataElem_All;
  KMDataGeometryType myGeomType = KMDataGeom_Triangle;
};

/// Ids listed singly or in ranges, written as text: "1,2,5-10", "20-", "-5", "-".
class IdsBounds : public virtual MeshBoundPredicate {
 public:
  KMDataElemType get_element_type() const override { return myType; }
  bool is_element_satisfied(long id) override;
  virtual void set_element_type(KMDataElemType type) { myType = type; }
  /// Replaces the content by the ids of the text; false at the first item that is no id (a
  /// number beyond the 32-bit ids included); the items read before it stay.
  bool set_bound_string(const TCollection_AsciiString& text);
  void get_bound_string(TCollection_AsciiString& text);
  /// Adds one id; false for a value that is no 32-bit id.
  bool add_entity_to_data(long id);

 private:
  std::vector<int> myLower;
  std::vector<int> myUpper;
  std::unordered_set<int> mySingles;
  KMDataElemType myType = KMDataElem_All;
};

/// The elements of the groups of one colour, collected when the mesh is bound.
class MeshGroupColor : public virtual Predicate {
 public:
  MeshGroupColor();
  void set_mesh(const KMDataMeshHub* mesh) override;
  KMDataElemType get_element_type() const override { return myType; }
  bool is_element_satisfied(long id) override;
  void set_element_type(KMDataElemType type) { myType = type; }
  /// "r;g;b" in linear RGB; unreadable components are 0, components outside 0 to 1 are
  /// brought to the nearer end.
  void set_color_name(const TCollection_AsciiString& text);
  void get_color_name(TCollection_AsciiString& text) const;
  const Quantity_Color& get_color() const { return myColor; }

 private:
  Quantity_Color myColor;
  KMDataElemType myType = KMDataElem_All;
  std::set<long> mySelected;
};

/// A volume whose node order gives the reversed orientation.
class IllegalSequenceBody : public virtual MeshBoundPredicate {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Volume; }
  bool is_element_satisfied(long id) override;
};

/// A volume that shares exactly one of its faces with other volumes.
class GuoYueShuBody : public virtual MeshBoundPredicate {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Volume; }
  bool is_element_satisfied(long id) override;
};

/// A face that shares exactly one of its links with other faces.
class GuoYueShuSurface : public virtual MeshBoundPredicate {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  bool is_element_satisfied(long id) override;
};

}  // namespace CtrlProp
}  // namespace KMESH
