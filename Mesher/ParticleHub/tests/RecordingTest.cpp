// Body-state VTP files of a group export: the recorder on its own and the hub's export of
// the parts of a mesh group.

#include <gtest/gtest.h>

#include <QDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>

#include "AirBody.h"
#include "BaseParticles.h"
#include "BodyStatesRecordingToVtp2.h"
#include "FEDisplayMesh.h"
#include "ParticleFileOutput.h"
#include "ParticleGenerator.h"
#include "ParticleHub.h"
#include "ParticleTestSupport.h"
#include "SPHBodies.h"
#include "SPHSystem.h"
#include "TemporaryFiles.h"
#include "../../../Base/tests/FullDisk.h"

using namespace pt_test;

namespace {

using SPH::Vecd;

/// Positions given directly.
class ListGenerator : public SPH::ParticleGenerator<SPH::BaseParticles> {
 public:
  // The points are taken by value and moved in, so the generator owns its list and doesn't depend
  // on the caller's vector when the particles are made later.
  ListGenerator(SPH::SPHBody& body, SPH::BaseParticles& particles, std::vector<Vecd> points)
      : SPH::ParticleGenerator<SPH::BaseParticles>(body, particles), points_(std::move(points)) {}
  // Each point gets a volumetric measure of 1.0, the value that shows up as VolumetricMeasure for
  // particles a test leaves alone. An empty list adds nothing and gives a body without particles.
  void prepareGeometricData() override {
    for (const Vecd& p : points_) addPositionAndVolumetricMeasure(p, 1.0);
  }

 private:
  std::vector<Vecd> points_;
};

// An SPH system rooted in the given folder, with bodies whose particles are placed by hand, so a
// test knows each value that has to appear in a file.
struct Scene {
  explicit Scene(const std::string& root) : system({Vecd::Zero(), Vecd::Ones()}, 0.1, root, 1) {}
  // The returned reference stays valid when more bodies are added, because the vector may move its
  // pointers but not the bodies they own. Names are not checked for duplicates here, which lets a
  // test add two bodies of one name.
  SPH::FluidBody& add(const std::string& name, std::vector<Vecd> points) {
    bodies.push_back(std::make_unique<SPH::FluidBody>(system, std::make_shared<SPH::AirBody>(name)));
    SPH::FluidBody& b = *bodies.back();
    b.defineMaterial<SPH::Closure<SPH::WeaklyCompressibleFluid, SPH::Viscosity>>(1.0, 10.0, 0.0);
    // The generator is only a local helper: the particles it fills belong to the body and outlive
    // it. The base particles must be defined before it can be built on them.
    ListGenerator g(b, b.defineBaseParticles(), std::move(points));
    g.generateParticlesWithGeometricVariables();
    return b;
  }
  // Declared before the bodies, which are constructed with it, so that it is destroyed after them.
  SPH::SPHSystem system;
  std::vector<std::unique_ptr<SPH::FluidBody>> bodies;
};

// A newline at the end of the text adds no empty last entry, while empty lines inside it are kept,
// so an index into the result is the zero-based line of the file.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Counts whatever is in the folder itself, links and hidden names included, so a temporary file
// left behind would change the number. A missing folder throws instead of counting as 0.
std::size_t entries(const std::string& dir) {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++n;
  return n;
}

}  // namespace

// Sequence numbers are padded to ten digits, and one that is already longer keeps all its digits:
// 12345678901 has eleven and is not cut.
TEST(ParticleRecording, SequenceText) {
  EXPECT_EQ(SPH::BaseIO::padValueWithZeros(0), "0000000000");
  EXPECT_EQ(SPH::BaseIO::padValueWithZeros(1234567), "0001234567");
  EXPECT_EQ(SPH::BaseIO::padValueWithZeros(12345678901ull), "12345678901");
}

// Compares the written text line by line for one variable of each kind (integer, real, vector,
// matrix), and covers a body that is not newly updated and one without particles.
TEST(ParticleRecording, OneFilePerNewlyUpdatedBodyWithEveryOutputKind) {
  const std::string dir = scratchDir();
  Scene scene(dir);
  SPH::FluidBody& a = scene.add("Alpha", {Vecd(0, 0, 0), Vecd(1, 2.5, 3)});
  SPH::FluidBody& quiet = scene.add("Quiet", {Vecd(0, 0, 0)});
  SPH::FluidBody& empty = scene.add("Empty", {});
  // Clears the mark that asks for output, so this body has to be passed over although it holds a
  // particle.
  quiet.setNotNewlyUpdated();
  SPH::BaseParticles& p = a.getBaseParticles();
  int* ints = p.registerVariable<int>("Flag", -3);
  // Only particle 1 is changed, so the expected "-3 7" shows both the default and a value set by
  // hand, in particle order.
  ints[1] = 7;
  p.addVariableToWrite<int>("Flag");
  double* reals = p.registerVariable<double>("Density", 1.0);
  // Two thirds has no finite decimal form, so the expected 0.666666667 pins the rounding to nine
  // decimals.
  reals[1] = 2.0 / 3.0;
  p.addVariableToWrite<double>("Density");
  Vecd* vecs = p.registerVariable<Vecd>("Velocity", Vecd(1, -2, 0.5));
  (void)vecs;
  p.addVariableToWrite<Vecd>("Velocity");
  SPH::Matd m;
  // The file is expected to hold the matrix column by column, so the first three values become 1 4
  // 7. A symmetric matrix would not reveal a swapped order.
  m << 1, 2, 3, 4, 5, 6, 7, 8, 9;  // row by row
  p.registerVariable<SPH::Matd>("Stress", m);
  p.addVariableToWrite<SPH::Matd>("Stress");

  scene.system.getIOEnvironment().resetOutputFolder(dir + "/out");
  SPH::BodyStatesRecordingToVtp2 rec(scene.system);
  rec.writeToFile(0);
  EXPECT_EQ(rec.getFailedCount(), 0u);
  // Writing clears the mark, so a later write without a new update would pass the body over.
  EXPECT_FALSE(a.checkNewlyUpdated());
  EXPECT_FALSE(quiet.checkNewlyUpdated());
  EXPECT_FALSE(empty.checkNewlyUpdated());
  EXPECT_FALSE(std::filesystem::exists(dir + "/out/Quiet_0000000000.vtp"));

  const auto l = lines(readFile(dir + "/out/Alpha_0000000000.vtp"));
  // The exact count guards the fixed indices used below: a line too many or too few stops the test
  // here.
  ASSERT_EQ(l.size(), 40u);
  EXPECT_EQ(l[3], "  <Piece Name =\"Alpha\" NumberOfPoints=\"2\" NumberOfVerts=\"2\">");
  EXPECT_EQ(l[6], "    0 0 0 1 2.5 3 ");
  const std::vector<std::string> blocks = {
      "    <DataArray Name=\"OriginalID\" type=\"Int32\" Format=\"ascii\">",
      "    0 1 ",
      "    </DataArray>",
      "    <DataArray Name=\"Flag\" type=\"Int32\" Format=\"ascii\">",
      "    -3 7 ",
      "    </DataArray>",
      "    <DataArray Name=\"Density\" type=\"Float32\" Format=\"ascii\">",
      "    1.000000000 0.666666667 ",
      "    </DataArray>",
      "    <DataArray Name=\"Velocity\" type=\"Float32\"  NumberOfComponents=\"3\" Format=\"ascii\">",
      "    1.000000000 -2.000000000 0.500000000 1.000000000 -2.000000000 0.500000000 ",
      "    </DataArray>",
      "    <DataArray Name=\"Stress\" type= \"Float32\"  NumberOfComponents=\"9\" Format=\"ascii\">",
      "    1.000000000 4.000000000 7.000000000 2.000000000 5.000000000 8.000000000 3.000000000 "
      "6.000000000 9.000000000 1.000000000 4.000000000 7.000000000 2.000000000 5.000000000 "
      "8.000000000 3.000000000 6.000000000 9.000000000 ",
      "    </DataArray>"};
  EXPECT_EQ(std::vector<std::string>(l.begin() + 13, l.begin() + 28), blocks);
  EXPECT_EQ(l[28], "   </PointData>");

  const auto e = lines(readFile(dir + "/out/Empty_0000000000.vtp"));
  // This body lacks the four variables added to Alpha, at three lines each: 40 - 4 * 3 = 28. The
  // arrays it still has are written with empty value lines.
  ASSERT_EQ(e.size(), 28u);
  EXPECT_EQ(e[3], "  <Piece Name =\"Empty\" NumberOfPoints=\"0\" NumberOfVerts=\"0\">");
  EXPECT_EQ(e[6], "    ");
  const QJsonObject vtk = readVtp(dir + "/out/Alpha_0000000000.vtp");
  ASSERT_FALSE(vtk.isEmpty());
  EXPECT_EQ(vtk["verts"].toInt(), 2);
  EXPECT_EQ(vtk["arrays"].toObject()["Stress"].toObject()["components"].toInt(), 9);
}

// Two scenes: in the first, recording is switched off as a whole; in the second, awkward names, an
// existing link and one value that can't be stored meet in a single write.
TEST(ParticleRecording, SwitchOffNamesAndRefusedValues) {
  const std::string dir = scratchDir();
  {
    Scene scene(dir);
    SPH::FluidBody& b = scene.add("Off", {Vecd(0, 0, 0)});
    // With recording off the body still loses its newly updated mark, but no file may appear.
    scene.system.setStateRecording(false);
    scene.system.getIOEnvironment().resetOutputFolder(dir + "/off");
    SPH::BodyStatesRecordingToVtp2 rec(scene.system);
    rec.writeToFile(0);
    EXPECT_FALSE(b.checkNewlyUpdated());
    // A missing folder would throw here, so this also shows that the output folder exists although
    // nothing was written.
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/off"));
  }
  {
    // Names that would leave the folder, a planted link, a value beyond Int32.
    Scene scene(dir);
    scene.add("../../escape", {Vecd(0, 0, 0)});
    scene.add(".hidden/x", {Vecd(0, 0, 0)});
    scene.add("Same", {Vecd(0, 0, 0)});
    // Both bodies map to the same file name. They differ in particle count, so the two points
    // found below tell that the later body's file is the one that stays.
    scene.add("Same", {Vecd(1, 1, 1), Vecd(2, 2, 2)});
    SPH::FluidBody& big = scene.add("Big", {Vecd(0, 0, 0)});
    // This is 2 to the power of 32. Cut to 32 bits it would become 0, which looks like a valid id,
    // so the body has to be refused rather than written with a wrong number.
    big.getBaseParticles().getVariableDataByName<std::size_t>("OriginalID")[0] = 4294967296ull;
    const std::string out = dir + "/names";
    std::filesystem::create_directories(out);
    writeFile(dir + "/victim", "keep");
    writeFile(out + "/Big_0000000000.vtp", "old");
    // The link stands where the file of "Same" goes. Writing through it would change the victim
    // file, so the writer has to put a new file in the place of the link.
    ASSERT_EQ(::symlink((dir + "/victim").c_str(), (out + "/Same_0000000000.vtp").c_str()), 0);
    scene.system.getIOEnvironment().resetOutputFolder(out);
    SPH::BodyStatesRecordingToVtp2 rec(scene.system);
    testing::internal::CaptureStderr();
    rec.writeToFile(0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error: "), std::string::npos);
    // Only Big is refused. The odd names are altered and written, and do not count as failures.
    EXPECT_EQ(rec.getFailedCount(), 1u);
    // Slashes become underscores, which keeps the file in the folder. Either spelling of the
    // leading dot is accepted here.
    EXPECT_TRUE(std::filesystem::exists(out + "/.._.._escape_0000000000.vtp") ||
                std::filesystem::exists(out + "/_._.._escape_0000000000.vtp"));
    EXPECT_TRUE(std::filesystem::exists(out + "/_hidden_x_0000000000.vtp"));
    EXPECT_EQ(readFile(dir + "/victim"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(out + "/Same_0000000000.vtp"));
    EXPECT_NE(readFile(out + "/Same_0000000000.vtp").find("NumberOfPoints=\"2\""), std::string::npos);
    EXPECT_EQ(readFile(out + "/Big_0000000000.vtp"), "old");
    // The four are the escaped name, the hidden name, the one file shared by both "Same" bodies,
    // and the old Big file. Anything more would be a leftover of the writing.
    EXPECT_EQ(entries(out), 4u);
    EXPECT_FALSE(std::filesystem::exists(dir + "/escape_0000000000.vtp"));
  }
}

namespace {

/// Two parts of tetrahedra (ids 3 and 7) in a group.
struct Group {
  // Node 5 lies inside the corner tetrahedron of Bracket and splits it into four cells, while Pin
  // has a single cell, so the two files can be told apart by their particle counts.
  Group() {
    parts[7].reset(makePart(cornerTetNodes(1, 2.0), {{1, 2, 3, 4}}, 7, kvMsh::MeshTopoSolid, 3, "Pin"));
    parts[3].reset(makePart({{1, {0, 0, 0}}, {2, {2, 0, 0}}, {3, {0, 2, 0}}, {4, {0, 0, 2}}, {5, {0.5, 0.5, 0.5}}},
                            {{1, 2, 3, 5}, {1, 2, 5, 4}, {2, 3, 5, 4}, {1, 3, 4, 5}}, 3,
                            kvMsh::MeshTopoSolid, 3, "Bracket"));
    // Has to run after both parts are set, since it copies the raw pointers.
    for (auto& [id, p] : parts) map[id] = p.get();
  }
  // Owns the meshes. The map below only borrows them, and so do copies of that map, so the group
  // must outlive each export that uses one.
  std::map<unsigned, std::unique_ptr<kvMsh::KorvanMesh>> parts;
  kvMsh::MapPartSMesh map;
};

/// TMPDIR set for the scope.
struct TempDir {
  // The old value is copied before setenv, because the pointer from getenv may no longer be valid
  // once the variable changes.
  explicit TempDir(const std::string& dir) {
    const char* old = std::getenv("TMPDIR");
    // Kept apart from the text so that a variable that was unset is removed again at the end, not
    // left set to an empty value.
    had = old != nullptr;
    if (old) saved = old;
    setenv("TMPDIR", dir.c_str(), 1);
  }
  ~TempDir() {
    if (had)
      setenv("TMPDIR", saved.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  bool had = false;
  std::string saved;
};

}  // namespace

// The export goes into a folder that already holds a foreign file, which has to stay, and the
// temporary folder must be empty afterwards.
TEST(ParticleGroupExport, OneFilePerPartNamedAfterIt) {
  const std::string dir = scratchDir();
  const std::string tmp = dir + "/tmp";
  std::filesystem::create_directories(tmp);
  TempDir scope(tmp);
  Group group;
  const std::string out = dir + "/export";
  std::filesystem::create_directories(out);
  writeFile(out + "/other.txt", "stays");
  kvSPH::ParticleHub hub;
  testing::internal::CaptureStdout();
  // Only the folder of the given path counts: the file names come from the part name and id, and
  // "ignored.vtp" must not appear.
  ASSERT_TRUE(hub.exportParticles(group.map, kvSPH::PARTICLE_FORMAT_VTP, false,
                                  QString::fromStdString(out + "/ignored.vtp"), {0, 0, 0, 3, 2, 2}));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(readFile(out + "/other.txt"), "stays");
  EXPECT_FALSE(std::filesystem::exists(out + "/ignored.vtp"));
  // The foreign file plus one file for each of the two parts.
  EXPECT_EQ(entries(out), 3u);
  EXPECT_TRUE(std::filesystem::is_empty(tmp));  // the private I/O root is gone again

  const QJsonObject bracket = readVtp(out + "/Bracket_3_0000000000.vtp");
  ASSERT_FALSE(bracket.isEmpty());
  EXPECT_EQ(bracket["verts"].toInt(), 4);
  // QJsonObject returns its keys sorted, so this checks which arrays exist, not their order in the
  // file.
  EXPECT_EQ(QStringList(bracket["arrays"].toObject().keys()), (QStringList{"OriginalID", "SortedParticle_ID"}));
  const QJsonArray ids = bracket["arrays"].toObject()["OriginalID"].toObject()["values"].toArray();
  ASSERT_EQ(ids.size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ids[i].toDouble(), i);
  const QJsonObject pin = readVtp(out + "/Pin_7_0000000000.vtp");
  ASSERT_FALSE(pin.isEmpty());
  const QJsonArray p0 = pin["points"].toArray()[0].toArray();
  // The particle sits at the centroid of the cell: a corner tetrahedron with unit edges has it at
  // 0.25 on each axis, and the shift of 2 along x makes that 2.25.
  EXPECT_NEAR(p0[0].toDouble(), 2.25, 1e-6);
  EXPECT_NEAR(p0[1].toDouble(), 0.25, 1e-6);
  EXPECT_EQ(lines(readFile(out + "/Pin_7_0000000000.vtp"))[3],
            "  <Piece Name =\"Pin_7\" NumberOfPoints=\"1\" NumberOfVerts=\"1\">");
  // A second export replaces the files.
  testing::internal::CaptureStdout();
  // Uses the direct VTP call on the same hub, so it also shows that one hub can export repeatedly.
  ASSERT_TRUE(hub.exportParticlesVtp(group.map, QString::fromStdString(out + "/again.vtp"), {0, 0, 0, 3, 2, 2}));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(entries(out), 3u);
}

// An export killed part-way (at the first byte of its first particle file) keeps the files of the
// export before and leaves its private folder and the file it was writing; the next export
// removes both, but not the folder or file of an export that still runs.
TEST(ParticleGroupExport, TheExportAfterAKilledOneRemovesWhatItLeftButNotWhatARunningOneHolds) {
  namespace fs = std::filesystem;
  const std::string dir = scratchDir();
  // The space and the comma make the clean-up deal with a temporary path that is more than plain
  // letters.
  const std::string tmp = dir + "/tmp, private";
  const std::string out = dir + "/export";
  fs::create_directories(tmp);
  fs::create_directories(out);
  TempDir scope(tmp);
  Group group;
  kvSPH::ParticleHub hub;
  // The same export serves for the first run, the killed run and the run after it, so the files
  // they leave can be compared by name.
  const auto exported = [&] {
    testing::internal::CaptureStdout();
    const bool ok = hub.exportParticlesVtp(group.map, QString::fromStdString(out + "/a.vtp"), {0, 0, 0, 3, 2, 2});
    testing::internal::GetCapturedStdout();
    return ok;
  };
  const auto names = [](const std::string& folder) {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) found.insert(e.path().filename().string());
    return found;
  };
  ASSERT_TRUE(exported());
  const std::set<std::string> files = names(out);
  const std::string earlier = readFile(out + "/Pin_7_0000000000.vtp");
  const Viraz::IsolatedOutcome killed = fulldisk::killedAtLimit(0, exported);
  ASSERT_EQ(killed.kind, Viraz::IsolatedOutcome::Crashed) << killed.describe();
  EXPECT_EQ(readFile(out + "/Pin_7_0000000000.vtp"), earlier);
  const std::set<std::string> privateLeft = names(tmp);
  std::set<std::string> fileLeft = names(out);
  // Taking away the names of the finished export leaves just what the killed one added.
  for (const std::string& name : files) fileLeft.erase(name);
  // Exactly one of each is required, because the names are taken with begin() below and serve as
  // patterns for the running export.
  ASSERT_EQ(privateLeft.size(), 1u);
  ASSERT_EQ(fileLeft.size(), 1u);
  // What an export still running holds: a private folder and a file of the same kinds of name.
  std::string runningFolder = tmp + "/" + privateLeft.begin()->substr(0, privateLeft.begin()->size() - 6) + "XXXXXX";
  // mkdtemp needs six X at the end of the template and replaces them in place, so afterwards the
  // string holds the real folder name.
  ASSERT_NE(::mkdtemp(runningFolder.data()), nullptr);
  // Swaps the last eight characters for eight others, so the name keeps the prefix and length of a
  // real unfinished file but can't be confused with the leftover.
  const std::string runningFile = fileLeft.begin()->substr(0, fileLeft.begin()->size() - 8) + "running1";
  const int made = ::open((out + "/" + runningFile).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(made, 0);
  ::close(made);
  bool gone = false;
  // The open descriptors are what marks the folder and the file as in use, so they have to stay
  // open for the whole of the next export.
  const int holdsFolder = Viraz::TemporaryFiles::holdNewFolder(runningFolder, gone);
  const int holdsFile = Viraz::TemporaryFiles::holdNew(out + "/" + runningFile, gone);
  ASSERT_GE(holdsFolder, 0);
  ASSERT_GE(holdsFile, 0);
  // The result is stored and asserted only after the descriptors are closed, so a failed export
  // does not leave them open for the tests that follow.
  const bool again = exported();
  ::close(holdsFolder);
  ::close(holdsFile);
  ASSERT_TRUE(again);
  EXPECT_EQ(names(tmp), (std::set<std::string>{fs::path(runningFolder).filename().string()}));
  std::set<std::string> expected = files;
  // The held file is still expected, while the one from the killed run, listed in fileLeft, must
  // be gone.
  expected.insert(runningFile);
  EXPECT_EQ(names(out), expected);
}

TEST(ParticleGroupExport, APartNameThatIsNoUtf8KeepsTheFileReadable) {
  const std::string dir = scratchDir();
  const std::string tmp = dir + "/tmp";
  std::filesystem::create_directories(tmp);
  TempDir scope(tmp);
  // The byte e4 followed by "c" is not valid UTF-8. The literal is split in two because "c" is a
  // hex digit and would otherwise be read as part of the escape. The bad byte is expected as an
  // underscore in both the file name and the piece name.
  std::unique_ptr<kvMsh::KorvanMesh> part(
      makePart(cornerTetNodes(), {{1, 2, 3, 4}}, 5, kvMsh::MeshTopoSolid, 3, "Br\xe4" "cket"));
  kvSPH::ParticleHub hub;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(hub.exportParticlesVtp({{5, part.get()}}, QString::fromStdString(dir + "/a.vtp"), {0, 0, 0, 1, 1, 1}));
  testing::internal::GetCapturedStdout();
  const std::string file = dir + "/Br_cket_5_0000000000.vtp";
  EXPECT_EQ(lines(readFile(file))[3], "  <Piece Name =\"Br_cket_5\" NumberOfPoints=\"1\" NumberOfVerts=\"1\">");
  const QJsonObject vtk = readVtp(file);
  EXPECT_EQ(vtk["points"].toArray().size(), 1);
  EXPECT_EQ(vtk["verts"].toInt(), 1);
}

// Each case has to fail with an error on stderr, create no output folder and leave nothing in the
// temporary folder.
TEST(ParticleGroupExport, RefusalsReturnFalseAndWriteNothing) {
  const std::string dir = scratchDir();
  const std::string tmp = dir + "/tmp";
  std::filesystem::create_directories(tmp);
  TempDir scope(tmp);
  Group group;
  // Copies the pointers only. The two good parts stay in the map, so one bad entry has to refuse
  // the whole group.
  kvMsh::MapPartSMesh withNull = group.map;
  withNull[9] = nullptr;
  std::unique_ptr<kvMsh::KorvanMesh> hex;
  {
    std::vector<std::pair<int, std::array<double, 3>>> cube;
    // The bits of i are the coordinates: i = 5 gives node 6 at (1, 0, 1).
    for (int i = 0; i < 8; ++i) cube.push_back({i + 1, {double(i & 1), double((i >> 1) & 1), double(i >> 2)}});
    // Node 4 comes before node 3 because the corners of a face go round it: (0,0), (1,0), (1,1),
    // (0,1).
    hex.reset(makePart(cube, {{1, 2, 4, 3, 5, 6, 8, 7}}, 4));
  }
  kvMsh::MapPartSMesh withHex = group.map;
  withHex[4] = hex.get();
  writeFile(dir + "/file", "x");
  // Deliberately not created, so that its mere existence after a call shows that the export went
  // too far.
  const std::string out = dir + "/out";
  const struct {
    const char* why;
    kvMsh::MapPartSMesh parts;
    std::vector<double> box;
    std::string path;
    kvSPH::ParticleFileFormat format;
  } cases[] = {
      {"no parts", {}, {0, 0, 0, 1, 1, 1}, out + "/a.vtp", kvSPH::PARTICLE_FORMAT_VTP},
      {"five values", group.map, {0, 0, 0, 1, 1}, out + "/a.vtp", kvSPH::PARTICLE_FORMAT_VTP},
      {"missing part mesh", withNull, {0, 0, 0, 1, 1, 1}, out + "/a.vtp", kvSPH::PARTICLE_FORMAT_VTP},
      {"hexahedron", withHex, {0, 0, 0, 1, 1, 1}, out + "/a.vtp", kvSPH::PARTICLE_FORMAT_VTP},
      {"inverted box", group.map, {0, 0, 0, -1, 1, 1}, out + "/a.vtp", kvSPH::PARTICLE_FORMAT_VTP},
      {"folder under a file", group.map, {0, 0, 0, 1, 1, 1}, dir + "/file/a.vtp", kvSPH::PARTICLE_FORMAT_VTP},
      {"no format", group.map, {0, 0, 0, 1, 1, 1}, out + "/a.vtp", kvSPH::PARTICLE_FORMAT_NONE},
  };
  // One hub takes all the cases in turn, so a refusal must not upset the calls after it.
  kvSPH::ParticleHub hub;
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(hub.exportParticles(c.parts, c.format, false, QString::fromStdString(c.path), c.box)) << c.why;
    testing::internal::GetCapturedStdout();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error: "), std::string::npos) << c.why;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.why;
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << c.why;
  }
}

TEST(ParticleGroupExport, APartWithoutCellsIsNamedInTheRefusal) {
  const std::string dir = scratchDir();
  const std::string tmp = dir + "/tmp";
  std::filesystem::create_directories(tmp);
  TempDir scope(tmp);
  Group group;
  // The part has nodes but no cells, so there is nothing to place a particle in.
  std::unique_ptr<kvMsh::KorvanMesh> hollow(makePart(cornerTetNodes(), {}, 5, kvMsh::MeshTopoSolid, 3, "Hollow"));
  kvMsh::MapPartSMesh parts = group.map;
  // Id 5 sorts between the good parts 3 and 7, so the group holds usable parts on both sides of
  // it, and still none of them may be written.
  parts[5] = hollow.get();
  const std::string out = dir + "/out";
  kvSPH::ParticleHub hub;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(hub.exportParticlesVtp(parts, QString::fromStdString(out + "/a.vtp"), {0, 0, 0, 3, 2, 2}));
  testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error: part Hollow has no cells to make particles of"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

TEST(ParticleRecording, ValuesBeyondFloat32AreRefusedAndTheOtherBodiesWritten) {
  // VTK's reader refuses a whole file for one finite value beyond the largest Float32.
  const std::string dir = scratchDir();
  const std::string out = dir + "/far";
  std::filesystem::create_directories(out);
  Scene scene(dir);
  // The largest Float32 is about 3.4028e38, so 1e39 fits a double but not the file. It is in the
  // second point, hence "particle 1" in the message.
  scene.add("FarPoint", {Vecd(0, 0, 0), Vecd(0, 1e39, 0)});
  SPH::FluidBody& farValue = scene.add("FarValue", {Vecd(0, 0, 0)});
  farValue.getBaseParticles().addVariableToWrite<SPH::Real>("VolumetricMeasure");
  farValue.getBaseParticles().getVariableDataByName<SPH::Real>("VolumetricMeasure")[0] = -1e300;
  // Just under the limit, so this body shows that large values which still fit are not refused.
  SPH::FluidBody& near = scene.add("Near", {Vecd(0, 3.4e38, 0)});
  near.getBaseParticles().addVariableToWrite<SPH::Real>("VolumetricMeasure");
  // A refused body must leave an earlier file of the same name as it was.
  writeFile(out + "/FarPoint_0000000000.vtp", "old");
  scene.system.getIOEnvironment().resetOutputFolder(out);
  SPH::BodyStatesRecordingToVtp2 rec(scene.system);
  testing::internal::CaptureStderr();
  rec.writeToFile(0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rec.getFailedCount(), 2u);
  EXPECT_NE(err.find("FarPoint was not written: particle 1 has the coordinate 1e+39"), std::string::npos) << err;
  EXPECT_NE(err.find("FarValue was not written: variable VolumetricMeasure of particle 0 holds -1e+300"),
            std::string::npos) << err;
  EXPECT_EQ(readFile(out + "/FarPoint_0000000000.vtp"), "old");
  EXPECT_FALSE(std::filesystem::exists(out + "/FarValue_0000000000.vtp"));
  const QJsonObject vtk = readVtp(out + "/Near_0000000000.vtp");
  ASSERT_FALSE(vtk.isEmpty());
  // Neighbouring floats are about 2.03e31 apart here, so a tolerance of 1e31 leaves room for one
  // float at most.
  EXPECT_NEAR(vtk["points"].toArray()[0].toArray()[1].toDouble(), 3.4e38, 1e31);
  EXPECT_EQ(vtk["arrays"].toObject()["VolumetricMeasure"].toObject()["values"].toArray()[0].toDouble(), 1.0);
}

// A recorded body's positions read as the floats nearest to them, also those at and just
// below the midpoint of two floats, whose nine digits round up past it.
TEST(ParticleRecording, VtkReadsEachPositionAsTheNearestFloat32) {
  if (!pythonHas({"vtk"})) GTEST_SKIP() << "python3 lacks vtk";
  const std::string dir = scratchDir();
  const std::string out = dir + "/out";
  std::filesystem::create_directories(out);
  std::vector<Vecd> points;
  for (float base : {1.0f, 1000.0f, -0.001f, 250000.0f}) {
    // Stepping towards twice the base leads away from zero for either sign, so for -0.001 the step
    // is negative and the points still lie between two neighbouring floats.
    const double ulp = double(std::nextafter(base, 2.0f * base)) - double(base);
    const double mid = double(base) + ulp / 2;
    // The midpoint, then a point 1/65536 of a step nearer to the base, then one as far beyond. For
    // 250000 the step is 0.015625 and the midpoint 250000.0078125; in nine digits that is
    // 250000.008, which would read as the upper float, although the tie goes to 250000.
    points.emplace_back(mid, mid - std::ldexp(ulp, -16), mid + std::ldexp(ulp, -16));
  }
  Scene scene(dir);
  scene.add("Midpoints", points);
  scene.system.getIOEnvironment().resetOutputFolder(out);
  SPH::BodyStatesRecordingToVtp2 rec(scene.system);
  rec.writeToFile(0);
  ASSERT_EQ(rec.getFailedCount(), 0u);
  const QJsonArray pts = readVtp(out + "/Midpoints_0000000000.vtp")["points"].toArray();
  ASSERT_EQ(pts.size(), int(points.size()));
  // The cast from double to float rounds to the nearest and serves as the reference, so the
  // comparison is exact, without a tolerance.
  for (std::size_t i = 0; i < points.size(); ++i)
    for (int a = 0; a < 3; ++a)
      EXPECT_EQ(pts[int(i)].toArray()[a].toDouble(), double(static_cast<float>(points[i][a])))
          << "particle " << i << " coordinate " << a;
}

TEST(ParticleGroupExport, TwoCubesSharingAFaceEachGetTheirOwnCellsParticlesOnce) {
  // Two unit cubes side by side, meshed by gmsh with matching tetrahedra on their shared face,
  // exported as one group: each body's file, read with Python's XML parser from the layout of
  // the file, holds one point per tetrahedron of its own part, lying inside that tetrahedron
  // (numpy's barycentric coordinates) and inside no tetrahedron of the other part, so no
  // particle is doubled at the shared face; the display meshes of the parts carry a volume of 1
  // each.
  if (!pythonHas({"gmsh", "numpy"})) GTEST_SKIP() << "python3 has no gmsh or no numpy";
  const std::string dir = scratchDir();
  const std::string leftCells = dir + "/left.txt", rightCells = dir + "/right.txt";
  QByteArray out;
  ASSERT_TRUE(runPython("gmsh_parts.py", {QString::fromStdString(leftCells), QString::fromStdString(rightCells)}, out));
  const GmshCells left = readGmshCells(leftCells), right = readGmshCells(rightCells);
  // Makes sure that the script delivered a real mesh, since the comparisons below would mean
  // little with a handful of cells.
  ASSERT_GT(left.cells.size(), 100u);
  ASSERT_GT(right.cells.size(), 100u);
  std::unique_ptr<kvMsh::KorvanMesh> leftPart(makePart(left.nodes, left.cells, 3, kvMsh::MeshTopoSolid, 3, "Left"));
  std::unique_ptr<kvMsh::KorvanMesh> rightPart(makePart(right.nodes, right.cells, 7, kvMsh::MeshTopoSolid, 3, "Right"));
  kvSPH::ParticleHub hub;
  for (kvMsh::KorvanMesh* part : {leftPart.get(), rightPart.get()}) {
    // A new display mesh for each part, so the volumes of the two cubes are not added together.
    kvMsh::FEDisplayMesh mesh(0, "m");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(hub.convertMesh2Particles(part, &mesh, QString::fromStdString(dir)));
    testing::internal::GetCapturedStdout();
    double volume = 0.0;
    // The node weights are the particle volumes, and the cells fill a unit cube without gaps, so
    // they have to add up to 1.
    for (const auto* node : mesh.getNodes()) volume += node->getWeight();
    EXPECT_NEAR(volume, 1.0, 1e-12) << part->getPartName();
  }
  // Not created beforehand, so the export has to make the folder itself.
  const std::string folder = dir + "/export";
  testing::internal::CaptureStdout();
  ASSERT_TRUE(hub.exportParticlesVtp({{3, leftPart.get()}, {7, rightPart.get()}},
                                     QString::fromStdString(folder + "/group.vtp"), {0, 0, 0, 2, 1, 1}));
  testing::internal::GetCapturedStdout();
  // Own and other cells swap places between the two entries, so each body is tested against both
  // meshes.
  const struct {
    std::string file, own, other, name;
    std::size_t cells;
  } bodies[] = {{folder + "/Left_3_0000000000.vtp", leftCells, rightCells, "Left_3", left.cells.size()},
                {folder + "/Right_7_0000000000.vtp", rightCells, leftCells, "Right_7", right.cells.size()}};
  for (const auto& b : bodies) {
    QByteArray json;
    ASSERT_TRUE(runPython("points_in_cells.py", {QString::fromStdString(b.file), QString::fromStdString(b.own),
                                                 QString::fromStdString(b.other)},
                          json));
    const QJsonObject read = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(read["name"].toString().toStdString(), b.name);
    EXPECT_EQ(std::size_t(read["points"].toInt()), b.cells) << b.name;
    EXPECT_EQ(std::size_t(read["verts"].toInt()), b.cells) << b.name;
    EXPECT_EQ(std::size_t(read["coordinates"].toInt()), b.cells) << b.name;
    EXPECT_EQ(std::size_t(read["cells"].toInt()), b.cells) << b.name;
    EXPECT_EQ(read["position"].toArray(), (QJsonArray{"Position", "Float32", "3"})) << b.name;
    const int n = int(b.cells);
    // Object comparison ignores the order of the keys but fails on an additional array, so the
    // file may hold just these two, with one value per particle.
    EXPECT_EQ(read["arrays"].toObject(),
              (QJsonObject{{"SortedParticle_ID", QJsonArray{"Int32", "1", n}}, {"OriginalID", QJsonArray{"Int32", "1", n}}}))
        << json.toStdString();
    EXPECT_TRUE(read["ids_ok"].toBool()) << b.name;
    EXPECT_EQ(read["outside_own"].toArray(), QJsonArray{}) << b.name;
    EXPECT_EQ(read["inside_other"].toArray(), QJsonArray{}) << b.name;
  }
}
