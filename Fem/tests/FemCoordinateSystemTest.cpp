// Coordinate systems and their folder: defaults and visibility (one rule for construction,
// reading and changes), each object in a group of its own below its folder, and the folder's
// check.

#include <gtest/gtest.h>

#include <map>

#include <json/json.h>

#include "Fem/FemCoordinateSystemBase.h"
#include "Fem/FemCoordinateSystems.h"
#include "FemProjectSupport.h"

using femstand::FemTest;

namespace {

// Checks coordinate systems inside their folder: which properties are shown for each way of
// defining origin and axes, where the systems are stored in the project file, and what comes back
// from it. SetUp makes the folder and registers it as the project's coordinate-system key object,
// which is how the tests reach it again after a reopening. Systems are created in the project and
// then joined to the folder through one helper. The storage tests note ids first, then save,
// reopen and look the objects up by those ids.
class FemCoordinateSystemTest : public FemTest {
 protected:
  void SetUp() override {
    FemTest::SetUp();
    folder = dynamic_cast<Fem::FemCoordinateSystems*>(fem->add_object("Fem::FemCoordinateSystems", "Coordinate Systems"));
    // Registering the folder is what lets getCoordinateSystems return it, both here and in the
    // project read back.
    fem->setKeyObjects(geometry, folder, mesh, nullptr, study, solution);
  }
  // className and T have to name the same class or a derived one, since the cast gives null for an
  // object of another type.
  template <class T>
  T* add(const char* className, const char* label) {
    auto* system = dynamic_cast<T*>(fem->add_object(className, label));
    folder->addObject(system);
    return system;
  }
  static bool hidden(const Obj::Property& p) { return p.testStatus(Obj::Property::Hidden); }
  Fem::FemCoordinateSystems* folder = nullptr;
};

TEST_F(FemCoordinateSystemTest, DefaultsAndVisibility) {
  auto* local = add<Fem::FemCoordinateSystem>("Fem::FemCoordinateSystem", "Coordinate System");
  ASSERT_TRUE(local);
  EXPECT_STREQ(local->Type.get_value_asString(), "Cartesian");
  EXPECT_STREQ(local->PAxisDefinedBy.get_value_asString(), "Global X Axis");
  EXPECT_STREQ(local->OAxis.get_value_asString(), "Y");
  // By default neither axis is taken from geometry, so both axis selections are hidden, while the
  // origin's selection is shown.
  EXPECT_TRUE(hidden(local->PAxisGeometry) && hidden(local->OAxisGeometry));
  EXPECT_FALSE(hidden(local->Geometry));
  EXPECT_TRUE(local->OriginX.testStatus(Obj::Property::ReadOnly));
  EXPECT_DOUBLE_EQ(local->ZAxisData.get_value().z, 1.0);
  EXPECT_STREQ(local->BaseConfiguration.get_value(), "Absolute");
  // Index 0 takes the principal axis from geometry and shows its selection; index 4, a fixed
  // vector, hides it again.
  local->PAxisDefinedBy.set_value(0L);
  EXPECT_FALSE(hidden(local->PAxisGeometry));
  local->PAxisDefinedBy.set_value(4L);
  EXPECT_TRUE(hidden(local->PAxisGeometry));
  // The orientation axis has a list of its own, in which geometry is index 1 and not 0 as for the
  // principal axis. The two indexes cannot be exchanged.
  local->OAxisDefinedBy.set_value(1L);
  EXPECT_FALSE(hidden(local->OAxisGeometry));
  // Index 2 defines the origin by global coordinates, which need no selected geometry.
  local->DefinedBy.set_value(2L);
  EXPECT_TRUE(hidden(local->Geometry));

  auto* global = add<Fem::FemCoordinateSystemGlobal>("Fem::FemCoordinateSystemGlobal", "Global");
  EXPECT_TRUE(global->Type.testStatus(Obj::Property::ReadOnly));
  EXPECT_TRUE(hidden(global->DefinedBy) && hidden(global->Geometry));
  Json::Value record;
  global->save_jsonDB(record);
  // The record carries the name of the base class, not that of the global system's own class.
  EXPECT_EQ(record["class"].asString(), "Fem::FemCoordinateSystemBase");

  EXPECT_EQ(folder->check_input(), Interface::Valid);
  local->suppress();
  EXPECT_EQ(local->check_input(), Interface::Suppressed);
}

TEST_F(FemCoordinateSystemTest, EachSystemInAGroupOfItsOwnBelowTheFolder) {
  Fem::FemPart* part = addBox(fem, 1, 1, 1, "A");
  auto* global = add<Fem::FemCoordinateSystemGlobal>("Fem::FemCoordinateSystemGlobal", "Global");
  auto* local = add<Fem::FemCoordinateSystem>("Fem::FemCoordinateSystem", "Local");
  local->PAxisDefinedBy.set_value(0L);
  local->PAxisGeometry.set_value(part, "Face3");
  local->Geometry.set_value(part, "Vertex1");
  // A number beside the selected vertex: 2.5 has to be read back as it was stored.
  local->OriginX.set_value(2.5);
  // The ids in the order of joining. They are compared as a sequence later, so members read back
  // in another order would fail.
  const std::vector<unsigned int> order = {global->getObjectId(), local->getObjectId()};
  const unsigned int localId = local->getObjectId();
  const std::string file = scratch("systems") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  // The path of the folder's group. A system's group lies one level below it, for example
  // /Tree/Proj1/Obj5/Obj7 for system 7 in folder 5 of project 1.
  const std::string own = "/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj" + std::to_string(folder->getObjectId());
  const std::string dump = femstand::h5dump(
      {"-A", "-g", QString::fromStdString(own + "/Obj" + std::to_string(localId)), QString::fromStdString(file)});
  // ID, Label and Version are in the list because a system has to carry its own identity in its
  // group, next to its settings.
  for (const char* name : {"ClassType", "PAxis", "PAxisObjects", "PAxisEntities", "OAxisDefinedBy", "CSType",
                           "DefinedBy", "GeometryObjects", "OriginX", "XAxisData", "ID", "Label", "Version"})
    EXPECT_NE(dump.find(std::string("ATTRIBUTE \"") + name + "\""), std::string::npos) << name;
  // The closing quote matters: without it the names of the folder's class and of the global
  // system's class would match too.
  EXPECT_NE(dump.find("\"Fem::FemCoordinateSystem\""), std::string::npos);
  // The folder keeps its own identity.
  const std::string folderDump = femstand::h5dump(
      {"-a", QString::fromStdString(own + "/Label"), QString::fromStdString(file)});
  // Had a system written its attributes into the folder's group, the label here would be Global or
  // Local.
  EXPECT_NE(folderDump.find("\"Coordinate Systems\""), std::string::npos) << folderDump;

  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_TRUE(project);
  auto* again = dynamic_cast<Fem::FemCoordinateSystems*>(project->getCoordinateSystems());
  ASSERT_TRUE(again);
  std::vector<unsigned int> ids;
  for (const Obj::ProjectObject* member : again->Member.get_values()) ids.push_back(member->getObjectId());
  EXPECT_EQ(ids, order);
  auto* read = dynamic_cast<Fem::FemCoordinateSystem*>(project->get_object(localId));
  ASSERT_TRUE(read);
  // The parent has to be the folder object of the reopened project, not merely one with the same
  // id.
  EXPECT_EQ(read->getParent(), again);
  EXPECT_DOUBLE_EQ(read->OriginX.get_value(), 2.5);
  EXPECT_EQ(read->PAxisGeometry.names, std::vector<std::string>{"Face3"});
  EXPECT_FALSE(hidden(read->PAxisGeometry));  // the same rule after reading
  // How the orientation axis is defined was never changed, so its selection stays hidden while the
  // principal one is shown.
  EXPECT_TRUE(hidden(read->OAxisGeometry));
}

}  // namespace

namespace {

// A selection that names a part no longer in the project keeps its other entries, each with
// its own sub-element, through a save and a reading: origin, principal and orientation axis.
TEST_F(FemCoordinateSystemTest, ASelectionNamingAMissingPartKeepsItsOtherEntries) {
  Fem::FemPart* part = addBox(fem, 1, 1, 1, "A");
  const unsigned int partId = part->getObjectId();
  const unsigned int missing = partId + 1000;
  auto* local = add<Fem::FemCoordinateSystem>("Fem::FemCoordinateSystem", "Local");
  // Both axes are set to be defined by geometry, with index 0 for the one and 1 for the other, so
  // all three selections are in use when saved.
  local->PAxisDefinedBy.set_value(0L);
  local->OAxisDefinedBy.set_value(1L);
  // The missing id stands first in two selections and last in the third. For the origin, losing
  // only the id would leave the part with Vertex2 instead of Vertex1.
  local->Geometry.set_values_no_event(fem, {missing, partId}, {"Vertex2", "Vertex1"});
  local->PAxisGeometry.set_values_no_event(fem, {partId, missing}, {"Face3", "Face5"});
  local->OAxisGeometry.set_values_no_event(fem, {missing, partId}, {"Edge7", "Edge4"});
  const unsigned int localId = local->getObjectId();
  const std::string file = scratch("systems-missing") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* read = dynamic_cast<Fem::FemCoordinateSystem*>(
      Obj::Application::_pcSingleton->get_project("Fem")->get_object(localId));
  // This has to stop the test on null, since the table below binds references to members of read.
  ASSERT_TRUE(read);
  const struct {
    const Obj::PropertySelection& selection;
    const char* name;
  } cases[] = {{read->Geometry, "Vertex1"}, {read->PAxisGeometry, "Face3"}, {read->OAxisGeometry, "Edge4"}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.selection.get_valueIds(), std::vector<unsigned int>{partId}) << c.name;
    EXPECT_EQ(c.selection.names, std::vector<std::string>{c.name}) << c.name;
  }
}

// A system defined by a named selection or by global coordinates keeps the origin's geometry
// it was given through a save and a reading: switched back to geometry, it has it again.
TEST_F(FemCoordinateSystemTest, TheOriginsGeometryStaysWhileTheSystemIsDefinedOtherwise) {
  Fem::FemPart* part = addBox(fem, 1, 1, 1, "A");
  const unsigned int partId = part->getObjectId();
  std::map<long, unsigned int> systems;  // by how each is defined
  for (const long definedBy : {1L, 2L}) {
    auto* local = add<Fem::FemCoordinateSystem>("Fem::FemCoordinateSystem", "Local");
    // The geometry is chosen while the system is still defined by it, and only then is the
    // definition changed, so the selection is hidden but filled when saved.
    local->Geometry.set_value(part, "Vertex1");
    local->DefinedBy.set_value(definedBy);
    systems[definedBy] = local->getObjectId();
  }
  const std::string file = scratch("systems-defined-otherwise") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  for (const auto& [definedBy, id] : systems) {
    // The list of names is indexed by the same number as DefinedBy, so a failure tells which
    // definition it belongs to.
    SCOPED_TRACE(Fem::FemCoordinateSystemBase::ScopingMethodEnums[definedBy]);
    auto* read = dynamic_cast<Fem::FemCoordinateSystem*>(Obj::Application::_pcSingleton->get_project("Fem")->get_object(id));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->DefinedBy.get_value(), definedBy);
    // Going back to geometry must bring out the stored selection. A save that skipped selections
    // not in use would leave it empty here.
    read->DefinedBy.set_value(0L);
    EXPECT_EQ(read->Geometry.get_valueIds(), std::vector<unsigned int>{partId});
    EXPECT_EQ(read->Geometry.names, std::vector<std::string>{"Vertex1"});
  }
}

}  // namespace
