/*
 * Checks the MFEM export by writing meshes to scratch files and reading them back with a small
 * parser. The box and all-kinds tests compare geometry: each written element must match one mesh
 * volume by its corners, have positive volume and add up to the known total. The shell test
 * compares exact text, and covers binary mode and the ids of boundary and contact groups. The last
 * test feeds the boundary writers directly, through string streams, with null and empty entries.
 */
#include "../../Driver/tests/DriverTestSupport.h"
#include "../../DriverISTR/tests/SolverMeshTestSupport.h"

#include "DriverMFEMDataWriteMesh.h"
#include "DriverMFEMRecords.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <gtest/gtest.h>

#include <sstream>

#include <unistd.h>

using namespace DriverTest;
using namespace SolverMeshTest;

namespace {

std::string path(const std::string& name) { return scratch("mfem", name); }

// An MFEM mesh v1.0 as its documentation describes it: sections after "#" comments.
struct MfemMesh {
  int dimension = -1;
  std::vector<std::vector<long>> elements;  // attribute, geometry, vertices
  std::vector<std::vector<long>> boundary;
  std::vector<P> vertices;
  std::string error;
};

// Drops comments and empty lines first, so the blank lines between sections are not checked here;
// the shell test does that on the raw text. Reading stops at the first heading that is not where
// it should be, with the reason in error, so callers check error before using the rest.
MfemMesh readMfem(const std::string& file) {
  MfemMesh m;
  std::vector<std::string> l;
  for (const std::string& line : lines(readFile(file)))
    if (!line.empty() && line[0] != '#') l.push_back(line);
  std::size_t k = 0;
  auto expect = [&](const char* word) {
    // Moves past the heading only on a match; the comma expression then yields true whatever the
    // new index is.
    if (k < l.size() && l[k] == word) return ++k, true;
    m.error += std::string("no ") + word + "; ";
    return false;
  };
  if (!expect("MFEM mesh v1.0") || !expect("dimension")) return m;
  m.dimension = std::stoi(l[k++]);
  // Element and boundary lines share one layout of attribute, geometry and vertices, so one loop
  // reads both sections in file order.
  for (auto* section : {&m.elements, &m.boundary}) {
    if (!expect(section == &m.elements ? "elements" : "boundary")) return m;
    const long n = std::stol(l[k++]);
    for (long i = 0; i < n; ++i) {
      std::vector<long> row;
      for (const std::string& t : tokens(l[k++], false)) row.push_back(std::stol(t));
      section->push_back(row);
    }
  }
  if (!expect("vertices")) return m;
  const long n = std::stol(l[k++]);
  if (l[k++] != "3") m.error += "vertex dimension not 3; ";
  for (long i = 0; i < n; ++i) {
    const std::vector<std::string> t = tokens(l[k++], false);
    m.vertices.push_back({std::stod(t[0]), std::stod(t[1]), std::stod(t[2])});
  }
  return m;
}

// MFEM's geometries: corner counts.
int corners(long geometry) {
  switch (geometry) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 4;
    case 5: return 8;
    case 6: return 6;
    case 7: return 5;
    // An unknown geometry gives 0, which fails the comparison with the number of vertices actually
    // read.
    default: return 0;
  }
}

}  // namespace

TEST(MfemDriver, BoxesAsRightHandedLinearElementsWithTheirBoundary) {
  // Covers linear and quadratic kinds, since the quadratic ones take the path that writes corners
  // only.
  for (const auto& [kind, order] : std::vector<std::pair<std::string, int>>{{"tet", 1}, {"tet", 2}, {"hex", 1}, {"hex", 2}, {"prism", 1}}) {
    SCOPED_TRACE(kind + std::to_string(order));
    Box box = makeBox(kind, order, true, "mfem-box");
    ASSERT_TRUE(box.error.empty()) << box.error;
    // A part id other than 1 shows that the attribute comes from the component id and not from the
    // fallback.
    for (KMDataVolumeIteratorPtr it = box.mesh->get_volumes_iterator(false); it->more();) it->next()->set_component_id(4);
    auto groups = sideGroups(box);
    const std::string file = path(kind + std::to_string(order) + ".mesh");
    DriverMFEMDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(box.mesh.get());
    for (std::size_t k = 0; k < groups.size(); ++k) {
      // The first side goes in as a contact target and the others as boundary conditions, so both
      // ways into the boundary section are used in one file.
      if (k == 0) {
        groups[k]->set_group_type(GUIGroupContactTarget);
        writer.add_mesh_contact_group(groups[k].get());
      } else {
        writer.add_mesh_bc_group(groups[k].get());
      }
    }
    EXPECT_EQ(writer.Execute(false), order == 1 ? TRANSFER_OK : TRANSFER_WARN_SKIPPED);  // corners of quadratic ones
    const MfemMesh m = readMfem(file);
    ASSERT_EQ(m.error, "");
    EXPECT_EQ(m.dimension, 3);
    // Each written element removes its own corner key from this set. A duplicate or foreign
    // element finds no key and fails, and a lost one leaves the set non-empty.
    std::multiset<std::string> volumes = meshCornerKeys(*box.mesh, 3, false);
    double total = 0;
    for (const std::vector<long>& e : m.elements) {
      EXPECT_EQ(e[0], 4);
      std::vector<P> p;
      for (std::size_t i = 2; i < e.size(); ++i) p.push_back(m.vertices.at(std::size_t(e[i])));
      ASSERT_EQ(int(p.size()), corners(e[1])) << "geometry " << e[1];
      // The sign carries the orientation: corners written in a mirrored order would give a
      // negative volume even though the set of corners is right.
      const double v = cornerVolume(p, int(p.size()), "rh");
      EXPECT_GT(v, 0);
      total += v;
      const auto at = volumes.find(cornerKey(p, int(p.size())));
      ASSERT_NE(at, volumes.end());
      volumes.erase(at);
    }
    EXPECT_TRUE(volumes.empty());
    EXPECT_NEAR(total, box.volume, 1e-12);
    std::map<long, long> perAttribute;
    for (const std::vector<long>& b : m.boundary) ++perAttribute[b[0]];
    // Every side must appear under its own id with as many lines as it has faces, whether it came
    // from a contact or a condition.
    for (const auto& [side, faces] : box.sideFaces) EXPECT_EQ(perAttribute[side], long(faces.size())) << side;
  }
}

TEST(MfemDriver, ShellMeshIsTwoDimensionalAndGroupIdsMustBePositive) {
  KMESHDataMesh mesh(1, true);
  // The ids are deliberately out of order, so that numbering by ascending id gives a different
  // result from numbering by insertion or by use.
  mesh.add_node_and_id(0, 0, 0, 9);
  mesh.add_node_and_id(1, 0, 0, 3);
  mesh.add_node_and_id(1, 1, 0, 5);
  mesh.add_node_and_id(0, 1, 0, 1);
  mesh.add_node_and_id(5, 5, 5, 2);  // used by nothing
  const_cast<KMDataMeshElem*>(static_cast<const KMDataMeshElem*>(mesh.add_face_and_id(9, 3, 5, 1, 4)))->setPrimary(true);
  // The edge is not marked primary; it reaches the file through the group that holds its id 8.
  mesh.add_edge_and_id(9, 3, 8);
  KMESHDataGroup edge(2, &mesh, KMDataElem_Edge);
  edge.add_id(8);
  DriverMFEMDataWriteMesh writer;
  writer.set_file_name(path("shell.mesh"));
  writer.set_mesh(&mesh);
  writer.add_mesh_bc_group(&edge);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);  // the quadrangle has no part: attribute 1
  const std::string text = readFile(path("shell.mesh"));
  // Node ids 1, 3, 5 and 9 become vertices 0 to 3, so the quadrangle on 9, 3, 5, 1 reads "1 3 3 1
  // 2 0": attribute 1, geometry 3, then its vertices. The edge on 9 and 3 reads "2 1 3 1", with
  // the group id 2 as attribute. Node 2 is absent, hence four vertices.
  EXPECT_NE(text.find("\n\ndimension\n2\nelements\n1\n1 3 3 1 2 0\n\nboundary\n1\n2 1 3 1\n\nvertices\n4\n3\n0 1 0\n1 0 0\n1 1 0\n0 0 0\n\n"),
            std::string::npos) << text;

  // No boundary groups: the section is there, empty.
  DriverMFEMDataWriteMesh bare;
  bare.set_file_name(path("bare.mesh"));
  bare.set_mesh(&mesh);
  bare.Execute(false);
  EXPECT_NE(readFile(path("bare.mesh")).find("\n\nboundary\n0\n\nvertices\n"), std::string::npos);

  ::unlink(path("binary.mesh").c_str());
  // Any file left by an earlier run was unlinked just before, so the existence check below speaks
  // of this call alone.
  DriverMFEMDataWriteMesh binary;
  binary.set_file_name(path("binary.mesh"));
  binary.set_mesh(&mesh);
  EXPECT_EQ(binary.Execute(true), TRANSFER_NO_FILE);
  EXPECT_FALSE(fileExists(path("binary.mesh")));

  // A boundary-condition group needs an id of 1 or more, an MFEM attribute: one of -2 is refused
  // and no file is left. A contact's master side carries the negative of the contact's id: it is
  // left out of the boundary with a warning, and the mesh with its other sides is written.
  KMESHDataGroup negative(-2, &mesh, KMDataElem_Edge);
  negative.add_id(8);
  KMESHDataGroup master(-2, &mesh, KMDataElem_Edge);
  master.add_id(8);
  master.set_group_type(GUIGroupContactMaster);
  master.set_internal_name("Slide_master");
  KMESHDataGroup target(2, &mesh, KMDataElem_Edge);
  target.add_id(8);
  target.set_group_type(GUIGroupContactTarget);
  // Each case runs on a fresh writer and names the groups it adds, whether a file is expected, and
  // the boundary text to look for in it.
  const struct {
    const char* what;
    std::vector<KMESHDataGroup*> conditions, contacts;
    bool written;
    std::string boundary;
  } cases[] = {
      {"condition of id -2", {&negative}, {}, false, ""},
      {"master side alone", {}, {&master}, true, "\n\nboundary\n0\n\nvertices\n"},
      {"both sides", {}, {&master, &target}, true, "\n\nboundary\n1\n2 1 3 1\n\nvertices\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DriverMFEMDataWriteMesh w;
    w.set_file_name(path("sides.mesh"));
    w.set_mesh(&mesh);
    for (KMESHDataGroup* g : c.conditions) w.add_mesh_bc_group(g);
    for (KMESHDataGroup* g : c.contacts) w.add_mesh_contact_group(g);
    ::unlink(path("sides.mesh").c_str());
    if (!c.written) {
      EXPECT_THROW(w.Execute(false), std::runtime_error);
      // The old file was unlinked before the call, so this shows that the failed export itself
      // leaves nothing behind.
      EXPECT_FALSE(fileExists(path("sides.mesh")));
      continue;
    }
    EXPECT_EQ(w.Execute(false), TRANSFER_WARN_SKIPPED);
    bool named = false;
    // The status alone would prove little, because the quadrangle without a part already causes a
    // warning; the message is therefore searched for the side's name and id.
    for (const std::string& m : w.get_messages()) named = named || m.find("contact side Slide_master has the id -2") != std::string::npos;
    EXPECT_TRUE(named) << ::testing::PrintToString(w.get_messages());
    EXPECT_NE(readFile(path("sides.mesh")).find(c.boundary), std::string::npos) << readFile(path("sides.mesh"));
  }
}

TEST(MfemDriver, EveryVolumeKindRightHandedOnItsCorners) {
  // One volume of every kind (pyramids and 27-node hexahedra included), each on nodes of its own
  // and affinely distorted.
  KMESHDataMesh mesh(1, true);
  // The fixture's list also gives the dimension and measure of each element, from which the
  // expected volume is summed below.
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  const std::string file = path("kinds.mesh");
  DriverMFEMDataWriteMesh writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);  // corners of the quadratic ones, attribute 1
  const MfemMesh m = readMfem(file);
  ASSERT_EQ(m.error, "");
  EXPECT_EQ(m.dimension, 3);
  std::multiset<std::string> volumes = meshCornerKeys(mesh, 3, false);
  double total = 0, expected = 0;
  for (const FixtureElement& x : all)
    if (x.dim == 3) expected += x.measure;
  for (const std::vector<long>& e : m.elements) {
    // No part is set on these volumes here, so each one is expected with the fallback attribute 1.
    EXPECT_EQ(e[0], 1);
    std::vector<P> p;
    for (std::size_t i = 2; i < e.size(); ++i) p.push_back(m.vertices.at(std::size_t(e[i])));
    ASSERT_EQ(int(p.size()), corners(e[1])) << "geometry " << e[1];
    const double v = cornerVolume(p, int(p.size()), "rh");
    EXPECT_GT(v, 0) << "geometry " << e[1];
    total += v;
    const auto at = volumes.find(cornerKey(p, int(p.size())));
    ASSERT_NE(at, volumes.end()) << "geometry " << e[1];
    volumes.erase(at);
  }
  EXPECT_TRUE(volumes.empty());
  // The tolerance is relative to the total, unlike the fixed one for the boxes, so it follows the
  // size of the fixture's volumes.
  EXPECT_NEAR(total, expected, 1e-9 * expected);
}

TEST(MfemRecords, BoundaryCountIsTheNumberOfLinesWritten) {
  // A reader takes as many boundary lines as the count says: entries without a record and empty
  // places in a list count for nothing, or it would read the vertices section as boundary.
  mfemMesh2417::MFEMBoundaryElem a{7, 2, {0, 1, 2}}, b{3, 1, {3, 4}};
  mfemMesh2417::MFEMRecordData first{"first", {&a, nullptr}}, empty{"empty", {}}, second{"second", {nullptr, &b}};
  mfemMeshContact::mfemRecordData firstContact{"first", {&a, nullptr}}, secondContact{"second", {nullptr, &b}};
  const std::string expected = "boundary\n2\n3 2 0 1 2\n7 1 3 4\n\n";
  std::ostringstream bc, contact;
  // Four entries lead to a count of 2: keys 7 and 3 each hold one element beside a null place, key
  // 5 has an empty list and key 9 has no record.
  mfemMesh2417::write_stream(bc, {{7, &second}, {3, &first}, {5, &empty}, {9, nullptr}});
  mfemMeshContact::write_stream(contact, {{7, &secondContact}, {3, &firstContact}, {9, nullptr}});
  EXPECT_EQ(bc.str(), expected);
  EXPECT_EQ(contact.str(), expected);
}
