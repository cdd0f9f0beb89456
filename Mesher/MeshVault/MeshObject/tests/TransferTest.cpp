// Import and export entry points of the mesh object: round trips through the
// UNV and VTU drivers, the groups each writer is handed, the readers' shape check and the
// failed reads that leave the mesh as it was.

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS_Shape.hxx>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "Console.h"
#include "KMDataMeshNode.h"
#include "KMESHConditions.h"
#include "KMESHDataGroup.h"
#include "KMESHGroup.h"
#include "KORVANException.h"
#include "MutationSupport.h"
#include "TestSchemes.h"
#include "tests/ProcessRunner.h"
#include "PythonPeer.h"

using namespace MeshObjectTest;

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TransferFixture : public ::testing::Test {
  int study = newStudy();
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(study, 0, true)};
  KMESHDataMesh* dm = mesh->get_data_mesh();
  std::string dir;

  void SetUp() override {
    dir = (std::filesystem::path(KORVAN_TEST_SCRATCH) /
           ("transfer_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
              .string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  QString file(const char* name) const { return QString::fromStdString(dir + "/" + name); }
  std::string path(const char* name) const { return dir + "/" + name; }

  /// Two hexahedra side by side, their ten outer faces of the left block and the right block
  /// as quadrangles, and three groups: a material group of the left hexahedron, a boundary
  /// group of the left end faces and a group of kind 4 on the right end.
  void build() {
    const KMDataMeshNode* n[12];
    for (int i = 0; i < 12; ++i) n[i] = dm->add_node(i % 3, (i / 3) % 2, i / 6);
    auto at = [&](int x, int y, int z) { return n[x + 3 * y + 6 * z]; };
    // Forward in the data mesh's own order (the mirror of the right-handed one of the files).
    left = dm->add_volume(at(0, 0, 0), at(0, 1, 0), at(1, 1, 0), at(1, 0, 0), at(0, 0, 1), at(0, 1, 1),
                          at(1, 1, 1), at(1, 0, 1));
    right = dm->add_volume(at(1, 0, 0), at(1, 1, 0), at(2, 1, 0), at(2, 0, 0), at(1, 0, 1), at(1, 1, 1),
                           at(2, 1, 1), at(2, 0, 1));
    leftEnd = dm->add_face(at(0, 0, 0), at(0, 1, 0), at(0, 1, 1), at(0, 0, 1));
    rightEnd = dm->add_face(at(2, 0, 0), at(2, 0, 1), at(2, 1, 1), at(2, 1, 0));
    ASSERT_TRUE(left && right && leftEnd && rightEnd);
    material = addGroup(KMDataElem_Volume, "left block", GUIGroupMaterial, {left});
    boundary = addGroup(KMDataElem_Face, "inlet face", GUIGroupBoundary, {leftEnd});
    hidden = addGroup(KMDataElem_Face, "not written", GUIGroupNotWritten, {rightEnd});
  }

  KMESHGroup* addGroup(KMDataElemType type, const char* name, eGUIGroupType kind,
                       std::initializer_list<const KMDataMeshElem*> elems) {
    int id = 0;
    KMESHGroup* g = mesh->add_mesh_group(type, name, id);
    EXPECT_NE(g, nullptr);
    auto* dg = dynamic_cast<KMESHDataGroup*>(g->get_group_database());
    EXPECT_NE(dg, nullptr);
    dg->set_group_type(kind);
    for (const KMDataMeshElem* e : elems) dg->get_element_group().add_elem(e);
    return g;
  }

  const KMDataMeshElem* left = nullptr;
  const KMDataMeshElem* right = nullptr;
  const KMDataMeshElem* leftEnd = nullptr;
  const KMDataMeshElem* rightEnd = nullptr;
  KMESHGroup* material = nullptr;
  KMESHGroup* boundary = nullptr;
  KMESHGroup* hidden = nullptr;
};

struct Counts {
  int nodes, faces, volumes, hexas, groups;
  bool operator==(const Counts&) const = default;
};
Counts countsOf(KMESHMesh& m) {
  return {m.get_number_of_nodes(), m.get_number_of_faces(), m.get_volumes_count(), m.get_hexas_count(),
          int(m.get_mesh_groupIds().size())};
}

/// The groups of a mesh by name: (element type, size).
std::map<std::string, std::pair<int, int>> groupsOf(KMESHMesh& m) {
  std::map<std::string, std::pair<int, int>> groups;
  KMESHGroupIteratorPtr it = m.get_mesh_groups();
  while (it->more()) {
    KMESHGroup* g = it->next();
    groups[g->get_name()] = {int(g->get_group_database()->get_type()), g->get_group_database()->get_size()};
  }
  return groups;
}

/// The warnings and errors posted on the message console while it lives.
class ConsoleCatcher {
 public:
  ConsoleCatcher() : observer(new Observer(this)) {
    Viraz::MsgConsoleSingleton::Instance().connect_observer(observer);
  }
  ~ConsoleCatcher() {
    Viraz::MsgConsoleSingleton::Instance().disconnect_observer(observer);
    delete observer;
  }
  ConsoleCatcher(const ConsoleCatcher&) = delete;
  ConsoleCatcher& operator=(const ConsoleCatcher&) = delete;

  std::vector<std::string> warnings, errors;

 private:
  struct Observer : Viraz::MsgConsoleObserver {
    explicit Observer(ConsoleCatcher* c) : owner(c) {}
    void Warning(const char* text) override { owner->warnings.emplace_back(text); }
    void Message(const char*) override {}
    void Error(const char* text) override { owner->errors.emplace_back(text); }
    const char* Name() override { return "ConsoleCatcher"; }
    ConsoleCatcher* owner;
  };
  Observer* observer;
};

}  // namespace

TEST_F(TransferFixture, UnvRoundTripKeepsCountsAndGroups) {
  build();
  mesh->write_unv_file(file("two.unv"));
  // Every group has its name with underscores, the one of kind 4 too, though no writer has it.
  EXPECT_EQ(material->get_group_database()->get_internal_name(), "left_block");
  EXPECT_EQ(boundary->get_group_database()->get_internal_name(), "inlet_face");
  EXPECT_EQ(hidden->get_group_database()->get_internal_name(), "not_written");
  const std::string text = readAll(path("two.unv"));
  EXPECT_NE(text.find("left_block"), std::string::npos);
  EXPECT_NE(text.find("inlet_face"), std::string::npos);
  EXPECT_EQ(text.find("not_written"), std::string::npos);

  std::unique_ptr<KMESHMesh> back{KMESHCreator::get()->generate_mesh(study, 0, true)};
  ASSERT_EQ(back->read_unv_mesh(path("two.unv").c_str()), 1);
  EXPECT_EQ(back->get_number_of_nodes(), 12);
  EXPECT_EQ(back->get_hexas_count(), 2);
  EXPECT_EQ(back->get_number_of_faces(), 2);
  const auto groups = groupsOf(*back);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups.at("left_block"), std::make_pair(int(KMDataElem_Volume), 1));
  EXPECT_EQ(groups.at("inlet_face"), std::make_pair(int(KMDataElem_Face), 1));

  // Read groups start with kind 4, which no writer is handed; given their kinds back they
  // are written again and read as the same groups.
  back->write_unv_file(file("kinds4.unv"));
  EXPECT_EQ(readAll(path("kinds4.unv")).find("left_block"), std::string::npos);
  KMESHGroupIteratorPtr it = back->get_mesh_groups();
  while (it->more()) {
    KMESHDataGroupBase* dg = it->next()->get_group_database();
    EXPECT_EQ(dg->get_group_type(), GUIGroupNotWritten);
    dg->set_group_type(dg->get_type() == KMDataElem_Volume ? GUIGroupMaterial : GUIGroupBoundary);
  }
  back->write_unv_file(file("again.unv"));
  std::unique_ptr<KMESHMesh> third{KMESHCreator::get()->generate_mesh(study, 0, true)};
  ASSERT_EQ(third->read_unv_mesh(path("again.unv").c_str()), 1);
  EXPECT_EQ(countsOf(*third), countsOf(*back));
  EXPECT_EQ(groupsOf(*third), groups);
}

TEST_F(TransferFixture, UnvGroupsAfterABoundaryGroupTookTheirId) {
  build();
  mesh->write_unv_file(file("two.unv"));
  std::unique_ptr<KMESHMesh> back{KMESHCreator::get()->generate_mesh(study, 0, true)};
  ASSERT_NE(back->AddBoundaryGroup(KMDataElem_Face, "taken", 0), nullptr);
  ASSERT_EQ(back->read_unv_mesh(path("two.unv").c_str()), 1);
  const auto groups = groupsOf(*back);
  EXPECT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups.count("left_block"), 1u);
  EXPECT_EQ(groups.count("inlet_face"), 1u);
}

TEST_F(TransferFixture, VtuRoundTripKeepsCounts) {
  build();
  left->set_subdomain_id(4);
  for (bool binary : {false, true}) {
    const QString name = file(binary ? "binary.vtu" : "ascii.vtu");
    mesh->write_vtu_mesh(name, binary);
    std::unique_ptr<KMESHMesh> back{KMESHCreator::get()->generate_mesh(study, 0, true)};
    ASSERT_EQ(back->read_vtu_mesh(name.toStdString().c_str(), binary), 1);
    EXPECT_EQ(back->get_number_of_nodes(), 12);
    EXPECT_EQ(back->get_hexas_count(), 2);
    EXPECT_EQ(back->get_number_of_faces(), 2);
    EXPECT_TRUE(back->get_mesh_groupIds().empty());  // a VTU file carries no groups
    EXPECT_EQ(back->get_data_mesh()->look_for_element(1)->get_subdomain_id(), 4);
  }
}

TEST_F(TransferFixture, TruncatedFilesReadAsZeroAndLeaveTheMeshAsItWas) {
  build();
  mesh->write_unv_file(file("two.unv"));
  mesh->write_vtu_mesh(file("two.vtu"));
  for (const char* name : {"two.unv", "two.vtu"}) {
    const std::string text = readAll(path(name));
    const std::string cut = path((std::string("cut_") + name).c_str());
    std::ofstream(cut, std::ios::binary) << text.substr(0, text.size() / 2);

    std::unique_ptr<KMESHMesh> other{KMESHCreator::get()->generate_mesh(study, 0, true)};
    KMESHDataMesh* odm = other->get_data_mesh();
    const KMDataMeshNode* a = odm->add_node(0, 0, 0);
    const KMDataMeshNode* b = odm->add_node(1, 0, 0);
    const KMDataMeshNode* c = odm->add_node(0, 1, 0);
    odm->add_face(a, b, c);
    int id = 0;
    other->add_mesh_group(KMDataElem_Face, "kept", id);
    const Counts before = countsOf(*other);
    const int result = std::string(name).ends_with(".unv") ? other->read_unv_mesh(cut.c_str())
                                                           : other->read_vtu_mesh(cut.c_str());
    EXPECT_EQ(result, 0) << name;
    EXPECT_EQ(countsOf(*other), before) << name;
    EXPECT_EQ(odm->look_for_node(1), a);
    // A missing file too.
    EXPECT_EQ(other->read_unv_mesh(path("missing.unv").c_str()), 0);
    EXPECT_EQ(other->read_vtu_mesh(path("missing.vtu").c_str()), 0);
    EXPECT_EQ(countsOf(*other), before);
  }
}

TEST_F(TransferFixture, ReadersRefuseAMeshWithAShape) {
  build();
  mesh->write_unv_file(file("two.unv"));
  std::unique_ptr<KMESHMesh> other{KMESHCreator::get()->generate_mesh(study, 0, true)};
  EXPECT_EQ(other->read_pvtu_mesh(path("none.pvtu").c_str()), 0);
  other->set_mesh_shape(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  auto message = [](auto call) {
    try {
      call();
    } catch (const KORVANException& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_NE(message([&] { other->read_unv_mesh(path("two.unv").c_str()); }).find("\"a shape to mesh has already been defined\""),
            std::string::npos);
  EXPECT_NE(message([&] { other->read_vtu_mesh(path("two.vtu").c_str()); }).find("\"a shape to mesh has already been defined\""),
            std::string::npos);
  EXPECT_NE(message([&] { other->read_pvtu_mesh(path("two.pvtu").c_str()); }).find("\"a shape to mesh has already been defined\""),
            std::string::npos);
  EXPECT_NE(message([&] { other->read_stl_mesh(path("two.stl").c_str()); }).find("\"-=*Error: shape to mesh is already defined\""),
            std::string::npos);
  EXPECT_EQ(other->get_number_of_nodes(), 0);
  // With a null shape it reads again.
  other->set_mesh_shape(TopoDS_Shape());
  EXPECT_EQ(other->read_unv_mesh(path("two.unv").c_str()), 1);
  EXPECT_EQ(other->get_number_of_nodes(), 12);
}

TEST_F(TransferFixture, ADataMeshArgumentHandsNoGroups) {
  build();
  mesh->ExportAbaqusMesh(file("own.inp"));
  mesh->ExportAbaqusMesh(file("given.inp"), dm);
  const std::string own = readAll(path("own.inp")), given = readAll(path("given.inp"));
  EXPECT_NE(own.find("inlet_face"), std::string::npos);
  EXPECT_NE(own.find("left_block"), std::string::npos);
  EXPECT_EQ(own.find("not_written"), std::string::npos);
  EXPECT_EQ(given.find("inlet_face"), std::string::npos);
  EXPECT_EQ(given.find("left_block"), std::string::npos);
  EXPECT_NE(given.find("*NODE"), std::string::npos);
}

TEST_F(TransferFixture, KindTenAndElevenReachTheirWriters) {
  build();
  boundary->get_group_database()->set_group_type(GUIGroupBoundaryRegistered);
  mesh->write_unv_file(file("ten.unv"));
  EXPECT_NE(readAll(path("ten.unv")).find("inlet_face"), std::string::npos);
  // Kind 1 goes to no UNV table column.
  boundary->get_group_database()->set_group_type(GUIGroupContactTarget);
  mesh->write_unv_file(file("one.unv"));
  EXPECT_EQ(readAll(path("one.unv")).find("inlet_face"), std::string::npos);
}

// A contact of the study gives the mesh its target side under the contact's id and its master
// side under the negative: the MFEM export writes the mesh with the target side in the boundary
// and says that the master side, which no MFEM attribute can name, is left out.
TEST_F(TransferFixture, MfemExportOfAMeshWithAContactLeavesOutTheMasterSide) {
  build();
  for (const auto& [kind, id, face] : {std::tuple{GUIGroupContactTarget, 7, leftEnd}, std::tuple{GUIGroupContactMaster, -7, rightEnd}}) {
    KMESHGroup* g = mesh->AddContactGroup(kind, KMDataElem_Face, "slide", id, nullptr);
    ASSERT_NE(g, nullptr);
    auto* dg = dynamic_cast<KMESHDataGroup*>(g->get_group_database());
    ASSERT_NE(dg, nullptr);
    dg->set_group_type(kind);
    dg->get_element_group().add_elem(face);
  }
  ConsoleCatcher console;
  ASSERT_NO_THROW(mesh->write_mfem_mesh(file("contact.mesh"), false));
  EXPECT_TRUE(console.errors.empty()) << ::testing::PrintToString(console.errors);
  bool named = false;
  for (const std::string& w : console.warnings) named = named || w.find("contact side slide has the id -7") != std::string::npos;
  EXPECT_TRUE(named) << ::testing::PrintToString(console.warnings);
  const std::string text = readAll(path("contact.mesh"));
  const std::size_t at = text.find("\nboundary\n");
  ASSERT_NE(at, std::string::npos) << text;
  std::istringstream section(text.substr(at + 10));
  int count = 0;
  section >> count;
  std::set<int> attributes;
  for (int k = 0; k < count; ++k) {
    int attribute = 0, geometry = 0, a = 0, b = 0, c = 0, d = 0;
    section >> attribute >> geometry >> a >> b >> c >> d;
    attributes.insert(attribute);
  }
  EXPECT_EQ(count, 2);
  EXPECT_EQ(attributes, (std::set<int>{boundary->get_group_database()->get_id(), 7}));
}

TEST_F(TransferFixture, FrontIstrWithoutConditionListsAndFailedWrites) {
  build();
  EXPECT_NO_THROW(mesh->ExportISTRMesh(file("mesh.msh")));
  EXPECT_TRUE(QFile::exists(file("mesh.msh")));
  const std::string text = readAll(path("mesh.msh"));
  EXPECT_EQ(text.find("!AMPLITUDE"), std::string::npos);
  EXPECT_EQ(text.find("!INITIAL"), std::string::npos);

  // A file that cannot be made: the writers raise "Export failed", or pass on the driver's
  // own exception naming the file and the system's reason (the UNV, Abaqus and FrontISTR
  // writers raise std::runtime_error).
  const QString nowhere = file("no/such/folder/mesh.x");
  for (auto write : std::initializer_list<std::function<void()>>{
           [&] { mesh->write_vtu_mesh(nowhere); }, [&] { mesh->write_unv_file(nowhere); },
           [&] { mesh->ExportAbaqusMesh(nowhere); }, [&] { mesh->ExportISTRMesh(nowhere); }}) {
    try {
      write();
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
      const std::string text = e.what();
      EXPECT_TRUE(text.find("Export failed") != std::string::npos ||
                  text.find(nowhere.toStdString() + " cannot be written: " + std::strerror(ENOENT)) != std::string::npos)
          << text;
    }
  }
}

TEST_F(TransferFixture, EveryWriterWritesItsFileAndMeshioReadsTheExchangeFormats) {
  build();
  // The material group has no property or material number (the Nastran writer refuses it).
  mesh->delete_group(material->get_group_database()->get_id());
  struct Case {
    const char* format;
    std::function<void()> write;
    const char* file;
  };
  const std::vector<Case> cases = {
      {"MFEM", [&] { mesh->write_mfem_mesh(file("m.mesh")); }, "m.mesh"},
      {"SU2", [&] { mesh->write_su2_mesh(file("m.su2")); }, "m.su2"},
      {"Nastran", [&] { mesh->ExportNastranMesh(file("m.bdf")); }, "m.bdf"},
      {"OpenRadioss", [&] { mesh->write_radioss_mesh(file("m_0000.rad")); }, "m_0000.rad"},
      {"DAT", [&] { mesh->write_dat_file(file("m.dat")); }, "m.dat"},
      {"STL", [&] { mesh->write_stl_file(file("m.stl")); }, "m.stl"},
      {"Gmsh", [&] { mesh->write_gmsh_mesh(file("m.msh")); }, "m.msh"},
      {"Gmsh", [&] { mesh->write_gmsh_mesh(file("aster.msh"), false, nullptr, true); }, "aster.msh"},
      {"Code_Aster", [&] { mesh->write_aster_mail_mesh(file("m.mail")); }, "m.mail"},
      {"APDL", [&] { mesh->ExportApdlMesh(file("m.cdb")); }, "m.cdb"},
      {"AVS", [&] { mesh->writeAvsUcdFile(file("m.avs"), kvMsh::MeshTopoType(0), false); }, "m.avs"},
      {"Abaqus", [&] { mesh->ExportAbaqusMesh(file("m.inp")); }, "m.inp"},
      {"CGNS", [&] { mesh->write_cgns_mesh(file("m.cgns")); }, "m.cgns"},
      {"CGNS", [&] { mesh->ExportCGNS(file("named.cgns")); }, "named.cgns"},
      {"Elmer", [&] { mesh->write_elmer_mesh(file("elmer")); }, "elmer/mesh.header"},
      {"OpenFOAM", [&] { mesh->write_openfoam_mesh(file("foam")); }, "foam/constant/polyMesh/points"},
  };
  for (const Case& c : cases) {
    EXPECT_NO_THROW(c.write()) << c.format;
    EXPECT_GT(std::filesystem::exists(path(c.file)) ? std::filesystem::file_size(path(c.file)) : 0u, 0u)
        << c.format;
  }
  EXPECT_NO_THROW(mesh->write_lsdyna_mesh(file("m.k")));
  EXPECT_TRUE(std::filesystem::exists(path("m.k")));
  // The mesh marks no element as primary (it was never assembled from parts): the Elmer folder
  // holds its two hexahedra all the same, in body 1.
  {
    std::istringstream header(readAll(path("elmer/mesh.header")));
    long nodes = 0, elements = 0;
    header >> nodes >> elements;
    EXPECT_EQ(nodes, 12);
    EXPECT_EQ(elements, 2);
    std::istringstream lines(readAll(path("elmer/mesh.elements")));
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream in(line);
      long id = 0, body = 0, type = 0;
      in >> id >> body >> type;
      EXPECT_EQ(body, 1) << line;
      EXPECT_EQ(type, 808) << line;
      ++count;
    }
    EXPECT_EQ(count, 2);
  }

  // An independent reader finds the data mesh in every format it knows: the 12 nodes at their
  // very coordinates and the two hexahedra, each a unit cube of positive volume (a mesh without
  // parts: the Nastran writer puts its elements under a property of their own, the Abaqus
  // writer writes them as continuum solids). The Nastran file is bulk data to include: meshio
  // wants the "BEGIN BULK" before it.
  {
    std::ofstream bulk(path("m-bulk.bdf"), std::ios::binary);
    bulk << "BEGIN BULK\n" << readAll(path("m.bdf"));
  }
  const std::string script =
      "import sys, meshio\n"
      "with open(sys.argv[1], 'w') as out:\n"
      "    for f, fmt in zip(sys.argv[2::2], sys.argv[3::2]):\n"
      "        m = meshio.read(f, file_format=fmt)\n"
      "        name = f.rsplit('/', 1)[-1]\n"
      "        out.write('n %s %d\\n' % (name, len(m.points)))\n"
      "        for p in m.points:\n"
      "            out.write('p %s %s\\n' % (name, ' '.join(repr(float(v)) for v in p)))\n"
      "        for b in m.cells:\n"
      "            if b.type == 'hexahedron':\n"
      "                for c in b.data:\n"
      "                    out.write('h %s %s\\n' % (name, ' '.join(repr(float(v)) for i in c for v in m.points[i])))\n";
  const std::vector<std::tuple<std::string, std::string, bool>> readable = {
      {"m.msh", "gmsh", true}, {"m.su2", "su2", true}, {"m-bulk.bdf", "nastran", true}, {"m.inp", "abaqus", true}};
  std::vector<std::string> argv = {KORVAN_PYTHON3, "-c", script, path("meshio.txt")};
  for (const auto& [name, format, cells] : readable) {
    argv.push_back(path(name.c_str()));
    argv.push_back(format);
  }
  const MeshVaultTest::RunResult r =
      MeshVaultTest::runProcess(argv, {"PYTHONPATH="}, path("meshio.log"), path("meshio.err"), 120);
  ASSERT_TRUE(r.finished && r.exitCode == 0) << readAll(path("meshio.err"));

  typedef std::array<double, 3> P;
  std::multiset<P> nodes;
  for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(); it->more();) {
    const KMDataMeshNode* n = it->next();
    nodes.insert({n->X(), n->Y(), n->Z()});
  }
  std::map<std::string, std::multiset<P>> points;
  std::map<std::string, std::vector<double>> volumes;
  std::istringstream lines(readAll(path("meshio.txt")));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string what, name;
    in >> what >> name;
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    if (what == "p" && v.size() == 3) points[name].insert({v[0], v[1], v[2]});
    if (what != "h" || v.size() != 24) continue;
    // Six tetrahedra around the diagonal from corner 0 to corner 6: exact for a hexahedron of
    // plane sides, positive when the corners are in the usual right-handed order.
    auto at = [&](int k) { return P{v[std::size_t(3 * k)], v[std::size_t(3 * k + 1)], v[std::size_t(3 * k + 2)]}; };
    double volume = 0;
    for (const auto& [b, c] : std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 7}, {7, 4}, {4, 5}, {5, 1}}) {
      const P o = at(0), e = at(6), pb = at(b), pc = at(c);
      const P u{pb[0] - o[0], pb[1] - o[1], pb[2] - o[2]}, w{pc[0] - o[0], pc[1] - o[1], pc[2] - o[2]},
          d{e[0] - o[0], e[1] - o[1], e[2] - o[2]};
      volume += (u[0] * (w[1] * d[2] - w[2] * d[1]) - u[1] * (w[0] * d[2] - w[2] * d[0]) + u[2] * (w[0] * d[1] - w[1] * d[0])) / 6;
    }
    volumes[name].push_back(volume);
  }
  for (const auto& [name, format, cells] : readable) {
    SCOPED_TRACE(name);
    EXPECT_EQ(points[name], nodes);
    ASSERT_EQ(volumes[name].size(), cells ? 2u : 0u);
    for (double v : volumes[name]) EXPECT_NEAR(v, 1.0, 1e-14);
  }
}

TEST_F(TransferFixture, FrontIstrHandsAmplitudesEvenWithADataMeshArgument) {
  build();
  kvMsh::KMESHBoundaryConditions amps;
  amps.addBC(1, 0, "ramp", {0.0, 1.0}, {0.0, 2.0});
  kvMsh::KMESHBodyConditions body;
  body.addBodyC(2, 0, "gravity", {1.0, 1.0}, {0.0, 5.0});
  mesh->set_amp_group(&amps);
  mesh->set_bodyc_amp_group(&body);
  mesh->ExportISTRMesh(file("given.msh"), dm);
  const std::string text = readAll(path("given.msh"));
  EXPECT_NE(text.find("!AMPLITUDE, NAME=ramp"), std::string::npos) << text;
  EXPECT_NE(text.find("!AMPLITUDE, NAME=gravity"), std::string::npos);
  EXPECT_EQ(text.find("inlet_face"), std::string::npos);
  // The lists keep their conditions (the writer deleted only its copies).
  EXPECT_EQ(amps.get_conditions().size(), 1u);
  mesh->set_amp_group(nullptr);
  mesh->set_bodyc_amp_group(nullptr);
}

TEST_F(TransferFixture, StlAndCgnsReadersReadWhatTheWritersWrote) {
  build();
  mesh->write_stl_file(file("m.stl"));
  std::unique_ptr<KMESHMesh> other{KMESHCreator::get()->generate_mesh(study, 0, true)};
  EXPECT_EQ(other->read_stl_mesh(path("m.stl").c_str()), 1);
  EXPECT_GT(other->get_number_of_faces(), 0);
  // A file that is not there reads as 0 and leaves the mesh as it was.
  const Counts before = countsOf(*other);
  EXPECT_EQ(other->read_stl_mesh(path("missing.stl").c_str()), 0);
  EXPECT_EQ(countsOf(*other), before);

  std::string name;
  mesh->ExportCGNS(file("m.cgns"));
  std::unique_ptr<KMESHMesh> third{KMESHCreator::get()->generate_mesh(study, 0, true)};
  EXPECT_EQ(third->CGNSToMesh(path("m.cgns").c_str(), 0, name), 0);
  EXPECT_EQ(third->get_hexas_count(), 2);
  EXPECT_EQ(name, "Mesh_" + std::to_string(dm->get_dp_id()));
  EXPECT_NE(third->CGNSToMesh(path("missing.cgns").c_str(), 0, name), 0);
}

// The CGNS export writes the file anew: a second export over the first holds the new mesh
// alone, where it was added as the file's second base and readers went on taking the first.
// So does the part file of a part meshed again (its base named after the new data mesh).
TEST_F(TransferFixture, CgnsExportOverAnEarlierFileHoldsTheNewMeshAlone) {
  build();
  std::unique_ptr<KMESHMesh> smaller{KMESHCreator::get()->generate_mesh(study, 0, true)};
  KMESHDataMesh* sdm = smaller->get_data_mesh();
  const KMDataMeshNode* n[4];
  for (int i = 0; i < 4; ++i) n[i] = sdm->add_node(i == 1, i == 2, i == 3);
  ASSERT_TRUE(sdm->add_volume(n[0], n[2], n[1], n[3]));
  ASSERT_NE(sdm->get_dp_id(), dm->get_dp_id());
  const std::vector<std::pair<const char*, void (KMESHMesh::*)(const QString&, const KMESHDataMesh*)>> exports = {
      {"export", &KMESHMesh::write_cgns_mesh}, {"part file", &KMESHMesh::ExportCGNS}};
  for (const auto& [what, write] : exports) {
    SCOPED_TRACE(what);
    std::remove(path("m.cgns").c_str());
    (mesh.get()->*write)(file("m.cgns"), nullptr);
    (smaller.get()->*write)(file("m.cgns"), nullptr);

    std::string name;
    std::unique_ptr<KMESHMesh> back{KMESHCreator::get()->generate_mesh(study, 0, true)};
    EXPECT_EQ(back->CGNSToMesh(path("m.cgns").c_str(), 0, name), 0);
    EXPECT_EQ(back->get_number_of_nodes(), 4);
    EXPECT_EQ(back->get_volumes_count(), 1);
    EXPECT_EQ(back->get_hexas_count(), 0);
    std::unique_ptr<KMESHMesh> second{KMESHCreator::get()->generate_mesh(study, 0, true)};
    EXPECT_NE(second->CGNSToMesh(path("m.cgns").c_str(), 1, name), 0);  // no second base
    EXPECT_EQ(second->get_number_of_nodes(), 0);
  }
}

TEST_F(TransferFixture, WhatAWriterNotesReachesTheConsole) {
  build();
  // A part without elements has no element shape: the APDL file is written, with a note.
  addGroup(KMDataElem_Volume, "empty part", GUIGroupMaterial, {});
  {
    ConsoleCatcher console;
    EXPECT_NO_THROW(mesh->ExportApdlMesh(file("m.cdb")));
    ASSERT_EQ(console.warnings.size(), 2u);
    // The right block is in no part and not written: said, not silent. The left block, of a mesh
    // never assembled from parts, is written by its part.
    EXPECT_EQ(console.warnings[0], "Warning: Apdl export: 1 volume(s) of the mesh belong to no part and are not written\n");
    const std::string& note = console.warnings[1];
    EXPECT_EQ(note, "Warning: Apdl export: no supported element shape for part(s) empty_part.\n") << note;
    EXPECT_TRUE(console.errors.empty());
  }
  // A failed run tells why before it raises "Export failed".
  auto empty = std::unique_ptr<KMESHMesh>(KMESHCreator::get()->generate_mesh(study, 1, true));
  ConsoleCatcher console;
  EXPECT_THROW(empty->write_vtu_mesh(file("empty.vtu")), KORVANException);
  EXPECT_EQ(console.errors, std::vector<std::string>{"Error: Empty mesh (no elements)\n"});
  // A clean run posts nothing.
  console.errors.clear();
  mesh->write_vtu_mesh(file("m.vtu"));
  EXPECT_TRUE(console.warnings.empty());
  EXPECT_TRUE(console.errors.empty());
}

namespace {

// What a reader notes reaches the console too: a file read with element records left out
// warns how many (the mesh is read), a file that cannot be read says why (nothing is read), a
// clean read posts nothing. Before, the import of a file losing elements said nothing at all.
TEST_F(TransferFixture, WhatAReaderNotesReachesTheConsole) {
  build();
  mesh->write_unv_file(file("two.unv"));
  mesh->write_vtu_mesh(file("two.vtu"));
  std::string lossy = readAll(path("two.unv"));
  // One more element record, of a descriptor no element kind has.
  const std::size_t elements = lossy.find("\n  2412\n");
  ASSERT_NE(elements, std::string::npos);
  lossy.insert(elements + 8, "       900       999         1         1         7         3\n"
                             "         1         2         3\n");
  std::ofstream(path("lossy.unv"), std::ios::binary) << lossy;
  const std::string text = readAll(path("two.vtu"));
  std::ofstream(path("cut.vtu"), std::ios::binary) << text.substr(0, text.size() / 2);
  const struct {
    const char* file;
    int result;
    const char* warning;
    const char* error;
  } cases[] = {
      {"two.unv", 1, nullptr, nullptr},
      {"two.vtu", 1, nullptr, nullptr},
      {"lossy.unv", 1, ": 1 element record(s) of no supported descriptor", nullptr},
      {"cut.vtu", 0, nullptr, "Error: VTU import of "},
      {"missing.unv", 0, nullptr, "Error: UNV import: cannot open the file "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::unique_ptr<KMESHMesh> back{KMESHCreator::get()->generate_mesh(study, 0, true)};
    ConsoleCatcher console;
    const std::string name = path(c.file);
    const int result = name.ends_with(".unv") ? back->read_unv_mesh(name.c_str()) : back->read_vtu_mesh(name.c_str());
    EXPECT_EQ(result, c.result);
    ASSERT_EQ(console.warnings.size(), c.warning ? 1u : 0u) << ::testing::PrintToString(console.warnings);
    if (c.warning) {
      EXPECT_EQ(console.warnings[0].rfind("Warning: UNV import of ", 0), 0u) << console.warnings[0];
      EXPECT_NE(console.warnings[0].find(c.warning), std::string::npos) << console.warnings[0];
    }
    ASSERT_EQ(console.errors.size(), c.error ? 1u : 0u) << ::testing::PrintToString(console.errors);
    if (c.error) {
      EXPECT_EQ(console.errors[0].rfind(c.error, 0), 0u) << console.errors[0];
    }
    if (c.result == 1) {
      EXPECT_EQ(back->get_hexas_count(), 2);
    }
  }
}

// The import of a part's mesh file refuses each damaged VTU sample that once stopped VTK (a
// crash, a loop, allocations sized from its counts), each read in a child process under a time
// and memory limit: nothing is read, the mesh stays empty and the console says why.
TEST_F(TransferFixture, DamagedVtuSamplesAreRefusedByTheImportWithTheReason) {
  const char* const samples[] = {"crash_NumberOfCells_negative.vtu", "hang_NumberOfComponents_2e40.vtu",
                                 "oom_NumberOfPoints_2147483647.vtu", "oom_compressed_block_header.vtu",
                                 "length_error_NumberOfComponents_negative.vtu"};
  Viraz::IsolatedLimits limits;
  limits.seconds = 30;
  limits.memory = 3ULL << 30;
  for (const char* sample : samples) {
    SCOPED_TRACE(sample);
    const std::string name = std::string(DRIVERVTK_TEST_DATA) + "/" + sample;
    ASSERT_TRUE(std::filesystem::exists(name));
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string& out) {
          std::unique_ptr<KMESHMesh> back{KMESHCreator::get()->generate_mesh(study, 0, true)};
          ConsoleCatcher console;
          const int result = back->read_vtu_mesh(name.c_str());
          out = result == 0 && back->get_data_mesh()->get_number_of_nodes() == 0 && console.errors.size() == 1 &&
                        console.errors[0].rfind("Error: VTU import of ", 0) == 0
                    ? "refused"
                    : "read " + std::to_string(result) + ", " + ::testing::PrintToString(console.errors);
          return true;
        },
        limits);
    ASSERT_TRUE(o.ok()) << o.describe();
    EXPECT_EQ(o.data, "refused");
  }
}

// Damaged copies of a part's universal file, each imported in a child process under a time and
// memory limit: read (and then no error posted), or refused with the mesh left empty and the
// reason on the console; never a crash, hang, exit or escaping exception.
TEST_F(TransferFixture, MutantsOfAPartsUniversalFileAreImportedOrRefused) {
  build();
  mesh->write_unv_file(file("two.unv"));
  const MutationTest::Summary s = MutationTest::runMutants(
      readAll(path("two.unv")), path("mutant.unv"), 5200, 300, [&](const std::string& name) -> std::string {
        std::unique_ptr<KMESHMesh> back{KMESHCreator::get()->generate_mesh(study, 0, true)};
        ConsoleCatcher console;
        const int result = back->read_unv_mesh(name.c_str());
        if (result == 1) return console.errors.empty() ? "read" : "read with an error posted";
        if (back->get_data_mesh()->get_number_of_nodes() != 0) return "refused, but the mesh holds nodes";
        return console.errors.size() == 1 ? "refused" : "refused without one error";
      });
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.read, 0);
  EXPECT_GT(s.refused, 0);
}

}  // namespace

namespace {

const std::string kindsScripts = [] {
  std::string d = KORVAN_TEST_DATA;
  d.erase(d.size() - std::string("/tests/data").size());
  return d + "/MeshObject/tests/data";
}();

bool runPython3(const std::vector<std::string>& args, const std::string& dir, int timeout = 300) {
  std::vector<std::string> argv = {KORVAN_PYTHON3};
  argv.insert(argv.end(), args.begin(), args.end());
  const MeshVaultTest::RunResult r =
      MeshVaultTest::runProcess(argv, {"PYTHONPATH=", "OMP_NUM_THREADS=1"}, dir + "/py.out", dir + "/py.err", timeout);
  return r.finished && r.exitCode == 0;
}

}  // namespace

// Meshes that gmsh makes of tetrahedra, hexahedra and prisms, linear and quadratic, imported
// from gmsh's universal files in a folder whose name has blanks, a comma and accents: every
// writer of an exchange format gives each element back with its nodes at their places, and the
// groups the format carries with the sizes of gmsh's physical groups; the counts by kind and
// order are gmsh's. (A universal file has no
// 27-node hexahedron, so none is imported that way.) A VTU file that meshio wrote of the same
// mesh imports to the same counts.
TEST_F(TransferFixture, GmshMeshesOfEveryKindKeepTheirElementsAndGroupsThroughTheWriters) {
  const std::string folder = dir + "/gmsh made, \xc3\xa9t\xc3\xa9";
  std::filesystem::create_directories(folder);
  if (!PythonPeer::usable(KORVAN_PYTHON3, "gmsh, meshio, vtk")) GTEST_SKIP() << "python's gmsh, meshio or vtk is not installed";
  ASSERT_TRUE(runPython3({kindsScripts + "/gmsh_kinds.py", folder}, dir)) << readAll(dir + "/py.err");
  for (const char* kind : {"tet1", "tet2", "hex1", "hex20", "prism1", "prism15"}) {
    SCOPED_TRACE(kind);
    const std::string base = folder + "/" + kind;
    std::unique_ptr<KMESHMesh> m{KMESHCreator::get()->generate_mesh(study, 0, true)};
    ASSERT_EQ(m->read_unv_mesh((base + ".unv").c_str()), 1);
    {
      std::istringstream gmshCounts(readAll(base + ".counts"));
      std::vector<int> c;
      for (int v; gmshCounts >> v;) c.push_back(v);
      ASSERT_EQ(c.size(), 11u);
      const KMDataElementOrder L = KMDataOrder_Linear, Q = KMDataOrder_Quadratic;
      EXPECT_EQ((std::vector<int>{m->get_number_of_nodes(), m->get_triangles_count(L), m->get_triangles_count(Q),
                                  m->get_quads_count(L), m->get_quads_count(Q), m->get_tetras_count(L),
                                  m->get_tetras_count(Q), m->get_hexas_count(L), m->get_hexas_count(Q),
                                  m->get_prisms_count(L), m->get_prisms_count(Q)}),
                c);
      EXPECT_EQ(m->get_number_of_faces(), c[1] + c[2] + c[3] + c[4]);
      EXPECT_EQ(m->get_volumes_count(), c[5] + c[6] + c[7] + c[8] + c[9] + c[10]);
    }
    // The groups as the solver decks use them: the volume as a material, the faces as a boundary.
    KMESHGroupIteratorPtr it = m->get_mesh_groups();
    while (it->more()) {
      KMESHDataGroupBase* dg = it->next()->get_group_database();
      dg->set_group_type(dg->get_type() == KMDataElem_Volume ? GUIGroupMaterial : GUIGroupBoundary);
    }
    const bool linear = std::string(kind).ends_with('1');
    const bool prism15 = std::string(kind) == "prism15";
    struct Writer {
      const char* suffix;
      const char* format;
      const char* dims;    // the element dimensions the format holds
      const char* groups;  // the groups it carries
      std::function<void(const QString&)> write;
    };
    const std::vector<Writer> writers = {
        {" out.msh", "gmsh", "23", "inlet_face", [&](const QString& f) { m->write_gmsh_mesh(f); }},
        // Named for Code_Aster, the groups are numbered and the boundary is a set of nodes.
        {" aster.msh", "gmsh", "3", "-",
         [&](const QString& f) { m->write_gmsh_mesh(f, false, nullptr, true); }},
        {" out.unv", "unv", "23", "inlet_face,solid_body", [&](const QString& f) { m->write_unv_file(f); }},
        {" out.vtu", "vtu", "23", "-", [&](const QString& f) { m->write_vtu_mesh(f); }},
        {" binary.vtu", "vtu", "23", "-", [&](const QString& f) { m->write_vtu_mesh(f, true); }},
        // meshio reads no 15-node prism.
        {" out.inp", "abaqus", prism15 ? "" : "3", "-", [&](const QString& f) { m->ExportAbaqusMesh(f); }},
        // SU2 has linear elements only.
        {" out.su2", "su2", linear ? "23" : "", "-", [&](const QString& f) { m->write_su2_mesh(f); }},
    };
    std::vector<std::string> argv = {kindsScripts + "/compare_kinds.py", base + ".msh", base + ".diff"};
    for (const Writer& w : writers) {
      if (!*w.dims) continue;
      EXPECT_NO_THROW(w.write(QString::fromStdString(base + w.suffix))) << w.suffix;
      argv.insert(argv.end(), {base + w.suffix, w.format, w.dims, w.groups});
    }
    EXPECT_TRUE(runPython3(argv, dir)) << readAll(base + ".diff") << readAll(dir + "/py.err");

    std::ostringstream fromUnv, fromVtu;
    m->Dump(fromUnv);
    if (!std::filesystem::exists(base + ".meshio.vtu")) continue;  // meshio reads no 15-node prism
    std::unique_ptr<KMESHMesh> v{KMESHCreator::get()->generate_mesh(study, 0, true)};
    ASSERT_EQ(v->read_vtu_mesh((base + ".meshio.vtu").c_str()), 1);
    v->Dump(fromVtu);
    EXPECT_EQ(fromVtu.str(), fromUnv.str());
  }
}

// A CGNS file that cannot be read, cut short or one of the damaged samples that once stopped
// the CGNS library, imported into a mesh that holds a triangle and a group: the import says it
// failed, the mesh is as it was, and the console says why, as for the other formats.
TEST_F(TransferFixture, DamagedCgnsFilesAreRefusedByTheImportWithTheReason) {
  build();
  mesh->ExportCGNS(file("m.cgns"));
  const std::string text = readAll(path("m.cgns"));
  std::vector<std::string> names;
  for (std::size_t cut : {std::size_t(0), std::size_t(100), text.size() / 2, text.size() - 10}) {
    names.push_back(path(("cut " + std::to_string(cut) + ".cgns").c_str()));
    std::ofstream(names.back(), std::ios::binary) << text.substr(0, cut);
  }
  names.push_back(path("missing.cgns"));
  for (const char* sample : {"crash_abort_type_attr_int64.cgns", "crash_segv_ZoneType_string1000.cgns",
                             "crash_segv_type_attr_unknown_code.cgns", "exit1_ElementRange_dims_2e31.cgns",
                             "oom_ElementConnectivity_dims_2e31.cgns"})
    names.push_back(std::string(DRIVERCGNS_TEST_DATA) + "/" + sample);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::unique_ptr<KMESHMesh> other{KMESHCreator::get()->generate_mesh(study, 0, true)};
    KMESHDataMesh* odm = other->get_data_mesh();
    odm->add_face(odm->add_node(0, 0, 0), odm->add_node(1, 0, 0), odm->add_node(0, 1, 0));
    int id = 0;
    other->add_mesh_group(KMDataElem_Face, "kept", id);
    const Counts before = countsOf(*other);
    ConsoleCatcher console;
    std::string meshName;
    EXPECT_NE(other->CGNSToMesh(name.c_str(), 0, meshName), 0);
    EXPECT_EQ(countsOf(*other), before);
    ASSERT_EQ(console.errors.size(), 1u) << ::testing::PrintToString(console.warnings);
    EXPECT_EQ(console.errors[0].rfind("Error: CGNS import of ", 0), 0u) << console.errors[0];
  }
  // A file that reads posts nothing.
  std::unique_ptr<KMESHMesh> back{KMESHCreator::get()->generate_mesh(study, 0, true)};
  ConsoleCatcher console;
  std::string meshName;
  EXPECT_EQ(back->CGNSToMesh(path("m.cgns").c_str(), 0, meshName), 0);
  EXPECT_EQ(back->get_hexas_count(), 2);
  EXPECT_TRUE(console.errors.empty() && console.warnings.empty()) << ::testing::PrintToString(console.errors);
}

// STL files that meshio writes, text and binary, of the triangles gmsh makes on a sphere: the
// import reads every triangle, on as many nodes as the surface has.
TEST_F(TransferFixture, StlFilesThatMeshioWritesImportWithTheirTrianglesAndNodes) {
  if (!PythonPeer::usable(KORVAN_PYTHON3, "gmsh, meshio")) GTEST_SKIP() << "python's gmsh or meshio is not installed";
  const std::string script =
      "import sys, gmsh, meshio\n"
      "gmsh.initialize()\n"
      "gmsh.option.setNumber('General.Terminal', 0)\n"
      "gmsh.model.occ.addSphere(0, 0, 0, 1)\n"
      "gmsh.model.occ.synchronize()\n"
      "gmsh.option.setNumber('Mesh.MeshSizeMax', 0.2)\n"
      "gmsh.model.mesh.generate(2)\n"
      "gmsh.write(sys.argv[1] + '/sphere.msh')\n"
      "gmsh.finalize()\n"
      "m = meshio.read(sys.argv[1] + '/sphere.msh')\n"
      "tri = [c for c in m.cells if c.type == 'triangle'][0].data\n"
      "used = sorted(set(tri.flatten()))\n"
      "s = meshio.Mesh(m.points, [('triangle', tri)])\n"
      "meshio.write(sys.argv[1] + '/text, sphere.stl', s, file_format='stl', binary=False)\n"
      "meshio.write(sys.argv[1] + '/binary, sphere.stl', s, file_format='stl', binary=True)\n"
      "open(sys.argv[1] + '/counts.txt', 'w').write('%d %d\\n' % (len(tri), len(used)))\n";
  ASSERT_TRUE(runPython3({"-c", script, dir}, dir)) << readAll(dir + "/py.err");
  std::istringstream counts(readAll(dir + "/counts.txt"));
  int triangles = 0, nodes = 0;
  counts >> triangles >> nodes;
  ASSERT_GT(triangles, 100);
  for (const char* name : {"text, sphere.stl", "binary, sphere.stl"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<KMESHMesh> m{KMESHCreator::get()->generate_mesh(study, 0, true)};
    ConsoleCatcher console;
    ASSERT_EQ(m->read_stl_mesh(path(name).c_str()), 1);
    EXPECT_EQ(m->get_triangles_count(), triangles);
    EXPECT_EQ(m->get_number_of_faces(), triangles);
    EXPECT_EQ(m->get_number_of_nodes(), nodes);
    EXPECT_TRUE(console.errors.empty() && console.warnings.empty()) << ::testing::PrintToString(console.warnings);
  }
}
