#pragma once

#include <vector>

namespace kvMsh {

/// A node of a display mesh: its id (its position in the mesh's node list), coordinates,
/// displacement, visibility and an order tag that marks higher-order nodes (2).
class FEDisplayNode {
 public:
  FEDisplayNode(unsigned int id, double x, double y, double z);
  /// The first three values are the coordinates; missing ones are 0, further ones ignored.
  FEDisplayNode(unsigned int id, const std::vector<double>& xyz);
  /// Copies `dim` values (at most 3) into both the coordinates and the displacement.
  FEDisplayNode(unsigned int id, const double* values, int dim);
  /// Copies id, coordinates, displacement and the integer and weight slots.
  FEDisplayNode(const FEDisplayNode& other);
  FEDisplayNode& operator=(const FEDisplayNode& other);
  virtual ~FEDisplayNode() = default;

  virtual char getVisibility() const { return _visibility; }
  virtual void setVisibility(char visibility) { _visibility = visibility; }

  unsigned int getId() const { return _id; }
  void setId(unsigned int id) { _id = id; }
  double x() const { return _x; }
  double y() const { return _y; }
  double z() const { return _z; }
  void setXYZ(double x, double y, double z) {
    _x = x;
    _y = y;
    _z = z;
  }
  double dx() const { return _dx; }
  double dy() const { return _dy; }
  double dz() const { return _dz; }
  void setDisplacement(double dx, double dy, double dz) {
    _dx = dx;
    _dy = dy;
    _dz = dz;
  }
  char getOrderTag() const { return _orderTag; }
  void setOrderTag(char tag) { _orderTag = tag; }
  int getIntegerSlot() const { return _integer; }
  void setIntegerSlot(int value) { _integer = value; }
  double getWeight() const { return _weight; }
  void setWeight(double weight) { _weight = weight; }
  double getScalar() const { return _scalar; }
  void setScalar(double value) { _scalar = value; }

  /// Squared distance from the coordinates to (x, y, z).
  double distance2(double x, double y, double z) const;

 private:
  unsigned int _id = 0;
  double _x = 0.0, _y = 0.0, _z = 0.0;
  double _dx = 0.0, _dy = 0.0, _dz = 0.0;
  double _scalar = 0.0;
  char _visibility = 1;
  char _orderTag = 0;
  int _integer = 0;
  double _weight = 0.0;
};

using VecFEDisplayNodes = std::vector<FEDisplayNode*>;

/// Orders node pointers by coordinates, larger first, with a process-wide tolerance:
/// a comes before b when a.x - b.x > t; coordinates closer than t count as equal and pass
/// the decision to y, then z.
class FEDisplayNodePtrLessThanLexicographic {
 public:
  bool operator()(const FEDisplayNode* a, const FEDisplayNode* b) const;
  static double getTolerance() { return tolerance; }
  static double tolerance;
};

/// The angle at b between the directions to a and c, in degrees (0 when one of them is a
/// zero vector).
double angle3Vertices(const FEDisplayNode* a, const FEDisplayNode* b, const FEDisplayNode* c);

}  // namespace kvMsh
