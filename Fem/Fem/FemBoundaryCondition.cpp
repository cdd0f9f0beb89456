#include "Fem/FemBoundaryCondition.h"

#include <algorithm>
#include <set>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>

#include "BCEntry.h"
#include "CAEBC.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemStudy.h"
#include "Fem/FemUtilities.h"
#include "Fem/ProjectFem.h"
#include "Geom/ShapeFeature.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHConditions.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "Mesh/MeshFeature.h"
#include "MeshAssemblyPart.h"
#include "MeshTools.h"
#include "PropertyBCQuantity.h"
#include "TopologyFeature.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

KV_PROPERTY_SOURCE(Fem::FemBoundaryCondition, Fem::FemConditionBase)

namespace Fem {

namespace {

bool isRigid(const Obj::ProjectObject* object) {
  const auto* feature = dynamic_cast<const Obj::TopologyFeature*>(object);
  return feature && feature->RigidBody.get_value();
}

double angleToRadians(double value) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  return hub ? hub->convertFromDefaultUnit(kvUnit::kvqAngle, value, static_cast<kvUnit::UnitType>(301)) : value;
}

}  // namespace

FemBoundaryCondition::FemBoundaryCondition() { Geometry.setSelectionType(static_cast<Obj::SelectionTopoType>(7)); }
FemBoundaryCondition::~FemBoundaryCondition() = default;

FemMeshGroup* FemBoundaryCondition::getMeshGroup() const {
  auto* fem = dynamic_cast<ProjectFem*>(get_project());
  return fem ? dynamic_cast<FemMeshGroup*>(fem->getMeshGroup()) : nullptr;
}

bool FemBoundaryCondition::is_scoping_supported(TopAbs_ShapeEnum kind) const {
  if (kind != TopAbs_VERTEX) return true;
  switch (mConditionType) {
    case 1: case 2: case 3: case 11: case 13: case 14: case 21: case 27: case 41: case 42: return true;
    default: return false;
  }
}

bool FemBoundaryCondition::addTableSteps(kvCAE::CAEBC* record, double divisor, bool rotationsToRadians,
                                         bool withSubType, bool firstValueOnly, unsigned needValues) const {
  std::vector<StepRow> rows;
  if (!readStepRows(rows, needValues)) return false;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const int j = static_cast<int>(row);
    const std::vector<bool>& imposed = rows[row].imposed;
    std::vector<double>& values = rows[row].values;
    const kvGph::LoadStepValueType kind = rows[row].kind;
    // A value left blank keeps the unset marker: converted, it would pass for a number.
    if (firstValueOnly) {
      if (!values.empty() && !kvUnit::isInvalidValue(values[0])) values[0] /= divisor;
    } else {
      for (double& v : values)
        if (!kvUnit::isInvalidValue(v)) v /= divisor;
    }
    if (rotationsToRadians)
      for (std::size_t k = 3; k < 6 && k < values.size(); ++k)
        if (!kvUnit::isInvalidValue(values[k])) values[k] = angleToRadians(values[k]);
    if (j == 0)
      for (std::size_t k = 0; k < values.size(); ++k) values[k] = timeZeroValue(static_cast<int>(k), values[k]);
    const double time = getTimeByStep(static_cast<unsigned>(j));
    record->addStep(static_cast<unsigned>(j),
                    withSubType ? new kvCAE::BCEntry(time, imposed, values, kind,
                                                     static_cast<kvCAE::BCSubType>(mConditionSubType))
                                : new kvCAE::BCEntry(time, imposed, values, kind));
  }
  return true;
}

bool FemBoundaryCondition::getBCValues(kvCAE::CAEBC* record) {
  if (!record) return false;
  switch (mConditionType) {
    case 1: case 10: case 23: case 40: case 41: case 47: case 50: case 56: case 66: case 88: case 89: return true;
    default: break;
  }
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  // The kind of the whole selection: one of faces and an edge is no selection of faces alone.
  if (getScopingMethod() == 1) record->entityKind = kvCAE::CAEBC::entityKindOf(Geometry.names);
  record->onShellBody = IsOnShellBody();
  record->onBeamBody = IsOnBeamBody();
  const char* label = Label.get_value();
  const unsigned id = getObjectId();
  const int rows = mTableData ? mTableData->rowCount() : 0;

  if (mConditionType == 3) {
    auto* study = get_project() ? dynamic_cast<FemStudy*>(dynamic_cast<ProjectFem*>(get_project())
                                                              ? dynamic_cast<ProjectFem*>(get_project())->getStudy()
                                                              : nullptr)
                                : nullptr;
    if (!study) return false;
    // The force is spread as the deck being written takes it: the deck the condition groups were
    // set up for (an export may write another solver's deck than the study's), else the study's
    // solver's. A CalculiX, Abaqus or Nastran deck written from a study set for Elmer or
    // OpenRadioss had no shares and left the force out (or put a share of it on each node), an
    // OpenRadioss deck written from a CalculiX study put the whole force on every node, and an
    // APDL deck shared it equally among its nodes whatever their faces.
    kvCAE::eSolverType studySolver = kvCAE::SOLVER_UNDEFINED, solver = kvCAE::SOLVER_UNDEFINED;
    study->getSolverType(studySolver);
    const bool grouped = study->getGroupsSolver(solver);
    if (!grouped) solver = studySolver;
    const auto spreadsByShares = [](kvCAE::eSolverType s) {
      return s == kvCAE::SOLVER_FRONTISTR || s == kvCAE::SOLVER_CALCULIX;
    };
    double divisor = 1.0;
    if (spreadsByShares(solver) || spreadsByShares(studySolver) || solver == kvCAE::SOLVER_ABAQUS ||
        solver == kvCAE::SOLVER_APDL || (grouped && solver == kvCAE::SOLVER_UNDEFINED)) {
      // The force is spread over faces by area, over edges by length and over vertices by
      // count: measures that do not add up, so that one total over faces and edges together
      // would be split by the model's length unit.
      int kinds = 0;
      for (std::size_t i = 0; i < Geometry.objects.size() && i < Geometry.names.size(); ++i) {
        const Obj::ProjectObject* o = Geometry.objects[i];
        kvMsh::kvShapeType shape;
        unsigned index = 0;
        if (!o || o->isSuppressed() || isRigid(o) || Geometry.names[i] == "Body1" ||
            !FemUtilities::splitEntityName(Geometry.names[i], shape, index) || index == 0)
          continue;
        kinds |= shape == kvMsh::kvShapeFace ? 1 : shape == kvMsh::kvShapeEdge ? 2 : shape == kvMsh::kvShapeVertex ? 4 : 0;
      }
      if (kinds & (kinds - 1)) {
        console.Error("Error: the force \"%s (ID=%u)\" is scoped to faces, edges and vertices together, whose shares "
                      "go by area, by length and by count; scope each kind by a force of its own.\n",
                      label, id);
        return false;
      }
      // The shares of a part the solver's mesh leaves out (a shape part, or a surface-mesh part
      // where the mesh takes shape parts alone) would go to the other parts of the scope, which
      // would carry the whole force.
      const Obj::ProjectObject* outside = nullptr;
      bool inside = false;
      for (const Obj::ProjectObject* o : Geometry.objects) {
        const auto* part = dynamic_cast<const Geom::ShapeFeature*>(o);
        if (!o || o->isSuppressed() || isRigid(o)) continue;
        const bool surface = !part && dynamic_cast<const Mesh::MeshFeature*>(o);
        if (get_project() && ((part && leftOutOfSolverMesh(*get_project(), *part)) ||
                              (surface && leavesSurfaceMeshesOut(*get_project())))) {
          if (!outside) outside = o;
        } else {
          inside = true;
        }
      }
      if (outside && inside) {
        console.Error("Error: the force \"%s (ID=%u)\" is scoped partly to the part \"%s\", which the solver mesh "
                      "leaves out: the rest of its scope would carry the whole force; scope it to the parts in the "
                      "mesh.\n",
                      label, id, outside->Label.get_value());
        return false;
      }
      std::map<unsigned, double> nodal;
      double total = 0.0;
      if (!GetDistributedNodalValuesFromSurface(nodal, total) || nodal.empty() || total <= 0.0) {
        // On parts that the solver's mesh leaves out (and says so) the force has no nodes: the
        // deck leaves it out too, and says so.
        bool leftOut = !Geometry.objects.empty();
        for (const Obj::ProjectObject* o : Geometry.objects) {
          const auto* part = dynamic_cast<const Geom::ShapeFeature*>(o);
          leftOut = leftOut && part && get_project() && leftOutOfSolverMesh(*get_project(), *part);
        }
        if (!leftOut) {
          console.Error("Error: boundary condition \"%s (ID=%u)\" reaches no mesh node.\n", label, id);
          return false;
        }
        console.Warning("Warning: boundary condition \"%s (ID=%u)\" lies on parts that the solver mesh leaves out and "
                        "is not written.\n", label, id);
        nodal.clear();
        total = 0.0;
      }
      record->setNodalValues(nodal, total);
    }
    if (solver == kvCAE::SOLVER_OPENRADIOSS) {
      // The deck puts the share on every node of the condition's group, which holds the scoped
      // nodes of each part under ids of their own: the nodes are counted part by part, where
      // the part-local ids of two parts counted once and their total came out too large.
      std::map<unsigned int, std::set<unsigned int>> byPart;
      std::size_t count = 0;
      if (getScopedNodesByPart(byPart))
        for (const auto& [part, nodes] : byPart) count += nodes.size();
      if (count == 0) {
        console.Error("Error: boundary condition \"%s (ID=%u)\" is invalid!\n", label, id);
        return false;
      }
      divisor = static_cast<double>(count);
    }
    if (rows < 2) return false;
    record->setCombo(id, label, kvCAE::BCType(3), 3);
    return addTableSteps(record, divisor, false, false, false, 3);
  }
  if (mConditionType == 24) {
    // The solver integrates the flux over the mesh faces: divide by their area so that the
    // total holds exactly.
    const double area = calScopedMeshArea();
    if (area <= 0.0) {
      console.Error("Error: scoped area is zero in %s (%u).\n", label, id);
      return false;
    }
    if (rows < 2) return false;
    record->setCombo(id, label, kvCAE::BCType(24), 3);
    return addTableSteps(record, area, false, false, true, 0);
  }
  if (mConditionType == kvCAE::BC_PRESSURE && spansShellAndSolidParts()) {
    // The structural meshes hold a condition's faces of all its parts in one group, written in
    // one form: the sides of volumes, or shell elements. The faces of the other kind of part
    // would be left out of the load (or the deck would find no faces at all). The Nastran mesh
    // (whose groups are set up for no solver of the list: SOLVER_UNDEFINED) loads the sides of
    // volumes alone and would drop the shell elements' pressure.
    auto* fem = dynamic_cast<ProjectFem*>(get_project());
    auto* study = fem ? dynamic_cast<FemStudy*>(fem->getStudy()) : nullptr;
    kvCAE::eSolverType solver = kvCAE::SOLVER_UNDEFINED;
    const bool grouped = study && study->getGroupsSolver(solver);
    const bool known = grouped || (study && study->getSolverType(solver));
    if (known && (solver == kvCAE::SOLVER_FRONTISTR || solver == kvCAE::SOLVER_CALCULIX ||
                  solver == kvCAE::SOLVER_ABAQUS || (grouped && solver == kvCAE::SOLVER_UNDEFINED))) {
      console.Error("Error: the pressure \"%s (ID=%u)\" is scoped to faces of shell parts and of solid parts "
                    "together, which the solver mesh loads in two different ways; scope each kind by a pressure "
                    "of its own.\n",
                    label, id);
      return false;
    }
  }
  if (rows < 2) return false;
  record->setCombo(id, label, kvCAE::BCType(mConditionType), 3);
  const bool displacementLike = mConditionType == 2 || mConditionType == 19;
  return addTableSteps(record, 1.0, displacementLike, true, false, 0);
}

bool FemBoundaryCondition::spansShellAndSolidParts() const {
  bool shell = false, other = false;
  for (const Obj::ProjectObject* o : Geometry.objects) {
    const auto* part = dynamic_cast<const Geom::ShapeFeature*>(o);
    if (!part || part->isSuppressed() || isRigid(part)) continue;
    const int structure = part->getStructureType();
    (structure == kvMsh::MeshTopoShell || structure == kvMsh::MeshTopoMlShell ? shell : other) = true;
  }
  return shell && other;
}

bool FemBoundaryCondition::getAmplitudes(std::vector<kvMsh::KMESHBoundaryCondition*>& records) {
  if (mConditionType == 1 || mConditionType == 41) return false;
  if (!mTableData) return true;
  const std::vector<double> times = mTableData->getValuesByColumn(mTableData->getXAxisColumn());
  // A heat flow goes to the solver as the flux over its faces, as in the case rows: its amplitude
  // carries that flux. Without an area the case record reports the condition.
  double divisor = 1.0;
  if (mConditionType == 24) {
    divisor = calScopedMeshArea();
    if (!(divisor > 0.0)) return true;
  }
  const int columns = mTableData->getNumYAxisColumns();
  for (int i = 0; i < columns; ++i) {
    std::vector<bool> flags;
    std::vector<double> values;
    mTableData->getValuesByColumn(mTableData->getYAxisColumn(i), flags, values);
    if (values.empty()) continue;
    if (mConditionType == 2 && std::find(flags.begin(), flags.end(), true) == flags.end()) continue;
    // The amplitudes carry the units of the case rows. A point left blank (the unset marker) is
    // 0: the deck refuses a blank value that a condition needs, and a blank load is none.
    if ((mConditionType == 2 || mConditionType == 19) && i >= 3 && i < 6)
      for (double& v : values)
        if (!kvUnit::isInvalidValue(v)) v = angleToRadians(v);
    for (double& v : values)
      v = kvUnit::isInvalidValue(v) ? 0.0 : v / divisor;
    if (values.size() > 1 && heldFromTheStart(i)) values[0] = values[1];
    else if (!values.empty()) values[0] = timeZeroValue(i, values[0]);
    // A heat load takes each step's value from the step's start; a wall temperature runs from
    // one step's value to the next over the later step, as the CalculiX deck ramps it.
    std::vector<double> points = times;
    if (mConditionType == 22 || mConditionType == 23 || mConditionType == 24 || mConditionType == 26 ||
        mConditionType == 27)
      holdEachStepsValue(values, points);
    const std::string name = "AMP_" + std::to_string(getObjectId()) + "_" + std::to_string(i);
    records.push_back(new kvMsh::KMESHBoundaryCondition(static_cast<int>(getObjectId()), i, name, values, points));
  }
  return true;
}

void FemBoundaryCondition::holdEachStepsValue(std::vector<double>& values, std::vector<double>& times) {
  const std::size_t n = std::min(values.size(), times.size());
  std::vector<double> v, t;
  for (std::size_t j = 0; j < n; ++j) {
    v.push_back(values[j]);
    t.push_back(times[j]);
    // Between step j's end and step j + 1's start the value jumps, a little after the end so
    // that the times keep rising and the end itself still takes step j's value.
    if (j >= 1 && j + 1 < n && times[j + 1] > times[j] && values[j + 1] != values[j]) {
      v.push_back(values[j + 1]);
      t.push_back(times[j] + 1e-6 * (times[j + 1] - times[j]));
    }
  }
  values = std::move(v);
  times = std::move(t);
}

// --- the scoped mesh ------------------------------------------------------------------------

namespace {

/// The solver of the deck being written: the one the condition groups were set up for (an
/// export may write another solver's deck than the study's), else the study's.
kvCAE::eSolverType deckSolver(const Obj::Project& project) {
  const auto* fem = dynamic_cast<const ProjectFem*>(&project);
  const auto* study = fem ? dynamic_cast<const FemStudy*>(fem->getStudy()) : nullptr;
  kvCAE::eSolverType solver = kvCAE::SOLVER_UNDEFINED;
  const bool known = study && (study->getGroupsSolver(solver) || study->getSolverType(solver));
  return known ? solver : kvCAE::SOLVER_UNDEFINED;
}

}  // namespace

namespace {

/// True for a part that the solver mesh of `solver` leaves out.
bool leftOutOfMeshOf(kvCAE::eSolverType solver, const Geom::ShapeFeature& part) {
  // The FrontISTR and APDL meshes leave beam and truss parts out, and number the nodes of the
  // parts after one from where the part before it ended.
  return (solver == kvCAE::SOLVER_FRONTISTR || solver == kvCAE::SOLVER_APDL) &&
         FemModelHelperBase::memberlessMeshLeavesOut(part.getStructureType());
}

}  // namespace

bool FemBoundaryCondition::leftOutOfSolverMesh(const Obj::Project& project, const Geom::ShapeFeature& part) {
  return leftOutOfMeshOf(deckSolver(project), part);
}

bool FemBoundaryCondition::leavesSurfaceMeshesOut(const Obj::Project& project) {
  return meshTakesShapePartsOnly(deckSolver(project));
}

bool FemBoundaryCondition::meshTakesShapePartsOnly(kvCAE::eSolverType solver) {
  switch (solver) {
    case kvCAE::SOLVER_OPENRADIOSS:
    case kvCAE::SOLVER_LSDYNA:
    case kvCAE::SOLVER_SU2:
    case kvCAE::SOLVER_OPENFOAM:
    case kvCAE::SOLVER_MFEM:
    case kvCAE::SOLVER_PALACE:
    case kvCAE::SOLVER_NGSOLVE: return true;
    default: return false;
  }
}

bool FemBoundaryCondition::takesParticlesIn(const Obj::Project& project) {
  return deckSolver(project) == kvCAE::SOLVER_OPENRADIOSS;
}

std::map<unsigned int, unsigned int> FemBoundaryCondition::getAssemblyNodeOffsets(const Obj::Project& project,
                                                                                   const FemMeshGroup& meshGroup) {
  return getAssemblyNodeOffsets(project, meshGroup, deckSolver(project));
}

std::map<unsigned int, unsigned int> FemBoundaryCondition::getAssemblyNodeOffsets(const Obj::Project& project,
                                                                                   const FemMeshGroup& meshGroup,
                                                                                   kvCAE::eSolverType solver) {
  std::map<unsigned int, unsigned int> offsets;
  const auto* fem = dynamic_cast<const ProjectFem*>(&project);
  if (!fem) return offsets;
  const bool particles = solver == kvCAE::SOLVER_OPENRADIOSS;
  unsigned int highest = 0;
  for (unsigned int id : fem->getUnsuppressedPartIds()) {
    // Shape parts and surface-mesh (STL) parts both go into the written mesh, each under its
    // structure type, but for the meshes of shape parts alone.
    const Obj::ProjectObject* object = project.get_object(id);
    const auto* part = dynamic_cast<const Geom::ShapeFeature*>(object);
    const auto* surface = part ? nullptr : dynamic_cast<const Mesh::MeshFeature*>(object);
    if (!part && !surface) continue;
    if (surface && meshTakesShapePartsOnly(solver)) continue;
    // A part left out of the written mesh takes no node ids there: one the deck leaves out, and
    // one that the assembly does not take in (a structure type without elements of its kind).
    if (part && leftOutOfMeshOf(solver, *part)) continue;
    const int structure = part ? part->getStructureType() : surface->getStructureType();
    unsigned int span = 0;
    if (!meshGroup.takesPartIn(id, static_cast<kvMsh::MeshTopoType>(structure), particles, span)) continue;
    offsets[id] = highest;
    highest += span;
  }
  return offsets;
}

bool FemBoundaryCondition::getScopedNodesByPart(std::map<unsigned int, std::set<unsigned int>>& nodes,
                                                bool wholeBodies) const {
  nodes.clear();
  FemMeshGroup* meshGroup = getMeshGroup();
  if (!meshGroup) return false;
  const auto objects = Geometry.objects;
  const auto names = Geometry.names;
  if (objects.empty() || objects.size() != names.size()) return false;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const Obj::ProjectObject* o = objects[i];
    if (!o || o->isSuppressed()) continue;
    const unsigned p = o->getObjectId();
    if (isRigid(o)) {
      nodes[p].insert(meshGroup->getRigidBodyNodeId(p, false));
      continue;
    }
    kvMsh::kvShapeType kind = kvMsh::kvShapeSolid;
    unsigned index = 0;
    // A name that is none (a mesh id selection, "Edge") holds no node, not those of the body.
    const bool named = names[i] == "Body1" || FemUtilities::splitEntityName(names[i], kind, index);
    if (!named || kind == kvMsh::kvShapeSolid || index == 0) {
      // The group of a whole body holds every node of its part's mesh.
      const KMESHMesh* mesh = wholeBodies && named && kind == kvMsh::kvShapeSolid ? meshGroup->getKMeshByPartId(p)
                                                                                  : nullptr;
      const KMESHDataMesh* data = mesh ? mesh->get_data_mesh() : nullptr;
      for (KMDataNodeIteratorPtr it = data ? data->get_nodes_iterator() : KMDataNodeIteratorPtr(); it && it->more();)
        if (const KMDataMeshNode* node = it->next()) nodes[p].insert(static_cast<unsigned>(node->get_id()));
      continue;
    }
    std::vector<unsigned> elements;
    meshGroup->getElemIdsBySubshapeIdx(p, kind, index, elements);
    if (elements.empty()) continue;
    if (kind == kvMsh::kvShapeVertex) {
      if (elements.size() == 1) nodes[p].insert(elements.front());
      continue;
    }
    KMESHMesh* mesh = meshGroup->getKMeshByPartId(p);
    const KMESHDataMesh* data = mesh ? mesh->get_data_mesh() : nullptr;
    if (!data) continue;
    for (unsigned e : elements)
      if (const KMDataMeshElem* elem = data->get_elem_by_id(e))
        for (int n = 0; n < elem->get_number_of_nodes(); ++n)
          if (const KMDataMeshNode* node = elem->get_mesh_node(n)) nodes[p].insert(static_cast<unsigned>(node->get_id()));
  }
  return true;
}

bool FemBoundaryCondition::getNodeIdsByScoping(std::vector<unsigned int>& ids) const {
  std::map<unsigned int, std::set<unsigned int>> byPart;
  if (!getScopedNodesByPart(byPart)) return false;
  // Part-local ids: equal ids of two parts count once.
  std::set<unsigned int> found;
  for (const auto& [part, nodes] : byPart) found.insert(nodes.begin(), nodes.end());
  ids.insert(ids.end(), found.begin(), found.end());
  return true;
}

bool FemBoundaryCondition::GetDistributedNodalValuesFromSurface(std::map<unsigned int, double>& nodal,
                                                                double& area) const {
  nodal.clear();
  area = 0.0;
  FemMeshGroup* meshGroup = getMeshGroup();
  if (!meshGroup) return false;
  const auto objects = Geometry.objects;
  const auto names = Geometry.names;
  if (objects.empty() || objects.size() != names.size()) return false;
  const std::map<unsigned, unsigned> offsets = getAssemblyNodeOffsets(*get_project(), *meshGroup);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const Obj::ProjectObject* o = objects[i];
    if (!o || o->isSuppressed() || isRigid(o) || isRepeatedEntry(i)) continue;
    const unsigned p = o->getObjectId();
    kvMsh::kvShapeType kind;
    unsigned index = 0;
    if (names[i] == "Body1" || !FemUtilities::splitEntityName(names[i], kind, index) ||
        kind == kvMsh::kvShapeSolid || index == 0)
      continue;
    auto offset = offsets.find(p);
    if (offset == offsets.end()) continue;  // not in the written mesh
    std::vector<unsigned> elements;
    meshGroup->getElemIdsBySubshapeIdx(p, kind, index, elements);
    if (kind == kvMsh::kvShapeVertex) {
      // The mesh group maps a vertex to its node: vertices share the load equally.
      if (elements.size() != 1) continue;
      nodal[offset->second + elements.front()] += 1.0;
      area += 1.0;
      continue;
    }
    KMESHMesh* mesh = meshGroup->getKMeshByPartId(p);
    const KMESHDataMesh* data = mesh ? mesh->get_data_mesh() : nullptr;
    if (!data) continue;
    for (unsigned e : elements) {
      const KMDataMeshElem* elem = data->get_elem_by_id(e);
      if (!elem) continue;
      const double a = elem->getArea();
      const std::vector<double> fractions = elem->GetEquivalentForcesFromFaceName();
      if (static_cast<int>(fractions.size()) != elem->get_number_of_nodes()) continue;
      area += a;
      for (int n = 0; n < elem->get_number_of_nodes(); ++n)
        if (const KMDataMeshNode* node = elem->get_mesh_node(n))
          nodal[offset->second + static_cast<unsigned>(node->get_id())] += a * fractions[n];
    }
  }
  return true;
}

double FemBoundaryCondition::timeZeroValue(int column, double stored) const {
  // The rows are written when the value is entered, with the study's initial temperature of
  // that moment: one entered before the study got its initial temperature would start a
  // transient step's ramp from 0 (0 K in a kelvin system).
  const char* name = nullptr;
  if (mConditionType == 21 && column == 0) name = "Temperature";
  else if ((mConditionType == 22 && column == 1) || (mConditionType == 23 && column == 0)) name = "Ambient Temperature";
  if (!name) return stored;
  const auto* quantity = dynamic_cast<const Obj::PropertyBCQuantity*>(get_property_by_name(name));
  if (!quantity || quantity->getLoadValueType() != kvGph::Constant) return stored;
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  auto* study = project ? dynamic_cast<FemStudy*>(project->getStudy()) : nullptr;
  if (!study || !study->hasUnsuppressedICObject(kvCAE::BC_INITIAL_TEMPERATURE)) return stored;
  // The start of the parts the condition acts on: a study whose parts start from initial
  // temperatures of their own would otherwise ramp a wall from another part's start. A named
  // selection names no parts here: it takes the study's initial temperature.
  std::vector<unsigned int> parts;
  if (getScopingMethod() == 1)
    for (const Obj::ProjectObject* o : Geometry.objects)
      if (o && !o->isSuppressed() && std::find(parts.begin(), parts.end(), o->getObjectId()) == parts.end())
        parts.push_back(o->getObjectId());
  return study->getInitialTemperatureValue(parts);
}

bool FemBoundaryCondition::heldFromTheStart(int column) const {
  // The time-0 row of such a load holds 0 (its ambient temperature the study's start): taken as
  // the amplitude's first point, the load would run up from nothing over the first step. A table
  // of the user's own is held so too: each later step's value holds from that step's start, and
  // the CalculiX deck reads no time-0 row of these loads.
  switch (mConditionType) {
    case 22: return column == 0 || column == 1;
    case 23: case 24: case 26: case 27: return column == 0;
    default: return false;
  }
}

double FemBoundaryCondition::calScopedMeshArea() const {
  FemMeshGroup* meshGroup = getMeshGroup();
  if (!meshGroup) return 0.0;
  double area = 0.0;
  for (std::size_t i = 0; i < Geometry.objects.size() && i < Geometry.names.size(); ++i) {
    const Obj::ProjectObject* o = Geometry.objects[i];
    kvMsh::kvShapeType kind;
    unsigned index = 0;
    if (!o || o->isSuppressed() || isRepeatedEntry(i) ||
        !FemUtilities::splitEntityName(Geometry.names[i], kind, index) || kind != kvMsh::kvShapeFace || index == 0)
      continue;
    KMESHMesh* mesh = meshGroup->getKMeshByPartId(o->getObjectId());
    const KMESHDataMesh* data = mesh ? mesh->get_data_mesh() : nullptr;
    if (!data) continue;
    std::vector<unsigned> elements;
    meshGroup->getElemIdsBySubshapeIdx(o->getObjectId(), kind, index, elements);
    for (unsigned e : elements)
      if (const KMDataMeshElem* elem = data->get_elem_by_id(e)) area += elem->getArea();
  }
  return area;
}

double FemBoundaryCondition::calScopedSurfaceArea() const {
  const auto objects = Geometry.objects;
  const auto names = Geometry.names;
  if (objects.empty() || objects.size() != names.size()) return 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const auto* part = dynamic_cast<const Geom::ShapeFeature*>(objects[i]);
    if (!part || part->isSuppressed() || names[i] == "Body1" || isRepeatedEntry(i)) continue;
    TopoDS_Shape shape;
    if (part->Shape.get_shape().is_nullptr() || !part->Shape.get_shape().get_subshape(names[i], shape) ||
        shape.IsNull() || shape.ShapeType() != TopAbs_FACE)
      continue;  // edges and vertices have no area
    try {
      GProp_GProps props;
      BRepGProp::SurfaceProperties(TopoDS::Face(shape), props, false, false);
      sum += props.Mass();
    } catch (const Standard_Failure&) {
      Viraz::MsgConsoleSingleton::Instance().Warning("Warning: no area of %s in \"%s\".\n", names[i].c_str(),
                                                     getObjectName());
    }
  }
  return sum;
}

}  // namespace Fem
