#include "../../Driver/tests/DriverTestSupport.h"

#include "DriverCGNS_Read.h"
#include "DriverCGNS_Write.h"
#include "IsolatedRead.h"
#include "../../../../Base/tests/FullDisk.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <cgnslib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <set>

using namespace DriverTest;

namespace {
std::string path(const std::string& name) { return scratch("cgns", name); }

// Writes the elements of the fixture that `keep` selects and lets VTK's CGNS reader check them.
void checkWithVtk(const std::string& name, const std::function<bool(const FixtureElement&)>& keep) {
  KMESHDataMesh mesh(7, true);
  std::vector<FixtureElement> expected;
  for (const FixtureElement& x : buildAllKinds(mesh)) {
    if (keep(x))
      expected.push_back(x);
    else
      mesh.RemoveFreeElement(mesh.look_for_element(x.id));
  }
  ::unlink(path(name).c_str());
  DriverCGNS_Write writer;
  writer.set_file_name(path(name));
  writer.set_mesh(&mesh);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
  const DriverTest::Run check = run({"/usr/bin/cgnscheck", path(name)});
  EXPECT_EQ(check.out.find("ERROR"), std::string::npos) << check.out;
  const DriverTest::Run r = peer({"vtk", path(name)});
  ASSERT_TRUE(r.ok) << r.err;
  // VTK 9.1's CGNS reader takes PENTA_6 and PENTA_15 in VTK's wedge order, the mirror of the
  // standard's: it reads our right-handed wedges with the opposite sign.
  std::vector<PeerElement> got = parsePeerElements(r.out);
  for (PeerElement& e : got)
    if (e.name == "vtkWedge" || e.name == "vtkQuadraticWedge") e.measure = -e.measure;
  EXPECT_EQ(comparePeer(expected, got, false), "") << name << "\n" << r.out;
  EXPECT_EQ(comparePeerNodes(r.out, mesh, mesh.get_number_of_nodes()), "") << name;
}
// The coordinates of the first zone of the first base of an open file, through the CGNS library.
void readCoordinates(int fn, std::vector<double> (&xyz)[3]) {
  cgsize_t size[3] = {0, 0, 0};
  char name[33] = {};
  ASSERT_EQ(cg_zone_read(fn, 1, 1, name, size), 0) << cg_get_error();
  const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  for (int c = 0; c < 3; ++c) {
    xyz[c].resize(std::size_t(size[0]));
    cgsize_t low = 1, high = size[0];
    ASSERT_EQ(cg_coord_read(fn, 1, 1, names[c], CGNS_ENUMV(RealDouble), &low, &high, xyz[c].data()), 0);
  }
}
}  // namespace

// VTK reads the cells of a zone (the elements of the base's dimension) and no zone that mixes
// element sections with polyhedra; VTK 9.1 has no CGNS PYRA_13. Each dimension gets a file.
TEST(CGNSWriter, EveryKindIsAForwardCellForVtk) {
  checkWithVtk("volumes.cgns", [](const FixtureElement& x) {
    return x.dim == 3 && x.shape != KMDataNodeOrder::NoShape && x.shape != KMDataNodeOrder::Pyr13;
  });
  checkWithVtk("faces.cgns", [](const FixtureElement& x) { return x.dim == 2 && x.kind != "polygon"; });
  checkWithVtk("polygons.cgns", [](const FixtureElement& x) { return x.kind == "polygon"; });
  checkWithVtk("edges.cgns", [](const FixtureElement& x) { return x.dim == 1; });
  checkWithVtk("polyhedra.cgns", [](const FixtureElement& x) { return x.kind == "polyhedron"; });
}

namespace {

// The standard's numbering of the solids (1-based): the faces with their normals pointing out
// of the element, and the nodes between the corners (edge midpoints, then face centres and the
// element's centre).
struct StandardSolid {
  KMDataNodeOrder::Shape shape;
  std::vector<std::vector<int>> faces;
  std::vector<std::vector<int>> between;
};
const std::map<int, StandardSolid>& standardSolids() {
  using namespace KMDataNodeOrder;
  static const std::vector<std::vector<int>> tet = {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {3, 1, 4}};
  static const std::vector<std::vector<int>> pyr = {{1, 4, 3, 2}, {1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 1, 5}};
  static const std::vector<std::vector<int>> penta = {{1, 2, 5, 4}, {2, 3, 6, 5}, {3, 1, 4, 6}, {1, 3, 2}, {4, 5, 6}};
  static const std::vector<std::vector<int>> hexa = {{1, 4, 3, 2}, {1, 2, 6, 5}, {2, 3, 7, 6},
                                                     {3, 4, 8, 7}, {1, 5, 8, 4}, {5, 6, 7, 8}};
  static const std::vector<std::vector<int>> hexaEdges = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 6},
                                                          {3, 7}, {4, 8}, {5, 6}, {6, 7}, {7, 8}, {8, 5}};
  static const std::map<int, StandardSolid> table = [] {
    // The 27-node hexahedron: the edges, the face centres in the order of its faces above,
    // the centre.
    std::vector<std::vector<int>> hexa27 = hexaEdges;
    hexa27.insert(hexa27.end(), hexa.begin(), hexa.end());
    hexa27.push_back({1, 2, 3, 4, 5, 6, 7, 8});
    return std::map<int, StandardSolid>{
        {CGNS_ENUMV(TETRA_4), {Tet4, tet, {}}},
        {CGNS_ENUMV(TETRA_10), {Tet10, tet, {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}}}},
        {CGNS_ENUMV(PYRA_5), {Pyr5, pyr, {}}},
        {CGNS_ENUMV(PYRA_13), {Pyr13, pyr, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 5}, {3, 5}, {4, 5}}}},
        {CGNS_ENUMV(PENTA_6), {Penta6, penta, {}}},
        {CGNS_ENUMV(PENTA_15),
         {Penta15, penta, {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 5}, {3, 6}, {4, 5}, {5, 6}, {6, 4}}}},
        {CGNS_ENUMV(HEXA_8), {Hex8, hexa, {}}},
        {CGNS_ENUMV(HEXA_20), {Hex20, hexa, hexaEdges}},
        {CGNS_ENUMV(HEXA_27), {Hex27, hexa, hexa27}},
    };
  }();
  return table;
}

/// A boundary condition of a CGNS file's first zone as cgnslib reads it.
struct ReadBoco {
  std::string name;
  int type = 0;
  std::vector<cgsize_t> points;
};

/// The boundary conditions of the file's first zone, in the file's order; empty (with a failure)
/// when the file does not open or a condition does not read.
std::vector<ReadBoco> bocosOf(const std::string& file) {
  std::vector<ReadBoco> read;
  int fn = 0;
  if (cg_open(file.c_str(), CG_MODE_READ, &fn) != 0) {
    ADD_FAILURE() << cg_get_error();
    return read;
  }
  int bcs = 0;
  EXPECT_EQ(cg_nbocos(fn, 1, 1, &bcs), 0);
  for (int k = 1; k <= bcs; ++k) {
    char name[33] = {};
    CGNS_ENUMT(BCType_t) type;
    CGNS_ENUMT(PointSetType_t) set;
    cgsize_t count = 0, normalSize = 0;
    int normalIndex[3], datasets = 0;
    CGNS_ENUMT(DataType_t) normalType;
    if (cg_boco_info(fn, 1, 1, k, name, &type, &set, &count, normalIndex, &normalSize, &normalType, &datasets) != 0) {
      ADD_FAILURE() << "condition " << k << ": " << cg_get_error();
      read.clear();
      break;
    }
    // A slot more than the count, so that a condition of no point still has a buffer to read into.
    std::vector<cgsize_t> points(std::size_t(count) + 1);
    if (cg_boco_read(fn, 1, 1, k, points.data(), nullptr) != 0) {
      ADD_FAILURE() << "condition " << k << ": " << cg_get_error();
      read.clear();
      break;
    }
    points.resize(std::size_t(count));
    read.push_back({name, int(type), points});
  }
  cg_close(fn);
  return read;
}

}  // namespace

// Read through the CGNS library and measured by the standard's own numbering (not by our node
// order table): every solid of our file has its exact, positive volume, and every node
// between the corners lies where the standard puts it.
TEST(CGNSWriter, SolidsAreRightHandedByTheStandardsNumbering) {
  KMESHDataMesh mesh(7, true);
  std::map<KMDataNodeOrder::Shape, double> exact;
  for (const FixtureElement& x : buildAllKinds(mesh)) {
    if (x.dim == 3 && x.shape != KMDataNodeOrder::NoShape)
      exact[x.shape] = x.measure;
    else
      mesh.RemoveFreeElement(mesh.look_for_element(x.id));
  }
  const std::string file = path("standard.cgns");
  ::unlink(file.c_str());
  DriverCGNS_Write writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;

  int fn = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_READ, &fn), 0) << cg_get_error();
  char name[33] = {};
  std::vector<double> xyz[3];
  ASSERT_NO_FATAL_FAILURE(readCoordinates(fn, xyz));
  auto point = [&](cgsize_t n) { return std::array<double, 3>{xyz[0][std::size_t(n - 1)], xyz[1][std::size_t(n - 1)], xyz[2][std::size_t(n - 1)]}; };
  int sections = 0;
  ASSERT_EQ(cg_nsections(fn, 1, 1, &sections), 0);
  std::map<KMDataNodeOrder::Shape, int> seen;
  for (int S = 1; S <= sections; ++S) {
    CGNS_ENUMT(ElementType_t) type;
    cgsize_t first = 0, last = 0;
    int boundary = 0, parents = 0;
    ASSERT_EQ(cg_section_read(fn, 1, 1, S, name, &type, &first, &last, &boundary, &parents), 0);
    const auto solid = standardSolids().find(int(type));
    if (solid == standardSolids().end()) continue;
    int perElement = 0;
    ASSERT_EQ(cg_npe(type, &perElement), 0);
    std::vector<cgsize_t> conn(std::size_t((last - first + 1) * perElement));
    ASSERT_EQ(cg_elements_read(fn, 1, 1, S, conn.data(), nullptr), 0);
    for (std::size_t e = 0; e < conn.size(); e += std::size_t(perElement)) {
      auto at = [&](int k) { return point(conn[e + std::size_t(k - 1)]); };
      double volume = 0;
      for (const std::vector<int>& f : solid->second.faces)
        for (std::size_t k = 1; k + 1 < f.size(); ++k) {
          const auto a = at(f[0]), b = at(f[k]), c = at(f[k + 1]);
          volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                     a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0;
        }
      const double want = exact.at(solid->second.shape);
      EXPECT_NEAR(volume, want, 1e-9 * want) << name;
      const int corners = perElement - int(solid->second.between.size());
      for (std::size_t k = 0; k < solid->second.between.size(); ++k) {
        std::array<double, 3> mean{0, 0, 0};
        for (int c : solid->second.between[k])
          for (int i = 0; i < 3; ++i) mean[std::size_t(i)] += at(c)[std::size_t(i)] / double(solid->second.between[k].size());
        const auto m = at(corners + int(k) + 1);
        EXPECT_LT(std::hypot(m[0] - mean[0], m[1] - mean[1], m[2] - mean[2]), 1e-12) << name << " node " << corners + int(k) + 1;
      }
      ++seen[solid->second.shape];
    }
  }
  cg_close(fn);
  for (const auto& [shape, volume] : exact) EXPECT_EQ(seen[shape], 1) << "shape " << int(shape);
}

// CGNS names hold at most 32 characters. A group of a longer name still becomes a boundary
// condition, under its first 32 characters (with a number that keeps it apart from another
// group of the same beginning, within the 32; a character of several bytes whole or not at
// all), and the file is written.
TEST(CGNSWriter, LongGroupNamesAreCutToTheStandardsLength) {
  KMESHDataMesh mesh(1, true);
  for (int k = 1; k <= 5; ++k) mesh.add_node_and_id(k == 2 || k == 5, k == 3 || k == 5, k == 4 || k == 5, k);
  mesh.add_volume_and_id(1, 3, 2, 4, 1);
  mesh.add_volume_and_id(2, 3, 5, 4, 2);
  const std::string longName(40, 'W');
  KMESHDataGroup a(1, &mesh, KMDataElem_Volume), b(2, &mesh, KMDataElem_Volume), c(3, &mesh, KMDataElem_Volume),
      d(4, &mesh, KMDataElem_Volume);
  a.add_id(1);
  b.add_id(2);
  c.add_id(1);
  d.add_id(2);
  a.set_internal_name((longName + "_left").c_str());
  b.set_internal_name((longName + "_right").c_str());
  c.set_internal_name((std::string(30, 'W') + "_BCWall").c_str());
  d.set_internal_name((std::string(31, 'W') + "\xc3\xa9").c_str());  // an e acute past the 32nd byte
  const std::string file = path("long-names.cgns");
  ::unlink(file.c_str());
  DriverCGNS_Write writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  for (KMESHDataGroup* g : {&a, &b, &c, &d}) mesh.add_group(g);
  const TransferStatus status = writer.Execute(false);
  for (KMESHDataGroup* g : {&a, &b, &c, &d}) mesh.remove_group(g);
  ASSERT_EQ(status, TRANSFER_OK) << writer.get_mesh_error()->comment;

  std::map<std::string, std::pair<int, std::vector<cgsize_t>>> read;
  for (const ReadBoco& b : bocosOf(file)) read[b.name] = {b.type, b.points};
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read.count(std::string(31, 'W')), 1u);
  EXPECT_EQ(read.count(std::string(32, 'W')), 1u);
  EXPECT_EQ(read.count(std::string(30, 'W') + "_1"), 1u);
  ASSERT_EQ(read.count(std::string(30, 'W')), 1u);
  EXPECT_EQ(read[std::string(30, 'W')].first, int(CGNS_ENUMV(BCWall)));
  for (const auto& [name, bc] : read) EXPECT_EQ(bc.second.size(), 1u) << name;
}

// A group name that is no CGNS node name (".", holding a "/", empty) still becomes a boundary
// condition, under a name CGNS takes that no other group has, instead of failing the export;
// other names ("..", blanks written as "_", letters of several bytes) stay as they are.
TEST(CGNSWriter, GroupNamesThatAreNoNodeNamesBecomeOthers) {
  KMESHDataMesh mesh(1, true);
  for (int k = 1; k <= 5; ++k) mesh.add_node_and_id(k == 2 || k == 5, k == 3 || k == 5, k == 4 || k == 5, k);
  mesh.add_volume_and_id(1, 3, 2, 4, 1);
  mesh.add_volume_and_id(2, 3, 5, 4, 2);
  const char* const names[] = {"", "__", ".", "..", "in/out", "in_out", "/", "Gr\xc3\xbcn"};
  std::vector<std::unique_ptr<KMESHDataGroup>> groups;
  for (int k = 0; k < int(std::size(names)); ++k) {
    groups.push_back(std::make_unique<KMESHDataGroup>(k + 1, &mesh, KMDataElem_Volume));
    groups.back()->add_id(1 + k % 2);
    groups.back()->set_internal_name(names[k]);
  }
  const std::string file = path("odd-names.cgns");
  ::unlink(file.c_str());
  DriverCGNS_Write writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  for (auto& g : groups) mesh.add_group(g.get());
  const TransferStatus status = writer.Execute(false);
  for (auto& g : groups) mesh.remove_group(g.get());
  ASSERT_EQ(status, TRANSFER_OK) << writer.get_mesh_error()->comment;
  const DriverTest::Run check = run({"/usr/bin/cgnscheck", file});
  EXPECT_EQ(check.out.find("ERROR"), std::string::npos) << check.out;

  std::vector<std::string> read;
  for (const ReadBoco& b : bocosOf(file)) read.push_back(b.name);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(read.size(), std::size(names));
  const std::set<std::string> distinct(read.begin(), read.end());
  EXPECT_EQ(distinct.size(), read.size());
  for (const std::string& name : read) {
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
    EXPECT_NE(name, ".");
  }
  EXPECT_EQ(distinct.count("__"), 1u);
  EXPECT_EQ(distinct.count(".."), 1u);
  EXPECT_EQ(distinct.count("in_out"), 1u);
  EXPECT_EQ(distinct.count("Gr\xc3\xbcn"), 1u);
}

namespace {

// Exports `mesh`, built of every kind, to "mesh.cgns" in `folder`, made empty first: the file's
// path, or empty when the export failed.
std::string exportedAllKinds(const std::string& folder, KMESHDataMesh& mesh) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string target = folder + "/mesh.cgns";
  buildAllKinds(mesh);
  DriverCGNS_Write writer;
  writer.set_file_name(target);
  writer.set_mesh(&mesh);
  const bool written = writer.Execute(false) == TRANSFER_OK;
  EXPECT_TRUE(written) << writer.get_mesh_error()->comment;
  return written ? target : std::string();
}

// Exports `mesh` over `target` in a child whose files may not grow past `limit` bytes: the
// export is refused, and the earlier file stays byte for byte with nothing beside it in `folder`.
void expectRefusedUnderLimit(const std::string& folder, const std::string& target, KMESHDataMesh& mesh,
                             rlim_t limit, const std::string& earlier) {
  const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] {
    DriverCGNS_Write writer;
    writer.set_file_name(target);
    writer.set_mesh(&mesh);
    return writer.Execute(false) == TRANSFER_OK;
  });
  ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
  EXPECT_EQ(o.data, "refused");
  EXPECT_TRUE(readFile(target) == earlier) << "the earlier file of " << earlier.size() << " bytes is changed";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

}  // namespace

// A CGNS export over a file that is there adds its base to a copy of it. Run in a child whose
// file-size limit stops its writes as a full disk would (the copy of the earlier file cut short
// too), it reports the failure, and the earlier file stays byte for byte with nothing beside it.
TEST(CGNSWriter, AFullDiskKeepsTheEarlierFile) {
  const std::string folder = scratch("cgnsfull", "");
  KMESHDataMesh mesh(7, true);
  const std::string target = exportedAllKinds(folder, mesh);
  ASSERT_FALSE(target.empty());
  const std::string earlier = readFile(target);
  const rlim_t size = rlim_t(earlier.size());
  // The size of the file a complete export over it makes (the earlier base and the new one).
  rlim_t added = 0;
  {
    const std::string copy = folder + "/copy/mesh.cgns";
    std::filesystem::create_directories(folder + "/copy");
    writeFile(copy, earlier);
    DriverCGNS_Write writer;
    writer.set_file_name(copy);
    writer.set_mesh(&mesh);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
    added = rlim_t(std::filesystem::file_size(copy));
    std::filesystem::remove_all(folder + "/copy");
  }
  ASSERT_GT(added, size);
  for (const rlim_t limit : {rlim_t(0), size / 2, size + 64, (size + added) / 2, added - 1}) {
    SCOPED_TRACE(limit);
    expectRefusedUnderLimit(folder, target, mesh, limit, earlier);
  }
}

// The copy of an earlier file of several bases cut short by a full disk is no file to add to: the
// export fails and the earlier file keeps every base, where a fresh file of the new base alone,
// small enough to be written, took its place.
TEST(CGNSWriter, ACopyCutShortKeepsTheEarlierBases) {
  const std::string folder = scratch("cgnsfull-copy", "");
  KMESHDataMesh big(7, true);
  const std::string target = exportedAllKinds(folder, big);
  ASSERT_FALSE(target.empty());
  for (int k = 0; k < 3; ++k) {
    DriverCGNS_Write more;
    more.set_file_name(target);
    more.set_mesh(&big);
    ASSERT_EQ(more.Execute(false), TRANSFER_OK) << more.get_mesh_error()->comment;
  }
  const std::string earlier = readFile(target);
  KMESHDataMesh small(8, true);
  small.add_node_and_id(0, 0, 0, 1);
  small.add_node_and_id(1, 0, 0, 2);
  small.add_node_and_id(0, 1, 0, 3);
  small.add_node_and_id(0, 0, 1, 4);
  ASSERT_TRUE(small.add_volume_and_id(1, 3, 2, 4, 1));
  rlim_t fresh = 0;
  {
    const std::string alone = folder + "-alone.cgns";
    ::unlink(alone.c_str());
    DriverCGNS_Write writer;
    writer.set_file_name(alone);
    writer.set_mesh(&small);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
    fresh = rlim_t(std::filesystem::file_size(alone));
    ::unlink(alone.c_str());
  }
  const rlim_t limit = rlim_t(earlier.size()) / 2;
  ASSERT_LT(fresh + 4096, limit);
  expectRefusedUnderLimit(folder, target, small, limit, earlier);
}

// An export over a file the exporting user may not read (another user's, in a folder shared
// with them) cannot add its base to a copy of it: it fails naming the file, and the earlier file
// keeps its bases, where a fresh file of the new base alone took its place.
TEST(CGNSWriter, AFileThatCannotBeReadKeepsItsBases) {
  const std::string folder = scratch("cgns-unreadable", "");
  KMESHDataMesh mesh(7, true);
  const std::string target = exportedAllKinds(folder, mesh);
  ASSERT_FALSE(target.empty());
  DriverCGNS_Write writer;
  writer.set_file_name(target);
  writer.set_mesh(&mesh);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;  // a second base
  const std::string earlier = readFile(target);
  namespace fs = std::filesystem;
  fs::permissions(folder, fs::perms::all);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  // Root reads every file: the export runs in a child as "nobody" then.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const bool other = geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
    const bool refused = other && writer.Execute(false) == TRANSFER_FAIL;
    const std::string said = writer.get_mesh_error()->comment;
    const bool named = said.find(target + " is not written: the file there could not be read") != std::string::npos;
    if (!refused || !named) std::fprintf(stderr, "[%s]\n", said.c_str());
    _exit(refused && named ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  fs::permissions(target, fs::perms::owner_all);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(readFile(target) == earlier) << "the earlier file of " << earlier.size() << " bytes is changed";
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

namespace {
// Exports the mesh over target in a process whose files may not grow past `limit` bytes, then,
// with the limit lifted, a second file beside it, and leaves through exit(), so that the
// libraries' own clean-up runs: status 0 when the first export failed (its reason on standard
// error) and the second was written.
void exportOnAFullDiskAndGoOn(const std::string& target, KMESHDataMesh& mesh, rlim_t limit) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = limit;
  setrlimit(RLIMIT_FSIZE, &small);
  DriverCGNS_Write full;
  full.set_file_name(target);
  full.set_mesh(&mesh);
  const bool refused = full.Execute(false) == TRANSFER_FAIL;
  setrlimit(RLIMIT_FSIZE, &old);
  DriverCGNS_Write next;
  next.set_file_name(target + ".next.cgns");
  next.set_mesh(&mesh);
  const bool written = next.Execute(false) == TRANSFER_OK;
  std::fprintf(stderr, "[%s]\n", full.get_mesh_error()->comment.c_str());
  std::exit(refused && written ? 0 : 1);
}
}  // namespace

// An export that a full disk stops fails naming the file and the library's reason, and the
// program goes on: it writes the next file and ends normally, where the CGNS library, left with
// a file whose close failed, crashed at its next look at its files (at the latest when the
// program exits).
TEST(CGNSWriter, AFullDiskLeavesTheProgramRunning) {
  const std::string folder = scratch("cgnsfull-run", "");
  KMESHDataMesh mesh(7, true);
  const std::string target = exportedAllKinds(folder, mesh);
  ASSERT_FALSE(target.empty());
  const std::string earlier = readFile(target);
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const rlim_t limit : {rlim_t(earlier.size() / 4), rlim_t(earlier.size() / 2)}) {
    SCOPED_TRACE(limit);
    EXPECT_EXIT(exportOnAFullDiskAndGoOn(target, mesh, limit), ::testing::ExitedWithCode(0),
                "\\[CGNS export: .*/mesh.cgns is not written: .+\\]");
    EXPECT_EQ(readFile(target), earlier);
    std::filesystem::remove(target + ".next.cgns");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  }
}

// A group name that ends in a boundary-condition type name (as the reader names the boundary
// conditions it reads: name, blank, type) is written as a boundary condition of that type under
// the name before it, also when "BC" stands earlier in the name; other names stay whole and
// general.
TEST(CGNSWriter, TrailingTypeNamesGiveTheBoundaryConditionsType) {
  KMESHDataMesh mesh(1, true);
  for (int k = 1; k <= 5; ++k) mesh.add_node_and_id(k == 2 || k == 5, k == 3 || k == 5, k == 4 || k == 5, k);
  mesh.add_volume_and_id(1, 3, 2, 4, 1);
  mesh.add_volume_and_id(2, 3, 5, 4, 2);
  struct Case {
    const char* group;
    const char* bc;
    CGNS_ENUMT(BCType_t) type;
  };
  const Case cases[] = {
      {"Wall_BCWall", "Wall", CGNS_ENUMV(BCWall)},
      {"BC_inlet_BCInflow", "BC_inlet", CGNS_ENUMV(BCInflow)},
      {"ABC_BCOutflow", "ABC", CGNS_ENUMV(BCOutflow)},
      {"BCWall_BCSymmetryPlane", "BCWall", CGNS_ENUMV(BCSymmetryPlane)},
      {"ABCD", "ABCD", CGNS_ENUMV(BCGeneral)},
      {"BCX_BCY", "BCX_BCY", CGNS_ENUMV(BCGeneral)},
  };
  std::vector<std::unique_ptr<KMESHDataGroup>> groups;
  for (const Case& c : cases) {
    groups.push_back(std::make_unique<KMESHDataGroup>(int(groups.size()) + 1, &mesh, KMDataElem_Volume));
    groups.back()->add_id(1);
    groups.back()->set_internal_name(c.group);
    mesh.add_group(groups.back().get());
  }
  const std::string file = path("typed-names.cgns");
  ::unlink(file.c_str());
  DriverCGNS_Write writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  const TransferStatus status = writer.Execute(false);
  for (auto& g : groups) mesh.remove_group(g.get());
  ASSERT_EQ(status, TRANSFER_OK) << writer.get_mesh_error()->comment;

  std::map<std::string, int> read;
  for (const ReadBoco& b : bocosOf(file)) read[b.name] = b.type;
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(read.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    ASSERT_EQ(read.count(c.bc), 1u);
    EXPECT_EQ(read[c.bc], int(c.type)) << cg_BCTypeName(CGNS_ENUMT(BCType_t)(read[c.bc]));
  }
}

// A ball has no CGNS type and is not written: a group holding it must not name, under the ball's
// id, the element that took that number in the file (here the tetrahedron, the file's cell 1).
TEST(CGNSWriter, GroupsNameOnlyTheElementsTheFileHolds) {
  KMESHDataMesh mesh(1, true);
  for (int k = 1; k <= 4; ++k) mesh.add_node_and_id(k == 2, k == 3, k == 4, k);
  mesh.add_ball_and_id(1, 1);
  mesh.add_volume_and_id(1, 3, 2, 4, 2);
  KMESHDataGroup balls(1, &mesh, KMDataElem_Ball), solid(2, &mesh, KMDataElem_Volume);
  balls.add_id(1);
  balls.set_internal_name("Balls");
  solid.add_id(2);
  solid.set_internal_name("Solid");
  ASSERT_EQ(balls.get_size(), 1);
  mesh.add_group(&balls);
  mesh.add_group(&solid);
  const std::string file = path("ball-groups.cgns");
  ::unlink(file.c_str());
  DriverCGNS_Write writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  const TransferStatus status = writer.Execute(false);
  mesh.remove_group(&balls);
  mesh.remove_group(&solid);
  EXPECT_EQ(status, TRANSFER_WARN_SKIPPED) << writer.get_mesh_error()->comment;

  std::map<std::string, std::vector<cgsize_t>> read;
  for (const ReadBoco& b : bocosOf(file)) read[b.name] = b.points;
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(read.count("Balls"), 0u) << "the ball group names cell " << (read["Balls"].empty() ? 0 : read["Balls"][0]);
  ASSERT_EQ(read.count("Solid"), 1u);
  EXPECT_EQ(read["Solid"], (std::vector<cgsize_t>{1}));
}

// A polyhedron face that the mesh holds as a face of its own is named with the sign of its
// orientation: positive where its normal points out of the polyhedron, negative where it points
// in, as the standard numbers NFACE_n. Two cubes share the face x = 1, which the mesh holds
// pointing out of the first, and the first cube's top is a mesh face pointing into it: both
// were named positive, and the cubes measured by the standard's signs (the sum over their faces,
// read through the CGNS library) were 1/3 and 5/3 in place of 1.
TEST(CGNSWriter, PolyhedronFacesOfTheMeshKeepTheirOrientation) {
  KMESHDataMesh mesh(1, true);
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) mesh.add_node_and_id(i, j, k, 1 + i + 3 * j + 6 * k);
  // The faces of a cube, outward, by its lowest corner's node id.
  auto cube = [&](int o, int id) {
    const std::vector<int> faces = {o,     o + 3, o + 4,  o + 1, o + 6, o + 7, o + 10, o + 9,  o,     o + 1,
                                    o + 7, o + 6, o + 3,  o + 9, o + 10, o + 4, o,     o + 6, o + 9, o + 3,
                                    o + 1, o + 4, o + 10, o + 7};
    return mesh.add_poly_volume_and_id(faces, {4, 4, 4, 4, 4, 4}, id);
  };
  ASSERT_TRUE(cube(1, 1));
  ASSERT_TRUE(cube(2, 2));
  ASSERT_TRUE(mesh.add_face_and_id(2, 5, 11, 8, 3));   // x = 1, out of the first cube
  ASSERT_TRUE(mesh.add_face_and_id(7, 10, 11, 8, 4));  // the first cube's top, into it
  const std::string file = path("polyhedra-on-faces.cgns");
  ::unlink(file.c_str());
  DriverCGNS_Write writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
  const DriverTest::Run check = run({"/usr/bin/cgnscheck", file});
  EXPECT_EQ(check.out.find("ERROR"), std::string::npos) << check.out;

  int fn = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_READ, &fn), 0) << cg_get_error();
  char name[33] = {};
  std::vector<double> xyz[3];
  ASSERT_NO_FATAL_FAILURE(readCoordinates(fn, xyz));
  // Every element's nodes by its number; the polyhedra's signed faces.
  std::map<cgsize_t, std::vector<cgsize_t>> nodesOf;
  std::vector<std::vector<cgsize_t>> cells;
  int sections = 0;
  ASSERT_EQ(cg_nsections(fn, 1, 1, &sections), 0);
  for (int S = 1; S <= sections; ++S) {
    CGNS_ENUMT(ElementType_t) type;
    cgsize_t first = 0, last = 0, data = 0;
    int boundary = 0, parents = 0;
    ASSERT_EQ(cg_section_read(fn, 1, 1, S, name, &type, &first, &last, &boundary, &parents), 0);
    ASSERT_EQ(cg_ElementDataSize(fn, 1, 1, S, &data), 0);
    std::vector<cgsize_t> conn(static_cast<std::size_t>(data)), offsets(std::size_t(last - first + 2), 0);
    const bool poly = type == CGNS_ENUMV(NGON_n) || type == CGNS_ENUMV(NFACE_n);
    int perElement = 0;
    if (poly) {
      ASSERT_EQ(cg_poly_elements_read(fn, 1, 1, S, conn.data(), offsets.data(), nullptr), 0);
    } else {
      ASSERT_EQ(cg_npe(type, &perElement), 0);
      ASSERT_EQ(cg_elements_read(fn, 1, 1, S, conn.data(), nullptr), 0);
      for (std::size_t k = 0; k < offsets.size(); ++k) offsets[k] = cgsize_t(k) * perElement;
    }
    for (cgsize_t e = first; e <= last; ++e) {
      const std::size_t k = std::size_t(e - first);
      std::vector<cgsize_t> list(conn.begin() + offsets[k], conn.begin() + offsets[k + 1]);
      if (type == CGNS_ENUMV(NFACE_n))
        cells.push_back(list);
      else
        nodesOf[e] = list;
    }
  }
  cg_close(fn);
  ASSERT_EQ(cells.size(), 2u);
  for (const std::vector<cgsize_t>& cell : cells) {
    double volume = 0, x = 0;
    for (cgsize_t f : cell) {
      ASSERT_TRUE(nodesOf.count(f < 0 ? -f : f)) << f;
      const std::vector<cgsize_t>& n = nodesOf[f < 0 ? -f : f];
      auto at = [&](std::size_t k) {
        const std::size_t i = std::size_t(n[k] - 1);
        return std::array<double, 3>{xyz[0][i], xyz[1][i], xyz[2][i]};
      };
      for (std::size_t k = 1; k + 1 < n.size(); ++k) {
        const auto a = at(0), b = at(k), c = at(k + 1);
        volume += (f < 0 ? -1 : 1) *
                  (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0;
      }
      for (std::size_t k = 0; k < n.size(); ++k) x += at(k)[0] / double(n.size() * cell.size());
    }
    EXPECT_NEAR(volume, 1.0, 1e-12) << "the cube about x = " << x;
  }
}
