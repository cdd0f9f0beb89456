#pragma once

#include <boost/shared_ptr.hpp>

/// Where on the CAD shape a node lies: the sub-shape's index and the node's parameters there.
/// Placements are small objects shared by the nodes that hold them.
class KMDataPlacement {
 public:
  explicit KMDataPlacement(int shapeId = 0) : myShapeId(shapeId) {}
  virtual ~KMDataPlacement() = default;

  /// Three coordinates (zeros for the vertex, edge and face kinds).
  virtual const double* Coords() const = 0;
  /// 0 vertex, 1 edge, 2 face, 3 space.
  virtual int get_placement_type() const = 0;
  virtual int get_dimension() const { return get_placement_type(); }

  int GetShapeId() const { return myShapeId; }
  void SetShapeId(int id) { myShapeId = id; }

 private:
  int myShapeId;
};

typedef boost::shared_ptr<KMDataPlacement> KMDataPlacementPtr;

class KMDataPlacementVertex : public KMDataPlacement {
 public:
  explicit KMDataPlacementVertex(int shapeId = 0) : KMDataPlacement(shapeId) {}
  const double* Coords() const override;
  int get_placement_type() const override { return 0; }
};

class KMDataPlacementEdge : public KMDataPlacement {
 public:
  KMDataPlacementEdge(int shapeId = 0, double u = 0.0) : KMDataPlacement(shapeId), myU(u) {}
  const double* Coords() const override;
  int get_placement_type() const override { return 1; }
  double get_user_coefficient() const { return myU; }
  void set_user_coefficient(double u) { myU = u; }

 private:
  double myU;
};

class KMDataPlacementFace : public KMDataPlacement {
 public:
  KMDataPlacementFace(int shapeId = 0, double u = 0.0, double v = 0.0)
      : KMDataPlacement(shapeId), myU(u), myV(v) {}
  const double* Coords() const override;
  int get_placement_type() const override { return 2; }
  double get_user_coefficient() const { return myU; }
  void set_user_coefficient(double u) { myU = u; }
  double get_visitor_coefficient() const { return myV; }
  void set_visitor_coefficient(double v) { myV = v; }

 private:
  double myU;
  double myV;
};

class KMDataPlacementSpace : public KMDataPlacement {
 public:
  KMDataPlacementSpace(double x = 0.0, double y = 0.0, double z = 0.0);
  const double* Coords() const override { return myCoords; }
  int get_placement_type() const override { return 3; }

  /// One process-wide space placement at the origin with shape id 0, shared by every new node
  /// and every node inside a solid or shell.
  static const KMDataPlacementPtr& get_origin_placement();

 private:
  double myCoords[3];
};
