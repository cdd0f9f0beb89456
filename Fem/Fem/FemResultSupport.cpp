#include "FemResultSupport.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <typeinfo>
#include <unordered_set>

#include "CAEEnums.h"
#include "CAESystem.h"
#include "CResultHub.h"
#include "Console.h"
#include "DeckUnits.h"
#include "Fem/FemBCRemote.h"
#include "Fem/FemBoundaryCondition.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemMeshGroupHelper.h"
#include "Fem/FemTableDataHelper.h"
#include "Geom/ShapeFeature.h"
#include "FEDisplayMesh.h"
#include "FEDisplayNode.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "Mesh/MeshFeature.h"
#include "MeshAssemblyPart.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/ProjectFem.h"
#include "MeshComponents.h"
#include "Project.h"
#include "ProjectObject.h"
#include "ResultObject.h"
#include "SolverMeshTools.h"
#include "Temperature.h"
#include "UnitsHub.h"

namespace Fem {

ResultProjectHooks& ResultProjectHooks::instance() {
  static ResultProjectHooks hooks;
  return hooks;
}

ResultProjectKind resultProjectKind(const Obj::Project* project) {
  if (!project) return ResultProjectKind::None;
  if (dynamic_cast<const ProjectFem*>(project)) return ResultProjectKind::Fem;
  const auto& hooks = ResultProjectHooks::instance();
  if (hooks.isMdProject && hooks.isMdProject(*project)) return ResultProjectKind::Md;
  return ResultProjectKind::Other;
}

bool picksByFrequency(const Obj::Project* project, int solvedState) {
  if (solvedState == 12) return true;
  const auto* fem = dynamic_cast<const ProjectFem*>(project);
  return fem && fem->getPhysicsType() == 1 && fem->getAnalysisType() == 3;
}

std::vector<bool> heldModeRows(unsigned int id, const std::vector<unsigned>& modes) {
  std::vector<bool> held(modes.size(), false);
  const kvRst::ResultObject* log = kvRst::GetResultHub().getResultObject(id);
  if (!log) return held;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    double frequency = 0.0, second = 0.0;
    if (modes[i] != i || !log->get_log_modal_freq_by_mode(unsigned(i), frequency, second)) continue;
    // Mode 0 is a mode only when it holds a value: its all-zero row is the log's filler.
    held[i] = i != 0 || frequency != 0.0 || second != 0.0;
  }
  return held;
}

bool isFrequencyModeSet(const FemSolution* solution, unsigned int set) {
  const kvRst::ResultObject* results = solution ? kvRst::GetResultHub().getResultObject(solution->getObjectId()) : nullptr;
  return results && results->getEigenKind(set) == kvRst::EIGEN_FREQUENCY;
}

bool closestModeSet(const FemSolution* solution, double frequency, kvUnit::UnitType unit, unsigned int& set) {
  if (!solution || !std::isfinite(frequency)) return false;
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  if (!hub.getResultObject(id)) return false;
  // The modes and their frequencies, in the deck's unit as the hub holds them.
  std::vector<std::pair<unsigned int, double>> modes;
  std::vector<unsigned> numbers;
  std::vector<double> frequencies;
  if (hub.getModelModeValues(id, "LogModal", numbers, frequencies)) {
    const std::vector<bool> held = heldModeRows(id, numbers);
    for (std::size_t i = 0; i < numbers.size() && i < frequencies.size(); ++i)
      if (held[i]) modes.emplace_back(numbers[i], frequencies[i]);
  }
  // A CalculiX run keeps no modal log: each mode's set carries the mode's frequency as its time.
  // The sets of its other steps (a static preload, say) carry times and are no modes. The sets are
  // the run's, whose solver a change of units or of the model does not change.
  if (modes.empty() && solution->getRunSolvedState() == kvCAE::SOLVED_CALCULIX) {
    std::vector<unsigned> sets;
    std::vector<double> times;
    hub.getSetNumbers(id, sets, times);
    for (std::size_t k = 0; k < sets.size() && k < times.size(); ++k)
      if (sets[k] != 0 && times[k] != -1.0 && std::isfinite(times[k]) && isFrequencyModeSet(solution, sets[k]))
        modes.emplace_back(sets[k], times[k]);
  }
  if (modes.empty()) return false;
  const double wanted = unitValueInDeck(solution, kvUnit::kvqFrequency, unit, frequency);
  std::size_t best = 0;
  for (std::size_t k = 1; k < modes.size(); ++k)
    if (std::abs(modes[k].second - wanted) < std::abs(modes[best].second - wanted)) best = k;
  set = modes[best].first;
  return true;
}

bool closestFrameSet(const FemSolution* solution, double time, kvUnit::UnitType unit, unsigned int& set) {
  if (!solution || !std::isfinite(time)) return false;
  // The sets are those of the run, also once a change of units or of the model cleared its state.
  const int state = solution->getRunSolvedState();
  const auto* project = dynamic_cast<const ProjectFem*>(solution->get_project());
  // A FrontISTR transient heat run logs every time increment as a set of its own, at its time.
  const bool frames = state == kvCAE::SOLVED_OPENRADIOSS || state == kvCAE::SOLVED_FRONTISTR_THERMAL_TRANSIENT ||
                      (state == kvCAE::SOLVED_PALACE && project &&
                       project->getAnalysisType() == kvCAE::ANALYSIS_FULL_WAVE_TRANSIENT);
  if (!frames) return false;
  std::vector<unsigned> sets;
  std::vector<double> times;
  kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, times);
  bool found = false;
  double best = 0.0;
  for (std::size_t k = 0; k < sets.size() && k < times.size(); ++k) {
    if (times[k] == -1.0 || !std::isfinite(times[k]) || isResultUnset(times[k])) continue;
    const double distance = std::abs(setTimeInUnit(solution, unit, times[k]) - time);
    if (found && !(distance < best)) continue;
    found = true;
    best = distance;
    set = sets[k];
  }
  return found;
}

bool setTimeOrFrequency(const FemSolution* solution, unsigned int set, bool frequency, double& value) {
  // A run not solved (or out of date) shows no set of its own.
  if (!solution || set == 0xFFFFFFFFu || !solution->isSolved()) return false;
  const kvRst::ResultObject* results = kvRst::GetResultHub().getResultObject(solution->getObjectId());
  if (!results) return false;
  const int state = solution->getSolvedState();
  double v = 0.0;
  // A FrontISTR modal run's log gives each mode its frequency in hertz.
  if (state == 12) {
    if (!frequency || !results->get_log_modal_freq_by_mode(set, v) || !std::isfinite(v)) return false;
    value = v;
    return true;
  }
  if (state >= kvCAE::SOLVED_PALACE && state <= kvCAE::SOLVED_PALACE_DRIVEN) {
    const auto* project = dynamic_cast<const ProjectFem*>(solution->get_project());
    if (frequency || state != kvCAE::SOLVED_PALACE || !project ||
        project->getAnalysisType() != kvCAE::ANALYSIS_FULL_WAVE_TRANSIENT)
      return false;
  }
  // The mode sets of a CalculiX run carry their frequencies as their times.
  if (isFrequencyModeSet(solution, set) != frequency) return false;
  if (!results->getTimeFreq(set, v) || v == -1.0 || !std::isfinite(v) || isResultUnset(v)) return false;
  value = frequency ? deckValueInUnit(solution, kvUnit::kvqFrequency, kvUnit::UnitType(841), v)
                    : setTimeInUnit(solution, kvUnit::UnitType(241), v);
  return true;
}

unsigned int pickedSet(long number) {
  return number >= 0 && number < 0xFFFFFFFFL ? static_cast<unsigned int>(number) : 0xFFFFFFFFu;
}

void noteResultSuppression(Obj::ProjectObject& object, const Obj::Property* property) {
  // The object model's own handling of "Suppressed" asks the project to make the solutions
  // obsolete, which sets the solved state to "out of date" and un-evaluates every result and
  // probe of the solution: a re-solve would be asked for a model that did not change.
  if (Obj::ProjectObject* parent = object.getParent()) parent->childChanged(&object);
  if (Obj::Project* project = object.get_project()) {
    object.setDirty(true);
    project->on_property_changed(&object, property);
  }
  if (!(object.get_property_type(property) & Obj::Prop_NoRecompute))
    object.setStatus(Obj::ProjectObject::Touched, true);
}

double resultUnsetValue() { return std::bit_cast<double>(std::uint64_t(0x39B0000000000001ULL)); }

bool isResultUnset(double value) { return value == resultUnsetValue(); }

namespace {

/// The unit system the deck's values of the quantity are in; 0 when nothing converts.
unsigned deckSystem(const FemSolution* solution, kvUnit::kvQuantity kind, double value) {
  if (!solution || isResultUnset(value)) return 0;
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub || !hub->getUnitByQuantity(kind)) return 0;
  const int system = solution->getDeckUnitSystem();
  if (system <= 0) return 0;  // no deck written yet: nothing known about the values
  // OpenRadioss and SU2 decks keep the case's own unit system (OpenRadioss declares it), so
  // their results come back in it; the other decks are in SI or in millimetre-tonne-second.
  // The rule is the run's solver's: a change of units or of the model clears the solved state,
  // not what the run's result files hold.
  const int state = solution->getRunSolvedState();
  // The OpenRadioss deck of a case whose own units are not consistent (kg with mm and N, say)
  // is written, and its results come back, in a consistent system of the same lengths and times.
  if (state == kvCAE::SOLVED_OPENRADIOSS) return kvCAE::CAESystem::radiossUnitSystem(system);
  if (state == kvCAE::SOLVED_SU2) return unsigned(system);
  // Palace reads its configuration in SI units (its mesh in L0 metres) and writes its fields in
  // them, whatever the case's system; its set times and frequencies have rules of their own.
  if (state >= kvCAE::SOLVED_PALACE && state <= kvCAE::SOLVED_PALACE_DRIVEN) return 1;
  switch (system) {
    case 3: case 7: case 9: case 12: case 17: return 3;
    default: return 1;
  }
}

/// The deck's unit of the quantity in its system, or UNIT_NONE where no unit type of the units
/// hub is that unit (a force of the g-cm-us deck, g cm/us^2, is 1e7 N): the deck's own mass,
/// length and time units then give its size.
kvUnit::UnitType deckUnit(kvUnit::kvQuantity kind, unsigned system) {
  // Every solver counts angles in radians (the decks get the conditions' angles in radians),
  // whatever angle unit the project shows.
  if (kind == kvUnit::kvqAngle) return kvUnit::UnitType(301);
  // Every deck holds its absolute temperatures in kelvin (SU2's of a U.S. case too, whose own
  // system puts them on the Fahrenheit or Rankine scale).
  if (kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton) {
    const kvUnit::Utilities::UnitBase* unitClass = hub->getUnitByQuantity(kind);
    if (unitClass && typeid(*unitClass) == typeid(kvUnit::Utilities::Temperature)) return kvUnit::UnitType(31);
  }
  return kvMat::DeckUnits::unit(kind, system);
}

}  // namespace

double deckValueInUnit(const FemSolution* solution, kvUnit::kvQuantity kind, kvUnit::UnitType to, double value) {
  const unsigned system = deckSystem(solution, kind, value);
  if (system == 0) return value;
  const kvUnit::UnitType from = deckUnit(kind, system);
  if (from == to) return value;
  if (from != kvUnit::UNIT_NONE) return kvUnit::UnitsHub::_pcSingleton->convertByUnit(kind, value, from, to);
  // The deck's value of one `to`: the deck's unit is the value's unit over it.
  const double one = kvMat::DeckUnits::convert(kind, 1.0, to, system);
  return std::isfinite(one) && one != 0.0 ? value / one : value;
}

double unitValueInDeck(const FemSolution* solution, kvUnit::kvQuantity kind, kvUnit::UnitType from, double value) {
  const unsigned system = deckSystem(solution, kind, value);
  if (system == 0) return value;
  const kvUnit::UnitType to = deckUnit(kind, system);
  if (from == to) return value;
  if (to != kvUnit::UNIT_NONE) return kvUnit::UnitsHub::_pcSingleton->convertByUnit(kind, value, from, to);
  return kvMat::DeckUnits::convert(kind, value, from, system);
}

double setTimeInUnit(const FemSolution* solution, kvUnit::UnitType to, double value) {
  const auto* project = solution ? dynamic_cast<const ProjectFem*>(solution->get_project()) : nullptr;
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  // The run's times, in its solver's units whatever the solved state now is.
  const int state = solution ? solution->getRunSolvedState() : 0;
  if (state >= kvCAE::SOLVED_PALACE && state <= kvCAE::SOLVED_PALACE_DRIVEN) {
    // The other Palace runs number their sets (or give a frequency): no time to convert.
    if (!project || state != kvCAE::SOLVED_PALACE || project->getAnalysisType() != kvCAE::ANALYSIS_FULL_WAVE_TRANSIENT)
      return value;
    if (isResultUnset(value) || !hub || !hub->getUnitByQuantity(kvUnit::kvqTime)) return value;
    constexpr auto seconds = static_cast<kvUnit::UnitType>(241);
    const double s = value * 1e-9;
    return to == seconds ? s : hub->convertByUnit(kvUnit::kvqTime, s, seconds, to);
  }
  return deckValueInUnit(solution, kvUnit::kvqTime, to, value);
}

double quantityInUnit(kvUnit::kvQuantity kind, double value, kvUnit::UnitType from, kvUnit::UnitType to) {
  if (from == to || isResultUnset(value)) return value;
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::Utilities::UnitBase* unitClass = hub ? hub->getUnitByQuantity(kind) : nullptr;
  if (!unitClass) return value;
  const std::vector<kvUnit::UnitType>& known = unitClass->getUnitTypes();
  if (std::find(known.begin(), known.end(), from) == known.end() || std::find(known.begin(), known.end(), to) == known.end())
    return value;
  return hub->convertByUnit(kind, value, from, to);
}

double palaceFrequencyInUnit(double gigahertz, kvUnit::UnitType to) {
  constexpr auto GHz = static_cast<kvUnit::UnitType>(844);
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  if (!units || to == GHz || !units->getUnitByQuantity(kvUnit::kvqFrequency)) return gigahertz;
  return units->convertByUnit(kvUnit::kvqFrequency, gigahertz, GHz, to);
}

namespace {

/// The mesh components of the FEM project's mesh group, with the group; null where it has no mesh.
kvMsh::MeshComponents* shownComponents(const Obj::Project* project, FemMeshGroup*& group) {
  const auto* fem = dynamic_cast<const ProjectFem*>(project);
  group = fem ? dynamic_cast<FemMeshGroup*>(fem->getMeshGroup()) : nullptr;
  FemMeshGroupHelper* helper = group ? group->getHelper() : nullptr;
  return helper && helper->hasMesh() ? helper->getMeshComponents() : nullptr;
}

kvMsh::FEDisplayMesh* shownMesh(const Obj::Project* project) {
  FemMeshGroup* group = nullptr;
  kvMsh::MeshComponents* components = shownComponents(project, group);
  return components ? components->consolidatedMesh : nullptr;
}

}  // namespace

namespace {

/// shownMeshSolverNodeIds for the solver mesh of `solver`, or where null of the deck being
/// written.
std::vector<unsigned> solverNodeIdsOfShownMesh(const Obj::Project* project, const kvCAE::eSolverType* solver) {
  FemMeshGroup* group = nullptr;
  const kvMsh::MeshComponents* components = shownComponents(project, group);
  const kvMsh::FEDisplayMesh* shown = components ? components->consolidatedMesh : nullptr;
  if (!shown) return {};
  // The shown mesh holds the parts' display meshes one after the other, each part's nodes in
  // the order of its data mesh; the solver mesh numbers a part's node by its data mesh id moved
  // by the part's offset, and holds no node of a part it leaves out.
  const std::map<unsigned int, unsigned int> offsets =
      solver ? FemBoundaryCondition::getAssemblyNodeOffsets(*project, *group, *solver)
             : FemBoundaryCondition::getAssemblyNodeOffsets(*project, *group);
  std::vector<unsigned> ids;
  ids.reserve(shown->getNodes().size());
  for (const kvMsh::FEDisplayMesh* part : components->consolidatedMeshParts) {
    const kvMsh::KorvanMesh* mesh = part ? group->getKorvanMesh(part->getId()) : nullptr;
    const KMESHDataMesh* data = mesh && mesh->kmesh ? mesh->kmesh->get_data_mesh() : nullptr;
    if (!data || static_cast<std::size_t>(data->get_number_of_nodes()) != part->getNodes().size()) return {};
    const auto offset = offsets.find(part->getId());
    for (KMDataNodeIteratorPtr it = data->get_nodes_iterator(false); it->more();) {
      const KMDataMeshNode* node = it->next();
      const long id = node ? node->get_id() : 0;
      ids.push_back(offset == offsets.end() || id <= 0 ? 0u : offset->second + static_cast<unsigned>(id));
    }
  }
  if (ids.size() != shown->getNodes().size()) return {};
  return ids;
}

/// A node that the FrontISTR mesh holds in no element: its place in solverNodeIdsOfShownMesh's
/// order, and the end of its part there (the node counts only where the ids reach that far).
struct LeftOutNode {
  std::size_t at;
  std::size_t partEnd;
};

/// The nodes, by part (part-local ids), that a spring of the project's study names in its own
/// node set, which our FrontISTR program gives equations in a structural run whether or not an
/// element holds them: those of the vertices it is scoped to (a body's, a face's or an edge's
/// group is written as the elements' and holds only their nodes). Null where a spring's nodes
/// are not told here (one scoped to a named selection), any node may then be held.
std::unique_ptr<std::map<unsigned, std::set<unsigned>>> nodesSpringsHold(const Obj::Project* project) {
  auto held = std::make_unique<std::map<unsigned, std::set<unsigned>>>();
  const auto* fem = dynamic_cast<const ProjectFem*>(project);
  const auto* study = fem ? dynamic_cast<const FemStudy*>(fem->getStudy()) : nullptr;
  if (!study) return held;
  for (Obj::ProjectObject* member : study->Member.get_values()) {
    const auto* spring = dynamic_cast<const FemBCSpring*>(member);
    if (!spring || spring->isSuppressed()) continue;
    std::map<unsigned, std::set<unsigned>> nodes;
    if (spring->ScopingMethod.get_value() != 0 || !spring->getScopedNodesByPart(nodes)) return nullptr;
    for (const auto& [part, ids] : nodes) (*held)[part].insert(ids.begin(), ids.end());
  }
  return held;
}

/// The kind of element that the FrontISTR mesh holds of the part `id`, its structure
/// (kvMsh::structureElementType: a solid part's volumes, a shell part's faces); KMDataElem_All
/// where the part's structure type is not told here.
KMDataElemType structureElementsOf(const Obj::Project* project, unsigned id) {
  const Obj::ProjectObject* object = project ? project->get_object(id) : nullptr;
  if (const auto* shape = dynamic_cast<const Geom::ShapeFeature*>(object))
    return kvMsh::structureElementType(static_cast<kvMsh::MeshTopoType>(shape->getStructureType()));
  if (const auto* surface = dynamic_cast<const Mesh::MeshFeature*>(object))
    return kvMsh::structureElementType(static_cast<kvMsh::MeshTopoType>(surface->getStructureType()));
  return KMDataElem_All;
}

/// The nodes that the FrontISTR mesh holds in no element, in solverNodeIdsOfShownMesh's order:
/// the nodes that the elements it writes without some of theirs (SolverMesh::frontistr_element:
/// the face and volume centres of 27-node hexahedra, the centres of 9- and 7-node faces) leave
/// to no other element, and the nodes no element of the part's structure holds at all (points
/// left over beside the cells, the nodes of a solid part's edges or faces of their own), but in a
/// structural run (not `heat`) those a spring holds (nodesSpringsHold, asked only once such a
/// node is found). Our solver program writes 0 for such nodes, no value it solved, so they take
/// none. A mesh without such elements is told by one pass over its elements and one over its
/// nodes.
std::vector<LeftOutNode> nodesLeftOutOfTheFrontIstrMesh(const Obj::Project* project, bool heat) {
  FemMeshGroup* group = nullptr;
  const kvMsh::MeshComponents* components = shownComponents(project, group);
  std::vector<LeftOutNode> left;
  if (!components || !group) return left;
  std::unique_ptr<std::map<unsigned, std::set<unsigned>>> springs;
  bool springsAsked = false;
  std::size_t at = 0;
  for (const kvMsh::FEDisplayMesh* part : components->consolidatedMeshParts) {
    const kvMsh::KorvanMesh* mesh = part ? group->getKorvanMesh(part->getId()) : nullptr;
    const KMESHDataMesh* data = mesh && mesh->kmesh ? mesh->kmesh->get_data_mesh() : nullptr;
    if (!data) return left;
    const std::size_t count = static_cast<std::size_t>(data->get_number_of_nodes());
    // The elements the FrontISTR mesh holds of the part: those of its structure; of every
    // dimension where that is not told.
    const KMDataElemType structure = structureElementsOf(project, part->getId());
    const auto structural = [structure](KMDataElemType kind) {
      return structure == KMDataElem_All
                 ? kind == KMDataElem_Edge || kind == KMDataElem_Face || kind == KMDataElem_Volume
                 : kind == structure;
    };
    // The nodes the elements written without them leave out, then those of them that an
    // element writes after all.
    std::unordered_set<const KMDataMeshNode*> centres;
    const auto each = [&](const auto& take) {
      if (data->get_number_of_edges() != 0 && structural(KMDataElem_Edge))
        for (KMDataEdgeIteratorPtr it = data->get_edges_iterator(false); it->more();) take(it->next());
      if (data->get_number_of_faces() != 0 && structural(KMDataElem_Face))
        for (KMDataFaceIteratorPtr it = data->get_faces_iterator(false); it->more();) take(it->next());
      if (data->get_volumes_count() > 0 && structural(KMDataElem_Volume))
        for (KMDataVolumeIteratorPtr it = data->get_volumes_iterator(false); it->more();) take(it->next());
    };
    const auto written = [](const KMDataMeshElem* e) {
      const SolverMesh::FrontIstrElement kind = SolverMesh::frontistr_element(e);
      return kind.reduced ? kind.nodes : e->get_number_of_nodes();
    };
    each([&](const KMDataMeshElem* e) {
      if (!e) return;
      for (int k = written(e); k < e->get_number_of_nodes(); ++k)
        if (const KMDataMeshNode* node = e->get_mesh_node(k)) centres.insert(node);
    });
    if (!centres.empty())
      each([&](const KMDataMeshElem* e) {
        if (!e || centres.empty()) return;
        for (int k = 0, n = written(e); k < n; ++k)
          if (const KMDataMeshNode* node = e->get_mesh_node(k)) centres.erase(node);
      });
    // A node no element of the structure holds, where no spring holds it in a structural run;
    // where a spring's nodes are not told, any node may be held.
    const auto stray = [&](const KMDataMeshNode* node) {
      for (const KMDataMeshElem* e : node->get_inverse_elements())
        if (e && structural(e->get_element_type())) return false;
      if (heat) return true;
      if (!springsAsked) {
        springs = nodesSpringsHold(project);
        springsAsked = true;
      }
      if (!springs) return false;
      const auto sprung = springs->find(part->getId());
      return sprung == springs->end() || !sprung->second.count(static_cast<unsigned>(node->get_id()));
    };
    std::size_t k = at;
    for (KMDataNodeIteratorPtr it = data->get_nodes_iterator(false); it->more(); ++k)
      if (const KMDataMeshNode* node = it->next(); node && (centres.count(node) || stray(node)))
        left.push_back({k, at + count});
    at += count;
  }
  return left;
}

/// Clears, in `ids` (solverNodeIdsOfShownMesh's order), the ids of the nodes that the FrontISTR
/// mesh holds in no element (nodesLeftOutOfTheFrontIstrMesh).
void clearCentresLeftOutOfTheFrontIstrMesh(const Obj::Project* project, bool heat, std::vector<unsigned>& ids) {
  for (const LeftOutNode& node : nodesLeftOutOfTheFrontIstrMesh(project, heat))
    if (node.partEnd <= ids.size()) ids[node.at] = 0;
}

/// Whether the solved state is one of a run of our FrontISTR program.
bool frontIstrRun(int state) {
  return state == kvCAE::SOLVED_FRONTISTR_STRUCTURAL || state == kvCAE::SOLVED_FRONTISTR_MODAL ||
         state == kvCAE::SOLVED_FRONTISTR_THERMAL_STATIC || state == kvCAE::SOLVED_FRONTISTR_THERMAL_TRANSIENT;
}

/// Whether the run is a heat run of our FrontISTR program; where its state is not known (a run
/// before this session), whether the project is a heat study.
bool frontIstrHeatRun(const FemSolution& solution) {
  const int state = solution.getRunSolvedState();
  if (state != 0)
    return state == kvCAE::SOLVED_FRONTISTR_THERMAL_STATIC || state == kvCAE::SOLVED_FRONTISTR_THERMAL_TRANSIENT;
  const auto* fem = dynamic_cast<const ProjectFem*>(solution.get_project());
  return fem && fem->isThermalAnalysis();
}

/// The solver type of the project's FEM study; false where it names none.
bool studySolverOf(const Obj::Project* project, kvCAE::eSolverType& solver) {
  const auto* fem = dynamic_cast<const ProjectFem*>(project);
  const auto* study = fem ? dynamic_cast<const FemStudy*>(fem->getStudy()) : nullptr;
  return study && study->getSolverType(solver);
}

/// The solver of the run whose results the solution holds, as its solved state (saved with the
/// project) names it, else the study's: the study may have been given another solver since the
/// run, whose mesh numbers the nodes otherwise. False where neither names one.
bool runSolverOf(const FemSolution& solution, kvCAE::eSolverType& solver) {
  const int state = solution.getRunSolvedState();
  if (frontIstrRun(state)) solver = kvCAE::SOLVER_FRONTISTR;
  else if (state == kvCAE::SOLVED_CALCULIX) solver = kvCAE::SOLVER_CALCULIX;
  else if (state == kvCAE::SOLVED_OPENRADIOSS) solver = kvCAE::SOLVER_OPENRADIOSS;
  else if (state == kvCAE::SOLVED_SU2) solver = kvCAE::SOLVER_SU2;
  else if (state == kvCAE::SOLVED_ELMER) solver = kvCAE::SOLVER_ELMER;
  else if (state >= kvCAE::SOLVED_PALACE && state <= kvCAE::SOLVED_PALACE_DRIVEN) solver = kvCAE::SOLVER_PALACE;
  else return studySolverOf(solution.get_project(), solver);
  return true;
}

}  // namespace

std::vector<unsigned> shownMeshSolverNodeIds(const Obj::Project* project) {
  return solverNodeIdsOfShownMesh(project, nullptr);
}

std::vector<unsigned> frontIstrUnsolvedNodeIds(const FemSolution& solution) {
  const Obj::Project* project = solution.get_project();
  // Asked at every set read: most meshes leave no node out, told before the mesh's print and
  // its numbering are worked out.
  const std::vector<LeftOutNode> left = nodesLeftOutOfTheFrontIstrMesh(project, frontIstrHeatRun(solution));
  if (left.empty() || solution.solvedOnAnotherMesh()) return {};
  // The run's own numbering where known, else that of the FrontISTR mesh of the model now.
  std::vector<unsigned> shown;
  if (solution.solvedNodeIds().empty()) {
    const kvCAE::eSolverType front = kvCAE::SOLVER_FRONTISTR;
    shown = solverNodeIdsOfShownMesh(project, &front);
  }
  const std::vector<unsigned>& ids = solution.solvedNodeIds().empty() ? shown : solution.solvedNodeIds();
  std::vector<unsigned> unsolved;
  for (const LeftOutNode& node : left)
    if (node.partEnd <= ids.size() && ids[node.at] != 0) unsolved.push_back(ids[node.at]);
  return unsolved;
}

void noteLiveSolution(FemSolution* solution, bool live) {
  // Kept to the end of the process, as the hub that asks it is.
  static std::mutex* const guard = new std::mutex;
  static std::set<FemSolution*>* const solutions = new std::set<FemSolution*>;
  static std::once_flag asked;
  std::call_once(asked, [] {
    kvRst::GetResultHub().setFrontUnsolvedNodes([](unsigned id) {
      const std::lock_guard<std::mutex> held(*guard);
      for (FemSolution* s : *solutions)
        if (s && s->getObjectId() == id) return frontIstrUnsolvedNodeIds(*s);
      return std::vector<unsigned>();
    });
  });
  const std::lock_guard<std::mutex> lock(*guard);
  if (live) solutions->insert(solution);
  else solutions->erase(solution);
}

std::map<unsigned int, unsigned int> solvedNodeOffsets(const FemSolution& solution) {
  const Obj::Project* project = solution.get_project();
  FemMeshGroup* group = nullptr;
  const kvMsh::MeshComponents* components = shownComponents(project, group);
  if (!components || !group) return {};
  // The run's ids follow the shown mesh's nodes, each part's in the order of its data mesh: the
  // first node of a part gives that part's offset, an id of 0 a part the run's mesh left out.
  const std::vector<unsigned>& ids = solution.solvedNodeIds();
  std::map<unsigned int, unsigned int> offsets;
  std::size_t at = 0;
  bool whole = !ids.empty();
  for (const kvMsh::FEDisplayMesh* part : components->consolidatedMeshParts) {
    if (!whole) break;
    const kvMsh::KorvanMesh* mesh = part ? group->getKorvanMesh(part->getId()) : nullptr;
    const KMESHDataMesh* data = mesh && mesh->kmesh ? mesh->kmesh->get_data_mesh() : nullptr;
    const std::size_t count = data ? static_cast<std::size_t>(data->get_number_of_nodes()) : 0;
    if (!data || count != part->getNodes().size() || at + count > ids.size()) {
      whole = false;
      break;
    }
    KMDataNodeIteratorPtr it = data->get_nodes_iterator(false);
    const KMDataMeshNode* first = it->more() ? it->next() : nullptr;
    const long id = first ? first->get_id() : 0;
    if (id > 0 && ids[at] >= static_cast<unsigned>(id)) offsets[part->getId()] = ids[at] - static_cast<unsigned>(id);
    at += count;
  }
  if (whole && at == ids.size()) return offsets;
  kvCAE::eSolverType solver = kvCAE::SOLVER_UNDEFINED;
  return runSolverOf(solution, solver) ? FemBoundaryCondition::getAssemblyNodeOffsets(*project, *group, solver)
                                       : FemBoundaryCondition::getAssemblyNodeOffsets(*project, *group);
}

std::map<unsigned int, unsigned int> studySolverNodeOffsets(const Obj::Project& project, const FemMeshGroup& group) {
  kvCAE::eSolverType solver = kvCAE::SOLVER_UNDEFINED;
  return studySolverOf(&project, solver) ? FemBoundaryCondition::getAssemblyNodeOffsets(project, group, solver)
                                         : FemBoundaryCondition::getAssemblyNodeOffsets(project, group);
}

std::uint64_t shownMeshPrint(const Obj::Project* project) {
  const kvMsh::FEDisplayMesh* mesh = shownMesh(project);
  if (!mesh) return 0;
  // FNV-1a over the node count and each node's id and coordinates, bit for bit.
  std::uint64_t print = 14695981039346656037ull;
  const auto mix = [&print](std::uint64_t word) {
    for (int byte = 0; byte < 8; ++byte) {
      print ^= (word >> (8 * byte)) & 0xFFu;
      print *= 1099511628211ull;
    }
  };
  mix(mesh->getNodes().size());
  for (const kvMsh::FEDisplayNode* node : mesh->getNodes()) {
    if (!node) {
      mix(~0ull);
      continue;
    }
    mix(node->getId());
    for (const double c : {node->x(), node->y(), node->z()}) mix(std::bit_cast<std::uint64_t>(c == 0.0 ? 0.0 : c));
  }
  return print == 0 ? 1 : print;
}

ResultMeshLoan::ResultMeshLoan(FemSolution* solution) {
  if (!solution) return;
  mId = solution->getObjectId();
  if (solution->solvedOnAnotherMesh()) {
    mOtherMesh = true;
    return;
  }
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  if (!hub.getResultObject(mId) || hub.getResultInitialMesh(mId)) return;
  kvMsh::FEDisplayMesh* mesh = shownMesh(solution->get_project());
  if (!mesh) return;
  // The mesh holds numbers of the length unit it was made in, which a switch of the session's
  // units since leaves behind: the run's results stand on the mesh as it was made.
  kvUnit::UnitType length = FemTableDataHelper::unitOf(kvUnit::kvqLength);
  FemMeshGroup* group = nullptr;
  shownComponents(solution->get_project(), group);
  if (group && group->getMeshLengthUnit() != kvUnit::UNIT_NONE) length = group->getMeshLengthUnit();
  const double scale = unitValueInDeck(solution, kvUnit::kvqLength, length, 1.0);
  if (std::isfinite(scale) && scale > 0.0 && scale != 1.0) {
    mScaled = std::make_unique<kvMsh::FEDisplayMesh>(*mesh);
    for (kvMsh::FEDisplayNode* node : mScaled->getNodes())
      if (node) node->setXYZ(node->x() * scale, node->y() * scale, node->z() * scale);
    mesh = mScaled.get();
  }
  hub.setResultInitialMesh(mId, mesh);
  // Those of the run's deck where known: a deck of another solver written since numbers them
  // by its own mesh. Else (a run before this session) those of the solver its saved state names,
  // or of the study's, not of the last deck written.
  std::vector<unsigned> ids;
  bool front = frontIstrRun(solution->getRunSolvedState());
  if (!solution->solvedNodeIds().empty()) {
    ids = solution->solvedNodeIds();
  } else {
    kvCAE::eSolverType solver = kvCAE::SOLVER_UNDEFINED;
    const bool known = runSolverOf(*solution, solver);
    ids = solverNodeIdsOfShownMesh(solution->get_project(), known ? &solver : nullptr);
    if (known && solution->getRunSolvedState() == 0) front = solver == kvCAE::SOLVER_FRONTISTR;
  }
  if (front) clearCentresLeftOutOfTheFrontIstrMesh(solution->get_project(), frontIstrHeatRun(*solution), ids);
  hub.setResultInitialMeshNodeIds(mId, std::move(ids));
  mLent = true;
}

bool ResultMeshLoan::refused(const QString& target) const {
  if (!mOtherMesh) return false;
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: Failed to export results %s: the mesh is no longer the one the results were solved on; solve the "
      "study again to export results on it.\n",
      target.toUtf8().constData());
  return true;
}

ResultMeshLoan::~ResultMeshLoan() {
  if (mLent) kvRst::GetResultHub().setResultInitialMesh(mId, nullptr);
}

}  // namespace Fem
