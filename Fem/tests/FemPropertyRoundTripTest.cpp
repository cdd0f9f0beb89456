// Every object kind of the FEM model, and the shapes, meshes and annotations a FEM project holds
// beside them, with every property set to a telling value (doubles that need 17 digits, a
// subnormal, minus zero, 1e300, or a number no other property holds, empty texts and texts
// with quotes, separators, a line break and non-ASCII letters, every other boolean turned over,
// choices at the first, the last or an inner entry of their lists, links to the last object
// offered (a material and a section of the libraries, the operands of booleans too),
// selections of one entry and of several over two parts, number lists of one and of many
// entries, vectors with free components, constraint flags and placements; every object named
// with such a text; or each inside the object that holds it in the model: conditions in the
// study, results and probes in the solution, contacts in a connections folder, mesh controls in
// a mesh group), saved, read back (in this process and in a second one) and saved again:
// each value comes back as it was set, and the second file is the first; the same in a session
// of other units. Every cell of every step table likewise, over several steps. The project's own
// settings, and the object kinds of the molecular-dynamics model in an MD project, the same way.
// What every condition kind hands to the case on meshed parts: the same rows once read back, and
// a solved solution out of date after every edit that changes them.

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "BCEntry.h"
#include "CAEBC.h"
#include "CAEBodyC.h"
#include "EditorCoreData.h"
#include "Fem/FemBoundaryCondition.h"
#include "Fem/FemConditionFamilies.h"
#include "Fem/FemConditionBase.h"
#include "Fem/FemContact.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemPart.h"
#include "Fem/FemProbeObject.h"
#include "Fem/FemResultObject.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemFieldConditions.h"
#include "Fem/FemPropertyTypes.h"
#include "Fem/FemStudySettings.h"
#include "Fem/ProjectCrossSection.h"
#include "Fem/ProjectMaterial.h"
#include "Fem/MdNeighborCondition.h"
#include "Mesh/MeshFeature.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "MdProjectSupport.h"
#include "MeshGroupSupport.h"
#include "PropertyAdvEnum.h"
#include "PropertyArray.h"
#include "PropertyBCQuantity.h"
#include "PropertyBoolean.h"
#include "PropertyCouple.h"
#include "PropertyDecimal.h"
#include "PropertyInputBC.h"
#include "PropertyInteger.h"
#include "PropertyQuantity.h"
#include "PropertySelection.h"
#include "PropertySpaceLocation.h"
#include "PropertyString.h"
#include "PropertyVector.h"
#include "TypeInfo.h"
#include "UnitsHub.h"

using femstand::FemTest;

namespace {

using femstand::hex;
using femstand::isUsersValue;
using femstand::stateOf;
using femstand::valueOf;
using femstand::lostProperties;

const double kDoubles[] = {0.1 + 0.2, 1e-310, -0.0, 1e300, 2.0 / 3.0, -1234.5678901234567};
const char* const kTexts[] = {"Träger ×2", "say \"hi\", then; stop", "two\nlines", "'single' & <tag>"};

/// A telling number of its own for the k-th property: one of the telling values where `first`,
/// else a value no other property takes.
double telling(std::size_t k, bool first) {
  return first ? kDoubles[(k + 1) % std::size(kDoubles)] : (0.1 + 0.2) * static_cast<double>(k + 1) + 1.0 / 3.0;
}

/// The value, or one inside the range record that the editor would hold it to.
template <class Range>
double within(double value, const Range* range) {
  if (!range || (value >= range->LowerBound && value <= range->UpperBound)) return value;
  const double width = range->UpperBound - range->LowerBound;
  return std::isfinite(width) ? range->LowerBound + width / 3.0 : range->LowerBound * (1.0 + 1.0 / 3.0);
}

/// The range record of a number property, if it has one.
double withinRange(const Obj::Property* property, double value) {
  if (const auto* p = dynamic_cast<const Obj::PropertyBCQuantityConstraint*>(property)) return within(value, p->getConstraints());
  if (const auto* p = dynamic_cast<const Obj::PropertyQuantityConstraint*>(property)) return within(value, p->getConstraints());
  if (const auto* p = dynamic_cast<const Obj::PropertyDecimalRange*>(property)) return within(value, p->get_ranges());
  if (const auto* p = dynamic_cast<const Obj::PropertyFloatScientific*>(property)) return within(value, p->get_ranges());
  return value;
}

/// Sets every property of the object that this test knows how to set, each to a telling
/// value that differs from the one before it; choices go to their last entry, or to their
/// first with `first`.
void setEverything(Obj::PropertyDS& object, Obj::ProjectObject* part, bool first, Obj::ProjectObject* other = nullptr,
                   const Obj::Property* only = nullptr) {
  std::vector<Obj::Property*> properties;
  object.get_property_array(properties);
  std::size_t k = 0;
  for (Obj::Property* property : properties) {
    ++k;
    if (only && property != only) continue;
    if (!isUsersValue(object, property)) continue;
    const std::string name = object.get_property_name(property);
    if (auto* p = dynamic_cast<Obj::PropertyBoolean*>(property)) {
      p->set_value(k % 2 == first ? !p->get_value() : p->get_value());
    } else if (auto* p = dynamic_cast<Fem::PropertyAdvEnum3*>(property)) {
      if (!p->get_enum_ids().empty()) p->set_valueId(first ? p->get_enum_ids().front() : p->get_enum_ids().back());
    } else if (auto* p = dynamic_cast<Obj::PropertyAdvEnumBase*>(property)) {
      // A material or a section of the libraries.
      p->get_objects_of_type_name();
      if (!p->get_enum_ids().empty()) p->set_valueId(first ? p->get_enum_ids().front() : p->get_enum_ids().back());
    } else if (auto* p = dynamic_cast<Obj::PropertyEnumType*>(property)) {
      // The first choice, or the last and one inside the list in turn.
      const long count = p->get_enum_count();
      if (count > 1) p->set_value(first ? 0L : k % 2 == 0 || count < 3 ? count - 1 : count / 2);
    } else if (typeid(*property) == typeid(Obj::PropertyInteger) ||
               typeid(*property) == typeid(Obj::PropertyIntegerRange)) {
      auto* p = static_cast<Obj::PropertyInteger*>(property);
      long value = p->get_value() + static_cast<long>(k) + (first ? 3 : 5);
      if (const auto* r = dynamic_cast<Obj::PropertyIntegerRange*>(property); r && r->get_ranges())
        value = std::clamp(value, r->get_ranges()->LowerBound, r->get_ranges()->UpperBound);
      p->set_value(value);
    } else if (auto* p = dynamic_cast<Obj::PropertyBCQuantity*>(property)) {
      // Each kind of load value: a constant, the step table, or free. The free stream and the
      // adaptive mesh region give the case their numbers whatever the kind, and keep only them.
      static const kvGph::LoadValueType kinds[] = {kvGph::Constant, kvGph::Tabular, kvGph::Free};
      const bool constantsOnly = dynamic_cast<Fem::FemFieldFreeStream*>(&object) ||
                                 dynamic_cast<Fem::FemAdaptiveMeshRegion*>(&object);
      const auto kind = constantsOnly ? kvGph::Constant : kinds[(k + first) % std::size(kinds)];
      p->setBCData(kind, withinRange(property, telling(k, first)));
    } else if (auto* p = dynamic_cast<Obj::PropertyDecimal*>(property)) {
      p->set_value(withinRange(property, telling(k, first)));
    } else if (auto* p = dynamic_cast<Obj::PropertyFloatScientific*>(property)) {
      p->set_value(withinRange(property, telling(k, first)));
    } else if (auto* p = dynamic_cast<Obj::PropertyString*>(property)) {
      // A telling text, or in turn none at all.
      p->set_value(!first && k % 2 == 0 ? std::string() : std::string(kTexts[(k + first) % std::size(kTexts)]) + " " + name);
    } else if (auto* p = dynamic_cast<Obj::PropertyVector*>(property)) {
      p->set_value(telling(k, first), kDoubles[(k + first + 1) % std::size(kDoubles)],
                   kDoubles[(k + first + 2) % std::size(kDoubles)]);
    } else if (auto* p = dynamic_cast<Obj::PropertySelection*>(property)) {
      const bool body = p->getSelectionType() == Obj::SelectionVolume;
      // Several entries over two parts, or one.
      if (!first || !other)
        p->set_value(part, body ? "Body1" : "Face2");
      else if (body)
        p->set_values({part, other}, {"Body1", "Body1"});
      else
        p->set_values({part, other, part}, {"Face5", "Face1", "Face2"});
    } else if (auto* p = dynamic_cast<Obj::PropertyCouple*>(property);
               p && part && &object != part && &object != other && !property->testStatus(Obj::Property::Hidden)) {
      // A link that the editor shows (the operands of a boolean) to one of the parts; a hidden
      // one (a result's mesh) the model sets itself.
      p->set_value(!other || (k % 2 == 0) == first ? part : other);
    } else if (auto* p = dynamic_cast<Obj::PropertyDecimalArray*>(property)) {
      // A list of one and a list of many.
      std::vector<double> values(first ? 1 : std::size(kDoubles));
      for (std::size_t i = 0; i < values.size(); ++i) values[i] = kDoubles[(k + i) % std::size(kDoubles)];
      p->set_values(values);
    } else if (auto* p = dynamic_cast<Obj::PropertyIntegerArray*>(property)) {
      p->set_values(first ? std::vector<int>{-7} : std::vector<int>{4, 0, -1, 2147483647, 9});
    } else if (auto* p = dynamic_cast<Obj::PropertyVectorBool*>(property)) {
      p->set_value(!first, first, !first);
    } else if (auto* p = dynamic_cast<Obj::PropertyInputBC*>(property)) {
      std::vector<Obj::PropertyInputBC::Component> components;
      for (std::size_t i = 0; i < 3; ++i)
        components.emplace_back((i + first) % 2 == 0, kDoubles[(k + i + first) % std::size(kDoubles)]);
      p->setBCValues(components);
    } else if (auto* p = dynamic_cast<Obj::PropertySpaceLocation*>(property)) {
      const double s = first ? 0.6 : 0.8, c = first ? 0.8 : 0.6;
      p->set_value(Viraz::SpaceLocation(Viraz::Vector3d(kDoubles[k % std::size(kDoubles)], -2.5, 1e-5),
                                        Viraz::SpaceRotation(0.0, s, 0.0, c)));
    }
  }
}

/// The first line (after the file name line) where two dumps differ; empty when they are the same.
// Makes one object of every registered kind whose name `wanted` takes, in `project`, and hands
// each to `made` with its kind's name; kinds the project does not make are passed over.
template <class Project, class Wanted, class Made>
void addOneOfEveryKind(Project& project, Wanted wanted, Made made) {
  std::vector<Viraz::TypeInfo> types;
  Viraz::TypeInfo::get_all_inherited_from(Viraz::TypeInfo::get_type_from_name("Obj::ProjectObject"), types);
  for (const Viraz::TypeInfo& type : types) {
    const std::string name = type.get_name();
    if (!wanted(name)) continue;
    Obj::ProjectObject* object = nullptr;
    try {
      object = project.add_object(name.c_str(), "Object");
    } catch (...) {
      continue;
    }
    if (object) made(*object, name);
  }
}

std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string lineA, lineB;
  std::getline(x, lineA);
  std::getline(y, lineB);
  for (int line = 2;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(x, lineA));
    const bool moreB = static_cast<bool>(std::getline(y, lineB));
    if (!moreA && !moreB) return "";
    if (moreA != moreB || lineA != lineB)
      return "line " + std::to_string(line) + ": '" + (moreA ? lineA : "") + "' / '" + (moreB ? lineB : "") + "'";
  }
}

class FemPropertyRoundTripTest : public FemTest, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    if (units) kvUnit::UnitsHub::_pcSingleton->systems = *units;
    FemTest::TearDown();
  }
  /// The session (and its open projects) goes over to millimetres, radians and Celsius.
  void useMillimetresRadiansAndCelsius() {
    kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
    units = hub->systems;
    hub->setSystemUnits(QString("MMKS"));
    hub->setAngleUnits(QString("Radians"));
    hub->setTemperatureUnits(QString("Celsius"));
    for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects()) project->onUnitsChanged(hub->systems);
  }
  void everyKindRoundTrip(bool first);
  /// Makes one object of every kind and sets every property of each; the kinds by id. With
  /// `owned`, each object the model keeps inside another goes there: conditions into the study,
  /// results and probes into the solution, contacts into a connections folder, mesh controls
  /// into a mesh group.
  void setEveryKind(bool first, std::map<unsigned int, std::string>& kinds, bool owned = false);
  bool owned = false;
  std::optional<kvUnit::UnitSystemsDS> units;
};

TEST_P(FemPropertyRoundTripTest, EveryPropertyOfEveryObjectKindReadsBackAsSet) { everyKindRoundTrip(GetParam()); }

TEST_P(FemPropertyRoundTripTest, EveryPropertyOfEveryObjectKindReadsBackAsSetInsideItsOwner) {
  owned = true;
  everyKindRoundTrip(GetParam());
}

TEST_P(FemPropertyRoundTripTest, EveryPropertyOfEveryObjectKindReadsBackAsSetInMillimetresRadiansAndCelsius) {
  useMillimetresRadiansAndCelsius();
  everyKindRoundTrip(GetParam());
}

void FemPropertyRoundTripTest::setEveryKind(bool first, std::map<unsigned int, std::string>& kinds, bool owned) {
  // Libraries of two materials and two sections, for the parts to choose from.
  auto* materials = newProject<Fem::ProjectMaterial>("Materials");
  auto* sections = newProject<Fem::ProjectCrossSection>("Sections");
  for (const char* name : {"Steel", "Glass"}) materials->add_object("Fem::MaterialObject", name);
  for (const char* name : {"Rod", "Tube"}) sections->add_object("Fem::CrossSectionObject", name);
  Fem::FemPart* part = addBox(fem, 1, 2, 3, "Box");
  Fem::FemPart* other = addBox(fem, 4, 5, 6, "Other");
  // The model's objects and the shapes, meshes, annotations and groups a FEM project holds
  // beside them. The solution information and a distance measurement are kept for the session
  // only.
  addOneOfEveryKind(
      *fem,
      [](const std::string& name) {
        const bool held = name.rfind("Fem::", 0) == 0 || name.rfind("Geom::", 0) == 0 ||
                          name.rfind("Mesh::", 0) == 0 || name.rfind("Obj::", 0) == 0;
        return held && name != "Fem::FemSolutionInformation" && name != "Obj::MeasureDistance";
      },
      [&](Obj::ProjectObject& object, const std::string& name) { kinds[object.getObjectId()] = name; });
  ASSERT_GT(kinds.size(), 130u);
  // Every object is there before any is set, so that links find what they may name.
  if (owned) {
    Obj::ProjectObject *meshGroup = nullptr, *connections = nullptr;
    for (const auto& [id, kind] : kinds) {
      if (kind == "Fem::FemMeshGroup") meshGroup = fem->get_object(id);
      if (kind == "Fem::FemConnections") connections = fem->get_object(id);
    }
    ASSERT_TRUE(meshGroup && connections);
    for (const auto& [id, kind] : kinds) {
      Obj::ProjectObject* object = fem->get_object(id);
      Obj::ProjectObject* owner = nullptr;
      if (Fem::FemMeshGroup::isMemberClass(object)) owner = meshGroup;
      else if (dynamic_cast<Fem::FemContact*>(object)) owner = connections;
      else if (dynamic_cast<Fem::FemConditionBase*>(object)) owner = study;
      else if (dynamic_cast<Fem::FemResultObject*>(object) || dynamic_cast<Fem::FemProbeObject*>(object)) owner = solution;
      if (!owner) continue;
      dynamic_cast<Obj::PropertyCoupleArray*>(owner->get_property_by_name("Member"))->add_value(object);
      object->setParent(owner);
    }
  }
  for (const auto& [id, kind] : kinds)
    if (Obj::ProjectObject* object = fem->get_object(id)) setEverything(*object, part, first, other);
  // The names the user gives the objects in the tree.
  for (const auto& [id, kind] : kinds)
    if (Obj::ProjectObject* object = fem->get_object(id); object && object != part && object != other)
      object->Label.set_value(std::string(kTexts[id % std::size(kTexts)]) + " " + std::to_string(id));
}

void FemPropertyRoundTripTest::everyKindRoundTrip(bool first) {
  std::map<unsigned int, std::string> kinds;
  setEveryKind(first, kinds, owned);
  if (HasFatalFailure()) return;
  std::map<unsigned int, std::map<std::string, std::string>> before;
  for (const auto& [id, kind] : kinds)
    if (const Obj::ProjectObject* object = fem->get_object(id)) before[id] = stateOf(*object);
  const std::string file = scratch("file") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_TRUE(again);
  EXPECT_EQ(lostProperties(*again, kinds, before), "");
  const std::string second = scratch("second") + "/model.kvdb";
  ASSERT_TRUE(saveAs(second));
  std::string dumps[2] = {femstand::h5dump({"-g", "/Tree", QString::fromStdString(file)}),
                          femstand::h5dump({"-g", "/Tree", QString::fromStdString(second)})};
  // A choice that leaves a selection unused (all bodies, a named selection, a coordinate system
  // defined otherwise than by geometry) keeps it through the reading: the file written again
  // holds it as the first did.
  EXPECT_EQ(firstDifference(dumps[0], dumps[1]), "");
}

/// The state of every object of a project, one line per property ("id kind.property value"),
/// line breaks in values written as "\\n".
std::string stateLines(const Obj::Project& project, const std::map<unsigned int, std::string>& kinds) {
  std::ostringstream out;
  for (const auto& [id, kind] : kinds) {
    const Obj::ProjectObject* object = project.get_object(id);
    if (!object) {
      out << id << " " << kind << ": not read back\n";
      continue;
    }
    for (auto [property, value] : stateOf(*object)) {
      for (std::size_t at = value.find('\n'); at != std::string::npos; at = value.find('\n', at + 2))
        value.replace(at, 1, "\\n");
      out << id << " " << kind << "." << property << " " << value << "\n";
    }
  }
  return out.str();
}

/// What a second run of the running test writes to `lines` once it has opened `file` (the run
/// is told both through KV_ROUNDTRIP_OPEN and KV_ROUNDTRIP_RECORD); empty with a test failure
/// when it does not end well.
std::string stateInASecondRun(const std::string& file, const std::string& lines) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("KV_ROUNDTRIP_OPEN", QString::fromStdString(file));
  environment.insert("KV_ROUNDTRIP_RECORD", QString::fromStdString(lines));
  // A sharded run would give the child a shard of its one test, which may be none.
  for (const char* shard : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE"})
    environment.remove(QString::fromLatin1(shard));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
              {QString("--gtest_filter=") + info->test_suite_name() + "." + info->name()});
  const bool ended = child.waitForFinished(300000);
  const std::string output = child.readAll().toStdString();
  EXPECT_TRUE(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) << output;
  std::ifstream in(lines, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The same sweep, the project opened by a second run of this test program: nothing the first
// process still holds (class tables, caches, the units of its session) can stand in for what
// the file lacks.
TEST_P(FemPropertyRoundTripTest, EveryPropertyOfEveryObjectKindReadsBackAsSetInAFreshProcess) {
  const bool first = GetParam();
  std::map<unsigned int, std::string> kinds;
  const QByteArray open = qgetenv("KV_ROUNDTRIP_OPEN"), record = qgetenv("KV_ROUNDTRIP_RECORD");
  if (!open.isEmpty()) {
    // The second run: the kinds as the first run made them, the file opened, every state written.
    setEveryKind(first, kinds);
    ASSERT_TRUE(reopen(open.toStdString()));
    auto* again = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
    ASSERT_TRUE(again);
    std::ofstream(record.toStdString(), std::ios::binary) << stateLines(*again, kinds);
    return;
  }
  setEveryKind(first, kinds);
  ASSERT_FALSE(HasFatalFailure());
  const std::string before = stateLines(*fem, kinds);
  const std::string folder = scratch("fresh"), file = folder + "/model.kvdb", lines = folder + "/state.txt";
  ASSERT_TRUE(saveAs(file));
  EXPECT_EQ(firstDifference("\n" + before, "\n" + stateInASecondRun(file, lines)), "");
}

// Files of earlier writers of ours, made of today's: texts marked ASCII (those beyond ASCII among
// them), or the members kept only since left out (the study settings' time solver and
// excitation, the solution's state of the run it holds, a surface-mesh part's material). Each opens
// with the words of today's file and no other, every object as its writer had it: each property as
// set, those its file did not keep yet as a new object has them.
TEST_F(FemPropertyRoundTripTest,
       EveryObjectKindInTheFormsOfEarlierWritersReadsBackAsItsWriterHadIt) {
  std::map<unsigned int, std::string> kinds;
  setEveryKind(true, kinds, true);
  ASSERT_FALSE(HasFatalFailure());
  std::map<unsigned int, std::map<std::string, std::string>> before;
  for (const auto& [id, kind] : kinds)
    if (const Obj::ProjectObject* object = fem->get_object(id)) before[id] = stateOf(*object);
  // What a new object of a kind holds, for the members an earlier file did not keep.
  const Fem::FemStudySettings freshSettings;
  const Mesh::MeshFeature freshMesh;
  const std::map<std::string, std::map<std::string, std::string>> newValues = {
      {"Fem::FemStudySettings", stateOf(freshSettings)}, {"Mesh::MeshFeature", stateOf(freshMesh)}};
  struct Form {
    const char* name;
    std::vector<const char*> steps;  // earlier_writer.py's forms, in turn
    const char* kind;                // whose properties below its file did not keep
    std::vector<const char*> newValuesOf;
  };
  const Form forms[] = {
      {"texts marked ASCII", {"ascii-texts"}, "", {}},
      {"no time solver or excitation",
       {"no-TimeSolver+Excitation+ExcitationFrequency+ExcitationWidth@Fem::FemStudySettings"},
       "Fem::FemStudySettings",
       {"Time Solver", "Excitation", "Excitation Frequency", "Excitation Width"}},
      {"no run solved state", {"no-RunSolvedState@Fem::FemSolution"}, "", {}},
      {"no surface-mesh material",
       {"no-Material@Mesh::MeshFeature"},
       "Mesh::MeshFeature",
       {"Material"}},
  };
  const std::string folder = scratch("earlier");
  const std::string today = folder + "/today.kvdb";
  ASSERT_TRUE(saveAs(today));
  std::vector<std::string> files;
  for (std::size_t i = 0; i < std::size(forms); ++i) {
    files.push_back(folder + "/earlier " + std::to_string(i) + ".kvdb");
    ASSERT_TRUE(saveAs(files.back()));
  }
  femtest::ConsoleCapture console;
  const auto opened = [&](const std::string& file) -> Fem::ProjectFem* {
    console.warnings.clear();
    console.errors.clear();
    if (!reopen(file)) return nullptr;
    return dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  };
  ASSERT_NE(opened(today), nullptr);
  const std::vector<std::string> warnedToday = console.warnings, refusedToday = console.errors;
  for (std::size_t i = 0; i < std::size(forms); ++i) {
    const Form& form = forms[i];
    SCOPED_TRACE(form.name);
    for (const char* step : form.steps)
      ASSERT_GT(femtest::toEarlierWritersForm(files[i], step), 0) << step;
    std::map<unsigned int, std::map<std::string, std::string>> meant = before;
    for (const auto& [id, kind] : kinds)
      if (kind == form.kind)
        for (const char* name : form.newValuesOf) {
          const std::map<std::string, std::string>& fresh = newValues.at(kind);
          ASSERT_TRUE(fresh.count(name) && meant[id].count(name)) << name;
          meant[id][name] = fresh.at(name);
        }
    Fem::ProjectFem* again = opened(files[i]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(console.warnings, warnedToday);
    EXPECT_EQ(console.errors, refusedToday);
    EXPECT_EQ(lostProperties(*again, kinds, meant), "");
  }
}

/// The settings of a project by name, without the metadata every project carries hidden from
/// its editor (author, company, comment, licence), which no project file holds.
std::map<std::string, std::string> settingsOf(const Obj::PropertyDS& project) {
  std::map<std::string, std::string> state = stateOf(project);
  for (const char* name : {"Created By", "Last Modified BY", "Company", "Comment", "License", "LincenseURL"})
    state.erase(name);
  return state;
}

/// The settings of a project itself, one line each where they differ ("property: set …, read …").
std::string lostSettings(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
  std::ostringstream lost;
  for (const auto& [property, value] : before) {
    const auto found = after.find(property);
    const std::string back = found == after.end() ? "(none)" : found->second;
    if (back != value) lost << property << ": set " << value << ", read " << back << "\n";
  }
  return lost.str();
}

TEST_P(FemPropertyRoundTripTest, EverySettingOfTheProjectItselfReadsBackAsSet) {
  const bool first = GetParam();
  setEverything(*fem, nullptr, first);
  const auto before = settingsOf(*fem);
  ASSERT_GE(before.size(), 5u);
  const std::string file = scratch("file") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_TRUE(again);
  EXPECT_EQ(lostSettings(before, settingsOf(*again)), "");
}

/// Every cell of an object's table: its imposed mark ("!" when not imposed) and value, column
/// by column.
std::string tableOf(Obj::ProjectObject& object) {
  kvGph::EditorCoreData* table = object.getCoreTableData();
  if (!table || !table->getTable()) return "";
  std::string text = std::to_string(table->rowCount()) + " rows\n";
  for (int column = 0; column < table->columnCount(); ++column) {
    std::vector<bool> imposed;
    std::vector<double> values;
    table->getValuesByColumn(column, imposed, values);
    text += std::to_string(column) + ":";
    for (std::size_t row = 0; row < values.size(); ++row)
      text += std::string(" ") + (row < imposed.size() && imposed[row] ? "" : "!") + hex(values[row]);
    text += "\n";
  }
  return text;
}

/// Fills the object's step table, if it has one: the first column holds the step times, which
/// come from the study; the others are the user's, each cell with a value of its own and every
/// other one not imposed. False for an object without a table.
bool fillTable(Obj::ProjectObject& object) {
  kvGph::EditorCoreData* table = object.getCoreTableData();
  if (!table || !table->getTable()) return false;
  for (int row = 0; row < table->rowCount(); ++row)
    for (int column = 1; column < table->columnCount(); ++column)
      table->setValueByRowColumn(row, column, (row + column) % 2 == 0,
                                 kDoubles[(row * 5 + column) % std::size(kDoubles)], kvGph::TableStepValue);
  return true;
}

/// The tables of the objects `kinds` of a reopened project that do not read back as they were
/// before saving (`before`, by id); empty where all do.
std::string lostTables(const Obj::Project& again, const std::map<unsigned int, std::string>& kinds,
                       std::map<unsigned int, std::string>& before) {
  std::ostringstream lost;
  for (const auto& [id, kind] : kinds) {
    if (!before.count(id)) continue;
    Obj::ProjectObject* object = again.get_object(id);
    const std::string after = object ? tableOf(*object) : "not read back";
    // Columns whose storage keeps no marks (plain rows, the first vector of an inlet) read back
    // imposed in every cell: their values are compared without marks.
    std::istringstream a(after), b(before[id]);
    std::string expected, lineA, lineB;
    while (std::getline(b, lineB)) {
      if (!std::getline(a, lineA)) lineA.clear();
      if (lineA.find('!') == std::string::npos) lineB.erase(std::remove(lineB.begin(), lineB.end(), '!'), lineB.end());
      expected += lineB + "\n";
    }
    if (after != expected) lost << kind << ":\nset\n" << expected << "read\n" << after;
  }
  return lost.str();
}

TEST_F(FemPropertyRoundTripTest, EveryTableCellOfEveryObjectKindReadsBackAsSet) {
  // Several steps: every table holds many rows.
  study->getSettings()->NumberOfSteps.set_value(4L);
  std::map<unsigned int, std::string> kinds, before;
  // Tables that the model fills itself: the gravity's from its direction, the probes' from the
  // results; the symmetry, free stream and current density hold no values of their own.
  static const std::set<std::string> derived = {"Fem::FemEarthGravity", "Fem::FemBCSymmetry", "Fem::FemFieldFreeStream",
                                                "Fem::FemBCCurrentDensity", "Fem::FemProbeReactionForce",
                                                "Fem::FemProbeReactionMoment", "Fem::FemSolutionInformation"};
  addOneOfEveryKind(
      *fem, [](const std::string& name) { return name.rfind("Fem::", 0) == 0 && !derived.count(name); },
      [&](Obj::ProjectObject& object, const std::string& name) {
        if (fillTable(object)) kinds[object.getObjectId()] = name;
      });
  ASSERT_GT(kinds.size(), 20u);
  for (const auto& [id, kind] : kinds)
    if (Obj::ProjectObject* object = fem->get_object(id)) before[id] = tableOf(*object);
  const std::string file = scratch("file") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_TRUE(again);
  EXPECT_EQ(lostTables(*again, kinds, before), "");
}

/// Hands `use` the record the condition makes for the case (a boundary condition's, or the body
/// record of a domain condition or a source); false for an object that makes none.
template <class Use>
bool withCaseRecord(Obj::ProjectObject& object, Use use) {
  if (auto* c = dynamic_cast<Fem::FemBoundaryCondition*>(&object)) {
    kvCAE::CAEBC record(object.getObjectId());
    c->getBCValues(&record);
    use(record);
  } else if (auto* c = dynamic_cast<Fem::FemDC*>(&object)) {
    kvCAE::CAEBodyC record(object.getObjectId());
    c->getDCValues(&record);
    use(record);
  } else if (auto* c = dynamic_cast<Fem::FemSource*>(&object)) {
    kvCAE::CAEBodyC record(object.getObjectId());
    c->getSourceValues(&record);
    use(record);
  } else {
    return false;
  }
  return true;
}

/// The rows a condition hands to the case, one line each ("step time: values / sub-kind"), the
/// values precise to the bit; empty for an object that hands none.
std::string caseRowsOf(Obj::ProjectObject& object) {
  std::ostringstream rows;
  withCaseRecord(object, [&](const auto& record) {
    for (const auto& [step, row] : record.getSteps()) {
      if (!row) continue;
      rows << step << " " << hex(row->time) << ":";
      for (double value : row->values) rows << " " << hex(value);
      rows << " / " << static_cast<int>(row->subType) << "\n";
    }
  });
  return rows.str();
}

/// What a condition hands to the case (its record with every step row, the label left out) as
/// the case file holds it; empty for an object that hands none.
std::string caseRecordOf(Obj::ProjectObject& object) {
  Json::Value json;
  if (!withCaseRecord(object, [&](auto& record) { record.write(json); })) return "";
  json.removeMember("name");
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, json);
}

// Two meshed boxes, the conditions on them and their parts' meshes, and one condition of every
// kind in a study of three load steps, every property of each set: what the conditions hand to
// the case, nodal shares included.
class MeshedConditionsTest : public meshgroup::MeshGroupTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    MeshGroupTest::SetUp();
    study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
    ASSERT_NE(study, nullptr);
    study->setSettings(dynamic_cast<Fem::FemStudySettings*>(project->add_object("Fem::FemStudySettings", "Settings")));
    study->getSettings()->NumberOfSteps.set_value(3L);
    box = addBox(project, 1, 2, 3, "Box");
    other = addBox(project, 4, 5, 6, "Other");
    group->MaximumSize.set_value(2.0);
    {
      femtest::ConsoleCapture console;
      group->run_global_mesh();
      ASSERT_TRUE(console.errors.empty()) << console.transcript();
    }
    addOneOfEveryKind(
        *project, [](const std::string& name) { return name.rfind("Fem::", 0) == 0; },
        [&](Obj::ProjectObject& object, const std::string& name) {
          if (!dynamic_cast<Fem::FemConditionBase*>(&object) || Fem::FemMeshGroup::isMemberClass(&object)) return;
          study->Member.add_value(&object);
          object.setParent(study);
          kinds[object.getObjectId()] = name;
        });
    for (const auto& [id, kind] : kinds) setEverything(*project->get_object(id), box, GetParam(), other);
  }
  Fem::FemStudy* study = nullptr;
  Fem::FemPart* box = nullptr;
  Fem::FemPart* other = nullptr;
  std::map<unsigned int, std::string> kinds;
};

// What every condition hands to the case for each load step is handed again by the condition
// read back: a row for every step, at its time, with its values.
TEST_P(MeshedConditionsTest, EachHandsTheCaseTheSameRowsAfterReopening) {
  std::map<unsigned int, std::string> before;
  for (const auto& [id, kind] : kinds) before[id] = caseRowsOf(*project->get_object(id));
  const std::string file = application + "/conditions.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  Obj::Project* again = Obj::Application::_pcSingleton->get_project("Meshing");
  ASSERT_NE(again, nullptr);
  std::ostringstream lost;
  for (const auto& [id, kind] : kinds) {
    Obj::ProjectObject* object = again->get_object(id);
    const std::string after = object ? caseRowsOf(*object) : "not read back";
    if (after != before[id]) lost << kind << ":\nhanded\n" << before[id] << "read back\n" << after;
  }
  EXPECT_EQ(lost.str(), "");
}

// Every edit of a condition that changes what it hands to the case, one property at a time,
// leaves a solved solution out of date: its results are not those of the model any more.
TEST_P(MeshedConditionsTest, EveryEditThatChangesTheCaseMakesASolvedSolutionObsolete) {
  auto* solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  ASSERT_NE(solution, nullptr);
  femtest::ConsoleCapture console;
  std::ostringstream stale;
  int changes = 0;
  for (const auto& [id, kind] : kinds) {
    Obj::ProjectObject* object = project->get_object(id);
    std::vector<Obj::Property*> properties;
    object->get_property_array(properties);
    for (Obj::Property* property : properties) {
      const std::string was = caseRecordOf(*object);
      solution->setObjectState(Interface::Valid);
      // The other telling value of the property alone.
      setEverything(*object, box, !GetParam(), other, property);
      const std::string now = caseRecordOf(*object);
      if (now == was) continue;
      ++changes;
      if (solution->getObjectState() == Interface::Valid)
        stale << kind << "." << object->get_property_name(property) << "\n  was " << was << "\n  now " << now << "\n";
    }
  }
  EXPECT_GT(changes, 0);
  EXPECT_EQ(stale.str(), "");
}

INSTANTIATE_TEST_SUITE_P(ChoicesAtBothEnds, MeshedConditionsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "First" : "Last"; });

INSTANTIATE_TEST_SUITE_P(ChoicesAtBothEnds, FemPropertyRoundTripTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "First" : "Last"; });

class MdPropertyRoundTripTest : public mdstand::MdTest, public ::testing::WithParamInterface<bool> {
 protected:
  /// The key objects and one object of every kind, every property of each set; the kinds by id.
  void setEveryKind(bool first, std::map<unsigned int, std::string>& kinds);
  /// Saves the project to `file`, opens it again and finds it among the open projects.
  void saveAndReopen(const std::string& file, Md::ProjectMd*& again) {
    const unsigned int projectId = md->getProjectId();
    ASSERT_TRUE(saveAs(file));
    ASSERT_TRUE(reopen(file));
    for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD))
      if (auto* p = dynamic_cast<Md::ProjectMd*>(project); p && p->getProjectId() == projectId) again = p;
    ASSERT_NE(again, nullptr);
  }
};

TEST_P(MdPropertyRoundTripTest, EveryPropertyOfEveryObjectKindReadsBackAsSetAndSavesTheSameFile) {
  const bool first = GetParam();
  std::map<unsigned int, std::string> kinds;
  setEveryKind(first, kinds);
  if (HasFatalFailure()) return;
  std::map<unsigned int, std::map<std::string, std::string>> before;
  // No part is selected here: the empty selections show or hide with the objects' choices.
  for (const auto& [id, kind] : kinds) {
    before[id] = stateOf(*md->get_object(id));
    std::erase_if(before[id], [](const auto& entry) { return entry.second == "[]"; });
  }
  const std::string file = scratch("file") + "/model.kvdb";
  Md::ProjectMd* again = nullptr;
  ASSERT_NO_FATAL_FAILURE(saveAndReopen(file, again));
  EXPECT_EQ(lostProperties(*again, kinds, before), "");
  const std::string second = scratch("second") + "/model.kvdb";
  ASSERT_TRUE(saveAs(second));
  EXPECT_EQ(firstDifference(femstand::h5dump({QString::fromStdString(file)}),
                            femstand::h5dump({QString::fromStdString(second)})),
            "");
}

// The file as a writer of ours wrote it before texts were stored as UTF-8, every text marked
// ASCII (those beyond ASCII among them): it opens with the words of today's file and no other,
// every property as set.
TEST_F(MdPropertyRoundTripTest, EveryObjectKindInAFileOfTextsMarkedAsciiReadsBackAsSet) {
  std::map<unsigned int, std::string> kinds;
  setEveryKind(true, kinds);
  ASSERT_FALSE(HasFatalFailure());
  std::map<unsigned int, std::map<std::string, std::string>> before;
  for (const auto& [id, kind] : kinds) {
    before[id] = stateOf(*md->get_object(id));
    std::erase_if(before[id], [](const auto& entry) { return entry.second == "[]"; });
  }
  const std::string today = scratch("today") + "/model.kvdb",
                    earlier = scratch("earlier") + "/model.kvdb";
  ASSERT_TRUE(saveAs(earlier));
  femtest::ConsoleCapture console;
  Md::ProjectMd* again = nullptr;
  ASSERT_NO_FATAL_FAILURE(saveAndReopen(today, again));
  const std::vector<std::string> warnedToday = console.warnings, refusedToday = console.errors;
  console.warnings.clear();
  console.errors.clear();
  ASSERT_GT(femtest::toEarlierWritersForm(earlier, "ascii-texts"), 0);
  ASSERT_TRUE(reopen(earlier));
  again = nullptr;
  for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD))
    again = dynamic_cast<Md::ProjectMd*>(project);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(console.warnings, warnedToday);
  EXPECT_EQ(console.errors, refusedToday);
  EXPECT_EQ(lostProperties(*again, kinds, before), "");
}

// The same sweep, the project opened by a second run of this test program.
TEST_P(MdPropertyRoundTripTest, EveryPropertyOfEveryObjectKindReadsBackAsSetInAFreshProcess) {
  const bool first = GetParam();
  std::map<unsigned int, std::string> kinds;
  setEveryKind(first, kinds);
  ASSERT_FALSE(HasFatalFailure());
  auto mdProject = [] {
    const std::vector<Obj::Project*> projects = Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD);
    return projects.size() == 1 ? dynamic_cast<Md::ProjectMd*>(projects.front()) : nullptr;
  };
  // No part is selected here: the empty selections show or hide with the objects' choices.
  auto withoutEmptySelections = [](const std::string& lines) {
    std::istringstream in(lines);
    std::string line, kept;
    while (std::getline(in, line))
      if (line.size() < 3 || line.compare(line.size() - 3, 3, " []") != 0) kept += line + "\n";
    return kept;
  };
  const QByteArray open = qgetenv("KV_ROUNDTRIP_OPEN"), record = qgetenv("KV_ROUNDTRIP_RECORD");
  if (!open.isEmpty()) {
    ASSERT_TRUE(reopen(open.toStdString()));
    Md::ProjectMd* again = mdProject();
    ASSERT_NE(again, nullptr);
    std::ofstream(record.toStdString(), std::ios::binary) << withoutEmptySelections(stateLines(*again, kinds));
    return;
  }
  const std::string before = withoutEmptySelections(stateLines(*md, kinds));
  const std::string folder = scratch("fresh"), file = folder + "/model.kvdb", lines = folder + "/state.txt";
  ASSERT_TRUE(saveAs(file));
  EXPECT_EQ(firstDifference("\n" + before, "\n" + stateInASecondRun(file, lines)), "");
}

void MdPropertyRoundTripTest::setEveryKind(bool first, std::map<unsigned int, std::string>& kinds) {
  // The key objects of the new project, and one object of every kind; conditions are the
  // study's members, as the commands that make them add them.
  kinds = {{study->getObjectId(), "study"},
           {settings->getObjectId(), "study settings"},
           {geometry->getObjectId(), "geometry group"}};
  addOneOfEveryKind(
      *md, [](const std::string& name) { return name.rfind("Md::", 0) == 0; },
      [&](Obj::ProjectObject& object, const std::string& name) {
        if (dynamic_cast<Fem::FemConditionBase*>(&object)) study->addMember(&object);
        kinds[object.getObjectId()] = name;
      });
  ASSERT_GT(kinds.size(), 20u);
  for (const auto& [id, kind] : kinds) {
    Obj::ProjectObject* object = md->get_object(id);
    ASSERT_NE(object, nullptr) << kind;
    setEverything(*object, nullptr, first);
    // A neighbour condition is not scoped: its scoping is hidden, but saved and read back as set.
    if (auto* neighbor = dynamic_cast<Md::MdNeighborCondition*>(object)) neighbor->ScopingMethod.set_value(first ? 0L : 1L);
  }
}

TEST_P(MdPropertyRoundTripTest, EverySettingOfTheProjectItselfReadsBackAsSet) {
  const bool first = GetParam();
  setEverything(*md, nullptr, first);
  const auto before = settingsOf(*md);
  ASSERT_GT(before.size(), 20u);
  const std::string file = scratch("file") + "/model.kvdb";
  Md::ProjectMd* again = nullptr;
  ASSERT_NO_FATAL_FAILURE(saveAndReopen(file, again));
  EXPECT_EQ(lostSettings(before, settingsOf(*again)), "");
}

TEST_F(MdPropertyRoundTripTest, EveryTableCellOfEveryObjectKindReadsBackAsSet) {
  std::map<unsigned int, std::string> kinds, before;
  // The gravity's table the model fills itself from its direction.
  addOneOfEveryKind(
      *md, [](const std::string& name) { return name.rfind("Md::", 0) == 0 && name != "Md::MdDCGravity"; },
      [&](Obj::ProjectObject& object, const std::string& name) {
        if (dynamic_cast<Fem::FemConditionBase*>(&object)) study->addMember(&object);
        if (fillTable(object)) kinds[object.getObjectId()] = name;
      });
  ASSERT_FALSE(kinds.empty());
  for (const auto& [id, kind] : kinds) before[id] = tableOf(*md->get_object(id));
  const std::string file = scratch("file") + "/model.kvdb";
  Md::ProjectMd* again = nullptr;
  ASSERT_NO_FATAL_FAILURE(saveAndReopen(file, again));
  EXPECT_EQ(lostTables(*again, kinds, before), "");
}

INSTANTIATE_TEST_SUITE_P(ChoicesAtBothEnds, MdPropertyRoundTripTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "First" : "Last"; });

}  // namespace
