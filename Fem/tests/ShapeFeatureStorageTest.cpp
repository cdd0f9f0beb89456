// Shape features in the project file and their shape files: attributes read by h5dump, a
// re-save that h5diff finds equal, shape files read by gmsh, members inside the feature's
// group, and the damaged files, folders and tables that are reported without losing objects.

#include <gtest/gtest.h>
#include <hdf5.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Interface_Static.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <csignal>
#include <functional>
#include <set>
#include <vector>
#include <unistd.h>

#include "../../Base/tests/FullDisk.h"
#include "../../Base/tests/TestScratch.h"
#include "../../Base/tests/WaitingChild.h"
#include "EditorCoreData.h"
#include "FemProjectSupport.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectMaterial.h"
#include "Geom/AppGeometry.h"
#include "ExceptionHandler.h"
#include "Geom/GeometryShape.h"
#include "Geom/HostServices.h"
#include "Geom/MultiBoolean.h"
#include "Geom/ShapeBox.h"
#include "Geom/SafeFile.h"
#include "Geom/ShapeFeature.h"
#include "Geom/ShapeFolder.h"
#include "Hdf5FileSave.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Utilities.h"
#include "MaterialHub.h"
#include "Mesh/MeshFeature.h"
#include "MyMaterial.h"
#include "MeshEnums.h"
#include "MeshTestSupport.h"
#include "PreferenceManager.h"
#include "ShapeFeatureSupport.h"
#include "UnitsHub.h"

using shapetest::ShapeTest;

namespace {

class ShapeStorageTest : public ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    folder = femtest::freshFolder(std::string("shape-storage-") +
                                  testing::UnitTest::GetInstance()->current_test_info()->name());
    file = folder + "/model.kvdb";
    fem = newProject<shapetest::TestFemProject>("Fem");
  }

  // An imported part of that shape.
  Geom::ShapeFeature* addImportedPart(const TopoDS_Shape& shape, const char* label = "Part") {
    auto* part = dynamic_cast<Geom::ShapeFeature*>(fem->add_object("Geom::ShapeFeatureExtern", label));
    part->Source.set_value("STEP");
    part->Shape.set_value(shape);
    return part;
  }

  // An imported part: a 10 × 20 × 30 box placed at (1, 2, 3).
  Geom::ShapeFeature* addImportedPart() {
    Geom::ShapeFeature* part = addImportedPart(BRepPrimAPI_MakeBox(10, 20, 30).Shape());
    Viraz::SpaceLocation placement;
    placement.setPosition(Viraz::Vector3<double>(1, 2, 3));
    part->Placement.set_value(placement);
    return part;
  }

  std::string shapeFile(const Obj::ProjectObject* object, const char* extension,
                        const std::string& base = std::string()) const {
    const std::string stem = base.empty() ? folder + "/model" : base;
    return stem + "/SHAPE/Geom" + std::to_string(object->getObjectId()) + extension;
  }

  Obj::Project* reopened() const { return Obj::Application::_pcSingleton->get_project("Fem"); }

  std::string objectPath(const Obj::ProjectObject* object) const {
    return "/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj" +
           std::to_string(object->getObjectId());
  }

  // Replaces the attribute `name` of the object's group in the saved `file` by `value`.
  template <class T>
  void rewriteAttribute(const Obj::ProjectObject* object, const char* name, const T& value) {
    const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(handle, 0);
    const hid_t group = H5Gopen2(handle, objectPath(object).c_str(), H5P_DEFAULT);
    ASSERT_GE(group, 0);
    H5Adelete(group, name);
    EXPECT_TRUE(HdfUtilities::writeAttribute(group, name, value));
    H5Gclose(group);
    H5Fclose(handle);
  }

  // Saves to `file` under each file-size limit, in a child whose writes stop there as on a
  // full disk: each save fails and leaves the files of the save before byte for byte, and
  // nothing new beside them (in the project's folder and in `besideFolders`).
  void expectFullDiskSavesKeep(std::initializer_list<rlim_t> limits, const std::vector<std::string>& kept,
                               const std::vector<std::string>& besideFolders);

  // The failure of a save to `file` that is to fail: the exception's text, or what the console
  // reported; empty when the save went through.
  std::string failureOfSave() {
    femtest::ConsoleCapture console;
    try {
      if (!saveAs(file)) return console.transcript();
    } catch (const Viraz::ExceptionHandler& error) {
      return error.what();
    } catch (const std::string& text) {
      return text;
    }
    return std::string();
  }

  // A mesh feature of a unit cube in the FEM project.
  Mesh::MeshFeature* addMesh() {
    auto* mesh = static_cast<Mesh::MeshFeature*>(fem->add_object("Mesh::MeshFeature", "Scan"));
    mesh->Mesh.set_value(*femtest::unitCube());
    return mesh;
  }

  // A part with its shape file and a mesh feature with its stored mesh: what each adds, the
  // extension of its file and whether the object read back holds it whole.
  struct StoredFileCase {
    const char* kind;
    const char* extension;
    std::function<unsigned int()> add;
    std::function<bool(Obj::ProjectObject*)> whole;
  };
  std::vector<StoredFileCase> storedFileCases() {
    return {{"shape", ".brep", [this] { return addImportedPart()->getObjectId(); },
             [](Obj::ProjectObject* o) {
               auto* part = dynamic_cast<Geom::ShapeFeature*>(o);
               return part && std::abs(femtest::volumeOf(part->Shape.get_value()) - 6000.0) < 1e-6;
             }},
            {"mesh", ".stl", [this] { return addMesh()->getObjectId(); },
             [](Obj::ProjectObject* o) {
               auto* mesh = dynamic_cast<Mesh::MeshFeature*>(o);
               return mesh && mesh->Mesh.get_value().countFacets() == 12;
             }}};
  }

  // A material library with the material `label`.
  Fem::MaterialObject* addMaterial(const char* label) {
    femstand::ensureFemModel();
    kvMat::MaterialHub::initialize(0);
    auto* library = newProject<Fem::ProjectMaterial>("Materials");
    return dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", label));
  }

  std::string folder;
  std::string file;
  Obj::Project* fem = nullptr;
};

bool exists(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); }

// Everything in the folder, hidden entries included.
QStringList entriesOf(const std::string& folder) {
  return QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void setShapeFormat(const char* format) {
  if (!Obj::Application::getPrefMgr()) Obj::Application::restore_preferences();
  Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT,
                                      QString::fromLatin1(format));
}

std::string shapeFormat() {
  Viraz::PreferenceManager* preferences = Obj::Application::getPrefMgr();
  return preferences
             ? preferences->getString(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT).toStdString()
             : std::string("brep");
}

// Where each vertex, edge and face of the shape lies, by its number: the vertex's point, the
// centre of mass of the edge or face.
using SubShapePlaces = std::vector<std::vector<gp_Pnt>>;
SubShapePlaces subShapePlaces(const TopoDS_Shape& shape) {
  SubShapePlaces places;
  for (const TopAbs_ShapeEnum kind : {TopAbs_VERTEX, TopAbs_EDGE, TopAbs_FACE}) {
    TopTools_IndexedMapOfShape entities;
    TopExp::MapShapes(shape, kind, entities);
    std::vector<gp_Pnt>& points = places.emplace_back();
    for (int i = 1; i <= entities.Extent(); ++i) {
      GProp_GProps properties;
      if (kind == TopAbs_EDGE) BRepGProp::LinearProperties(entities(i), properties);
      if (kind == TopAbs_FACE) BRepGProp::SurfaceProperties(entities(i), properties);
      points.push_back(kind == TopAbs_VERTEX ? BRep_Tool::Pnt(TopoDS::Vertex(entities(i)))
                                             : properties.CentreOfMass());
    }
  }
  return places;
}

void expectSamePlaces(const SubShapePlaces& read, const SubShapePlaces& saved) {
  const char* kinds[] = {"Vert", "Edge", "Face"};
  ASSERT_EQ(read.size(), saved.size());
  for (std::size_t k = 0; k < saved.size(); ++k) {
    ASSERT_EQ(read[k].size(), saved[k].size()) << kinds[k];
    for (std::size_t i = 0; i < saved[k].size(); ++i)
      EXPECT_LT(read[k][i].Distance(saved[k][i]), 1e-6)
          << kinds[k] << i + 1 << " at (" << read[k][i].X() << ", " << read[k][i].Y() << ", "
          << read[k][i].Z() << "), saved at (" << saved[k][i].X() << ", " << saved[k][i].Y() << ", "
          << saved[k][i].Z() << ")";
  }
}

}  // namespace

TEST_F(ShapeStorageTest, ImportedPartReopensFromItsShapeFileAndAPrimitiveWritesNone) {
  Geom::ShapeFeature* part = addImportedPart();
  part->Thickness.set_value(4.5);
  part->StructureType.set_value(1);
  auto* box = dynamic_cast<Geom::ShapeBox*>(fem->add_object("Geom::ShapeBox", "Box"));
  box->Length.set_value(Viraz::Vector3<double>(2, 3, 4));
  const unsigned int partId = part->getObjectId();
  const unsigned int boxId = box->getObjectId();
  ASSERT_TRUE(saveAs(file));

  ASSERT_TRUE(exists(shapeFile(part, ".brep")));
  EXPECT_FALSE(exists(shapeFile(box, ".brep")));
  EXPECT_FALSE(exists(shapeFile(box, ".step")));
  const QJsonObject measured = shapetest::measureFile(shapeFile(part, ".brep"));
  EXPECT_NEAR(measured["volume"].toDouble(), 6000.0, 1e-6);
  const QJsonArray bounds = measured["box"].toArray();
  ASSERT_EQ(bounds.size(), 6);
  EXPECT_NEAR(bounds[0].toDouble(), 1.0, 1e-6);
  EXPECT_NEAR(bounds[5].toDouble(), 33.0, 1e-6);

  // The attributes of both objects, as h5dump reads them.
  const std::string partPath = objectPath(part);
  const std::string boxPath = objectPath(box);
  const std::string dump =
      femtest::runTool("/usr/bin/h5dump",
                       {"-A", "-g", QString::fromStdString(partPath), QString::fromStdString(file)})
          .out;
  for (const char* name :
       {"ClassType",    "Material",    "StructureType",   "Thickness",     "IntegrationPoints",
        "CrossSection", "RefVector",   "CreateParticles", "ParticlesBy",   "LatticeStyle",
        "LatticeScale", "Keyword",     "UnitsValue",      "SimulationBox", "Mass",
        "tableLayers",  "tableAngles", "tableThickness",  "tablePosiZ",    "tableMatIds",
        "Source"})
    EXPECT_NE(dump.find(std::string("ATTRIBUTE \"") + name + "\""), std::string::npos) << name;
  EXPECT_NE(dump.find("\"Geom::ShapeFeatureExtern\""), std::string::npos);
  const std::string boxDump =
      femtest::runTool(
          "/usr/bin/h5dump",
          {"-a", QString::fromStdString(objectPath(box) + "/Length"), QString::fromStdString(file)})
          .out;
  EXPECT_NE(boxDump.find("2, 3, 4"), std::string::npos) << boxDump;

  ASSERT_TRUE(reopen(file));
  Obj::Project* project = reopened();
  ASSERT_NE(project, nullptr);
  auto* partAgain = dynamic_cast<Geom::ShapeFeature*>(project->get_object(partId));
  auto* boxAgain = dynamic_cast<Geom::ShapeBox*>(project->get_object(boxId));
  ASSERT_NE(partAgain, nullptr);
  ASSERT_NE(boxAgain, nullptr);
  EXPECT_NEAR(femtest::volumeOf(partAgain->Shape.get_value()), 6000.0, 1e-6);
  EXPECT_EQ(partAgain->getBoundingBox(), (std::vector<double>{1, 2, 3, 11, 22, 33}));
  EXPECT_DOUBLE_EQ(partAgain->Thickness.get_value(), 4.5);
  EXPECT_EQ(partAgain->StructureType.get_value(), 1);
  EXPECT_NEAR(femtest::volumeOf(boxAgain->Shape.get_value()), 24.0, 1e-9);

  // Saving what was read writes the same groups again.
  const std::string again = folder + "/again.kvdb";
  ASSERT_TRUE(saveAs(again));
  for (const std::string& path : {partPath, boxPath}) {
    const femtest::ToolResult diff = femtest::runTool(
        "/usr/bin/h5diff", {QString::fromStdString(file), QString::fromStdString(again),
                            QString::fromStdString(path), QString::fromStdString(path)});
    EXPECT_EQ(diff.exitCode, 0) << path << "\n" << diff.out << diff.err;
  }
}

TEST_F(ShapeStorageTest, ShapeFilesFollowTheSavedFileAndThePreferredFormat) {
  Geom::ShapeFeature* part = addImportedPart();
  // Saved under a new name without any earlier file: the shapes go beside the new file.
  ASSERT_TRUE(saveAs(file));
  EXPECT_TRUE(exists(shapeFile(part, ".brep")));
  const std::string other = folder + "/copy.kvdb";
  ASSERT_TRUE(saveAs(other));
  EXPECT_TRUE(exists(shapeFile(part, ".brep", folder + "/copy")));

  // Under "step" the BREP file is written beside the STEP file, from the shape of this save
  // (the 10 x 20 x 30 box of the save before is not read back), and it is the one read.
  const std::string before = shapeFormat();
  const unsigned int id = part->getObjectId();
  const std::string brep = shapeFile(part, ".brep");
  const std::string step = shapeFile(part, ".step");
  part->Shape.set_value(BRepPrimAPI_MakeBox(10, 20, 40).Shape());
  setShapeFormat("step");
  ASSERT_TRUE(saveAs(file));
  EXPECT_TRUE(exists(step));
  EXPECT_TRUE(exists(brep));
  // Its header names the file itself, not the name the save wrote it under (the line breaks
  // of a STEP file are no part of its texts).
  EXPECT_EQ(femtest::readStepHeader(step).fileName, step) << femtest::fileText(step).substr(0, 1024);
  const QJsonObject measured = shapetest::measureFile(step, Interface_Static::CVal("write.step.unit"));
  EXPECT_NEAR(measured["volume"].toDouble(), 8000.0, 1e-6);
  EXPECT_NEAR(shapetest::measureFile(brep)["volume"].toDouble(), 8000.0, 1e-6);
  // Reopens the file: the shape comes back from `read`, whole.
  const auto expectReopenedFrom = [&](const std::string& read) {
    shapetest::gui().reset();
    ASSERT_TRUE(reopen(file));
    EXPECT_EQ(shapetest::gui().imported, std::vector<std::string>{read});
    part = dynamic_cast<Geom::ShapeFeature*>(reopened()->get_object(id));
    ASSERT_NE(part, nullptr);
    EXPECT_NEAR(femtest::volumeOf(part->Shape.get_value()), 8000.0, 1e-6);
  };
  expectReopenedFrom(brep);
  // A project saved before BREP files went beside the STEP ones has the STEP file alone.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(brep)));
  expectReopenedFrom(step);
  ASSERT_FALSE(HasFailure());

  setShapeFormat("STEP");  // compared exactly: BREP, and the STEP file of the save before goes
  ASSERT_TRUE(saveAs(file));
  EXPECT_TRUE(exists(brep));
  EXPECT_FALSE(exists(step));
  setShapeFormat(before.c_str());

  ASSERT_TRUE(reopen(file));
  auto* partAgain = dynamic_cast<Geom::ShapeFeature*>(reopened()->get_object(id));
  ASSERT_NE(partAgain, nullptr);
  EXPECT_NEAR(femtest::volumeOf(partAgain->Shape.get_value()), 8000.0, 1e-6);
}

// The unit system of the session and the kernel's exchange units, as the host sets both when
// the user chooses a system; put back at the end.
class SessionUnits {
 public:
  SessionUnits()
      : system(kvUnit::UnitsHub::_pcSingleton->getSystemUnitsShortLabel()),
        read(Interface_Static::CVal("xstep.cascade.unit")),
        write(Interface_Static::CVal("write.step.unit")) {}
  ~SessionUnits() {
    kvUnit::UnitsHub::_pcSingleton->setSystemUnits(QString::fromStdString(system));
    Interface_Static::SetCVal("xstep.cascade.unit", read.c_str());
    Interface_Static::SetCVal("write.step.unit", write.c_str());
  }
  SessionUnits(const SessionUnits&) = delete;
  SessionUnits& operator=(const SessionUnits&) = delete;
  static void choose(const char* shortName) {
    kvUnit::UnitsHub::_pcSingleton->setSystemUnits(QString::fromLatin1(shortName));
    Geom::AppGeometry::updateOCCTargetUnit();
  }

 private:
  std::string system, read, write;
};

// A project stores its unit system and its shapes in STEP files. Opened in a session of
// another system, the project's system comes back with it and so do the shapes' sizes; saved
// after an opening that left the kernel's units on another system, the file still holds the
// model's sizes.
TEST_F(ShapeStorageTest, StepShapeFilesKeepTheirSizeWhateverTheSessionUnitsWere) {
  const SessionUnits keep;
  const std::string before = shapeFormat();
  setShapeFormat("step");
  SessionUnits::choose("NMMTON");
  Geom::ShapeFeature* part = addImportedPart();  // 10 x 20 x 30 mm
  const unsigned int id = part->getObjectId();
  ASSERT_TRUE(saveAs(file));
  EXPECT_NEAR(shapetest::measureFile(shapeFile(part, ".step"), "MM")["volume"].toDouble(), 6000.0, 1e-6);

  // Read from the BREP file beside it, then from the STEP file alone, as a project saved
  // before BREP files went beside the STEP ones.
  const std::string brep = shapeFile(part, ".brep");
  Geom::ShapeFeature* again = nullptr;
  for (const bool stepAlone : {false, true}) {
    SCOPED_TRACE(stepAlone ? "STEP file alone" : "BREP file beside");
    SessionUnits::choose("SI");
    if (stepAlone) {
      ASSERT_TRUE(QFile::remove(QString::fromStdString(brep)));
    }
    ASSERT_TRUE(reopen(file));
    EXPECT_EQ(kvUnit::UnitsHub::_pcSingleton->getSystemUnitsShortLabel(), "NMMTON");
    again = dynamic_cast<Geom::ShapeFeature*>(reopened()->get_object(id));
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(femtest::volumeOf(again->Shape.get_value()), 6000.0, 1e-6);
  }

  // The same opening with the kernel's units left in metres by whatever ran before: the file
  // written now still holds millimetres of a millimetre model.
  again->Shape.set_value(BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
  Interface_Static::SetCVal("write.step.unit", "M");
  ASSERT_TRUE(saveAs(file));
  EXPECT_NEAR(shapetest::measureFile(shapeFile(again, ".step"), "MM")["volume"].toDouble(), 6000.0, 1e-6);
  setShapeFormat(before.c_str());
}

TEST_F(ShapeStorageTest, MissingOrDamagedShapeFilesAreReportedAndMembersStay) {
  Geom::ShapeFeature* part = addImportedPart();
  Obj::ProjectObject* first = fem->add_object("Geom::ShapeBox", "First");
  Obj::ProjectObject* second = fem->add_object("Geom::ShapeBox", "Second");
  part->addObjects({first, second});
  const unsigned int partId = part->getObjectId();
  const std::vector<unsigned int> memberIds{first->getObjectId(), second->getObjectId()};
  const std::string before = shapeFormat();
  setShapeFormat("step");  // both files
  ASSERT_TRUE(saveAs(file));
  setShapeFormat(before.c_str());
  const std::string brep = shapeFile(part, ".brep");
  const std::string step = shapeFile(part, ".step");

  // Members are stored inside the feature's group.
  const femtest::ToolResult listing =
      femtest::runTool("/usr/bin/h5dump", {"-n", QString::fromStdString(file)});
  EXPECT_NE(listing.out.find(objectPath(part) + "/Obj" + std::to_string(memberIds[0])),
            std::string::npos);

  auto checkReopened = [&](const char* message) {
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(file));
    auto* again = dynamic_cast<Geom::ShapeFeature*>(reopened()->get_object(partId));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Shape.get_value().IsNull());
    EXPECT_TRUE(console.anyErrorContains(message)) << message;
    std::vector<unsigned int> ids;
    again->getMemberIds(ids);
    EXPECT_EQ(ids, memberIds);
    for (Obj::ProjectObject* member : again->Member.get_values())
      EXPECT_EQ(member->getParent(), again);
  };

  // A damaged BREP file is reported, not passed over for the STEP file beside it, whose
  // sub-shapes may come back under other numbers; a damaged STEP file alone is reported too.
  for (const std::string& shape : {brep, step}) {
    SCOPED_TRACE(shape);
    const std::string whole = femtest::fileText(shape);
    femtest::writeText(shape, whole.substr(0, whole.size() / 2));
    checkReopened("cannot be read");
    ASSERT_TRUE(QFile::remove(QString::fromStdString(shape)));
  }
  checkReopened("is missing");
}

// A part's shape file or a mesh feature's stored mesh that is there at the opening but cannot
// be read then (the process out of descriptors or memory, the file unreadable for the moment;
// here it is cut short during the opening and whole again afterwards): the object comes without
// its shape or mesh, with an error, and the next save removed the shape file (stored the part as
// one without a shape) or wrote the empty mesh over the stored one, so that it was gone for good
// once the trouble had passed. Saves keep such a file as it is, in place and under another
// name, and the next opening reads it again.
TEST_F(ShapeStorageTest, AFileThatCouldNotBeReadAtTheOpeningIsKeptBySaves) {
  for (const StoredFileCase& c : storedFileCases()) {
    SCOPED_TRACE(c.kind);
    Obj::Application::_pcSingleton->close_all_projects();
    fem = newProject<shapetest::TestFemProject>("Fem");
    const unsigned int id = c.add();
    const std::string name = "/SHAPE/Geom" + std::to_string(id) + c.extension;
    ASSERT_TRUE(saveAs(file));
    const std::string stored = folder + "/model" + name;
    const std::string whole = femtest::fileText(stored);
    ASSERT_FALSE(whole.empty());
    femtest::writeText(stored, whole.substr(0, whole.size() / 2));
    {
      femtest::ConsoleCapture console;
      ASSERT_TRUE(reopen(file));
      EXPECT_FALSE(console.errors.empty());
    }
    femtest::writeText(stored, whole);
    const std::string elsewhere = folder + "/other.kvdb";
    ASSERT_TRUE(saveAs(file));
    ASSERT_TRUE(saveAs(elsewhere));
    EXPECT_TRUE(femtest::fileText(stored) == whole);
    EXPECT_TRUE(femtest::fileText(folder + "/other" + name) == whole);
    // The first project's file taken away (that project moved or removed), the copy the save
    // elsewhere made holds it for the next saves there.
    const std::string away = folder + "/away" + c.extension;
    ASSERT_EQ(std::rename(stored.c_str(), away.c_str()), 0);
    ASSERT_TRUE(saveAs(elsewhere));
    ASSERT_TRUE(saveAs(elsewhere));
    EXPECT_TRUE(femtest::fileText(folder + "/other" + name) == whole);
    ASSERT_EQ(std::rename(away.c_str(), stored.c_str()), 0);
    for (const std::string& saved : {file, elsewhere}) {
      SCOPED_TRACE(saved);
      femtest::ConsoleCapture console;
      ASSERT_TRUE(reopen(saved));
      EXPECT_TRUE(c.whole(reopened()->get_object(id)));
      EXPECT_TRUE(console.errors.empty()) << console.transcript();
    }
  }
}

// The same file when the opening could not even look at it (its folder may not be searched for
// the moment): it was taken as missing, and the next save stored the part as one without a
// shape, or removed or overwrote the stored mesh, so the shape or the mesh was gone once the
// folder opened again. It is kept as one that could not be read; a save while it still cannot
// be looked at is refused, naming it, and leaves it where it is.
TEST_F(ShapeStorageTest, AFileThatCouldNotBeLookedAtTheOpeningIsKeptBySaves) {
  for (const StoredFileCase& c : storedFileCases()) {
    SCOPED_TRACE(c.kind);
    Obj::Application::_pcSingleton->close_all_projects();
    fem = newProject<shapetest::TestFemProject>("Fem");
    const unsigned int id = c.add();
    const int code = runOnASavedProjectUnprivileged("korvan-shape-not-looked-at", [&](const std::string& model,
                                                                                     const std::string& closed) {
      if (::chmod(closed.c_str(), 0) != 0) return 1;
      {
        femtest::ConsoleCapture console;
        if (!reopen(model)) return 2;
        if (console.errors.empty()) return 3;
      }
      // Saved while the file still cannot be looked at: refused, naming it.
      bool saved = false;
      const std::string refusal = femtest::errorOf([&] { saved = saveAs(model); });
      if (saved || refusal.find(closed) == std::string::npos || refusal.find("cannot be looked at") == std::string::npos)
        return 4;
      if (::chmod(closed.c_str(), 0755) != 0) return 5;
      if (!saveAs(model)) return 6;
      femtest::ConsoleCapture console;
      if (!reopen(model)) return 7;
      if (!console.errors.empty()) return 8;
      return c.whole(reopened()->get_object(id)) ? 0 : 9;
    });
    if (code == 50) GTEST_SKIP() << "the child cannot reach the project's folder";
    EXPECT_EQ(code, 0) << "1, 5: chmod; 2: open; 3: not told; 4: saved while closed; 6: save; 7, 8: reopen; 9: lost";
  }
}

// The same for a project saved before BREP files were written, which holds only the STEP file:
// the opening that could look at neither name remembered the BREP one, the next save, once the
// folder opened again, found no such file and stored the part as one without a shape, so the
// STEP file was read no more. The save takes the STEP file beside it, as the opening would.
TEST_F(ShapeStorageTest, AStepFileAloneThatCouldNotBeLookedAtTheOpeningIsKeptBySaves) {
  const unsigned int id = addImportedPart()->getObjectId();
  const femtest::ChildReachableFolder reachable("korvan-step-not-looked-at");
  const std::string& base = reachable.path;
  ASSERT_FALSE(base.empty());
  const std::string model = base + "/model.kvdb", closed = base + "/model/SHAPE";
  const std::string before = shapeFormat();
  setShapeFormat("step");  // both files
  const bool saved = saveAs(model);
  setShapeFormat(before.c_str());
  ASSERT_TRUE(saved);
  const std::string stem = closed + "/Geom" + std::to_string(id);
  ASSERT_TRUE(exists(stem + ".step"));
  ASSERT_TRUE(QFile::remove(QString::fromStdString(stem + ".brep")));
  ASSERT_TRUE(reachable.giveToChild());
  const int code = runUnprivileged([&] {
    if (::access(model.c_str(), R_OK | W_OK) != 0) return 50;  // a temporary folder closed to the child
    if (::chmod(closed.c_str(), 0) != 0) return 1;
    if (!reopen(model)) return 2;
    if (::chmod(closed.c_str(), 0755) != 0) return 5;
    if (!saveAs(model)) return 6;
    femtest::ConsoleCapture console;
    if (!reopen(model)) return 7;
    if (!console.errors.empty()) return 8;
    auto* part = dynamic_cast<Geom::ShapeFeature*>(reopened()->get_object(id));
    return part && std::abs(femtest::volumeOf(part->Shape.get_value()) - 6000.0) < 1e-6 ? 0 : 9;
  });
  if (code == 50) GTEST_SKIP() << "the child cannot reach " << base;
  EXPECT_EQ(code, 0) << "1, 5: chmod; 2: open; 6: save; 7, 8: reopen; 9: lost";
}

TEST_F(ShapeStorageTest, UnequalLayerColumnsLoseOnlyTheTable) {
  Geom::ShapeFeature* part = addImportedPart();
  part->Thickness.set_value(2.5);
  const unsigned int id = part->getObjectId();
  ASSERT_TRUE(saveAs(file));
  rewriteAttribute(part, "tableAngles", std::vector<double>{0.0});
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Geom::ShapeFeature*>(reopened()->get_object(id));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(console.anyErrorContains("unequal length"));
  EXPECT_DOUBLE_EQ(again->Thickness.get_value(), 2.5);
  EXPECT_NEAR(femtest::volumeOf(again->Shape.get_value()), 6000.0, 1e-6);
  EXPECT_EQ(again->getCoreTableData()->rowCount(), 2);  // the table of its construction
}

// A stored structure type or particle source outside its list (a newer or a damaged file) is
// passed over with a warning naming it: the reopened part keeps the solid structure and the
// lattice it is made with, rather than a structure of no topology or particles from nothing.
TEST_F(ShapeStorageTest, AStoredStructureTypeOrParticleSourceOutsideItsListKeepsTheOwnWithAWarning) {
  struct Stored {
    const char* name;
    long index;
    long read;
    int code;  // getStructureType or getParticlesByType after the reopening
  };
  const Stored cases[] = {{"StructureType", 8, 0, kvMsh::MeshTopoSolid},
                          {"StructureType", -1, 0, kvMsh::MeshTopoSolid},
                          {"StructureType", 3, 3, kvMsh::MeshTopoBeam},
                          {"ParticlesBy", 3, 0, 1},
                          {"ParticlesBy", 2, 2, 3}};
  for (const Stored& s : cases) {
    SCOPED_TRACE(std::string(s.name) + " " + std::to_string(s.index));
    Obj::Application::_pcSingleton->close_all_projects();
    Obj::Application::_pcSingleton->setApplicationFile("");
    fem = newProject<shapetest::TestFemProject>("Fem");
    Geom::ShapeFeature* part = addImportedPart();
    part->StructureType.set_value(1L);
    part->CreateParticles.set_value(true);
    part->ParticlesBy.set_value(1L);
    const unsigned int id = part->getObjectId();
    ASSERT_TRUE(saveAs(file));
    rewriteAttribute(part, s.name, s.index);
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(file));
    auto* again = dynamic_cast<Geom::ShapeFeature*>(reopened()->get_object(id));
    ASSERT_NE(again, nullptr);
    const bool structure = std::string(s.name) == "StructureType";
    EXPECT_EQ((structure ? again->StructureType : again->ParticlesBy).get_value(), s.read);
    EXPECT_EQ(structure ? again->getStructureType() : again->getParticlesByType(), s.code);
    const std::string said = "'Part' stores " + std::to_string(s.index) + " as \"" + s.name +
                             "\", which is none of its choices";
    EXPECT_EQ(std::any_of(console.warnings.begin(), console.warnings.end(),
                          [&](const std::string& w) { return w.find(said) != std::string::npos; }),
              s.read != s.index)
        << console.transcript();
  }
}

TEST_F(ShapeStorageTest, EmptyLayerTableAndBooleanAttributes) {
  Geom::ShapeFeature* part = addImportedPart();
  part->getCoreTableData()->setPersistencyData({});
  part->CreateParticles.set_value(true);
  const unsigned int id = part->getObjectId();
  ASSERT_TRUE(saveAs(file));
  const std::string dump =
      femtest::runTool("/usr/bin/h5dump", {"-A", "-g", QString::fromStdString(objectPath(part)),
                                           QString::fromStdString(file)})
          .out;
  EXPECT_EQ(dump.find("tableLayers"), std::string::npos);
  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Geom::ShapeFeature*>(reopened()->get_object(id));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->getCoreTableData()->rowCount(), 0);
  EXPECT_TRUE(again->CreateParticles.get_value());
}

TEST_F(ShapeStorageTest, ShapeFolderThatCannotBeMadeFailsTheSave) {
  addImportedPart();
  QDir().mkpath(QString::fromStdString(folder + "/model"));
  std::ofstream(folder + "/model/SHAPE") << "not a folder";
  std::string failure;
  try {
    saveAs(file);
  } catch (const Viraz::ExceptionHandler& error) {
    failure = error.what();
  }
  EXPECT_NE(failure.find("Error: Cannot save project files to"), std::string::npos) << failure;
  EXPECT_FALSE(exists(file));
}

// A save that a full disk stops while it writes a shape file, or after it (a limit that
// lets the shape files through stops the larger project file), run in a child whose file-size
// limit stops its writes as a full disk would, fails: the project file and the shape files of
// the save before (a STEP file beside the BREP one, which a save under the BREP preference
// removes) stay byte for byte, with nothing beside them.
TEST_F(ShapeStorageTest, ASaveOnAFullDiskKeepsTheSavedProjectAndItsShapeFile) {
  Geom::ShapeFeature* part = addImportedPart();
  const std::string before = shapeFormat();
  setShapeFormat("step");
  ASSERT_TRUE(saveAs(file));
  setShapeFormat("brep");
  const std::string shape = shapeFile(part, ".brep");
  const std::string step = shapeFile(part, ".step");
  const std::string savedProject = femtest::fileText(file);
  const std::string savedShape = femtest::fileText(shape);
  const std::string savedStep = femtest::fileText(step);
  ASSERT_FALSE(savedStep.empty());
  ASSERT_LT(2 * savedShape.size(), savedProject.size());
  part->Shape.set_value(BRepPrimAPI_MakeBox(40, 50, 60).Shape());
  expectFullDiskSavesKeep({rlim_t(0), rlim_t(savedShape.size() / 2), rlim_t(2 * savedShape.size())},
                          {shape, step}, {folder + "/model/SHAPE"});
  setShapeFormat(before.c_str());
}

void ShapeStorageTest::expectFullDiskSavesKeep(std::initializer_list<rlim_t> limits,
                                               const std::vector<std::string>& kept,
                                               const std::vector<std::string>& besideFolders) {
  std::vector<std::string> files{file}, texts;
  files.insert(files.end(), kept.begin(), kept.end());
  for (const std::string& one : files) texts.push_back(femtest::fileText(one));
  std::vector<std::string> folders{folder};
  folders.insert(folders.end(), besideFolders.begin(), besideFolders.end());
  std::vector<QStringList> entries;
  for (const std::string& one : folders) entries.push_back(entriesOf(one));
  for (const rlim_t limit : limits) {
    SCOPED_TRACE(limit);
    const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] { return failureOfSave().empty(); });
    ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
    EXPECT_EQ(o.data, "refused");
    for (std::size_t i = 0; i < files.size(); ++i)
      EXPECT_TRUE(femtest::fileText(files[i]) == texts[i]) << files[i] << " changed";
    for (std::size_t i = 0; i < folders.size(); ++i) EXPECT_EQ(entriesOf(folders[i]), entries[i]) << folders[i];
  }
}

// The stored mesh of a mesh feature and the material file of a material library change with
// the project file: a save that a full disk stops (before them, or after them at the larger
// project file) keeps the saved project, which reopens with its own mesh and materials.
TEST_F(ShapeStorageTest, ASaveOnAFullDiskKeepsTheSavedMeshAndMaterialFiles) {
  Mesh::MeshFeature* mesh = addMesh();
  Fem::MaterialObject* steel = addMaterial("Steel");
  ASSERT_TRUE(steel);
  const unsigned int meshId = mesh->getObjectId(), steelId = steel->getObjectId();
  ASSERT_TRUE(saveAs(file));
  const std::string stl = shapeFile(mesh, ".stl");
  const std::string materials = folder + "/model/MAT/material.kvmat";
  ASSERT_TRUE(exists(stl));
  ASSERT_TRUE(exists(materials));
  const std::size_t project = femtest::fileText(file).size();
  ASSERT_LT(4 * femtest::fileText(stl).size(), project);
  ASSERT_LT(4 * femtest::fileText(materials).size(), project);
  // A new mesh (a strip of 5 triangles) and a renamed material: files far smaller than the
  // project file, which the second limit stops.
  mesh->Mesh.set_value(*femtest::strip(5));
  steel->Label.set_value("Alloy");
  const std::vector<std::string> beside{folder + "/model/SHAPE", folder + "/model/MAT"};
  expectFullDiskSavesKeep({rlim_t(0), rlim_t(project / 2)}, {stl, materials}, beside);
  // An emptied mesh leaves no file, once the project file that says so is in place.
  mesh->Mesh.set_value(Mesh::MeshObject());
  expectFullDiskSavesKeep({rlim_t(project / 2)}, {stl, materials}, beside);

  ASSERT_TRUE(reopen(file));
  auto* back = dynamic_cast<Mesh::MeshFeature*>(reopened()->get_object(meshId));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Mesh.get_value().countFacets(), 12u);
  auto* again = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project("Materials"));
  ASSERT_TRUE(again);
  auto* restored = dynamic_cast<Fem::MaterialObject*>(again->get_object(steelId));
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->getMyMaterial()->getName().toStdString(), "Steel");
}

// A folder in the way of the stored mesh or of the material file fails the save, naming the
// file, before anything changes: the project file and the other file of the save before stay
// byte for byte, and nothing is left beside them.
TEST_F(ShapeStorageTest, AFolderInTheWayOfAMeshOrMaterialFileFailsTheSaveAndChangesNothing) {
  Mesh::MeshFeature* mesh = addMesh();
  Fem::MaterialObject* steel = addMaterial("Steel");
  ASSERT_TRUE(steel);
  ASSERT_TRUE(saveAs(file));
  const std::string stl = shapeFile(mesh, ".stl");
  const std::string materials = folder + "/model/MAT/material.kvmat";
  for (const auto& [blocked, other] : {std::pair{stl, materials}, std::pair{materials, stl}}) {
    SCOPED_TRACE(blocked);
    const std::string savedProject = femtest::fileText(file);
    const std::string savedOther = femtest::fileText(other);
    const std::string savedBlocked = femtest::fileText(blocked);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(blocked)));
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(blocked)));
    mesh->Mesh.set_value(*(blocked == stl ? femtest::strip(5) : femtest::strip(6)));
    steel->Label.set_value(blocked == stl ? "Alloy" : "Bronze");
    const QStringList besideShape = entriesOf(folder + "/model/SHAPE"), besideMat = entriesOf(folder + "/model/MAT");
    const std::string failure = failureOfSave();
    EXPECT_NE(failure.find(blocked), std::string::npos) << failure;
    EXPECT_TRUE(femtest::fileText(file) == savedProject) << "the saved project file changed";
    EXPECT_TRUE(femtest::fileText(other) == savedOther) << other << " changed";
    EXPECT_TRUE(QFileInfo(QString::fromStdString(blocked)).isDir());
    EXPECT_EQ(entriesOf(folder + "/model/SHAPE"), besideShape);
    EXPECT_EQ(entriesOf(folder + "/model/MAT"), besideMat);
    // The file of the save before comes back for the next case.
    ASSERT_TRUE(QDir(QString::fromStdString(blocked)).removeRecursively());
    femtest::writeText(blocked, savedBlocked);
  }
}

// A file where the shape folder goes fails the save of a mesh feature, naming that folder, and
// the project file of the save before stays byte for byte: the mesh cannot go beside it.
TEST_F(ShapeStorageTest, AFileWhereTheShapeFolderGoesFailsTheSaveOfAMesh) {
  Mesh::MeshFeature* mesh = addMesh();
  ASSERT_TRUE(saveAs(file));
  const std::string savedProject = femtest::fileText(file);
  const std::string shapes = folder + "/model/SHAPE";
  ASSERT_TRUE(QDir(QString::fromStdString(shapes)).removeRecursively());
  femtest::writeText(shapes, "not a folder");
  mesh->Mesh.set_value(*femtest::strip(5));
  const std::string failure = failureOfSave();
  EXPECT_NE(failure.find(shapes), std::string::npos) << failure;
  EXPECT_TRUE(femtest::fileText(file) == savedProject) << "the saved project file changed";
  EXPECT_EQ(femtest::fileText(shapes), "not a folder");
}

// A first save to a new place that a full disk stops leaves nothing there: neither the
// project's folder nor the shape folder that its shape and mesh files were to go in.
TEST_F(ShapeStorageTest, AFailedFirstSaveLeavesNoFolderBehind) {
  addImportedPart();
  addMesh();
  // The second limit lets the files of the box and of the cube through and stops the project file.
  expectFullDiskSavesKeep({rlim_t(0), rlim_t(6000)}, {}, {});
}

// A folder in the way of a shape file's name fails the save before anything changes: the
// project file and the STEP file of the save before stay byte for byte, and nothing is left
// beside them.
TEST_F(ShapeStorageTest, AFolderInTheWayOfAShapeFileFailsTheSaveAndChangesNothing) {
  Geom::ShapeFeature* part = addImportedPart();
  const std::string before = shapeFormat();
  setShapeFormat("step");
  ASSERT_TRUE(saveAs(file));
  const std::string shape = shapeFile(part, ".brep");
  const std::string step = shapeFile(part, ".step");
  const std::string savedProject = femtest::fileText(file);
  const std::string savedStep = femtest::fileText(step);
  ASSERT_TRUE(QFile::remove(QString::fromStdString(shape)));
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(shape)));
  part->Shape.set_value(BRepPrimAPI_MakeBox(40, 50, 60).Shape());
  const QStringList besideShape = entriesOf(folder + "/model/SHAPE");
  const std::string failure = failureOfSave();
  setShapeFormat(before.c_str());
  EXPECT_NE(failure.find(shape), std::string::npos) << failure;
  EXPECT_TRUE(femtest::fileText(file) == savedProject) << "the saved project file changed";
  EXPECT_TRUE(femtest::fileText(step) == savedStep) << "the saved STEP file changed";
  EXPECT_TRUE(QFileInfo(QString::fromStdString(shape)).isDir());
  EXPECT_EQ(entriesOf(folder + "/model/SHAPE"), besideShape);
}

// A project saved through a symbolic link updates the file the link leads to and keeps the
// link; its shape folder lies beside the name the user gave, where opening it looks. A name
// near the longest a folder takes saves too.
TEST_F(ShapeStorageTest, SaveThroughALinkOrUnderALongNameKeepsItsShapeFolder) {
  Geom::ShapeFeature* part = addImportedPart();
  const unsigned int id = part->getObjectId();
  QDir().mkpath(QString::fromStdString(folder + "/real"));
  QDir().mkpath(QString::fromStdString(folder + "/links"));
  const std::string stored = folder + "/real/stored.kvdb";
  std::ofstream(stored) << "old contents";
  const std::string link = folder + "/links/model.kvdb";
  ASSERT_EQ(::symlink("../real/stored.kvdb", link.c_str()), 0);

  const std::string longName = folder + "/" + std::string(240, 'n') + ".kvdb";
  for (const std::string& named : {link, longName}) {
    SCOPED_TRACE(named.size());
    ASSERT_TRUE(saveAs(named));
    const std::string stem = named.substr(0, named.size() - 5);
    EXPECT_TRUE(exists(shapeFile(part, ".brep", stem)));
    ASSERT_TRUE(reopen(named));
    auto* again = dynamic_cast<Geom::ShapeFeature*>(reopened()->get_object(id));
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->Shape.get_value().IsNull());
    part = again;
  }
  EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());
  EXPECT_TRUE(femtest::runTool("/usr/bin/h5dump", {"-H", QString::fromStdString(stored)})
                  .out.find("Tree") != std::string::npos);
  EXPECT_FALSE(QDir(QString::fromStdString(folder + "/real/stored")).exists());
  EXPECT_EQ(QDir(QString::fromStdString(folder + "/real")).entryList(QDir::Files).size(), 1);
}

// A save killed after it wrote a part's shape file and before its commit leaves the file under
// its staged name in the shape folder (".Geom<id>.brep.tmp<pid>-<n>.brep"), where it stayed for
// good. The next save into that folder removes it; the staged file of a save still running in
// another process stays, and so do files of other names.
TEST_F(ShapeStorageTest, WhatASaveKilledBeforeItsCommitStagedGoesWithTheNextSave) {
  Geom::ShapeFeature* part = addImportedPart();
  const std::string shapes = folder + "/model/SHAPE";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(shapes)));
  // A save that stages and writes the shape file "Geom99.brep", then stops where `stop` says.
  const auto stagedSave = [&](const std::function<void()>& stop) {
    Hdf5FileSave save(file);
    if (!save.create()) std::_Exit(2);
    Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
    const std::string staged = Geom::stagedBesideProject(writer, shapes + "/Geom99.brep");
    if (staged == shapes + "/Geom99.brep" || !Geom::writeBeside(staged, [](const std::string& temporary) {
          std::ofstream(temporary) << "a shape";
          return true;
        }))
      std::_Exit(3);
    Geom::holdBesideProject(staged);
    stop();
  };
  const auto stagedNames = [&] {
    std::set<std::string> names;
    for (const QString& name : entriesOf(shapes))
      if (name.startsWith(QStringLiteral(".Geom99.brep.tmp"))) names.insert(name.toStdString());
    return names;
  };
  // A save running in another process, which has written its file, and one killed after it.
  waitingchild::WaitingChild running([&](const std::function<void()>& wait) { stagedSave(wait); });
  ASSERT_TRUE(running.there());
  const std::set<std::string> held = stagedNames();
  ASSERT_EQ(held.size(), 1u);
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(stagedSave([] { std::raise(SIGKILL); }), ::testing::KilledBySignal(SIGKILL), "");
  std::set<std::string> left = stagedNames();
  for (const std::string& name : held) left.erase(name);
  ASSERT_EQ(left.size(), 1u);
  const std::vector<std::string> others{".Geom1.brep.tmp",      ".Geom1.brep.tmp12-x.brep", "Geom1.brep.tmp1-2.brep",
                                        ".Geom1.brep.tmp1-2.step", ".Geom1.brep.tmp-2.brep"};
  for (const std::string& name : others) femtest::writeText(shapes + "/" + name, "keep");

  ASSERT_TRUE(saveAs(file));
  EXPECT_TRUE(exists(shapeFile(part, ".brep")));
  const std::set<std::string> after = stagedNames();
  EXPECT_EQ(after, held);
  for (const std::string& name : left) EXPECT_EQ(after.count(name), 0u) << name << " is still there";
  for (const std::string& name : others) EXPECT_TRUE(exists(shapes + "/" + name)) << name << " is gone";
  EXPECT_TRUE(running.release());
}

TEST_F(ShapeStorageTest, FailedAttributeWritesThrowTheModelsException) {
  Geom::ShapeFeature* part = addImportedPart();
  Hdf5FileSave target(folder + "/broken.kvdb");
  ASSERT_TRUE(target.create());
  Hdf5FileWriter writer(target.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
  std::string failure;
  try {
    part->save(writer, "/Missing/Obj" + std::to_string(part->getObjectId()));
  } catch (const Viraz::ExceptionHandler& error) {
    failure = error.what();
  }
  EXPECT_EQ(failure, "Unable to write ShapeFeature::Material.");
  target.discard();
}

TEST_F(ShapeStorageTest, ImportedPartWithoutShapeSavesAndReopensQuietly) {
  Geom::ShapeFeature* part = addImportedPart();
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(exists(shapeFile(part, ".brep")));
  part->Shape.set_value(TopoDS_Shape());
  const unsigned int id = part->getObjectId();
  ASSERT_TRUE(saveAs(file));
  EXPECT_FALSE(exists(shapeFile(part, ".brep")));  // the old shape is not read back
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Geom::ShapeFeature*>(reopened()->get_object(id));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->Shape.get_value().IsNull());
  EXPECT_TRUE(console.errors.empty()) << console.transcript();
}

TEST_F(ShapeStorageTest, ShapeFilesGoThroughTheHostServices) {
  Geom::ShapeFeature* part = addImportedPart();
  const unsigned int id = part->getObjectId();
  const std::string shape = shapeFile(part, ".brep");
  ASSERT_TRUE(saveAs(file));
  // Asked for under the save's staged name, which took the file's own once the save committed.
  ASSERT_EQ(shapetest::gui().exported.size(), 1u);
  const std::string staged = shapetest::gui().exported.front();
  EXPECT_EQ(staged.rfind(folder + "/model/SHAPE/.Geom" + std::to_string(id) + ".brep.tmp", 0), 0u) << staged;
  EXPECT_FALSE(exists(staged));
  EXPECT_TRUE(exists(shape));
  ASSERT_TRUE(reopen(file));
  EXPECT_EQ(shapetest::gui().imported, std::vector<std::string>{shape});
  auto* again = dynamic_cast<Geom::ShapeFeature*>(reopened()->get_object(id));
  ASSERT_NE(again, nullptr);
  EXPECT_NEAR(femtest::volumeOf(again->Shape.get_value()), 6000.0, 1e-6);
}

TEST_F(ShapeStorageTest, HostServicesPassOnWhatTheyDoNotAnswer) {
  // The fixture's chain: the GUI stand-in on top of the model's stand-ins.
  struct Gui : Geom::HostServices {
    bool hasApplication() const override { return true; }
  };
  Geom::HostServices& chain = Geom::HostServices::instance();
  shapetest::services().dimension = 2;
  EXPECT_FALSE(chain.hasApplication());
  EXPECT_EQ(chain.analysisDimension(*fem), 2);  // passed through the GUI stand-in
  {
    Gui top;
    Geom::HostServices::install(&top);
    Geom::HostServices::install(&top);  // installed once only
    Geom::HostServices& services = Geom::HostServices::instance();
    EXPECT_TRUE(services.hasApplication());
    EXPECT_EQ(services.analysisDimension(*fem), 2);
    services.reloadProperties(*fem->add_object("Geom::ShapeFeatureExtern", "Part"));
    EXPECT_EQ(shapetest::gui().reloads, 1);
    std::vector<double> values;
    EXPECT_TRUE(services.crossSectionData(*fem->get_objects().front(), values));
    EXPECT_EQ(values.size(), 8u);

    // Services taken out from the middle of the chain are no longer asked.
    Geom::HostServices::uninstall(&shapetest::gui());
    services.reloadProperties(*fem->get_objects().front());
    EXPECT_EQ(shapetest::gui().reloads, 1);
    EXPECT_EQ(services.analysisDimension(*fem), 2);
    Geom::HostServices::install(&shapetest::gui());
  }
  // Services destroyed while installed leave the chain.
  EXPECT_EQ(&Geom::HostServices::instance(), &shapetest::gui());
  EXPECT_FALSE(Geom::HostServices::instance().hasApplication());

  // Services that are not installed answer as the defaults.
  Geom::HostServices loose;
  std::vector<double> values{1.0};
  EXPECT_FALSE(loose.hasApplication());
  EXPECT_EQ(loose.analysisDimension(*fem), 3);
  EXPECT_EQ(loose.geometryGroup(*fem), nullptr);
  EXPECT_FALSE(loose.crossSectionData(*fem->get_objects().front(), values));
  EXPECT_TRUE(values.empty());
  EXPECT_TRUE(loose.crossSectionFace(*fem->get_objects().front()).IsNull());
  EXPECT_EQ(loose.materialHasProperty(*fem, 1, 632), -1);
}

TEST_F(ShapeStorageTest, HeadlessHostServicesWriteAndReadTheShapeFiles) {
  Geom::ShapeFeature* part = addImportedPart();
  Geom::HostServices headless;
  headless.exportShapeFile(*part, Geom::HostServices::StepFile, folder + "/Geom1");
  EXPECT_TRUE(exists(folder + "/Geom1.step"));
  headless.exportShapeFile(*part, Geom::HostServices::BrepFile, folder + "/Geom1.brep");
  EXPECT_TRUE(exists(folder + "/Geom1.brep"));
  EXPECT_FALSE(exists(folder + "/Geom1.brep.brep"));

  auto* other = dynamic_cast<Geom::ShapeFeature*>(fem->add_object("Geom::ShapeFeatureExtern", "Other"));
  ASSERT_TRUE(headless.importShapeFile(*other, folder + "/Geom1.brep"));
  EXPECT_NEAR(femtest::volumeOf(other->Shape.get_value()), 6000.0, 1e-6);
  ASSERT_TRUE(headless.importShapeFile(*other, folder + "/Geom1.step"));
  EXPECT_NEAR(femtest::volumeOf(other->Shape.get_value()), 6000.0, 1e-6);

  // A file that cannot be read leaves the shape; one that cannot be written throws.
  femtest::ConsoleCapture console;
  EXPECT_FALSE(headless.importShapeFile(*other, folder + "/missing.brep"));
  EXPECT_TRUE(console.anyErrorContains("Error: The shape file " + folder + "/missing.brep of Other cannot be read"));
  EXPECT_NEAR(femtest::volumeOf(other->Shape.get_value()), 6000.0, 1e-6);
  EXPECT_EQ(shapetest::errorOf([&] {
              headless.exportShapeFile(*part, Geom::HostServices::BrepFile, folder + "/no/such/folder/Geom1");
            }),
            "Error: cannot write brep file " + folder + "/no/such/folder/Geom1.brep");
}

TEST_F(ShapeStorageTest, AClassTypeThatCannotBeWrittenThrowsTheModelsException) {
  Geom::ShapeFeature* part = addImportedPart();
  auto* box = dynamic_cast<Geom::ShapeBox*>(fem->add_object("Geom::ShapeBox", "Box"));
  ASSERT_TRUE(saveAs(file));
  const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  ASSERT_GE(handle, 0);
  {
    Hdf5FileWriter writer(handle, kvHdf5Utils::FILE_TYPE_PROJECT);
    EXPECT_EQ(shapetest::errorOf([&] { part->save(writer, "/Tree/Elsewhere"); }),
              "Unable to write ShapeFeature::ClassType.");
    EXPECT_EQ(shapetest::errorOf([&] { box->save(writer, "/Tree/Elsewhere"); }),
              "Unable to write ShapeBox::ClassType.");
  }
  H5Fclose(handle);
}

// A STEP file holds the shape where the placement put it, without the placement itself: the
// reopened part keeps its placement, and a new one moves the part from its own frame, as for
// a BREP file.
TEST_F(ShapeStorageTest, APartReopensWithItsPlacementInEitherFormat) {
  const std::string before = shapeFormat();
  for (const char* format : {"brep", "step"}) {
    SCOPED_TRACE(format);
    Geom::ShapeFeature* part = addImportedPart();
    Viraz::SpaceLocation placement = part->Placement.get_value();
    placement.setRotation(Viraz::SpaceRotation(Viraz::Vector3<double>(0, 0, 1), M_PI / 2));
    part->Placement.set_value(placement);
    const std::vector<double> placed{-19, 2, 3, 1, 12, 33};
    const unsigned int id = part->getObjectId();
    setShapeFormat(format);
    ASSERT_TRUE(saveAs(file));
    setShapeFormat(before.c_str());
    ASSERT_TRUE(reopen(file));
    fem = reopened();
    ASSERT_NE(fem, nullptr);
    auto* again = dynamic_cast<Geom::ShapeFeature*>(fem->get_object(id));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Placement.get_value() == placement);
    std::vector<double> box = again->getBoundingBox();
    ASSERT_EQ(box.size(), 6u);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], placed[k], 1e-6) << k;
    EXPECT_NEAR(femtest::volumeOf(again->Shape.get_value()), 6000.0, 1e-6);

    again->Placement.set_value(
        Viraz::SpaceLocation(Viraz::Vector3d(5, 0, 0), Viraz::SpaceRotation()));
    box = again->getBoundingBox();
    ASSERT_EQ(box.size(), 6u);
    const std::vector<double> moved{5, 0, 0, 15, 20, 30};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], moved[k], 1e-6) << k;
    fem->removeObject(id);
  }
}

// Conditions, geometry groups and mesh controls name sub-shapes by number: a reopened part has
// every vertex, edge and face under the number it was saved with, whichever format the
// preference asks for. The parts: a 20 x 10 x 8 box, a filleted plate with a hole read from a
// STEP file and placed, a difference of two boxes and an open shell.
TEST_F(ShapeStorageTest, SubShapesKeepTheirNumbersThroughAReopeningInEitherFormat) {
  std::vector<Geom::ShapeFeature*> parts{addImportedPart(BRepPrimAPI_MakeBox(20, 10, 8).Shape(), "Box")};

  TopoDS_Shape plate = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(30, 20, 10).Shape(),
                                       BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(15, 10, -1), gp_Dir(0, 0, 1)), 4, 12).Shape())
                           .Shape();
  BRepFilletAPI_MakeFillet fillet(plate);
  for (TopExp_Explorer edges(plate, TopAbs_EDGE); edges.More(); edges.Next()) {
    const gp_Pnt middle = subShapePlaces(edges.Current())[1][0];
    if (std::abs(middle.Z() - 5) < 1e-9) fillet.Add(2, TopoDS::Edge(edges.Current()));  // the upright edges
  }
  const std::string stepFile = folder + "/plate.step";
  Geom::GeometryShape(fillet.Shape()).write(stepFile.c_str());
  Geom::GeometryShape imported;
  imported.read(stepFile.c_str());
  parts.push_back(addImportedPart(imported.getShape(), "Plate"));
  Viraz::SpaceLocation placement;
  placement.setPosition(Viraz::Vector3<double>(1, 2, 3));
  placement.setRotation(Viraz::SpaceRotation(Viraz::Vector3<double>(1, 1, 0), 0.3));
  parts.back()->Placement.set_value(placement);

  auto* first = fem->add_object("Geom::ShapeBox", "First");
  auto* second = fem->add_object("Geom::ShapeBox", "Second");
  Viraz::SpaceLocation offset;
  offset.setPosition(Viraz::Vector3<double>(5, 5, 5));
  dynamic_cast<Geom::ShapeFeature*>(second)->Placement.set_value(offset);
  auto* cut = dynamic_cast<Geom::MultiDiff*>(fem->add_object("Geom::MultiDiff", "Cut"));
  ASSERT_TRUE(cut->multiDiff({first, second}));
  parts.push_back(cut);

  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  int face = 0;
  for (TopExp_Explorer faces(BRepPrimAPI_MakeBox(4, 5, 6).Shape(), TopAbs_FACE); faces.More(); faces.Next())
    if (face++ != 3) builder.Add(shell, faces.Current());
  parts.push_back(addImportedPart(shell, "Shell"));

  std::vector<unsigned int> ids;
  std::vector<SubShapePlaces> saved;
  for (Geom::ShapeFeature* part : parts) {
    ids.push_back(part->getObjectId());
    saved.push_back(subShapePlaces(part->Shape.get_value()));
    ASSERT_GT(saved.back()[2].size(), 4u) << part->Label.get_value();
  }
  EXPECT_GT(saved[1][2].size(), 10u);

  const std::string before = shapeFormat();
  for (const char* format : {"step", "brep", "step"}) {
    SCOPED_TRACE(format);
    setShapeFormat(format);
    ASSERT_TRUE(saveAs(file));
    setShapeFormat(before.c_str());
    ASSERT_TRUE(reopen(file));
    fem = reopened();
    ASSERT_NE(fem, nullptr);
    for (std::size_t p = 0; p < ids.size(); ++p) {
      auto* again = dynamic_cast<Geom::ShapeFeature*>(fem->get_object(ids[p]));
      ASSERT_NE(again, nullptr);
      SCOPED_TRACE(again->Label.get_value());
      expectSamePlaces(subShapePlaces(again->Shape.get_value()), saved[p]);
    }
  }
}

// A project of several parts saved under a name with blanks, commas and letters outside ASCII:
// a save in which one part's shape file cannot be written (a folder in the way of its name)
// fails naming that file, and the files that the other part and the mesh wrote before it go
// with it: the project file and every file of the save before stay byte for byte, nothing is
// left beside them, and the project reopens with its parts of before.
TEST_F(ShapeStorageTest, OnePartsFailedShapeFileFailsTheSaveOfTheOthersToo) {
  const std::string before = shapeFormat();
  setShapeFormat("step");
  Geom::ShapeFeature* first = addImportedPart(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), "First");
  Geom::ShapeFeature* second = addImportedPart(BRepPrimAPI_MakeBox(1, 2, 3).Shape(), "Second");
  Mesh::MeshFeature* mesh = addMesh();
  const std::string base = folder + "/a b, \xc3\xbc/m\xc3\xb6" "del, 1";
  file = base + ".kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string blocked = shapeFile(second, ".brep", base);
  const std::vector<std::string> kept{file, shapeFile(first, ".brep", base), shapeFile(first, ".step", base),
                                      shapeFile(second, ".step", base), shapeFile(mesh, ".stl", base)};
  std::vector<std::string> texts;
  for (const std::string& one : kept) texts.push_back(femtest::fileText(one));
  ASSERT_TRUE(QFile::remove(QString::fromStdString(blocked)));
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(blocked)));
  const QStringList besideShape = entriesOf(base + "/SHAPE"), besideBase = entriesOf(base);
  first->Shape.set_value(BRepPrimAPI_MakeBox(5, 5, 5).Shape());
  second->Shape.set_value(BRepPrimAPI_MakeBox(4, 4, 4).Shape());
  mesh->Mesh.set_value(*femtest::strip(5));
  const std::string failure = failureOfSave();
  setShapeFormat(before.c_str());
  EXPECT_NE(failure.find(blocked), std::string::npos) << failure;
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_TRUE(femtest::fileText(kept[i]) == texts[i]) << kept[i] << " changed";
  EXPECT_EQ(entriesOf(base + "/SHAPE"), besideShape);
  EXPECT_EQ(entriesOf(base), besideBase);

  ASSERT_TRUE(QDir().rmdir(QString::fromStdString(blocked)));
  const unsigned int id = first->getObjectId();
  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Geom::ShapeFeature*>(reopened()->get_object(id));
  ASSERT_NE(again, nullptr);
  EXPECT_NEAR(femtest::volumeOf(again->Shape.get_value()), 6000.0, 1e-6);
}

namespace {
double volumeOf(const Obj::ProjectObject* object) {
  const auto* part = dynamic_cast<const Geom::ShapeFeature*>(object);
  if (!part || part->Shape.get_value().IsNull()) return 0;
  GProp_GProps properties;
  BRepGProp::VolumeProperties(part->Shape.get_value(), properties);
  return properties.Mass();
}
}  // namespace

// A save killed after its project file took its name and before its shape files took theirs
// left a project whose changed part opened with the shape of the save before and whose new part
// opened without one. The next opening finishes that save: both open as it saved them.
TEST_F(ShapeStorageTest, AProjectWhoseSaveWasKilledBetweenItsRenamesOpensAsThatSave) {
  Geom::ShapeFeature* part = addImportedPart();
  const unsigned int id = part->getObjectId();
  ASSERT_TRUE(saveAs(file));
  part->Shape.set_value(BRepPrimAPI_MakeBox(5, 5, 5).Shape());
  const unsigned int added = addImportedPart(BRepPrimAPI_MakeBox(7, 7, 7).Shape(), "Added")->getObjectId();
  GTEST_FLAG_SET(death_test_style, "fast");
  // The project file's rename is the first.
  EXPECT_EXIT(
      {
        Hdf5FileSave::killBeforeRenameForTests(2);
        saveAs(file);
        std::_Exit(2);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  ASSERT_TRUE(reopen(file));
  EXPECT_NEAR(volumeOf(reopened()->get_object(id)), 125, 1e-6);
  EXPECT_NEAR(volumeOf(reopened()->get_object(added)), 343, 1e-6);
  for (const QString& name : entriesOf(folder + "/model/SHAPE")) EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
}
