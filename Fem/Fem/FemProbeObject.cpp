#include "FemProbeObject.h"

#include <QString>
#include <QVariant>
#include <json/json.h>
#include <set>

#include "ApplicationDPImporter.h"
#include "CAEEnums.h"
#include "CResultHub.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "Fem/FemBoundaryCondition.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemResultSupport.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/ProjectFem.h"
#include "Geom/HostServices.h"
#include "Geom/ShapeFeature.h"
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>
#include "Hdf5FileWriter.h"
#include "Hdf5Utilities.h"
#include "KMDataMeshElem.h"
#include "KMESHDataMesh.h"
#include "MeshObject/KMESHMesh.h"
#include "MeshTools.h"
#include "PersistenceHelpers.h"
#include "Project.h"
#include "PropertyCellValue.h"
#include "ResultObject.h"

KV_PROPERTY_SOURCE(Fem::FemProbeObject, Obj::ProjectObject)
KV_PROPERTY_SOURCE(Fem::FemProbeReactionForce, Fem::FemProbeObject)
KV_PROPERTY_SOURCE(Fem::FemProbeReactionMoment, Fem::FemProbeObject)

namespace Fem {

// --- helper ------------------------------------------------------------------------------

int FemProbeHelper::getTypeIndexByProbeType(unsigned int type) {
  static const int table[] = {0, 1, 2, 3, -1, -1, -1, -1, -1, -1, 3, 0, 1, 2};
  if (type < 101 || type > 114) return -1;
  return table[type - 101];
}

std::string FemProbeHelper::getClassLabel(kvCAE::ProbeClassType type) {
  switch (static_cast<unsigned int>(type)) {
    case 101: return "Reaction Force Probe";
    case 102: return "Reaction Moment Probe";
    default: return "Unknown Probe Type";
  }
}

// --- probe -------------------------------------------------------------------------------

const char* FemProbeObject::ScopingMethodEnums[] = {"Geometry Selection", "Named Selection", nullptr};
const char* FemProbeObject::DefinedByEnums[] = {"Set", "Time/Frequency", nullptr};

FemProbeObject::FemProbeObject() {
  mVersion = 1;
  mHelper = std::make_unique<FemProbeHelper>(this);
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&ScopingMethod, &Geometry, &Type, &ResultBy, &SetNumber,
                                                               &Time, &Frequency, &Value, &Nodes})
    p->set_container(this);
  ScopingMethod.set_enums(ScopingMethodEnums);
  Geometry.setSelectionType(static_cast<Obj::SelectionTopoType>(7));
  ResultBy.set_enums(DefinedByEnums);
  SetNumber.set_value_no_event(1);
  Time.set_value_no_event(1.0);
  Frequency.set_value_no_event(1.0);
  KV_ADD_PROPERTY(ScopingMethod, "Scoping Method", "Scoping", Obj::Prop_ReadOnly, "Select a scoping method");
  KV_ADD_PROPERTY(Geometry, "Geometry", "Scoping", Obj::Prop_None, "Select entities for boundary condition");
  KV_ADD_PROPERTY(ResultBy, "Result By", "Definition", Obj::Prop_None, "Display result by set number or time/frequency");
  KV_ADD_PROPERTY(SetNumber, "Set Number", "Definition", Obj::Prop_None, "Set number of result");
  KV_ADD_PROPERTY(Time, "Time", "Definition", Obj::Prop_None, "Time of result");
  KV_ADD_PROPERTY(Frequency, "Frequency", "Definition", Obj::Prop_None, "Frequency of result");
  KV_ADD_PROPERTY(Value, "Value", "Output", Obj::Prop_ReadOnly, "Value of the probed area");
  KV_ADD_PROPERTY(Nodes, "Nodes", "Output", Obj::Prop_ReadOnly, "Number of the selected nodes");
  Time.setStatus(Obj::Property::Hidden, true);
  Frequency.setStatus(Obj::Property::Hidden, true);
}

FemProbeObject::~FemProbeObject() = default;

bool FemProbeObject::check_physics_vs_input() const {
  const auto* project = dynamic_cast<const ProjectFem*>(get_project());
  return project && project->getPhysicsType() == 1;
}

kvCAE::ProbeType FemProbeObject::convertProbeTypeByInt(unsigned int index) const {
  if (index > 3) return kvCAE::ProbeUndefined;
  switch (static_cast<unsigned int>(mProbeClass)) {
    case 101: return kvCAE::ProbeType(101 + index);
    case 102: {
      static const unsigned int moments[] = {112, 113, 114, 111};
      return kvCAE::ProbeType(moments[index]);
    }
    default: return kvCAE::ProbeUndefined;
  }
}

kvCAE::ProbeType FemProbeObject::setProbeTypeByInt(unsigned int index) {
  mProbeType = convertProbeTypeByInt(index);
  return mProbeType;
}

void FemProbeObject::SetIsEvaluated(bool evaluated) {
  mEvaluated = evaluated;
  check_input();
}

int FemProbeObject::check_input() {
  if (isSuppressed()) return 5;
  if (!check_physics_vs_input()) {
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  if (!mEvaluated) {
    setObjectState(Interface::Undefined);
    return Interface::Undefined;
  }
  setObjectState(Interface::Valid);
  return getParent() ? Interface::Valid : Interface::Error;
}

int FemProbeObject::getSolvedState() const {
  const auto* solution = dynamic_cast<const FemSolution*>(getParent());
  return solution ? solution->getSolvedState() : 0;
}

std::string FemProbeObject::getSolverProbeType() const { return kvCAE::CAEResultTables::getSolverProbeType(mProbeType); }

std::vector<std::string> FemProbeObject::getSolverProbeComponents() const {
  switch (static_cast<unsigned int>(mProbeType)) {
    case 104: return {"RFX", "RFY", "RFZ"};
    case 111: return {"RMX", "RMY", "RMZ"};
    default: {
      std::string name = getSolverProbeType();
      if (name.empty()) return {};
      return {name};
    }
  }
}

unsigned int FemProbeObject::getResultSetNumber() const {
  switch (ResultBy.get_value()) {
    case 0: return pickedSet(SetNumber.get_value());
    case 1: {
      auto* project = dynamic_cast<ProjectFem*>(get_project());
      auto* study = project ? dynamic_cast<FemStudy*>(project->getStudy()) : nullptr;
      if (!study) return 0;
      // The property the probe shows: "Time" is hidden where "Frequency" stands.
      const bool frequency = getParent() && picksByFrequency(project, getSolvedState());
      // The sets of a modal run are its modes: the one of the frequency closest to that typed,
      // where the hub knows the modes' frequencies, not the load steps' end times.
      unsigned int mode = 0;
      if (frequency &&
          closestModeSet(dynamic_cast<const FemSolution*>(getParent()), Frequency.get_value(), Frequency.unit, mode))
        return mode;
      // The sets of an explicit or transient run are its output frames, not its load steps: the
      // one at the time shown.
      unsigned int frame = 0;
      if (!frequency &&
          closestFrameSet(dynamic_cast<const FemSolution*>(getParent()), Time.get_value(), Time.unit, frame))
        return frame;
      const double v = frequency ? Frequency.get_value() : Time.get_value();
      return static_cast<unsigned int>(study->findClosedResultSet(v));
    }
    default: return 4294967295u;
  }
}

std::string FemProbeObject::getResultTimeFreq() const {
  if (!getParent()) return "No Time";
  const auto* solution = dynamic_cast<const FemSolution*>(getParent());
  // What the sets are (modes, frames) is the run's, also once a change of units or of the model
  // cleared its solved state.
  const int state = solution ? solution->getRunSolvedState() : getSolvedState();
  // A number of no set picks none (-1 here), where a larger one was cut to its low bits.
  const long set = pickedSet(SetNumber.get_value()) == 0xFFFFFFFFu ? -1L : SetNumber.get_value();
  // A CalculiX run keeps no modal log: the set of each of its modes carries the mode's frequency
  // as its time; the set of another step of the run (a static preload) its time. The modes of a
  // frequency step among the steps of a static study are modes as well.
  const bool calculixMode = state == kvCAE::SOLVED_CALCULIX && set >= 0 && isFrequencyModeSet(solution, unsigned(set));
  const bool modal = ResultBy.get_value() == 1 ? picksByFrequency(get_project(), state) : state == 12 || calculixMode;
  double v = 0.0;
  if (ResultBy.get_value() == 0) {
    // The set's time (a mode's frequency) as the run gave it; the probe table, which holds no
    // row of the run, only for a set the hub does not know.
    const kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(getParent()->getObjectId());
    double t = 0.0;
    if (result && set >= 0 && state == 12 && result->get_log_modal_freq_by_mode(unsigned(set), t)) {
      v = t;
    } else if (result && set >= 0 && state != 12 && result->getTimeFreq(unsigned(set), t) && t != -1.0) {
      v = calculixMode ? t : setTimeInUnit(solution, kvUnit::UnitType(241), t);
    } else if (mTableData) {
      const QVariant cell = mTableData->getValueByRowColumn(int(set), mTableData->getXAxisColumn());
      v = kvGph::PropertyCellValue::isCell(cell) ? kvGph::PropertyCellValue::fromVariant(cell).toDouble() : cell.toDouble();
    }
  } else if (!setTimeOrFrequency(solution, getResultSetNumber(), modal, v)) {
    // The set shown is named by its own time or frequency where the run gives one, not by the
    // value typed, which picks the closest set. Otherwise the value typed, in the units of the
    // set's own time and frequency, seconds and hertz, whatever unit the project types them in.
    v = modal ? quantityInUnit(kvUnit::kvqFrequency, Frequency.get_value(), Frequency.unit,
                               static_cast<kvUnit::UnitType>(841))
              : quantityInUnit(kvUnit::kvqTime, Time.get_value(), Time.unit, static_cast<kvUnit::UnitType>(241));
  }
  return (modal ? "Frequency: " : "Time: ") + QString::number(v, 'g', 9).toStdString();
}

bool FemProbeObject::hasValidScoping() const { return ScopingMethod.get_value() == 0 && !Geometry.objects.empty(); }

bool FemProbeObject::getNodeIdsByScoping(std::vector<unsigned int>& nodeIds) const {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  auto* group = project ? dynamic_cast<FemMeshGroup*>(project->getMeshGroup()) : nullptr;
  if (!group || Geometry.objects.empty() || Geometry.objects.size() != Geometry.names.size()) return false;
  // The results are those of the solved mesh, in which each part's nodes follow those of the
  // parts before it: a part's node ids are moved by that part's offset in the mesh of the run.
  const auto* solution = dynamic_cast<const FemSolution*>(getParent());
  const std::map<unsigned int, unsigned int> offsets =
      solution ? solvedNodeOffsets(*solution) : studySolverNodeOffsets(*project, *group);
  std::set<unsigned int> nodes;
  for (std::size_t i = 0; i < Geometry.objects.size(); ++i) {
    const Obj::ProjectObject* part = Geometry.objects[i];
    const std::string& name = Geometry.names[i];
    if (!part || name == "Body1") continue;
    kvMsh::kvShapeType kind = kvMsh::kvShapeSolid;
    unsigned int index = 0;
    bool decoded = false;
    try {
      decoded = kvMsh::MeshTools::decipherSubname(name, kind, index);
    } catch (...) {
      decoded = false;  // a name that is no sub-shape name is skipped
    }
    if (!decoded || kind == kvMsh::kvShapeSolid || index == 0) continue;
    // A part outside the solved mesh (suppressed or unmeshed) has no nodes there: its own
    // numbers would name the nodes of another part.
    const auto offset = offsets.find(part->getObjectId());
    if (offset == offsets.end()) continue;
    const unsigned int shift = offset->second;
    std::vector<unsigned int> elements;
    group->getElemIdsBySubshapeIdx(part->getObjectId(), kind, index, elements);
    if (elements.empty()) continue;
    if (kind == kvMsh::kvShapeVertex) {
      // The mesh group maps a vertex to its node, not to an element.
      if (elements.size() == 1) nodes.insert(shift + elements.front());
      continue;
    }
    KMESHMesh* mesh = group->getKMeshByPartId(part->getObjectId());
    const KMDataMeshHub* data = mesh ? mesh->get_data_mesh() : nullptr;
    if (!data) continue;
    for (unsigned int id : elements) {
      const KMDataMeshElem* element = data->get_elem_by_id(id);
      if (!element) continue;
      for (KMDataElemIteratorPtr it = element->get_nodes_iterator(); it && it->more();)
        if (const KMDataMeshElem* node = it->next()) nodes.insert(shift + static_cast<unsigned int>(node->get_id()));
    }
  }
  nodeIds.insert(nodeIds.end(), nodes.begin(), nodes.end());
  return true;
}

void FemProbeObject::setOutputValue(double value, unsigned int count) {
  // The evaluator sums the hub's values, which are in the unit system of the solution's deck.
  Value.set_value_no_event(deckValueInUnit(dynamic_cast<const FemSolution*>(getParent()), Value.kind, Value.unit, value));
  Nodes.set_value_no_event(long(count));
  announceProperties();
}

void FemProbeObject::clearResult() {
  Value.set_value_no_event(0.0);
  Nodes.set_value_no_event(0);
  mEvaluated = false;
  check_input();
  announceProperties();
}

void FemProbeObject::announceProperties() const { Geom::HostServices::instance().reloadProperties(*this); }

bool FemProbeObject::updateTimeVisibility() {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) return false;
  const bool modal = project->getPhysicsType() == 1 && project->getAnalysisType() == 3;
  Time.setStatus(Obj::Property::Hidden, modal);
  Frequency.setStatus(Obj::Property::Hidden, !modal);
  return true;
}

void FemProbeObject::commonTail(const Obj::Property* property) {
  if (Obj::Project* project = get_project()) {
    setDirty(true);
    project->check_input();
  }
  Obj::ProjectObject::on_changed(property);
}

void FemProbeObject::on_changed(const Obj::Property* property) {
  if (property == &Type) {
    mProbeType = convertProbeTypeByInt(static_cast<unsigned int>(Type.get_value()));
    mEvaluated = false;
    check_input();
    commonTail(property);
  } else if (property == &ResultBy) {
    if (ResultBy.get_value() == 0) {
      SetNumber.setStatus(Obj::Property::Hidden, false);
      Time.setStatus(Obj::Property::Hidden, true);
      Frequency.setStatus(Obj::Property::Hidden, true);
    } else {
      SetNumber.setStatus(Obj::Property::Hidden, true);
      if (!updateTimeVisibility()) return;
    }
    // The set is now picked the other way: the value evaluated may be that of another set.
    mEvaluated = false;
    check_input();
    announceProperties();
    commonTail(property);
  } else if (property == &SetNumber || property == &Time || property == &Frequency) {
    mEvaluated = false;
    check_input();
    commonTail(property);
  } else if (property == &Geometry) {
    // The selected entities are looked up on their parts' shapes, up to the first face.
    for (std::size_t i = 0; i < Geometry.objects.size() && i < Geometry.names.size(); ++i) {
      auto* part = dynamic_cast<Geom::ShapeFeature*>(Geometry.objects[i]);
      if (!part || part->Shape.get_value().IsNull() || Geometry.names[i] == "Body1") continue;
      const char* failure = nullptr;
      std::string details;
      try {
        TopoDS_Shape entity;
        if (part->Shape.get_shape().get_subshape(Geometry.names[i], entity) && !entity.IsNull() &&
            entity.ShapeType() == TopAbs_FACE)
          break;
      } catch (const Standard_Failure& f) {
        failure = "occ";
        details = f.GetMessageString() ? f.GetMessageString() : "";
      } catch (const std::exception& e) {
        failure = "std";
        details = e.what();
      }
      if (failure)
        Viraz::MsgConsoleSingleton::Instance().Error(
            "Error: entity doesn't exist at FemProbeObject::on_changed(). Details: %s.\n", details.c_str());
    }
    // The value and node count evaluated are those of the entities selected before.
    mEvaluated = false;
    check_input();
    commonTail(property);
  } else if (property == &Suppressed) {
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->check_input();
    }
    // Not the object model's own handling: that would put the solution out of date.
    noteResultSuppression(*this, property);
  } else {
    Obj::ProjectObject::on_changed(property);
  }
}

void FemProbeObject::refreshProperties(bool notify) {
  if (!get_project() || ResultBy.get_value() == 0) return;
  // A reopened probe picked by time or frequency shows that, not the set number it does not use.
  SetNumber.setStatus(Obj::Property::Hidden, true);
  updateTimeVisibility();
  Obj::ProjectObject::refreshProperties(notify);
  if (notify) announceProperties();
}

void FemProbeObject::loadGphEditorData(unsigned int solutionId) {
  const std::string name = kvCAE::CAEResultTables::getSolverLogProbeType(mProbeType);
  if (name.empty()) return;
  std::vector<unsigned> sets;
  std::vector<double> times, minima, maxima;
  kvRst::GetResultHub().getStepMinMax(solutionId, name, sets, times, minima, maxima);
}

void FemProbeObject::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  Time.onUnitsChanged(units);
  Frequency.onUnitsChanged(units);
  Value.onUnitsChanged(units);
}

void FemProbeObject::ExecuteAfterResume() {
  if (mProject) Geometry.relinkObjectsNoEvent(mProject);
}

void FemProbeObject::save(Hdf5FileWriter& writer, const std::string& path) {
  using Obj::persist::writeAttributeOrThrow;
  const std::string own = prepare_own_group(writer, path, "FemProbeObject");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    const hid_t g = *group;
    writeAttributeOrThrow(g, "ScopingMethod", static_cast<long>(ScopingMethod.get_value()),
                          "Unable to write FemBoundaryCondition::ScopingMethod.");
    std::vector<unsigned int> ids;
    std::vector<std::string> names;
    Geometry.get_valueIdsAndNames(ids, names);
    if (!ids.empty()) {
      writeAttributeOrThrow(g, "GeometryObjects", ids, "Unable to write FemBoundaryCondition::GeometryObjects.");
      writeAttributeOrThrow(g, "GeometryEntities", names, "Unable to write FemBoundaryCondition::GeometryEntities.");
    }
    writeAttributeOrThrow(g, "ProbeType", static_cast<unsigned int>(mProbeType), "Unable to write FemProbeObject::ProbeType.");
    writeAttributeOrThrow(g, "DefinedBy", static_cast<long>(ResultBy.get_value()), "Unable to write FemProbeObject::DefinedBy.");
    writeAttributeOrThrow(g, "SetNumber", static_cast<long>(SetNumber.get_value()), "Unable to write FemProbeObject::SetNumber.");
    writeAttributeOrThrow(g, "Time", Time.get_value(), "Unable to write FemProbeObject::Time.");
    writeAttributeOrThrow(g, "Frequency", Frequency.get_value(), "Unable to write FemProbeObject::Frequency.");
    writeAttributeOrThrow(g, "Value", Value.get_value(), "Unable to write FemProbeObject::Value.");
    writeAttributeOrThrow(g, "NumberOfNodes", static_cast<long>(Nodes.get_value()),
                          "Unable to write FemProbeObject::NumberOfNodes.");
  }
  Obj::ProjectObject::save(writer, own);
}

void FemProbeObject::resume(Hdf5FileReader& reader, const std::string& path) {
  using Importer = Obj::ApplicationDPImporter;
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  unsigned int type = 0;
  if (Importer::resumeAttribute(group, "ProbeType", type)) {
    // A reaction probe takes only one of its own types; another class's type, or one that no
    // probe knows, would name a quantity its "Type" does not show. It then keeps its own.
    const int stored = FemProbeHelper::getTypeIndexByProbeType(type);
    const bool own = mProbeClass == kvCAE::ProbeClassUndefined ||
                     (stored >= 0 && convertProbeTypeByInt(unsigned(stored)) == kvCAE::ProbeType(type));
    if (own) mProbeType = kvCAE::ProbeType(type);
  }
  const int index = FemProbeHelper::getTypeIndexByProbeType(mProbeType);
  if (index >= 0) Type.set_value_no_event(index);
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  Importer::resumeAttribute(group, "GeometryObjects", ids);
  if (!ids.empty()) {
    Importer::resumeAttribute(group, "GeometryEntities", names);
    if (names.size() == ids.size()) Geometry.set_values_no_event(mProject, ids, names);
  }
  Importer::resumeAttribute(group, "DefinedBy", ResultBy, false);
  Importer::resumeAttribute(group, "SetNumber", SetNumber, false);
  Importer::resumeAttribute(group, "Time", Time, false);
  Importer::resumeAttribute(group, "Frequency", Frequency, false);
  Importer::resumeAttribute(group, "Value", Value, false);
  Obj::ProjectObject::resume(reader, path);
}

void FemProbeObject::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemProbeObject*>(&other)) {
    ScopingMethod.set_value_no_event(o->ScopingMethod.get_value());
    Geometry = o->Geometry;
    Type.set_value_no_event(o->Type.get_value());
    ResultBy.set_value_no_event(o->ResultBy.get_value());
    SetNumber.set_value_no_event(o->SetNumber.get_value());
    Time = o->Time;
    Frequency = o->Frequency;
    Value = o->Value;
    Nodes.set_value_no_event(o->Nodes.get_value());
    mProbeType = o->mProbeType;
    mProbeClass = o->mProbeClass;
    mEvaluated = o->mEvaluated;
  }
  Obj::ProjectObject::deepCopy(other);
}

void FemProbeObject::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::FemProbeObject";
  value["label"] = Label.get_value();
}

// --- reaction probes ---------------------------------------------------------------------

namespace {

void saveProbeGroup(FemProbeObject& probe, Hdf5FileWriter& writer, const std::string& path, const char* failure) {
  const std::string own = probe.get_own_group_path(path);
  {
    Hdf5ErrorHandlerResource quiet;
    HdfUtilities::createGroups(own, writer.getFileHandle(), true);
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    if (*group < 0 || !HdfUtilities::writeAttribute(*group, "ClassType", std::string(probe.getTypeId().get_name())))
      throw std::string(failure);
  }
  probe.FemProbeObject::save(writer, own);
}

void setupProbe(FemProbeObject& probe, Obj::PropertyCoreData& table, const char** entries, unsigned int total,
                int quantity) {
  probe.Type.set_value_no_event(3);
  table.add_property(&probe, "Type", &probe.Type, "Definition", Obj::Prop_None, "Type of result");
  probe.Type.set_enums(entries);
  probe.setProbeType(kvCAE::ProbeType(total));
  probe.Value.kind = static_cast<kvUnit::kvQuantity>(quantity);
  probe.Value.unit = FemTableDataHelper::unitOf(quantity);
  FemTableDataHelper::initProbeTableCoreData(int(total), probe.getCoreTableData());
}

}  // namespace

const char* FemProbeReactionForce::ReactionForceEnums[] = {"Reaction Force X", "Reaction Force Y", "Reaction Force Z",
                                                           "Total Reaction Force", nullptr};

FemProbeReactionForce::FemProbeReactionForce() {
  mProbeClass = kvCAE::ProbeClassReactionForce;
  setupProbe(*this, propertyData, ReactionForceEnums, 104, 12);
}

FemProbeReactionForce::~FemProbeReactionForce() = default;

void FemProbeReactionForce::save(Hdf5FileWriter& writer, const std::string& path) {
  saveProbeGroup(*this, writer, path, "Unable to write FemProbeReactionForce::ClassType.");
}

int FemProbeReactionForce::check_input() {
  const auto* project = dynamic_cast<const ProjectFem*>(get_project());
  if (get_project() && !(project && project->getPhysicsType() == 1)) {
    Viraz::MsgConsoleSingleton::Instance().Error("\"%s\" is not supported for this analysis type.\n", Label.get_value());
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  return FemProbeObject::check_input();
}

Obj::ProjectObjectExecReturn* FemProbeReactionForce::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

const char* FemProbeReactionMoment::ReactionMomentEnums[] = {"Reaction Moment X", "Reaction Moment Y",
                                                             "Reaction Moment Z", "Total Reaction Moment", nullptr};

FemProbeReactionMoment::FemProbeReactionMoment() {
  mProbeClass = kvCAE::ProbeClassReactionMoment;
  setupProbe(*this, propertyData, ReactionMomentEnums, 111, 99);
}

FemProbeReactionMoment::~FemProbeReactionMoment() = default;

void FemProbeReactionMoment::save(Hdf5FileWriter& writer, const std::string& path) {
  saveProbeGroup(*this, writer, path, "Unable to write FemProbeReactionMoment::ClassType.");
}

int FemProbeReactionMoment::check_input() {
  Viraz::MsgConsoleSingleton::Instance().Error("Error: Reaction Memont Probe is not supported.\n");
  setObjectState(Interface::Error);
  return Interface::Error;
}

Obj::ProjectObjectExecReturn* FemProbeReactionMoment::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

}  // namespace Fem
