#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Obj {
class ProjectObject;
}

namespace Md {

class ProjectMd;

/// What the molecular-dynamics project, its geometry group and its mesh settings ask of the
/// solution, the mesh group and the case collection, whose classes register later in `initFem`.
/// Each of those classes fills its entries in its own registration; until then an empty entry
/// does nothing (or answers false). Tests fill them with stand-ins.
struct MdKeyObjectHooks {
  /// The solution's solved state (2: results out of date).
  std::function<void(Obj::ProjectObject& solution, int solvedState)> setSolvedState;
  /// The mesh group takes over a finished mesher run.
  std::function<void(Obj::ProjectObject& meshGroup)> updateAfterMesh;
  /// The mesh group compares the unsuppressed parts with its meshed parts.
  std::function<void(Obj::ProjectObject& meshGroup, const std::vector<unsigned int>& partIds)> updateMeshStatus;
  /// The mesh group drops its generated mesh.
  std::function<void(Obj::ProjectObject& meshGroup)> clearGeneratedMesh;
  /// Collects the project into a case of the case hub; false when it cannot.
  std::function<bool(ProjectMd& project)> collectCase;

  static MdKeyObjectHooks& instance();
};

}  // namespace Md
