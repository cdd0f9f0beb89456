#pragma once

// What the electromagnetic boundary conditions share: the physics gate of their checks, the
// constant case rows of the leaves that hand one value for every load step, the symbol lists
// they declare again, and the voltage references a condition may link to.

#include <string>
#include <vector>

#include "Fem/FemBoundaryCondition.h"

namespace kvCAE {
class CAEBC;
}

namespace Fem {
class FemStudy;
}

namespace Fem::emleaf {

/// The study that holds the condition, or null.
FemStudy* studyOf(const FemConditionBase& condition);

/// The check of an electromagnetic leaf: 5 when suppressed; in a FEM project whose physics is
/// not electromagnetics (or, with `analysis` not 0, whose analysis is another) the console
/// error and the state Error; then `values` (a result other than 3 is returned), then the
/// boundary-condition base's check; Valid on success.
template <typename Values>
int gate(FemBoundaryCondition& condition, int analysis, Values&& values);
int gatePhysics(FemBoundaryCondition& condition, int analysis);
int finishCheck(FemBoundaryCondition& condition);

template <typename Values>
int gate(FemBoundaryCondition& condition, int analysis, Values&& values) {
  if (condition.isSuppressed()) return 5;
  if (const int r = gatePhysics(condition, analysis); r != 3) return r;
  if (const int r = values(); r != 3) return r;
  return finishCheck(condition);
}

inline int gate(FemBoundaryCondition& condition, int analysis) {
  return gate(condition, analysis, [] { return 3; });
}

/// Identity (combo value 1) and the same row for the steps `first` to the study's number of
/// load steps; nothing outside a study.
void constantRows(const FemBoundaryCondition& condition, kvCAE::CAEBC* record, int first,
                  const std::vector<bool>& flags, const std::vector<double>& values);

/// "Points" and "Normals" in the leaf's own table (group "Definition", read-only, no touch),
/// emptied and hidden.
void declareSymbols(FemConditionBase& condition, Obj::PropertyCoreData& table);

/// The unsuppressed voltage and ground conditions of the condition's study, in member order;
/// the condition itself is never one of them.
void voltageReferences(const FemConditionBase& condition, std::vector<unsigned int>& ids,
                       std::vector<std::string>& labels);

/// The console's error line for a value the case cannot take; false.
bool refuse(const FemConditionBase& condition, const char* why);

}  // namespace Fem::emleaf
