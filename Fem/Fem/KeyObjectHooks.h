#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Obj {
class Project;
class ProjectObject;
}

namespace Fem {

/// What the FEM project and its folders ask of the mesh group and the solution, whose classes
/// register later in `initFem`. Each class fills its entries in its own `init()`; until then an
/// empty entry does nothing. Tests fill them with stand-ins.
struct KeyObjectHooks {
  /// The solution's solved state (2: results out of date).
  std::function<void(Obj::ProjectObject& solution, int solvedState)> setSolvedState;
  /// The mesh group compares the active parts with its meshed parts.
  std::function<void(Obj::ProjectObject& meshGroup, const std::vector<unsigned int>& partIds)>
      updateMeshStatus;
  /// The mesh group takes over a finished mesher run.
  std::function<void(Obj::ProjectObject& meshGroup)> updateAfterMesh;
  /// The solution reads the log of a finished run.
  std::function<void(Obj::ProjectObject& solution, int physics, int analysis)> updateAfterSolve;

  /// The study's solver type; false (unchanged) when the study has no settings.
  std::function<bool(Obj::ProjectObject& study, int& solverType)> getSolverType;

  /// The mesh of a part (a KMESHMesh), or null.
  std::function<void*(Obj::ProjectObject& meshGroup, unsigned int partId)> getKMeshByPartId;
  /// The mesh group's meshes of a generated mesh (kvMsh::MeshComponents), or null without one.
  std::function<void*(Obj::ProjectObject& meshGroup)> meshComponents;
  /// Adds contact groups of a kind, id and name built from a selection to the part meshes.
  std::function<void(Obj::Project& project, int kind, int id, const std::string& name,
                     const std::vector<Obj::ProjectObject*>& objects, const std::vector<std::string>& names)>
      addContactGroup;

  /// Checks the elements of the collected case with the FrontISTR solver in the folder.
  std::function<void(Obj::ProjectObject& meshGroup, const std::string& folder)> checkElements;

  // --- studies and solutions: what they ask of the conditions, the mesh group and the case
  // collection, whose classes are built later. Empty entries answer as a model without them.

  /// The condition kind (kvCAE::BCType) of a condition; 0 when unknown.
  std::function<int(Obj::ProjectObject& condition)> conditionKind;
  /// A condition takes the study's new end times.
  std::function<void(Obj::ProjectObject& condition, const std::vector<double>& endTimes)> updateConditionTimeSteps;
  /// A condition takes one changed end time.
  std::function<void(Obj::ProjectObject& condition, int step, double time)> setConditionEndTime;
  /// Stands in, when filled, for the study's own condition groups: stage 0 clears them, 1
  /// boundary conditions, 2 domain conditions, 3 initial conditions, for the solver type.
  /// False: the setup failed.
  std::function<bool(Obj::ProjectObject& study, int stage, int solverType)> setupConditionGroups;
  /// The mesh group brings its state up to date (no mesher runs); whether its mesh is quadratic.
  std::function<void(Obj::ProjectObject& meshGroup)> meshIfNeed;
  std::function<bool(Obj::ProjectObject& meshGroup)> isQuadraticMesh;
  /// Why the mesh group's meshes cannot go into a deck as they stand (they were made in another
  /// length unit than the session's); empty when they can.
  std::function<std::string(Obj::ProjectObject& meshGroup)> meshOutOfUnit;
  /// Writes the solver mesh of the mesh group to `path` in the format (a kvMsh::MeshFileFormat;
  /// a kvMsh::FrontMeshInputData* in `input`); false when nothing was written.
  std::function<bool(Obj::ProjectObject& meshGroup, const std::string& path, int format, const void* input)>
      writeSolverMesh;
  /// A result or probe object of a solution reads its data again on its next evaluation.
  std::function<void(Obj::ProjectObject& result)> markNotEvaluated;
  /// A result object marks its result table for rebuilding.
  std::function<void(Obj::ProjectObject& result)> setResultTableDirty;
  /// Stands in for the FEM project's own case collection when filled (tests hand a case of
  /// their own); false when it cannot.
  std::function<bool(Obj::Project& project)> collectCase;

  static KeyObjectHooks& instance();
};

}  // namespace Fem
