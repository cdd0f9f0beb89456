#pragma once

#include <cstdint>

namespace kvCAE {
class CAESet;
}

namespace Fem {

class ProjectFem;

/// The case collection of a FEM project: builds the solver-neutral case from the project's
/// key objects, parts, contacts and conditions, one operation per part of the case, and
/// hands it to the case hub only when every part was collected.
class ProjectFemHelper {
 public:
  explicit ProjectFemHelper(ProjectFem* project) : mProject(project) {}
  ProjectFem* getProject() const { return mProject; }

  /// Collects a new case and registers it with the case hub under the project's id. False,
  /// with the failing step's message on the console, when a step fails: the case is then
  /// dropped and the hub keeps the case it held.
  bool collect_frontend_data();

  bool collect_frontend_system(kvCAE::CAESet* set);
  bool collect_frontend_mesh(kvCAE::CAESet* set);
  bool collect_frontend_solve(kvCAE::CAESet* set);
  bool collect_frontend_dc(kvCAE::CAESet* set);
  bool collect_frontend_bc(kvCAE::CAESet* set);
  bool collect_frontend_ic(kvCAE::CAESet* set);
  bool collect_frontend_result(kvCAE::CAESet* set);

  /// The rigid-body node of a part from the mesh group; false (outputs untouched) without a
  /// geometry group or a mesh group.
  bool getRigidBodyNode(unsigned partId, unsigned& nodeId, double& x, double& y, double& z) const;

  std::uint32_t getRemoteNodeCounter() const { return mRemoteNodes; }

 private:
  ProjectFem* mProject;
  std::uint32_t mRemoteNodes = 0;
};

}  // namespace Fem
