#pragma once

#include <Eigen/Core>

#include "FstrContactData.h"

namespace kvNum {

/// Built-in contact data: one slave node at (0.5, 0.5, 0) on one flat master triangle in the
/// plane z = 0. Case 11 is a three-node triangle, case 12 a six-node one.
class ContactDataTrial {
 public:
  /// 11 or 12 fills `data`; any other number does nothing.
  static void load_data(int trial, FstrContactData* data);
  static void load_data11(FstrContactData* data);
  static void load_data12(FstrContactData* data);
};

/// The same cases as a loose pair, coordinate matrix and id vectors (examples 1 and 2).
class ContactExamples {
 public:
  static void load_example(int example, tContact& contact, Eigen::MatrixXd& pos,
                           Eigen::VectorXi& nodeIds, Eigen::VectorXi& elemIds);
  static void load_ex1(tContact& contact, Eigen::MatrixXd& pos, Eigen::VectorXi& nodeIds,
                       Eigen::VectorXi& elemIds);
  static void load_ex2(tContact& contact, Eigen::MatrixXd& pos, Eigen::VectorXi& nodeIds,
                       Eigen::VectorXi& elemIds);
};

}  // namespace kvNum
