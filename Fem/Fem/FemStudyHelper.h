#pragma once

#include <vector>

#include "CAEEnums.h"

namespace Obj {
class ProjectObject;
}

namespace Fem {

class FemStudy;

/// Collects a study's conditions by kind and prepares their groups in the part meshes.
///
/// The groups themselves belong to the mesh group's part meshes; a filled model hook stands in
/// for their setup (tests). Periodic conditions are checked here: the master side's contact
/// id, id × 1000 + 1, must fit a group id and must not be the id of another object of the
/// project.
class FemStudyHelper {
 public:
  explicit FemStudyHelper(FemStudy* study) : mStudy(study) {}

  std::vector<Obj::ProjectObject*> getBCObjects() const;
  std::vector<Obj::ProjectObject*> getBodyCObjects() const;
  std::vector<Obj::ProjectObject*> getSourceObjects() const;
  std::vector<Obj::ProjectObject*> getICObjects() const;
  std::vector<Obj::ProjectObject*> getUnsuppressedBCObjects() const;
  std::vector<Obj::ProjectObject*> getUnsuppressedBodyCObjects() const;
  std::vector<Obj::ProjectObject*> getUnsuppressedSourceObjects() const;

  bool clearGroups();
  bool setupBCMesh(kvCAE::eSolverType solver);
  bool setupBodyCMesh(kvCAE::eSolverType solver);
  bool setupICMesh();

  /// One stage of the condition groups in the part meshes: 0 clears them, 1 boundary
  /// conditions, 2 domain conditions, 3 initial conditions. False when the setup had to stop
  /// (the reason is on the console's error level).
  bool setupConditionGroups(int stage, kvCAE::eSolverType solver);

  /// Structural transient with an implicit solver, or thermal transient.
  static bool hasAmplitudeOutput(int physics, int analysis, bool explicitSolver);
  /// The master side's contact id of a periodic condition, or 0 when id × 1000 + 1 does not
  /// fit a (positive, 32-bit) group id or is one of `usedIds`.
  static int periodicMasterId(unsigned id, const std::vector<unsigned>& usedIds);

 private:
  std::vector<Obj::ProjectObject*> members(const char* className, bool unsuppressedOnly) const;
  FemStudy* mStudy;
};

}  // namespace Fem
