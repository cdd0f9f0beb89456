#pragma once

#include <BRepClass3d_SolidClassifier.hxx>
#include <Bnd_B3d.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>
#include <boost/shared_ptr.hpp>
#include <gp_Pnt.hxx>
#include <cmath>
#include <list>
#include <memory>
#include <vector>

#include "KMESHCtrlPropPredicates.h"

class KMESHDataMesh;

namespace KMESH {
namespace CtrlProp {

/// Elements (or nodes) on or in a shape, decided geometrically: the nodes are classified
/// against every solid, free face, free edge and free vertex of the shape within a tolerance.
class MeshShapeElements : public virtual Predicate {
 public:
  /// One point test against one sub-shape.
  class TClassifier {
   public:
    TClassifier() = default;
    TClassifier(const TClassifier&) = delete;
    TClassifier& operator=(const TClassifier&) = delete;
    void Init(const TopoDS_Shape& shape, double tolerance);
    /// True when the point is outside (beyond the tolerance). A point at no finite place is
    /// outside every shape: the box and vertex tests compare its distances, and a NaN
    /// distance exceeds nothing.
    bool is_point_outside(const gp_Pnt& p) {
      if (!std::isfinite(p.X()) || !std::isfinite(p.Y()) || !std::isfinite(p.Z())) return true;
      return (this->*myTest)(p);
    }
    TopAbs_ShapeEnum ShapeType() const { return myShape.ShapeType(); }

   private:
    bool isBox(const TopoDS_Shape& shape);
    bool isOutOfBox(const gp_Pnt& p);
    bool isOutOfSolid(const gp_Pnt& p);
    bool isOutOfFace(const gp_Pnt& p);
    bool isOutOfEdge(const gp_Pnt& p);
    bool isOutOfVertex(const gp_Pnt& p);
    /// Whether the point lies within the tolerance of the boundary of a face (its edges and
    /// vertices) or of an edge (its vertices), which the tests of their insides miss.
    bool isNearTheBoundary(const gp_Pnt& p);

    bool (TClassifier::*myTest)(const gp_Pnt&) = nullptr;
    BRepClass3d_SolidClassifier mySolidClassifier;
    Bnd_B3d myBox;
    GeomAPI_ProjectPointOnSurf myProjFace;
    GeomAPI_ProjectPointOnCurve myProjEdge;
    gp_XYZ myVertexXYZ;
    std::vector<gp_XYZ> myBoundaryVertices;
    std::vector<std::unique_ptr<GeomAPI_ProjectPointOnCurve>> myBoundaryEdges;
    Bnd_Box myBoundaryBox;  // of a face, enlarged by the tolerance
    TopoDS_Shape myShape;
    double myTolerance = 1e-7;
  };

  MeshShapeElements() = default;
  virtual ~MeshShapeElements() { clearClassifiers(); }
  void set_mesh(const KMDataMeshHub* mesh) override { myMesh = mesh; }
  KMDataElemType get_element_type() const override { return myType; }
  /// False also when the geometry library fails on a point.
  bool is_element_satisfied(long id) override;
  void set_shape_and_type(const TopoDS_Shape& shape, KMDataElemType type);
  void set_tolerance_value(double tolerance);
  double get_tolerance_value() const { return myTolerance; }
  /// True: every node must lie on one sub-shape; false: one node is enough.
  void set_total_nodes_flag(bool all) { myAllNodes = all; }
  void clearClassifiers();
  std::size_t get_classifier_count() const { return myClassifiers.size(); }

 private:
  std::list<TClassifier*> myClassifiers;
  const KMDataMeshHub* myMesh = nullptr;
  KMDataElemType myType = KMDataElem_All;
  TopoDS_Shape myShape;
  double myTolerance = 1e-7;
  bool myAllNodes = false;
};
typedef boost::shared_ptr<MeshShapeElements> MeshShapeElementsPtr;

/// The state the two sub-mesh based shape predicates share.
class MeshSubShapePredicate : public virtual Predicate {
 public:
  void set_mesh(const KMDataMeshHub* mesh) override;
  KMDataElemType get_element_type() const override { return myType; }
  virtual void set_element_type(KMDataElemType type);
  virtual void initialize() = 0;
  void set_tolerance_value(double tolerance);
  double get_tolerance_value() const { return myTolerance; }
  TopoDS_Shape get_topology_shape() const { return myShape; }
  KMESHDataMesh* get_mesh_data() const { return myMeshData; }
  bool is_subshape_of_main() const { return myIsSubShape; }

 protected:
  /// Decides whether the shape is part of the main shape; then, when asked to, makes the
  /// geometric predicate with the given all-nodes flag.
  void prepare(bool geometric, bool allNodes);
  /// Whether the sub-mesh of one of the shape's sub-shapes of that type holds the element.
  bool in_subshapes(const KMDataMeshElem* elem, TopAbs_ShapeEnum type,
                    TopAbs_ShapeEnum avoid = TopAbs_SHAPE) const;

  TopoDS_Shape myShape;
  KMESHDataMesh* myMeshData = nullptr;
  KMDataElemType myType = KMDataElem_All;
  bool myIsSubShape = false;
  double myTolerance = 1e-7;
  MeshShapeElementsPtr myElementsOnShape;
};

/// Elements that belong to the shape: through the sub-meshes when it is part of the main
/// shape, otherwise geometrically with every node on it.
class MeshEntityPartOfGeom : public virtual MeshSubShapePredicate {
 public:
  bool is_element_satisfied(long id) override;
  virtual void set_geometry(const TopoDS_Shape& shape);
  void initialize() override { prepare(true, true); }
};

/// Elements that lie on the shape: through the sub-meshes (also touching one of their nodes)
/// when it is part of the main shape, otherwise geometrically with one node on it.
class MeshStayOnShape : public virtual MeshSubShapePredicate {
 public:
  bool is_element_satisfied(long id) override;
  virtual void set_geometry_shape(const TopoDS_Shape& shape);
  virtual bool does_shape_contain_element(const KMESHDataMesh* mesh, const TopoDS_Shape& shape,
                                          const KMDataMeshElem* elem, TopAbs_ShapeEnum find,
                                          TopAbs_ShapeEnum avoid);
  void initialize() override { prepare(false, false); }
};

}  // namespace CtrlProp
}  // namespace KMESH
