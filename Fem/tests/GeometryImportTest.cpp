// STEP and IGES files into a project, and the colours and names of a STEP file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <IGESGraph_Color.hxx>
#include <TCollection_HAsciiString.hxx>
#include <Interface_Static.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <QJsonArray>
#include <cmath>
#include <Message_ProgressRange.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Reader.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Pln.hxx>

#include "Application.h"
#include "ExceptionHandler.h"
#include "IsolatedRead.h"
#include "FemTestSupport.h"
#include "MutationSupport.h"
#include "Geom/AppGeometry.h"
#include "Geom/GeometryShape.h"
#include "Geom/ImportStepIges.h"
#include "Geom/PropertyTopoShape.h"
#include "Geom/StepColorNames.h"
#include "Project.h"
#include "ProgressPassing.h"
#include "PropertyCouple.h"
#include "TopologyFeature.h"
#include "UnitsHub.h"

namespace femtest {

/// The geometry part the imports create by name, as far as they use it: a shape, a source and
/// a recompute that can be made to fail.
class StandInPart : public Obj::TopologyFeature {
  KV_PROPERTY_HEADER()

 public:
  StandInPart() {
    Shape.set_container(this);
    KV_ADD_PROPERTY(Shape, "Shape", "Geometry", Obj::Prop_None, "The shape");
  }
  Obj::ProjectObjectExecReturn* execute() override {
    ++runs;
    if (failAt > 0 && runs == failAt) throw Viraz::ExceptionHandler("the part cannot be computed");
    return Obj::ProjectObject::StdReturn;
  }
  Geom::PropertyTopoShape Shape;
  static int runs;
  static int failAt;
};

/// The geometry group, as far as the imports use it.
class StandInGroup : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  StandInGroup() {
    Member.set_container(this);
    KV_ADD_PROPERTY(Member, "Member", "Base", Obj::Prop_None, "All objects belonging to the geometry group");
  }
  Obj::PropertyCoupleArray Member;
};

/// The plain shape feature, as far as the IGES import uses it.
class StandInFeature : public StandInPart {
  KV_PROPERTY_HEADER()
};

int StandInPart::runs = 0;
int StandInPart::failAt = 0;

}  // namespace femtest

// The stand-ins register under the names of the classes they stand for.
#define KV_STAND_IN(cls, name, parent, parentClass)                                  \
  KV_PROPERTY_COMMON_(cls)                                                            \
  void* cls::create() { return static_cast<Viraz::RootClass*>(new cls()); }           \
  void cls::init() {                                                                  \
    Viraz::RootClass::initSubclass(classTypeId, name, parent, cls::create);           \
    propertyData.parentPropertyData = parentClass::get_property_data_ref();           \
  }
KV_STAND_IN(femtest::StandInPart, "Fem::FemPart", "Obj::TopologyFeature", Obj::TopologyFeature)
KV_STAND_IN(femtest::StandInGroup, "Fem::FemGeometryGroup", "Obj::ProjectObject", Obj::ProjectObject)
KV_STAND_IN(femtest::StandInFeature, "Geom::ShapeFeature", "Obj::TopologyFeature", femtest::StandInPart)
#undef KV_STAND_IN

namespace {

/// Registers the stand-ins under the names the imports use, unless real classes hold them.
void registerStandIns() {
  static const bool done = [] {
    const auto missing = [](const char* name) { return Viraz::TypeInfo::get_type_from_name(name).is_bad(); };
    if (missing("Fem::FemPart")) femtest::StandInPart::init();
    if (missing("Fem::FemGeometryGroup")) femtest::StandInGroup::init();
    if (missing("Geom::ShapeFeature")) femtest::StandInFeature::init();
    return true;
  }();
  (void)done;
}

Obj::Application& app() { return *Obj::Application::_pcSingleton; }

/// Whether the import creates the stand-ins here: in a process that started the FEM model
/// first, its own part and group classes hold the names.
bool standInsHoldNames() {
  return Viraz::TypeInfo::get_type_from_name("Fem::FemPart") == femtest::StandInPart::getClassTypeId();
}

#define REQUIRE_STAND_INS()                                                                       \
  if (!standInsHoldNames())                                                                       \
  GTEST_SKIP() << "the FEM model's classes hold the import's class names in this process; "       \
                  "ctest runs this test in a process of its own"

/// Two boxes and a free face in one compound.
TopoDS_Shape twoSolidsAndAFace() {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  builder.Add(compound, BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  builder.Add(compound, BRepPrimAPI_MakeBox(gp_Pnt(5, 0, 0), 1, 1, 1).Shape());
  builder.Add(compound, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 9), gp::DZ()), 0, 1, 0, 1).Shape());
  return compound;
}

class GeometryImport : public femtest::ModelTest {
 protected:
  void SetUp() override {
    femtest::ModelTest::SetUp();
    registerStandIns();
    femtest::StandInPart::runs = 0;
    femtest::StandInPart::failAt = 0;
  }
};

}  // namespace

TEST_F(GeometryImport, AStepCompoundBecomesPartsInTheFirstGeometryGroup) {
  REQUIRE_STAND_INS();
  const std::string folder = femtest::freshFolder("import-step");
  const std::string path = folder + "/bracket.step";
  BRep_Builder builder;
  TopoDS_Compound withEdge;
  builder.MakeCompound(withEdge);
  builder.Add(withEdge, twoSolidsAndAFace());
  builder.Add(withEdge, BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 20), gp_Pnt(1, 0, 20)).Shape());
  Geom::GeometryShape(withEdge).write(path.c_str());
  Obj::Project* project = app().create_project("Model", nullptr);
  auto* group = static_cast<femtest::StandInGroup*>(project->add_object("Fem::FemGeometryGroup", "Geometry"));
  femtest::ConsoleCapture console;
  EXPECT_EQ(Geom::import_step_geom(project, path.c_str()), 0);
  const std::vector<Obj::ProjectObject*> parts = project->get_objects_of_type_string("Fem::FemPart");
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(group->Member.get_values(), parts);
  // STEP keeps a free face as a shell of one face: it becomes a part of its own, recomputed
  // like the solids; the loose edge goes into a compound, which is not recomputed.
  EXPECT_EQ(femtest::StandInPart::runs, 3);
  EXPECT_EQ(femtest::countOf(static_cast<femtest::StandInPart*>(parts[3])->Shape.get_value(), TopAbs_EDGE), 1);
  for (Obj::ProjectObject* part : parts) {
    EXPECT_STREQ(static_cast<Obj::TopologyFeature*>(part)->Source.get_value(), "STEP");
    EXPECT_EQ(part->getParent(), group);
    EXPECT_EQ(std::string(part->getObjectName()).rfind("bracket", 0), 0u) << part->getObjectName();
  }
  EXPECT_EQ(static_cast<femtest::StandInPart*>(parts[0])->Shape.get_value().ShapeType(), TopAbs_SOLID);
  const TopoDS_Shape& shell = static_cast<femtest::StandInPart*>(parts[2])->Shape.get_value();
  EXPECT_EQ(shell.ShapeType(), TopAbs_SHELL);
  EXPECT_EQ(femtest::countOf(shell, TopAbs_FACE), 1);
  bool logged = false;
  for (const std::string& line : console.logs) logged = logged || line == "STEP: Transferring Root 1\n";
  EXPECT_TRUE(logged);
}

// A STEP assembly as CAD programs write it: one part placed twice at the top and a second one
// in a placed sub-assembly. Each placed solid becomes a part of its own at its place: the parts
// hold the volume and the centre of mass that gmsh reads from the same file, with the three
// volumes gmsh finds.
TEST_F(GeometryImport, AStepAssemblyGivesOnePartPerPlacedSolid) {
  REQUIRE_STAND_INS();
  const std::string folder = femtest::freshFolder("import-assembly");
  const std::string path = folder + "/frame assembly.step";
  {
    Handle(TDocStd_Document) document;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
    const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
    const TDF_Label box = shapes->AddShape(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), false);
    const TDF_Label cylinder = shapes->AddShape(BRepPrimAPI_MakeCylinder(5, 10).Shape(), false);
    const TDF_Label top = shapes->NewShape();
    const TDF_Label sub = shapes->NewShape();
    const auto moved = [](double x, double y, double z) {
      gp_Trsf move;
      move.SetTranslation(gp_Vec(x, y, z));
      return TopLoc_Location(move);
    };
    shapes->AddComponent(top, box, TopLoc_Location());
    shapes->AddComponent(top, box, moved(100, 0, 0));
    shapes->AddComponent(sub, cylinder, moved(0, 100, 0));
    shapes->AddComponent(top, sub, moved(0, 0, 100));
    shapes->UpdateAssemblies();
    STEPCAFControl_Writer writer;
    ASSERT_TRUE(writer.Transfer(document, STEPControl_AsIs));
    ASSERT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
  }
  Obj::Project* project = app().create_project("Model", nullptr);
  ASSERT_EQ(Geom::import_step_geom(project, path.c_str()), 0);
  const std::vector<Obj::ProjectObject*> parts = project->get_objects_of_type_string("Fem::FemPart");
  ASSERT_EQ(parts.size(), 3u);
  double volume = 0.0;
  gp_XYZ moment;
  for (Obj::ProjectObject* part : parts) {
    const TopoDS_Shape& shape = static_cast<femtest::StandInPart*>(part)->Shape.get_value();
    EXPECT_EQ(shape.ShapeType(), TopAbs_SOLID) << part->getObjectName();
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    volume += props.Mass();
    moment += props.Mass() * props.CentreOfMass().XYZ();
  }
  const double exact = 2 * 6000.0 + M_PI * 25.0 * 10.0;
  EXPECT_NEAR(volume, exact, 1e-9 * exact);
  const QJsonObject gmsh = femtest::runPythonJson(
      "measure_shapes.py", {QString::fromLatin1(Interface_Static::CVal("xstep.cascade.unit")), QString::fromStdString(path)});
  ASSERT_EQ(gmsh["counts"].toArray().size(), 1);
  EXPECT_EQ(gmsh["counts"].toArray()[0].toArray()[3].toInt(), 3);
  EXPECT_NEAR(gmsh["volume"].toArray()[0].toDouble(), volume, 1e-9 * exact);
  const QJsonArray centre = gmsh["centre"].toArray()[0].toArray();
  ASSERT_EQ(centre.size(), 3);
  const gp_XYZ ours = moment / volume;
  EXPECT_LT(ours.Subtracted(gp_XYZ(centre[0].toDouble(), centre[1].toDouble(), centre[2].toDouble())).Modulus(), 1e-7);
  // The second box stands 100 along x, the cylinder where its sub-assembly and its own
  // placement put it (100 along y, 100 up).
  const double cylinder = M_PI * 25.0 * 10.0;
  const gp_XYZ placed = (6000.0 * gp_XYZ(5, 10, 15) + 6000.0 * gp_XYZ(105, 10, 15) + cylinder * gp_XYZ(0, 100, 105)) / exact;
  EXPECT_LT(ours.Subtracted(placed).Modulus(), 1e-7);
}

TEST_F(GeometryImport, BadStepFilesAndFailedImportsLeaveTheProjectAsItWas) {
  REQUIRE_STAND_INS();
  const std::string folder = femtest::freshFolder("import-step-bad");
  Obj::Project* project = app().create_project("Model", nullptr);
  const std::string missing = folder + "/missing.step";
  EXPECT_EQ(femtest::errorOf([&] { Geom::import_step_geom(project, missing.c_str()); }),
            "File '" + missing + "' does not exist!");
  femtest::writeText(folder + "/garbage.step", "not a STEP file\n");
  EXPECT_EQ(femtest::errorOf([&] { Geom::import_step_geom(project, (folder + "/garbage.step").c_str()); }),
            "-=*Error: cannot open STEP file");

  // The second part fails to compute: the first one goes again.
  const std::string path = folder + "/two.step";
  Geom::GeometryShape(twoSolidsAndAFace()).write(path.c_str());
  femtest::StandInPart::failAt = 2;
  EXPECT_EQ(femtest::errorOf([&] { Geom::import_step_geom(project, path.c_str()); }), "the part cannot be computed");
  EXPECT_TRUE(project->get_objects().empty());
}

// A STEP file of two boxes whose second box has a damaged record: the reader left the box out
// and the import made one part of the first and succeeded.
TEST_F(GeometryImport, AStepFileWithADamagedSolidIsRefused) {
  REQUIRE_STAND_INS();
  const std::string folder = femtest::freshFolder("import-step-damaged");
  const std::string whole = folder + "/two.step";
  Geom::GeometryShape(twoSolidsAndAFace()).write(whole.c_str());
  Obj::Project* project = app().create_project("Model", nullptr);
  ASSERT_EQ(Geom::import_step_geom(project, whole.c_str()), 0);
  EXPECT_EQ(project->get_objects_of_type_string("Fem::FemPart").size(), 3u);
  const std::vector<femtest::DamagedStep> cases = femtest::damagedLastSolid(femtest::fileText(whole));
  ASSERT_EQ(cases.size(), 2u);
  for (const femtest::DamagedStep& c : cases) {
    Obj::Project* fresh = app().create_project("Damaged", nullptr);
    const std::string path = folder + "/damaged.step";
    femtest::writeText(path, c.text);
    const std::string error = femtest::errorOf([&] { Geom::import_step_geom(fresh, path.c_str()); });
    EXPECT_EQ(error.rfind("-=*Error: the STEP file is damaged: ", 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.noted), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(fresh->get_objects().empty()) << c.what;
  }
}

TEST_F(GeometryImport, IgesSolidsBecomePartsAndTheRestOneShapeFeature) {
  const std::string folder = femtest::freshFolder("import-iges");
  IGESControl_Controller::Init();
  IGESControl_Writer writer("MM", 1);
  writer.AddShape(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  writer.AddShape(BRepPrimAPI_MakeBox(gp_Pnt(3, 0, 0), 1, 1, 1).Shape());
  for (int i = 0; i < 3; ++i) writer.AddShape(BRepBuilderAPI_MakeEdge(gp_Pnt(i, 9, 0), gp_Pnt(i, 9, 1)).Shape());
  writer.ComputeModel();
  const std::string path = folder + "/frame.igs";
  ASSERT_TRUE(writer.Write(path.c_str()));

  Obj::Project* project = app().create_project("Model", nullptr);
  EXPECT_EQ(Geom::import_iges_geom(project, path.c_str()), 0);
  const std::vector<Obj::ProjectObject*> parts = project->get_objects_of_type_string("Fem::FemPart");
  EXPECT_EQ(parts.size(), 2u);
  for (Obj::ProjectObject* part : parts) EXPECT_STREQ(static_cast<Obj::TopologyFeature*>(part)->Source.get_value(), "IGES");
  const std::vector<Obj::ProjectObject*> rest = project->get_objects_of_type_string("Geom::ShapeFeature");
  ASSERT_EQ(rest.size(), 1u);
  const auto* feature = dynamic_cast<Obj::TopologyFeature*>(rest.front());
  ASSERT_NE(feature, nullptr);
  EXPECT_STREQ(feature->Source.get_value(), "IGES");
  const auto* shape = dynamic_cast<Geom::PropertyTopoShape*>(rest.front()->get_property_by_name("Shape"));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(femtest::countOf(shape->get_value(), TopAbs_EDGE), 3);
  EXPECT_EQ(femtest::errorOf([&] { Geom::import_iges_geom(project, (folder + "/missing.igs").c_str()); }),
            "-=*Error: reading IGES file");
}

// An IGES file of two boxes whose second solid's shell pointer is damaged (it names no entity,
// or the second line of one): the reader passed over the pointer, the import made a part of the
// first box and one of the second box's loose shell, and succeeded.
TEST_F(GeometryImport, AnIgesFileWithADamagedSolidIsRefused) {
  REQUIRE_STAND_INS();
  const std::string folder = femtest::freshFolder("iges-damaged");
  IGESControl_Controller::Init();
  IGESControl_Writer writer("MM", 1);
  writer.AddShape(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  writer.AddShape(BRepPrimAPI_MakeBox(gp_Pnt(5, 0, 0), 2, 2, 2).Shape());
  writer.ComputeModel();
  const std::string whole = folder + "/two boxes.igs";
  ASSERT_TRUE(writer.Write(whole.c_str()));
  {
    Obj::Project* project = app().create_project("Model", nullptr);
    ASSERT_EQ(Geom::import_iges_geom(project, whole.c_str()), 0);
    const std::vector<Obj::ProjectObject*> parts = project->get_objects_of_type_string("Fem::FemPart");
    ASSERT_EQ(parts.size(), 2u);
    std::vector<double> volumes;
    for (Obj::ProjectObject* part : parts) {
      const TopoDS_Shape& shape = static_cast<femtest::StandInPart*>(part)->Shape.get_value();
      EXPECT_EQ(femtest::countOf(shape, TopAbs_SOLID), 1);
      volumes.push_back(femtest::volumeOf(shape));
    }
    // In the session's length unit: the boxes of sides 1 and 2.
    std::sort(volumes.begin(), volumes.end());
    EXPECT_NEAR(volumes[1] / volumes[0], 8.0, 1e-9);
  }
  // The shell pointer of the last solid (entity 186); each damage keeps the 72 columns of its line.
  const std::string text = femtest::fileText(whole);
  const std::size_t solid = text.rfind("\n186,");
  ASSERT_NE(solid, std::string::npos);
  const std::size_t pointer = solid + 5;
  const std::size_t length = text.find(',', pointer) - pointer;
  const int shell = std::stoi(text.substr(pointer, length));
  ASSERT_EQ(shell % 2, 1);
  const struct {
    const char* what;
    std::string text;
  } cases[] = {{"a shell pointer to no entity", std::string(text).replace(pointer, length, std::string(length, '9'))},
               {"a shell pointer to the second line of an entity",
                std::string(text).replace(pointer, length, std::to_string(shell + 1))}};
  for (const auto& c : cases) {
    const std::string path = folder + "/damaged.igs";
    femtest::writeText(path, c.text);
    Obj::Project* project = app().create_project("Damaged", nullptr);
    const std::string error = femtest::errorOf([&] { Geom::import_iges_geom(project, path.c_str()); });
    EXPECT_EQ(error.rfind("-=*Error: ", 0), 0u) << c.what << ": " << error;
    EXPECT_TRUE(project->get_objects().empty()) << c.what;
  }
}

// Files that hold no IGES data (nothing at all, a line of text, the start of a picture, a STEP
// file, a folder) and an IGES file cut in half, whose entities fail the load check and give no
// shape, are not read: the import names the failure and leaves the project empty. An IGES file
// whose one entity is a colour reads without a failure and transfers nothing: no error, no object.
TEST_F(GeometryImport, FilesWithoutIgesDataAreRefused) {
  const std::string folder = femtest::freshFolder("iges-refused");
  IGESControl_Controller::Init();
  IGESControl_Writer writer("MM", 1);
  writer.AddShape(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  writer.ComputeModel();
  const std::string box = folder + "/box.igs";
  ASSERT_TRUE(writer.Write(box.c_str()));
  const std::string whole = femtest::fileText(box);
  Geom::GeometryShape(BRepPrimAPI_MakeBox(1, 1, 1).Shape()).write((folder + "/box.step").c_str());
  const struct {
    const char* name;
    std::string content;
  } cases[] = {{"empty.igs", ""},
               {"text.igs", "hello world\n"},
               {"picture.igs", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
               {"box.step", femtest::fileText(folder + "/box.step")},
               {"half.igs", whole.substr(0, whole.size() / 2)}};
  std::vector<std::string> paths;
  for (const auto& c : cases) {
    paths.push_back(folder + "/" + c.name);
    femtest::writeText(paths.back(), c.content);
  }
  paths.push_back(folder);
  for (const std::string& path : paths) {
    Obj::Project* project = app().create_project("Model", nullptr);
    EXPECT_EQ(femtest::errorOf([&] { Geom::import_iges_geom(project, path.c_str()); }), "-=*Error: reading IGES file")
        << path;
    EXPECT_TRUE(project->get_objects().empty()) << path;
  }
  // No path at all is a file that is not there.
  EXPECT_EQ(femtest::errorOf([&] { Geom::import_iges_geom(app().create_project("Model", nullptr), nullptr); }),
            "-=*Error: reading IGES file");

  IGESControl_Writer colourOnly("MM", 1);
  Handle(IGESGraph_Color) colour = new IGESGraph_Color();
  colour->Init(100.0, 0.0, 0.0, new TCollection_HAsciiString("red"));
  ASSERT_TRUE(colourOnly.AddEntity(colour));
  colourOnly.ComputeModel();
  const std::string plain = folder + "/colour.igs";
  ASSERT_TRUE(colourOnly.Write(plain.c_str()));
  Obj::Project* project = app().create_project("Model", nullptr);
  EXPECT_EQ(femtest::errorOf([&] { EXPECT_EQ(Geom::import_iges_geom(project, plain.c_str()), 0); }), "no error");
  EXPECT_TRUE(project->get_objects().empty());
}

namespace {

/// What an import made of a file: "read", "refused" (its error, the project left empty), or what
/// went wrong.
std::string importOutcome(int (*import)(Obj::Project*, const char*), const std::string& file) {
  Obj::Project* project = app().create_project("Model", nullptr);
  try {
    import(project, file.c_str());
  } catch (const Viraz::ExceptionHandler&) {
    return project->get_objects().empty() ? "refused" : "refused, yet objects were kept";
  }
  return "read";
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Damaged copies of a small STEP and a small IGES file (flipped bytes, overwritten numbers,
// cuts), each imported in a child process within time and memory limits: every one is read or
// refused, none crashes or stalls the import, and a refused one leaves the project empty.
TEST_F(GeometryImport, DamagedFilesAreReadOrRefused) {
  REQUIRE_STAND_INS();
  const std::string folder = femtest::freshFolder("import-mutants");
  const std::string step = folder + "/base.step";
  Geom::GeometryShape(twoSolidsAndAFace()).write(step.c_str());
  IGESControl_Controller::Init();
  IGESControl_Writer writer("MM", 1);
  writer.AddShape(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  writer.AddShape(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 9, 0), gp_Pnt(0, 9, 1)).Shape());
  writer.ComputeModel();
  const std::string iges = folder + "/base.igs";
  ASSERT_TRUE(writer.Write(iges.c_str()));
  const struct {
    std::string valid;
    const char* mutant;
    int (*import)(Obj::Project*, const char*);
    std::uint64_t seed;
    int count;
  } formats[] = {{step, "mutant.step", Geom::import_step_geom, 7100, 150},
                 {iges, "mutant.igs", Geom::import_iges_geom, 7400, 150}};
  for (const auto& f : formats) {
    ASSERT_EQ(importOutcome(f.import, f.valid), "read") << f.valid;
    const MutationTest::Summary s = MutationTest::runMutants(
        bytesOf(f.valid), folder + "/" + f.mutant, f.seed, f.count,
        [&](const std::string& file) { return importOutcome(f.import, file); });
    EXPECT_TRUE(s.failures.empty()) << f.mutant << "\n" << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0) << f.mutant;
  }
}

// The hostile samples that stopped other readers (a crash, a hang, an allocation sized from the
// file), given to the STEP and IGES imports in a child process with time and memory limits: each
// is refused and leaves the project empty.
TEST_F(GeometryImport, HostileSamplesAreRefusedByTheStepAndIgesImports) {
  REQUIRE_STAND_INS();
  const std::filesystem::path samples = std::filesystem::path(KORVAN_RESULT_TEST_DATA) / "mutation" / "hostile";
  std::size_t tried = 0;
  for (const auto& entry : std::filesystem::directory_iterator(samples)) {
    using Import = int (*)(Obj::Project*, const char*);
    const std::pair<const char*, Import> imports[] = {{"STEP", Geom::import_step_geom}, {"IGES", Geom::import_iges_geom}};
    for (const auto& [name, import] : imports) {
      SCOPED_TRACE(std::string(name) + " import, " + entry.path().filename().string());
      Viraz::IsolatedLimits limits = Viraz::IsolatedLimits::forExchangeFile(std::filesystem::file_size(entry.path()));
      limits.seconds *= 2;  // the import's own reading child has the limits of the file
      const Viraz::IsolatedOutcome o = Viraz::runIsolated(
          [&, import = import](std::string& out) {
            out = importOutcome(import, entry.path().string());
            return true;
          },
          limits);
      ASSERT_TRUE(o.ok()) << o.describe();
      EXPECT_EQ(o.data, "refused");
      ++tried;
    }
  }
  EXPECT_GT(tried, 0u) << "no sample in " << samples;
}

namespace {

/// The unit system of the units hub as a test found it, put back (with the exchange readers'
/// units) when it ends.
class KeptUnitSystem {
 public:
  KeptUnitSystem() : systems(kvUnit::UnitsHub::_pcSingleton->systems) {}
  ~KeptUnitSystem() {
    kvUnit::UnitsHub::_pcSingleton->systems = systems;
    Geom::AppGeometry::updateOCCTargetUnit();
  }
  KeptUnitSystem(const KeptUnitSystem&) = delete;
  KeptUnitSystem& operator=(const KeptUnitSystem&) = delete;

 private:
  kvUnit::UnitSystemsDS systems;
};

/// The total volume of the shapes of a project's parts.
double partsVolume(Obj::Project* project) {
  double volume = 0.0;
  for (Obj::ProjectObject* object : project->get_objects()) {
    const auto* shape = dynamic_cast<Geom::PropertyTopoShape*>(object->get_property_by_name("Shape"));
    if (shape && !shape->get_value().IsNull()) volume += femtest::volumeOf(shape->get_value());
  }
  return volume;
}

/// The area of the distinct faces of a shape (a face that two solids share counts once).
double distinctArea(const TopoDS_Shape& shape) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  double area = 0.0;
  for (int i = 1; i <= faces.Extent(); ++i) area += femtest::areaOf(faces(i));
  return area;
}

}  // namespace

// BREP and STEP files that gmsh writes (shared faces, loose surfaces and curves, a turned box,
// two solids apart) read as gmsh itself reads them back: the same numbers of points, curves,
// surfaces and volumes, the same volume, area and length and the same centre of mass. Their
// import makes parts that hold the whole volume.
TEST_F(GeometryImport, FilesThatGmshWritesReadAsGmshReadsThem) {
  REQUIRE_STAND_INS();
  const std::string folder = femtest::freshFolder("gmsh-written, shapes");
  const femtest::ToolResult made = femtest::runTool(
      QStringLiteral(KORVAN_PYTHON3), {QStringLiteral(KORVAN_TEST_DATA "/gmsh_shapes.py"), QString::fromStdString(folder)});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const QString unit = QString::fromLatin1(Interface_Static::CVal("xstep.cascade.unit"));
  QStringList arguments{unit};
  std::vector<std::string> files;
  for (const char* name : {"fragments", "surfaces", "curves", "turned", "solids"})
    for (const char* extension : {".brep", ".step"}) {
      files.push_back(folder + "/" + name + extension);
      arguments << QString::fromStdString(files.back());
    }
  const QJsonObject gmsh = femtest::runPythonJson("measure_shapes.py", arguments);
  ASSERT_EQ(gmsh["counts"].toArray().size(), static_cast<int>(files.size()));
  for (std::size_t i = 0; i < files.size(); ++i) {
    const int n = static_cast<int>(i);
    const std::string& file = files[i];
    Geom::GeometryShape shape;
    shape.read(file.c_str());
    const TopoDS_Shape& read = shape.getShape();
    const QJsonArray counts = gmsh["counts"].toArray()[n].toArray();
    const TopAbs_ShapeEnum kinds[] = {TopAbs_VERTEX, TopAbs_EDGE, TopAbs_FACE, TopAbs_SOLID};
    for (int d = 0; d < 4; ++d) EXPECT_EQ(femtest::countOf(read, kinds[d]), counts[d].toInt()) << file << " " << d;
    const double volume = gmsh["volume"].toArray()[n].toDouble(), area = gmsh["area"].toArray()[n].toDouble();
    EXPECT_NEAR(femtest::volumeOf(read), volume, 1e-9 * volume + 1e-12) << file;
    EXPECT_NEAR(distinctArea(read), area, 1e-9 * area + 1e-12) << file;
    GProp_GProps props;
    if (volume > 0) BRepGProp::VolumeProperties(read, props);
    else if (area > 0) BRepGProp::SurfaceProperties(read, props);
    else BRepGProp::LinearProperties(read, props);
    if (volume == 0 && area == 0) { EXPECT_NEAR(props.Mass(), gmsh["length"].toArray()[n].toDouble(), 1e-9) << file; }
    const QJsonArray centre = gmsh["centre"].toArray()[n].toArray();
    ASSERT_EQ(centre.size(), 3) << file;
    EXPECT_LT(props.CentreOfMass().Distance(gp_Pnt(centre[0].toDouble(), centre[1].toDouble(), centre[2].toDouble())),
              1e-7)
        << file;
    if (file.size() < 5 || file.compare(file.size() - 5, 5, ".step") != 0) continue;
    Obj::Project* project = app().create_project("Model", nullptr);
    ASSERT_EQ(Geom::import_step_geom(project, file.c_str()), 0) << file;
    EXPECT_NEAR(partsVolume(project), volume, 1e-9 * volume + 1e-12) << file;
  }
}

// An IGES file carries its length unit: a 10 x 20 x 30 box written in millimetres, metres or
// inches imports as 6000 mm3 in a millimetre session and 6e-6 m3 in a metre session, the volume
// gmsh reads from the same file. The session's unit system is the one the project opened last
// brought (the units hub's), whatever the exchange readers were set to before.
TEST_F(GeometryImport, IgesFilesImportInTheSessionsLengthUnit) {
  REQUIRE_STAND_INS();
  const std::string folder = femtest::freshFolder("iges-units");
  const KeptUnitSystem keep;
  IGESControl_Controller::Init();
  QStringList arguments{QString()};
  std::vector<std::string> files;
  for (const char* unit : {"MM", "M", "IN"}) {
    IGESControl_Writer writer(unit, 1);
    writer.AddShape(BRepPrimAPI_MakeBox(10, 20, 30).Shape());
    writer.ComputeModel();
    files.push_back(folder + "/box in " + unit + ".igs");
    ASSERT_TRUE(writer.Write(files.back().c_str()));
    arguments << QString::fromStdString(files.back());
  }
  // gmsh reads IGES in millimetres.
  const QJsonArray gmsh = femtest::runPythonJson("measure_shapes.py", arguments)["volume"].toArray();
  ASSERT_EQ(gmsh.size(), 3);
  for (const auto& [unit, toMillimetres] : {std::pair{"NMMTON", 1.0}, std::pair{"SI", 1e-3}}) {
    kvUnit::UnitsHub::_pcSingleton->setSystemUnits(QString::fromLatin1(unit));
    for (std::size_t i = 0; i < files.size(); ++i) {
      Obj::Project* project = app().create_project("Model", nullptr);
      ASSERT_EQ(Geom::import_iges_geom(project, files[i].c_str()), 0) << files[i];
      const double expected = 6000.0 * std::pow(toMillimetres, 3);
      const double read = gmsh[static_cast<int>(i)].toDouble() * std::pow(toMillimetres, 3);
      EXPECT_NEAR(read, expected, 1e-8 * expected) << files[i];
      EXPECT_NEAR(partsVolume(project), read, 1e-9 * expected) << files[i] << " in " << unit;
    }
  }
}

// A STEP file in millimetres imports in the unit system of the project opened last (the units
// hub's): a 10 x 20 x 30 mm box is 6000 mm3 in a millimetre project, 6e-6 m3 in a metre project
// and 6000 / 25.4^3 in3 in an inch project, whatever the exchange readers were set to before.
TEST_F(GeometryImport, AStepFileImportsInTheUnitsOfTheProject) {
  REQUIRE_STAND_INS();
  const std::string folder = femtest::freshFolder("step-units-import");
  const KeptUnitSystem keep;
  kvUnit::UnitsHub& units = *kvUnit::UnitsHub::_pcSingleton;
  units.setSystemUnits(QStringLiteral("NMMTON"));
  Geom::AppGeometry::updateOCCTargetUnit();
  const std::string path = folder + "/box in mm.step";
  Geom::GeometryShape(BRepPrimAPI_MakeBox(10, 20, 30).Shape()).write(path.c_str());
  for (const char* system : {"SI", "BIN", "NMMTON"}) {
    // As the opening of a project saved in that system sets it.
    units.setSystemUnits(QString::fromLatin1(system));
    const double perMillimetre = 1.0 / units.getScaleFactorToLengthMM();
    const double expected = 6000.0 * std::pow(perMillimetre, 3);
    Obj::Project* project = app().create_project("Model", nullptr);
    ASSERT_EQ(Geom::import_step_geom(project, path.c_str()), 0) << system;
    EXPECT_NEAR(partsVolume(project), expected, 1e-9 * expected) << system;
  }
}

TEST_F(GeometryImport, ColoursAndNamesOfAStepFile) {
  const std::string folder = femtest::freshFolder("step-colours");
  const std::string path = folder + "/red.step";
  {
    Handle(TDocStd_Document) document;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
    const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
    const Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(document->Main());
    const TDF_Label label = shapes->AddShape(BRepPrimAPI_MakeBox(1, 2, 3).Shape(), false);
    TDataStd_Name::Set(label, "RedBox");
    colours->SetColor(label, Quantity_Color(1.0, 0.0, 0.0, Quantity_TOC_RGB), XCAFDoc_ColorSurf);
    STEPCAFControl_Writer writer;
    ASSERT_TRUE(writer.Transfer(document, STEPControl_AsIs));
    ASSERT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
  }
  STEPControl_Reader reader;
  ASSERT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
  reader.TransferRoots(Message_ProgressRange());
  femtest::ConsoleCapture console;
  std::map<int, Quantity_Color> colours;
  ASSERT_TRUE(Geom::ReadColors(reader.WS(), colours));
  ASSERT_EQ(colours.size(), 1u);
  EXPECT_NEAR(colours.begin()->second.Red(), 1.0, 1e-6);
  EXPECT_NEAR(colours.begin()->second.Green(), 0.0, 1e-6);
  ASSERT_FALSE(console.messages.empty());
  EXPECT_NE(console.messages.front().find(": (1.00,0.00,0.00)"), std::string::npos) << console.messages.front();
  // Read again: the same map.
  ASSERT_TRUE(Geom::ReadColors(reader.WS(), colours));
  EXPECT_EQ(colours.size(), 1u);

  console.messages.clear();
  EXPECT_TRUE(Geom::ReadNames(reader.WS()));
  bool named = false;
  for (const std::string& line : console.messages) named = named || line == "Name: RedBox\n";
  EXPECT_TRUE(named);

  // A file without styles has no colours to load.
  STEPControl_Reader plain;
  const std::string bare = folder + "/plain.step";
  Geom::GeometryShape(BRepPrimAPI_MakeBox(1, 1, 1).Shape()).write(bare.c_str());
  ASSERT_EQ(plain.ReadFile(bare.c_str()), IFSelect_RetDone);
  plain.TransferRoots(Message_ProgressRange());
  std::map<int, Quantity_Color> none{{7, Quantity_Color()}};
  Geom::ReadColors(plain.WS(), none);
  EXPECT_EQ(none.size(), 1u);
}

TEST_F(GeometryImport, TheProgressAdapterReportsItsOverallPosition) {
  struct Sink : Viraz::ProgressPassingBase {
    void set_progress(std::uint64_t value) override { values.push_back(value); }
    std::vector<std::uint64_t> values;
  } sink;
  Handle(Geom::ProgressBarIndicator) indicator = new Geom::ProgressBarIndicator(100);
  Message_ProgressScope scope(indicator->Start(), "import", 1000);
  for (int i = 0; i < 257; ++i) scope.Next();
  EXPECT_FALSE(indicator->UserBreak());
  ASSERT_FALSE(sink.values.empty());
  EXPECT_EQ(sink.values.back(), 25u);
}
