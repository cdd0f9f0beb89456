#pragma once

namespace kvCAE {
class CAESet;
}

namespace Md {

class ProjectMd;

/// Turns a molecular-dynamics project into the solver-neutral case from which the LAMMPS
/// input is written: the system, solve and result parts from the settings of the project,
/// its study and its solution, one part record per unsuppressed part of the geometry group,
/// and the records of the unsuppressed conditions.
///
/// A part or condition that cannot reach the LAMMPS input as the user set it (a shape LAMMPS
/// has no region for, a cylinder off the axes, a condition kind the input has no command for)
/// fails the collection with a message: nothing is dropped silently.
class ProjectMdHelper {
 public:
  explicit ProjectMdHelper(ProjectMd* project) : mProject(project) {}

  /// Collects a new case of the project and hands it to the case hub; false, with the step
  /// that failed on the console, when a part of it cannot be collected (the hub keeps the case
  /// it had).
  bool collect_frontend_data();

  bool collect_frontend_system(kvCAE::CAESet* set);
  bool collect_frontend_solve(kvCAE::CAESet* set);
  bool collect_frontend_result(kvCAE::CAESet* set);
  bool collect_frontend_mesh(kvCAE::CAESet* set);
  bool collect_frontend_bc(kvCAE::CAESet* set);
  bool collect_frontend_nc(kvCAE::CAESet* set);
  bool collect_frontend_ic(kvCAE::CAESet* set);
  bool collect_frontend_dc(kvCAE::CAESet* set);
  bool getRigidBodyNode(unsigned, unsigned&, double&, double&, double&) { return false; }

 private:
  ProjectMd* mProject;
};

}  // namespace Md
