#pragma once

#include <map>
#include <set>
#include <vector>

#include <TopAbs_ShapeEnum.hxx>

#include "CAEEnums.h"
#include "Fem/FemConditionBase.h"

namespace kvCAE {
class CAEBC;
}
namespace Geom {
class ShapeFeature;
}
namespace kvMsh {
class KMESHBoundaryCondition;
}

namespace Fem {

class FemMeshGroup;

/// The base of the boundary conditions: their record in the solver-neutral case, their
/// amplitude records for the mesh database, which kinds may be scoped on vertices, and the mesh
/// nodes, nodal shares and areas of the scoped entities.
class FemBoundaryCondition : public FemConditionBase {
  KV_PROPERTY_HEADER()

 public:
  FemBoundaryCondition();
  ~FemBoundaryCondition() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBoundaryCondition"; }

  /// Fills the case record. False when the condition should have written steps and could not
  /// (the reason is on the console's error level): the load would be missing from the deck.
  virtual bool getBCValues(kvCAE::CAEBC* record);
  using FemConditionBase::getAmplitudes;
  /// One record per value column (for a displacement only the columns imposed somewhere); the
  /// values in the units the case rows carry (rotations in radians). False for kinds without.
  virtual bool getAmplitudes(std::vector<kvMsh::KMESHBoundaryCondition*>& records);
  /// The leaf's hook for the study's current load step (the leaves with one quantity show that
  /// step's row); nothing in the base.
  virtual void updateCurrentStep(int) {}
  bool is_scoping_supported(TopAbs_ShapeEnum kind) const;

  /// The scoped node ids (part-local), ascending, appended.
  bool getNodeIdsByScoping(std::vector<unsigned int>& ids) const;
  /// The scoped nodes of each part, by part id, under their part-local ids; with `wholeBodies`
  /// a whole body gives every node of its part's mesh (else none).
  bool getScopedNodesByPart(std::map<unsigned int, std::set<unsigned int>>& nodes, bool wholeBodies = false) const;
  /// Per node of the written solver mesh, its share of the scoped faces' mesh area (edges: of
  /// the length; vertices: 1 each), and the total.
  bool GetDistributedNodalValuesFromSurface(std::map<unsigned int, double>& nodal, double& area) const;
  /// The exact area of the scoped faces.
  double calScopedSurfaceArea() const;
  /// The mesh area of the scoped faces (what the solver integrates a flux over).
  double calScopedMeshArea() const;
  /// True when the scope holds unsuppressed shell parts and parts of another structure type.
  bool spansShellAndSolidParts() const;
  /// Node-id offsets of the parts in the solver mesh as it is written: the project's
  /// unsuppressed parts in their order, each after the highest node id so far; a part that the
  /// study's solver mesh leaves out (FrontISTR's beams and trusses, the surface-mesh parts of the
  /// meshes of shape parts alone), or that the assembly does not take in (no elements of its
  /// structure type's kind), has none and takes no ids.
  static std::map<unsigned int, unsigned int> getAssemblyNodeOffsets(const Obj::Project& project,
                                                                      const FemMeshGroup& meshGroup);
  /// The same for the solver mesh of `solver` (a run's deck of another solver than the last one
  /// written).
  static std::map<unsigned int, unsigned int> getAssemblyNodeOffsets(const Obj::Project& project,
                                                                      const FemMeshGroup& meshGroup,
                                                                      kvCAE::eSolverType solver);
  /// True for a part that the solver mesh of the deck being written leaves out (the beams and
  /// trusses of the FrontISTR and APDL meshes).
  static bool leftOutOfSolverMesh(const Obj::Project& project, const Geom::ShapeFeature& part);
  /// True when the solver mesh of the deck being written holds shape parts alone and leaves the
  /// surface-mesh parts out: see meshTakesShapePartsOnly.
  static bool leavesSurfaceMeshesOut(const Obj::Project& project);
  /// True for the solvers whose mesh is written through the common frame of the generic decks
  /// (FemSolutionHelper::generate), which takes shape parts alone: OpenRadioss, LS-DYNA, SU2,
  /// OpenFOAM, MFEM, Palace and NGSolve. The frame writes no deck of another solver.
  static bool meshTakesShapePartsOnly(kvCAE::eSolverType solver);
  /// True when the solver mesh of the deck being written takes a particle part in as its
  /// particles (the OpenRadioss mesh); the other solver meshes take it in as its mesh.
  static bool takesParticlesIn(const Obj::Project& project);

 protected:
  FemMeshGroup* getMeshGroup() const;
  /// The rows of the step table as steps of the record; `divisor` divides every value, the angle
  /// unit converts values 3 to 5 into radians when asked. False where a row cannot be read (see
  /// readStepRows): the record is then no whole table of the condition.
  bool addTableSteps(kvCAE::CAEBC* record, double divisor, bool rotationsToRadians, bool withSubType,
                     bool firstValueOnly, unsigned needValues) const;
  /// The value that the step table's time-0 row hands the solver in value column `column`. The
  /// time-0 row of a constant temperature or ambient temperature stands for the study's initial
  /// temperature: it is that temperature as the study holds it now, also when the row was
  /// written before the initial temperature was set or changed. Any other value is `stored`.
  double timeZeroValue(int column, double stored) const;
  /// Whether the amplitude of value column `column` holds the first load step's value from time
  /// 0 on: a film (its coefficient and its ambient temperature), a radiation's ambient
  /// temperature and a heat flux, flow or nodal flux act with their value over the whole step, as
  /// the CalculiX deck applies them, whether constant or given by a table, where a wall
  /// temperature runs from the time-0 row.
  bool heldFromTheStart(int column) const;

 public:
  /// Makes an amplitude of one point per step end (`times`, from time 0) hold each step's value
  /// over its whole step: after every step end but the last it adds a point a millionth of the
  /// next step's length later with the next step's value. A heat load that changes between the
  /// steps of a transient heat study then changes at the step's start, as the CalculiX deck's
  /// heat-transfer steps apply it, where straight lines between the step ends would ramp it over
  /// the later step. The first point is left to the caller.
  static void holdEachStepsValue(std::vector<double>& values, std::vector<double>& times);
};

}  // namespace Fem
