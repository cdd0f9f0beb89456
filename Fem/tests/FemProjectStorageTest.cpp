// The FEM project in the project file: the attributes and their types as h5dump reads them, a
// round trip that gives the same file, the same case records and an unmodified project, members
// in their own order, parts whose scale goes on from the imported size, and damaged files
// (missing or wrong key ids, foreign members, unknown or swapped classes, NaN and choices
// outside their lists, old versions) that come back with warnings and every object they hold,
// or (an id stored twice, a member whose reading throws) are refused whole, leaving what is
// open as it was.

#include <gtest/gtest.h>
#include <hdf5.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include "Application.h"
#include "Fem/CrossSectionObject.h"
#include "Fem/FemBCStructural.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemComponents.h"
#include "Fem/FemConnections.h"
#include "Fem/FemContact.h"
#include "Fem/FemCoordinateSystemBase.h"
#include "Fem/FemCoordinateSystems.h"
#include "Fem/FemPart.h"
#include "Fem/FemSources.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectMaterial.h"
#include "FemProjectSupport.h"
#include "MaterialHub.h"
#include "MeshTestSupport.h"
#include "MyCrossSection.h"
#include "PreferenceKeys.h"
#include "PreferenceManager.h"
#include "UnitsHub.h"

using femstand::FemTest;
using femstand::h5dump;

namespace {

/// Edits a saved file with the HDF5 library, as a damaged or foreign file would be.
class FileEdit {
 public:
  // A file that does not open only records a failure here, and the calls that follow then run on a
  // negative handle and fail in turn. The tests put each edit in a block of its own, so that the
  // destructor closes the file before the project is opened from it.
  explicit FileEdit(const std::string& file) : mFile(H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT)) {
    EXPECT_GE(mFile, 0) << file;
  }
  ~FileEdit() {
    if (mFile >= 0) H5Fclose(mFile);
  }
  // An attribute that is not there fails the test, so a damage aimed at a wrong path or a misspelt
  // name does not pass as done. The setters below ask whether the attribute exists before they
  // come here.
  void removeAttribute(const std::string& group, const char* name) {
    EXPECT_GE(H5Adelete_by_name(mFile, group.c_str(), name, H5P_DEFAULT), 0) << group << " " << name;
  }
  // HDF5 cannot change the type of an attribute in place, so an existing one is removed and a new
  // one made, which lets a test store a number as another type than the program does. `type`
  // serves both as the type in the file and as the layout of `value` in memory, so T must match it
  // in size and kind: 5L goes with H5T_NATIVE_INT64, 2u with H5T_NATIVE_UINT32.
  template <typename T>
  void setAttribute(const std::string& group, const char* name, T value, hid_t type) {
    if (H5Aexists_by_name(mFile, group.c_str(), name, H5P_DEFAULT) > 0) removeAttribute(group, name);
    const hid_t space = H5Screate(H5S_SCALAR);
    const hid_t attribute = H5Acreate_by_name(mFile, group.c_str(), name, type, space, H5P_DEFAULT,
                                              H5P_DEFAULT, H5P_DEFAULT);
    EXPECT_GE(H5Awrite(attribute, type, &value), 0);
    H5Aclose(attribute);
    H5Sclose(space);
  }
  // Stores a scalar string of fixed length, as long as the text itself: "three" takes 5 bytes,
  // with none for a closing zero. HDF5 takes no string type of size 0, so the text must not be
  // empty.
  void setText(const std::string& group, const char* name, const std::string& text) {
    if (H5Aexists_by_name(mFile, group.c_str(), name, H5P_DEFAULT) > 0) removeAttribute(group, name);
    const hid_t type = H5Tcopy(H5T_C_S1);
    H5Tset_size(type, text.size());
    const hid_t space = H5Screate(H5S_SCALAR);
    const hid_t attribute = H5Acreate_by_name(mFile, group.c_str(), name, type, space, H5P_DEFAULT,
                                              H5P_DEFAULT, H5P_DEFAULT);
    EXPECT_GE(H5Awrite(attribute, type, text.c_str()), 0);
    H5Aclose(attribute);
    H5Sclose(space);
    H5Tclose(type);
  }
  // The length of the vector becomes the length of the stored array, whatever length the program
  // would write there. Tests use this to store two or four values where three belong, or a pair
  // where a single id belongs.
  void setDoubles(const std::string& group, const char* name, const std::vector<double>& values) {
    if (H5Aexists_by_name(mFile, group.c_str(), name, H5P_DEFAULT) > 0) removeAttribute(group, name);
    const hsize_t size = values.size();
    const hid_t space = H5Screate_simple(1, &size, nullptr);
    const hid_t attribute = H5Acreate_by_name(mFile, group.c_str(), name, H5T_IEEE_F64LE, space, H5P_DEFAULT,
                                              H5P_DEFAULT, H5P_DEFAULT);
    EXPECT_GE(H5Awrite(attribute, H5T_NATIVE_DOUBLE, values.data()), 0);
    H5Aclose(attribute);
    H5Sclose(space);
  }
  // The marks are written as 8-bit signed integers, again with the count the caller gives. That
  // count need not agree with the count of the values stored beside them.
  void setBytes(const std::string& group, const char* name, const std::vector<signed char>& values) {
    if (H5Aexists_by_name(mFile, group.c_str(), name, H5P_DEFAULT) > 0) removeAttribute(group, name);
    const hsize_t size = values.size();
    const hid_t space = H5Screate_simple(1, &size, nullptr);
    const hid_t attribute = H5Acreate_by_name(mFile, group.c_str(), name, H5T_STD_I8LE, space, H5P_DEFAULT,
                                              H5P_DEFAULT, H5P_DEFAULT);
    EXPECT_GE(H5Awrite(attribute, H5T_NATIVE_SCHAR, values.data()), 0);
    H5Aclose(attribute);
    H5Sclose(space);
  }
  // Only the link is renamed: the group keeps its attributes, its stored ID among them, so a moved
  // object carries its old id to the new place. The parent of `to` must exist already, since no
  // property list asks for missing groups to be made.
  void move(const std::string& from, const std::string& to) {
    EXPECT_GE(H5Lmove(mFile, from.c_str(), mFile, to.c_str(), H5P_DEFAULT, H5P_DEFAULT), 0) << from;
  }
  void copy(const std::string& from, const std::string& to) {
    EXPECT_GE(H5Ocopy(mFile, from.c_str(), mFile, to.c_str(), H5P_DEFAULT, H5P_DEFAULT), 0) << from;
  }
  // For HDF5 calls that have no wrapper here. The handle still belongs to this object, so a caller
  // must not close it.
  hid_t handle() const { return mFile; }
  void addGroup(const std::string& path) {
    const hid_t group = H5Gcreate2(mFile, path.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    EXPECT_GE(group, 0) << path;
    H5Gclose(group);
  }

 private:
  hid_t mFile;
};

/// The first line (after the file name line) where two dumps differ, with its number; empty
/// when they are the same.
std::string firstDifference(const std::string& a, const std::string& b) {
  // The first lines are read and dropped because they name the dumped file, and two files under
  // comparison have different paths. Counting therefore starts at 2.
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

/// The JSON records of a project's objects by object id, as text.
std::map<unsigned int, std::string> byId(const Json::Value& project) {
  // Keyed by id, two projects compare equal whatever order their object lists come in. Entries
  // that are no JSON objects are passed over, and a second record of the same id would replace the
  // first.
  std::map<unsigned int, std::string> records;
  for (const Json::Value& record : project["objects"])
    if (record.isObject()) records[record["obj_id"].asUInt()] = record.toStyledString();
  return records;
}

// Holds the model that the tests save, damage and reopen. A reopening makes new objects, so what a
// test needs afterwards (ids, labels, paths in the file) has to be taken from the old ones before
// it. Pointers such as `surface` or `scaled` must not be used after it, and `fem` only once it is
// set to the reopened project.
class FemStorageTest : public FemTest {
 protected:
  void SetUp() override {
    FemTest::SetUp();
    folder = scratch("file");
    file = folder + "/model.kvdb";
  }

  std::string projectPath() const { return "/Tree/Proj" + std::to_string(fem->getProjectId()); }
  // The place of an object that lies directly below its project: the key folders, and the objects
  // no folder holds. With project 1 and geometry group 3 this gives /Tree/Proj1/Obj3, and
  // memberPath gives /Tree/Proj1/Obj3/Obj7 for a part 7 in that group. Both read the ids from live
  // objects.
  std::string objectPath(const Obj::ProjectObject* object) const {
    return projectPath() + "/Obj" + std::to_string(object->getObjectId());
  }
  std::string memberPath(const Obj::ProjectObject* object) const {
    return objectPath(geometry) + "/Obj" + std::to_string(object->getObjectId());
  }
  // The project is looked up by its label, since the one read from the file is a new object. The
  // result is null when no such project is open or it is of another class, which the test of a
  // refused file relies on.
  Fem::ProjectFem* reopenedFem() const {
    return dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  }
  // Keeps the order of the list, so a comparison of two results checks the order of the members as
  // well as which they are.
  static std::vector<unsigned int> idsOf(const std::vector<Obj::ProjectObject*>& objects) {
    std::vector<unsigned int> ids;
    for (const Obj::ProjectObject* object : objects) ids.push_back(object->getObjectId());
    return ids;
  }
  /// Three parts in the member order last, first, middle (not their id order), a surface mesh
  /// and an operand part that the group does not save.
  void buildModel() {
    std::vector<Fem::FemPart*> parts;
    // Nine parts are made although the group takes only four of them: the others push the ids far
    // enough apart to reach names of differing length. Box i measures (1 + i) x 2 x 3, so the
    // parts differ in volume and a mix-up between them shows.
    for (int i = 0; i < 9; ++i) {
      auto* part = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", ("Part" + std::to_string(i)).c_str()));
      part->Source.set_value("STEP");
      part->Shape.set_value(BRepPrimAPI_MakeBox(1 + i, 2, 3).Shape());
      parts.push_back(part);
    }
    // Ids that sort differently as names (Obj10 < Obj9) and as numbers.
    geometry->addObjects({parts[0], parts[8], parts[7]});
    // Scaled after its shape is set, so the imported size is the 9 x 2 x 3 box of volume 54 and
    // the shape held, and saved, is 8 * 54 = 432. Several tests below rest on these two numbers.
    parts[8]->Scale.set_value(2.0);
    surface = dynamic_cast<Fem::FemSurfaceMesh*>(fem->add_object("Fem::FemSurfaceMesh", "Skin"));
    surface->Mesh.set_value(*femtest::unitCube());
    geometry->addObject(surface);
    // The operand joins the group first and is then marked as a child. It stays in the member
    // list, while the file keeps it directly below the project instead of inside the group; after
    // a reopening it is expected back in its place as the fifth member.
    operand = parts[1];
    geometry->addObject(operand);
    operand->setChild();
    loose = parts[2];
    // Choices other than the ones a project falls back on: where one of these is damaged, a later
    // test reads back 2 for the dimension, 0 for the physics and 0 for the analysis. A value lost
    // on the way through the file therefore shows.
    fem->Dimension.set_value(5L);
    fem->PhysicsType.set_value(1L);
    fem->AnalysisType.set_value(1L);
    fem->AmbientTemperature.set_value(301.25);
    // The order in which the members were added: the first, ninth and eighth part made, then the
    // surface mesh and the operand. Neither sorting by id nor sorting by group name gives this
    // order, so a reader that lists the stored groups instead of following the stored member ids
    // fails the comparison.
    memberOrder = {parts[0]->getObjectId(), parts[8]->getObjectId(), parts[7]->getObjectId(),
                   surface->getObjectId(), operand->getObjectId()};
    scaled = parts[8];
    scaledId = scaled->getObjectId();
  }

  std::string folder, file;
  Fem::FemSurfaceMesh* surface = nullptr;
  Fem::FemPart* operand = nullptr;
  Fem::FemPart* loose = nullptr;
  Fem::FemPart* scaled = nullptr;
  std::vector<unsigned int> memberOrder;
  unsigned int scaledId = 0;
};

// Checks the file through h5dump and not through the program's own reader, so that a mistake made
// alike in writing and reading cannot hide. A renamed attribute or a changed type fails here even
// when the round trip still works.
TEST_F(FemStorageTest, AttributesAndTheirTypesAsH5dumpReadsThem) {
  buildModel();
  ASSERT_TRUE(saveAs(file));
  const std::string project =
      h5dump({"-A", "-g", QString::fromStdString(projectPath()), QString::fromStdString(file)});
  struct Expected {
    const char* name;
    const char* type;
  };
  const Expected attributes[] = {{"ClassType", "H5T_STRING"},        {"Dimension", "H5T_STD_I64LE"},
                                 {"PhysicsType", "H5T_STD_I64LE"},   {"AnalysisType", "H5T_STD_I64LE"},
                                 {"Explicit", "H5T_STD_I8LE"},       {"AmbientTemperature", "H5T_IEEE_F64LE"},
                                 {"IDGeomGrp", "H5T_STD_U32LE"},     {"IDMeshGrp", "H5T_STD_U32LE"},
                                 {"IDStudy", "H5T_STD_U32LE"},       {"IDSolution", "H5T_STD_U32LE"},
                                 {"Version", "H5T_STD_U32LE"}};
  for (const Expected& a : attributes) {
    const std::size_t at = project.find(std::string("ATTRIBUTE \"") + a.name + "\"");
    ASSERT_NE(at, std::string::npos) << a.name;
    EXPECT_NE(project.find(a.type, at), std::string::npos) << a.name;
    // The type has to stand before the next attribute begins; otherwise a match further down,
    // belonging to another attribute, would count. For the last attribute the second search gives
    // npos, the largest value of its type, and the comparison still holds.
    EXPECT_LT(project.find(a.type, at), project.find("ATTRIBUTE", at + 1)) << a.name;
  }
  // This model has no connections, and the id of a key object that is absent is left out of the
  // file, not written as some number for none.
  EXPECT_EQ(project.find("IDConnections"), std::string::npos);
  EXPECT_NE(project.find("\"Fem::ProjectFem\""), std::string::npos);
  const std::string group = h5dump({"-A", "-g", QString::fromStdString(objectPath(geometry)), QString::fromStdString(file)});
  EXPECT_NE(group.find("\"Fem::FemGeometryGroup\""), std::string::npos);
  EXPECT_NE(group.find("ATTRIBUTE \"MemberIds\""), std::string::npos);
  const std::string part = h5dump({"-a", QString::fromStdString(memberPath(scaled) + "/Scale"), QString::fromStdString(file)});
  EXPECT_NE(part.find("H5T_IEEE_F64LE"), std::string::npos);
  EXPECT_NE(part.find("(0): 2"), std::string::npos) << part;
  const std::string mesh = h5dump({"-a", QString::fromStdString(memberPath(surface) + "/ClassType"), QString::fromStdString(file)});
  EXPECT_NE(mesh.find("\"Fem::FemSurfaceMesh\""), std::string::npos);
  // The operand is saved by no one here but outside the group, once.
  const std::string tree = h5dump({"-n", QString::fromStdString(file)});
  // The line break closes the path, so that a search for /Obj7 does not match the line of /Obj70.
  EXPECT_EQ(tree.find(memberPath(operand) + "\n"), std::string::npos);
  EXPECT_NE(tree.find(objectPath(operand) + "\n"), std::string::npos);
  EXPECT_NE(tree.find(objectPath(loose) + "\n"), std::string::npos);
}

// Compares the model twice over: its JSON records before saving and after reopening, then the
// dumps of the first file and of one saved from the reopened project. The records show what was
// lost in reading, the dumps what changes when the same model is written again.
TEST_F(FemStorageTest, RoundTripGivesTheSameFileAndAnUnmodifiedProject) {
  buildModel();
  Json::Value before;
  fem->save_jsonDB(before);
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  Fem::ProjectFem* again = reopenedFem();
  ASSERT_TRUE(again);
  // Reading sets many properties, and a change to a property normally marks a project as modified.
  // The mark must be gone once the file is open, or a user would be asked to save a project nobody
  // touched.
  EXPECT_FALSE(again->getDirty());
  auto* group = dynamic_cast<Fem::FemGeometryGroup*>(again->getGeometryGroup());
  ASSERT_TRUE(group);
  // Compares the sequence, with the operand among the members although its data lies outside the
  // group in the file.
  EXPECT_EQ(idsOf(group->Member.get_values()), memberOrder);
  EXPECT_TRUE(again->getMeshGroup() && again->getStudy() && again->getSolution());
  EXPECT_EQ(again->Dimension.get_value(), 5);
  EXPECT_STREQ(again->AnalysisType.get_value_asString(), "Transient");
  EXPECT_DOUBLE_EQ(again->AmbientTemperature.get_value(), 301.25);
  EXPECT_TRUE(again->Explicit.testStatus(Obj::Property::Hidden));  // thermal transient
  auto* part = dynamic_cast<Fem::FemPart*>(again->get_object(scaledId));
  ASSERT_TRUE(part);
  // The link back from the part to its group has to be restored along with the member list.
  EXPECT_EQ(part->getParent(), group);
  EXPECT_DOUBLE_EQ(part->Scale.get_value(), 2.0);
  Json::Value after;
  again->save_jsonDB(after);
  EXPECT_EQ(byId(before), byId(after));

  const std::string second = scratch("second") + "/model.kvdb";
  ASSERT_TRUE(saveAs(second));
  const QString tree = "/Tree";
  EXPECT_EQ(firstDifference(h5dump({"-g", tree, QString::fromStdString(file)}),
                            h5dump({"-g", tree, QString::fromStdString(second)})),
            "");
}

// The same two comparisons as in the round trip above, for a model that also holds materials,
// cross sections, contacts of several types, coordinate systems and components. A new kind of
// object that is to be stored belongs in this model.
TEST_F(FemStorageTest, EveryObjectKindGivesTheSameFileAgain) {
  buildModel();
  // The hub of materials is set up before the first material object is made, here and in the test
  // of the surface mesh's material.
  kvMat::MaterialHub::initialize(0);
  auto* library = newProject<Fem::ProjectMaterial>("Materials");
  for (const char* label : {"Steel", "Aluminium"}) library->add_object("Fem::MaterialObject", label);
  // One section is set up in metres and the other left in the unit it is made with, so that a
  // reader which assumes a single unit for both gives a different record for one of them.
  auto* metres = dynamic_cast<Fem::CrossSectionObject*>(fem->add_object("Fem::CrossSectionObject", "Metres"));
  metres->initMyCrossSection(kvNum::BEAM_RECTANGLE, "m");
  fem->add_object("Fem::CrossSectionObject", "Millimetres");
  auto* connections = dynamic_cast<Fem::FemConnections*>(fem->add_object("Fem::FemConnections", "Connections"));
  // Three contact types, made with the same selections: a master face, a target face and a body,
  // so that the references to parts go through the file as well as the type numbers.
  for (long type : {0L, 2L, 3L}) {
    auto* contact = dynamic_cast<Fem::FemContact*>(fem->add_object("Fem::FemContact", "Contact"));
    contact->ContactType.set_value(type);
    contact->MasterGeometry.set_value(geometry->Member.get_values()[0], "Face2");
    contact->TargetGeometry.set_value(geometry->Member.get_values()[1], "Face1");
    contact->BodyGeometry.set_value(geometry->Member.get_values()[0], "Body1");
    connections->addObject(contact);
  }
  auto* systems = dynamic_cast<Fem::FemCoordinateSystems*>(fem->add_object("Fem::FemCoordinateSystems", "Coordinate Systems"));
  systems->addObject(fem->add_object("Fem::FemCoordinateSystemGlobal", "Global"));
  systems->addObject(fem->add_object("Fem::FemCoordinateSystem", "Local"));
  auto* components = dynamic_cast<Fem::FemComponents*>(fem->add_object("Fem::FemComponents", "Components"));
  components->Member.set_values({fem->add_object("Fem::FemBody", "Body")});
  // The key objects are set again because the connections and the systems exist only now. Without
  // this they would be ordinary objects of the project, and the reopened one would give null for
  // both in the check below.
  fem->setKeyObjects(geometry, systems, mesh, connections, study, solution);
  Json::Value before;
  fem->save_jsonDB(before);
  // Guards the comparison against passing on nothing: the nine parts, the surface mesh, the four
  // key objects of the fixture and the eleven objects added here make at least 25, so a list
  // shorter than 20 has lost some.
  ASSERT_GE(before["objects"].size(), 20u);
  Json::Value materialsBefore;
  library->save_jsonDB(materialsBefore);
  ASSERT_EQ(materialsBefore["objects"]["object"].size(), 2u);

  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  Fem::ProjectFem* again = reopenedFem();
  ASSERT_TRUE(again && again->getConnections() && again->getCoordinateSystems());
  EXPECT_FALSE(again->getDirty());
  Json::Value after;
  again->save_jsonDB(after);
  EXPECT_EQ(byId(before), byId(after));
  // The objects have been compared by id, free of their order. With the lists taken out, the plain
  // comparison covers the project's remaining fields.
  before.removeMember("objects");
  after.removeMember("objects");
  EXPECT_EQ(before, after);
  auto* materials = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project("Materials"));
  ASSERT_TRUE(materials);
  Json::Value materialsAfter;
  materials->save_jsonDB(materialsAfter);
  EXPECT_EQ(materialsBefore, materialsAfter);
  const std::string second = scratch("second") + "/model.kvdb";
  ASSERT_TRUE(saveAs(second));
  const QString tree = "/Tree";
  EXPECT_EQ(firstDifference(h5dump({"-g", tree, QString::fromStdString(file)}),
                            h5dump({"-g", tree, QString::fromStdString(second)})),
            "");
}

// The file holds the shape at scale 2, volume 8 * 54 = 432. Setting 3 after a reopening must give
// 27 * 54 = 1458; a part that took the stored shape for its imported one would give 27 * 432 =
// 11664.
TEST_F(FemStorageTest, ScaleAfterReopeningGoesOnFromTheImportedSize) {
  buildModel();
  const double imported = femtest::volumeOf(BRepPrimAPI_MakeBox(9, 2, 3).Shape());
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* part = dynamic_cast<Fem::FemPart*>(reopenedFem()->get_object(scaledId));
  ASSERT_TRUE(part);
  EXPECT_NEAR(femtest::volumeOf(part->Shape.get_value()), 8 * imported, 1e-6) << imported;
  part->Scale.set_value(3.0);
  EXPECT_NEAR(femtest::volumeOf(part->Shape.get_value()), 27 * imported, 1e-6);
}

// A copy of a part scales on from the size its source was imported at, as the source does: a
// copy of a part at scale 2 set to 3 is three times that size, not three times the copied one;
// a part that was scaled before it takes a copy scales the copied geometry, not its own.
TEST_F(FemStorageTest, ACopyOfAPartScalesFromItsSourcesImportedSize) {
  // The imported volume is 6. A source at scale 2 measures 48, and so does its fresh copy. The
  // copy at scale 3 must then measure 162 and at scale 1 again 6, whichever scale the target had
  // before. The target's own 4 x 4 x 4 box has volume 64, so a size that goes on from it shows
  // too.
  const double imported = femtest::volumeOf(BRepPrimAPI_MakeBox(1, 2, 3).Shape());
  const struct {
    const char* what;
    double sourceScale;  ///< 0: the source is never scaled
    double targetScaleBefore;  ///< 0: the target is a fresh part
  } cases[] = {{"copy of a scaled part", 2.0, 0.0},
               {"copy of a scaled part onto a scaled part", 2.0, 5.0},
               {"copy of an unscaled part onto a scaled part", 0.0, 5.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fem::FemPart* source = addBox(fem, 1, 2, 3, "Source");
    if (c.sourceScale > 0.0) source->Scale.set_value(c.sourceScale);
    Fem::FemPart* target = addBox(fem, 4, 4, 4, "Target");
    if (c.targetScaleBefore > 0.0) target->Scale.set_value(c.targetScaleBefore);
    target->deepCopy(*source);
    // A source that was never scaled counts as scale 1.
    const double copied = c.sourceScale > 0.0 ? c.sourceScale : 1.0;
    EXPECT_NEAR(femtest::volumeOf(target->Shape.get_value()), std::pow(copied, 3) * imported, 1e-6);
    target->Scale.set_value(3.0);
    EXPECT_NEAR(femtest::volumeOf(target->Shape.get_value()), 27 * imported, 1e-6);
    target->Scale.set_value(1.0);
    EXPECT_NEAR(femtest::volumeOf(target->Shape.get_value()), imported, 1e-6);
    // Scaling the copy must leave the source's shape alone: the two may not share the state they
    // scale from.
    EXPECT_NEAR(femtest::volumeOf(source->Shape.get_value()), std::pow(copied, 3) * imported, 1e-6);
  }
}

// A placed part grows in its own frame: it stays where its placement puts it, also after
// reopening from either shape file, and a later placement moves the scaled part from that frame.
TEST_F(FemStorageTest, AScaledPartStaysAtItsPlacement) {
  Viraz::PreferenceManager* preferences = Obj::Application::getPrefMgr();
  ASSERT_TRUE(preferences);
  // Holds the user's choice of shape file, to be put back after each saving.
  const QString before = preferences->getString(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT);
  for (const char* format : {"brep", "step"}) {
    SCOPED_TRACE(format);
    // The second pass adds its part to the project that the first pass reopened, so the project is
    // looked up anew and `fem` is not used.
    Fem::ProjectFem* project = reopenedFem();
    ASSERT_TRUE(project);
    auto* part = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Turned"));
    ASSERT_TRUE(part);
    part->Source.set_value("STEP");
    part->Shape.set_value(BRepPrimAPI_MakeBox(10, 20, 30).Shape());
    // A quarter turn about z, then a move to (100, 0, 0): the frame's x runs along y.
    part->Placement.set_value(Viraz::SpaceLocation(
        Viraz::Vector3d(100, 0, 0), Viraz::SpaceRotation(Viraz::Vector3d(0, 0, 1), M_PI / 2)));
    // The six numbers are the least x, y, z and then the greatest x, y, z. The lambda reads `part`
    // by reference, so after the reopening below it measures the new part. A wrong count ends only
    // the lambda, not the test.
    auto expectBox = [&](const std::vector<double>& want, const char* what) {
      const std::vector<double> box = part->getBoundingBox();
      ASSERT_EQ(box.size(), 6u) << what;
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], want[k], 1e-6) << what << " [" << k << "]";
    };
    // The turn takes (x, y) to (-y, x), so the 10 x 20 x 30 box covers x from -20 to 0 and y from
    // 0 to 10; the move by 100 makes that 80 to 100. At scale 2 it is 20 x 40 x 60 and runs from
    // 60 to 100 in x, the corner at x = 100 staying put. Scaling about the global origin would
    // carry that corner to x = 200.
    expectBox({80, 0, 0, 100, 10, 30}, "placed");
    part->Scale.set_value(2.0);
    expectBox({60, 0, 0, 100, 20, 60}, "scale 2");
    part->Scale.set_value(3.0);
    expectBox({40, 0, 0, 100, 30, 90}, "scale 3");
    EXPECT_EQ(part->Placement.get_value().getPosition(), Viraz::Vector3d(100, 0, 0));

    const unsigned int id = part->getObjectId();
    preferences->set(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT, QString::fromLatin1(format));
    const bool saved = saveAs(file);
    // The preference is put back before the result of the saving is asserted, since a failed
    // assertion leaves the test at once and would carry the changed format into later ones.
    preferences->set(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT, before);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(reopen(file));
    part = dynamic_cast<Fem::FemPart*>(reopenedFem()->get_object(id));
    ASSERT_TRUE(part);
    expectBox({40, 0, 0, 100, 30, 90}, "reopened at scale 3");
    part->Scale.set_value(2.0);
    expectBox({60, 0, 0, 100, 20, 60}, "reopened, scale 2");
    // Taking the placement away has to show the scaled box in its own frame: 20 x 40 x 60 from the
    // origin. Had the placement been baked into the scaled shape, the turn or the move would
    // remain.
    part->Placement.set_value(Viraz::SpaceLocation());
    expectBox({0, 0, 0, 20, 40, 60}, "unplaced at scale 2");
  }
}

// A surface mesh scales its nodes where a part scales a solid, so it gets a test of its own. The
// mesh is a unit cube, and entry 3 of the box, the greatest x, therefore equals the scale: 2 after
// the reopening, then 3, where going on from the stored size would give 6.
TEST_F(FemStorageTest, AScaledSurfaceMeshReopensScaledAndScalesOnFromTheImportedSize) {
  buildModel();
  surface->Scale.set_value(2.0);
  const unsigned int surfaceId = surface->getObjectId();
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* skin = dynamic_cast<Fem::FemSurfaceMesh*>(reopenedFem()->get_object(surfaceId));
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->Scale.get_value(), 2.0);
  EXPECT_NEAR(skin->getBoundingBox()[3], 2.0, 1e-6);
  skin->Scale.set_value(3.0);
  EXPECT_NEAR(skin->getBoundingBox()[3], 3.0, 1e-6);
}

TEST_F(FemStorageTest, ASurfaceMeshKeepsTheMaterialItGoesToTheSolverWith) {
  kvMat::MaterialHub::initialize(0);
  auto* library = newProject<Fem::ProjectMaterial>("Materials");
  std::vector<unsigned int> materials;
  for (const char* label : {"Steel", "Aluminium"})
    materials.push_back(library->add_object("Fem::MaterialObject", label)->getObjectId());
  // The library exists before the model is built, since the surface mesh made here is expected to
  // hold the first material already.
  buildModel();
  ASSERT_EQ(surface->Material.get_valueId(), materials[0]);
  // The second material is chosen so that the stored value differs from the one a new surface mesh
  // takes; a reader that ignored the attribute would come back with the first.
  surface->Material.set_valueId(materials[1]);
  const unsigned int surfaceId = surface->getObjectId();
  const std::string surfacePath = memberPath(surface);
  ASSERT_TRUE(saveAs(file));
  const QJsonObject stored =
      femtest::runPythonJson("object_attributes.py", {QString::fromStdString(file), "Fem::FemSurfaceMesh"});
  // The script gives an object with keys of the form "id/attribute" and arrays as values. A
  // missing key ends in the default of -1, which is no id and fails the comparison.
  EXPECT_EQ(stored.value(QString::number(surfaceId) + "/Material").toArray().at(0).toDouble(-1), double(materials[1]));
  ASSERT_TRUE(reopen(file));
  auto* skin = dynamic_cast<Fem::FemSurfaceMesh*>(reopenedFem()->get_object(surfaceId));
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->Material.get_valueId(), materials[1]);
  EXPECT_STREQ(skin->Material.get_value_asString(), "Aluminium");
  // A project saved before the material was stored opens with the part's first material.
  {
    FileEdit edit(file);
    // The path was taken before the first reopening, because `surface` does not outlive it.
    // Without the attribute the object has to fall back on the first material, as a new one does.
    edit.removeAttribute(surfacePath, "Material");
  }
  ASSERT_TRUE(reopen(file));
  skin = dynamic_cast<Fem::FemSurfaceMesh*>(reopenedFem()->get_object(surfaceId));
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->Material.get_valueId(), materials[0]);
}

TEST_F(FemStorageTest, AScaleThatIsNoPositiveNumberIsRefusedAndTheScaledSizeSurvivesAReopening) {
  buildModel();
  surface->Scale.set_value(2.0);
  // The part is a 9 x 2 x 3 box at scale 2, the surface mesh a unit cube at scale 2.
  const double partVolume = 8.0 * 54.0;
  ASSERT_NEAR(femtest::volumeOf(scaled->Shape.get_value()), partVolume, 1e-6);
  ASSERT_NEAR(surface->getBoundingBox()[3], 2.0, 1e-6);
  // The values cover both zeros, a negative number, NaN and an infinity. A plain test for `scale
  // <= 0` would let NaN through, since comparisons with NaN are false, and it would let the
  // infinity through as well.
  for (double refused : {0.0, -2.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()}) {
    // A new capture for each value keeps the count of errors below at two: one from the part and
    // one from the surface mesh.
    femtest::ConsoleCapture console;
    scaled->Scale.set_value(refused);
    surface->Scale.set_value(refused);
    EXPECT_EQ(scaled->Scale.get_value(), 2.0) << refused;
    EXPECT_EQ(surface->Scale.get_value(), 2.0) << refused;
    EXPECT_EQ(std::count_if(console.errors.begin(), console.errors.end(), [](const std::string& e) {
                return e.find("the scale of a part must be a positive number") != std::string::npos;
              }),
              2)
        << refused << console.transcript();
  }
  const unsigned int surfaceId = surface->getObjectId();
  ASSERT_TRUE(saveAs(file));
  // h5py reads the scale held.
  for (const auto& [kind, id] : {std::pair<QString, unsigned int>{"Fem::FemPart", scaledId}, {"Fem::FemSurfaceMesh", surfaceId}}) {
    const QJsonObject stored = femtest::runPythonJson("object_attributes.py", {QString::fromStdString(file), kind});
    EXPECT_EQ(stored.value(QString::number(id) + "/Scale").toArray().at(0).toDouble(-1), 2.0) << kind.toStdString();
  }
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  // The refused values left no trace in the file: it holds the scale 2 and opens without a
  // warning.
  EXPECT_TRUE(console.warnings.empty()) << console.transcript();
  auto* part = dynamic_cast<Fem::FemPart*>(reopenedFem()->get_object(scaledId));
  auto* skin = dynamic_cast<Fem::FemSurfaceMesh*>(reopenedFem()->get_object(surfaceId));
  ASSERT_TRUE(part && skin);
  EXPECT_EQ(part->Scale.get_value(), 2.0);
  EXPECT_NEAR(femtest::volumeOf(part->Shape.get_value()), partVolume, 1e-6);
  // Scales go on from the imported size.
  part->Scale.set_value(3.0);
  // From here the part must measure 27 * 54 = 1458 and the cube 3, which shows that neither the
  // refused values nor the reopening moved the size the scales count from.
  skin->Scale.set_value(3.0);
  EXPECT_NEAR(femtest::volumeOf(part->Shape.get_value()), 27.0 * 54.0, 1e-6);
  EXPECT_NEAR(skin->getBoundingBox()[3], 3.0, 1e-6);
}

// A key id that is absent and one that names an object of the wrong class are treated alike: the
// slot stays empty and a warning names the attribute. The objects themselves are still read, as
// the lookup of the solution by its id shows, so nothing the file holds is dropped for want of its
// key.
TEST_F(FemStorageTest, MissingOrWrongKeyIdsRestoreEveryObjectWithWarnings) {
  buildModel();
  ASSERT_TRUE(saveAs(file));
  const unsigned int solutionId = solution->getObjectId();
  const unsigned int partId = scaled->getObjectId();
  {
    FileEdit edit(file);
    edit.removeAttribute(projectPath(), "IDSolution");
    edit.setAttribute(projectPath(), "IDStudy", partId, H5T_NATIVE_UINT32);  // names a part
  }
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  Fem::ProjectFem* again = reopenedFem();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->getSolution(), nullptr);
  EXPECT_EQ(again->getStudy(), nullptr);
  EXPECT_TRUE(again->get_object(solutionId));
  auto* group = dynamic_cast<Fem::FemGeometryGroup*>(again->getGeometryGroup());
  ASSERT_TRUE(group);
  EXPECT_EQ(idsOf(group->Member.get_values()), memberOrder);
  bool missing = false, wrong = false;
  for (const std::string& w : console.warnings) {
    missing = missing || w.find("\"IDSolution\"") != std::string::npos;
    // Both texts must stand in the same warning: the attribute, and the class that was expected
    // under it.
    wrong = wrong || (w.find("\"IDStudy\"") != std::string::npos && w.find("Fem::FemStudy") != std::string::npos);
  }
  EXPECT_TRUE(missing);
  EXPECT_TRUE(wrong);
}

// The connections and the coordinate systems are key objects a project may go without, so a
// file may name none. One that holds them and names them not (the id left out, or stored as
// what is no id) opened without a word, its contacts and systems then no longer the project's
// and the decks written without them; a warning now says so. A project without them opens quietly.
TEST_F(FemStorageTest, ConnectionsAndCoordinateSystemsTheFileNamesNotAreWarnedOf) {
  auto* connections = dynamic_cast<Fem::FemConnections*>(fem->add_object("Fem::FemConnections", "Connections"));
  connections->addObject(fem->add_object("Fem::FemContact", "Contact"));
  Obj::ProjectObject* systems = fem->add_object("Fem::FemCoordinateSystems", "Coordinate Systems");
  fem->setKeyObjects(geometry, systems, mesh, connections, study, solution);
  const std::string plain = folder + "/plain.kvdb";
  ASSERT_TRUE(saveAs(file));
  // The damages stand for an attribute that is gone, one stored as text and one stored as an array
  // of two numbers. In all three the folder itself is still in the file, and the warning has to
  // give its label so that a user can find it.
  const struct {
    const char* attribute;
    std::function<void(FileEdit&, const std::string&)> damage;
    const char* label;
  } cases[] = {
      {"IDConnections", [](FileEdit& e, const std::string& at) { e.removeAttribute(at, "IDConnections"); }, "Connections"},
      {"IDCoordSys", [](FileEdit& e, const std::string& at) { e.setText(at, "IDCoordSys", "three"); },
       "Coordinate Systems"},
      {"IDConnections", [](FileEdit& e, const std::string& at) { e.setDoubles(at, "IDConnections", {0.5, 2.0}); },
       "Connections"},
  };
  // Taken once, before the first reopening: the loop does not renew `fem`, which no longer names
  // an open project after it. The ids in the path stay right because the damaged files are copies
  // of the one saved.
  const std::string at = projectPath();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute + std::to_string(++n));
    const std::string damaged = folder + "/damaged" + std::to_string(n) + ".kvdb";
    // Each damage goes into a copy of its own, so that they do not add up. The number in the name
    // matters, since QFile::copy does not overwrite and returns false for a file that exists.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(file), QString::fromStdString(damaged)));
    {
      FileEdit edit(damaged);
      c.damage(edit, at);
    }
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(damaged));
    const bool warned = std::any_of(console.warnings.begin(), console.warnings.end(), [&](const std::string& w) {
      return w.find(std::string("names no object for \"") + c.attribute + "\"") != std::string::npos &&
             w.find(std::string("'") + c.label + "'") != std::string::npos;
    });
    EXPECT_TRUE(warned) << console.transcript() << (console.warnings.empty() ? "" : console.warnings.front());
  }
  // Without them nothing is said.
  Obj::Application::_pcSingleton->close_all_projects();
  fem = newFemProject("Fem");
  ASSERT_TRUE(saveAs(plain));
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(plain));
  // The text after << is put together only when the expectation fails, so front() is not reached
  // with an empty list.
  EXPECT_TRUE(console.warnings.empty()) << console.warnings.front();
}

TEST_F(FemStorageTest, ForeignDuplicateAndUnknownMembersAreLeftOutWithWarnings) {
  buildModel();
  ASSERT_TRUE(saveAs(file));
  const unsigned int studyId = study->getObjectId();
  // The members without the second, the scaled part, whose class is damaged below. The rest must
  // keep their order around the gap.
  const std::vector<unsigned int> expected = {memberOrder[0], memberOrder[2], memberOrder[3], memberOrder[4]};
  {
    FileEdit edit(file);
    // The study inside the geometry group, a copy of a part under another name and id, the
    // middle part of a class that is no project object, and view settings.
    edit.move(objectPath(study), objectPath(geometry) + "/Obj" + std::to_string(studyId));
    // The name is of a class the program has but which is no project object, so a reader that only
    // asks whether the class is known would go on to use it as one.
    edit.setText(memberPath(scaled), "ClassType", "Obj::PropertyInteger");
    edit.addGroup(objectPath(geometry) + "/3dView");
  }
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  Fem::ProjectFem* again = reopenedFem();
  ASSERT_TRUE(again);
  auto* group = dynamic_cast<Fem::FemGeometryGroup*>(again->getGeometryGroup());
  ASSERT_TRUE(group);
  EXPECT_EQ(idsOf(group->Member.get_values()), expected);
  // The study is read all the same and takes its slot.
  ASSERT_TRUE(again->getStudy());
  // The study lies inside the geometry group in the file, yet the project's key id still finds it.
  // It must not stay a child of the group it was found in, so its parent is expected to be null.
  EXPECT_EQ(again->getStudy()->getObjectId(), studyId);
  EXPECT_EQ(again->getStudy()->getParent(), nullptr);
  auto warned = [&console](const char* part) {
    for (const std::string& w : console.warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(warned("is no part"));
  EXPECT_TRUE(warned("no project object"));
}

TEST_F(FemStorageTest, NaNWhereTheModelNeedsANumberIsSkippedWithAWarning) {
  buildModel();
  auto* connections = dynamic_cast<Fem::FemConnections*>(fem->add_object("Fem::FemConnections", "Connections"));
  auto* contact = dynamic_cast<Fem::FemContact*>(fem->add_object("Fem::FemContact", "Contact"));
  connections->addObject(contact);
  auto* systems = dynamic_cast<Fem::FemCoordinateSystems*>(fem->add_object("Fem::FemCoordinateSystems", "Systems"));
  auto* local = dynamic_cast<Fem::FemCoordinateSystem*>(fem->add_object("Fem::FemCoordinateSystem", "Local"));
  systems->addObject(local);
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(fem->add_object("Fem::CrossSectionObject", "Section"));
  fem->setKeyObjects(geometry, systems, mesh, connections, study, solution);
  const unsigned int contactId = contact->getObjectId(), localId = local->getObjectId();
  const unsigned int sectionId = section->getObjectId(), surfaceId = surface->getObjectId();
  const unsigned int connectionsId = connections->getObjectId();
  // The stored shape at scale 2, volume 432. It is noted before the saving because the part is
  // gone after the reopening.
  const double storedVolume = femtest::volumeOf(scaled->Shape.get_value());
  ASSERT_TRUE(saveAs(file));

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Damage {
    std::string group;
    const char* name;
    double value;
  };
  const std::string contactPath = objectPath(connections) + "/Obj" + std::to_string(contactId);
  // The names are those of the attributes in the file, which can differ from the properties:
  // "ContactDetectDistance" is read into ContactDetectionDistance. NaN and the infinities of both
  // signs are spread over the list, since a check for NaN alone would pass an infinity.
  std::vector<Damage> damages = {
      {projectPath(), "AmbientTemperature", nan},
      {memberPath(scaled), "Scale", nan},
      {memberPath(surface), "Scale", -inf},
      {objectPath(connections), "ContactDetectDistance", nan},
      {objectPath(connections), "ContactDetectAngle", inf},
      {contactPath, "FrictionCoefficient", nan},
      {contactPath, "NormalDirectionTolerance", nan},
      {contactPath, "TangentialDirectionTolerance", inf},
      {contactPath, "NormalDirectionPenalty", nan},
      {contactPath, "TangentialDirectionPenalty", nan},
      {objectPath(systems) + "/Obj" + std::to_string(localId), "OriginY", nan},
      {objectPath(section), "d", nan},
  };
  {
    FileEdit edit(file);
    for (const Damage& d : damages) edit.setAttribute(d.group, d.name, d.value, H5T_NATIVE_DOUBLE);
    // Two damages that are no single number: a vector with one bad component, which must not be
    // taken in part, and a number stored as text, which is of the wrong type however readable it
    // is.
    edit.setDoubles(objectPath(systems) + "/Obj" + std::to_string(localId), "ZAxisData", {0, nan, 1});
    edit.setText(objectPath(systems) + "/Obj" + std::to_string(localId), "OriginZ", "1.5");
  }
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  Fem::ProjectFem* again = reopenedFem();
  ASSERT_TRUE(again);
  // Added after the file is written, as the loop above would store these two as single numbers
  // over the damages made for them. Their group and value are not used again, except for the group
  // in the message.
  for (const char* name : {"ZAxisData", "OriginZ"}) damages.push_back({"", name, 0});
  for (const Damage& d : damages) {
    bool warned = false;
    for (const std::string& w : console.warnings)
      warned = warned || w.find(std::string("\"") + d.name + "\"") != std::string::npos;
    EXPECT_TRUE(warned) << d.group << " " << d.name;
  }
  EXPECT_TRUE(std::isfinite(again->AmbientTemperature.get_value()));
  // The part keeps its stored shape, now at scale 1, and scales on from it.
  auto* part = dynamic_cast<Fem::FemPart*>(again->get_object(scaledId));
  ASSERT_TRUE(part);
  // With the scale unreadable the part falls back to 1, and the stored shape of volume 432 becomes
  // the size it counts from. Scale 2 then gives 8 * 432 = 3456. The imported size of 54 cannot be
  // worked out any more, since the factor between the two was the value lost.
  EXPECT_EQ(part->Scale.get_value(), 1.0);
  EXPECT_NEAR(femtest::volumeOf(part->Shape.get_value()), storedVolume, 1e-6);
  part->Scale.set_value(2.0);
  EXPECT_NEAR(femtest::volumeOf(part->Shape.get_value()), 8 * storedVolume, 1e-6);
  auto* skin = dynamic_cast<Fem::FemSurfaceMesh*>(again->get_object(surfaceId));
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->Scale.get_value(), 1.0);
  auto* c = dynamic_cast<Fem::FemContact*>(again->get_object(contactId));
  auto* f = dynamic_cast<Fem::FemConnections*>(again->get_object(connectionsId));
  auto* l = dynamic_cast<Fem::FemCoordinateSystem*>(again->get_object(localId));
  auto* x = dynamic_cast<Fem::CrossSectionObject*>(again->get_object(sectionId));
  ASSERT_TRUE(c && f && l && x);
  for (double value : {f->ContactDetectionDistance.get_value(), f->ContactDetectionAngle.get_value(),
                       c->FrictionCoefficient.get_value(), c->NormalDirectionTolerance.get_value(),
                       c->TangentialDirectionTolerance.get_value(), c->NormalDirectionPenalty.get_value(),
                       c->TangentialDirectionPenalty.get_value(), l->OriginY.get_value(),
                       l->ZAxisData.get_value().y, l->OriginZ.get_value(), x->getMyCrossSection()->getValue_d()})
    EXPECT_TRUE(std::isfinite(value)) << value;
  // Being finite is not enough for these two: the distance must be positive and the section must
  // pass its own check of its dimensions, so the values kept have to be usable ones.
  EXPECT_GT(f->ContactDetectionDistance.get_value(), 0.0);
  EXPECT_EQ(x->check_input(), Interface::Valid);

  // What the model holds is written back, and no non-finite number with it.
  const std::string second = scratch("second") + "/model.kvdb";
  ASSERT_TRUE(saveAs(second));
  std::string dump = h5dump({"-g", "/Tree", QString::fromStdString(second)});
  // The dump names the file, whose path is the checkout's and may hold "nan" or "inf" itself.
  for (const std::string& path : {second, std::string(KORVAN_TEST_SCRATCH)})
    for (std::size_t at; (at = dump.find(path)) != std::string::npos;) dump.erase(at, path.size());
  // Looks through the whole tree and not only at the damaged attributes, so a non-finite number
  // copied elsewhere in reading is found too.
  EXPECT_EQ(dump.find("nan"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("inf"), std::string::npos) << dump;
}

// The numbers of the conditions, loads, sources and mesh controls that a deck or the mesher
// takes: one stored as NaN or an infinity (a damaged or hand-edited file) is
// passed over with a warning naming the object and the attribute, and the object keeps its own
// value, where it was taken as it was and went out into the deck as "nan". A condition keeps the
// stored load-value kind of the value it passes over: a free component stays free.
TEST_F(FemStorageTest, NonFiniteNumbersThatReachADeckAreSkippedWithAWarning) {
  buildModel();
  struct Damage {
    Obj::ProjectObject* object;
    const char* name;
    double value;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  auto add = [&](const char* type) {
    Obj::ProjectObject* object = fem->add_object(type, type + 5);  // the label without "Fem::"
    EXPECT_NE(object, nullptr) << type;
    return object;
  };
  auto* displacement = dynamic_cast<Fem::FemBCDisplacement*>(add("Fem::FemBCDisplacement"));
  ASSERT_TRUE(displacement);
  // Set before the saving, so that the file holds the kind "free" beside the value that is then
  // damaged. The kind has to come back although the value next to it is passed over.
  displacement->DisplacementY.setLoadValueType(kvGph::Free);
  const unsigned int displacementId = displacement->getObjectId();
  // One attribute of each condition, load, source and mesh control. A type added to the program
  // that stores numbers for a deck or the mesher belongs in this list: the checks of the warnings,
  // of the second file and of the third run over it by themselves.
  std::vector<Damage> damages = {
      {displacement, "DisplacementX", nan},
      {displacement, "DisplacementY", inf},
      {add("Fem::FemBCForce"), "ForceZ", nan},
      {add("Fem::FemBCPressure"), "NormalPressure", -inf},
      {add("Fem::FemBCHeatConvection"), "FilmCoefficient", nan},
      {add("Fem::FemBCHeatRadiation"), "Emissivity", nan},
      {add("Fem::FemBCTemperature"), "Temperature", inf},
      {add("Fem::FemBCHeatFlux"), "HeatFlux", nan},
      {add("Fem::FemBCVelocity"), "VelX", nan},
      {add("Fem::FemBCSpring"), "SpringConstant", nan},
      {add("Fem::FemBCEmFloating"), "Potential", nan},
      {add("Fem::FemBCCharge"), "Charge", nan},
      {add("Fem::FemBCLumpedPort"), "R", inf},
      {add("Fem::FemBodyAcceleration"), "AccelerationZ", nan},
      {add("Fem::FemInternalHeatGeneration"), "HeatGeneration", nan},
      {add("Fem::FemBodyCurrentPulse"), "PulseWidth", nan},
      {add("Fem::FemBodyChargeDensity"), "Radius", nan},
      {add("Fem::FemInitialTemperature"), "InitialTemperature", nan},
      {add("Fem::FemInitialPressure"), "Pressure", -inf},
      {add("Fem::FemFieldFreeStream"), "MachNumber", nan},
      {add("Fem::FemMeshSizing"), "MaximumSize", nan},
      {add("Fem::FemMeshInflation"), "GrowthRate", inf},
      {add("Fem::FemMeshRefinement"), "Refinement", nan},
  };
  auto* rotation = add("Fem::FemRotationalVelocity");
  ASSERT_TRUE(saveAs(file));
  {
    FileEdit edit(file);
    // The objects lie in different places in the file, so the group of each is looked up by its id
    // instead of being built with objectPath.
    for (const Damage& d : damages)
      edit.setAttribute(femstand::storedGroupOf(file, d.object->getObjectId()), d.name, d.value, H5T_NATIVE_DOUBLE);
    edit.setDoubles(femstand::storedGroupOf(file, rotation->getObjectId()), "RotatingAxis", {0, nan, 1});
  }
  // Joins the list only now, because the loop above writes single numbers and the axis is a vector
  // of three.
  damages.push_back({rotation, "RotatingAxis", 0});
  // The file holds what the damage says, as h5dump reads it.
  const std::string stored = h5dump({"-a", QString::fromStdString(femstand::storedGroupOf(file, displacementId) +
                                                                  "/DisplacementX"),
                                     QString::fromStdString(file)});
  // Makes sure that the damage is really in the file. If the write had stored something else, a
  // missing warning would be blamed on the reader.
  EXPECT_NE(stored.find("(0): nan"), std::string::npos) << stored;
  // The objects go with the reopening: what the checks need of them, by id.
  struct Damaged {
    unsigned int id;
    std::string label;
    const char* name;
  };
  std::vector<Damaged> damaged;
  for (const Damage& d : damages) damaged.push_back({d.object->getObjectId(), d.object->Label.get_value(), d.name});

  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  Fem::ProjectFem* again = reopenedFem();
  ASSERT_TRUE(again);
  for (const Damaged& d : damaged) {
    const std::string said = "'" + d.label + "' stores ";
    bool warned = false;
    // The label and the attribute must stand in the same warning. Several objects have attributes
    // of like names, and a warning about one of them must not count for another.
    for (const std::string& w : console.warnings)
      warned = warned || (w.find(said) != std::string::npos &&
                          w.find(std::string("as \"") + d.name + "\", which is no usable number") != std::string::npos);
    EXPECT_TRUE(warned) << said << d.name;
  }
  auto* back = dynamic_cast<Fem::FemBCDisplacement*>(again->get_object(displacementId));
  ASSERT_TRUE(back);
  // A free component that came back as a prescribed one would hold the body in y, which changes
  // the analysis without any sign of it. So the kind is checked apart from the value.
  EXPECT_EQ(back->DisplacementY.getLoadValueType(), kvGph::Free);
  EXPECT_TRUE(std::isfinite(back->DisplacementY.get_value()));
  EXPECT_TRUE(std::isfinite(back->DisplacementX.get_value()));

  // What the model holds is written back, and no non-finite number with it.
  const std::string second = scratch("second") + "/model.kvdb";
  ASSERT_TRUE(saveAs(second));
  for (const Damaged& d : damaged) {
    const std::string group = femstand::storedGroupOf(second, d.id);
    ASSERT_FALSE(group.empty()) << d.name;
    const std::string dump = h5dump({"-a", QString::fromStdString(group + "/" + d.name), QString::fromStdString(second)});
    // The search begins at the data, since the head of the dump names the file, and its path may
    // hold the letters "nan" or "inf" itself.
    const std::size_t at = dump.find("DATA");
    ASSERT_NE(at, std::string::npos) << dump;
    EXPECT_EQ(dump.find("nan", at), std::string::npos) << dump;
    EXPECT_EQ(dump.find("inf", at), std::string::npos) << dump;
  }
  // That file, of every one of these kinds, opens without a word and saves the same again.
  console.warnings.clear();
  ASSERT_TRUE(reopen(second));
  EXPECT_TRUE(console.warnings.empty()) << console.transcript();
  const std::string third = scratch("third") + "/model.kvdb";
  ASSERT_TRUE(saveAs(third));
  EXPECT_EQ(firstDifference(h5dump({"-g", "/Tree", QString::fromStdString(second)}),
                            h5dump({"-g", "/Tree", QString::fromStdString(third)})),
            "");
}

// The numbers of a part that the decks take (a shell's thickness, a beam's reference vector, the
// lattice scale and mass of its particles): one stored as NaN or an infinity is passed over with
// a warning naming the part and the attribute, and the part keeps its own value, where it was
// taken as it was and went out as the shell thickness or into the particle input.
TEST_F(FemStorageTest, NonFinitePartNumbersAreSkippedWithAWarning) {
  buildModel();
  auto* part = dynamic_cast<Fem::FemPart*>(fem->get_object(memberOrder[0]));
  ASSERT_TRUE(part);
  // Values unlike those of a new part, which are 1 for the three numbers and (1, 0, 0) for the
  // vector. They are damaged in the file and so lost: the checks below expect a new part's own
  // values and not these.
  part->Thickness.set_value(2.5);
  part->LatticeScale.set_value(3.5);
  part->Mass.set_value(4.5);
  part->ReferenceVector.set_value(0.0, 1.0, 0.0);
  const unsigned int id = part->getObjectId();
  const std::string label = part->Label.get_value();
  ASSERT_TRUE(saveAs(file));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  {
    FileEdit edit(file);
    edit.setAttribute(memberPath(part), "Thickness", nan, H5T_NATIVE_DOUBLE);
    edit.setAttribute(memberPath(part), "LatticeScale", inf, H5T_NATIVE_DOUBLE);
    edit.setAttribute(memberPath(part), "Mass", -inf, H5T_NATIVE_DOUBLE);
    edit.setDoubles(memberPath(part), "RefVector", {0, nan, 1});
    // A whole number of the right type but outside its range, so it takes another path through the
    // reader than the non-finite ones and gets a warning of its own wording.
    edit.setAttribute(memberPath(part), "IntegrationPoints", -2L, H5T_NATIVE_INT64);
  }
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  Fem::ProjectFem* again = reopenedFem();
  ASSERT_TRUE(again);
  auto* back = dynamic_cast<Fem::FemPart*>(again->get_object(id));
  ASSERT_TRUE(back);
  for (const char* name : {"Thickness", "LatticeScale", "Mass", "RefVector"}) {
    bool warned = false;
    for (const std::string& w : console.warnings)
      warned = warned || (w.find("'" + label + "' stores ") != std::string::npos &&
                          w.find(std::string("as \"") + name + "\", which is no usable number") != std::string::npos);
    EXPECT_TRUE(warned) << name << console.transcript();
  }
  // A count of shell integration points the decks take from 0 up as an unsigned, where -2
  // went out as 0.
  EXPECT_EQ(back->IntegrationPoints.get_value(), 3);
  // The count of 3 checked above is a new part's own. The warning has to quote the stored -2, so
  // that the user knows what was passed over.
  EXPECT_TRUE(std::any_of(console.warnings.begin(), console.warnings.end(), [](const std::string& w) {
    return w.find("stores -2 as \"IntegrationPoints\"") != std::string::npos;
  })) << console.transcript();
  // The part's own values, those of a new part, stay.
  EXPECT_EQ(back->Thickness.get_value(), 1.0);
  EXPECT_EQ(back->LatticeScale.get_value(), 1.0);
  EXPECT_EQ(back->Mass.get_value(), 1.0);
  EXPECT_EQ(back->ReferenceVector.get_value().x, 1.0);
  EXPECT_EQ(back->ReferenceVector.get_value().y, 0.0);
  EXPECT_EQ(back->ReferenceVector.get_value().z, 0.0);

  // Values that are numbers come back as stored.
  back->Thickness.set_value(2.5);
  // The second half makes sure that the reader does not pass over good values as well: the same
  // attributes, now holding numbers, come back as set and without a warning.
  back->ReferenceVector.set_value(0.0, 1.0, 0.0);
  ASSERT_TRUE(saveAs(file));
  console.warnings.clear();
  ASSERT_TRUE(reopen(file));
  back = dynamic_cast<Fem::FemPart*>(reopenedFem()->get_object(id));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Thickness.get_value(), 2.5);
  EXPECT_EQ(back->ReferenceVector.get_value().y, 1.0);
  EXPECT_TRUE(console.warnings.empty()) << console.transcript();
}

// Checks the limits where a value is set, so that nothing gets into the file that a later reading
// would have to pass over. The range runs from 0 to 2147483647, both ends taken.
TEST_F(FemStorageTest, IntegrationPointsTheFileCannotGiveBackAreRefusedWhenSet) {
  buildModel();
  // A part, and a body, which handles no other change of its own.
  std::vector<Geom::ShapeFeature*> owners = {dynamic_cast<Fem::FemPart*>(fem->get_object(memberOrder[0])),
                                             dynamic_cast<Geom::ShapeFeature*>(fem->add_object("Fem::FemBody", "Body"))};
  std::vector<unsigned int> ids;
  for (Geom::ShapeFeature* owner : owners) {
    ASSERT_TRUE(owner);
    ids.push_back(owner->getObjectId());
    // A count other than the 3 a new part has, so that a refusal which resets the property instead
    // of keeping its value is told apart.
    owner->IntegrationPoints.set_value(5L);
    // Counts below 0 or beyond an int are refused with an error; the count held stays.
    for (long refused : {2147483648L, -1L, std::numeric_limits<long>::max(), std::numeric_limits<long>::min()}) {
      femtest::ConsoleCapture console;
      owner->IntegrationPoints.set_value(refused);
      EXPECT_EQ(owner->IntegrationPoints.get_value(), 5) << owner->getTypeId().get_name() << " " << refused;
      EXPECT_TRUE(console.anyErrorContains("integration points is a whole number between 0 and 2147483647"))
          << owner->getTypeId().get_name() << " " << refused;
    }
  }
  // The counts at either end are taken, saved and read back as set.
  for (long taken : {2147483647L, 0L}) {
    femtest::ConsoleCapture console;
    for (Geom::ShapeFeature* owner : owners) owner->IntegrationPoints.set_value(taken);
    EXPECT_TRUE(console.errors.empty()) << console.transcript();
    ASSERT_TRUE(saveAs(file));
    const QJsonObject stored = femtest::runPythonJson("object_attributes.py", {QString::fromStdString(file), "Fem::FemPart"});
    EXPECT_EQ(stored.value(QString::number(ids[0]) + "/IntegrationPoints").toArray().at(0).toDouble(-1), double(taken));
    ASSERT_TRUE(reopen(file));
    for (std::size_t k = 0; k < ids.size(); ++k) {
      // The reopening replaced the objects, so the list is filled again by id. The next pass of
      // the loop sets its count on these, and the old pointers must not be used.
      owners[k] = dynamic_cast<Geom::ShapeFeature*>(reopenedFem()->get_object(ids[k]));
      ASSERT_TRUE(owners[k]) << ids[k];
      EXPECT_EQ(owners[k]->IntegrationPoints.get_value(), taken) << owners[k]->getTypeId().get_name();
    }
    EXPECT_TRUE(console.warnings.empty()) << console.transcript();
  }
}

// A body velocity, current density or magnetization keeps its vector as three values and three
// imposed marks. A damaged file that stores another count of them is passed over with a warning
// naming the object and the attribute, and the object keeps its own vector, where two values and
// two marks were taken and the load read as (0, 0, 0) without a word. A reopened object's own is
// the new object's vector: three imposed zeros.
TEST_F(FemStorageTest, BodyVectorsOfOtherThanThreeComponentsAreSkippedWithAWarning) {
  struct Case {
    const char* type;
    const char* values;
    const char* imposed;
    std::vector<double> storedValues;
    std::vector<signed char> storedImposed;
  };
  // Too few values, too many, and in the last case the right three values with only two marks. The
  // last shows that the two arrays are checked together: the values alone would pass, but a
  // component would be left without its mark.
  const std::vector<Case> cases = {
      {"Fem::FemBodyVelocity", "VelocityValues", "VelocityImposed", {5, 6}, {1, 1}},
      {"Fem::FemBodyCurrentDensity", "VectorValues", "VectorImposed", {5, 6}, {1, 0}},
      {"Fem::FemBodyMagnetization", "VectorValues", "VectorImposed", {5, 6, 7, 8}, {1, 1, 1, 1}},
      {"Fem::FemBodyVelocity", "VelocityValues", "VelocityImposed", {5, 6, 7}, {1, 1}},
  };
  using Components = std::vector<Obj::PropertyInputBC::Component>;
  // The vector of a new object: three components, each imposed and zero. The stored numbers are
  // all other than zero, so a vector taken even in part differs from it.
  const Components own(3, {true, 0.0});
  // The velocity keeps its vector in another property than the current density and the
  // magnetization, which share a base class. An object of neither kind records a failure, so a new
  // case with an unsuitable type does not pass unseen.
  auto componentsOf = [](Obj::ProjectObject* object) {
    if (auto* velocity = dynamic_cast<Fem::FemBodyVelocity*>(object)) return velocity->VelocityVector.getBCValues();
    if (auto* vector = dynamic_cast<Fem::FemBodyVectorCondition*>(object)) return vector->Vector.getBCValues();
    ADD_FAILURE() << "no body vector";
    return Components();
  };
  struct Made {
    unsigned int id;
    std::string label;
  };
  std::vector<Made> made;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string label = "Body" + std::to_string(i);
    Obj::ProjectObject* object = fem->add_object(cases[i].type, label.c_str());
    ASSERT_NE(object, nullptr) << cases[i].type;
    // Checked on the fresh objects as well, so that the comparison after the reopening rests on
    // what a new object really holds.
    ASSERT_EQ(componentsOf(object), own) << cases[i].type;
    made.push_back({object->getObjectId(), label});
  }
  ASSERT_TRUE(saveAs(file));
  {
    FileEdit edit(file);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const std::string group = femstand::storedGroupOf(file, made[i].id);
      edit.setDoubles(group, cases[i].values, cases[i].storedValues);
      edit.setBytes(group, cases[i].imposed, cases[i].storedImposed);
    }
  }
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  Fem::ProjectFem* again = reopenedFem();
  ASSERT_TRUE(again);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    bool warned = false;
    // The warning is looked for under the name of the values, also in the case where only the
    // count of the marks is wrong.
    for (const std::string& w : console.warnings)
      warned = warned || (w.find("'" + made[i].label + "'") != std::string::npos &&
                          w.find(std::string("\"") + cases[i].values + "\"") != std::string::npos);
    EXPECT_TRUE(warned) << made[i].label << " " << console.transcript();
    Obj::ProjectObject* back = again->get_object(made[i].id);
    ASSERT_NE(back, nullptr) << made[i].label;
    EXPECT_EQ(componentsOf(back), own) << made[i].label;
  }
}

TEST_F(FemStorageTest, DamagedClassesAndAttributesComeBackWithEveryObjectAndSaveAgain) {
  buildModel();
  auto* connections = dynamic_cast<Fem::FemConnections*>(fem->add_object("Fem::FemConnections", "Connections"));
  auto* contact = fem->add_object("Fem::FemContact", "Contact");
  connections->addObject(contact);
  fem->setKeyObjects(geometry, nullptr, mesh, connections, study, solution);
  const std::string contactPath = objectPath(connections) + "/Obj" + std::to_string(contact->getObjectId());
  // The count that has to come back after each damage: an object whose class or attribute is
  // damaged may change or lose its data, but may not vanish.
  const std::size_t objects = fem->get_objects().size();
  struct Damage {
    const char* what;
    std::string group;
    const char* name;
    // An empty text chooses the other branch below, where the attribute is stored as the integer
    // 5. The entry for a label as a number uses this.
    std::string text;  // empty: an integer 5
  };
  // The groups are kept as paths, worked out once from the objects first made. They hold for the
  // later files too, because saving and reopening keep the ids.
  const Damage damages[] = {
      {"a part that is a folder", memberPath(scaled), "ClassType", "Fem::FemConnections"},
      {"a part that is a cross section", memberPath(scaled), "ClassType", "Fem::CrossSectionObject"},
      {"a contact that is a part", contactPath, "ClassType", "Fem::FemPart"},
      {"a geometry group that is a connections folder", objectPath(geometry), "ClassType", "Fem::FemConnections"},
      {"member ids as text", objectPath(geometry), "MemberIds", "2 10 9"},
      {"a label as a number", memberPath(scaled), "Label", ""},
      {"a scale as text", memberPath(scaled), "Scale", "2"},
      {"contact selections as text", contactPath, "MasterObjects", "6"},
  };
  ASSERT_TRUE(saveAs(file));
  int n = 0;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    // Each damage starts from the model as it was.
    ASSERT_TRUE(reopen(file));
    // The file is reopened at the top of the loop and saved under a new name, so the damages do
    // not add up and the saved model itself stays as it was.
    const std::string damaged = scratch("damaged" + std::to_string(++n)) + "/model.kvdb";
    ASSERT_TRUE(saveAs(damaged));
    {
      FileEdit edit(damaged);
      if (d.text.empty()) edit.setAttribute(d.group, d.name, 5L, H5T_NATIVE_INT64);
      else edit.setText(d.group, d.name, d.text);
    }
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(damaged));
    Fem::ProjectFem* again = reopenedFem();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get_objects().size(), objects);
    // Whatever the damage did, the project is written once more and opens with every object.
    const std::string second = scratch("again" + std::to_string(n)) + "/model.kvdb";
    // Objects left in an odd state by the damage, such as a part read as a folder, have to survive
    // being written and read once more. The second count shows that none was left out in writing.
    ASSERT_TRUE(saveAs(second));
    ASSERT_TRUE(reopen(second));
    fem = reopenedFem();
    ASSERT_TRUE(fem);
    EXPECT_EQ(fem->get_objects().size(), objects);
  }
}

TEST_F(FemStorageTest, AFileWithAnIdStoredTwiceIsRefusedAndLeavesNothingOpen) {
  buildModel();
  ASSERT_TRUE(saveAs(file));
  {
    FileEdit edit(file);
    // The loose part goes into the group under a name that no other object has, and its ID is set
    // to that of the surface mesh. The clash is thus in the stored attribute alone and cannot be
    // seen from the names of the groups.
    edit.move(objectPath(loose), objectPath(geometry) + "/Obj900");
    edit.setAttribute(objectPath(geometry) + "/Obj900", "ID", memberOrder[3], H5T_NATIVE_UINT32);
  }
  femtest::ConsoleCapture console;
  EXPECT_FALSE(reopen(file));
  EXPECT_EQ(reopenedFem(), nullptr);
  // Members read before the second use of the id was met must go again: a project left open with
  // half of its objects could be saved over the whole one.
  EXPECT_TRUE(Obj::Application::_pcSingleton->get_projects().empty());
}

TEST_F(FemStorageTest, AMemberWhoseReadingThrowsRefusesTheFileAndLeavesWhatIsOpenAsItWas) {
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  // Puts back the units and the kind of exception when the test ends, also when a failed assertion
  // leaves it early. Both are shared by the whole process, so a later test would otherwise run
  // with them changed. The units are copied when the struct is made, before the loop changes them.
  struct Restore {
    kvUnit::UnitsHub& hub;
    kvUnit::UnitSystemsDS systems = hub.systems;
    ~Restore() {
      hub.systems = systems;
      femstand::Throwing::kind = femstand::Throwing::ModelError;
    }
  } restore{hub};
  // Where the damaged member sits: among the objects no folder holds, in the geometry group
  // between parts, in the connections beside a contact.
  enum Place { Project, GeometryGroup, Connections };
  struct Case {
    Place place;
    femstand::Throwing::Kind kind;
  };
  int n = 0;
  // The cases vary the place of the damaged member together with what it throws, so that a handler
  // covering only one reading loop or one type of exception is found out.
  for (const Case& c : {Case{Project, femstand::Throwing::ModelError}, Case{GeometryGroup, femstand::Throwing::StandardError},
                        Case{Connections, femstand::Throwing::Text}, Case{GeometryGroup, femstand::Throwing::ModelError}}) {
    SCOPED_TRACE(testing::Message() << "place " << c.place << ", kind " << c.kind);
    // What is open when the file is read: another project (its ids are not the file's), in
    // another unit system.
    Obj::Application::_pcSingleton->close_all_projects();
    // Made in the same session as the project to be saved, so the two do not share ids, and the
    // refusal cannot come from a clash between them.
    auto* other = newFemProject("Other");
    addBox(other, 1, 2, 3, "Kept");
    fem = newFemProject("Fem");
    // The fixture's pointers name objects of a project closed just above, and buildModel adds to
    // `geometry`. They are therefore taken anew from this pass's project before it is called.
    geometry = dynamic_cast<Fem::FemGeometryGroup*>(fem->getGeometryGroup());
    mesh = dynamic_cast<femstand::MeshGroup*>(fem->getMeshGroup());
    study = dynamic_cast<Fem::FemStudy*>(fem->getStudy());
    solution = dynamic_cast<Fem::FemSolution*>(fem->getSolution());
    buildModel();
    auto* connections = dynamic_cast<Fem::FemConnections*>(fem->add_object("Fem::FemConnections", "Connections"));
    connections->addObject(fem->add_object("Fem::FemContact", "Contact"));
    fem->setKeyObjects(geometry, nullptr, mesh, connections, study, solution);
    const Obj::ProjectObject* damaged = fem->add_object("femstand::Throwing", "Damaged");
    const std::string member = "/Obj" + std::to_string(damaged->getObjectId());
    const std::string at = c.place == Project ? projectPath() : objectPath(c.place == GeometryGroup ? static_cast<Obj::ProjectObject*>(geometry) : connections);
    // The file is saved with the system 7 and read in a session set to 1, so units taken from the
    // file before the exception, and not put back, show in the check at the end.
    hub.systems.system = kvUnit::UnitSystemType(7);
    const std::string damagedFile = scratch("damaged" + std::to_string(++n)) + "/model.kvdb";
    ASSERT_TRUE(saveAs(damagedFile));
    {
      FileEdit edit(damagedFile);
      // The object belongs to no folder and is saved directly below the project. For the other two
      // places its group is moved in the file, which needs no folder class that accepts such a
      // member.
      if (c.place != Project) edit.move(projectPath() + member, at + member);
      // Saving wrote the other project as well. It is taken out of the file, since it stays open
      // during the reading and its ids would clash with its own copy.
      EXPECT_GE(H5Ldelete(edit.handle(), ("/Tree/Proj" + std::to_string(other->getProjectId())).c_str(), H5P_DEFAULT), 0);
    }
    Obj::Application::_pcSingleton->close_project("Fem");
    fem = nullptr;
    const std::size_t objects = other->get_objects().size();
    // The mark is cleared so that any change the failed reading makes to this project, and undoes
    // only in part, would set it again and be seen.
    other->setDirty(false);
    hub.systems.system = kvUnit::UnitSystemType(1);
    const std::string otherFile = scratch("other" + std::to_string(n)) + "/other.kvdb";
    Obj::Application::_pcSingleton->setApplicationFile(otherFile.c_str());
    // Chosen last, just before the reading, so that it acts on this file alone.
    femstand::Throwing::kind = c.kind;
    femtest::ConsoleCapture console;
    EXPECT_FALSE(Obj::Application::_pcSingleton->resume_from_file(Obj::AppDPHdf5DB, damagedFile.c_str()));
    EXPECT_TRUE(console.anyErrorContains("cannot be read")) << (console.errors.empty() ? "" : console.errors[0]);
    // The error has to name the member by its path in the file, which tells a user which object
    // stopped the reading.
    EXPECT_TRUE(console.anyErrorContains("the member /Tree/Proj")) << (console.errors.empty() ? "" : console.errors[0]);
    const std::vector<Obj::Project*> open = Obj::Application::_pcSingleton->get_projects();
    // The refused file must leave the one project open, the same object as before, with its count
    // of objects, its mark, the session's units and the file it saves to all as they were set
    // above.
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0], other);
    EXPECT_EQ(other->get_objects().size(), objects);
    EXPECT_FALSE(other->getDirty());
    EXPECT_EQ(hub.systems.system, kvUnit::UnitSystemType(1));
    EXPECT_STREQ(Obj::Application::_pcSingleton->getApplicationFile(), otherFile.c_str());
    Obj::Application::_pcSingleton->close_all_projects();
  }
}

TEST_F(FemStorageTest, ChoicesOutsideTheirListsKeepTheProjectsOwnWithAWarning) {
  buildModel();  // Cartesian 3D ... dimension 5, thermal, transient
  struct Case {
    const char* name;
    bool integer;
    long index;
    long dimension, physics, analysis;  // as read
  };
  // Each line gives the stored value and the three choices expected after reading, where only the
  // damaged one may fall back. 1L << 40 is a multiple of 2^32, so cut to 32 bits it becomes 0,
  // which would pass for a choice. The last line stores a valid 1 and must be read without a
  // warning.
  const Case cases[] = {{"Dimension", true, 1L << 40, 2, 1, 1},
                        {"Dimension", false, 0, 2, 1, 1},  // NaN
                        {"PhysicsType", true, -5, 5, 0, 1},
                        {"AnalysisType", true, 2, 5, 1, 0},  // thermal has two
                        {"AnalysisType", true, 1, 5, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.index);
    ASSERT_TRUE(saveAs(file));
    {
      FileEdit edit(file);
      if (c.integer) edit.setAttribute(projectPath(), c.name, c.index, H5T_NATIVE_INT64);
      else edit.setAttribute(projectPath(), c.name, std::numeric_limits<double>::quiet_NaN(), H5T_NATIVE_DOUBLE);
    }
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(file));
    fem = reopenedFem();
    ASSERT_TRUE(fem);
    EXPECT_EQ(fem->Dimension.get_value(), c.dimension);
    EXPECT_EQ(fem->PhysicsType.get_value(), c.physics);
    EXPECT_EQ(fem->AnalysisType.get_value(), c.analysis);
    bool warned = false;
    for (const std::string& w : console.warnings)
      warned = warned || w.find(std::string("\"") + c.name + "\"") != std::string::npos;
    // The one valid case is the only one with the index 1; the case of NaN carries a 0 that is not
    // written. The comparison therefore demands a warning for the damaged values and none for the
    // good one.
    EXPECT_EQ(warned, c.index != 1) << (console.warnings.empty() ? "" : console.warnings[0]);
    // Back to the model of the test for the next case.
    fem->Dimension.set_value(5L);
    // The physics is set before the analysis, as in buildModel, because the list of analyses
    // depends on it: 1 means transient here for the thermal physics.
    fem->PhysicsType.set_value(1L);
    fem->AnalysisType.set_value(1L);
  }
}

TEST_F(FemStorageTest, ContactAndSystemChoicesOutsideTheirListsKeepTheObjectsOwn) {
  buildModel();
  auto* connections = dynamic_cast<Fem::FemConnections*>(fem->add_object("Fem::FemConnections", "Connections"));
  auto* contact = dynamic_cast<Fem::FemContact*>(fem->add_object("Fem::FemContact", "Contact"));
  contact->MasterGeometry.set_value(geometry->Member.get_values()[0], "Face2");
  contact->TargetGeometry.set_value(geometry->Member.get_values()[1], "Face1");
  connections->addObject(contact);
  auto* systems = dynamic_cast<Fem::FemCoordinateSystems*>(fem->add_object("Fem::FemCoordinateSystems", "Systems"));
  auto* local = dynamic_cast<Fem::FemCoordinateSystem*>(fem->add_object("Fem::FemCoordinateSystem", "Local"));
  systems->addObject(local);
  fem->setKeyObjects(geometry, systems, mesh, connections, study, solution);
  const unsigned int contactId = contact->getObjectId(), localId = local->getObjectId();
  const std::string contactPath = objectPath(connections) + "/Obj" + std::to_string(contactId);
  const std::string localPath = objectPath(systems) + "/Obj" + std::to_string(localId);
  ASSERT_TRUE(saveAs(file));
  {
    FileEdit edit(file);
    // A number beyond the list, one below it, another beyond it and a NaN in place of an integer.
    // They are spread over a contact and a coordinate system, as each class reads its own choices.
    edit.setAttribute(contactPath, "ContactType", 99L, H5T_NATIVE_INT64);
    edit.setAttribute(contactPath, "Formulation", -1L, H5T_NATIVE_INT64);
    edit.setAttribute(localPath, "CSType", 42L, H5T_NATIVE_INT64);
    edit.setAttribute(localPath, "PAxis", std::numeric_limits<double>::quiet_NaN(), H5T_NATIVE_DOUBLE);
  }
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  Fem::ProjectFem* again = reopenedFem();
  ASSERT_TRUE(again);
  auto* c = dynamic_cast<Fem::FemContact*>(again->get_object(contactId));
  auto* l = dynamic_cast<Fem::FemCoordinateSystem*>(again->get_object(localId));
  ASSERT_TRUE(c && l);
  // A contact of no known type reaches no case: it is read as the contact it was made as.
  EXPECT_NE(c->getContactType(), 0);
  // Neither of the two may be 0 after the reading, which is what the contact would report for a
  // choice that matches none it knows.
  EXPECT_NE(c->getFormulation(), 0);
  for (const Obj::PropertyEnumType* choice : {&c->ContactType, &c->Formulation, &l->Type, &l->PAxis}) {
    // Checks against the property's own list, so the bounds follow when a choice is added to it.
    EXPECT_GE(choice->get_value(), 0);
    EXPECT_LT(choice->get_value(), choice->get_enum_count());
  }
  for (const char* name : {"ContactType", "Formulation", "CSType", "PAxis"}) {
    bool warned = false;
    for (const std::string& w : console.warnings)
      warned = warned || (w.find(std::string("\"") + name + "\"") != std::string::npos && w.find("none of its choices") != std::string::npos);
    EXPECT_TRUE(warned) << name;
  }
}

// In a file of version 2 the attribute counts the dimensions of space instead of giving an index
// into the list: 3 is read as the index 2 and 2 as the index 1. Where it is absent the result is
// the index 1 too, that of two dimensions.
TEST_F(FemStorageTest, OldVersionsReadTheDimensionAsSpaceDimensions) {
  struct Case {
    bool stored;
    long dimensions;
    long index;
  };
  for (const Case& c : {Case{true, 3, 2}, Case{true, 2, 1}, Case{false, 0, 1}}) {
    ASSERT_TRUE(saveAs(file));
    {
      FileEdit edit(file);
      // The file is written in the present form and only its version number is lowered, which is
      // what makes the reader take the number in the old sense.
      edit.setAttribute(projectPath(), "Version", 2u, H5T_NATIVE_UINT32);
      if (c.stored) edit.setAttribute(projectPath(), "Dimension", c.dimensions, H5T_NATIVE_INT64);
      else edit.removeAttribute(projectPath(), "Dimension");
    }
    ASSERT_TRUE(reopen(file));
    // The next pass saves this project and builds its path from `fem`, so the pointer has to
    // follow the reopening.
    fem = reopenedFem();
    ASSERT_TRUE(fem);
    EXPECT_EQ(fem->Dimension.get_value(), c.index) << c.dimensions;
  }
}

}  // namespace
