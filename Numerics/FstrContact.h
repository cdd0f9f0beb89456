#pragma once

#include <Eigen/Core>
#include <map>
#include <vector>

#include "FstrContactData.h"

namespace kvNum {

/// The contact-state scan of one contact pair: which free slave nodes touch the master
/// surface, and where. Lengths are measured in units of each element's shortest edge h: an
/// element is tried for a node within 4h of its bounding box, a node touches a face when it lies
/// in front of it by less than h/2 or behind it by less than h/4, and a line when its foot lies
/// on the segment and it lies within h/4 of it. Of the elements that accept a node, the one it
/// lies closest to wins, and of equally near ones the first in surface order. Slave nodes or
/// elements that cannot be examined (an unmapped node id, a coordinate row outside the matrix, a
/// missing state, more than 100 nodes, a singular face) are skipped with a warning on the
/// console.
class FstrContact {
 public:
  FstrContact() = default;

  /// Scans the data's pair with the data's coordinates and id-to-row map.
  void scan_contact_state(FstrContactData& data, bool& changed);
  /// Scans `contact` with the coordinates `pos`; changed becomes true when a node enters
  /// contact (it is never set to false). The element and node ids are not used.
  void scan_contact_state(tContact& contact, const Eigen::VectorXi& elemIds,
                          const Eigen::VectorXi& nodeIds, const Eigen::MatrixXd& pos,
                          bool& changed);
  /// Unit vertex normal at vertex v of surface e: the element's normal there, averaged with the
  /// normals of its listed neighbours at the same node.
  void cal_node_normal(int e, int v, const std::vector<tSurfElement*>& surfaces,
                       const Eigen::MatrixXd& pos, Eigen::Vector3d& normal);
  /// Integer cells (ceil((x − origin)/size) per axis) of the first n rows: their component-wise
  /// minimum and maximum. n ≤ 0 leaves the outputs untouched.
  static void getMinMaxBoxIDPassedByMultiPoint(int n, const Eigen::MatrixXd& X,
                                               const Eigen::Vector3d& origin, double size,
                                               Eigen::Vector3i& minId, Eigen::Vector3i& maxId);

 private:
  /// The coordinate row of a node id, when the map has one inside the matrix.
  bool rowOf(int nodeId, const Eigen::MatrixXd& pos, int& row) const;
  /// The element's node coordinates, one row per node; false (with a warning) when it cannot.
  bool elementCoordinates(const tContact& contact, int e, const Eigen::MatrixXd& pos,
                          Eigen::MatrixXd& work) const;

  std::map<int, int> node_id2idx;
};

}  // namespace kvNum
