#pragma once

#include <map>

#include "CurveFittingBase.h"

namespace kvNum {

/// Creates fit objects by CurveFitType: one producer per kind. The caller owns what it creates.
class CurveFittingFactory {
 public:
  using Producer = CurveFittingBase* (*)();

  /// Fills the map with the producers of every fit class of the library.
  CurveFittingFactory();

  /// The process-wide factory (built on first use).
  static CurveFittingFactory& Get();

  /// Inserts or replaces the producer of `type`.
  void Register(CurveFitType type, Producer producer);
  /// A new fit of a registered type, else null.
  CurveFittingBase* CreateCurveFitting(CurveFitType type) const;

 private:
  std::map<CurveFitType, Producer> _mapProducers;
};

/// Registers the producers of the hyperelastic fits (types 1-19, 21 and 31); the hyperelastic
/// fit classes add theirs here.
void registerHyperelasticProducers(CurveFittingFactory& factory);

}  // namespace kvNum
