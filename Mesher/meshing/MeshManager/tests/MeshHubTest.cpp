// The mesh hub's meshing run over the mesher factory, its condition lists, its repository
// forwards and its mesh input scripts.

#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <QDir>
#include <QString>

#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../../../../Base/tests/TestScratch.h"
#include "ExceptionHandler.h"
#include "IMesher.h"
#include "KMESHConditions.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshHub.h"
#include "MeshHypSettings.h"
#include "MeshInputData.h"
#include "MeshInputEntry.h"
#include "MeshRepository.h"
#include "MeshManagerTestSupport.h"
#include "MesherFactory.h"

using namespace kvMsh;

namespace {

// A back end that records its calls, adds a one-node part mesh for every region it meshes and
// fails on one chosen part.
class FakeMesher : public IMesher {
 public:
  // One record per run_mesh call. The strings are copies, so a test can compare them after the run
  // has ended.
  struct Call {
    unsigned int meshId;
    unsigned int partId;
    std::string directory;
    std::string meshName;
  };
  // The default failOn of 0 means no failure, since the tests number their parts from 1. The calls
  // vector belongs to the test and must outlive the fake, which writes through the pointer.
  explicit FakeMesher(std::vector<Call>* calls, unsigned int failOn = 0, int failure = 7)
      : _calls(calls), _failOn(failOn), _failure(failure) {}
  // Lets a test see through its own bool whether a factory deleted the object, without touching
  // the object afterwards. The bool must outlive the fake.
  ~FakeMesher() override {
    if (_deleted) *_deleted = true;
  }

  int run_mesh(unsigned int meshId, const std::string& directory, bool, int, MeshFileFormat,
               unsigned int, const std::string& meshName, const MeshInputEntry& entry,
               MeshRepBase* repository) override {
    const unsigned int partId = entry.getSettings().id;
    // Recorded before the failure check, so a part that fails still counts as called although it
    // leaves no mesh.
    _calls->push_back({meshId, partId, directory, meshName});
    if (partId == _failOn) return _failure;
    auto* rep = dynamic_cast<MeshRepository*>(repository);
    // Storing a mesh needs the concrete repository. Any other MeshRepBase, or null, makes the cast
    // yield null and ends the run with an error code.
    if (!rep) return FEM_MESH_NOT_IMPLEMENTED;
    // Clears the mesh of an earlier run for the same mesh and part before the new one is added.
    rep->remove_smesh(meshId, partId);
    auto* mesh = new KorvanMesh();
    // The part id doubles as the z coordinate, so part 5 gets its single node at (0, 0, 5).
    mesh->kmesh->get_data_mesh()->add_node(0.0, 0.0, double(partId));
    mesh->setPartInfo(partId, 0, entry.getSettings().name, "steel");
    rep->add_mesh(MESH_DATA_SMESH, meshId, partId, mesh);
    return FEM_MESH_OK;
  }
  void terminate_mesh() override { ++terminated; }
  void removeAllMeshData(int id) override { removedIds.push_back(id); }

  int terminated = 0;
  std::vector<int> removedIds;
  // Set by a test after construction; while it is null the destructor reports nothing.
  bool* _deleted = nullptr;

 private:
  std::vector<Call>* _calls;
  unsigned int _failOn;
  int _failure;
};

// Builds the valid baseline that tests run as it is or spoil in one place. Ids must be distinct,
// because a repeated id would overwrite the entry pointer already stored under it.
MeshInputData inputWithRegions(unsigned int meshId, const std::vector<unsigned int>& partIds,
                               MesherType mesher = MesherStandard) {
  MeshInputData input;
  input.meshId = meshId;
  input.dim = 3;
  input.mesher = mesher;
  input.directory = "/some/dir";
  for (unsigned int id : partIds) {
    MeshHypSettings s;
    s.id = id;
    s.name = "Part" + std::to_string(id);
    s.topoType = MeshTopoSolid;
    s.shapeFile = "Geom" + std::to_string(id) + ".step";
    // The map key and the id inside the settings must agree: FakeMesher reads the part id from the
    // settings, while the tests look regions up by key.
    input.regions[id] = new MeshInputEntry(&s);
  }
  return input;
}

// Puts a fake back end under a type of the process's factory for one test and puts back what
// was registered there before.
class FactorySlot {
 public:
  // The previous back end is fetched in the initializer list, before the body registers the new
  // one; afterwards the factory could no longer tell what was there. Slots for the same type must
  // end in reverse order of creation, as nested scopes do.
  FactorySlot(MesherType type, IMesher* mesher)
      : _type(type), _mesher(mesher), _keep(MesherFactory::Get().CreateMesher(type)) {
    MesherFactory::Get().Register(type, mesher);
  }
  ~FactorySlot() {
    if (_keep) {
      // Registering over a back end hands the replaced one back without deleting it, so the fake
      // has to be deleted here, and only after the factory has stopped pointing at it.
      MesherFactory::Get().Register(_type, _keep);
      delete _mesher;
    } else {
      // Nothing was there before, so the type is emptied again. Remove deletes the registered
      // object itself; deleting _mesher here as well would free it twice.
      MesherFactory::Get().Remove(_type);
    }
  }

 private:
  MesherType _type;
  IMesher* _mesher;
  IMesher* _keep;
};

}  // namespace

TEST(MesherFactory, RegistryOwnsOneBackEndPerType) {
  MesherFactory factory;
  factory.RemoveAll();  // the built-in back ends
  EXPECT_EQ(factory.CreateMesher(MesherStandard), nullptr);
  std::vector<FakeMesher::Call> calls;
  bool firstDeleted = false, secondDeleted = false, thirdDeleted = false;
  auto* first = new FakeMesher(&calls);
  first->_deleted = &firstDeleted;
  auto* second = new FakeMesher(&calls);
  second->_deleted = &secondDeleted;
  auto* third = new FakeMesher(&calls);
  third->_deleted = &thirdDeleted;

  factory.Register(MesherStandard, first);
  factory.Register(MesherNetgen, second);
  EXPECT_EQ(factory.CreateMesher(MesherStandard), first);
  EXPECT_EQ(factory.CreateMesher(MesherStandard), first) << "the same object on every call";
  EXPECT_EQ(factory.CreateMesher(MesherNetgen), second);
  EXPECT_EQ(factory.CreateMesher(MesherGmsh), nullptr);
  // A value outside the named types is looked up like any other and gives null.
  EXPECT_EQ(factory.CreateMesher(MesherType(42)), nullptr);

  // Registering the same object again keeps it; a replaced back end is handed back.
  factory.Register(MesherStandard, first);
  // Replacing an object with itself must not destroy it, or the factory would be left holding a
  // dangling pointer.
  EXPECT_FALSE(firstDeleted);
  factory.Register(MesherStandard, third);
  EXPECT_FALSE(firstDeleted);
  EXPECT_EQ(factory.CreateMesher(MesherStandard), third);
  // After the replacement the first back end belongs to the caller. The factory no longer holds
  // it, so the later RemoveAll does not delete it a second time.
  delete first;
  EXPECT_TRUE(firstDeleted);

  factory.Remove(MesherNetgen);
  // Unlike replacement by Register, Remove destroys the back end it takes out.
  EXPECT_TRUE(secondDeleted);
  EXPECT_EQ(factory.CreateMesher(MesherNetgen), nullptr);
  factory.Remove(MesherNetgen);  // absent: nothing
  factory.RemoveAll();
  EXPECT_TRUE(thirdDeleted);
  EXPECT_EQ(factory.CreateMesher(MesherStandard), nullptr);
  // A second call on the now empty factory must be harmless.
  factory.RemoveAll();
}

TEST(MesherFactory, BuiltinMakersFillEveryNewFactory) {
  static int made = 0;
  static std::vector<FakeMesher::Call> calls;
  // The maker outlives this test and runs for factories built later, so the counter and the call
  // list it uses are static; references to ordinary locals would dangle.
  static const MesherFactory::Builtin builtin(MesherType(7), [] {
    ++made;
    return new FakeMesher(&calls);
  });
  // The maker stays registered for the process: count the factories made here only.
  const int before = made;
  MesherFactory a;
  MesherFactory b;
  // Each constructor runs the maker once, so two factories raise the counter by two, whatever it
  // stood at before.
  EXPECT_EQ(made - before, 2);
  ASSERT_NE(a.CreateMesher(MesherType(7)), nullptr);
  // Each factory gets its own object, so destroying one factory cannot take a back end away from
  // the other.
  EXPECT_NE(a.CreateMesher(MesherType(7)), b.CreateMesher(MesherType(7)));
}

TEST(MeshHub, OneHubPerProcess) {
  EXPECT_EQ(GetMeshHub(), GetMeshHub());
  EXPECT_NE(GetMeshHub()->getRepository(), nullptr);
  EXPECT_EQ(&MesherFactory::Get(), &MesherFactory::Get());
}

TEST(MeshHub, RunsRegionsInAscendingIdAndStopsAtTheFirstFailure) {
  // The called list includes the part that failed, the meshed list does not. With regions 9, 3, 5
  // and failOn 5, part 3 is meshed, part 5 is recorded and returns 7, and part 9 is never reached:
  // called is {3, 5}, meshed is {3}. An empty run returns the same 1 as a full success.
  struct Case {
    const char* what;
    std::vector<unsigned int> regions;
    unsigned int failOn;
    int expected;
    std::vector<unsigned int> called;
    std::vector<unsigned int> meshed;
  };
  const std::vector<Case> cases = {
      {"all succeed", {9, 3, 5}, 0, 1, {3, 5, 9}, {3, 5, 9}},
      {"middle fails", {9, 3, 5}, 5, 7, {3, 5}, {3}},
      {"first fails", {9, 3, 5}, 3, 7, {3}, {}},
      {"no regions", {}, 0, 1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<FakeMesher::Call> calls;
    auto* fake = new FakeMesher(&calls, c.failOn, 7);
    // Declaration order matters: the hub goes first, then the slot with its fake, and the call
    // list last, so nothing outlives what it points to.
    FactorySlot slot(MesherStandard, fake);
    MeshHub hub;
    const unsigned int group = 40;
    EXPECT_EQ(hub.run_mesh(inputWithRegions(group, c.regions)), c.expected);
    EXPECT_EQ(hub.getCurrentMesher(), fake);
    std::vector<unsigned int> called;
    for (const auto& call : calls) {
      called.push_back(call.partId);
      EXPECT_EQ(call.meshId, group);
      EXPECT_EQ(call.directory, "/some/dir");
      EXPECT_EQ(call.meshName, "korvan_mesh");
    }
    // Compares the order too: the regions were given as 9, 3, 5 and have to arrive sorted.
    EXPECT_EQ(called, c.called);
    std::vector<unsigned int> meshed;
    hub.getMeshedPartIds(group, meshed);
    // Parts meshed before the failure stay in the repository; a failing run does not roll them
    // back.
    EXPECT_EQ(meshed, c.meshed);
    for (unsigned int id : c.meshed) {
      ASSERT_NE(hub.getInternalKMesh(group, id), nullptr);
      // The one node is the one FakeMesher adds, which shows that the stored mesh is the one the
      // back end made.
      EXPECT_EQ(hub.getKorvanMesh(group, id)->getNumNodes(), 1u);
    }
  }
}

// Input built in memory gets the checks of the script reader and the code 9 checks, whoever
// built it: nothing reaches the back end.
TEST(MeshHub, RefusesInvalidInputBuiltInMemory) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    // Each change gets the whole input and a copy of the settings of its only region, and spoils
    // just one of the two.
    std::function<void(MeshInputData&, MeshHypSettings&)> change;
  };
  const std::vector<Case> cases = {
      {"dimension 0", [](MeshInputData& d, MeshHypSettings&) { d.dim = 0; }},
      {"dimension 4", [](MeshInputData& d, MeshHypSettings&) { d.dim = 4; }},
      {"no threads", [](MeshInputData& d, MeshHypSettings&) { d.nThreads = 0; }},
      {"too many threads", [](MeshInputData& d, MeshHypSettings&) { d.nThreads = 5000; }},
      {"log outside", [](MeshInputData& d, MeshHypSettings&) { d.logFile = "../log"; }},
      {"s2m in a folder", [](MeshInputData& d, MeshHypSettings&) { d.s2mfile = "sub/s2m.h5"; }},
      {"size 0", [](MeshInputData&, MeshHypSettings& s) { s.maxElemSize = 0; }},
      {"size -1", [](MeshInputData&, MeshHypSettings& s) { s.maxElemSize = -1; }},
      {"size NaN", [nan](MeshInputData&, MeshHypSettings& s) { s.maxElemSize = nan; }},
      {"size infinite", [inf](MeshInputData&, MeshHypSettings& s) { s.maxElemSize = inf; }},
      {"refinement 0", [](MeshInputData&, MeshHypSettings& s) { s.refinement = 0; }},
      {"refinement NaN", [nan](MeshInputData&, MeshHypSettings& s) { s.refinement = nan; }},
      {"growth rate of user fineness", [](MeshInputData&, MeshHypSettings& s) { s.fineness = 5; s.growthRate = -0.3; }},
      {"fineness 6", [](MeshInputData&, MeshHypSettings& s) { s.fineness = 6; }},
      {"local size -1", [](MeshInputData&, MeshHypSettings& s) {
         // The id given to the sizing and the key it is stored under are the same, as they are for
         // the inflation layer below.
         MeshSettingSizing sizing(3);
         sizing.sizeMax = -1;
         s.setSizing(3, sizing);
       }},
      {"boundary layer height NaN", [nan](MeshInputData&, MeshHypSettings& s) {
         MeshSettingInflation layer(4);
         layer.firstLayerHeight = nan;
         s.setInflation(4, layer);
       }},
      {"topology 0", [](MeshInputData&, MeshHypSettings& s) { s.topoType = MeshTopoType(0); }},
      {"topology 5", [](MeshInputData&, MeshHypSettings& s) { s.topoType = MeshTopoType(5); }},
      {"topology 13", [](MeshInputData&, MeshHypSettings& s) { s.topoType = MeshTopoType(13); }},
      {"absolute geometry", [](MeshInputData&, MeshHypSettings& s) { s.shapeFile = "/etc/passwd"; }},
      {"geometry above", [](MeshInputData&, MeshHypSettings& s) { s.shapeFile = "../Geom1.step"; }},
      {"mesh file ..", [](MeshInputData&, MeshHypSettings& s) { s.meshFile = ".."; }},
      {"STL region of a STEP file", [](MeshInputData&, MeshHypSettings& s) { s.topoType = MeshTopoStl3d; }},
      {"solid of an STL file", [](MeshInputData&, MeshHypSettings& s) { s.shapeFile = "Geom1.STL"; }},
      {"size below a millionth of the box", [](MeshInputData&, MeshHypSettings& s) {
         // The limit is relative to the geometry, so this case needs a box: with sides of 10, a
         // millionth is about 1e-5, and 1e-6 lies below it.
         s.boundingBox = {0, 0, 0, 10, 10, 10};
         s.maxElemSize = 1e-6;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<FakeMesher::Call> calls;
    FactorySlot slot(MesherStandard, new FakeMesher(&calls));
    MeshInputData input = inputWithRegions(50, {1});
    MeshHypSettings settings = input.regions.at(1)->getSettings();
    // Changes to the settings copy reach the input only through the entry rebuilt from it in the
    // next statement; changes to the input act directly.
    c.change(input, settings);
    *input.regions.at(1) = MeshInputEntry(&settings);
    std::string why;
    // The check is called on its own first and must give a reason; the hub then has to refuse the
    // same input by itself.
    EXPECT_FALSE(input.check(&why));
    EXPECT_FALSE(why.empty());
    MeshHub hub;
    EXPECT_EQ(hub.run_mesh(input), FEM_MESH_INVALID_INPUT);
    EXPECT_TRUE(calls.empty());
  }
  // The unchanged input passes: the table's cases fail for their change alone.
  std::vector<FakeMesher::Call> calls;
  FactorySlot slot(MesherStandard, new FakeMesher(&calls));
  MeshHub hub;
  MeshInputData input = inputWithRegions(50, {1});
  MeshHypSettings settings = input.regions.at(1)->getSettings();
  settings.boundingBox = {0, 0, 0, 10, 10, 10};
  // Just above the limit for this box: a millionth of the side is 1e-5 and of the diagonal about
  // 1.7e-5. Together with the refused 1e-6 this brackets the size check from both sides.
  settings.maxElemSize = 2e-5;
  *input.regions.at(1) = MeshInputEntry(&settings);
  EXPECT_EQ(hub.run_mesh(input), FEM_MESH_OK);
  EXPECT_EQ(calls.size(), 1u);
}

TEST(MeshHub, MissingBackEndsAndTermination) {
  std::vector<FakeMesher::Call> calls;
  auto* netgen = new FakeMesher(&calls);
  FactorySlot slot(MesherNetgen, netgen);
  MeshHub hub;
  // Relies on the process's factory holding no Gmsh back end; only Netgen is filled by the slot.
  EXPECT_EQ(hub.run_mesh(inputWithRegions(1, {1}, MesherGmsh)), FEM_MESH_NOT_IMPLEMENTED);
  EXPECT_EQ(hub.getCurrentMesher(), nullptr);
  hub.terminate_mesh();  // no back end: nothing
  hub.removeAllMeshData(3);
  // With no current back end the removal is not passed on to other registered ones, so Netgen
  // hears nothing of mesh 3.
  EXPECT_TRUE(netgen->removedIds.empty());

  // Makes the Netgen back end the current one without any run before it, which is why the
  // terminate_mesh that follows reaches the same object and raises its count to 2.
  hub.terminate_netgen();
  EXPECT_EQ(hub.getCurrentMesher(), netgen);
  EXPECT_EQ(netgen->terminated, 1);
  hub.terminate_mesh();
  EXPECT_EQ(netgen->terminated, 2);

  ASSERT_EQ(hub.run_mesh(inputWithRegions(2, {4}, MesherNetgen)), FEM_MESH_OK);
  EXPECT_NE(hub.getKorvanMesh(2, 4), nullptr);
  // Has two effects, both checked below: the mesh leaves the repository, and the current back end
  // is told the id so that it can drop its own data.
  hub.removeAllMeshData(2);
  EXPECT_EQ(hub.getKorvanMesh(2, 4), nullptr);
  EXPECT_EQ(netgen->removedIds, std::vector<int>{2});
  // The Gmsh run never reached this fake, so the single call is the one for part 4.
  EXPECT_TRUE(calls.size() == 1);
  EXPECT_EQ(hub.getInternalKMesh(2, 99), nullptr);
}

TEST(MeshHub, ConditionListsAndOutputFlag) {
  MeshHub hub;
  std::vector<double> a{0.0, 1.0}, b{1.0, 2.0};
  hub.addMeshBC(5, 0, "load", a, b);
  ASSERT_NE(hub.getBoundaryCondition(5, 0), nullptr);
  // Lookup needs both numbers to match: the condition was added under 5 and 0, so 5 and 1 finds
  // nothing.
  EXPECT_EQ(hub.getBoundaryCondition(5, 1), nullptr);
  hub.addMeshBodyC(6, 2, "gravity", a, b);
  EXPECT_NE(hub.getBodyCondition(6, 2), nullptr);
  // The same list object comes back on every call. The flags set through these getters below
  // depend on that, as isAmpOutput has to see them.
  EXPECT_EQ(hub.getMeshBCs(), hub.getMeshBCs());

  struct Case {
    bool bcs, bodies, expected;
  };
  // The hub's flag is the OR of the two lists: output is on as soon as either list wants it.
  for (const Case& c : {Case{false, false, false}, Case{true, false, true},
                        Case{false, true, true}, Case{true, true, true}}) {
    hub.getMeshBCs()->doOutput(c.bcs);
    hub.getMeshBodyCs()->doOutput(c.bodies);
    EXPECT_EQ(hub.isAmpOutput(), c.expected) << c.bcs << c.bodies;
  }
  // Both lists were switched on by the last case, so this shows that one call clears the two of
  // them.
  hub.setAmpOutput(false);
  EXPECT_FALSE(hub.getMeshBCs()->isDoOutput());
  EXPECT_FALSE(hub.getMeshBodyCs()->isDoOutput());
  hub.removeMeshIC(77);  // absent: nothing
}

TEST(MeshHub, CreatesFoldersOfFilePaths) {
  const std::string dir = freshScratch();
  // The last component is taken as a file name, so the folders to create end at c.
  const QString deep = QString::fromStdString(dir + "/a/b/c/file.inp");
  EXPECT_TRUE(MeshHub::createPathIfNeed(deep));
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/a/b/c"));
  EXPECT_TRUE(MeshHub::createPathIfNeed(deep)) << "existing folder";
  EXPECT_TRUE(MeshHub::createPathIfNeed("bare.inp")) << "the working folder";
  writeFile(dir + "/plain", "x");
  // A regular file stands where a folder would be needed. The failure comes back as false, not as
  // an exception.
  EXPECT_FALSE(MeshHub::createPathIfNeed(QString::fromStdString(dir + "/plain/sub/file.inp")));
}

TEST(MeshHub, MeshInputScriptsRoundTrip) {
  // Neither of the two lower folders exists yet, so the writer has to create them along with the
  // script.
  const std::string dir = freshScratch() + "/new/project";
  MeshHub hub;
  MeshHypSettings s9, s2, s5;
  s9.id = 9;
  s2.id = 2;
  s5.id = 5;
  // Only part 2 gets a size and only part 5 gets second order, so values mixed up between regions
  // would show after reading.
  s2.maxElemSize = 0.25;
  s5.secondOrder = true;
  std::map<unsigned int, MeshHypSettings*> settings{{9, &s9}, {2, &s2}, {5, &s5}};

  EXPECT_FALSE(hub.writeMeshInputScript(3, 17, QString::fromStdString(dir), "s2m.h5",
                                        MesherNetgen, ShapeFileStep, MeshFileUnv, false, "mm", 6,
                                        {}));
  EXPECT_FALSE(std::filesystem::exists(dir)) << "nothing made for empty settings";

  // The same arguments as the refused call, except for the settings and the binary flag, which is
  // true here so that the read-back value is a real check. The 3, 17 and 6 return below as
  // dimension, mesh id and thread count.
  ASSERT_TRUE(hub.writeMeshInputScript(3, 17, QString::fromStdString(dir), "s2m.h5",
                                       MesherNetgen, ShapeFileStep, MeshFileUnv, true, "mm", 6,
                                       settings));
  ASSERT_TRUE(std::filesystem::exists(dir + "/minput.json"));

  MeshInputData data;
  ASSERT_EQ(hub.readMeshInputScript(dir, "minput.json", data), FEM_MESH_OK);
  EXPECT_EQ(data.dim, 3u);
  EXPECT_EQ(data.meshId, 17u);
  EXPECT_EQ(data.mesher, MesherNetgen);
  EXPECT_EQ(data.nThreads, 6u);
  EXPECT_EQ(data.inputShape, ShapeFileStep);
  EXPECT_EQ(data.outputMesh, MeshFileUnv);
  EXPECT_TRUE(data.binary);
  EXPECT_EQ(data.s2mfile, "s2m.h5");
  EXPECT_EQ(data.lengthUnit, "mm");
  // Ids come back ascending although the settings were listed as 9, 2, 5.
  EXPECT_EQ(data.getPartIds(), (std::vector<unsigned int>{2, 5, 9}));
  EXPECT_DOUBLE_EQ(data.getMaxSize(2), 0.25);
  EXPECT_TRUE(data.regions.at(5)->IsSecondOrder());
}

TEST(MeshHub, UnreadableScriptsLeaveTheDataAlone) {
  const std::string dir = freshScratch();
  // Cut off inside the regions array, so it is not valid JSON at all.
  writeFile(dir + "/broken.json", "{\"info\": \"Korvan mesh input script\", \"regions\": [");
  // Valid JSON that contradicts itself: nRegions says 2, the array holds one entry.
  writeFile(dir + "/counts.json",
            "{\"info\": \"Korvan mesh input script\", \"ver\": \"3.4\", \"nRegions\": 2, "
            "\"regions\": [{}]}");
  // Well formed and with a matching count; it is refused for a geometry path that leaves the
  // project folder.
  writeFile(dir + "/escape.json",
            "{\"info\": \"Korvan mesh input script\", \"ver\": \"3.4\", \"nRegions\": 1, "
            "\"regions\": [{\"id\": 1, \"shapeFile\": \"../../etc/passwd\"}]}");
  MeshHub hub;
  struct Case {
    std::string directory, file;
    int expected;
  };
  // An empty folder or file name means no script was named and has its own code. Everything that
  // was named but cannot be found, parsed or accepted shares the other code. The last row puts the
  // climbing path in the file name itself.
  const std::vector<Case> cases = {
      {"", "minput.json", FEM_MESH_NO_SCRIPT},  {dir, "", FEM_MESH_NO_SCRIPT},
      {dir, "missing.json", FEM_MESH_READ_SCRIPT_FAILED},
      {dir, "broken.json", FEM_MESH_READ_SCRIPT_FAILED},
      {dir, "counts.json", FEM_MESH_READ_SCRIPT_FAILED},
      {dir, "escape.json", FEM_MESH_READ_SCRIPT_FAILED},
      {dir, "../../../../etc/passwd", FEM_MESH_READ_SCRIPT_FAILED},
  };
  for (const Case& c : cases) {
    MeshInputData data = inputWithRegions(8, {1});
    // Differs from the 3 that the helper sets. Together with mesh id 8 and the one region it marks
    // the data, so a reader that fills or resets the object before it fails is caught.
    data.dim = 2;
    EXPECT_EQ(hub.readMeshInputScript(c.directory, c.file, data), c.expected) << c.file;
    EXPECT_EQ(data.meshId, 8u);
    EXPECT_EQ(data.dim, 2u);
    EXPECT_EQ(data.regions.size(), 1u);
  }
}

// A STEP file of two boxes in which one record is damaged: the exchange reader leaves out what
// the record belongs to (the second box) and transfers the rest as if the file were whole, so
// the geometry would come back one box short. Such a file is refused naming the damage, as the
// other STEP imports refuse it; the shape given stays null.
TEST(MeshHub, AStepFileWithADamagedRecordIsRefusedNotReadInPart) {
  const std::string dir = freshScratch();
  const std::string whole = dir + "/two boxes.step";
  ASSERT_TRUE(mm_test::writeTwoBoxesStep(whole));
  // Binary mode keeps the bytes as they are, so the damaged copy differs from the whole file in
  // the one reference alone.
  std::ifstream in(whole, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TopoDS_Shape read;
  // Reading the undamaged file first proves that both boxes arrive, so the later refusal can only
  // come from the changed record.
  MeshHub::read_STEP(whole.c_str(), read);
  GProp_GProps props;
  BRepGProp::VolumeProperties(read, props);
  // 9e-9 cubic metres are 9 cubic millimetres, the volume of both boxes together; losing one would
  // fall far outside the tolerance.
  ASSERT_NEAR(props.Mass(), 9e-9, 1e-15);  // millimetres read in metres
  // The shell of the second box: the last solid's reference.
  const std::string solidRecord = "MANIFOLD_SOLID_BREP('',#";
  const std::size_t solid = text.rfind(solidRecord);
  ASSERT_NE(solid, std::string::npos);
  const std::size_t start = solid + solidRecord.size();
  // Takes the digits between the # and the closing bracket: from MANIFOLD_SOLID_BREP('',#215) it
  // would take 215.
  const std::string shell = text.substr(start, text.find(')', start) - start);
  const std::string damaged = dir + "/two boxes, one damaged.step";
  // The copy of the text is edited, pointing the solid at a record number the file is not expected
  // to contain. The temporary stream closes at the end of the statement, so the file is complete
  // before it is read.
  std::ofstream(damaged, std::ios::binary) << std::string(text).replace(start, shell.size(), "999999");
  TopoDS_Shape untouched;
  try {
    MeshHub::read_STEP(damaged.c_str(), untouched);
    // Reached only if read_STEP returned normally, which would mean part of the geometry was lost
    // silently.
    ADD_FAILURE() << "read without a word";
  } catch (const Viraz::ExceptionHandler& e) {
    const std::string message = e.what();
    // Finding the text at position 0 makes this a starts-with test: the message must open with the
    // full path of the file.
    EXPECT_EQ(message.rfind("Error: the STEP file " + damaged + " is damaged: ", 0), 0u) << message;
    EXPECT_NE(message.find("Unresolved Reference"), std::string::npos) << message;
  }
  EXPECT_TRUE(untouched.IsNull());
}

TEST(MeshHub, StepFilesReadInMetres) {
  const std::string dir = freshScratch();
  // The same 10 mm cube written with lengths in millimetres and in inches.
  // Whatever unit the process's reader setting names: the shape comes in metres, and the
  // setting is left as it was.
  struct Case {
    const char* fileUnit;
    const char* readerUnit;
  };
  for (const Case& c : {Case{"MM", "MM"}, Case{"INCH", "MM"}, Case{"MM", "CM"}, Case{"INCH", "M"}}) {
    const char* unit = c.fileUnit;
    SCOPED_TRACE(std::string(unit) + " read with " + c.readerUnit);
    const std::string path = dir + "/cube_" + unit + "_" + c.readerUnit + ".step";
    {
      // Copied into a string because CVal returns a pointer to the setting's own text, which the
      // next SetCVal changes. The writer's unit is process-wide, so it is put back before the
      // reading part starts.
      const std::string keep = Interface_Static::CVal("write.step.unit");
      Interface_Static::SetCVal("write.step.unit", unit);
      STEPControl_Writer writer;
      writer.Transfer(BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape(), STEPControl_AsIs);
      ASSERT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
      Interface_Static::SetCVal("write.step.unit", keep.c_str());
    }
    const std::string before = Interface_Static::CVal("xstep.cascade.unit");
    Interface_Static::SetCVal("xstep.cascade.unit", c.readerUnit);
    TopoDS_Shape shape;
    MeshHub::read_STEP(path.c_str(), shape);
    // read_STEP may change the unit while it works but must restore it. This is checked before the
    // test puts back its own earlier value, which would hide a leftover.
    EXPECT_EQ(std::string(Interface_Static::CVal("xstep.cascade.unit")), c.readerUnit);
    Interface_Static::SetCVal("xstep.cascade.unit", before.c_str());
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    // 10 mm are 0.01 m in all four combinations. The bounding box is widened by the shape's
    // tolerance, so the sides come out slightly larger and need the margin.
    EXPECT_NEAR(x1 - x0, 0.01, 1e-6);
    EXPECT_NEAR(z1 - z0, 0.01, 1e-6);
  }
  TopoDS_Shape untouched;
  // A null path is reported as an exception of its own kind, before any file is involved.
  EXPECT_THROW(MeshHub::read_STEP(nullptr, untouched), std::logic_error);
  // The first line is a correct STEP header, so the refusal has to come from the content after it.
  writeFile(dir + "/broken.step", "ISO-10303-21;\nnot a step file\n");
  EXPECT_ANY_THROW(MeshHub::read_STEP((dir + "/broken.step").c_str(), untouched));
  // Neither failed call has put anything into the caller's shape.
  EXPECT_TRUE(untouched.IsNull());
}
