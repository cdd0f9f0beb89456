#pragma once

#include <vector>

#include "MatTypes.h"

namespace kvMat::Utilities {

/// The fixed, ordered groups of structural models. A writer that searches a group takes the
/// first listed kind that the material holds.
struct Constants {
  /// Every plasticity kind: the 27 models in priority order, then the plasticity kinds that have
  /// no place of their own in that order (603, 604, 609 to 612, 617, 624). The material's primary
  /// group uses the same list, so a material counted as plastic always finds its model here.
  static const std::vector<MatPropertyType> _vecPlasticProps;
  static const std::vector<MatPropertyType> _vecHyperProps;
  static const std::vector<MatPropertyType> _vecElasticProps;
  static const std::vector<MatPropertyType> _vecCreepProps;
  static const std::vector<MatPropertyType> _vecViscoProps;
};

bool IsEnumSeparator(MatPropertyType kind);
bool isHyperelasticMaterialProperty(MatPropertyType kind);
bool isCoreLossMaterialProperty(MatPropertyType kind);
bool isCurveFittingIncluded(MatPropertyType kind);
/// The test-data kind of a curve-fitting test selector; Undefined for any other kind.
MatPropertyType getMatPropByCFTest(MatPropertyType kind);
bool contains(const std::vector<MatPropertyType>& group, MatPropertyType kind);

}  // namespace kvMat::Utilities
