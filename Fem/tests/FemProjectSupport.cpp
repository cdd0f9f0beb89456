/*
 * Sets up FEM projects for tests and checks that what they save comes back unchanged. The fixture
 * starts the model once per process, then builds a project whose mesh slot holds a recording mesh
 * group. Stored files are checked from outside the model: storedGroupOf finds an object's group
 * through the HDF5 library, and the h5dump helpers turn its attributes into text that can be
 * compared. Reopened projects are checked from inside: stateOf turns an object's properties into
 * text by name, and lostProperties compares such maps taken before saving with the reopened
 * objects. Objects are created by type name, so ensureFemModel has to run before any project is
 * built.
 */
#include "FemProjectSupport.h"

#include <BRepPrimAPI_MakeBox.hxx>

#include <hdf5.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

#include "ExceptionHandler.h"
#include "Fem/AppFemModel.h"
#include "Fem/FemResultObject.h"
#include "Fem/FemStudySettings.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/FemPropertyTypes.h"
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

// The parent name only goes to the type registration; the property table is chained to
// Obj::ProjectObject whichever parent is given. create() converts to RootClass* before the pointer
// decays to void*, because a void* can only be cast back correctly to the type it came from.
#define FEMSTAND_SOURCE_OF(cls, name, parent)                                                       \
  KV_PROPERTY_COMMON_(cls)                                                                           \
  void* cls::create() { return static_cast<Viraz::RootClass*>(new cls()); }                          \
  void cls::init() {                                                                                 \
    Viraz::RootClass::initSubclass(classTypeId, name, parent, cls::create);                          \
    propertyData.parentPropertyData = Obj::ProjectObject::get_property_data_ref();                   \
  }
#define FEMSTAND_SOURCE(cls, name) FEMSTAND_SOURCE_OF(cls, name, "Obj::ProjectObject")

// The stand-in counts as a mesh group for the project's key slot, while the model's own mesh
// group is registered under its name.
FEMSTAND_SOURCE_OF(femstand::MeshGroup, "femstand::MeshGroup", "Fem::FemMeshGroup")
FEMSTAND_SOURCE(femstand::Throwing, "femstand::Throwing")

namespace femstand {

// Both setters come before the load, so that the conditional load meets a result marked as
// evaluated with a stale table. Fetching the table first could hand back the data from before the
// reload.
kvGph::EditorCoreData* reloadedTable(Fem::FemResultObject& result) {
  result.SetIsEvaluated(true);
  result.setResultTableDirty();
  result.loadGphEditorDataIfNeed();
  return result.getCoreTableData();
}

// Shared by all instances and kept for the life of the process: a test that picks another kind
// leaves it set for the tests that run after it.
Throwing::Kind Throwing::kind = Throwing::ModelError;

// The base class reads its part first, so the exception leaves an object that has already been
// resumed as a ProjectObject. The three kinds need different handlers: a std::string is not a
// std::exception, so a catch of the latter lets it pass.
void Throwing::resume(Hdf5FileReader& reader, const std::string& path) {
  Obj::ProjectObject::resume(reader, path);
  switch (kind) {
    case ModelError: throw Viraz::ExceptionHandler("the member " + path + " is damaged");
    case StandardError: throw std::runtime_error("the member " + path + " is damaged");
    case Text: throw std::string("the member " + path + " is damaged");
  }
}

void ensureFemModel() {
  // The lambda runs on the first call only, as the initializer of a function-local static. A
  // second run would wrap the hooks around their own wrappers and record each update twice.
  // MeshGroup names Fem::FemMeshGroup as its parent, so its init follows initFem.
  static const bool started = [] {
    shapetest::services();
    Fem::AppFemModel::initFem();
    MeshGroup::init();
    Throwing::init();
    // The hooks are wrapped after initFem, so that each wrapper captures whatever was installed by
    // then. The capture copies the old function before the assignment replaces it, so calling real
    // does not recurse.
    auto& hooks = Fem::KeyObjectHooks::instance();
    // The stand-in records; the model's mesh group keeps its own answers.
    hooks.updateMeshStatus = [real = hooks.updateMeshStatus](Obj::ProjectObject& object,
                                                             const std::vector<unsigned int>& ids) {
      // An update for a MeshGroup is recorded and goes no further. Other objects pass to the
      // earlier hook, if there was one; calling an empty std::function would throw.
      if (auto* m = dynamic_cast<MeshGroup*>(&object)) m->statusUpdates.push_back(ids);
      else if (real) real(object, ids);
    };
    hooks.updateAfterMesh = [real = hooks.updateAfterMesh](Obj::ProjectObject& object) {
      if (auto* m = dynamic_cast<MeshGroup*>(&object)) ++m->meshedUpdates;
      else if (real) real(object);
    };
    return true;
  }();
  (void)started;
}

void FemTest::SetUp() {
  ensureFemModel();
  shapetest::ShapeTest::SetUp();
  // The members below are read back through the project's key slots rather than kept from
  // creation, so they show what setKeyObjects stored. A slot holding another type gives a null
  // pointer.
  fem = newFemProject("Fem");
  geometry = dynamic_cast<Fem::FemGeometryGroup*>(fem->getGeometryGroup());
  mesh = dynamic_cast<MeshGroup*>(fem->getMeshGroup());
  study = dynamic_cast<Fem::FemStudy*>(fem->getStudy());
  solution = dynamic_cast<Fem::FemSolution*>(fem->getSolution());
}

Fem::ProjectFem* FemTest::newFemProject(const char* name) {
  auto* project = newProject<Fem::ProjectFem>(name);
  Obj::ProjectObject* g = project->add_object("Fem::FemGeometryGroup", "Geometry");
  Obj::ProjectObject* m = project->add_object("femstand::MeshGroup", "Mesh");
  Obj::ProjectObject* s = project->add_object("Fem::FemStudy", "Study");
  // The settings object is created only once the study is known to have the expected type, so no
  // settings are left in the project without an owner study.
  if (auto* study = dynamic_cast<Fem::FemStudy*>(s))
    study->setSettings(dynamic_cast<Fem::FemStudySettings*>(project->add_object("Fem::FemStudySettings", "Study Settings")));
  Obj::ProjectObject* a = project->add_object("Fem::FemSolution", "Answers");
  // The slots are told apart by position alone: geometry, an empty one, mesh, another empty one,
  // study, solution. All are plain ProjectObject pointers, so the compiler does not notice two
  // that are swapped.
  project->setKeyObjects(g, nullptr, m, nullptr, s, a);
  return project;
}

Fem::FemPart* FemTest::addBox(Fem::ProjectFem* project, double dx, double dy, double dz, const char* label) {
  auto* part = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", label));
  // The box has one corner at the origin, so two parts made here overlap unless they are moved.
  // The shape is set before the part joins the geometry group, which therefore never receives a
  // part without one.
  part->Shape.set_value(BRepPrimAPI_MakeBox(dx, dy, dz).Shape());
  if (auto* group = dynamic_cast<Fem::FemGeometryGroup*>(project->getGeometryGroup())) group->addObject(part);
  return part;
}

std::string FemTest::scratch(const std::string& name) const {
  // The suite names the folder too: cases of one name in two suites run side by side.
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  // Test "Saves" of suite "FemTest" with the name "a" gives "fem-FemTest.Saves-a".
  // current_test_info() is null outside a running test, so this may only be called from within
  // one.
  return femtest::freshFolder(std::string("fem-") + info->test_suite_name() + "." + info->name() + "-" + name);
}

std::string h5dump(const QStringList& arguments) {
  const femtest::ToolResult result = femtest::runTool("/usr/bin/h5dump", arguments);
  // A failed run is recorded without ending the test; the caller still gets whatever output there
  // was, possibly none.
  EXPECT_TRUE(result.finished) << "h5dump did not run";
  return result.out;
}

std::map<std::string, std::string> h5dumpAttributes(const std::string& file, const std::string& group) {
  const std::string dump = h5dump({"-A", "-g", QString::fromStdString(group), QString::fromStdString(file)});
  // The group's own attributes open at three blanks, a subgroup's deeper.
  std::map<std::string, std::string> attributes;
  const std::string open = "\n   ATTRIBUTE \"";
  // The search resumes one character after the last match, not after the closing brace. The
  // newline that ends one attribute also starts the pattern of the next, so skipping past it would
  // lose every directly following attribute.
  for (std::size_t at = dump.find(open); at != std::string::npos; at = dump.find(open, at + 1)) {
    const std::size_t name = at + open.size(), quote = dump.find('"', name);
    // Deeper closing braces do not match, as more blanks follow their first three. If no quote was
    // found, the search starts at npos and fails as well, so the check below catches a dump that
    // is cut off.
    const std::size_t end = dump.find("\n   }\n", quote);
    if (quote == std::string::npos || end == std::string::npos) break;
    // The text runs from behind the name's closing quote to the attribute's closing brace, so it
    // holds the type and the dataspace besides the data. A value stored again with another type
    // therefore counts as different.
    attributes[dump.substr(name, quote - name)] = dump.substr(quote + 1, end - quote - 1);
  }
  EXPECT_FALSE(attributes.empty()) << group << " in " << file << ":\n" << dump;
  return attributes;
}

std::map<std::string, std::string> expectStoredAttributesAsSaved(const std::string& file, unsigned int objectId,
                                                                 const std::map<std::string, std::string>& saved,
                                                                 const std::set<std::string>& changed) {
  // The group is looked up by object id, so the comparison holds even if the object is stored
  // under another path than before.
  const std::string group = storedGroupOf(file, objectId);
  EXPECT_FALSE(group.empty()) << "no group of object " << objectId << " in " << file;
  if (group.empty()) return {};
  const std::map<std::string, std::string> back = h5dumpAttributes(file, group);
  for (const auto& [name, text] : saved) {
    const auto at = back.find(name);
    if (at == back.end()) {
      ADD_FAILURE() << name << " is not stored again";
    } else if (!changed.count(name)) {
      EXPECT_EQ(at->second, text) << name;
    }
  }
  // The loop finds lost attributes, this finds added ones: with three saved and four read back,
  // every saved name can match and the test still fails.
  EXPECT_EQ(back.size(), saved.size());
  return back;
}

namespace {

// Carries the wanted id into the HDF5 visit and the path out of it, through the visitor's void
// pointer.
struct Search {
  unsigned int id;
  std::string found;
};

// Returning 0 continues the visit and a positive value ends it, so an object that cannot be read
// is passed over.
herr_t visitGroup(hid_t root, const char* name, const H5O_info_t* info, void* data) {
  auto* search = static_cast<Search*>(data);
  const std::string path(name);
  const std::size_t last = path.rfind('/');
  // Only the last part of the path counts: in "A/Obj7" the slash is at 1 and the comparison starts
  // at 2. The root itself is visited as "." and drops out here.
  if (path.compare(last == std::string::npos ? 0 : last + 1, 3, "Obj") != 0) return 0;
  if (info->type != H5O_TYPE_GROUP || H5Aexists_by_name(root, name, "ID", H5P_DEFAULT) <= 0) return 0;
  const hid_t attribute = H5Aopen_by_name(root, name, "ID", H5P_DEFAULT, H5P_DEFAULT);
  unsigned int id = 0;
  const bool read = attribute >= 0 && H5Aread(attribute, H5T_NATIVE_UINT, &id) >= 0;
  if (attribute >= 0) H5Aclose(attribute);
  if (!read || id != search->id) return 0;
  // The visit reports paths relative to the file's root without a leading slash; adding one makes
  // the path absolute.
  search->found = "/" + path;
  return 1;
}

}  // namespace

std::string storedGroupOf(const std::string& file, unsigned int objectId) {
  Search search{objectId, {}};
  const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  EXPECT_GE(handle, 0) << file;
  if (handle < 0) return {};
  // Stops at the first match. Without one, found stays empty, which callers see just as they see a
  // file that did not open, except that the latter has already recorded a failure.
  H5Ovisit(handle, H5_INDEX_NAME, H5_ITER_NATIVE, visitGroup, &search);
  H5Fclose(handle);
  return search.found;
}

// The caller owns n and can pass it on from object to object, so that the values keep changing
// across them instead of starting over.
void giveEachQuantityAValue(Obj::ProjectObject& object, int& n) {
  std::vector<Obj::Property*> properties;
  object.get_property_array(properties);
  for (Obj::Property* property : properties) {
    const char* name = object.get_property_name(property);
    if (!name || object.is_read_only(property) ||
        (object.get_property_type(property) & (Obj::Prop_ReadOnly | Obj::Prop_Hidden)))
      continue;
    // Gives 1.25 to 4.25 in steps of 0.5, repeating after seven: n = 0 becomes 1 and yields 1.75,
    // n = 6 becomes 7 and yields 1.25. All are exact in binary. The counter also advances for
    // writable properties that are no quantities.
    const double value = 1.25 + 0.5 * (++n % 7);
    auto inRange = [value](const auto* range) {
      // Without a range the value stands; outside it the lower bound is used. With limits 0 to 1,
      // the value 1.75 becomes 0.
      return !range || (value >= range->LowerBound && value <= range->UpperBound) ? value : range->LowerBound;
    };
    // The constrained kinds are asked before the plain ones, since a plain branch that also
    // matched them would set the value without regard to the limits.
    if (auto* q = dynamic_cast<Obj::PropertyQuantityConstraint*>(property)) {
      q->set_value(inRange(q->getConstraints()));
    } else if (auto* q = dynamic_cast<Obj::PropertyQuantity*>(property)) {
      q->set_value(value);
    } else if (auto* q = dynamic_cast<Obj::PropertyBCQuantityConstraint*>(property)) {
      q->setBCData(kvGph::Constant, inRange(q->getConstraints()));
    } else if (auto* q = dynamic_cast<Obj::PropertyBCQuantity*>(property)) {
      q->setBCData(kvGph::Constant, value);
    } else if (auto* v = dynamic_cast<Obj::PropertyQuantityVector*>(property)) {
      // Three different components, so that swapped axes show up in a comparison.
      v->set_value(value, value + 1.0, value + 2.0);
    }
  }
}

std::string hex(double value) {
  char text[64];
  // Hexadecimal floating point loses no digits, so neighbouring doubles give different text;
  // std::to_string would round both to six decimals.
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

/// The value of a property as text, precise to the bit; empty for a kind this test does not
/// compare.
std::string valueOf(const Obj::Property* property) {
  // The first matching cast decides, so a kind derived from another has to be tested before its
  // base.
  if (const auto* p = dynamic_cast<const Obj::PropertyBoolean*>(property)) return p->get_value() ? "true" : "false";
  if (const auto* p = dynamic_cast<const Fem::PropertyAdvEnum3*>(property)) return "id " + std::to_string(p->get_valueId());
  if (const auto* p = dynamic_cast<const Obj::PropertyAdvEnumBase*>(property)) return "id " + std::to_string(p->get_valueId());
  if (const auto* p = dynamic_cast<const Obj::PropertyInteger*>(property)) return std::to_string(p->get_value());
  if (const auto* p = dynamic_cast<const Obj::PropertyBCQuantity*>(property))
    return hex(p->get_value()) + " kind " + std::to_string(static_cast<int>(p->getLoadValueType()));
  if (const auto* p = dynamic_cast<const Obj::PropertyDecimal*>(property)) return hex(p->get_value());
  if (const auto* p = dynamic_cast<const Obj::PropertyFloatScientific*>(property)) return hex(p->get_value());
  // The quotes keep an empty string apart from the empty result that means "not compared".
  if (const auto* p = dynamic_cast<const Obj::PropertyString*>(property)) return "'" + p->get_string() + "'";
  if (const auto* p = dynamic_cast<const Obj::PropertyVector*>(property))
    return hex(p->get_value().x) + " " + hex(p->get_value().y) + " " + hex(p->get_value().z);
  if (const auto* p = dynamic_cast<const Obj::PropertySelection*>(property)) {
    std::vector<unsigned int> ids;
    std::vector<std::string> names;
    p->get_valueIdsAndNames(ids, names);
    std::string text;
    // Ids and names are paired by index in the order the property gives them, so the same
    // selection in another order reads as different.
    for (std::size_t i = 0; i < ids.size(); ++i) text += std::to_string(ids[i]) + ":" + names[i] + " ";
    return "[" + text + "]";
  }
  if (const auto* p = dynamic_cast<const Obj::PropertyCouple*>(property))
    return p->get_value() ? "->" + std::to_string(p->get_value()->getObjectId()) : "->none";
  if (const auto* p = dynamic_cast<const Obj::PropertyDecimalArray*>(property)) {
    std::string text = "{";
    for (double value : p->get_values()) text += " " + hex(value);
    return text + " }";
  }
  if (const auto* p = dynamic_cast<const Obj::PropertyIntegerArray*>(property)) {
    std::string text = "{";
    for (int value : p->get_values()) text += " " + std::to_string(value);
    return text + " }";
  }
  if (const auto* p = dynamic_cast<const Obj::PropertyVectorBool*>(property))
    return std::string("flags ") + (p->get_value().x ? "1" : "0") + (p->get_value().y ? "1" : "0") +
           (p->get_value().z ? "1" : "0");
  if (const auto* p = dynamic_cast<const Obj::PropertyInputBC*>(property)) {
    std::string text = "(";
    // A value that is not given is still written, marked "free", so a change of either the flag or
    // the number shows.
    for (const auto& [given, value] : p->getBCValues()) text += std::string(given ? " " : " free ") + hex(value);
    return text + " )";
  }
  if (const auto* p = dynamic_cast<const Obj::PropertySpaceLocation*>(property)) {
    const Viraz::SpaceLocation& at = p->get_value();
    std::string text = "at " + hex(at.getPosition().x) + " " + hex(at.getPosition().y) + " " + hex(at.getPosition().z);
    for (int i = 0; i < 4; ++i) text += " " + hex(at.getRotation().getValue()[i]);
    return text;
  }
  return "";
}

/// False for what the model works out itself or keeps for the views (drawing scales and
/// normals, animation state, refresh triggers): no user sets those.
bool isUsersValue(const Obj::PropertyDS& object, const Obj::Property* property) {
  const char* name = object.get_property_name(property);
  // The null test comes first because a std::string must not be built from a null pointer. The two
  // names are excluded here whatever their flags say.
  if (!name || std::string(name) == "IsChild" || std::string(name) == "RefreshShapes") return false;
  return !object.is_read_only(property) &&
         !(object.get_property_type(property) & (Obj::Prop_ReadOnly | Obj::Prop_Hidden));
}

/// Every comparable property of an object by name.
std::map<std::string, std::string> stateOf(const Obj::PropertyDS& object) {
  std::vector<Obj::Property*> properties;
  object.get_property_array(properties);
  std::map<std::string, std::string> state;
  for (const Obj::Property* property : properties) {
    if (!isUsersValue(object, property)) continue;
    // A selection that the object's choices leave unused (a condition on all bodies) is not
    // read back.
    if (dynamic_cast<const Obj::PropertySelection*>(property) && property->testStatus(Obj::Property::Hidden))
      continue;
    const char* name = object.get_property_name(property);
    const std::string value = valueOf(property);
    // Kinds that valueOf does not cover are left out entirely, so they cannot appear as lost
    // later.
    if (name && !value.empty()) state[name] = value;
  }
  // The parentheses set the label's key apart from ordinary property names.
  if (const auto* named = dynamic_cast<const Obj::ProjectObject*>(&object)) state["(name)"] = named->Label.get_value();
  return state;
}

/// The properties of the objects `kinds` of a reopened project that do not read back as they
/// were before saving, one line each ("kind.property: set …, read …"); empty where all do.
std::string lostProperties(const Obj::Project& again, const std::map<unsigned int, std::string>& kinds,
                           const std::map<unsigned int, std::map<std::string, std::string>>& before) {
  std::ostringstream lost;
  for (const auto& [id, kind] : kinds) {
    const auto was = before.find(id);
    // An object with no recorded state has nothing to be compared with and is skipped without a
    // line.
    if (was == before.end()) continue;
    Obj::ProjectObject* object = again.get_object(id);
    if (!object) {
      lost << kind << ": not read back\n";
      continue;
    }
    const auto after = stateOf(*object);
    // Only properties recorded before saving are checked; one that appears only after reopening is
    // not reported. One that is gone reads as "(none)", as in "Load.Force: set 0x1p+0, read
    // (none)".
    for (const auto& [property, value] : was->second) {
      const auto found = after.find(property);
      const std::string back = found == after.end() ? "(none)" : found->second;
      if (back != value) lost << kind << "." << property << ": set " << value << ", read " << back << "\n";
    }
  }
  return lost.str();
}

}  // namespace femstand
