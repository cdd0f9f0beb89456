// The CAD import: readers chosen by extension, STEP label trees (free solids, compounds,
// assemblies with placed instances) resolved into located shapes, BREP files, and errors.

#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <gp_Pln.hxx>
#include <TopoDS_Wire.hxx>
#include <gtest/gtest.h>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/types.h>
#include <unistd.h>

#include "../../../MeshVault/tests/ProcessRunner.h"
#include "CADImportExport.h"
#include "ExceptionHandler.h"
#include "IsolatedRead.h"
#include "MesherTestSupport.h"
#include "MutationSupport.h"
#include "PythonPeer.h"

using namespace MesherTest;

namespace {

struct Shapes {
  std::vector<TopoDS_Shape*> list;
  ~Shapes() { clear(); }
  void clear() {
    for (TopoDS_Shape* s : list) delete s;
    list.clear();
  }
};

// Writes a STEP file from an XCAF document filled by `fill`.
template <class F>
std::string writeStep(const std::string& name, F&& fill) {
  Handle(TDocStd_Document) doc;
  XCAFApp_Application::GetApplication()->NewDocument("MDTFXCAF", doc);
  Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  fill(tool);
  STEPCAFControl_Writer writer;
  writer.Transfer(doc, STEPControl_AsIs);
  const std::string path = (scratch() / name).string();
  EXPECT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
  XCAFApp_Application::GetApplication()->Close(doc);
  return path;
}

gp_Pnt centre(const TopoDS_Shape& s) {
  Bnd_Box b;
  BRepBndLib::Add(s, b);
  double x0, y0, z0, x1, y1, z1;
  b.Get(x0, y0, z0, x1, y1, z1);
  return gp_Pnt((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
}

int count(const TopoDS_Shape& s, TopAbs_ShapeEnum kind) {
  TopTools_IndexedMapOfShape m;
  TopExp::MapShapes(s, kind, m);
  return m.Extent();
}

}  // namespace

TEST(CADImport, ExtensionsChooseTheReaderWithoutRegardToCase) {
  const TopoDS_Shape b = box(1, 2, 3);
  const std::string step = writeStep("one.step", [&](auto& tool) { tool->AddShape(b); });
  const std::string brep = writeBrep(b, "one.brep");
  struct Case {
    const char* name;
    const std::string* source;
  } cases[] = {{"a.STEP", &step}, {"a.Stp", &step}, {"a.step", &step},
               {"a.BRP", &brep},  {"a.brep", &brep}};
  for (const Case& c : cases) {
    const std::string path = (scratch() / c.name).string();
    std::filesystem::copy_file(*c.source, path, std::filesystem::copy_options::overwrite_existing);
    Shapes s;
    kvMsh::importer(path.c_str(), s.list);
    ASSERT_EQ(s.list.size(), 1u) << c.name;
    EXPECT_NEAR(volumeOf(*s.list[0]), 6.0, 1e-9) << c.name;
  }
}

TEST(CADImport, UnsupportedExtensionsThrowWithTheExtension) {
  struct Case {
    const char* path;
    const char* text;
  } cases[] = {{"/x/part.igs", "Unsupported file format 'igs': igs"},
               {"/x/part", "Unsupported file format '': "},
               {"/data/old.files/part", "Unsupported file format '': "}};
  for (const Case& c : cases) {
    Shapes s;
    try {
      kvMsh::importer(c.path, s.list);
      ADD_FAILURE() << c.path;
    } catch (const Viraz::ExceptionFiles& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
    EXPECT_TRUE(s.list.empty());
  }
}

TEST(CADImport, UnreadableFilesAreErrors) {
  std::ofstream(scratch() / "bad.step") << "ISO-10303-21;\nHEADER;\ngarbage\n";
  std::ofstream(scratch() / "bad.brep") << "not a brep\n";
  // No STEP data at all: an empty file, a line of text, a folder.
  std::ofstream(scratch() / "empty.step").close();
  std::ofstream(scratch() / "text.stp") << "a line of text\n";
  std::filesystem::create_directories(scratch() / "folder.step");
  for (const char* name : {"bad.step", "bad.brep", "missing.brep", "missing.step", "empty.step",
                           "text.stp", "folder.step"}) {
    Shapes s;
    const std::string path = (scratch() / name).string();
    std::string message = "no error";
    try {
      kvMsh::importer(path.c_str(), s.list);
    } catch (const Viraz::ExceptionHandler& e) {
      message = e.what();
    }
    // The reason names the file.
    EXPECT_NE(message.find(name), std::string::npos) << name << ": " << message;
    EXPECT_TRUE(s.list.empty()) << name;
  }
}

// A whole STEP file whose data section holds no record gives no shapes and no error; the same
// file with a text in the data section that is no record stays an error.
TEST(CADImport, AStepFileWithoutRecordsGivesNoShapes) {
  const std::string header =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('no shapes'),'2;1');\n"
      "FILE_NAME('empty.step','2026-12-31T00:00:00',('a b'),(''),'','','');\n"
      "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\n";
  const struct {
    const char* name;
    const char* data;
    bool read;
  } cases[] = {
      {"no-records.step", "DATA;\nENDSEC;\nEND-ISO-10303-21;\n", true},
      {"no-records-commented.stp", "DATA;\n/* nothing here */\n\r\nENDSEC;\r\nEND-ISO-10303-21;", true},
      {"no-record-but-text.step", "DATA;\ngarbage here\nENDSEC;\nEND-ISO-10303-21;\n", false},
      {"no-record-no-end.step", "DATA;\nENDSEC;\n", false},
  };
  for (const auto& c : cases) {
    const std::string path = (scratch() / c.name).string();
    std::ofstream(path, std::ios::binary) << header << c.data;
    Shapes s;
    if (c.read) {
      EXPECT_NO_THROW(kvMsh::importer(path.c_str(), s.list)) << c.name;
    } else {
      EXPECT_THROW(kvMsh::importer(path.c_str(), s.list), Viraz::ExceptionHandler) << c.name;
    }
    EXPECT_TRUE(s.list.empty()) << c.name;
  }
}

TEST(CADImport, FilesCutShortAreErrors) {
  // Open CASCADE's BREP reader never returns from a file that ends inside an edge's list of
  // representations (half of this one does). Every cut of a BREP or STEP file is an error
  // that ends; the whole file, also without the blanks and line ends at its end, reads as it was written.
  const TopoDS_Shape c = cylinder(5, 12);
  const std::string brep = writeBrep(c, "whole.brep");
  const std::string step = writeStep("whole.step", [&](auto& tool) { tool->AddShape(c); });
  for (const std::string& source : {brep, step}) {
    std::ifstream in(source, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string ext = std::filesystem::path(source).extension().string();
    const std::string whole = (scratch() / ("unended" + ext)).string();
    std::ofstream(whole, std::ios::binary) << all.substr(0, all.find_last_not_of(" \r\n") + 1);
    Shapes s;
    kvMsh::importer(whole.c_str(), s.list);
    ASSERT_EQ(s.list.size(), 1u) << ext;
    EXPECT_NEAR(volumeOf(*s.list[0]), volumeOf(c), 1e-9 * volumeOf(c)) << ext;
    for (double fraction : {0.1, 0.3, 0.5, 0.7, 0.9, 0.99}) {
      const std::size_t length = static_cast<std::size_t>(fraction * all.size());
      const std::string path = (scratch() / ("cut" + std::to_string(length) + ext)).string();
      std::ofstream(path, std::ios::binary) << all.substr(0, length);
      Shapes cut;
      EXPECT_THROW(kvMsh::importer(path.c_str(), cut.list), Viraz::ExceptionHandler)
          << ext << " cut at " << length << " of " << all.size();
      EXPECT_TRUE(cut.list.empty()) << ext << " " << length;
    }
  }
}

namespace {

// What the import made of a file: "read", the number of shapes and their volume, or "refused"
// (its error, nothing kept), or what went wrong.
std::string importedVolume(const std::string& file) {
  Shapes s;
  try {
    kvMsh::importer(file.c_str(), s.list);
  } catch (const Viraz::ExceptionHandler&) {
    return s.list.empty() ? "refused" : "refused, yet shapes were kept";
  }
  double volume = 0;
  for (const TopoDS_Shape* shape : s.list) {
    if (!shape) return "a null shape was handed back";
    try {
      volume += volumeOf(*shape);
    } catch (const Standard_Failure& e) {
      return std::string("read a shape whose volume cannot be computed (") + e.DynamicType()->Name() + ")";
    }
  }
  char text[64];
  std::snprintf(text, sizeof text, "read %zu shape(s) of volume %.9g", s.list.size(), volume);
  return text;
}

// importedVolume without the volume: the random mutants are only told read or refused.
std::string importOutcome(const std::string& file) {
  const std::string outcome = importedVolume(file);
  return outcome.rfind("read ", 0) == 0 ? "read" : outcome;
}

}  // namespace

// Damaged copies of a small BREP and a small STEP file (flipped bytes, overwritten words and
// counts, cuts), each imported in a child process within time and memory limits: every one is
// read or refused, none hangs or crashes the importer.
TEST(CADImport, StepFilesWithDamagedRecordsAreRefused) {
  // Open CASCADE's STEP reader loads what it can and leaves out a solid whose records are
  // damaged: of two boxes (volumes 1 and 8) the import gave the first alone, and the mesher
  // meshed half the part as a run that succeeded.
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(5, 0, 0));
  const std::string path = writeStep("two-boxes.step", [&](auto& tool) {
    tool->AddShape(box(1, 1, 1));
    tool->AddShape(box(2, 2, 2).Moved(TopLoc_Location(shift)));
  });
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  {
    Shapes s;
    kvMsh::importer(path.c_str(), s.list);
    double volume = 0;
    for (TopoDS_Shape* shape : s.list) volume += volumeOf(*shape);
    EXPECT_NEAR(volume, 9.0, 1e-9);
  }
  // The shell of the second box: the last solid's reference.
  const std::size_t solid = text.rfind("MANIFOLD_SOLID_BREP('',#");
  ASSERT_NE(solid, std::string::npos);
  const std::size_t start = solid + std::string("MANIFOLD_SOLID_BREP('',#").size();
  const std::string shell = text.substr(start, text.find(')', start) - start);
  const std::size_t record = text.find("#" + shell + " = CLOSED_SHELL");
  ASSERT_NE(record, std::string::npos);
  struct Case {
    const char* what;
    std::string content;
    const char* said;
  } cases[] = {{"a reference to no record", std::string(text).replace(start, shell.size(), "999999"),
                "Unresolved Reference"},
               {"a record that is not STEP", std::string(text).insert(record + shell.size() + 1, " @@"),
                "Incorrect syntax"}};
  for (const Case& c : cases) {
    const std::string damaged = (scratch() / "damaged-box.step").string();
    std::ofstream(damaged) << c.content;
    Shapes s;
    try {
      kvMsh::importer(damaged.c_str(), s.list);
      ADD_FAILURE() << c.what << ": read as " << s.list.size() << " shapes";
    } catch (const Viraz::ExceptionHandler& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("Couldn't load OCC geometry: the STEP file is damaged: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.said), std::string::npos) << c.what << ": " << message;
    }
    EXPECT_TRUE(s.list.empty()) << c.what;
  }
}

TEST(CADImport, DamagedFilesAreReadOrRefused) {
  const TopoDS_Shape c = cylinder(5, 12);
  const struct {
    std::string valid;
    const char* mutant;
    std::uint64_t seed;
    int count;
  } formats[] = {{writeBrep(c, "mutant-base.brep"), "mutant.brep", 5100, 300},
                 {writeStep("mutant-base.step", [&](auto& tool) { tool->AddShape(c); }), "mutant.step", 5400, 150}};
  for (const auto& f : formats) {
    ASSERT_EQ(importOutcome(f.valid), "read") << f.valid;
    std::ifstream in(f.valid, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const MutationTest::Summary s =
        MutationTest::runMutants(bytes, (scratch() / f.mutant).string(), f.seed, f.count, importOutcome);
    EXPECT_TRUE(s.failures.empty()) << f.mutant << "\n" << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0) << f.mutant;
  }
}

// The hostile samples that stopped other readers (a crash, a hang, an allocation sized from the
// file), each given to the importer as a STEP and as a BREP file in a child process with time
// and memory limits: every one is refused, no shape kept.
TEST(CADImport, HostileSamplesAreRefused) {
  std::size_t tried = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KORVAN_HOSTILE_SAMPLES)) {
    for (const char* extension : {".step", ".brep"}) {
      SCOPED_TRACE(entry.path().filename().string() + " as " + extension);
      const std::filesystem::path copy = scratch() / ("hostile" + std::string(extension));
      std::filesystem::copy_file(entry.path(), copy, std::filesystem::copy_options::overwrite_existing);
      Viraz::IsolatedLimits limits = Viraz::IsolatedLimits::forExchangeFile(std::filesystem::file_size(copy));
      limits.seconds *= 2;  // the importer's own reading child has the limits of the file
      const Viraz::IsolatedOutcome o = Viraz::runIsolated(
          [&](std::string& out) {
            out = importOutcome(copy.string());
            return true;
          },
          limits);
      ASSERT_TRUE(o.ok()) << o.describe();
      EXPECT_EQ(o.data, "refused");
      ++tried;
    }
  }
  EXPECT_GT(tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
}

namespace {

// Stops the first child process that the calling thread starts (within 10 s) for the given
// time, as a machine busy with other work would hold it back; join the thread it hands back.
std::thread holdBackFirstChild(int seconds) {
  const std::string list = "/proc/" + std::to_string(getpid()) + "/task/" + std::to_string(gettid()) + "/children";
  return std::thread([list, seconds] {
    for (int i = 0; i < 10000; ++i) {
      pid_t child = 0;
      if (std::ifstream(list) >> child && child > 0) {
        kill(child, SIGSTOP);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        kill(child, SIGCONT);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
}

// The error of an import, or "no error".
std::string importError(const std::string& path, Shapes& s) {
  try {
    kvMsh::importer(path.c_str(), s.list);
  } catch (const Viraz::ExceptionHandler& e) {
    return e.what();
  }
  return "no error";
}

// A BREP file refused as damaged, the reason holding `refusal`, and no shape taken; or, where
// `refusal` is empty, read as one shape of the given volume.
void refusedOrRead(const std::string& path, const char* refusal, double volume, double tolerance) {
  Shapes s;
  if (*refusal) {
    const std::string error = importError(path, s);
    EXPECT_EQ(error.rfind("The BREP file " + path + " is damaged: ", 0), 0u) << error;
    EXPECT_NE(error.find(refusal), std::string::npos) << error;
    EXPECT_TRUE(s.list.empty());
  } else {
    kvMsh::importer(path.c_str(), s.list);
    ASSERT_EQ(s.list.size(), 1u);
    EXPECT_NEAR(volumeOf(*s.list[0]), volume, tolerance);
  }
}

}  // namespace

// Open CASCADE's STEP reader takes in some 2 MB of a file a second on an idle machine, and a
// few times less on a busy one. A 2 MB file whose reading is held back for 5 s, as on a machine
// busy with builds, is waited for and hands back its shape.
TEST(CADImport, ALargeStepFileReadSlowlyIsWaitedFor) {
  const TopoDS_Shape b = box(1, 2, 3);
  const std::string small = writeStep("small.step", [&](auto& tool) { tool->AddShape(b); });
  std::ifstream in(small, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Points that nothing refers to make the file large and add nothing to its shape.
  std::string points;
  for (int i = 0; points.size() < 2'000'000; ++i)
    points += "#" + std::to_string(1'000'000 + i) + "=CARTESIAN_POINT('',(0.,0.,0.));\n";
  const std::size_t end = all.rfind("ENDSEC;");
  ASSERT_NE(end, std::string::npos);
  all.insert(end, points);
  const std::string path = (scratch() / "large.step").string();
  std::ofstream(path, std::ios::binary) << all;

  std::thread holdBack = holdBackFirstChild(5);
  Shapes s;
  const std::string error = importError(path, s);
  holdBack.join();
  EXPECT_EQ(error, "no error");
  ASSERT_EQ(s.list.size(), 1u);
  EXPECT_NEAR(volumeOf(*s.list[0]), 6.0, 1e-9);
}

// A reading that does not end in its time is reported with the file it was reading, for either
// format.
TEST(CADImport, AStalledReadingNamesItsFile) {
  // The BREP file carries a triangulation of a sphere, so that its reading lasts long enough to
  // be held back, and stays small enough (some 300 kB) to be given less time than it is held.
  const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(10.0).Shape();
  BRepMesh_IncrementalMesh(sphere, 0.02);
  const struct {
    const char* format;
    std::string path;
  } files[] = {{"STEP", writeStep("stalled, once.step", [&](auto& tool) { tool->AddShape(box()); })},
               {"BREP", writeBrep(sphere, "stalled, once.brep")}};
  ASSERT_LT(std::filesystem::file_size(files[1].path), 400'000u);
  for (const auto& f : files) {
    // On a busy machine the reading can end before it is held back; a reading that was held
    // back must be reported, so a few tries tell the one from the other.
    const std::string stalled = std::string("Couldn't load OCC geometry: the ") + f.format + " file " + f.path +
                                " was not read within the time allowed";
    std::string error;
    Shapes s;
    for (int attempt = 0; attempt < 4 && error != stalled; ++attempt) {
      s.clear();
      std::thread holdBack = holdBackFirstChild(6);
      error = importError(f.path, s);
      holdBack.join();
    }
    EXPECT_EQ(error, stalled);
    EXPECT_TRUE(s.list.empty());
  }
}

TEST(CADImport, StepLabelTreesGiveLocatedShapes) {
  const TopoDS_Shape a = box(1, 1, 1);
  TopoDS_Shape b = box(2, 1, 1);
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(10, 0, 0));
  b.Move(TopLoc_Location(shift));

  // One free solid.
  {
    const std::string path = writeStep("solid.stp", [&](auto& tool) { tool->AddShape(b); });
    Shapes s;
    kvMsh::importer(path.c_str(), s.list);
    ASSERT_EQ(s.list.size(), 1u);
    EXPECT_NEAR(centre(*s.list[0]).X(), 11.0, 1e-6);
  }
  // A compound of two solids: merged into one compound with the solids, edges and vertices.
  {
    TopoDS_Compound c;
    BRep_Builder builder;
    builder.MakeCompound(c);
    builder.Add(c, a);
    builder.Add(c, b);
    const std::string path =
        writeStep("compound.stp", [&](auto& tool) { tool->AddShape(c, false); });
    Shapes s;
    kvMsh::importer(path.c_str(), s.list);
    ASSERT_EQ(s.list.size(), 1u);
    EXPECT_EQ(s.list[0]->ShapeType(), TopAbs_COMPOUND);
    EXPECT_EQ(count(*s.list[0], TopAbs_SOLID), 2);
    EXPECT_NEAR(volumeOf(*s.list[0]), 3.0, 1e-9);
  }
  // An assembly with two placed instances of one part: one shape per instance.
  {
    const std::string path = writeStep("assembly.stp", [&](auto& tool) {
      const TDF_Label part = tool->AddShape(a, false);
      const TDF_Label assembly = tool->NewShape();
      gp_Trsf t1, t2;
      t1.SetTranslation(gp_Vec(5, 0, 0));
      t2.SetTranslation(gp_Vec(0, 7, 0));
      tool->AddComponent(assembly, part, TopLoc_Location(t1));
      tool->AddComponent(assembly, part, TopLoc_Location(t2));
      tool->UpdateAssemblies();
    });
    Shapes s;
    kvMsh::importer(path.c_str(), s.list);
    ASSERT_EQ(s.list.size(), 2u);
    std::vector<gp_Pnt> c = {centre(*s.list[0]), centre(*s.list[1])};
    std::sort(c.begin(), c.end(), [](const gp_Pnt& p, const gp_Pnt& q) { return p.X() > q.X(); });
    EXPECT_NEAR(c[0].X(), 5.5, 1e-6);
    EXPECT_NEAR(c[1].Y(), 7.5, 1e-6);
  }
}

// A part placed in a sub-assembly that is itself placed twice in the top assembly: each
// instance sits where both placements put it, as gmsh's STEP importer reads the same file.
TEST(CADImport, NestedAssembliesComposeTheirPlacements) {
  const std::string path = writeStep("nested.stp", [&](auto& tool) {
    const TDF_Label part = tool->AddShape(box(1, 1, 1), false);
    const TDF_Label sub = tool->NewShape();
    gp_Trsf inSub, first, second;
    inSub.SetTranslation(gp_Vec(0, 0, 3));
    first.SetTranslation(gp_Vec(10, 0, 0));
    second.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 2);
    second.SetTranslationPart(gp_Vec(0, 20, 0));
    tool->AddComponent(sub, part, TopLoc_Location(inSub));
    const TDF_Label top = tool->NewShape();
    tool->AddComponent(top, sub, TopLoc_Location(first));
    tool->AddComponent(top, sub, TopLoc_Location(second));
    tool->UpdateAssemblies();
  });
  Shapes s;
  kvMsh::importer(path.c_str(), s.list);
  std::vector<std::array<double, 3>> ours;
  for (const TopoDS_Shape* shape : s.list) {
    EXPECT_NEAR(volumeOf(*shape), 1.0, 1e-9);
    const gp_Pnt c = centre(*shape);
    ours.push_back({c.X(), c.Y(), c.Z()});
  }
  std::sort(ours.begin(), ours.end());
  const std::vector<std::array<double, 3>> expected = {{-0.5, 20.5, 3.5}, {10.5, 0.5, 3.5}};
  ASSERT_EQ(ours.size(), expected.size());
  for (std::size_t i = 0; i < ours.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ours[i][k], expected[i][k], 1e-6) << "solid " << i << " axis " << k;

#ifdef KORVAN_PYTHON3
  // gmsh's own reading of the file: the centres of the solids' bounding boxes.
  if (!PythonPeer::usable(KORVAN_PYTHON3, "gmsh")) GTEST_SKIP() << "gmsh's python module is not installed";
  const std::string script = (scratch() / "nested.py").string();
  std::ofstream(script) << "import sys\n"
                           "try:\n    import gmsh\nexcept ImportError:\n    sys.exit(3)\n"
                           "gmsh.initialize()\n"
                           "gmsh.option.setNumber('General.Terminal', 0)\n"
                           "gmsh.model.occ.importShapes(sys.argv[1])\n"
                           "gmsh.model.occ.synchronize()\n"
                           "for d, t in gmsh.model.getEntities(3):\n"
                           "    b = gmsh.model.getBoundingBox(d, t)\n"
                           "    print(*((b[i] + b[i + 3]) / 2 for i in range(3)))\n";
  const std::string out = (scratch() / "nested.centres").string();
  const auto py = MeshVaultTest::runProcess({KORVAN_PYTHON3, script, path}, {}, out,
                                            (scratch() / "nested.pyerr").string(), 120);
  ASSERT_TRUE(py.finished);
  ASSERT_EQ(py.exitCode, 0);
  std::vector<std::array<double, 3>> theirs;
  std::ifstream in(out);
  for (std::array<double, 3> c; in >> c[0] >> c[1] >> c[2];) theirs.push_back(c);
  std::sort(theirs.begin(), theirs.end());
  ASSERT_EQ(theirs.size(), ours.size());
  // gmsh's boxes are a little loose around the faces.
  for (std::size_t i = 0; i < ours.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ours[i][k], theirs[i][k], 1e-3) << "solid " << i << " axis " << k;
#endif
}

TEST(CADImport, ListIsEmptiedAndDocumentsDoNotPileUp) {
  const std::string brep = writeBrep(box(), "list.brep");
  TopoDS_Shape outside;
  Shapes s;
  s.list.push_back(&outside);  // the caller's: dropped, not deleted
  kvMsh::importer(brep.c_str(), s.list);
  ASSERT_EQ(s.list.size(), 1u);
  EXPECT_NE(s.list[0], &outside);
  s.clear();
  for (int i = 0; i < 3; ++i) {
    kvMsh::importer(brep.c_str(), s.list);
    s.clear();
  }
  EXPECT_LE(XCAFApp_Application::GetApplication()->NbDocuments(), 1);
  kvMsh::exporter("/nonexistent/x.step", "STEP", {"a"});
  EXPECT_FALSE(std::filesystem::exists("/nonexistent/x.step"));
}

TEST(CADImport, ShapeKeysIgnoreOrientationButNotLocation) {
  const TopoDS_Shape b = box();
  gp_Trsf t;
  t.SetTranslation(gp_Vec(1, 0, 0));
  const int key = kvMsh::shapeKey(b);
  EXPECT_GE(key, 1);
  EXPECT_EQ(kvMsh::shapeKey(b.Reversed()), key);
  EXPECT_NE(kvMsh::shapeKey(b.Moved(TopLoc_Location(t))), key);
  EXPECT_EQ(kvMsh::shapeKey(TopoDS_Shape()), 0);
}

// A BREP file whose face or edge refers to a surface or curve beyond the file's tables: the
// reader takes the reference as none, and the box came in with a face of no surface (a volume
// of 5 of its 6). Such a face or an edge without any curve refuses the file; an edge whose curve
// in space is gone but whose curves on the faces are there gets its curve back from them.
TEST(CADImport, BrepReferencesBeyondTheTablesAreRefusedOrRebuilt) {
  const std::string good = writeBrep(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape(), "box123.brep");
  std::ifstream in(good, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<MutationTest::BrepReferenceDamage> cases = MutationTest::brepReferenceDamages(text);
  ASSERT_FALSE(cases.empty());
  for (const MutationTest::BrepReferenceDamage& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (scratch() / "damaged-box.brep").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
    Shapes s;
    if (*c.refusal) {
      try {
        kvMsh::importer(path.c_str(), s.list);
        ADD_FAILURE() << "read";
      } catch (const Viraz::ExceptionHandler& e) {
        EXPECT_NE(std::string(e.what()).find(std::string("is damaged: ") + c.refusal), std::string::npos) << e.what();
      }
      EXPECT_TRUE(s.list.empty());
    } else {
      kvMsh::importer(path.c_str(), s.list);
      ASSERT_EQ(s.list.size(), 1u);
      EXPECT_NEAR(volumeOf(*s.list[0]), 6.0, 1e-9);
    }
  }
}


// The damaged copies of small BREP files (cut at every sixteenth, bits flipped, numbers and
// words made extreme): a number damaged in the geometry (a plane moved by 1e308, a vertex at
// 1e308, a range of 1e308) read without complaint into a shape that contradicted itself, which
// took both meshers down. Each copy is refused or read into a shape whose volume can be
// computed; a copy cut short never reads as less than the whole body.
TEST(CADImport, DamagedCopiesOfBrepFilesAreReadOrRefused) {
  const struct {
    const char* name;
    TopoDS_Shape shape;
    double volume;
  } bodies[] = {{"box", BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape(), 6.0},
                {"cylinder", cylinder(5, 12), M_PI * 25 * 12},
                {"sphere", BRepPrimAPI_MakeSphere(3.0).Shape(), 4.0 / 3.0 * M_PI * 27}};
  for (const auto& body : bodies) {
    SCOPED_TRACE(body.name);
    const std::string good = writeBrep(body.shape, std::string(body.name) + "-copies.brep");
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Shapes whole;
    kvMsh::importer(good.c_str(), whole.list);
    ASSERT_EQ(whole.list.size(), 1u);
    EXPECT_NEAR(volumeOf(*whole.list[0]), body.volume, 1e-6 * body.volume);
    const MutationTest::Summary s =
        MutationTest::runDamagedCopies(bytes, (scratch() / "copy.brep").string(), importedVolume);
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
    EXPECT_GT(s.read, 0);
  }
}

// Compounds nested one in another far beyond any assembly, a few bytes of the file a level:
// the kernel's explorer takes a time growing with the square of the depth, so that 200,000
// levels (a 5 MB file) held the reading child until its time ran out, and the kernel's release
// of the shape goes a call deeper per level. More than a thousand levels are refused at once.
TEST(CADImport, ShapesNestedMoreThanAThousandDeepAreRefused) {
  for (const int depth : {1000, 1001, 200000}) {
    SCOPED_TRACE(depth);
    const std::string path = (scratch() / "nested.brep").string();
    MutationTest::writeBytes(path, MutationTest::nestedCompoundsBrep(depth));
    refusedOrRead(path, depth > 1000 ? "its shapes are nested more than 1000 deep" : "", 0.0, 1e-12);
  }
}

// A BREP file whose numbers contradict each other: refused with what is wrong where the
// contradiction is far beyond the tolerances, read as before where it is small (a vertex a few
// tolerances off its edges, as files written by other programs can be).
TEST(CADImport, BrepGeometryThatContradictsItselfIsRefused) {
  const std::string good = writeBrep(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape(), "contradictions.brep");
  std::ifstream in(good, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<MutationTest::BrepReferenceDamage> cases = MutationTest::brepContradictions(text);
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (scratch() / "contradiction.brep").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
    refusedOrRead(path, c.refusal, 6.0, 1e-4);
  }
}

// An edge's curve on a face whose range is not the edge's own, in files that read as whole: a
// cylinder whose circle runs on the plane of its cap along a curve of an empty range (0 to 0,
// where the file said 0 to 2 pi: both ends meet the circle's one vertex), and a box whose edge
// lost its second curve on a face and its second vertex, so that the range of its first reads
// on into the next line (0 to 101000 on an edge of length 10 that says its curves share one
// range; its wires then no longer end where they begin either). The netgen mesher ended the
// process with a segmentation fault on both. Such files are refused; the files as written read
// as before.
TEST(CADImport, AnEdgesCurveOnAFaceOffTheEdgesRangeIsRefused) {
  struct Case {
    const char* name;
    TopoDS_Shape body;
    std::string from, to;  // the text changed
    const char* refusal;   // empty: read whole
  } cases[] = {{"empty range", cylinder(5, 12), "\n2  5 1 0 0 6.28318530717959\n", "\n2  5 1 0 0 0\n",
                "an edge's curve on a face has an empty range"},
               {"range read on", box(10, 10, 10), "\n2  5 1 0 0 10\n2  6 4 0 0 10\n0\n\n", "\n2  5 1 0 0 ",
                "a wire that bounds a face does not end where it begins"},
               {"cylinder as written", cylinder(5, 12), "", "", ""},
               {"box as written", box(10, 10, 10), "", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string written = writeBrep(c.body, "offrange.brep");
    std::ifstream in(written, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!c.from.empty()) {
      const std::size_t at = text.find(c.from);
      ASSERT_NE(at, std::string::npos) << text;
      text.replace(at, c.from.size(), c.to);
    }
    const std::string path = (scratch() / "offrange-damaged.brep").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    refusedOrRead(path, c.refusal, volumeOf(c.body), 1e-6 * volumeOf(c.body));
  }
}

// A box whose tolerance of a vertex, an edge or a face is far beyond its size (1e-07 damaged into
// 1e100 or 1e6): the file read as whole, and netgen failed on it ("Problem in Surface mesh
// generation") or, at 1e100, ended the process with a segmentation fault in its local sizes.
// Such files are refused; an edge tolerance of 1e4 on the box of 10 reads as before.
TEST(CADImport, ABrepToleranceFarBeyondTheShapesSizeIsRefused) {
  const std::string written = writeBrep(box(10, 10, 10), "tolerance.brep");
  std::ifstream in(written, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    std::string from, to;
    const char* refusal;  // empty: read whole
  } cases[] = {{"\n 1e-07 1 1 0\n", "\n 1e100 1 1 0\n", "an edge's tolerance is far beyond the shape's size"},
               {"\n 1e-07 1 1 0\n", "\n 1e6 1 1 0\n", "an edge's tolerance is far beyond the shape's size"},
               {"\nVe\n1e-07\n", "\nVe\n1e100\n", "a vertex's tolerance is far beyond the shape's size"},
               {"\nFa\n0  1e-07 ", "\nFa\n0  1e100 ", "a face's tolerance is far beyond the shape's size"},
               {"\n 1e-07 1 1 0\n", "\n 1e4 1 1 0\n", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string damaged = text;
    const std::size_t at = damaged.find(c.from);
    ASSERT_NE(at, std::string::npos);
    damaged.replace(at, c.from.size(), c.to);
    const std::string path = (scratch() / "tolerance-damaged.brep").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
    refusedOrRead(path, c.refusal, 1000, 1e-6);
  }
}

// A box whose list of the edges of a face's wire is damaged into a stray "*" after its first
// edge (the wire read with three of its four edges): the file read as whole, and netgen's
// surface mesher went round for ever on the face of a shell region. Such a file is refused; a
// face with a wire of one edge inside it (an internal line) reads as before.
TEST(CADImport, AWireThatDoesNotEndWhereItBeginsIsRefused) {
  {
    const std::string written = writeBrep(box(10, 10, 10), "openwire.brep");
    std::ifstream in(written, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string wire = "\n-32 0 -30 0 +28 0 +27 0 *\n";
    const std::size_t at = text.find(wire);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, wire.size(), "\n-32\x8f\xa1*-30 0 +28 0 +27 0 *\n");
    const std::string path = (scratch() / "openwire-damaged.brep").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    Shapes s;
    const std::string error = importError(path, s);
    EXPECT_EQ(error.rfind("The BREP file " + path + " is damaged: ", 0), 0u) << error;
    EXPECT_NE(error.find("a wire that bounds a face does not end where it begins"), std::string::npos) << error;
    EXPECT_TRUE(s.list.empty());
  }
  TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(), 0, 10, 0, 10).Face();
  const TopoDS_Wire line = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Pnt(3, 3, 0), gp_Pnt(7, 6, 0)).Edge()).Wire();
  BRep_Builder builder;
  face.Free(true);
  builder.Add(face, line.Oriented(TopAbs_INTERNAL));
  const std::string path = writeBrep(face, "internalline.brep");
  Shapes s;
  kvMsh::importer(path.c_str(), s.list);
  ASSERT_EQ(s.list.size(), 1u);
  EXPECT_EQ(count(*s.list[0], TopAbs_EDGE), 5);
}

// Bodies as the geometry kernel makes them (cut and fused, filleted, swept, placed twice in one
// compound, turned inside out) contradict themselves nowhere: each reads back whole, with the
// volume it was written with.
TEST(CADImport, BrepBodiesOfEveryKindReadWhole) {
  const TopoDS_Shape cut = BRepAlgoAPI_Cut(box(10, 20, 30), cylinder(4, 40)).Shape();
  TopoDS_Shape rounded;
  {
    const TopoDS_Shape b = box(10, 20, 30);
    BRepFilletAPI_MakeFillet f(b);
    for (TopExp_Explorer e(b, TopAbs_EDGE); e.More(); e.Next()) f.Add(1.5, TopoDS::Edge(e.Current()));
    rounded = f.Shape();
  }
  const TopoDS_Shape fused = BRepAlgoAPI_Fuse(box(10, 10, 10), BRepPrimAPI_MakeSphere(gp_Pnt(10, 10, 10), 4).Shape()).Shape();
  const TopoDS_Shape torus = BRepPrimAPI_MakeTorus(8, 2).Shape();
  // A loft from a circle to an ellipse: B-spline faces.
  BRepOffsetAPI_ThruSections loft(true);
  loft.AddWire(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 5))));
  loft.AddWire(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Elips(gp_Ax2(gp_Pnt(1, 0, 12), gp_Dir(0.2, 0, 1)), 6, 3))));
  loft.Build();
  const TopoDS_Shape lofted = loft.Shape();
  gp_Trsf turn, shift;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 0)), 0.7);
  shift.SetTranslation(gp_Vec(50, -20, 5));
  TopoDS_Compound placed;
  BRep_Builder builder;
  builder.MakeCompound(placed);
  builder.Add(placed, rounded.Moved(TopLoc_Location(turn)));
  builder.Add(placed, rounded.Moved(TopLoc_Location(shift * turn)));
  const struct {
    const char* name;
    TopoDS_Shape shape;
  } bodies[] = {{"cut", cut}, {"filleted", rounded}, {"fused", fused}, {"torus", torus},
                {"lofted", lofted}, {"placed twice", placed}, {"inside out", cut.Reversed()}};
  for (const auto& body : bodies) {
    SCOPED_TRACE(body.name);
    EXPECT_GT(std::abs(volumeOf(body.shape)), 100.0);
    const std::string path = writeBrep(body.shape, "kind.brep");
    Shapes s;
    kvMsh::importer(path.c_str(), s.list);
    ASSERT_EQ(s.list.size(), 1u);
    EXPECT_NEAR(volumeOf(*s.list[0]), volumeOf(body.shape), 1e-9 * std::abs(volumeOf(body.shape)));
  }
}
