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

  static KeyObjectHooks& instance();
};

}  // namespace Fem
