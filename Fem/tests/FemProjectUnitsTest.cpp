// A project that stays open while a project file of other units is opened beside it: the
// file's units become the session's, and the open project's values go over to them, so that
// they keep their size in the session, in the next save and after reopening that save. A file
// whose units this program does not know is refused and leaves the session as it was.

#include <gtest/gtest.h>
#include <hdf5.h>

#include <QFile>
#include <cmath>

#include <gp_Pnt.hxx>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "CAEBC.h"
#include "CAEBodyC.h"
#include "DeckUnitSystem.h"
#include "EditorCoreData.h"
#include "Fem/CrossSectionData.h"
#include "Fem/CrossSectionObject.h"
#include "Fem/FemBCFlow.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemBCRemote.h"
#include "Fem/FemBCStructural.h"
#include "Fem/FemBCThermal.h"
#include "Fem/FemConditionBase.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/ProjectCrossSection.h"
#include "Fem/ProjectFem.h"
#include "MyCrossSection.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "MeshTestSupport.h"
#include "PropertyBCQuantity.h"
#include "PropertyQuantity.h"
#include "TypeInfo.h"
#include "UnitsHub.h"

using femstand::FemTest;

namespace {

class FemProjectUnitsTest : public FemTest {
 protected:
  void SetUp() override {
    FemTest::SetUp();
    saved = kvUnit::UnitsHub::_pcSingleton->systems;
  }
  void TearDown() override {
    kvUnit::UnitsHub::_pcSingleton->systems = saved;
    FemTest::TearDown();
  }
  /// The session's unit system goes over to `system`, the open projects with it.
  static void useSystem(const char* system) {
    kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
    hub->setSystemUnits(QString(system));
    for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects()) project->onUnitsChanged(hub->systems);
  }
  /// Saves the session's projects in metres, goes over to millimetres and opens the save again:
  /// the project of that name as the file brings it back, in the file's metres (null on failure).
  Obj::Project* reopenedInMillimetres(const std::string& name, const char* project) {
    const std::string file = scratch(name) + "/" + name + ".kvdb";
    if (!saveAs(file)) return nullptr;
    useSystem("MMKS");
    if (!reopen(file)) return nullptr;
    EXPECT_EQ(kvUnit::UnitsHub::_pcSingleton->getSystemUnitsShortLabel(), "MKS");
    return Obj::Application::_pcSingleton->get_project(project);
  }
  /// The session's unit system goes over to the one numbered `system`, the open projects with it.
  static void useSystemNumber(int system) {
    kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
    hub->systems.system = kvUnit::UnitSystemType(system);
    for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects()) project->onUnitsChanged(hub->systems);
  }
  /// Record slots (of step 1) and the quantities of their values. A spring's constant is a force
  /// per length, as the decks take it (the units' stiffness is a foundation's, a pressure per length).
  using Slots = std::vector<std::pair<std::size_t, kvUnit::kvQuantity>>;
  static constexpr kvUnit::kvQuantity kForcePerLength = kvUnit::kvQuantity(-1);
  /// The values of `entry` in the slots `checked`, from the session's system into SI as the decks
  /// take them; empty without an entry.
  static std::vector<double> stepOneInSi(const kvCAE::BCEntry* entry, const Slots& checked) {
    std::vector<double> values;
    if (!entry) return values;
    const auto units = kvCAE::DeckUnitSystem::between(unsigned(kvUnit::UnitsHub::_pcSingleton->systems.system), 1);
    for (const auto& [slot, quantity] : checked) {
      const double v = slot < entry->values.size() ? entry->values[slot] : std::nan("");
      values.push_back(quantity == kForcePerLength
                           ? units.siValue(kvUnit::kvqForce, v) / units.siValue(kvUnit::kvqLength, 1.0)
                           : units.siValue(quantity, v));
    }
    return values;
  }
  /// The sizes `now` are those of `first`, to 1e-9 relative; `what` names them.
  static void expectSameSizes(const std::vector<double>& now, const std::vector<double>& first, const std::string& what) {
    ASSERT_EQ(now.size(), first.size()) << what;
    for (std::size_t k = 0; k < now.size(); ++k)
      EXPECT_NEAR(now[k], first[k], 1e-9 * std::abs(first[k])) << what << " slot " << k;
  }
  kvUnit::UnitSystemsDS saved;
};

TEST_F(FemProjectUnitsTest, AnOpenProjectKeepsItsSizesWhenAFileOfOtherUnitsIsOpenedBesideIt) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  Obj::Application& app = *Obj::Application::_pcSingleton;
  // A file saved in millimetres.
  useSystem("MMKS");
  const std::string millimetres = scratch("mm") + "/mm.kvdb";
  ASSERT_TRUE(saveAs(millimetres));
  app.close_all_projects();
  app.setApplicationFile("");

  // A project in metres with a shell 2 mm thick and an ambient temperature of 300 K, with
  // ids that the file does not use (a stand-in project takes the file's ids meanwhile).
  useSystem("MKS");
  hub->setTemperatureUnits(QString("Kelvin"));
  newFemProject("Filler");
  Fem::ProjectFem* open = newFemProject("Open");
  Fem::FemPart* shell = addBox(open, 1, 1, 1, "Shell");
  shell->Thickness.set_value(0.002);
  open->AmbientTemperature.set_value(300.0);
  const unsigned int shellId = shell->getObjectId();
  ASSERT_TRUE(app.close_project("Filler"));

  // Opening the millimetre file beside it: the session works in millimetres and Celsius now.
  ASSERT_TRUE(app.resume_from_file(Obj::AppDPHdf5DB, millimetres.c_str()));
  ASSERT_EQ(hub->getSystemUnitsShortLabel(), "MMKS");
  EXPECT_NEAR(shell->Thickness.get_value(), 2.0, 1e-12);
  EXPECT_NEAR(open->AmbientTemperature.get_value(), 26.85, 1e-9);

  // Saved together and opened again in a session of metres, it comes back 2 mm thick.
  const std::string both = scratch("both") + "/both.kvdb";
  ASSERT_TRUE(saveAs(both));
  useSystem("MKS");
  ASSERT_TRUE(reopen(both));
  auto* again = dynamic_cast<Fem::ProjectFem*>(app.get_project("Open"));
  ASSERT_TRUE(again);
  auto* part = dynamic_cast<Fem::FemPart*>(again->get_object(shellId));
  ASSERT_TRUE(part);
  ASSERT_EQ(hub->getSystemUnitsShortLabel(), "MMKS");
  EXPECT_NEAR(part->Thickness.get_value(), 2.0, 1e-12);
  EXPECT_NEAR(again->AmbientTemperature.get_value(), 26.85, 1e-9);
}

// An imported part holds its shape in the session's length unit, as its placement is: when the
// units change, both go over to the new unit, so the part keeps its size and place (it grew a
// thousandfold from millimetres to metres while its placement shrank). Its scale then starts
// from the imported size in the new unit, and a save and a reopen keep the size.
TEST_F(FemProjectUnitsTest, AnImportedPartKeepsItsSizeAndPlaceWhenTheUnitsChange) {
  useSystem("MMKS");
  Fem::ProjectFem* project = newFemProject("Parts");
  Fem::FemPart* placed = addBox(project, 10, 20, 30, "Placed");
  Viraz::SpaceLocation placement;
  placement.setPosition(Viraz::Vector3<double>(100, 0, 0));
  placement.setRotation(Viraz::SpaceRotation(Viraz::Vector3<double>(0, 0, 1), M_PI / 2));
  placed->Placement.set_value(placement);
  Fem::FemPart* scaled = addBox(project, 10, 20, 30, "Scaled");
  scaled->Scale.set_value(2.0);
  // Read from a file, as an import makes them: their shapes are saved in shape files.
  placed->Source.set_value("STEP");
  scaled->Source.set_value("STEP");
  const unsigned int placedId = placed->getObjectId(), scaledId = scaled->getObjectId();
  // Sizes in millimetres: volume, centre, box.
  struct Size {
    double volume;
    gp_Pnt centre;
    std::vector<double> box;
  };
  const Size placedSize{6000, gp_Pnt(90, 5, 15), {80, 0, 0, 100, 10, 30}};
  const Size scaledSize{48000, gp_Pnt(10, 20, 30), {0, 0, 0, 20, 40, 60}};
  const auto expectSize = [](Geom::ShapeFeature* part, const Size& size, double mm, const std::string& what) {
    ASSERT_NE(part, nullptr) << what;
    EXPECT_NEAR(femtest::volumeOf(part->Shape.get_value()), size.volume * mm * mm * mm, 1e-9 * size.volume * mm * mm * mm)
        << what;
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(part->getCenter(x, y, z)) << what;
    EXPECT_NEAR(x, size.centre.X() * mm, 1e-9 * mm) << what;
    EXPECT_NEAR(y, size.centre.Y() * mm, 1e-9 * mm) << what;
    EXPECT_NEAR(z, size.centre.Z() * mm, 1e-9 * mm) << what;
    const std::vector<double> box = part->getBoundingBox();
    ASSERT_EQ(box.size(), 6u) << what;
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], size.box[k] * mm, 1e-6 * mm) << what << " box " << k;
  };
  expectSize(placed, placedSize, 1.0, "placed part in millimetres");
  expectSize(scaled, scaledSize, 1.0, "scaled part in millimetres");

  useSystem("MKS");
  expectSize(placed, placedSize, 1e-3, "placed part in metres");
  expectSize(scaled, scaledSize, 1e-3, "scaled part in metres");
  EXPECT_NEAR(placed->Placement.get_value().getPosition().x, 0.1, 1e-15);
  // The scale is of the imported size, which is 10 x 20 x 30 mm in metres now.
  scaled->Scale.set_value(3.0);
  expectSize(scaled, {162000, gp_Pnt(15, 30, 45), {0, 0, 0, 30, 60, 90}}, 1e-3, "scale 3 in metres");
  scaled->Scale.set_value(2.0);

  Obj::Project* again = reopenedInMillimetres("parts", "Parts");
  ASSERT_NE(again, nullptr);
  expectSize(dynamic_cast<Geom::ShapeFeature*>(again->get_object(placedId)), placedSize, 1e-3, "placed part reopened");
  expectSize(dynamic_cast<Geom::ShapeFeature*>(again->get_object(scaledId)), scaledSize, 1e-3, "scaled part reopened");
  // And back to millimetres, from the reopened project.
  useSystem("MMKS");
  expectSize(dynamic_cast<Geom::ShapeFeature*>(again->get_object(placedId)), placedSize, 1.0,
             "placed part back in millimetres");
  expectSize(dynamic_cast<Geom::ShapeFeature*>(again->get_object(scaledId)), scaledSize, 1.0,
             "scaled part back in millimetres");
}

// A surface-mesh part holds its triangles and its placement in the session's length unit, as a
// shape part does: when the units change, both go over to the new unit, so the part keeps its
// size and place beside the shape parts (its numbers stayed, and a 10 mm part became 10 m in
// metres). Its scale then starts from the imported size in the new unit, and a save and a
// reopen keep the size.
TEST_F(FemProjectUnitsTest, ASurfaceMeshPartKeepsItsSizeAndPlaceWhenTheUnitsChange) {
  useSystem("MMKS");
  Fem::ProjectFem* project = newFemProject("Skins");
  auto* skin = dynamic_cast<Fem::FemSurfaceMesh*>(project->add_object("Fem::FemSurfaceMesh", "Skin"));
  ASSERT_NE(skin, nullptr);
  skin->Mesh.set_value(*femtest::unitCube());
  skin->Source.set_value("cube.stl");
  Viraz::SpaceLocation placement;
  placement.setPosition(Viraz::Vector3<double>(100, 0, 0));
  placement.setRotation(Viraz::SpaceRotation(Viraz::Vector3<double>(0, 0, 1), M_PI / 2));
  skin->Placement.set_value(placement);
  skin->Scale.set_value(10.0);
  const unsigned int skinId = skin->getObjectId();
  // The placed box in millimetres: the 10 mm cube turned a quarter about z and moved to x = 100.
  const std::vector<double> placed{90, 0, 0, 100, 10, 10};
  const auto expectBox = [](Mesh::MeshFeature* part, const std::vector<double>& box, double mm, const std::string& what) {
    ASSERT_NE(part, nullptr) << what;
    const std::vector<double> found = part->getBoundingBox();
    ASSERT_EQ(found.size(), 6u) << what;
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(found[k], box[k] * mm, 1e-5 * 100 * mm) << what << " box " << k;
  };
  expectBox(skin, placed, 1.0, "in millimetres");

  useSystem("MKS");
  expectBox(skin, placed, 1e-3, "in metres");
  EXPECT_NEAR(skin->Placement.get_value().getPosition().x, 0.1, 1e-15);
  // The scale is of the imported size, a cube of 1 mm, which is 0.001 m now.
  skin->Scale.set_value(3.0);
  expectBox(skin, {97, 0, 0, 100, 3, 3}, 1e-3, "scale 3 in metres");
  skin->Scale.set_value(10.0);

  Obj::Project* again = reopenedInMillimetres("skins", "Skins");
  ASSERT_NE(again, nullptr);
  auto* reopened = dynamic_cast<Fem::FemSurfaceMesh*>(again->get_object(skinId));
  expectBox(reopened, placed, 1e-3, "reopened");
  // And back to millimetres, from the reopened project.
  useSystem("MMKS");
  expectBox(reopened, placed, 1.0, "back in millimetres");
  EXPECT_NEAR(reopened->Placement.get_value().getPosition().x, 100.0, 1e-9);
}

/// Stores `text` as the variable-length text attribute `name` of the file's "/Units" group; with
/// `asNumber`, the 64-bit integer 7 in its place.
void setUnitsText(const std::string& file, const char* name, const std::string& text, bool asNumber = false) {
  const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  ASSERT_GE(handle, 0) << file;
  const hid_t group = H5Gopen2(handle, "/Units", H5P_DEFAULT);
  EXPECT_GE(group, 0);
  if (H5Aexists(group, name) > 0) H5Adelete(group, name);
  const hid_t type = asNumber ? H5Tcopy(H5T_NATIVE_INT64) : H5Tcopy(H5T_C_S1);
  if (!asNumber) H5Tset_size(type, H5T_VARIABLE);
  const hid_t space = H5Screate(H5S_SCALAR);
  const hid_t attribute = H5Acreate2(group, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
  const char* value = text.c_str();
  const long long number = 7;
  EXPECT_GE(asNumber ? H5Awrite(attribute, type, &number) : H5Awrite(attribute, type, &value), 0);
  H5Aclose(attribute);
  H5Sclose(space);
  H5Tclose(type);
  H5Gclose(group);
  H5Fclose(handle);
}

TEST_F(FemProjectUnitsTest, AFileOfUnitsThisProgramDoesNotKnowIsRefusedAndLeavesTheSessionAsItWas) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  Obj::Application& app = *Obj::Application::_pcSingleton;
  useSystem("MMKS");
  const std::string folder = scratch("file");
  const std::string saved = folder + "/saved.kvdb";
  ASSERT_TRUE(saveAs(saved));
  app.close_all_projects();
  app.setApplicationFile("");
  // A unit that the attribute names and this program does not know, or an attribute that
  // holds a number in place of a text (which names no unit at all: read in the session's
  // units, a file of millimetres came back a thousand times its size in a session of metres).
  const struct {
    const char* attribute;
    const char* text;
    bool asNumber;
    std::string named;
  } cases[] = {{"systemUnits", "FURLONG", false, "'FURLONG'"},
               {"angleUnits", "Gradians", false, "'Gradians'"},
               {"angularVelocityUnits", "deg/s", false, "'deg/s'"},
               {"temperatureUnits", "Reaumur", false, "'Reaumur'"},
               // Scales that no metric system measures temperatures on: the file's temperatures
               // were read as Celsius, or in whatever scale the session held.
               {"temperatureUnits", "Fahrenheit", false, "its temperatures in Fahrenheit"},
               {"temperatureUnits", "Rankine", false, "its temperatures in Rankine"},
               {"systemUnits", "", true, "/Units/systemUnits holds no text"},
               {"angleUnits", "", true, "/Units/angleUnits holds no text"},
               {"angularVelocityUnits", "", true, "/Units/angularVelocityUnits holds no text"},
               {"temperatureUnits", "", true, "/Units/temperatureUnits holds no text"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.attribute) + (c.asNumber ? " as a number" : ""));
    const std::string file = folder + "/" + c.attribute + (c.asNumber ? "-number" : "") + ".kvdb";
    QFile::remove(QString::fromStdString(file));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(saved), QString::fromStdString(file)));
    setUnitsText(file, c.attribute, c.text, c.asNumber);
    useSystem("MKS");
    const kvUnit::UnitSystemsDS before = hub->systems;
    femtest::ConsoleCapture console;
    EXPECT_FALSE(app.resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
    EXPECT_TRUE(console.anyErrorContains(c.named)) << console.transcript();
    EXPECT_TRUE(app.get_projects().empty());
    EXPECT_EQ(hub->systems.system, before.system);
    EXPECT_EQ(hub->systems.angle, before.angle);
    EXPECT_EQ(hub->systems.angularVelocity, before.angularVelocity);
    EXPECT_EQ(hub->systems.temperature, before.temperature);
  }
  // The file as saved opens, in its own units.
  useSystem("MKS");
  ASSERT_TRUE(reopen(saved));
  EXPECT_EQ(hub->getSystemUnitsShortLabel(), "MMKS");
  // A file of a U.S. system stores its temperatures in Fahrenheit, which its system takes.
  useSystem("BIN");
  const std::string inches = folder + "/inches.kvdb";
  ASSERT_TRUE(saveAs(inches));
  useSystem("MKS");
  ASSERT_TRUE(reopen(inches));
  EXPECT_EQ(hub->getSystemUnitsShortLabel(), "BIN");
  EXPECT_EQ(hub->getUnitTemperatureLabel(), "Fahrenheit");
  // The Rankine scale is none of that system's, nor are the metric ones: a file saying Celsius
  // had its temperatures read in Fahrenheit.
  app.close_all_projects();
  app.setApplicationFile("");
  for (const char* scale : {"Rankine", "Celsius", "Kelvin"}) {
    SCOPED_TRACE(scale);
    setUnitsText(inches, "temperatureUnits", scale, false);
    useSystem("MKS");
    femtest::ConsoleCapture console;
    EXPECT_FALSE(app.resume_from_file(Obj::AppDPHdf5DB, inches.c_str()));
    EXPECT_TRUE(console.anyErrorContains(std::string("its temperatures in ") + scale + ", which the unit system 'BIN'"))
        << console.transcript();
    EXPECT_TRUE(app.get_projects().empty());
    EXPECT_EQ(hub->getSystemUnitsShortLabel(), "MKS");
    app.close_all_projects();
    app.setApplicationFile("");
  }
}

/// The numbers of a user's quantity in the metric unit of its kind (one, or three for a
/// vector): the size it stands for, whatever the unit it is held in. Empty for what is no
/// quantity.
std::vector<double> metricSizesOf(const Obj::Property* property) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  auto metric = [hub](kvUnit::kvQuantity kind, kvUnit::UnitType unit, double value) {
    return hub->convertByUnit(kind, value, unit, hub->getMetricUnitType(kind));
  };
  if (const auto* q = dynamic_cast<const Obj::PropertyQuantity*>(property))
    return {metric(q->kind, q->unit, q->get_value())};
  if (const auto* q = dynamic_cast<const Obj::PropertyBCQuantity*>(property))
    return {metric(q->kind, q->unit, q->get_value())};
  if (const auto* v = dynamic_cast<const Obj::PropertyQuantityVector*>(property)) {
    const Viraz::Vector3<double> x = v->get_value();
    return {metric(v->kind, v->unit, x.x), metric(v->kind, v->unit, x.y), metric(v->kind, v->unit, x.z)};
  }
  return {};
}

/// The user's quantities of an object (what the editor shows and lets change) by name.
std::map<std::string, std::vector<double>> quantitiesOf(const Obj::ProjectObject& object) {
  std::vector<Obj::Property*> properties;
  object.get_property_array(properties);
  std::map<std::string, std::vector<double>> sizes;
  for (const Obj::Property* property : properties) {
    const char* name = object.get_property_name(property);
    if (!name || object.is_read_only(property) ||
        (object.get_property_type(property) & (Obj::Prop_ReadOnly | Obj::Prop_Hidden)))
      continue;
    std::vector<double> size = metricSizesOf(property);
    if (!size.empty()) sizes[name] = std::move(size);
  }
  return sizes;
}

/// One line for each quantity whose size differs from the one recorded ("kind.name: was …, is …").
std::string changedSizes(const Obj::Project& project, const std::map<unsigned int, std::string>& kinds,
                         const std::map<unsigned int, std::map<std::string, std::vector<double>>>& before) {
  std::ostringstream changed;
  changed.precision(17);
  for (const auto& [id, kind] : kinds) {
    const Obj::ProjectObject* object = project.get_object(id);
    if (!object) {
      changed << kind << ": not there\n";
      continue;
    }
    const auto now = quantitiesOf(*object);
    for (const auto& [name, was] : before.at(id)) {
      const auto found = now.find(name);
      bool same = found != now.end() && found->second.size() == was.size();
      for (std::size_t k = 0; same && k < was.size(); ++k)
        same = std::abs(found->second[k] - was[k]) <= 1e-9 * std::max(1.0, std::abs(was[k]));
      if (same) continue;
      changed << kind << "." << name << ": was";
      for (double v : was) changed << " " << v;
      changed << ", is";
      if (found != now.end())
        for (double v : found->second) changed << " " << v;
      changed << "\n";
    }
  }
  return changed.str();
}

// Every quantity that a user sets on an object of any kind keeps the size it stands for when
// the session goes over to other units, and in the file saved in those units when it is read
// again in a session of yet other units.
TEST_F(FemProjectUnitsTest, EveryQuantityOfEveryObjectKindKeepsItsSizeThroughAUnitChangeAndAReopen) {
  useSystem("MKS");
  kvUnit::UnitsHub::_pcSingleton->setTemperatureUnits(QString("Kelvin"));
  addBox(fem, 1, 2, 3, "Box");
  std::vector<Viraz::TypeInfo> types;
  Viraz::TypeInfo::get_all_inherited_from(Viraz::TypeInfo::get_type_from_name("Obj::ProjectObject"), types);
  std::map<unsigned int, std::string> kinds;
  for (const Viraz::TypeInfo& type : types) {
    const std::string name = type.get_name();
    if (name.rfind("Fem::", 0) != 0 || name == "Fem::FemSolutionInformation") continue;
    Obj::ProjectObject* object = nullptr;
    try {
      object = fem->add_object(name.c_str(), "Object");
    } catch (...) {
      continue;
    }
    if (object) kinds[object->getObjectId()] = name;
  }
  ASSERT_GT(kinds.size(), 100u);
  // Each quantity a value of its own, inside the range the editor holds it to.
  std::map<unsigned int, std::map<std::string, std::vector<double>>> before;
  int n = 0;
  for (const auto& [id, kind] : kinds) femstand::giveEachQuantityAValue(*fem->get_object(id), n);
  std::size_t quantities = 0;
  for (const auto& [id, kind] : kinds) {
    before[id] = quantitiesOf(*fem->get_object(id));
    quantities += before[id].size();
  }
  ASSERT_GT(quantities, 200u);

  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  hub->setAngleUnits(QString("Radians"));
  hub->setAngularVelocityUnits(QString("rad/s"));
  useSystem("BIN");
  EXPECT_EQ(changedSizes(*fem, kinds, before), "") << "after the change of units";
  const std::string file = scratch("sizes") + "/sizes.kvdb";
  ASSERT_TRUE(saveAs(file));
  hub->setAngleUnits(QString("Degrees"));
  hub->setAngularVelocityUnits(QString("RPM"));
  useSystem("MMKS");
  ASSERT_TRUE(reopen(file));
  ASSERT_EQ(hub->getSystemUnitsShortLabel(), "BIN");
  ASSERT_EQ(hub->getUnitAngleLabel(), "Radians");
  auto* again = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_TRUE(again);
  EXPECT_EQ(changedSizes(*again, kinds, before), "") << "after the reopen";
}

// The step table of every condition of the study follows the study's load-step end times through
// a change of units (here to microseconds): the study handed its converted times to the tables,
// which then converted their time columns once more, so that a step ending at 2 s stood at
// 2e12 us in the tables the amplitudes are made from.
TEST_F(FemProjectUnitsTest, EveryConditionsStepTableKeepsTheStudysEndTimesThroughAUnitChange) {
  useSystem("MKS");
  addBox(fem, 1, 2, 3, "Box");
  Fem::FemStudySettings* settings = study->getSettings();
  ASSERT_NE(settings, nullptr);
  settings->NumberOfSteps.set_value(3L);
  ASSERT_TRUE(settings->setEndTime(2, 2.5));
  auto times = [](Obj::ProjectObject& object) {
    kvGph::EditorCoreData* table = object.getCoreTableData();
    return table ? table->getValuesByColumn(table->getXAxisColumn()) : std::vector<double>();
  };
  auto studyTimes = [&] {
    std::vector<double> all{0.0};
    for (double t : settings->getEndTimes()) all.push_back(t);
    return all;
  };
  std::vector<Viraz::TypeInfo> types;
  Viraz::TypeInfo::get_all_inherited_from(Viraz::TypeInfo::get_type_from_name("Fem::FemConditionBase"), types);
  std::map<unsigned int, std::string> following;
  for (const Viraz::TypeInfo& type : types) {
    const std::string name = type.get_name();
    if (name.rfind("Fem::", 0) != 0) continue;
    Obj::ProjectObject* object = nullptr;
    try {
      object = fem->add_object(name.c_str(), "Condition");
    } catch (...) {
      continue;
    }
    if (!object) continue;
    study->Member.add_value(object);
    object->setParent(study);
    settings->updateBCEndTimes();
    // The kinds whose table follows the study's steps (a constant condition's has one row).
    if (times(*object) == studyTimes()) following[object->getObjectId()] = name;
  }
  ASSERT_GT(following.size(), 30u);
  useSystem("CMGuS");
  ASSERT_EQ(settings->getEndTimes(), (std::vector<double>{1e6, 2.5e6, 3e6}));
  std::ostringstream stale;
  for (const auto& [id, name] : following) {
    const std::vector<double> now = times(*fem->get_object(id));
    if (now != studyTimes()) {
      stale << name << ":";
      for (double t : now) stale << " " << t;
      stale << "\n";
    }
  }
  EXPECT_EQ(stale.str(), "");
}

// A second study, not the active one, through a switch to microseconds and back: its settings'
// end times and its conditions' step tables convert on their own (the project hands the end
// times to the active study's conditions only), each time column equal to its study's end
// times, each value column equal to that of a twin condition of the active study, and back in
// seconds every number is the one before, up to rounding.
TEST_F(FemProjectUnitsTest, ASecondStudysTimesAndValuesKeepTheirSizeThroughAUnitChange) {
  useSystem("MKS");
  addBox(fem, 1, 2, 3, "Box");
  auto* other = dynamic_cast<Fem::FemStudy*>(fem->add_object("Fem::FemStudy", "Second"));
  ASSERT_NE(other, nullptr);
  other->setSettings(dynamic_cast<Fem::FemStudySettings*>(fem->add_object("Fem::FemStudySettings", "Second Settings")));
  Fem::FemStudySettings* first = study->getSettings();
  Fem::FemStudySettings* second = other->getSettings();
  ASSERT_TRUE(first && second);
  ASSERT_EQ(fem->getStudy(), study);
  for (auto [settings, ends] : {std::pair{first, std::vector<double>{1.0, 2.5, 3.0}},
                                std::pair{second, std::vector<double>{2.0, 4.0, 9.0}}}) {
    settings->NumberOfSteps.set_value(3L);
    for (int step = 3; step >= 1; --step) ASSERT_TRUE(settings->setEndTime(step, ends[std::size_t(step - 1)]));
    ASSERT_EQ(settings->getEndTimes(), ends);
  }
  struct Kind {
    const char* type;
    std::function<void(Obj::ProjectObject&)> set;
  };
  const Kind kinds[] = {
      {"Fem::FemBCPressure", [](Obj::ProjectObject& o) { static_cast<Fem::FemBCPressure&>(o).NormalPressure.set_value(2.5e5); }},
      {"Fem::FemBCHeatFlux", [](Obj::ProjectObject& o) { static_cast<Fem::FemBCHeatFlux&>(o).HeatFlux.set_value(750.0); }},
      {"Fem::FemBCVelocity", [](Obj::ProjectObject& o) { static_cast<Fem::FemBCVelocity&>(o).VelocityX.set_value(2.0); }},
  };
  // Each kind in both studies: the active study's condition and the second's.
  std::vector<std::pair<Obj::ProjectObject*, Obj::ProjectObject*>> twins;
  for (const Kind& kind : kinds) {
    Obj::ProjectObject* pair[2] = {};
    for (int k = 0; k < 2; ++k) {
      Fem::FemStudy* owner = k == 0 ? study : other;
      pair[k] = fem->add_object(kind.type, kind.type);
      ASSERT_NE(pair[k], nullptr);
      owner->Member.add_value(pair[k]);
      pair[k]->setParent(owner);
      owner->getSettings()->updateBCEndTimes();
      kind.set(*pair[k]);
    }
    twins.emplace_back(pair[0], pair[1]);
  }
  auto columns = [](Obj::ProjectObject& o) {
    std::vector<std::vector<double>> all;
    kvGph::EditorCoreData* table = o.getCoreTableData();
    if (!table) return all;
    for (int c = 0; c < table->columnCount(); ++c) all.push_back(table->getValuesByColumn(c));
    return all;
  };
  auto withZero = [](const std::vector<double>& ends) {
    std::vector<double> all{0.0};
    all.insert(all.end(), ends.begin(), ends.end());
    return all;
  };
  std::vector<std::vector<std::vector<double>>> before;
  for (const auto& [mine, its] : twins) before.push_back(columns(*its));
  const auto expectClose = [](const std::vector<double>& now, const std::vector<double>& was, const std::string& what) {
    ASSERT_EQ(now.size(), was.size()) << what;
    for (std::size_t k = 0; k < now.size(); ++k) EXPECT_NEAR(now[k], was[k], 1e-12 * std::max(1.0, std::abs(was[k]))) << what << " " << k;
  };
  useSystem("CMGuS");
  expectClose(second->getEndTimes(), {2e6, 4e6, 9e6}, "second end times");
  expectClose(first->getEndTimes(), {1e6, 2.5e6, 3e6}, "first end times");
  for (const auto& [mine, its] : twins) {
    SCOPED_TRACE(its->Label.get_value());
    kvGph::EditorCoreData* table = its->getCoreTableData();
    ASSERT_NE(table, nullptr);
    const int x = table->getXAxisColumn();
    expectClose(table->getValuesByColumn(x), withZero(second->getEndTimes()), "second's times");
    const std::vector<std::vector<double>> a = columns(*mine), b = columns(*its);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t c = 0; c < a.size(); ++c)
      if (int(c) != x) expectClose(b[c], a[c], "column " + std::to_string(c));
  }
  // The second study's pressure in every step is its property's, converted once by its own class.
  {
    kvGph::EditorCoreData* table = twins[0].second->getCoreTableData();
    const std::vector<double> pressures = table->getValuesByColumn(table->getYAxisColumn(0));
    const double expected = static_cast<Fem::FemBCPressure*>(twins[0].second)->NormalPressure.get_value();
    EXPECT_NEAR(expected, 2.5e6, 1e-9 * 2.5e6);  // dyn/cm²
    ASSERT_EQ(pressures.size(), 4u);
    for (std::size_t row = 1; row < pressures.size(); ++row)
      EXPECT_NEAR(pressures[row], expected, 1e-9 * expected) << "step " << row;
  }
  useSystem("MKS");
  expectClose(second->getEndTimes(), {2.0, 4.0, 9.0}, "second end times back");
  for (std::size_t t = 0; t < twins.size(); ++t) {
    SCOPED_TRACE(twins[t].second->Label.get_value());
    const std::vector<std::vector<double>> now = columns(*twins[t].second);
    ASSERT_EQ(now.size(), before[t].size());
    for (std::size_t c = 0; c < now.size(); ++c) expectClose(now[c], before[t][c], "back, column " + std::to_string(c));
  }
}

// The case record of each condition whose value has a length in its unit, collected in SI and
// again after the session goes over to millimetres, inches and feet: every value the record
// hands on, taken back to SI as the decks take it, is the one collected first. A deck sweep
// compares decks only within systems of one length unit (a new length unit needs a new mesh),
// so a wrong conversion of such a value is seen here alone.
TEST_F(FemProjectUnitsTest, EveryConditionsCaseRecordKeepsItsSizeAcrossLengthUnits) {
  useSystemNumber(1);
  addBox(fem, 1, 2, 3, "Box");
  struct Kind {
    const char* type;
    /// Sets the condition's values in SI; answers the record slots checked.
    std::function<Slots(Obj::ProjectObject&)> set;
  };
  const Kind kinds[] = {
      {"Fem::FemBCSpring",
       [](Obj::ProjectObject& o) {
         static_cast<Fem::FemBCSpring&>(o).SpringConstant.set_value(3e6);
         return Slots{{0, kForcePerLength}};
       }},
      {"Fem::FemBCPressure",
       [](Obj::ProjectObject& o) {
         auto& c = static_cast<Fem::FemBCPressure&>(o);
         c.NormalPressure.set_value(2.5e5);
         return Slots{{0, c.NormalPressure.kind}};
       }},
      {"Fem::FemBCHeatFlux",
       [](Obj::ProjectObject& o) {
         auto& c = static_cast<Fem::FemBCHeatFlux&>(o);
         c.HeatFlux.set_value(750.0);
         return Slots{{0, c.HeatFlux.kind}};
       }},
      {"Fem::FemBCHeatConvection",
       [](Obj::ProjectObject& o) {
         auto& c = static_cast<Fem::FemBCHeatConvection&>(o);
         c.FilmCoefficient.set_value(35.0);
         c.AmbientTemperature.set_value(300.0);
         return Slots{{0, c.FilmCoefficient.kind}};
       }},
      {"Fem::FemBCVelocity",
       [](Obj::ProjectObject& o) {
         auto& c = static_cast<Fem::FemBCVelocity&>(o);
         c.VelocityX.set_value(2.0);
         c.VelocityY.set_value(-3.0);
         c.VelocityZ.set_value(0.5);
         return Slots{
             {0, c.VelocityX.kind}, {1, c.VelocityY.kind}, {2, c.VelocityZ.kind}};
       }},
      {"Fem::FemBCAcceleration",
       [](Obj::ProjectObject& o) {
         auto& c = static_cast<Fem::FemBCAcceleration&>(o);
         c.AccelerationX.set_value(9.81);
         c.AccelerationY.set_value(-1.5);
         c.AccelerationZ.set_value(0.25);
         return Slots{{0, c.AccelerationX.kind}, {1, c.AccelerationY.kind}, {2, c.AccelerationZ.kind}};
       }},
      {"Fem::FemBCDisplacement",
       [](Obj::ProjectObject& o) {
         auto& c = static_cast<Fem::FemBCDisplacement&>(o);
         c.DisplacementX.set_value(1e-3);
         c.DisplacementY.set_value(-2e-3);
         c.DisplacementZ.set_value(0.05);
         return Slots{{0, c.DisplacementX.kind}, {1, c.DisplacementY.kind}, {2, c.DisplacementZ.kind}};
       }},
      {"Fem::FemBCRemoteDisplacement",
       [](Obj::ProjectObject& o) {
         auto& c = static_cast<Fem::FemBCRemoteDisplacement&>(o);
         c.DisplacementX.set_value(2e-3);
         c.DisplacementZ.set_value(-4e-3);
         c.Mass.set_value(25.0);
         return Slots{{0, c.DisplacementX.kind}, {2, c.DisplacementZ.kind}};
       }},
  };
  Fem::FemStudySettings* settings = study->getSettings();
  ASSERT_NE(settings, nullptr);
  struct Row {
    const char* type;
    Fem::FemBoundaryCondition* condition;
    Slots checked;
  };
  std::vector<Row> rows;
  for (const Kind& kind : kinds) {
    auto* condition = dynamic_cast<Fem::FemBoundaryCondition*>(fem->add_object(kind.type, "Condition"));
    ASSERT_NE(condition, nullptr) << kind.type;
    study->Member.add_value(condition);
    condition->setParent(study);
    settings->updateBCEndTimes();
    rows.push_back({kind.type, condition, kind.set(*condition)});
  }
  // The record's checked values in SI, as the decks take them from the session's system.
  const auto inSi = [&](const Row& row) {
    kvCAE::CAEBC record(1);
    return row.condition->getBCValues(&record) ? stepOneInSi(record.getBCEntry(1), row.checked) : std::vector<double>();
  };

  std::vector<std::vector<double>> first;
  for (const Row& row : rows) {
    first.push_back(inSi(row));
    ASSERT_EQ(first.back().size(), row.checked.size()) << row.type;
  }
  for (const int system : {3, 4, 10, 1}) {
    SCOPED_TRACE(system);
    useSystemNumber(system);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      expectSameSizes(inSi(rows[r]), first[r], rows[r].type);
    }
  }
}

// A beam section's dimensions and a shell part's thickness as the case takes them, in metres,
// stay the same through switches to millimetres, inches and feet and back.
TEST_F(FemProjectUnitsTest, ABeamSectionsDimensionsAndAShellsThicknessKeepTheirSizeAcrossLengthUnits) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  useSystemNumber(1);
  auto* library = newProject<Fem::ProjectCrossSection>("Sections");
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "Bar"));
  ASSERT_NE(section, nullptr);
  section->initMyCrossSection(kvNum::BEAM_RECTANGLE, "m");
  section->getMyCrossSection()->setDimensionData({0.01, 0.02, 0.02, 0.04, 0.02, 0.01, 0.005});
  Fem::FemPart* plate = addBox(fem, 1, 2, 3, "Plate");
  ASSERT_NE(plate, nullptr);
  plate->Thickness.set_value(0.012);
  const auto inMetres = [&] {
    std::string name;
    int type = 0;
    std::vector<double> dimensions;
    EXPECT_TRUE(Fem::crossSectionCaseData(section, name, type, dimensions));
    const auto units = kvCAE::DeckUnitSystem::between(unsigned(hub->systems.system), 1);
    dimensions.push_back(plate->Thickness.get_value());
    for (double& d : dimensions) d = units.siValue(kvUnit::kvqLength, d);
    return dimensions;
  };
  const std::vector<double> first = inMetres();
  ASSERT_FALSE(first.empty());
  for (const int system : {3, 4, 10, 1}) {
    SCOPED_TRACE(system);
    useSystemNumber(system);
    expectSameSizes(inMetres(), first, "dimensions");
  }
}

// The body loads' case records, collected in SI and after switches to millimetres, inches and
// feet: a body acceleration and the origin of a rotation, taken back to SI as the decks take
// them, are the ones collected first.
TEST_F(FemProjectUnitsTest, BodyLoadRecordsKeepTheirSizeAcrossLengthUnits) {
  useSystemNumber(1);
  addBox(fem, 1, 2, 3, "Box");
  Fem::FemStudySettings* settings = study->getSettings();
  ASSERT_NE(settings, nullptr);
  const auto add = [&](const char* type) {
    auto* load = dynamic_cast<Fem::FemDC*>(fem->add_object(type, "Load"));
    EXPECT_NE(load, nullptr) << type;
    if (!load) return load;
    study->Member.add_value(load);
    load->setParent(study);
    load->ScopingMethod.set_value_no_event(1L);
    settings->updateBCEndTimes();
    return load;
  };
  auto* acceleration = dynamic_cast<Fem::FemBodyAcceleration*>(add("Fem::FemBodyAcceleration"));
  auto* spin = dynamic_cast<Fem::FemRotationalVelocity*>(add("Fem::FemRotationalVelocity"));
  ASSERT_TRUE(acceleration && spin);
  acceleration->AccelerationX.set_value(9.81);
  acceleration->AccelerationY.set_value(-2.5);
  acceleration->AccelerationZ.set_value(0.75);
  spin->AngularVelocity.set_value(20.0);
  spin->RotatingAxis.set_value(0.0, 0.0, 2.0);
  spin->RotatingOrigin.set_value(0.25, 0.5, -1.5);
  struct Row {
    Fem::FemDC* load;
    Slots checked;
  };
  const Row rows[] = {
      {acceleration,
       {{0, acceleration->AccelerationX.kind}, {1, acceleration->AccelerationY.kind}, {2, acceleration->AccelerationZ.kind}}},
      {spin, {{1, kvUnit::kvqLength}, {2, kvUnit::kvqLength}, {3, kvUnit::kvqLength}}},
  };
  const auto inSi = [&](const Row& row) {
    kvCAE::CAEBodyC record(1);
    return row.load->getDCValues(&record) ? stepOneInSi(record.getBCEntry(1), row.checked) : std::vector<double>();
  };

  std::vector<std::vector<double>> first;
  for (const Row& row : rows) {
    first.push_back(inSi(row));
    ASSERT_EQ(first.back().size(), row.checked.size()) << row.load->getTypeId().get_name();
  }
  for (const int system : {3, 4, 10, 1}) {
    SCOPED_TRACE(system);
    useSystemNumber(system);
    for (std::size_t r = 0; r < std::size(rows); ++r) {
      expectSameSizes(inSi(rows[r]), first[r], rows[r].load->getTypeId().get_name());
    }
  }
}

}  // namespace
