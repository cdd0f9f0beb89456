// The mesh-file reader of a mesh group's folder given damaged files: its shape-to-mesh file (the
// JSON and the HDF5 form) and a part's mesh file, each damaged, read in a child process under a
// time and memory limit. A folder is read whole or refused; a crash, a hang, an exit or an
// escaping exception is a failure. The hostile samples stand in for each of the two files.

#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>

#include <QString>

#include <filesystem>
#include <string>

#include "../../../../Base/tests/TestScratch.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "KvMeshFileReader.h"
#include "MeshComponents.h"
#include "MeshHub.h"
#include "MeshManagerTestSupport.h"
#include "MeshRepository.h"
#include "MutationSupport.h"

using namespace kvMsh;

namespace {

constexpr unsigned int kGroup = 31;
constexpr unsigned int kPart = 12;

/// Writes a folder of one part (a bar of linear tetrahedra) in text VTU, or `format`, beside its
/// shape-to-mesh file `s2m` ("s2m.json" or "s2m.h5").
void writeFolder(const std::string& dir, const std::string& s2m, MeshFileFormat format = MeshFileVtu) {
  MeshHub hub;
  KorvanMesh* bar = mm_test::tetBar(2, 1, 1, 2, 1, 1, false, kPart);
  dynamic_cast<MeshRepository*>(hub.getRepository())->add_mesh(MESH_DATA_SMESH, kGroup, kPart, bar);
  ASSERT_EQ(hub.writeSeperatedSMesh(kGroup, dir, {kPart}, format, false), FEM_MESH_OK);
  ASSERT_TRUE(hub.writeShape2MeshConnection(3, kGroup, dir + "/" + s2m, {kPart}, {"Bar"}, format, false));
}

/// Reads the folder as a mesh group's import does: "refused" when the reader refuses it, else
/// "read" with the part's node and element counts.
std::string readFolder(const std::string& dir, const std::string& s2m) {
  KvMeshFileReader reader;
  if (reader.ReadMeshFiles(QString::fromStdString(dir), QString::fromStdString(s2m)) != 1) return "refused";
  MeshComponents components;
  std::vector<unsigned int> ids;
  if (reader.TransferMeshData(kGroup, ids, &components) != 1) return "refused";
  KorvanMesh* part = components.get_kmesh(kPart);
  if (!part || !part->kmesh) return "read without the part";
  const KMESHDataMesh* data = part->kmesh->get_data_mesh();
  return "read " + std::to_string(data->get_number_of_nodes()) + " nodes, " +
         std::to_string(data->get_num_elements()) + " elements";
}

}  // namespace

TEST(MeshFolderMutants, DamagedShapeToMeshAndPartFilesAreReadOrRefused) {
  for (const char* s2m : {"s2m.json", "s2m.h5"}) {
    SCOPED_TRACE(s2m);
    const std::string dir = freshScratch() + "/" + (std::string(s2m) == "s2m.h5" ? "h5" : "json");
    std::filesystem::create_directories(dir);
    writeFolder(dir, s2m);
    ASSERT_EQ(readFolder(dir, s2m).compare(0, 5, "read "), 0);
    const std::string partFile = dir + "/Mesh" + std::to_string(kPart) + ".vtu";
    const std::string validPart = readFile(partFile), validMap = readFile(dir + "/" + s2m);
    const auto read = [&](const std::string&) {
      const std::string got = readFolder(dir, s2m);
      return got.compare(0, 5, "read ") == 0 ? std::string("read") : got;
    };
    // The shape-to-mesh file damaged, the part file whole.
    MutationTest::Summary map = MutationTest::runMutants(validMap, dir + "/" + s2m, 7100, 150, read);
    EXPECT_TRUE(map.failures.empty()) << MutationTest::joined(map.failures);
    EXPECT_GT(map.refused, 0);
    MutationTest::writeBytes(dir + "/" + s2m, validMap);
    // The part file damaged, the map whole.
    MutationTest::Summary part = MutationTest::runMutants(validPart, partFile, 7300, 150, read);
    EXPECT_TRUE(part.failures.empty()) << MutationTest::joined(part.failures);
    EXPECT_GT(part.refused, 0);
    MutationTest::writeBytes(partFile, validPart);
  }
}

TEST(MeshFolderMutants, HostileSamplesAreRefusedAsEitherFile) {
  const std::string dir = freshScratch();
  writeFolder(dir, "s2m.h5");
  const std::string partFile = dir + "/Mesh" + std::to_string(kPart) + ".vtu";
  const std::string validPart = readFile(partFile), validMap = readFile(dir + "/s2m.h5");
  const auto read = [&](const std::string&) { return readFolder(dir, "s2m.h5"); };
  // Each sample as the shape-to-mesh file beside a whole part file, then as the part file
  // beside a whole map. The map is read in a child of its own under the limits of its size:
  // the test's child has twice them.
  const MutationTest::SampleRun asMap =
      MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, dir + "/s2m.h5", read, 2.0);
  EXPECT_GT(asMap.tried, 0u);
  EXPECT_TRUE(asMap.failures.empty()) << MutationTest::joined(asMap.failures);
  MutationTest::writeBytes(dir + "/s2m.h5", validMap);
  const MutationTest::SampleRun asPart =
      MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, partFile, read, 2.0);
  EXPECT_GT(asPart.tried, 0u);
  EXPECT_TRUE(asPart.failures.empty()) << MutationTest::joined(asPart.failures);
  MutationTest::writeBytes(partFile, validPart);
}

// A universal part file is read whole or refused: damaged copies are read or refused, never a
// crash, a hang or an exit; one cut short is refused or read with every node and element of the
// bar, never read with a hole; each hostile sample in its place is refused.
TEST(MeshFolderMutants, DamagedUniversalPartFilesAreReadOrRefused) {
  const std::string dir = freshScratch();
  writeFolder(dir, "s2m.h5", MeshFileUnv);
  const std::string partFile = dir + "/Mesh" + std::to_string(kPart) + ".unv";
  ASSERT_TRUE(std::filesystem::exists(partFile));
  const std::string validPart = readFile(partFile);
  const auto counted = [&](const std::string&) { return readFolder(dir, "s2m.h5"); };
  const auto read = [&](const std::string&) {
    const std::string got = readFolder(dir, "s2m.h5");
    return got.compare(0, 5, "read ") == 0 ? std::string("read") : got;
  };
  MutationTest::Summary mutants = MutationTest::runMutants(validPart, partFile, 7500, 300, read);
  EXPECT_TRUE(mutants.failures.empty()) << MutationTest::joined(mutants.failures);
  EXPECT_GT(mutants.refused, 0);
  MutationTest::Summary copies = MutationTest::runDamagedCopies(validPart, partFile, counted);
  EXPECT_TRUE(copies.failures.empty()) << MutationTest::joined(copies.failures);
  MutationTest::writeBytes(partFile, validPart);
  const MutationTest::SampleRun samples = MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, partFile, counted, 2.0);
  EXPECT_GT(samples.tried, 0u);
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
  MutationTest::writeBytes(partFile, validPart);
}

namespace {

/// Reads a STEP file as a mesh group's geometry is read: "read" with a shape, "refused" when the
/// read throws and leaves the shape null; either way the process's unit setting stays "CM", the
/// one set before the read, and is put back afterwards (the writers of later tests take it).
std::string readStep(const std::string& file) {
  const std::string keep = Interface_Static::CVal("xstep.cascade.unit");
  Interface_Static::SetCVal("xstep.cascade.unit", "CM");
  TopoDS_Shape shape;
  std::string outcome;
  try {
    MeshHub::read_STEP(file.c_str(), shape);
    outcome = shape.IsNull() ? "read without a shape" : "read";
  } catch (...) {
    outcome = shape.IsNull() ? "refused" : "refused, but the shape was set";
  }
  const char* unit = Interface_Static::CVal("xstep.cascade.unit");
  if (!unit || std::string(unit) != "CM") outcome += ", the unit setting left at " + std::string(unit ? unit : "none");
  Interface_Static::SetCVal("xstep.cascade.unit", keep.c_str());
  return outcome;
}

}  // namespace

// A STEP file given as a mesh group's geometry, damaged or a hostile sample: read or refused in a
// child within the limits, the reader's unit setting put back however the read ends.
TEST(MeshFolderMutants, DamagedStepFilesAndHostileSamplesAreReadOrRefused) {
  const std::string dir = freshScratch();
  const std::string valid = dir + "/cube.step";
  {
    STEPControl_Writer writer;
    writer.Transfer(BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape(), STEPControl_AsIs);
    ASSERT_EQ(writer.Write(valid.c_str()), IFSelect_RetDone);
  }
  ASSERT_EQ(readStep(valid), "read");
  const MutationTest::Summary mutants = MutationTest::runMutants(readFile(valid), dir + "/mutant.step", 7700, 100, readStep);
  EXPECT_TRUE(mutants.failures.empty()) << MutationTest::joined(mutants.failures);
  EXPECT_GT(mutants.refused, 0);
  EXPECT_GT(mutants.read, 0);
  const MutationTest::SampleRun samples = MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, dir + "/sample.step", readStep);
  EXPECT_GT(samples.tried, 0u);
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
}

namespace {

/// Reads a STEP file of two boxes as a mesh group's geometry: "refused" when the read throws and
/// leaves the shape null; a shape read must hold the two solids, each of a volume above zero.
std::string readTwoBoxes(const std::string& file) {
  TopoDS_Shape shape;
  try {
    MeshHub::read_STEP(file.c_str(), shape);
  } catch (...) {
    return shape.IsNull() ? "refused" : "refused, but the shape was set";
  }
  if (shape.IsNull()) return "read without a shape";
  int solids = 0;
  for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(it.Current(), props);
    if (!(props.Mass() > 0.0)) return "read a solid of volume " + std::to_string(props.Mass());
    ++solids;
  }
  return solids == 2 ? "read" : "read " + std::to_string(solids) + " solids of the two";
}

}  // namespace

// Damaged copies of a STEP file of two boxes given as a mesh group's geometry, each read in a
// child within the limits: refused with no shape, or read with both solids; never a crash,
// hang, exit or escaping exception.
TEST(MeshFolderMutants, DamagedStepFilesOfTwoBoxesAreReadWholeOrRefused) {
  const std::string dir = freshScratch();
  const std::string valid = dir + "/two boxes.step";
  ASSERT_TRUE(mm_test::writeTwoBoxesStep(valid));
  ASSERT_EQ(readTwoBoxes(valid), "read");
  const MutationTest::Summary mutants =
      MutationTest::runMutants(readFile(valid), dir + "/two boxes mutant.step", 7900, 300, readTwoBoxes);
  EXPECT_TRUE(mutants.failures.empty()) << MutationTest::joined(mutants.failures);
  EXPECT_GT(mutants.refused, 0);
  EXPECT_GT(mutants.read, 0);
}
