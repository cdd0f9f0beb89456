// The condition groups of a study in the part meshes: one named group of nodes, edges, faces,
// volumes or a rigid-body node per condition and part, the amplitude records of transient
// analyses and the initial conditions by part, all handed to the mesh hub for the solver
// mesh writers.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Console.h"
#include "DeckUnitSystem.h"
#include "DeckUnits.h"
#include "ExceptionHandler.h"
#include "Fem/FemBoundaryCondition.h"
#include "Fem/FemConditionFamilies.h"
#include "Fem/FemConnections.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudyHelper.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/FemUtilities.h"
#include "Fem/ProjectFem.h"
#include "Geom/ShapeFeature.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHConditions.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "Mesh/MeshFeature.h"
#include "MeshHub.h"
#include "MeshTools.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

namespace Fem {

namespace {

// The amplitude value `v` in the deck's units through `convert`. A value given that comes back
// as no number of the deck gives `why` its reason, the first one only: its quantity has no unit
// in the case's unit system (a radiation coefficient in the US engineering system, whose
// conversion gives the unset marker, which is no amplitude), or it leaves the range of a double
// on its way (1e305 psi in pascals), which went into the table as "inf".
void toDeckUnits(double& v, const std::function<double(double)>& convert, std::string& why) {
  const double given = v;
  v = convert(v);
  if (!std::isfinite(given) || kvUnit::isInvalidValue(given) || !why.empty() ||
      (std::isfinite(v) && !kvUnit::isInvalidValue(v)))
    return;
  const double unit = convert(1.0);
  why = std::isfinite(unit) && !kvUnit::isInvalidValue(unit)
            ? "has a value (" + kvMat::DeckText::number(given) + " in the case's units) that overflows in the deck's units"
            : std::string("holds a value whose quantity has no unit in the case's unit system");
}

// FrontISTR's transient load cards take 1.0 times their amplitude, so the amplitude tables carry
// the loads: their values go out in the deck's units, as the cards of a static study give them
// (temperatures in kelvin). The times are the study's step end times, in the project's time unit:
// they go out in seconds, which differs in the time-scaled systems (microseconds, nanoseconds).
// Rotations are in radians already. (A gravity's amplitude is a factor of the card's own value.)
// The reason a value given has no number in the deck's units, empty when all have one (see
// toDeckUnits).
std::string amplitudesInDeckUnits(int type, std::vector<kvMsh::KMESHBoundaryCondition*>& records) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub) return {};
  kvCAE::DeckUnitSystem units;
  std::string error;
  if (!kvCAE::DeckUnitSystem::forSystem(int(hub->systems.system), 1.0, units, error)) return {};
  std::string why;
  FemTableDataHelper::Quantities quantities;
  FemTableDataHelper::Units columnUnits;
  FemTableDataHelper::Deps deps;
  FemTableDataHelper::genBCTableHeaderData(type, quantities, columnUnits, deps);
  // A radiation's amplitudes follow its case rows: the emissivity times the Stefan-Boltzmann
  // constant, then the ambient temperature.
  if (type == 23) quantities = {kvUnit::kvqTime, kvUnit::kvqThermalRadiationCoefficient, kvUnit::kvqTemperature};
  for (kvMsh::KMESHBoundaryCondition* record : records) {
    if (!record || record->index < 0 || std::size_t(record->index) + 1 >= quantities.size()) continue;
    if ((type == 2 || type == 19) && record->index >= 3 && record->index < 6) continue;
    // A heat flow's amplitude holds the flow over the area of its faces, a flux.
    const kvUnit::kvQuantity quantity =
        type == 24 ? kvUnit::kvqHeatFlux : quantities[std::size_t(record->index) + 1];
    const int q = int(quantity);
    const bool temperature = q == 8 || q == 176 || q == 177 || q == 178;
    for (double& v : record->amplitudes)
      toDeckUnits(v, [&](double x) { return temperature ? units.temperature(x) : units.value(quantity, x); }, why);
  }
  for (kvMsh::KMESHBoundaryCondition* record : records)
    if (record)
      for (double& t : record->times) t = units.value(kvUnit::kvqTime, t);
  return why;
}

// FrontISTR's body amplitudes in the deck's units: their times from the project's time unit into
// seconds and, where `convert` is given, each value by it (a body force's carries the force per
// volume, a heat generation's the heat generation: their cards give 1.0). The reason a value
// given has no number in the deck's units (a heat generation in the US engineering system, whose
// quantity has no unit there), empty when all have one (see toDeckUnits).
std::string bodyAmplitudesInDeckUnits(std::vector<kvMsh::KMESHBodyCondition*>& records,
                                      const std::function<double(const kvCAE::DeckUnitSystem&, double)>& convert) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  kvCAE::DeckUnitSystem units;
  std::string error;
  if (!hub || !kvCAE::DeckUnitSystem::forSystem(int(hub->systems.system), 1.0, units, error)) return {};
  std::string why;
  for (kvMsh::KMESHBodyCondition* record : records) {
    if (!record) continue;
    if (convert)
      for (double& v : record->amplitudes) toDeckUnits(v, [&](double x) { return convert(units, x); }, why);
    for (double& t : record->times) t = units.value(kvUnit::kvqTime, t);
  }
  return why;
}

/// True when the project's transient study goes to an explicit solver that takes its load
/// histories from the case rows. FrontISTR's dynamic cards name the amplitude tables of the mesh
/// file in its explicit integration as in its implicit one, so they are made for it either way.
bool explicitWithoutAmplitudes(const ProjectFem& project, kvCAE::eSolverType solver) {
  return project.useExplicitSolver() && solver != kvCAE::SOLVER_FRONTISTR;
}

Viraz::MsgConsoleSingleton& console() { return Viraz::MsgConsoleSingleton::Instance(); }

// Stops the conditions' setup for the condition `label`, whose amplitude holds a value that has
// no number in FrontISTR's deck units, for the reason `why`.
bool amplitudeRefused(const char* label, const std::string& why) {
  console().Error("Error: the condition \"%s\" %s, which FrontISTR's amplitude cannot be given.\n", label, why.c_str());
  return false;
}

constexpr const char* kUnknownShape =
    "Warning: unrecognized shape type for this boundary condition.\n";

struct Context {
  ProjectFem* project = nullptr;
  FemMeshGroup* meshGroup = nullptr;
};

Context contextOf(FemStudy& study) {
  Context c;
  c.project = dynamic_cast<ProjectFem*>(study.get_project());
  if (c.project) c.meshGroup = dynamic_cast<FemMeshGroup*>(c.project->getMeshGroup());
  return c;
}

/// The part's mesh when it has a data mesh.
KMESHMesh* partMesh(const FemMeshGroup& meshGroup, unsigned partId) {
  KMESHMesh* mesh = meshGroup.getKMeshByPartId(partId);
  return mesh && mesh->get_data_mesh() ? mesh : nullptr;
}

/// The standalone data group of a group, or null (a group of another class).
KMESHDataGroup* dataOf(KMESHGroup* group) {
  return group ? dynamic_cast<KMESHDataGroup*>(group->get_group_database()) : nullptr;
}

void describe(KMESHDataGroup& data, const std::string& name, KMDataElemType type, int kind,
              int structure) {
  data.set_internal_name(name.c_str());
  data.set_type(type);
  data.set_group_type(static_cast<eGUIGroupType>(kind));
  data.setMeshTopoType(static_cast<kvMsh::MeshTopoType>(structure));
}

/// Adds the ids of a sub-shape: nodes for a node group (a vertex maps to its node), else
/// elements.
void addMembers(KMESHDataGroup& data, const KMESHDataMesh& mesh, KMDataElemType type,
                const std::vector<unsigned>& ids) {
  for (unsigned id : ids) {
    const KMDataMeshElem* member = type == KMDataElem_Node
                                       ? static_cast<const KMDataMeshElem*>(mesh.get_node_by_id(id))
                                       : mesh.get_elem_by_id(id);
    if (member) data.get_element_group().add_elem(member);
  }
}

void addAllOfType(KMESHDataGroup& data, const KMESHDataMesh& mesh, KMDataElemType type) {
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(type); it && it->more();) {
    const KMDataMeshElem* element = it->next();
    if (element && element->get_element_type() == type) data.get_element_group().add_elem(element);
  }
}

/// The elements that make up a body of the structure type: the faces of a shell, the edges of a
/// beam or truss, the volumes of a solid; none for another type.
KMDataElemType bodyElementType(int structure) {
  switch (structure) {
    case kvMsh::MeshTopoShell:
    case kvMsh::MeshTopoFluid2d:
    case kvMsh::MeshTopoMlShell:
      return KMDataElem_Face;
    case kvMsh::MeshTopoBeam:
    case kvMsh::MeshTopoTruss:
    case kvMsh::MeshTopoFluid1d:
      return KMDataElem_Edge;
    case kvMsh::MeshTopoSolid:
    case kvMsh::MeshTopoFluid3d:
      return KMDataElem_Volume;
    default:
      return KMDataElem_All;
  }
}

/// What the members of a condition's groups are: one group id holds one kind of member, in
/// every part mesh and in the assembled mesh, so a condition may not mix them.
enum MemberClass { NoMembers = 0, NodeMembers = 1, ElementMembers = 2, BodyMembers = 4 };

MemberClass memberClassOf(KMDataElemType type) {
  return type == KMDataElem_Node ? NodeMembers : ElementMembers;
}

/// Notes the member class of one more group of the condition; false, with the reason on the
/// console, when the condition's groups so far hold another class. A vertex's node cannot go
/// into a group of faces or edges (nor faces into a node group, nor a surface into a body
/// group): it would be dropped without a word, and the deck would hold or load less than was
/// chosen.
bool noteMembers(const Obj::ProjectObject& condition, int& classes, MemberClass added) {
  classes |= added;
  if (classes == NodeMembers || classes == ElementMembers || classes == BodyMembers) return true;
  console().Error("Error: the condition \"%s\" is scoped to vertices, to edges or faces and to whole bodies "
                  "together, which one group of the mesh cannot hold; scope each kind of entity by a "
                  "condition of its own.\n",
                  condition.Label.get_value());
  return false;
}

/// How one face or edge of a condition lays out the condition's group: its element type, kind
/// and whether the writers name its faces by their volumes' sides.
struct MemberLayout {
  KMDataElemType type = KMDataElem_All;
  int kind = 0;
  bool surface = false;
};

/// Notes the layout of one more face or edge of the condition; false, with the reason on the
/// console, once a face and an edge lay its one group out in two ways (a surface the deck loads
/// by its volumes' sides, a set of nodes), or in any two for a mesh that writes each member as an
/// element of the group's type (`typed`). The group takes the layout of whichever came last, and
/// the writers leave out, or misname, the members of the other. Faces of two parts laid out in
/// two ways are the business of the checks of those loads.
bool noteLayout(const Obj::ProjectObject& condition, std::vector<MemberLayout>& held, const MemberLayout& added,
                bool typed) {
  bool known = false;
  for (const MemberLayout& h : held) {
    known = known || (h.type == added.type && h.kind == added.kind && h.surface == added.surface);
    if (h.type == added.type || (!typed && h.kind == added.kind && h.surface == added.surface)) continue;
    console().Error("Error: the condition \"%s\" is scoped to faces and to edges together, which the solver mesh "
                    "loads in two different ways; scope the faces and the edges by a condition of their own each.\n",
                    condition.Label.get_value());
    return false;
  }
  if (!known) held.push_back(added);
  return true;
}

/// False, with the reason on the console, for a condition scoped to geometry whose selection
/// holds no object: the parts it named were removed, and a deck without its load or support, or
/// one naming a set the mesh file does not hold, would be written and run.
bool scopesAnything(const FemBoundaryCondition& condition) {
  const auto& objects = condition.Geometry.objects;
  if (std::any_of(objects.begin(), objects.end(), [](const Obj::ProjectObject* o) { return o != nullptr; }))
    return true;
  console().Error("Error: the condition \"%s\" is scoped to geometry but selects none: the parts it acted on "
                  "were removed. Select its geometry again or suppress it.\n",
                  condition.Label.get_value());
  return false;
}

/// Notes the part of one more face of a heat load on surfaces (convection, radiation, heat flow,
/// insulation, flux); false, with the reason on the console, once the load has faces of a shell
/// part and of a solid part. The solver meshes name such a surface by the sides of volumes,
/// which a shell's faces have none of: the shell's part of the load would be left out.
bool noteHeatSurface(const Obj::ProjectObject& condition, int& parts, int structure) {
  parts |= structure == kvMsh::MeshTopoShell || structure == kvMsh::MeshTopoMlShell ? 1 : 2;
  if (parts != 3) return true;
  console().Error("Error: the condition \"%s\" is scoped to faces of shell parts and of solid parts together, which "
                  "the solver mesh loads in two different ways; scope each kind by a condition of its own.\n",
                  condition.Label.get_value());
  return false;
}

/// False, with the reason on the console, for a heat load with a card of its own (convection,
/// radiation, heat flow, flux) on faces of a shell part, set up for FrontISTR: its mesh gives heat
/// surfaces as sides of volumes, so the card would name a surface group the mesh does not hold.
bool frontIstrTakesHeatSurface(const Obj::ProjectObject& condition, int kind, const Obj::ProjectObject& part,
                               int structure) {
  if (kind == kvCAE::BC_PERFECTLY_INSULATED ||
      (structure != kvMsh::MeshTopoShell && structure != kvMsh::MeshTopoMlShell))
    return true;
  console().Error("Error: the condition \"%s\" is scoped to faces of the shell part \"%s\", which the FrontISTR "
                  "mesh holds no heat surface for (it gives heat surfaces as sides of volumes); scope it to faces "
                  "of solid parts.\n",
                  condition.Label.get_value(), part.Label.get_value());
  return false;
}

/// False, with the reason on the console, for a heat load with a card of its own on an edge or a
/// vertex, set up for FrontISTR: the mesh holds such an entity as a group of nodes, which the
/// surface card (!SFILM, !SRADIATE, !SFLUX) cannot name.
bool frontIstrTakesHeatEntity(const Obj::ProjectObject& condition, int kind, const Obj::ProjectObject& part,
                              const std::string& entity) {
  if (kind == kvCAE::BC_PERFECTLY_INSULATED) return true;
  console().Error("Error: the condition \"%s\" is scoped to %s of the part \"%s\", which the FrontISTR mesh holds "
                  "as nodes and its heat loads take faces only; scope it to faces.\n",
                  condition.Label.get_value(), entity.c_str(), part.Label.get_value());
  return false;
}

bool noDataGroup(const Obj::ProjectObject& condition, unsigned partId) {
  console().Error("Error: the condition \"%s\" got no group of its own in the mesh of part %u.\n",
                  condition.Label.get_value(), partId);
  return false;
}

/// Whether the condition names a face, edge or vertex beyond those of the part's shape (the
/// shape changed after the condition was scoped: a box cut into a wedge keeps no "Face6"); true,
/// with the condition, the entity and the part on the console. Leaving the entity out would
/// solve the study without that load or support and call it solved.
bool namesMissingEntity(const Obj::ProjectObject& condition, const Geom::ShapeFeature& part,
                        kvMsh::kvShapeType shape, unsigned index, const std::string& name) {
  unsigned long count = 0;
  const char* plural = nullptr;
  if (!FemUtilities::entityCount(part, shape, count, plural) || index <= count) return false;
  console().Error("Error: the condition \"%s\" is applied to %s of the part \"%s\", which has %lu %s only: "
                  "its geometry changed after the condition was scoped. Scope the condition again.\n",
                  condition.Label.get_value(), name.c_str(), part.Label.get_value(), count, plural);
  return true;
}

/// False, with the condition, the entry and the part on the console, for an entry that names no
/// face, edge, vertex or body ("Face0", "Face", "Edge-3", a word that is no entity kind): left
/// out, it would solve the study without that load or support and call it solved.
bool namesNoEntity(const Obj::ProjectObject& condition, const Geom::ShapeFeature& part, const std::string& name) {
  console().Error("Error: the condition \"%s\" is applied to \"%s\" of the part \"%s\", which names no face, edge, "
                  "vertex or body. Scope the condition again.\n",
                  condition.Label.get_value(), name.c_str(), part.Label.get_value());
  return false;
}

/// A condition other than a force (whose nodal shares name no group) scoped to a face, edge,
/// vertex or the body of a surface-mesh part: the part meshes get no group of it there, and the
/// deck would name a group its mesh file does not define. False with the reason on the console.
bool scopedToASurfaceMesh(const Obj::ProjectObject& condition, const Obj::ProjectObject& part) {
  console().Error("Error: the condition \"%s\" is scoped to the surface-mesh part \"%s\", whose mesh gets no group "
                  "for it, so the deck would name a group its mesh file does not define: scope it to shape parts.\n",
                  condition.Label.get_value(), part.Label.get_value());
  return false;
}

/// The object when it is an unsuppressed surface-mesh part, else null.
const Obj::ProjectObject* surfaceMeshIn(const Obj::ProjectObject* object) {
  return dynamic_cast<const Mesh::MeshFeature*>(object) && !object->isSuppressed() ? object : nullptr;
}

std::string labelOf(const Obj::ProjectObject& object) {
  return FemConnections::groupName(object.Label.get_value());
}

/// The group's element type, kind and first flag for a face, edge or vertex of a condition
/// (a setup other than Elmer's); false for another shape type.
bool groupLayout(kvMsh::kvShapeType shape, int condition, int structure, bool transient,
                 KMDataElemType& type, int& kind, bool& first) {
  const bool remote = condition == kvCAE::BC_REMOTE_DISPLACEMENT;
  switch (shape) {
    case kvMsh::kvShapeFace:
      type = KMDataElem_Face;
      if (condition == kvCAE::BC_PRESSURE) {
        kind = 9;
        first = structure != kvMsh::MeshTopoShell && structure != kvMsh::MeshTopoMlShell;
      } else if (condition == kvCAE::BC_FORCE) {
        kind =
            structure != kvMsh::MeshTopoShell && structure != kvMsh::MeshTopoMlShell && !transient
                ? 9
                : 0;
        first = kind == 9;
      } else if (condition >= kvCAE::BC_CONVECTION && condition <= kvCAE::BC_HEAT_FLUX) {
        kind = 9;
        first = true;
      } else if (remote) {
        kind = 10;
        first = false;
      } else {
        kind = 0;
        first = false;
      }
      return true;
    case kvMsh::kvShapeEdge:
      type = KMDataElem_Edge;
      kind = remote ? 10 : 0;
      first = false;
      return true;
    case kvMsh::kvShapeVertex:
      type = KMDataElem_Node;
      kind = remote ? 10 : 0;
      first = false;
      return true;
    default:
      return false;
  }
}

// --- the stages ------------------------------------------------------------------------------

bool clearConditionGroups(const Context& c) {
  if (!c.project || !c.meshGroup) return true;
  // The connections object clears the contact groups before the study sets up its own; without
  // one, the periodic pairs of the last setup are the study's to clear, or they would pile up.
  const bool contacts = !dynamic_cast<FemConnections*>(c.project->getConnections());
  for (Obj::ProjectObject* object :
       c.project->get_objects_of_type(Geom::ShapeFeature::getClassTypeId())) {
    if (!object || !FemGeometryGroup::isActivePart(object)) continue;
    KMESHMesh* mesh = c.meshGroup->getKMeshByPartId(object->getObjectId());
    if (!mesh) continue;
    for (int kind : {0, 9, 10, 8}) mesh->RemoveGroups(static_cast<eGUIGroupType>(kind));
    if (contacts)
      for (int kind : {1, 2}) mesh->RemoveGroups(static_cast<eGUIGroupType>(kind));
  }
  return true;
}

bool setupBoundaryGroups(FemStudy& study, FemStudyHelper& helper, const Context& c,
                         kvCAE::eSolverType solver) {
  if (!c.project || !c.meshGroup) return true;
  const int physics = c.project->getPhysicsType();
  const int analysis = c.project->getAnalysisType();
  const bool amplitudes = FemStudyHelper::hasAmplitudeOutput(physics, analysis, explicitWithoutAmplitudes(*c.project, solver));
  kvCAE::eSolverType studySolver = kvCAE::SOLVER_UNDEFINED;
  if (!study.getSolverType(studySolver)) studySolver = kvCAE::SOLVER_UNDEFINED;
  kvMsh::MeshHub* hub = kvMsh::GetMeshHub();
  hub->getMeshBCs()->clear();
  hub->setAmpOutput(amplitudes);

  for (Obj::ProjectObject* object : helper.getBCObjects()) {
    auto* bc = dynamic_cast<FemBoundaryCondition*>(object);
    // A condition on suppressed parts alone is left out of the case, so it gets no amplitude.
    if (!bc || bc->isSuppressed() || bc->actsOnSuppressedPartsOnly()) continue;
    const int condition = bc->getConditionType();
    if (condition == kvCAE::BC_PERIODIC) continue;  // contact pairs, made after the groups
    const unsigned id = bc->getObjectId();
    if (amplitudes) {
      // False only says the kind has no amplitudes (a fixed support, a ground): its groups
      // are still made, or the support would vanish from a transient deck.
      std::vector<kvMsh::KMESHBoundaryCondition*> records;
      if (bc->getAmplitudes(records) && !records.empty()) {
        if (const std::string why = solver == kvCAE::SOLVER_FRONTISTR ? amplitudesInDeckUnits(condition, records) : "";
            !why.empty()) {
          for (kvMsh::KMESHBoundaryCondition* record : records) delete record;
          return amplitudeRefused(bc->Label.get_value(), why);
        }
        hub->addMeshBCs(id, records);
      } else {
        for (kvMsh::KMESHBoundaryCondition* record : records) delete record;
      }
    }
    if (bc->getScopingMethod() != 1) continue;
    if (!scopesAnything(*bc)) return false;
    const std::string label = labelOf(*bc);
    const auto& objects = bc->Geometry.objects;
    const auto& names = bc->Geometry.names;
    int classes = NoMembers;
    std::vector<MemberLayout> layouts;
    int heatSurfaceParts = 0;
    const bool heatSurface = condition >= kvCAE::BC_CONVECTION && condition <= kvCAE::BC_HEAT_FLUX;
    for (std::size_t j = 0; j < objects.size() && j < names.size(); ++j) {
      auto* part = dynamic_cast<Geom::ShapeFeature*>(objects[j]);
      kvMsh::kvShapeType entity;
      unsigned entityIndex = 0;
      if (!part && condition != kvCAE::BC_FORCE && dynamic_cast<const Mesh::MeshFeature*>(objects[j]) &&
          !objects[j]->isSuppressed() && FemUtilities::splitEntityName(names[j], entity, entityIndex) && entityIndex != 0)
        return scopedToASurfaceMesh(*bc, *objects[j]);
      if (!part || part->isSuppressed()) continue;
      const unsigned partId = part->getObjectId();
      const int structure = part->getStructureType();
      KMESHMesh* mesh = partMesh(*c.meshGroup, partId);
      if (!mesh) continue;
      const KMESHDataMesh& dataMesh = *mesh->get_data_mesh();

      if (part->RigidBody.get_value()) {
        const std::string name = label + "_RigidBody";
        KMESHGroup* group =
            mesh->AddBoundaryGroup(KMDataElem_0D, name.c_str(), static_cast<int>(id));
        if (!group) continue;
        KMESHDataGroup* data = dataOf(group);
        if (!data) return noDataGroup(*bc, partId);
        describe(*data, name, KMDataElem_0D, 0, structure);
        if (const KMDataMeshNode* node =
                dataMesh.get_node_by_id(c.meshGroup->getRigidBodyNodeId(partId, true)))
          data->get_element_group().add_elem(node);
        continue;
      }

      kvMsh::kvShapeType shape;
      unsigned index = 0;
      if (!FemUtilities::splitEntityName(names[j], shape, index) || index == 0) {
        if (FemUtilities::isMeshIdSelection(names[j])) continue;  // no group of a shape entity here
        return namesNoEntity(*bc, *part, names[j]);
      }
      if (solver == kvCAE::SOLVER_ELMER) {
        // The Elmer mesh holds boundaries only: left out, a whole body's condition would name a
        // boundary the mesh has not, and act on nothing.
        if (shape == kvMsh::kvShapeSolid) {
          console().Error("Error: the condition \"%s\" is applied to the whole body of the part \"%s\", which the Elmer "
                          "mesh holds no boundary for. Scope the condition to faces, edges or vertices.\n",
                          bc->Label.get_value(), part->Label.get_value());
          return false;
        }
        std::vector<unsigned> ids;
        c.meshGroup->getElemIdsBySubshapeIdx(partId, shape, index, ids);
        if (ids.empty() && namesMissingEntity(*bc, *part, shape, index, names[j])) return false;
        if (ids.empty()) continue;
        KMDataElemType type;
        switch (shape) {
          case kvMsh::kvShapeFace:
            type = KMDataElem_Face;
            break;
          case kvMsh::kvShapeEdge:
            type = KMDataElem_Edge;
            break;
          case kvMsh::kvShapeVertex:
            type = KMDataElem_Node;
            break;
          default:
            console().Warning("%s", kUnknownShape);
            continue;
        }
        KMESHGroup* group = mesh->AddBoundaryGroup(type, label.c_str(), static_cast<int>(id));
        if (!group) continue;
        KMESHDataGroup* data = dataOf(group);
        if (!data) return noDataGroup(*bc, partId);
        group->set_kind(9);
        group->flag1 = true;
        data->is_surface = type == KMDataElem_Face;
        describe(*data, label, type, 9, structure);
        addMembers(*data, dataMesh, type, ids);
        if (!noteMembers(*bc, classes, memberClassOf(type))) return false;
        // The Elmer mesh writes each member as an element of the group's type.
        if (type != KMDataElem_Node && !noteLayout(*bc, layouts, {type, 9, data->is_surface}, true)) return false;
        continue;
      }

      if (shape == kvMsh::kvShapeSolid && (solver == kvCAE::SOLVER_CALCULIX || solver == kvCAE::SOLVER_ABAQUS ||
                                           solver == kvCAE::SOLVER_CODE_ASTER || solver == kvCAE::SOLVER_APDL ||
                                           solver == kvCAE::SOLVER_UNDEFINED)) {
        // CalculiX and Abaqus impose a condition (a temperature on a whole body) on a node
        // set; an element set under the condition's name stops the solver reading the deck.
        // The Code_Aster meshes hold no body-condition group: a support on a whole body is held
        // by the body's nodes, or its command file would name a group the mesh has not. So with
        // the APDL mesh (its node components) and the Nastran mesh (its SPC1 sets; the Nastran
        // export sets the groups up without a solver of its own).
        KMESHGroup* group = mesh->AddBoundaryGroup(KMDataElem_Node, label.c_str(), static_cast<int>(id));
        if (!group) continue;
        KMESHDataGroup* data = dataOf(group);
        if (!data) return noDataGroup(*bc, partId);
        group->set_kind(0);
        group->flag1 = false;
        group->flag2 =
            !((condition == kvCAE::BC_CONVECTION || condition == kvCAE::BC_RADIATION) &&
              (studySolver == kvCAE::SOLVER_CALCULIX || studySolver == kvCAE::SOLVER_ABAQUS));
        describe(*data, label, KMDataElem_Node, 0, structure);
        for (KMDataNodeIteratorPtr it = dataMesh.get_nodes_iterator(); it && it->more();)
          if (const KMDataMeshNode* node = it->next()) data->get_element_group().add_elem(node);
        if (!noteMembers(*bc, classes, NodeMembers)) return false;
        continue;
      }
      if (shape == kvMsh::kvShapeSolid) {
        KMESHGroup* group =
            mesh->AddBodyCGroup(KMDataElem_Volume, label.c_str(), static_cast<int>(id), nullptr);
        if (!group) continue;
        KMESHDataGroup* data = dataOf(group);
        if (!data) return noDataGroup(*bc, partId);
        describe(*data, label, KMDataElem_Volume, 8, structure);
        // The body's own elements, as for a domain condition: a shell's faces, a beam's edges. A
        // shell body held by its volumes alone was an empty group that no deck's mesh carries.
        if (const KMDataElemType members = bodyElementType(structure); members != KMDataElem_All)
          addAllOfType(*data, dataMesh, members);
        if (!noteMembers(*bc, classes, BodyMembers)) return false;
        continue;
      }
      std::vector<unsigned> ids;
      c.meshGroup->getElemIdsBySubshapeIdx(partId, shape, index, ids);
      if (ids.empty() && namesMissingEntity(*bc, *part, shape, index, names[j])) return false;
      if (ids.empty()) continue;
      KMDataElemType type;
      int kind = 0;
      bool first = false;
      // A force on faces is a node group where the deck loads its nodes: in a transient analysis,
      // and always in the OpenRadioss starter, whose /CLOAD names a node group under the force's
      // id (a surface under that id left the card naming a node group the mesh did not hold).
      const bool nodalForce = analysis == kvCAE::ANALYSIS_TRANSIENT || solver == kvCAE::SOLVER_OPENRADIOSS;
      if (!groupLayout(shape, condition, structure, nodalForce, type, kind, first)) {
        console().Warning("%s", kUnknownShape);
        continue;
      }
      KMESHGroup* group = mesh->AddBoundaryGroup(type, label.c_str(), static_cast<int>(id));
      if (!group) continue;
      KMESHDataGroup* data = dataOf(group);
      if (!data) return false;
      group->set_kind(static_cast<unsigned>(kind));
      group->flag1 = first;
      group->flag2 =
          !((condition == kvCAE::BC_CONVECTION || condition == kvCAE::BC_RADIATION) &&
            (studySolver == kvCAE::SOLVER_CALCULIX || studySolver == kvCAE::SOLVER_ABAQUS));
      // The writers name a face group's faces by their volumes' sides when asked to.
      data->is_surface = first;
      describe(*data, label, type, kind, structure);
      addMembers(*data, dataMesh, type, ids);
      if (!noteMembers(*bc, classes, memberClassOf(type))) return false;
      if (type != KMDataElem_Node && !noteLayout(*bc, layouts, {type, kind, first}, false)) return false;
      if (heatSurface && type == KMDataElem_Face && !noteHeatSurface(*bc, heatSurfaceParts, structure)) return false;
      if (heatSurface && type == KMDataElem_Face && solver == kvCAE::SOLVER_FRONTISTR &&
          !frontIstrTakesHeatSurface(*bc, condition, *part, structure))
        return false;
      if (heatSurface && type != KMDataElem_Face && solver == kvCAE::SOLVER_FRONTISTR &&
          !frontIstrTakesHeatEntity(*bc, condition, *part, names[j]))
        return false;
    }
  }
  return true;
}

bool setupBodyGroups(FemStudyHelper& helper, const Context& c, kvCAE::eSolverType solver) {
  if (!c.project || !c.meshGroup) return true;
  const bool amplitudes = FemStudyHelper::hasAmplitudeOutput(
      c.project->getPhysicsType(), c.project->getAnalysisType(), explicitWithoutAmplitudes(*c.project, solver));
  kvMsh::MeshHub* hub = kvMsh::GetMeshHub();
  hub->getMeshBodyCs()->clear();
  hub->setAmpOutput(amplitudes);

  for (Obj::ProjectObject* object : helper.getBodyCObjects()) {
    auto* dc = dynamic_cast<FemConditionBase*>(object);
    if (!dc || dc->isSuppressed() || dc->getConditionType() == 206 || dc->actsOnSuppressedPartsOnly()) continue;
    const unsigned id = dc->getObjectId();
    if (amplitudes) {
      // As for boundary conditions: false means no amplitudes, the groups are still made.
      std::vector<kvMsh::KMESHBodyCondition*> records;
      if (dc->getAmplitudes(records)) {
        if (solver == kvCAE::SOLVER_FRONTISTR) {
          std::function<double(const kvCAE::DeckUnitSystem&, double)> convert;
          if (dc->getConditionType() == kvCAE::BC_BODY_FORCE)
            convert = [](const kvCAE::DeckUnitSystem& u, double v) { return u.forcePerVolume(v); };
          else if (dc->getConditionType() == kvCAE::BC_INTERNAL_HEAT_GENERATION)
            convert = [](const kvCAE::DeckUnitSystem& u, double v) { return u.value(kvUnit::kvqHeatGeneration, v); };
          if (const std::string why = bodyAmplitudesInDeckUnits(records, convert); !why.empty()) {
            for (kvMsh::KMESHBodyCondition* record : records) delete record;
            return amplitudeRefused(dc->Label.get_value(), why);
          }
        }
        hub->addMeshBodyCs(id, records);
      } else {
        for (kvMsh::KMESHBodyCondition* record : records) delete record;
      }
    }
    std::vector<Obj::ProjectObject*> parts;
    const int scoping = dc->getScopingMethod();
    if (scoping == 1) {
      parts = dc->Geometry.objects;
    } else if (scoping == 2) {
      auto* geometry = dynamic_cast<FemGeometryGroup*>(c.project->getGeometryGroup());
      if (!geometry) {
        console().Error(
            "Error: the condition \"%s\" acts on all bodies, but the project has no geometry.\n",
            dc->Label.get_value());
        return false;
      }
      for (Obj::ProjectObject* member : geometry->Member.get_values())
        if (FemGeometryGroup::isActivePart(member)) parts.push_back(member);
    } else {
      continue;
    }
    // The parts that OpenRadioss takes: a suppressed part is not in its deck.
    std::vector<unsigned> partIds;
    for (Obj::ProjectObject* part : parts)
      if (part && !part->isSuppressed()) partIds.push_back(part->getObjectId());
    const std::string label = labelOf(*dc);
    for (Obj::ProjectObject* entry : parts) {
      // The body groups are made of the shape parts' meshes: a surface-mesh part the condition
      // names would be left out of it, or the deck would name a group it has none of.
      if (scoping == 1) {
        const Obj::ProjectObject* surface = surfaceMeshIn(entry);
        if (surface) return scopedToASurfaceMesh(*dc, *surface);
      }
      auto* part = dynamic_cast<Geom::ShapeFeature*>(entry);
      if (!part || part->isSuppressed()) continue;
      KMESHMesh* mesh = partMesh(*c.meshGroup, part->getObjectId());
      if (!mesh) continue;
      KMESHGroup* group =
          mesh->AddBodyCGroup(KMDataElem_Volume, label.c_str(), static_cast<int>(id), nullptr);
      KMESHDataGroup* data = dataOf(group);
      if (!data) return noDataGroup(*dc, part->getObjectId());
      const int structure = part->getStructureType();
      describe(*data, label, KMDataElem_Volume, 8, structure);
      if (solver == kvCAE::SOLVER_OPENRADIOSS) {
        data->contact_part_ids.assign(partIds.begin(), partIds.end());
        continue;
      }
      if (const KMDataElemType type = bodyElementType(structure); type != KMDataElem_All)
        addAllOfType(*data, *mesh->get_data_mesh(), type);
    }
  }
  return true;
}

bool setupInitialConditions(FemStudyHelper& helper, const Context& c) {
  if (!c.project) return true;
  kvMsh::KMESHInitialConditions* list = kvMsh::GetMeshHub()->getMeshICs();
  list->clear();
  for (Obj::ProjectObject* object : helper.getICObjects()) {
    auto* ic = dynamic_cast<FemIC*>(object);
    if (!ic || ic->isSuppressed() || ic->actsOnSuppressedPartsOnly()) continue;
    const std::string label = labelOf(*ic);
    const int scoping = ic->getScopingMethod();
    if (scoping == 2) {
      auto* geometry = dynamic_cast<FemGeometryGroup*>(c.project->getGeometryGroup());
      if (!geometry) {
        console().Error(
            "Error: the initial condition \"%s\" acts on all bodies, but the project has no "
            "geometry.\n",
            label.c_str());
        return false;
      }
      list->setIC(ic->getObjectId(), label, true, geometry->getUnsuppressedPartIds(), {});
    } else if (scoping == 1) {
      if (!c.meshGroup) {
        console().Error("Error: the initial condition \"%s\" needs the project's mesh.\n",
                        label.c_str());
        return false;
      }
      std::vector<unsigned> partIds;
      const auto& objects = ic->Geometry.objects;
      const auto& names = ic->Geometry.names;
      for (std::size_t j = 0; j < objects.size() && j < names.size(); ++j) {
        // The decks give an initial condition the nodes of the shape parts it names: a
        // surface-mesh part would be left out of it unsaid.
        if (const Obj::ProjectObject* surface = surfaceMeshIn(objects[j])) return scopedToASurfaceMesh(*ic, *surface);
        auto* part = dynamic_cast<Geom::ShapeFeature*>(objects[j]);
        if (part && !part->isSuppressed() && names[j] == "Body1")
          partIds.push_back(part->getObjectId());
      }
      list->setIC(ic->getObjectId(), label, false, partIds, {});
    }
  }
  return true;
}

}  // namespace

bool FemStudyHelper::setupConditionGroups(int stage, kvCAE::eSolverType solver) {
  const Context c = contextOf(*mStudy);
  switch (stage) {
    case 0:
      return clearConditionGroups(c);
    case 1:
      return setupBoundaryGroups(*mStudy, *this, c, solver);
    case 2:
      return setupBodyGroups(*this, c, solver);
    case 3:
      return setupInitialConditions(*this, c);
    default:
      return false;
  }
}

}  // namespace Fem
