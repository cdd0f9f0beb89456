// Reading and writing shapes, checked by gmsh (BREP and STEP) and admesh (STL).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <cmath>
#include <regex>
#include <sstream>

#include <dlfcn.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <APIHeaderSection_MakeHeader.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Message_ProgressRange.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <Standard_Type.hxx>
#include <TopoDS_Compound.hxx>

#include "../../Base/tests/FullDisk.h"
#include "../../Base/tests/OtherGroup.h"
#include "ExceptionHandler.h"
#include "FemTestSupport.h"
#include "MutationSupport.h"
#include "Geom/GeometryShape.h"
#include "IsolatedShapeRead.h"
#include "Geom/SafeFile.h"
#include "TemporaryFiles.h"

// The files and folders the process hands to fsync, by device and inode, while a test counts
// them; every call goes on to the system's fsync.
namespace synced {
std::mutex lock;
bool counting = false;
std::set<std::pair<dev_t, ino_t>> entries;
}  // namespace synced

extern "C" int fsync(int fd) {
  static const auto system = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    const std::lock_guard<std::mutex> guard(synced::lock);
    if (synced::counting) synced::entries.insert({st.st_dev, st.st_ino});
  }
  return system(fd);
}

namespace {

/// A box, a cylinder and a sphere side by side, with their exact volume and area.
struct Solids {
  TopoDS_Shape shape;
  double volume;
  double area;
};

/// The STEP translator and its parameters, as the geometry module sets them up.
void stepReady() { STEPControl_Controller::Init(); }

/// The name in the FILE_NAME of a STEP file as Open CASCADE's own reader decodes it (UTF-8).
std::string nameReadByOpenCascade(const std::string& path) {
  STEPControl_Reader reader;
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return "(not read)";
  APIHeaderSection_MakeHeader header(reader.StepModel());
  return header.IsDone() && !header.Name().IsNull() ? header.Name()->ToCString() : "(no name)";
}

/// The kernel's exchange units as a test found them, put back when it ends: a later test of
/// the process meets the units the application set.
class KeptStepUnits {
 public:
  KeptStepUnits()
      : read(Interface_Static::CVal("xstep.cascade.unit")), write(Interface_Static::CVal("write.step.unit")) {}
  ~KeptStepUnits() {
    Interface_Static::SetCVal("xstep.cascade.unit", read.c_str());
    Interface_Static::SetCVal("write.step.unit", write.c_str());
  }
  KeptStepUnits(const KeptStepUnits&) = delete;
  KeptStepUnits& operator=(const KeptStepUnits&) = delete;

 private:
  std::string read, write;
};

Solids threeSolids() {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  builder.Add(compound, BRepPrimAPI_MakeBox(10.0, 20.0, 30.0).Shape());
  builder.Add(compound, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(50, 0, 0), gp::DZ()), 4.0, 10.0).Shape());
  builder.Add(compound, BRepPrimAPI_MakeSphere(gp_Pnt(-50, 0, 0), 5.0).Shape());
  const double volume = 10.0 * 20.0 * 30.0 + M_PI * 16.0 * 10.0 + 4.0 / 3.0 * M_PI * 125.0;
  const double area = 2.0 * (200.0 + 300.0 + 600.0) + (2.0 * M_PI * 4.0 * 10.0 + 2.0 * M_PI * 16.0) + 4.0 * M_PI * 25.0;
  return {compound, volume, area};
}

/// What reading a (damaged) file into an object that holds `kept` made of it: "read",
/// "refused" (the shape kept), or what went wrong.
std::string readOutcome(const TopoDS_Shape& kept, const std::string& file) {
  Geom::GeometryShape shape(kept);
  const double volume = femtest::volumeOf(kept);
  try {
    shape.read(file.c_str());
  } catch (const Viraz::ExceptionHandler&) {
    return std::abs(femtest::volumeOf(shape.getShape()) - volume) < 1e-9 * volume ? "refused"
                                                                                    : "refused, yet the shape changed";
  }
  return shape.is_nullptr() ? "read, yet no shape" : "read";
}

std::string expectThrowText(const std::function<void()>& call) {
  try {
    call();
  } catch (const Viraz::ExceptionHandler& e) {
    return e.what();
  }
  ADD_FAILURE() << "no exception";
  return std::string();
}

}  // namespace

TEST(GeometryShapeFiles, OurBrepOpensInGmshWithExactVolumeAndArea) {
  const std::string folder = femtest::freshFolder("brep-gmsh");
  const Solids solids = threeSolids();
  Geom::GeometryShape shape(solids.shape);
  const std::string path = folder + "/three.brep";
  shape.write(path.c_str());
  const QJsonObject measured = femtest::runPythonJson("measure_shape.py", {QString::fromStdString(path), ""});
  EXPECT_EQ(measured["volumes"].toInt(), 3);
  EXPECT_NEAR(measured["volume"].toDouble(), solids.volume, 1e-9 * solids.volume);
  EXPECT_NEAR(measured["area"].toDouble(), solids.area, 1e-9 * solids.area);

  // And reads back as it was written.
  Geom::GeometryShape back;
  back.read(path.c_str());
  EXPECT_NEAR(femtest::volumeOf(back.getShape()), solids.volume, 1e-9 * solids.volume);
  EXPECT_EQ(femtest::countOf(back.getShape(), TopAbs_FACE), femtest::countOf(solids.shape, TopAbs_FACE));
}

TEST(GeometryShapeFiles, OurStepOpensInGmshInItsUnitAndCarriesTheHeader) {
  const std::string folder = femtest::freshFolder("step-gmsh");
  stepReady();
  const KeptStepUnits keep;
  const Solids solids = threeSolids();
  Geom::GeometryShape shape(solids.shape);
  for (const char* unit : {"MM", "M"}) {
    // The model's unit and the file's, as the geometry module sets them.
    ASSERT_TRUE(Interface_Static::SetCVal("write.step.unit", unit));
    ASSERT_TRUE(Interface_Static::SetCVal("xstep.cascade.unit", unit));
    const std::string path = folder + "/three-" + unit + ".STEP";
    shape.write(path.c_str());
    const QJsonObject measured = femtest::runPythonJson("measure_shape.py", {QString::fromStdString(path), unit});
    EXPECT_EQ(measured["volumes"].toInt(), 3) << unit;
    EXPECT_NEAR(measured["volume"].toDouble(), solids.volume, 1e-9 * solids.volume) << unit;
    EXPECT_NEAR(measured["area"].toDouble(), solids.area, 1e-9 * solids.area) << unit;

    const femtest::StepHeader header = femtest::readStepHeader(path);
    ASSERT_TRUE(header.parsed) << femtest::fileText(path).substr(0, 800);
    EXPECT_EQ(header.fileName, path);
    EXPECT_EQ(header.authors, std::vector<std::string>{"KORVAN"});
    EXPECT_EQ(header.organizations, std::vector<std::string>{"KORVAN"});
    EXPECT_EQ(header.originatingSystem, "KORVAN");
    EXPECT_EQ(header.descriptions, std::vector<std::string>{"KORVAN Model"});
  }
}

// The header names the file and us, wherever the file lies: the writer breaks its lines at 72
// columns (between values, indented, or inside a long text), so the header is parsed as the
// exchange structure defines it. The files are named relative to the scratch folder, so that
// every name length from a few characters to a few lines is tried, whatever the checkout's.
TEST(GeometryShapeFiles, OurStepHeaderNamesTheFileAndUsForPathsOfAnyLength) {
  const std::string root = femtest::freshFolder("step-header");
  stepReady();
  Geom::GeometryShape shape(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(root)));
  int checked = 0;
  for (std::size_t length = 6; length <= 256; ++length) {
    // b.step, or <padding>/b.step
    const std::string folder = length == 6 ? std::string() : std::string(length - 7, 'p');
    const std::string path = folder.empty() ? "b.step" : folder + "/b.step";
    if (length == 7) continue;  // no folder name is empty
    ASSERT_EQ(path.size(), length);
    if (!folder.empty()) QDir().mkpath(QString::fromStdString(folder));
    shape.write(path.c_str());
    const femtest::StepHeader header = femtest::readStepHeader(path);
    ASSERT_TRUE(header.parsed) << path << "\n" << femtest::fileText(path).substr(0, 800);
    EXPECT_EQ(header.fileName, path);
    EXPECT_EQ(header.authors, std::vector<std::string>{"KORVAN"}) << path;
    EXPECT_EQ(header.organizations, std::vector<std::string>{"KORVAN"}) << path;
    EXPECT_EQ(header.originatingSystem, "KORVAN") << path;
    EXPECT_EQ(header.descriptions, std::vector<std::string>{"KORVAN Model"}) << path;
    ++checked;
    if (!folder.empty()) QDir(QString::fromStdString(folder)).removeRecursively();
  }
  QDir::setCurrent(previous);
  EXPECT_EQ(checked, 250);
}

// Files in folders and under names with blanks, commas, quotes, a semicolon and letters beyond
// ASCII (of the basic plane and beyond it, in a name long enough to take lines)
// are written and read back, gmsh reads the BREP and STEP files and admesh the STL file, and
// the STEP header names the file as it is, in the basic alphabet that the exchange structure
// takes (the rest escaped, where the letters went in raw), as Open CASCADE's reader decodes it.
TEST(GeometryShapeFiles, PathsWithBlanksQuotesAndAnyLettersWork) {
  const std::string root = femtest::freshFolder("odd paths");
  stepReady();
  const KeptStepUnits keep;
  ASSERT_TRUE(Interface_Static::SetCVal("write.step.unit", "MM"));
  ASSERT_TRUE(Interface_Static::SetCVal("xstep.cascade.unit", "MM"));
  const Geom::GeometryShape box(BRepPrimAPI_MakeBox(10.0, 20.0, 30.0).Shape());
  QStringList arguments{QStringLiteral("MM")};
  std::vector<std::string> written;
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "\xe6\x97\xa5\xe6\x9c\xac";
  for (const std::string& name : {std::string("blank and, comma"), std::string("it's \"quoted\"; here"),
                                 std::string("\xc3\xbcml\xc3\xa4ut \xe6\x97\xa5\xe6\x9c\xac"),
                                 std::string("beyond the plane \xf0\x9f\x98\x80 \xc3\xa9"), longName}) {
    const std::string folder = root + "/" + name;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    for (const char* extension : {".brep", ".step"}) {
      const std::string path = folder + "/" + name + extension;
      box.write(path.c_str());
      Geom::GeometryShape back;
      back.read(path.c_str());
      EXPECT_NEAR(femtest::volumeOf(back.getShape()), 6000.0, 1e-9 * 6000.0) << path;
      written.push_back(path);
      arguments << QString::fromStdString(path);
    }
    const femtest::StepHeader header = femtest::readStepHeader(folder + "/" + name + ".step");
    ASSERT_TRUE(header.parsed) << name;
    EXPECT_EQ(header.fileName, folder + "/" + name + ".step");
    EXPECT_TRUE(header.basicAlphabet) << femtest::fileText(folder + "/" + name + ".step").substr(0, 1200);
    EXPECT_EQ(nameReadByOpenCascade(folder + "/" + name + ".step"), folder + "/" + name + ".step");
    const std::string stl = folder + "/" + name + ".stl";
    box.write(stl.c_str());
    const femtest::ToolResult admesh = femtest::runTool(QStringLiteral("/usr/bin/admesh"), {QString::fromStdString(stl)});
    ASSERT_EQ(admesh.exitCode, 0) << admesh.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(admesh.out, match, std::regex(R"(Volume\s*:\s*([0-9.]+))"))) << admesh.out;
    EXPECT_NEAR(std::stod(match[1]), 6000.0, 1e-3) << stl;
  }
  const QJsonObject measured = femtest::runPythonJson("measure_shapes.py", arguments);
  const QJsonArray volumes = measured["volume"].toArray();
  ASSERT_EQ(volumes.size(), static_cast<int>(written.size()));
  for (int i = 0; i < volumes.size(); ++i) EXPECT_NEAR(volumes[i].toDouble(), 6000.0, 1e-9 * 6000.0) << written[i];
}

// A part placed and turned, two solids of which one is placed, the shell of a box, one of its
// faces and an open wire open in gmsh, from STEP and BREP, as what was written: the same
// numbers of solids and faces, volume, area and curve length, and bounding box.
TEST(GeometryShapeFiles, PlacedPartsShellsFacesAndWiresOpenInGmshAsWritten) {
  const std::string folder = femtest::freshFolder("step-brep-kinds");
  stepReady();
  const KeptStepUnits keep;
  ASSERT_TRUE(Interface_Static::SetCVal("write.step.unit", "MM"));
  ASSERT_TRUE(Interface_Static::SetCVal("xstep.cascade.unit", "MM"));
  gp_Trsf turned;
  turned.SetRotation(gp_Ax1(gp::Origin(), gp_Dir(1, 1, 1)), 0.7);
  turned.SetTranslationPart(gp_Vec(5, -3, 2));
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(10.0, 20.0, 30.0).Shape();
  const TopoDS_Shape placed = box.Moved(TopLoc_Location(turned));
  BRep_Builder builder;
  TopoDS_Compound two;
  builder.MakeCompound(two);
  builder.Add(two, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1, 2, 3), gp_Dir(0, 1, 1)), 2.0, 5.0).Shape());
  builder.Add(two, BRepPrimAPI_MakeBox(gp_Pnt(40, 0, 0), 1.0, 2.0, 3.0).Shape().Moved(TopLoc_Location(turned)));
  const TopoDS_Shape wire = BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 2, 0)).Wire();
  const std::vector<std::pair<std::string, TopoDS_Shape>> shapes = {
      {"placed", placed},
      {"two solids", two},
      {"shell", TopExp_Explorer(box, TopAbs_SHELL).Current()},
      {"face", TopExp_Explorer(placed, TopAbs_FACE).Current()},
      {"wire", wire}};
  QStringList arguments{QStringLiteral("MM")};
  std::vector<std::pair<std::string, const TopoDS_Shape*>> written;
  for (const auto& [name, shape] : shapes) {
    for (const char* extension : {".step", ".brep"}) {
      const std::string path = folder + "/" + name + extension;
      Geom::GeometryShape(shape).write(path.c_str());
      arguments << QString::fromStdString(path);
      written.push_back({path, &shape});
    }
  }
  const QJsonObject gmsh = femtest::runPythonJson("measure_shapes.py", arguments);
  ASSERT_EQ(gmsh["volume"].toArray().size(), static_cast<int>(written.size()));
  for (std::size_t n = 0; n < written.size(); ++n) {
    const int i = static_cast<int>(n);
    const std::string& path = written[n].first;
    const TopoDS_Shape& shape = *written[n].second;
    const bool solid = femtest::countOf(shape, TopAbs_SOLID) > 0;
    const QJsonArray counts = gmsh["counts"].toArray()[i].toArray();
    EXPECT_EQ(counts[3].toInt(), femtest::countOf(shape, TopAbs_SOLID)) << path;
    EXPECT_EQ(counts[2].toInt(), femtest::countOf(shape, TopAbs_FACE)) << path;
    EXPECT_EQ(counts[1].toInt(), femtest::countOf(shape, TopAbs_EDGE)) << path;
    const double volume = solid ? femtest::volumeOf(shape) : 0.0;
    EXPECT_NEAR(gmsh["volume"].toArray()[i].toDouble(), volume, 1e-9 * std::max(1.0, volume)) << path;
    const double area = femtest::areaOf(shape);
    EXPECT_NEAR(gmsh["area"].toArray()[i].toDouble(), area, 1e-9 * std::max(1.0, area)) << path;
    // Each curve once, as gmsh counts them (the kernel's sum takes a shared edge twice).
    double length = 0.0;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    for (int e = 1; e <= edges.Extent(); ++e) {
      GProp_GProps props;
      BRepGProp::LinearProperties(edges(e), props);
      length += props.Mass();
    }
    EXPECT_NEAR(gmsh["length"].toArray()[i].toDouble(), length, 1e-9 * length) << path;
    const Data::AdvancedTopoData::BoundingBox box = Geom::GeometryShape(shape).get_boundingbox();
    const QJsonArray read = gmsh["box"].toArray()[i].toArray();
    const double ours[] = {box.minimum.x, box.minimum.y, box.minimum.z, box.maximum.x, box.maximum.y, box.maximum.z};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(read[k].toDouble(), ours[k], 1e-6) << path << " box value " << k;
  }
}

TEST(GeometryShapeFiles, AStepWrittenInMillimetresReadsInMetres) {
  const std::string folder = femtest::freshFolder("step-units-shape-files");
  stepReady();
  const KeptStepUnits keep;
  // A box of a millimetre model, written in millimetres.
  Geom::GeometryShape box(BRepPrimAPI_MakeBox(10.0, 20.0, 30.0).Shape());
  ASSERT_TRUE(Interface_Static::SetCVal("xstep.cascade.unit", "MM"));
  ASSERT_TRUE(Interface_Static::SetCVal("write.step.unit", "MM"));
  const std::string path = folder + "/box.step";
  box.write(path.c_str());
  ASSERT_TRUE(Interface_Static::SetCVal("xstep.cascade.unit", "M"));
  Geom::GeometryShape metres;
  metres.read(path.c_str());
  EXPECT_NEAR(femtest::volumeOf(metres.getShape()), 6000.0 * 1e-9, 6000.0 * 1e-9 * 1e-9);
  ASSERT_TRUE(Interface_Static::SetCVal("xstep.cascade.unit", "MM"));
  Geom::GeometryShape millimetres;
  millimetres.read(path.c_str());
  EXPECT_NEAR(femtest::volumeOf(millimetres.getShape()), 6000.0, 6000.0 * 1e-9);
}

TEST(GeometryShapeFiles, OurStlIsOnePartWithNoFacetReversedAndTheVolume) {
  const std::string folder = femtest::freshFolder("stl-admesh");
  const Solids solids = threeSolids();
  Geom::GeometryShape shape(BRepPrimAPI_MakeSphere(gp_Pnt(1, 2, 3), 5.0).Shape());
  const std::string path = folder + "/sphere.stl";
  shape.write(path.c_str());
  const femtest::ToolResult admesh = femtest::runTool(QStringLiteral("/usr/bin/admesh"), {QString::fromStdString(path)});
  ASSERT_EQ(admesh.exitCode, 0) << admesh.err;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(admesh.out, match, std::regex(R"(Number of parts\s*:\s*(\d+))")));
  EXPECT_EQ(match[1], "1");
  ASSERT_TRUE(std::regex_search(admesh.out, match, std::regex(R"(Facets reversed\s*:\s*(\d+))")));
  EXPECT_EQ(match[1], "0");
  ASSERT_TRUE(std::regex_search(admesh.out, match, std::regex(R"(Volume\s*:\s*([0-9.]+))")));
  const double exact = 4.0 / 3.0 * M_PI * 125.0;
  EXPECT_NEAR(std::stod(match[1]), exact, 0.01 * exact);
  (void)solids;
}

TEST(GeometryShapeFiles, ExtensionsChooseTheFormatAndUnknownOnesAreRefused) {
  const std::string folder = femtest::freshFolder("extensions");
  Geom::GeometryShape box(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  box.write((folder + "/mixed.Stp").c_str());
  Geom::GeometryShape step;
  step.read((folder + "/mixed.Stp").c_str());
  EXPECT_NEAR(femtest::volumeOf(step.getShape()), 6.0, 1e-9);

  const std::string obj = folder + "/box.obj";
  EXPECT_EQ(expectThrowText([&] { box.write(obj.c_str()); }), "-=*Error: unknown file extension");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(obj)));

  // An STL file holds triangles of faces: a shape without faces has none to give it.
  BRep_Builder builder;
  TopoDS_Compound empty;
  builder.MakeCompound(empty);
  const std::string stl = folder + "/none.stl";
  for (const TopoDS_Shape& faceless :
       {TopoDS_Shape(BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Shape()),
        TopoDS_Shape(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Shape()), TopoDS_Shape(empty)}) {
    const Geom::GeometryShape shape(faceless);
    const std::string refusal = "Error: cannot write stl file " + stl + ": the shape has no faces";
    EXPECT_EQ(expectThrowText([&] { shape.write(stl.c_str()); }), refusal) << faceless.ShapeType();
    EXPECT_EQ(expectThrowText([&] { shape.export_stl_file(stl.c_str(), 0.1); }), refusal) << faceless.ShapeType();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(stl)));
  }

  femtest::writeText(folder + "/box.iges", "anything");
  EXPECT_EQ(expectThrowText([&] { step.read((folder + "/box.iges").c_str()); }), "-=*Error: unknown file type");
  const std::string missing = folder + "/missing.iges";
  try {
    step.read(missing.c_str());
    FAIL();
  } catch (const Viraz::ExceptionFiles& e) {
    EXPECT_EQ(std::string(e.what()), "-=*Error: cannot read file: " + missing);
  }
  EXPECT_NEAR(femtest::volumeOf(step.getShape()), 6.0, 1e-9);  // unchanged by the failures
}

TEST(GeometryShapeFiles, BadBrepAndStepFilesFailClearlyAndLeaveTheShape) {
  const std::string folder = femtest::freshFolder("bad-files");
  Geom::GeometryShape box(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  std::ostringstream good;
  box.export_brep_file(good);
  const std::string text = good.str();

  struct Case {
    const char* name;
    std::string content;
  };
  const std::string stepPath = folder + "/good.step";
  box.write(stepPath.c_str());
  const std::string step = femtest::fileText(stepPath);
  std::string hugeCount = text;
  hugeCount.replace(hugeCount.find("Locations"), std::string("Locations 0").size(), "Locations 999999999");
  const Case cases[] = {
      {"truncated.brep", text.substr(0, text.size() / 2)},
      {"garbage.brep", "this is not a shape at all\n"},
      {"huge-count.brep", hugeCount},
      {"empty.brep", ""},
      {"truncated.step", step.substr(0, step.size() / 2)},
      {"empty.step", ""},
  };
  for (const Case& c : cases) {
    const std::string path = folder + "/" + c.name;
    femtest::writeText(path, c.content);
    Geom::GeometryShape shape(box);
    EXPECT_THROW(shape.read(path.c_str()), Viraz::ExceptionHandler) << c.name;
    EXPECT_NEAR(femtest::volumeOf(shape.getShape()), 6.0, 1e-9) << c.name;
  }
  Geom::GeometryShape shape;
  EXPECT_THROW(shape.import_brep_file((folder + "/missing.brep").c_str()), Viraz::ExceptionFiles);
  std::istringstream cut(text.substr(0, text.size() - 40));
  EXPECT_EQ(expectThrowText([&] { shape.import_brep_file(cut); }), "-=*Error: the BREP file is truncated or damaged");
  EXPECT_TRUE(shape.is_nullptr());
  std::istringstream whole(text);
  shape.import_brep_file(whole);
  EXPECT_NEAR(femtest::volumeOf(shape.getShape()), 6.0, 1e-9);
}

// A BREP file whose face or edge refers to a surface or curve beyond the file's tables: the
// reader takes the reference as none. The face without its surface left the box's volume at 5
// of 6 and the kernel's checker ended the program on it, as on the edge without its curve.
TEST(GeometryShapeFiles, BrepReferencesBeyondTheTablesAreRefusedOrRebuilt) {
  Geom::GeometryShape box(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  std::ostringstream good;
  box.export_brep_file(good);
  const std::vector<MutationTest::BrepReferenceDamage> cases = MutationTest::brepReferenceDamages(good.str());
  ASSERT_FALSE(cases.empty());
  for (const MutationTest::BrepReferenceDamage& c : cases) {
    Geom::GeometryShape shape(BRepPrimAPI_MakeSphere(1.0).Shape());
    std::istringstream in(c.content);
    if (*c.refusal) {
      EXPECT_EQ(expectThrowText([&] { shape.import_brep_file(in); }),
                std::string("-=*Error: the BREP file is damaged: ") + c.refusal)
          << c.name;
      EXPECT_NEAR(femtest::volumeOf(shape.getShape()), 4.0 / 3.0 * M_PI, 1e-3) << c.name;
    } else {
      shape.import_brep_file(in);
      EXPECT_TRUE(shape.is_valid()) << c.name;
      EXPECT_NEAR(femtest::volumeOf(shape.getShape()), 6.0, 1e-9) << c.name;
    }
  }
}

// Damaged copies of a small STEP file, each read in a child process within limits: every one
// is read or refused with the shape left as it was; none crashes or stalls the reader.
// The STEP reader leaves out a solid whose records are damaged and reads the rest: of two boxes
// of volumes 1 and 8 the second went missing and the read of the file succeeded.
// A BREP file whose numbers contradict the rest of it far beyond its tolerances (a vertex off
// its edges, a plane moved away from its edges, an edge's range past its vertex, a number that
// is not finite) reads without complaint in Open CASCADE; the shape read is another body than
// the file meant. Read from a file or a stream, it is refused naming the contradiction, and the
// shape stays as it was; a file only a little out of tolerance reads whole and triangulates.
TEST(GeometryShapeFiles, BrepFilesThatContradictThemselvesAreRefused) {
  const std::string folder = femtest::freshFolder("brep-contradictions");
  Geom::GeometryShape box(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  std::ostringstream good;
  box.export_brep_file(good);
  const std::vector<MutationTest::BrepReferenceDamage> cases = MutationTest::brepContradictions(good.str());
  ASSERT_FALSE(cases.empty());
  for (const MutationTest::BrepReferenceDamage& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/damaged.brep";
    femtest::writeText(path, c.content);
    for (bool fromFile : {true, false}) {
      SCOPED_TRACE(fromFile ? "from the file" : "from a stream");
      Geom::GeometryShape shape(BRepPrimAPI_MakeSphere(1.0).Shape());
      std::istringstream in(c.content);
      const auto read = [&] { fromFile ? shape.import_brep_file(path.c_str()) : shape.import_brep_file(in); };
      if (*c.refusal) {
        const std::string text = expectThrowText(read);
        EXPECT_EQ(text.rfind("-=*Error: the BREP file is damaged: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.refusal), std::string::npos) << text;
        EXPECT_NEAR(femtest::volumeOf(shape.getShape()), 4.0 / 3.0 * M_PI, 1e-3);
      } else {
        read();  // a few tolerances out: the kernel's checker may call it invalid, as it did before
        EXPECT_NEAR(femtest::volumeOf(shape.getShape()), 6.0, 1e-4);
        std::ostringstream scene;
        shape.export_faceset_data(0.01, 0.5, scene);
        EXPECT_FALSE(scene.str().empty());
      }
    }
  }
}

TEST(GeometryShapeFiles, AStepFileWithADamagedSolidIsRefused) {
  const std::string folder = femtest::freshFolder("damaged-solid");
  BRep_Builder builder;
  TopoDS_Compound two;
  builder.MakeCompound(two);
  builder.Add(two, BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape());
  builder.Add(two, BRepPrimAPI_MakeBox(gp_Pnt(5, 0, 0), 2.0, 2.0, 2.0).Shape());
  const std::string whole = folder + "/two boxes.step";
  Geom::GeometryShape(two).write(whole.c_str());
  EXPECT_EQ(readOutcome(BRepPrimAPI_MakeSphere(1.0).Shape(), whole), "read");
  const std::vector<femtest::DamagedStep> cases = femtest::damagedLastSolid(femtest::fileText(whole));
  ASSERT_EQ(cases.size(), 2u);
  for (const femtest::DamagedStep& c : cases) {
    const std::string path = folder + "/damaged.step";
    femtest::writeText(path, c.text);
    Geom::GeometryShape shape(BRepPrimAPI_MakeSphere(1.0).Shape());
    const std::string error = expectThrowText([&] { shape.read(path.c_str()); });
    EXPECT_EQ(error.rfind("-=*Error: the *.step file is damaged: ", 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.noted), std::string::npos) << c.what << ": " << error;
    EXPECT_NEAR(femtest::volumeOf(shape.getShape()), 4.0 / 3.0 * M_PI, 1e-6) << c.what;
  }
}

TEST(GeometryShapeFiles, DamagedStepFilesAreReadOrRefused) {
  const std::string folder = femtest::freshFolder("step-mutants");
  Geom::GeometryShape box(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  const std::string valid = folder + "/good.step";
  box.write(valid.c_str());
  const MutationTest::Summary s =
      MutationTest::runMutants(femtest::fileText(valid), folder + "/mutant.step", 7700, 150,
                               [&](const std::string& file) { return readOutcome(box.getShape(), file); });
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
}

// Open CASCADE's STEP reader takes in some 2 MB of a file a second on an idle machine (boxes,
// spheres and tori alike: a 35 MB file of 2000 boxes in 17 s) and a few times less on a busy
// one. A reading of a 2 MB file that takes 6 s, as on a machine three times as busy, is waited
// for and hands back its shape.
TEST(GeometryShapeFiles, ALargeFileReadSlowlyIsWaitedFor) {
  const std::string folder = femtest::freshFolder("slow-read");
  const std::string path = folder + "/large.step";
  std::ofstream(path).close();
  std::filesystem::resize_file(path, 2'000'000);
  kvMsh::IsolatedShapes read;
  EXPECT_EQ(femtest::errorOf([&] {
              read = kvMsh::readShapesIsolated(path.c_str(), "STEP", [](kvMsh::IsolatedShapes& out, std::string&) {
                std::this_thread::sleep_for(std::chrono::seconds(6));
                out.shapes.push_back(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
                return true;
              });
            }),
            "no error");
  ASSERT_EQ(read.shapes.size(), 1u);
  EXPECT_NEAR(femtest::volumeOf(read.shapes.front()), 6.0, 1e-9);
}

// A reading that never ends is stopped, and the error says which file was not read and why.
TEST(GeometryShapeFiles, AReadingThatStallsIsStoppedNamingTheFile) {
  const std::string folder = femtest::freshFolder("stalled read");
  const std::string path = folder + "/small, stalled.step";
  femtest::writeText(path, "ISO-10303-21;\n");
  EXPECT_EQ(femtest::errorOf([&] {
              kvMsh::readShapesIsolated(path.c_str(), "STEP", [](kvMsh::IsolatedShapes&, std::string&) {
                for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
                return true;
              });
            }),
            "-=*Error: the STEP file " + path + " was not read within the time allowed");
}

// The hostile samples that stopped other readers (a crash, a hang, an allocation sized from the
// file), read as a project's BREP and STEP shape files in a child within the limits of their
// size: each is refused, the shape left as it was.
TEST(GeometryShapeFiles, HostileSamplesAreRefusedAsShapeFiles) {
  const std::string folder = femtest::freshFolder("brep-hostile");
  const TopoDS_Shape kept = BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape();
  for (const char* extension : {".brep", ".step"}) {
    SCOPED_TRACE(extension);
    const MutationTest::SampleRun run = MutationTest::readHostileSamples(
        std::string(KORVAN_RESULT_TEST_DATA) + "/mutation/hostile", folder + "/hostile" + extension,
        [&](const std::string& file) { return readOutcome(kept, file); }, 2.0);
    EXPECT_GT(run.tried, 0u);
    EXPECT_TRUE(run.failures.empty()) << MutationTest::joined(run.failures);
  }
}

// Compounds nested one in another far beyond any assembly: the reader builds them one after
// another, but letting go of the shape went a call deeper per level and ended the process
// (200,000 levels, a 5 MB file), as the checks and every later walk down the shape would. Each
// file is read in a child process, as a project's shape file is, into an object holding a box.
TEST(GeometryShapeFiles, ShapesNestedMoreThanAThousandDeepAreRefusedAndLeaveTheShape) {
  const std::string folder = femtest::freshFolder("brep-nested");
  const TopoDS_Shape kept = BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape();
  const struct {
    int depth;
    bool refused;
  } cases[] = {{1000, false}, {1001, true}, {200000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    const std::string file = folder + "/nested.brep";
    MutationTest::writeBytes(file, MutationTest::nestedCompoundsBrep(c.depth));
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string& out) {
          Geom::GeometryShape shape(kept);
          try {
            shape.read(file.c_str());
            out = "read";
          } catch (const Viraz::ExceptionHandler& e) {
            out = std::string(e.what()) + (std::abs(femtest::volumeOf(shape.getShape()) - 6.0) < 1e-9
                                               ? ""
                                               : " (the shape changed)");
          }
          return true;
        },
        Viraz::IsolatedLimits::forFile(std::filesystem::file_size(file)));
    ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
    if (c.refused)
      EXPECT_EQ(o.data, "-=*Error: the BREP file is damaged: its shapes are nested more than 1000 deep");
    else
      EXPECT_EQ(o.data, "read");
  }
}

// A reading child hands back what it read whole: a shape nested more than a thousand deep,
// which the child's own transfer writes and the kernel reads back in, is refused on the
// receiving side as the BREP reader refuses it, before any walk down it or its release, which
// go a call deeper per level.
TEST(GeometryShapeFiles, ShapesNestedMoreThanAThousandDeepAreRefusedWhenHandedBack) {
  const std::string folder = femtest::freshFolder("handed back nested");
  const std::string path = folder + "/nested, handed back.step";
  femtest::writeText(path, "ISO-10303-21;\n");
  const struct {
    int depth;
    bool refused;
  } cases[] = {{1000, false}, {1001, true}, {5000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    const std::string text = MutationTest::nestedCompoundsBrep(c.depth);
    kvMsh::IsolatedShapes read;
    const std::string error = femtest::errorOf([&] {
      read = kvMsh::readShapesIsolated(path.c_str(), "STEP", [&](kvMsh::IsolatedShapes& out, std::string&) {
        std::istringstream in(text);
        TopoDS_Shape nested;
        BRepTools::Read(nested, in, BRep_Builder(), Message_ProgressRange());
        out.shapes.push_back(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
        out.shapes.push_back(nested);
        return true;
      });
    });
    if (c.refused) {
      EXPECT_EQ(error, "-=*Error: the STEP file " + path + " is damaged: its shapes are nested more than 1000 deep");
      EXPECT_TRUE(read.shapes.empty());
    } else {
      EXPECT_EQ(error, "no error");
      ASSERT_EQ(read.shapes.size(), 2u);
      EXPECT_NEAR(femtest::volumeOf(read.shapes.front()), 6.0, 1e-9);
    }
  }
}

// Damaged copies of a BREP file of a box and a cylinder with their triangles, each read as a
// project's shape file is: every one is read or refused with the shape left as it was; none
// crashes or stalls the reader.
TEST(GeometryShapeFiles, DamagedBrepFilesAreReadOrRefused) {
  const std::string folder = femtest::freshFolder("brep-mutants");
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  builder.Add(compound, BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  builder.Add(compound, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 0, 0), gp::DZ()), 1.0, 2.0).Shape());
  const Geom::GeometryShape shape(compound);
  const std::string valid = folder + "/good.brep";
  shape.write((folder + "/good.stl").c_str());  // the faces get their triangles
  shape.write(valid.c_str());
  const MutationTest::Summary s =
      MutationTest::runMutants(femtest::fileText(valid), folder + "/mutant.brep", 9100, 200,
                               [&](const std::string& file) { return readOutcome(compound, file); });
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  EXPECT_GT(s.read, 0);
}

// An empty object is written in no format (a BREP file of no shape is one that no reader takes
// back, ours included): the write says so and the file at the path stays.
TEST(GeometryShapeFiles, AFailedWriteLeavesTheTargetAndNoStrayFile) {
  const std::string folder = femtest::freshFolder("write-fail");
  Geom::GeometryShape empty;
  for (const char* name : {"kept.step", "kept.brep", "kept.stl"}) {
    const std::string target = folder + "/" + name;
    femtest::writeText(target, "previous content");
    EXPECT_THROW(empty.write(target.c_str()), Viraz::ExceptionHandler) << name;
    EXPECT_EQ(femtest::fileText(target), "previous content") << name;
  }
  EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden).size(), 3);
  EXPECT_NE(expectThrowText([&] { empty.export_brep_file((folder + "/kept.brep").c_str()); }).find("the shape is empty"),
            std::string::npos);
  EXPECT_THROW(Geom::GeometryShape(BRepPrimAPI_MakeBox(1, 1, 1).Shape()).write((folder + "/no/such/dir.brep").c_str()),
               Viraz::ExceptionHandler);
}

// A shape written in a child whose file-size limit stops its writes as a full disk would, in
// each format, cut short at its start, in its middle and before its last byte: the write throws
// naming the file, the file it was to replace stays byte for byte and nothing is left beside
// it. The box's STL (3 KB) reaches the file only when it is closed; the solids' (140 KB) in
// many buffers.
TEST(GeometryShapeFiles, AFullDiskKeepsThePreviousFile) {
  const std::string folder = femtest::freshFolder("write-full");
  const Solids solids = threeSolids();
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape();
  for (const char* name : {"shape.brep", "shape.step", "shape.stl", "box.stl"}) {
    const TopoDS_Shape& shape = std::string(name) == "box.stl" ? box : solids.shape;
    const std::string target = folder + "/" + name;
    Geom::GeometryShape(shape).write(target.c_str());
    const rlim_t size = rlim_t(femtest::fileText(target).size());
    for (const rlim_t limit : {rlim_t(0), rlim_t(100), size / 2, size - 1}) {
      SCOPED_TRACE(std::string(name) + ", limit " + std::to_string(limit) + " of " + std::to_string(size));
      const std::string previous = "previous " + std::string(limit + 64, 'p');
      femtest::writeText(target, previous);
      const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] {
        try {
          Geom::GeometryShape(shape).write(target.c_str());
        } catch (const Viraz::ExceptionHandler& e) {
          // Refused: so only when the error names the file.
          return std::string(e.what()).find(target) == std::string::npos;
        }
        return true;
      });
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data, "refused");
      EXPECT_TRUE(femtest::fileText(target) == previous) << "the previous file was replaced";
      EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
    QFile::remove(QString::fromStdString(target));
  }
}

// A write killed before its end leaves its new file beside the target (".korvan-save-" and six
// characters, as large as the write had got), where it stayed for good. The next write into the
// folder removes it; the new file of a write still running there stays and that write
// finishes, and files of other names are left alone.
TEST(GeometryShapeFiles, WhatAKilledWriteLeftGoesWithTheNextWriteIntoTheFolder) {
  const std::string folder = femtest::freshFolder("write-killed");
  const auto unfinished = [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".korvan-save-", 0) == 0 && Viraz::TemporaryFiles::isTemplateRest(name.substr(13)))
        names.insert(name);
    }
    return names;
  };
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        Geom::writeBeside(folder + "/killed.brep", [](const std::string& temporary) {
          std::ofstream(temporary) << "half a shape";
          std::raise(SIGKILL);
          return true;
        });
        std::_Exit(3);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  const std::set<std::string> left = unfinished();
  ASSERT_EQ(left.size(), 1u);
  const std::vector<std::string> others{".korvan-save-abc", ".korvan-save-abcdefg", "korvan-save-abcdef",
                                        ".korvan-save-"};
  for (const std::string& name : others) femtest::writeText(folder + "/" + name, "keep");

  std::set<std::string> during;
  ASSERT_TRUE(Geom::writeBeside(folder + "/running.brep", [&](const std::string& temporary) {
    std::ofstream(temporary) << "running";
    EXPECT_TRUE(Geom::writeBeside(folder + "/next.brep", [](const std::string& next) {
      std::ofstream(next) << "next";
      return true;
    }));
    during = unfinished();
    return true;
  }));
  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(left.count(*during.begin()), 0u) << "the killed write's file is still there";
  EXPECT_TRUE(unfinished().empty());
  EXPECT_EQ(femtest::fileText(folder + "/running.brep"), "running");
  EXPECT_EQ(femtest::fileText(folder + "/next.brep"), "next");
  for (const std::string& name : others) EXPECT_EQ(femtest::fileText(folder + "/" + name), "keep") << name;
}

// A shape file reaches the disk before it takes its name, and its folder after: once the write
// has returned, a crash of the system leaves the new file whole under the name, never an empty
// or partial one in place of the file it replaced.
TEST(GeometryShapeFiles, AWrittenFileIsOnTheDiskBeforeItReplacesTheOldOne) {
  const std::string folder = femtest::freshFolder("write-synced");
  const Geom::GeometryShape box(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  const auto identity = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return std::pair<dev_t, ino_t>(st.st_dev, st.st_ino);
  };
  for (const char* name : {"box.brep", "box.step", "box.stl"}) {
    const std::string path = folder + "/" + name;
    femtest::writeText(path, "previous content");
    {
      const std::lock_guard<std::mutex> guard(synced::lock);
      synced::entries.clear();
      synced::counting = true;
    }
    box.write(path.c_str());
    const std::lock_guard<std::mutex> guard(synced::lock);
    synced::counting = false;
    EXPECT_EQ(synced::entries.count(identity(path)), 1u) << name << ": the file was not synced";
    EXPECT_EQ(synced::entries.count(identity(folder)), 1u) << name << ": its folder was not synced";
  }
}

// A shape file written to a symbolic link replaces the file the link leads to, in another
// folder, and the link stays; gmsh reads the new file.
TEST(GeometryShapeFiles, AWriteThroughALinkReplacesWhatItLeadsTo) {
  const std::string folder = femtest::freshFolder("write-link");
  QDir().mkpath(QString::fromStdString(folder + "/real"));
  QDir().mkpath(QString::fromStdString(folder + "/links"));
  femtest::writeText(folder + "/real/box.brep", "previous content");
  ASSERT_TRUE(QFile::link("../real/box.brep", QString::fromStdString(folder + "/links/box.brep")));
  Geom::GeometryShape(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape()).write((folder + "/links/box.brep").c_str());
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "/links/box.brep")).isSymLink());
  const QJsonObject measured =
      femtest::runPythonJson("measure_shape.py", {QString::fromStdString(folder + "/real/box.brep"), ""});
  EXPECT_NEAR(measured["volume"].toDouble(), 6.0, 1e-9);
  EXPECT_EQ(QDir(QString::fromStdString(folder + "/real")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A written shape file keeps the permissions of the file it replaces and, shared in another
// group of this user, that group; a new one gets what the umask leaves; a named pipe or a folder
// at the target is never replaced.
TEST(GeometryShapeFiles, WritesKeepPermissionsAndLeaveSpecialFiles) {
  const std::string folder = femtest::freshFolder("write-mode");
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape();
  const auto mode = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
  };
  for (const char* name : {"box.brep", "box.step", "box.stl"}) {
    SCOPED_TRACE(name);
    const std::string path = folder + "/" + name;
    const mode_t old = ::umask(077);
    Geom::GeometryShape(box).write(path.c_str());
    ::umask(old);
    EXPECT_EQ(mode(path), 0600u);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::optional<gid_t> group = othergroup::besides(othergroup::of(path));
    if (group) ASSERT_TRUE(othergroup::share(path, *group, 0640));
    Geom::GeometryShape(box).write(path.c_str());
    EXPECT_EQ(mode(path), 0640u);
    if (group) EXPECT_EQ(othergroup::of(path), *group);
  }
  const std::string pipe = folder + "/pipe.brep";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  QDir().mkpath(QString::fromStdString(folder + "/folder.brep"));
  for (const std::string& target : {pipe, folder + "/folder.brep"})
    EXPECT_THROW(Geom::GeometryShape(box).write(target.c_str()), Viraz::ExceptionHandler) << target;
  struct stat st {};
  EXPECT_TRUE(::lstat(pipe.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 5);
}

TEST(GeometryShapeFiles, MemoryEstimate) {
  EXPECT_EQ(Geom::GeometryShape().get_memory_usage(), 24u);
  const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Shape();
  EXPECT_EQ(Geom::GeometryShape(vertex).get_memory_usage(), 88u + vertex.TShape()->DynamicType()->Size() + 48u);
  EXPECT_GT(Geom::GeometryShape(BRepPrimAPI_MakeBox(1, 1, 1).Shape()).get_memory_usage(), 1000u);
}
