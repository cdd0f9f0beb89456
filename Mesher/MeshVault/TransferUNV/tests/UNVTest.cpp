#include "../../Driver/tests/DriverTestSupport.h"

#include "KMDataCellUtility.h"
#include "MutationSupport.h"
#include "KMDataMeshElemGroup.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "TransferUNVKMDataReadMesh.h"
#include "TransferUNVKMDataWriteMesh.h"
#include "UNV164_Structure.h"
#include "UNV2411_Structure.h"
#include "UNV2412_Structure.h"
#include "UNV2417_Structure.h"
#include "UNV2420_Structure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

using namespace DriverTest;

namespace {

std::string path(const std::string& name) { return scratch("unv", name); }

std::vector<int> nodeIds(const KMDataMeshElem* e, int n = -1) {
  std::vector<int> ids;
  if (n < 0) n = e->get_number_of_nodes();
  for (int i = 0; i < n; ++i) ids.push_back(int(e->get_mesh_node(i)->get_id()));
  return ids;
}

// The expected peer view of a UNV file written from the fixture: what has a descriptor, the
// 27-node hexahedron as a 20-node one.
std::vector<FixtureElement> writtenToUnv(std::vector<FixtureElement> all, bool gmsh = false) {
  std::vector<FixtureElement> r;
  for (FixtureElement x : all) {
    if (x.shape == KMDataNodeOrder::NoShape || x.shape == KMDataNodeOrder::Pyr5) continue;
    if (gmsh && x.shape == KMDataNodeOrder::Pyr13) continue;  // gmsh reads no UNV pyramids
    if (x.shape == KMDataNodeOrder::Hex27) x.nodes = 20;
    r.push_back(x);
  }
  return r;
}

// Writes the fixture mesh to `file` with a condition group of nodes 1 and 2 (group id `nodeGroup`)
// and a material group of its solids (id 6), named as given; gives the writer's status.
int writeNodeAndSolidGroups(KMESHDataMesh& mesh, const std::string& file, int nodeGroup,
                            const std::string& nodeName, const std::string& solidName) {
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  KMESHDataGroup nodes(nodeGroup, &mesh, KMDataElem_Node), solid(6, &mesh, KMDataElem_Volume);
  nodes.add_id(1);
  nodes.add_id(2);
  nodes.set_internal_name(nodeName.c_str());
  for (const FixtureElement& x : all)
    if (x.dim == 3) solid.add_id(x.id);
  solid.set_group_type(GUIGroupMaterial);
  solid.set_internal_name(solidName.c_str());
  TransferUNVKMDataWriteMesh writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  writer.add_mesh_bc_group(&nodes);
  writer.add_mesh_mat_group(&solid);
  return writer.Execute(false);
}

// The sizes of the groups a reader made, by name.
std::map<std::string, int> groupSizes(TransferUNVKMDataReadMesh& reader) {
  std::map<std::string, int> sizes;
  for (const KMDataMeshElemGroup* g : reader.root_group->get_subgroups())
    sizes[reader.group_names[const_cast<KMDataMeshElemGroup*>(g)]] = g->get_size();
  return sizes;
}

// Dataset 2411 of the unit tetrahedron's corners 1 to 4, and `more` node records after them.
std::string cornerNodes(const std::string& more = "") {
  return "    -1\n  2411\n"
         "         1         1         1        11\n   0.0E+00   0.0E+00   0.0E+00\n"
         "         2         1         1        11\n   1.0E+00   0.0E+00   0.0E+00\n"
         "         3         1         1        11\n   0.0E+00   1.0E+00   0.0E+00\n"
         "         4         1         1        11\n   0.0E+00   0.0E+00   1.0E+00\n" +
         more + "    -1\n";
}

// Reads `text` as the file `name` into `mesh`: the reader's warning, or the status and message
// of a run that gave none.
std::string warningOf(const std::string& name, const std::string& text, KMESHDataMesh& mesh) {
  writeFile(path(name), text);
  TransferUNVKMDataReadMesh reader;
  reader.set_file_name(path(name));
  reader.set_mesh(&mesh);
  const int status = reader.Execute(false);
  const std::string comment = reader.get_mesh_error()->comment;
  return status == TRANSFER_WARN_SKIPPED ? comment : "status " + std::to_string(status) + ": " + comment;
}

// Writes `text` as the file `name` and reads it into `mesh`: empty when it was read, else why not.
std::string readText(const std::string& name, const std::string& text, KMESHDataMesh& mesh) {
  writeFile(path(name), text);
  TransferUNVKMDataReadMesh reader;
  return readInto(reader, path(name), &mesh);
}

// The MSH 2.2 text into which gmsh turns the file `name` (empty when gmsh fails).
std::string gmshText(const std::string& name) {
  const std::string msh = path(name + ".msh");
  const DriverTest::Run g = run({"/usr/bin/gmsh", "-0", path(name), "-o", msh, "-format", "msh22"});
  EXPECT_TRUE(g.ok) << g.err;
  return g.ok ? readFile(msh) : std::string();
}

}  // namespace

TEST(UNVRecords, UnitsNumbersAndFixedColumns) {
  std::stringstream s;
  unvMesh164::UNVRecordData custom;
  custom.length_scale = 1000;
  unvMesh164::write_stream(s, custom);
  unvMesh164::UNVRecordData back;
  back.length_scale = 5;
  unvMesh164::read_stream(s, back);
  EXPECT_EQ(back.unit_system_code, 1);
  EXPECT_EQ(back.unit_system_text, "  SI: Meter         ");
  EXPECT_EQ(back.temperature_mode, 2);
  EXPECT_EQ(back.length_scale, 1.0);
  EXPECT_DOUBLE_EQ(back.temperature_shift, 273.15);

  EXPECT_DOUBLE_EQ(unvMesh::read_real("-1.2345678901234567D+03"), -1234.5678901234567);
  // Fortran's D exponent wherever it stands, also in a short number.
  EXPECT_EQ(unvMesh::read_real("2.5D+3"), 2500.0);
  EXPECT_EQ(unvMesh::read_real("-1.5D-01"), -0.15);
  EXPECT_EQ(unvMesh::read_real("1D2"), 100.0);
  EXPECT_EQ(unvMesh::read_real("abc"), 0.0);

  // Ten-digit labels fill their columns and touch.
  std::vector<long long> v;
  ASSERT_TRUE(unvMesh::line_integers("2147483647       111         2        -1         71000000000", v));
  EXPECT_EQ(v, (std::vector<long long>{2147483647, 111, 2, -1, 7, 1000000000}));
  EXPECT_FALSE(unvMesh::line_integers("    12   x3", v));

  std::stringstream e;
  unvMesh2412::UNVRecordData r;
  r.record_id = 2147483647;
  r.descriptor = 115;
  r.node_ids = {2000000001, 2000000002, 2000000003, 2000000004, 2000000005, 2000000006, 2000000007, 2000000008, 9};
  unvMesh2412::write_stream(e, {r});
  EXPECT_NE(e.str().find("2147483647       115         2        -1         7         9\n"
                         "2000000001200000000220000000032000000004200000000520000000062000000007200000000"),
            std::string::npos);
  std::vector<unvMesh2412::UNVRecordData> read;
  unvMesh2412::read_stream(e, read);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].node_ids, r.node_ids);
  EXPECT_TRUE(unvMesh2412::is_beam_element(11) && unvMesh2412::is_beam_element(25) && !unvMesh2412::is_beam_element(26));
  EXPECT_TRUE(unvMesh2412::is_face_element(96) && !unvMesh2412::is_face_element(97));
  EXPECT_TRUE(unvMesh2412::is_body_element(118) && !unvMesh2412::is_body_element(119));

  EXPECT_EQ(unvMesh::UNVCounter::GetUNVCountNumber(), "");
  {
    unvMesh::UNVCounter a, b;
    EXPECT_EQ(unvMesh::UNVCounter::GetUNVCountNumber(), "    ");
  }
  EXPECT_EQ(unvMesh::UNVCounter::GetUNVCountNumber(), "");
}

TEST(UNVRecords, GroupsAndCoordinateSystems) {
  unvMesh2417::UNVGroupMap groups;
  groups[3].group_title = "Third";
  groups[1].group_title = "A";
  groups[1].member_nodes = {1, 2, 3};
  groups[1].member_elements = {10, 2000000000};
  std::stringstream s;
  unvMesh2417::write_stream(s, groups);
  const std::string text = s.str();
  EXPECT_EQ(text.find("Third"), text.rfind("Third"));
  EXPECT_LT(text.find("\nA\n"), text.find("Third"));
  EXPECT_NE(text.find("         1         0         0         0         0         0         0         5\n"), std::string::npos);
  // CRLF line ends: the names lose the carriage return, nothing else.
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::stringstream in(crlf);
  unvMesh2417::UNVGroupList back;
  unvMesh2417::read_stream(in, back);
  ASSERT_EQ(back.size(), 2u);
  ASSERT_EQ(back.count(1), 1u);
  ASSERT_EQ(back.count(3), 1u);
  EXPECT_EQ(back.find(1)->second.group_title, "A");
  EXPECT_EQ(back.find(1)->second.member_nodes, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(back.find(1)->second.member_elements, (std::vector<std::int64_t>{10, 2000000000}));
  EXPECT_TRUE(back.find(3)->second.member_nodes.empty() && back.find(3)->second.member_elements.empty());

  // A cylindrical system turned by 90 degrees about z and shifted: local (r, theta, z) is made
  // Cartesian first, then rotated and shifted.
  unvMesh2420::UNVRecordData cyl;
  cyl.system_id = 5;
  cyl.system_kind = 1;
  const double m[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 10, 0, 0};
  std::copy(m, m + 12, cyl.matrix);
  std::vector<unvMesh2411::UNVRecordData> nodes(2);
  nodes[0].definition_cs = 5;
  nodes[0].xyz[0] = 2;
  nodes[0].xyz[1] = 0;
  nodes[0].xyz[2] = 3;
  nodes[1].definition_cs = 1;
  nodes[1].xyz[0] = 2;
  apply_coord_system(nodes.data(), nodes.data() + 2, cyl);
  EXPECT_NEAR(nodes[0].xyz[0], 10.0, 1e-15);
  EXPECT_NEAR(nodes[0].xyz[1], 2.0, 1e-15);
  EXPECT_NEAR(nodes[0].xyz[2], 3.0, 1e-15);
  EXPECT_EQ(nodes[1].xyz[0], 2.0);

  std::stringstream c;
  unvMesh2420::write_stream(c, "");
  std::string title;
  std::vector<unvMesh2420::UNVRecordData> systems;
  unvMesh2420::read_stream(c, title, systems);
  EXPECT_EQ(title, "Korvan_Mesh");
  EXPECT_TRUE(systems.empty());
}

// A part's title is the record after its number, whatever it reads: a part named as the dataset
// delimiter ("-1") was written and then refused on reading ("bad coordinate system record"), and
// a line break in the name left its rest where the systems are read. Such titles read back, on
// one line; a dataset cut after the title is still refused.
TEST(UNVDriver, PartTitlesThatReadAsTheDelimiterReadBack) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"-1", "-1"}, {"\t-1\t", "\t-1\t"}, {"Part\n    -1\nrest", "Part_    -1_rest"}, {"", "Korvan_Mesh"}};
  for (const auto& [name, read] : cases) {
    SCOPED_TRACE(name);
    std::stringstream c;
    unvMesh2420::write_stream(c, name);
    c << "    -1\n  2411\n";  // the next dataset
    std::string title;
    std::vector<unvMesh2420::UNVRecordData> systems;
    EXPECT_NO_THROW(unvMesh2420::read_stream(c, title, systems));
    EXPECT_EQ(title, read);
    EXPECT_TRUE(systems.empty());
  }
  // A system titled "-1" is read too (a shifted one, so that it is kept).
  std::stringstream s("    -1\n  2420\n         1\nPart\n         5         0         0\n-1\n"
                      "    1.0E+0    0.0E+0    0.0E+0\n    0.0E+0    1.0E+0    0.0E+0\n"
                      "    0.0E+0    0.0E+0    1.0E+0\n    2.0E+0    0.0E+0    0.0E+0\n    -1\n");
  std::string title;
  std::vector<unvMesh2420::UNVRecordData> systems;
  EXPECT_NO_THROW(unvMesh2420::read_stream(s, title, systems));
  ASSERT_EQ(systems.size(), 1u);
  EXPECT_EQ(systems[0].system_title, "-1");
  EXPECT_EQ(systems[0].matrix[9], 2.0);
  for (const char* cut : {"    -1\n  2420\n         1\n-1\n", "    -1\n  2420\n         1\n"}) {
    std::stringstream t(cut);
    EXPECT_THROW(unvMesh2420::read_stream(t, title, systems), std::exception) << cut;
  }
}

TEST(UNVDriver, EveryKindReadsForwardInGmshAndRoundTrips) {
  KMESHDataMesh mesh(1, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh);
  TransferUNVKMDataWriteMesh writer;
  writer.set_file_name(path("all.unv"));
  writer.set_mesh(&mesh);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);  // polygons, polyhedra, the 5-node pyramid
  // The 27-node hexahedron goes in as the 20-node one, which the export says, as it says what
  // it left out.
  EXPECT_NE(writer.get_mesh_error()->comment.find(
                "1 27-node hexahedron(s) written as 20-node elements, without their face and centre nodes"),
            std::string::npos)
      << writer.get_mesh_error()->comment;
  const DriverTest::Run r = peer({"gmsh", path("all.unv"), path("all-gmsh.msh")});
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(comparePeer(writtenToUnv(all, true), parsePeerElements(r.out), true), "");
  EXPECT_EQ(comparePeerNodes(r.out, mesh, nodesOf(writtenToUnv(all, true))), "");

  for (bool gzip : {false, true}) {
    if (gzip) {
      TransferUNVKMDataWriteMesh w;
      w.set_file_name(path("all.unv.gz"));
      w.set_mesh(&mesh);
      w.Execute(true);
    }
    KMESHDataMesh back(2, true);
    TransferUNVKMDataReadMesh reader;
    reader.set_file_name(path(gzip ? "all.unv.gz" : "all.unv"));
    reader.set_mesh(&back);
    ASSERT_EQ(reader.Execute(gzip), TRANSFER_OK) << reader.get_mesh_error()->comment;
    ASSERT_EQ(back.get_number_of_nodes(), mesh.get_number_of_nodes());
    EXPECT_EQ(sameNodes(mesh, back), mesh.get_number_of_nodes());
    for (const FixtureElement& x : writtenToUnv(all)) {
      const KMDataMeshElem* b = back.look_for_element(x.id);
      ASSERT_TRUE(b) << x.kind;
      EXPECT_EQ(nodeIds(b), nodeIds(mesh.look_for_element(x.id), x.nodes)) << x.kind;
      EXPECT_NEAR(measureOf(b), x.shape == KMDataNodeOrder::Hex27 ? x.measure : measureOf(mesh.look_for_element(x.id)),
                  1e-12);
    }
  }
}

// gmsh's script lines that start gmsh quietly and mesh a box in second-order tetrahedra as model
// "a", ready to write.
const char* const kGmshBox = R"PY(gmsh.initialize(readConfigFiles=False)
gmsh.option.setNumber('General.Terminal', 0)
gmsh.model.add('a')
gmsh.model.occ.addBox(0, 0, 0, 1, 0.8, 0.6)
gmsh.model.occ.synchronize()
gmsh.option.setNumber('Mesh.MeshSizeMax', 0.5)
gmsh.model.mesh.generate(3)
gmsh.model.mesh.setOrder(2)
)PY";

// gmsh's script lines of a slab of hexahedra (a square extruded in two layers) beside one of
// prisms (a triangle extruded so), ready to mesh.
const char* const kGmshSlab = R"PY(p = [gmsh.model.geo.addPoint(x, y, 0, 0.5) for x, y in ((0, 0), (1, 0), (1, 1), (0, 1))]
l = [gmsh.model.geo.addLine(p[i], p[(i + 1) % 4]) for i in range(4)]
s = gmsh.model.geo.addPlaneSurface([gmsh.model.geo.addCurveLoop(l)])
gmsh.model.geo.mesh.setTransfiniteSurface(s)
gmsh.model.geo.mesh.setRecombine(2, s)
gmsh.model.geo.extrude([(2, s)], 0, 0, 0.5, [2], recombine=True)
q = [gmsh.model.geo.addPoint(x, y, 0, 0.5) for x, y in ((2, 0), (3, 0), (2, 1))]
m = [gmsh.model.geo.addLine(q[i], q[(i + 1) % 3]) for i in range(3)]
t = gmsh.model.geo.addPlaneSurface([gmsh.model.geo.addCurveLoop(m)])
gmsh.model.geo.extrude([(2, t)], 0, 0, 0.5, [2], recombine=True)
gmsh.model.geo.synchronize()
)PY";

TEST(UNVDriver, GmshFilesReadForwardAndWriteBackUnchanged) {
  // gmsh meshes a box with second-order tetrahedra and an extruded slab with 20-node hexahedra
  // and 15-node prisms, and writes them as universal files.
  const std::string script = path("make.py");
  writeFile(script, std::string(R"PY(
import gmsh, sys
)PY" + std::string(kGmshBox) + R"PY(gmsh.write(sys.argv[1])
gmsh.model.add('b')
)PY" + std::string(kGmshSlab) + R"PY(gmsh.option.setNumber('Mesh.SecondOrderIncomplete', 1)
gmsh.model.mesh.generate(3)
gmsh.model.mesh.setOrder(2)
gmsh.write(sys.argv[2])
gmsh.model.mesh.setOrder(1)
gmsh.write(sys.argv[3])
)PY"));
  const DriverTest::Run made = run({KORVAN_PYTHON3, script, path("g-tet10.unv"), path("g-hex20.unv"), path("g-hex8.unv")});
  ASSERT_TRUE(made.ok) << made.err;
  for (const char* name : {"g-tet10.unv", "g-hex20.unv", "g-hex8.unv"}) {
    KMESHDataMesh mesh(1, true);
    TransferUNVKMDataReadMesh reader;
    reader.set_file_name(path(name));
    reader.set_mesh(&mesh);
    ASSERT_EQ(reader.Execute(false), TRANSFER_OK) << reader.get_mesh_error()->comment;
    ASSERT_GT(mesh.get_volumes_count(), 0) << name;
    double total = 0;
    KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false);
    while (it->more()) {
      const KMDataVolume* v = it->next();
      const double size = measureOf(v);
      EXPECT_GT(size, 0) << name << " volume " << v->get_id();
      EXPECT_LT(mediumNodeDeviation(v), 1e-9) << name << " volume " << v->get_id();
      total += size;
    }
    EXPECT_NEAR(total, std::string(name) == "g-tet10.unv" ? 0.48 : 0.5 + 0.25, 1e-9) << name;

    TransferUNVKMDataWriteMesh writer;
    writer.set_file_name(path(std::string("back-") + name));
    writer.set_mesh(&mesh);
    writer.Execute(false);
    // The volume records come back as gmsh wrote them.
    std::stringstream a(readFile(path(name))), b(readFile(path(std::string("back-") + name)));
    std::vector<unvMesh2412::UNVRecordData> ga, gb;
    unvMesh2412::read_stream(a, ga);
    unvMesh2412::read_stream(b, gb);
    std::map<std::uint64_t, const unvMesh2412::UNVRecordData*> byId;
    for (const auto& x : gb) byId[x.record_id] = &x;
    int compared = 0;
    for (const auto& x : ga) {
      if (!unvMesh2412::is_body_element(x.descriptor)) continue;
      ASSERT_TRUE(byId.count(x.record_id));
      EXPECT_EQ(byId[x.record_id]->descriptor, x.descriptor);
      EXPECT_EQ(byId[x.record_id]->node_ids, x.node_ids);
      ++compared;
    }
    EXPECT_EQ(compared, mesh.get_volumes_count());
  }
}

// gmsh's universal files of second-order tetrahedra, 20-node hexahedra with 15-node prisms, and
// their linear meshes, renumbered (nodes from 1000000, elements from 2000000, both with gaps) and
// with the records of each dataset shuffled: every element read is the one read from gmsh's own
// file, its nodes at the same places in the same order, and measures the same.
TEST(UNVDriver, RenumberedAndShuffledGmshFilesReadAsTheSameMesh) {
  const std::string script = path("renumber.py");
  writeFile(script, std::string(R"PY(
import gmsh, sys, random
)PY" + std::string(kGmshBox) + R"PY(gmsh.write(sys.argv[1] + '-tet10.unv')
gmsh.model.mesh.setOrder(1)
gmsh.write(sys.argv[1] + '-tet4.unv')
gmsh.model.add('b')
)PY" + std::string(kGmshSlab) + R"PY(gmsh.option.setNumber('Mesh.SecondOrderIncomplete', 1)
gmsh.model.mesh.generate(3)
gmsh.model.mesh.setOrder(2)
gmsh.write(sys.argv[1] + '-hex20.unv')
gmsh.model.mesh.setOrder(1)
gmsh.write(sys.argv[1] + '-hex8.unv')
gmsh.finalize()
# Datasets as lists of records, each record its lines; 2411 and 2412 renumbered and shuffled.
rng = random.Random(7)
beams = {11, 21, 22, 23, 24}
for kind in ('tet10', 'tet4', 'hex20', 'hex8'):
    lines = open(sys.argv[1] + '-' + kind + '.unv').read().split('\n')
    out, i = [], 0
    nodes = {}
    while i < len(lines):
        if lines[i].strip() == '-1' and i + 1 < len(lines) and lines[i + 1].strip() in ('2411', '2412'):
            ds = lines[i + 1].strip()
            j = i + 2
            records = []
            while lines[j].strip() != '-1':
                head = lines[j].split()
                if ds == '2411':
                    records.append([head, [lines[j + 1]]])
                    j += 2
                else:
                    n, extra = int(head[5]), 1 if int(head[1]) in beams else 0
                    rows = (n + 7) // 8
                    records.append([head, lines[j + 1:j + 1 + extra + rows], extra])
                    j += 1 + extra + rows
            rng.shuffle(records)
            out += [lines[i], lines[i + 1]]
            for r in records:
                if ds == '2411':
                    old = int(r[0][0])
                    nodes.setdefault(old, 1000000 + 7 * old + rng.randrange(5))
                    r[0][0] = str(nodes[old])
                    out.append(''.join('%10s' % x for x in r[0]))
                    out += r[1]
                else:
                    r[0][0] = str(2000000 + 3 * int(r[0][0]))
                    out.append(''.join('%10s' % x for x in r[0]))
                    out += r[1][:r[2]]
                    labels = [nodes[int(x)] for row in r[1][r[2]:] for x in row.split()]
                    for k in range(0, len(labels), 8):
                        out.append(''.join('%10d' % x for x in labels[k:k + 8]))
            out.append(lines[j])
            i = j + 1
        else:
            out.append(lines[i])
            i += 1
    open(sys.argv[1] + '-' + kind + '-renumbered.unv', 'w').write('\n'.join(out))
    open(sys.argv[1] + '-' + kind + '-nodes.txt', 'w').write('\n'.join('%d %d' % kv for kv in nodes.items()))
)PY"));
  const DriverTest::Run made = run({KORVAN_PYTHON3, script, path("r")});
  ASSERT_TRUE(made.ok) << made.err;
  for (const char* kind : {"tet10", "tet4", "hex20", "hex8"}) {
    SCOPED_TRACE(kind);
    KMESHDataMesh mesh(1, true), renumbered(2, true);
    TransferUNVKMDataReadMesh reader, other;
    ASSERT_EQ(readInto(reader, path(std::string("r-") + kind + ".unv"), &mesh), "");
    ASSERT_EQ(readInto(other, path(std::string("r-") + kind + "-renumbered.unv"), &renumbered), "");
    ASSERT_EQ(renumbered.get_number_of_nodes(), mesh.get_number_of_nodes());
    ASSERT_EQ(renumbered.get_volumes_count(), mesh.get_volumes_count());
    ASSERT_GT(mesh.get_volumes_count(), 0);
    std::map<long, long> newId;
    std::istringstream ids(readFile(path(std::string("r-") + kind + "-nodes.txt")));
    for (long a, b; ids >> a >> b;) newId[a] = b;
    ASSERT_EQ(newId.size(), std::size_t(mesh.get_number_of_nodes()));
    for (const auto& [was, is] : newId) {
      const KMDataMeshNode *a = mesh.look_for_node(int(was)), *b = renumbered.look_for_node(int(is));
      ASSERT_TRUE(a && b) << was << " as " << is;
      EXPECT_EQ(a->X(), b->X());
      EXPECT_EQ(a->Y(), b->Y());
      EXPECT_EQ(a->Z(), b->Z());
    }
    int compared = 0;
    for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) {
      const KMDataVolume* v = it->next();
      const KMDataMeshElem* w = renumbered.look_for_element(int(2000000 + 3 * v->get_id()));
      ASSERT_TRUE(w) << v->get_id();
      ASSERT_EQ(w->get_number_of_nodes(), v->get_number_of_nodes()) << v->get_id();
      for (int k = 0; k < v->get_number_of_nodes(); ++k)
        EXPECT_EQ(w->get_mesh_node(k)->get_id(), newId.at(v->get_mesh_node(k)->get_id())) << v->get_id() << " node " << k;
      EXPECT_GT(measureOf(w), 0.0);
      EXPECT_DOUBLE_EQ(measureOf(w), measureOf(v)) << v->get_id();
      ++compared;
    }
    EXPECT_EQ(compared, mesh.get_volumes_count());
  }
}

// gmsh's complete second order (its default) gives 9-node quadrangles, 18-node prisms and
// 27-node hexahedra, which a universal file has no descriptor for: gmsh writes them under the
// linear descriptors 94, 112 and 115 with all their labels. Such a record is read as the
// linear element of its first labels, and the import says so, record kind by record kind:
// the mesh came back linear, its mid-side nodes loose, without a word.
TEST(UNVDriver, RecordsOfMoreLabelsThanTheirDescriptorUsesAreReadWithAWarning) {
  const std::string script = path("complete.py");
  writeFile(script, std::string(R"PY(
import gmsh, sys
gmsh.initialize(readConfigFiles=False)
gmsh.option.setNumber('General.Terminal', 0)
)PY") + kGmshSlab + R"PY(gmsh.model.mesh.generate(3)
gmsh.model.mesh.setOrder(2)
gmsh.write(sys.argv[1])
)PY");
  const DriverTest::Run made = run({KORVAN_PYTHON3, script, path("g-complete.unv")});
  ASSERT_TRUE(made.ok) << made.err;
  // What the file holds: the records of each descriptor and label count beyond what the
  // descriptor uses.
  std::stringstream text(readFile(path("g-complete.unv")));
  std::vector<unvMesh2412::UNVRecordData> records;
  unvMesh2412::read_stream(text, records);
  const std::map<int, std::size_t> used = {{94, 4}, {112, 6}, {115, 8}};
  std::map<std::pair<int, std::size_t>, int> longer;
  for (const auto& r : records)
    if (used.count(r.descriptor) && r.node_ids.size() > used.at(r.descriptor)) ++longer[{r.descriptor, r.node_ids.size()}];
  ASSERT_EQ(longer.size(), 3u);  // 94 with 9 labels, 112 with 18, 115 with 27

  KMESHDataMesh mesh(1, true);
  TransferUNVKMDataReadMesh reader;
  reader.set_file_name(path("g-complete.unv"));
  reader.set_mesh(&mesh);
  ASSERT_EQ(reader.Execute(false), TRANSFER_WARN_SKIPPED);
  const std::string why = reader.get_mesh_error()->comment;
  for (const auto& [kind, count] : longer)
    EXPECT_NE(why.find(std::to_string(count) + " of descriptor " + std::to_string(kind.first) + " with " +
                       std::to_string(kind.second) + " labels, " + std::to_string(used.at(kind.first)) + " used"),
              std::string::npos)
        << why;
  // Read from their corners, as before: every solid forward, the slab's whole volume.
  double total = 0;
  int solids = 0;
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more(); ++solids) {
    const KMDataVolume* v = it->next();
    EXPECT_GT(measureOf(v), 0) << v->get_id();
    total += measureOf(v);
  }
  EXPECT_EQ(solids, longer.at({112, 18}) + longer.at({115, 27}));
  EXPECT_NEAR(total, 0.5 + 0.25, 1e-9);
}
TEST(UNVDriver, GroupsArriveAsNamedSubGroups) {
  KMESHDataMesh mesh(1, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  KMESHDataGroup nodes(4, &mesh, KMDataElem_Node), faces(5, &mesh, KMDataElem_Face), solid(6, &mesh, KMDataElem_Volume);
  nodes.add_id(1);
  nodes.add_id(2);
  nodes.set_internal_name("Fixed nodes");
  for (const FixtureElement& x : all) {
    if (x.dim == 2) faces.add_id(x.id);
    if (x.dim == 3) solid.add_id(x.id);
  }
  faces.set_internal_name("Load");
  solid.set_group_type(GUIGroupMaterial);
  solid.set_internal_name("Steel");
  TransferUNVKMDataWriteMesh writer;
  writer.set_file_name(path("groups.unv"));
  writer.set_mesh(&mesh);
  writer.add_mesh_bc_group(&nodes);
  writer.add_mesh_bc_group(&faces);
  writer.add_mesh_mat_group(&solid);
  writer.Execute(false);
  // The group names what the file holds: the 5-node pyramid, which has no descriptor and is not
  // written, is no member of it either (the file named an element it does not hold).
  const std::string written = readFile(path("groups.unv"));
  const std::size_t title = written.find("\nSteel\n");
  ASSERT_NE(title, std::string::npos);
  const std::size_t head = written.rfind('\n', title - 1);
  std::istringstream record(written.substr(head + 1, title - head - 1));
  long long field = 0, count = -1;
  for (int k = 0; k < 8 && record >> field; ++k) count = field;
  EXPECT_EQ(count, 8);

  KMESHDataMesh back(2, true);
  TransferUNVKMDataReadMesh reader;
  reader.set_file_name(path("groups.unv"));
  reader.set_mesh(&back);
  ASSERT_EQ(reader.Execute(false), TRANSFER_OK);
  ASSERT_TRUE(reader.root_group);
  std::map<std::string, int> sizes = groupSizes(reader);
  EXPECT_EQ(sizes["Fixed_nodes"], 2);
  EXPECT_EQ(sizes["Load"], 4);
  EXPECT_EQ(sizes["Steel"], 8);  // the 5-node pyramid has no descriptor
}

// Groups of one number but of different kinds are all read: gmsh numbers its physical groups
// per dimension and writes a physical curve 1 and a physical surface 1 under the same number,
// and the driver itself writes a material group and a boundary-condition group of the same id
// into two datasets. The second of them was lost.
TEST(UNVDriver, GroupsSharingANumberAreAllRead) {
  const std::string script = path("same-number.py");
  writeFile(script, R"PY(
import gmsh, sys
gmsh.initialize(readConfigFiles=False)
gmsh.option.setNumber('General.Terminal', 0)
gmsh.model.occ.addRectangle(0, 0, 0, 1, 1)
gmsh.model.occ.synchronize()
gmsh.model.addPhysicalGroup(2, [1], 1)
gmsh.model.addPhysicalGroup(1, [1], 1)
gmsh.option.setNumber('Mesh.MeshSizeMax', 0.5)
gmsh.model.mesh.generate(2)
gmsh.option.setNumber('Mesh.SaveGroupsOfNodes', 1)
gmsh.option.setNumber('Mesh.SaveGroupsOfElements', 1)
gmsh.write(sys.argv[1])
)PY");
  const DriverTest::Run made = run({KORVAN_PYTHON3, script, path("same-number.unv")});
  ASSERT_TRUE(made.ok) << made.err;
  KMESHDataMesh mesh(1, true);
  TransferUNVKMDataReadMesh reader;
  reader.set_file_name(path("same-number.unv"));
  reader.set_mesh(&mesh);
  ASSERT_EQ(reader.Execute(false), TRANSFER_OK) << reader.get_mesh_error()->comment;
  ASSERT_TRUE(reader.root_group);
  std::map<std::string, std::pair<int, int>> groups;  // name: number, size
  for (const KMDataMeshElemGroup* g : reader.root_group->get_subgroups()) {
    auto* key = const_cast<KMDataMeshElemGroup*>(g);
    groups[reader.group_names[key]] = {reader.group_numbers[key], g->get_size()};
  }
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups["PhysicalSurface1_Faces"], std::make_pair(1, int(mesh.get_number_of_faces())));
  EXPECT_EQ(groups["PhysicalSurface1_Nodes"], std::make_pair(1, int(mesh.get_number_of_nodes())));
  EXPECT_EQ(groups["PhysicalLine1_Edges"].first, 1);
  EXPECT_EQ(groups["PhysicalLine1_Nodes"], std::make_pair(1, groups["PhysicalLine1_Edges"].second + 1));

  KMESHDataMesh own(2, true);
  writeNodeAndSolidGroups(own, path("same-id.unv"), 6, "Fixed", "Steel");
  KMESHDataMesh back(3, true);
  TransferUNVKMDataReadMesh again;
  again.set_file_name(path("same-id.unv"));
  again.set_mesh(&back);
  ASSERT_EQ(again.Execute(false), TRANSFER_OK) << again.get_mesh_error()->comment;
  ASSERT_TRUE(again.root_group);
  EXPECT_EQ(groupSizes(again), (std::map<std::string, int>{{"Fixed", 2}, {"Steel", 8}}));
}

// A group's name is the one line of its title record: a line break in it must not leave the
// rest of the name where the member lines are read, which made the whole file unreadable.
TEST(UNVDriver, GroupNamesWithLineBreaksReadBackOnOneLine) {
  KMESHDataMesh mesh(1, true);
  ASSERT_EQ(writeNodeAndSolidGroups(mesh, path("group-names.unv"), 4, "Fixed\n7 8 9", "Steel\r\n    -1\r\nrest"),
            TRANSFER_WARN_SKIPPED);  // the 5-node pyramid, the polyhedron
  EXPECT_EQ(readFile(path("group-names.unv")).find('\r'), std::string::npos);

  KMESHDataMesh back(2, true);
  TransferUNVKMDataReadMesh reader;
  reader.set_file_name(path("group-names.unv"));
  reader.set_mesh(&back);
  ASSERT_EQ(reader.Execute(false), TRANSFER_OK) << reader.get_mesh_error()->comment;
  EXPECT_EQ(back.get_number_of_nodes(), mesh.get_number_of_nodes());
  ASSERT_TRUE(reader.root_group);
  EXPECT_EQ(groupSizes(reader), (std::map<std::string, int>{{"Fixed_7_8_9", 2}, {"Steel______-1__rest", 8}}));
}

// A group's title is the record after its numbers, whatever it reads: a group named as the
// dataset delimiter ("-1") made the whole file unreadable ("the group dataset ends early").
TEST(UNVDriver, GroupNamesThatReadAsTheDelimiterReadBack) {
  for (const std::string name : {"-1", "\t-1\t"}) {
    KMESHDataMesh mesh(1, true);
    ASSERT_EQ(writeNodeAndSolidGroups(mesh, path("delimiter-name.unv"), 4, name, "-1"), TRANSFER_WARN_SKIPPED);
    // gmsh reads the file as it reads the same mesh with groups of ordinary names: the same
    // nodes and elements.
    KMESHDataMesh plain(3, true);
    ASSERT_EQ(writeNodeAndSolidGroups(plain, path("plain-name.unv"), 4, "Fixed", "Steel"), TRANSFER_WARN_SKIPPED);
    const DriverTest::Run r = peer({"gmsh", path("delimiter-name.unv"), path("delimiter-name.msh")});
    const DriverTest::Run control = peer({"gmsh", path("plain-name.unv"), path("plain-name.msh")});
    ASSERT_TRUE(r.ok) << r.err;
    ASSERT_TRUE(control.ok) << control.err;
    EXPECT_FALSE(parsePeerElements(r.out).empty());
    EXPECT_EQ(r.out, control.out);
    KMESHDataMesh back(2, true);
    TransferUNVKMDataReadMesh reader;
    reader.set_file_name(path("delimiter-name.unv"));
    reader.set_mesh(&back);
    ASSERT_EQ(reader.Execute(false), TRANSFER_OK) << reader.get_mesh_error()->comment;
    EXPECT_EQ(sameNodes(mesh, back), mesh.get_number_of_nodes());
    ASSERT_TRUE(reader.root_group);
    std::map<std::string, int> sizes;
    for (const KMDataMeshElemGroup* g : reader.root_group->get_subgroups())
      sizes[reader.group_names[const_cast<KMDataMeshElemGroup*>(g)] + "|" +
            std::to_string(reader.group_numbers[const_cast<KMDataMeshElemGroup*>(g)])] = g->get_size();
    EXPECT_EQ(sizes, (std::map<std::string, int>{{name + "|4", 2}, {"-1|6", 8}})) << name;
  }
  // A dataset cut after a group's numbers, or after its title, is still refused.
  const std::string head = "    -1\n  2411\n         1         1         1        11\n"
                           "   0.0000000000000000E+00   0.0000000000000000E+00   0.0000000000000000E+00\n    -1\n"
                           "    -1\n  2467\n         4         0         0         0         0         0         0         1\n";
  const std::string cases[] = {head + "    -1\n", head + "-1\n    -1\n", head + "-1\n         7         1         0         0\n"};
  for (const std::string& text : cases) {
    writeFile(path("delimiter-cut.unv"), text);
    TransferUNVKMDataReadMesh reader;
    EXPECT_EQ(readOutcome(reader, path("delimiter-cut.unv")), "refused") << text;
  }
}

// Element records that give no element are left out, and the import says how many: a record of
// an unknown descriptor, a 9-node quadrangle, a tetrahedron on an unknown node, a taken label.
TEST(UNVDriver, ElementRecordsLeftOutAreCountedInAWarning) {
  const std::string text =
      cornerNodes() +
      "    -1\n  2412\n"
      "         1       111         1         1         7         4\n         1         3         2         4\n"
      "         2       999         1         1         7         3\n         1         2         3\n"
      "         3        45         1         1         7         9\n"
      "         1         2         3         4         1         2         3         4\n         1\n"
      "         4       111         1         1         7         4\n         1         3         2        99\n"
      "         1        41         1         1         7         3\n         1         2         3\n"
      "         5        41         1         1         7         3\n         1         2         4\n    -1\n";
  KMESHDataMesh mesh(1, true);
  const std::string why = warningOf("dropped.unv", text, mesh);
  EXPECT_NE(why.find(": 4 element record(s)"), std::string::npos) << why;
  EXPECT_EQ(mesh.get_number_of_nodes(), 4);
  EXPECT_EQ(mesh.get_num_elements(), 2);
  ASSERT_TRUE(mesh.look_for_element(1));
  EXPECT_EQ(mesh.look_for_element(1)->get_number_of_nodes(), 4);
  ASSERT_TRUE(mesh.look_for_element(5));
}

// A node record whose label an earlier record took makes no node: the elements on that label
// take the first node. The import says how many such records it passed over, as it does for
// element records; they went without a word.
TEST(UNVDriver, NodeRecordsOfATakenLabelAreCountedInAWarning) {
  const std::string text =
      cornerNodes("         2         1         1        11\n   7.0E+00   7.0E+00   7.0E+00\n") +
      "    -1\n  2412\n"
      "         1       111         1         1         7         4\n         1         3         2         4\n    -1\n";
  KMESHDataMesh mesh(1, true);
  const std::string why = warningOf("taken-node.unv", text, mesh);
  EXPECT_NE(why.find(": 1 node record(s) of a label already taken"), std::string::npos) << why;
  EXPECT_EQ(mesh.get_number_of_nodes(), 4);
  ASSERT_TRUE(mesh.look_for_node(2));
  EXPECT_EQ(mesh.look_for_node(2)->X(), 1.0);
  EXPECT_EQ(mesh.get_num_elements(), 1);
}

// A straight pipe (FE descriptor 31) is a beam: its record has the beam line of orientation node
// and cross sections before its node labels, as gmsh reads it. The beam line was taken for the
// labels, and the whole file was refused for its "bad node label" 0.
// A pipe record of `descriptor` on the node labels given (a line of 10-column labels), with its
// beam line, beside the unit tetrahedron.
std::string pipeBesideATetrahedron(int descriptor, int nodes, const std::string& labels) {
  char head[128];
  std::snprintf(head, sizeof head, "%10d%10d%10d%10d%10d%10d\n", 1, descriptor, 1, 1, 7, nodes);
  return cornerNodes() + "    -1\n  2412\n" + head + "         0         1         1\n" + labels + "\n" +
         "         2       111         1         1         7         4\n         1         3         2         4\n    -1\n";
}

TEST(UNVDriver, StraightPipesAreReadAsBeams) {
  KMESHDataMesh mesh(1, true);
  ASSERT_EQ(readText("pipe.unv", pipeBesideATetrahedron(31, 2, "         2         3"), mesh), "");
  EXPECT_EQ(mesh.get_number_of_edges(), 1);
  EXPECT_EQ(mesh.get_volumes_count(), 1);
  ASSERT_TRUE(mesh.look_for_element(1));
  EXPECT_EQ(nodeIds(mesh.look_for_element(1)), (std::vector<int>{2, 3}));
  // gmsh numbers the nodes afresh: the line comes first, beside the tetrahedron.
  const std::string msh = gmshText("pipe.unv");
  EXPECT_NE(msh.find("$Elements\n2\n1 1 2 "), std::string::npos) << msh;
}

// A curved pipe (descriptor 32) has the beam line too and three labels, ends first and last: it
// is read as a quadratic beam, as gmsh reads it (a 3-node line, type 8), where its beam line was
// taken for its labels and the whole file refused.
TEST(UNVDriver, CurvedPipesAreReadAsQuadraticBeams) {
  KMESHDataMesh mesh(1, true);
  ASSERT_EQ(readText("curved.unv", pipeBesideATetrahedron(32, 3, "         2         4         3"), mesh), "");
  EXPECT_EQ(mesh.get_number_of_edges(), 1);
  EXPECT_EQ(mesh.get_volumes_count(), 1);
  const KMDataMeshElem* pipe = mesh.look_for_element(1);
  ASSERT_TRUE(pipe);
  EXPECT_TRUE(pipe->is_quadratic_element());
  // The data mesh lists the ends before the middle node.
  EXPECT_EQ(nodeIds(pipe), (std::vector<int>{2, 3, 4}));
  const std::string msh = gmshText("curved.unv");
  EXPECT_NE(msh.find("$Elements\n2\n1 8 2 "), std::string::npos) << msh;
}

// Nodes and elements given in several datasets are all read, as gmsh reads them: the datasets
// after the first of their number were passed over, and the import reported success with the
// tetrahedron of the second element dataset and the node 5 of the second node dataset lost.
TEST(UNVDriver, NodesAndElementsOfEveryDatasetAreRead) {
  const std::string text =
      cornerNodes() +
      "    -1\n  2411\n         5         1         1        11\n   1.0E+00   1.0E+00   1.0E+00\n    -1\n"
      "    -1\n  2412\n"
      "         1        41         1         1         7         3\n         1         2         5\n    -1\n"
      "    -1\n  2412\n"
      "         2       111         1         1         7         4\n         1         2         3         4\n    -1\n";
  KMESHDataMesh mesh(1, true);
  ASSERT_EQ(readText("datasets.unv", text, mesh), "");
  EXPECT_EQ(mesh.get_number_of_nodes(), 5);
  EXPECT_EQ(mesh.get_number_of_faces(), 1);
  EXPECT_EQ(mesh.get_volumes_count(), 1);
  ASSERT_TRUE(mesh.look_for_element(1) && mesh.look_for_element(2));
  EXPECT_EQ(nodeIds(mesh.look_for_element(1)), (std::vector<int>{1, 2, 5}));
  EXPECT_GT(measureOf(mesh.look_for_element(2)), 0);
  const std::string msh = gmshText("datasets.unv");
  EXPECT_NE(msh.find("$Nodes\n5\n"), std::string::npos) << msh;
  EXPECT_NE(msh.find("$Elements\n2\n"), std::string::npos) << msh;
}

// Group members that name no node or element of the file are left out of their groups, and the
// import says how many, as it does for element records: a group of the nodes 1 and 99 and the
// elements 1 and 77 keeps node 1 and element 1, and the reader warns of two members.
TEST(UNVDriver, GroupMembersNamingNothingAreCountedInAWarning) {
  const std::string mesh =
      cornerNodes() +
      "    -1\n  2412\n"
      "         1       111         1         1         7         4\n         1         3         2         4\n    -1\n";
  const std::string groups =
      "    -1\n  2467\n"
      "         1         0         0         0         0         0         0         2\n"
      "Held\n"
      "         7         1         0         0         7        99         0         0\n"
      "         2         0         0         0         0         0         0         2\n"
      "Body\n"
      "         8         1         0         0         8        77         0         0\n    -1\n";
  const struct {
    const char* what;
    std::string text;
    TransferFemMesh::Status status;
    bool warned;
  } cases[] = {
      {"members named", mesh, TRANSFER_OK, false},
      {"strays", mesh + groups, TRANSFER_WARN_SKIPPED, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(path("strays.unv"), c.text);
    KMESHDataMesh back(1, true);
    TransferUNVKMDataReadMesh reader;
    reader.set_file_name(path("strays.unv"));
    reader.set_mesh(&back);
    EXPECT_EQ(reader.Execute(false), c.status);
    const std::string note = c.warned ? reader.get_mesh_error()->comment : std::string();
    EXPECT_EQ(note.find(": 2 group member(s) naming no node or element") != std::string::npos, c.warned) << note;
    EXPECT_EQ(back.get_num_elements(), 1);
    if (!c.warned) continue;
    ASSERT_TRUE(reader.root_group);
    EXPECT_EQ(groupSizes(reader), (std::map<std::string, int>{{"Held", 1}, {"Body", 1}}));
  }
}

// A compressed file cut off where a dataset ends reads on to the cut as a shorter whole file:
// zlib tells the two apart only by its error state, and the reader must refuse the cut one.
TEST(UNVDriver, CutOffCompressedFilesAreRefused) {
  KMESHDataMesh mesh(1, true);
  buildAllKinds(mesh, false);
  KMESHDataGroup nodes(4, &mesh, KMDataElem_Node);
  nodes.add_id(1);
  nodes.set_internal_name("Fixed");
  TransferUNVKMDataWriteMesh writer;
  writer.set_file_name(path("cut.unv"));
  writer.set_mesh(&mesh);
  writer.add_mesh_bc_group(&nodes);
  ASSERT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);  // the 5-node pyramid
  const std::string text = readFile(path("cut.unv"));
  const std::size_t groups = text.find("    -1\n  2467\n");
  ASSERT_NE(groups, std::string::npos);
  // The whole file compressed with a full flush before the groups, then cut there; and the whole
  // file without the last bytes of its trailer.
  const char* script =
      "import gzip, sys, zlib\n"
      "src, at, whole, cut, trailer = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]\n"
      "data = open(src, 'rb').read()\n"
      "with open(whole, 'wb') as f:\n"
      "    g = gzip.GzipFile(fileobj=f, mode='wb')\n"
      "    g.write(data[:at]); g.flush(zlib.Z_FULL_FLUSH); end = f.tell()\n"
      "    g.write(data[at:]); g.close()\n"
      "raw = open(whole, 'rb').read()\n"
      "open(cut, 'wb').write(raw[:end])\n"
      "open(trailer, 'wb').write(raw[:-3])\n"
      "assert gzip.decompress(raw) == data\n";
  writeFile(path("cut.py"), script);
  const DriverTest::Run r = run({KORVAN_PYTHON3, path("cut.py"), path("cut.unv"), std::to_string(groups), path("whole.unv.gz"),
                     path("cut.unv.gz"), path("trailer.unv.gz")});
  ASSERT_TRUE(r.ok) << r.err;
  struct Case {
    const char* file;
    bool read;
  };
  for (const Case& c : {Case{"whole.unv.gz", true}, Case{"cut.unv.gz", false}, Case{"trailer.unv.gz", false}}) {
    KMESHDataMesh back(2, true);
    back.add_node_and_id(1, 2, 3, 77);
    TransferUNVKMDataReadMesh reader;
    reader.set_file_name(path(c.file));
    reader.set_mesh(&back);
    const TransferStatus status = reader.Execute(true);
    if (c.read) {
      EXPECT_EQ(status, TRANSFER_OK) << c.file << ": " << reader.get_mesh_error()->comment;
      EXPECT_EQ(back.get_number_of_nodes(), mesh.get_number_of_nodes()) << c.file;
      ASSERT_TRUE(reader.root_group) << c.file;
      EXPECT_EQ(reader.root_group->get_subgroups().size(), 1u) << c.file;
    } else {
      EXPECT_EQ(status, TRANSFER_FAIL) << c.file;
      EXPECT_EQ(back.get_number_of_nodes(), 1) << c.file;  // the mesh as it was
    }
  }
}

TEST(UNVDriver, HostileFilesLeaveTheMeshAsItWas) {
  KMESHDataMesh source(1, true);
  buildAllKinds(source, false);
  TransferUNVKMDataWriteMesh writer;
  writer.set_file_name(path("good.unv"));
  writer.set_mesh(&source);
  writer.Execute(false);
  const std::string good = readFile(path("good.unv"));
  const std::size_t elements = good.find("  2412\n");
  ASSERT_NE(elements, std::string::npos);

  std::string crlf;
  for (char c : good) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::string badLabel = good;
  badLabel.replace(elements + 7, 10, "     12x34");
  std::string hugeLabel = good;
  hugeLabel.replace(elements + 7, 10, "3000000000");
  std::string hugeCount = good;
  hugeCount.replace(elements + 7 + 50, 10, "2000000000");
  std::string negative = good;
  negative.replace(good.find("  2411\n") + 7, 10, "        -5");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"truncated", good.substr(0, elements + 200)},
      {"bad label", badLabel},
      {"label above INT_MAX", hugeLabel},
      {"huge count", hugeCount},
      {"negative node label", negative},
      {"no nodes", good.substr(good.find("  2412\n") - 7)},
      {"not a universal file", std::string("solid x\nfacet normal 0 0 1\n")},
      {"empty", ""}};
  EXPECT_EQ(refusedAll(cases, path("hostile.unv"),
                       [&](KMESHDataMesh& mesh) {
                         TransferUNVKMDataReadMesh reader;
                         reader.set_file_name(path("hostile.unv"));
                         reader.set_mesh(&mesh);
                         const TransferStatus s = reader.Execute(false);
                         EXPECT_FALSE(reader.get_mesh_error()->comment.empty());
                         return s;
                       }),
            "");
  {
    KMESHDataMesh mesh(2, true);
    TransferUNVKMDataReadMesh reader;
    reader.set_file_name(path("missing.unv"));
    reader.set_mesh(&mesh);
    EXPECT_EQ(reader.Execute(false), TRANSFER_FAIL);
  }
  writeFile(path("crlf.unv"), crlf);
  KMESHDataMesh mesh(2, true);
  TransferUNVKMDataReadMesh reader;
  reader.set_file_name(path("crlf.unv"));
  reader.set_mesh(&mesh);
  EXPECT_EQ(reader.Execute(false), TRANSFER_OK);
  EXPECT_EQ(mesh.get_number_of_nodes(), source.get_number_of_nodes());
  EXPECT_EQ(mesh.get_num_elements(), source.get_num_elements() - 1);  // the 5-node pyramid
}

namespace {

std::string readOutcome(const std::string& file, bool compressed) {
  KMESHDataMesh mesh(9, true);
  mesh.add_node_and_id(1, 2, 3, 77);
  TransferUNVKMDataReadMesh reader;
  reader.set_file_name(file);
  reader.set_mesh(&mesh);
  const TransferStatus s = reader.Execute(compressed);
  if (s == TRANSFER_OK || s == TRANSFER_WARN_SKIPPED) {
    // What was read is whole: every element names nodes the mesh holds.
    for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
      const KMDataMeshElem* e = it->next();
      for (int i = 0; i < e->get_number_of_nodes(); ++i)
        if (!e->get_mesh_node(i) || !mesh.look_for_node(e->get_mesh_node(i)->get_id()))
          return "read an element naming a node the mesh does not hold";
    }
    return "read";
  }
  if (reader.get_mesh_error()->comment.empty()) return "refused without a message";
  if (mesh.get_number_of_nodes() != 1 || !mesh.look_for_node(77) || mesh.get_num_elements() != 0)
    return "refused but changed the mesh";
  return "refused";
}
std::string readUnvOutcome(const std::string& file) { return readOutcome(file, false); }
std::string readUnvGzOutcome(const std::string& file) { return readOutcome(file, true); }

// A file of two parts, each with its dataset 2420: systems 1 (the global one), 5 and 7 of the
// first (7 given twice), 6, 5 and 1 (shifted) again of the second, and four nodes at (1, 2, 3) in
// systems 5, 6, 1 and 7.
std::string twoPartsWithSystems() {
  const auto system = [](int label, const char* title, const char* shift) {
    return "         " + std::to_string(label) + "         0         0\n" + title +
           "\n    1.0000E+0    0.0000E+0    0.0000E+0\n    0.0000E+0    1.0000E+0    0.0000E+0\n"
           "    0.0000E+0    0.0000E+0    1.0000E+0\n" + shift + "\n";
  };
  const auto node = [](int label, int cs) {
    return "         " + std::to_string(label) + "         " + std::to_string(cs) + "         " + std::to_string(cs) +
           "        11\n   1.0000000000000000E+00   2.0000000000000000E+00   3.0000000000000000E+00\n";
  };
  return "    -1\n  2420\n         1\nPart\n" + system(1, "Global", "    0.0000E+0    0.0000E+0    0.0000E+0") +
      system(5, "X by 10", "    1.0000E+1    0.0000E+0    0.0000E+0") +
      system(7, "Z by 1", "    0.0000E+0    0.0000E+0    1.0000E+0") +
      system(7, "Z by 2", "    0.0000E+0    0.0000E+0    2.0000E+0") + "    -1\n" +
      "    -1\n  2420\n         2\nSecond part\n" + system(6, "Y by 20", "    0.0000E+0    2.0000E+1    0.0000E+0") +
      system(5, "X by 100", "    1.0000E+2    0.0000E+0    0.0000E+0") +
      system(1, "Z by 3", "    0.0000E+0    0.0000E+0    3.0000E+0") + "    -1\n" +
      "    -1\n  2411\n" + node(1, 5) + node(2, 6) + node(3, 1) + node(4, 7) + "    -1\n";
}

}  // namespace

// Damaged copies of a small universal file with every kind of element and groups (read in bulk
// since the elements come in one dataset), and of a curved pipe beside a tetrahedron, each read
// in a child process with a time and memory limit: read whole or refused with the mesh as it
// was, never a crash, hang, exit or exception. A third file gives two parts their systems, a
// fourth their units as well.
TEST(UNVDriver, MutantsAreReadOrRefused) {
  KMESHDataMesh source(1, true);
  buildAllKinds(source, false);
  TransferUNVKMDataWriteMesh writer;
  writer.set_file_name(path("mutant-base.unv"));
  writer.set_mesh(&source);
  ASSERT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);  // the 5-node pyramid has no descriptor
  writeFile(path("pipe-mutant-base.unv"), pipeBesideATetrahedron(32, 3, "         2         4         3"));
  writeFile(path("parts-mutant-base.unv"), twoPartsWithSystems());
  // The parts in millimetres and in metres, each with its units dataset.
  const auto units = [](const char* factor) {
    return std::string("    -1\n   164\n         5  MM: mm               2\n  ") + factor +
           "  1.0D+00  1.0D+00\n  2.73150000000000000D+02\n    -1\n";
  };
  writeFile(path("units-mutant-base.unv"), units("1.0D+03") + twoPartsWithSystems() + units("1.0D+00") +
                                               "    -1\n  2411\n         9         1         1        11\n"
                                               "   2.5E+02   0.0E+00   0.0E+00\n    -1\n");
  for (const auto& [base, seed] : {std::pair{"mutant-base.unv", 4100}, std::pair{"pipe-mutant-base.unv", 4150},
                                   std::pair{"parts-mutant-base.unv", 4250}, std::pair{"units-mutant-base.unv", 4300}}) {
    SCOPED_TRACE(base);
    ASSERT_EQ(readUnvOutcome(path(base)), "read");
    const MutationTest::Summary s =
        MutationTest::runMutants(readFile(path(base)), path("mutant.unv"), seed, 300, readUnvOutcome);
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
  }
}

// The same for damaged copies of the file compressed by Python's gzip: the compressed stream and
// its trailer are damaged as well, and a damaged stream is refused rather than read short.
TEST(UNVDriver, CompressedMutantsAreReadOrRefused) {
  KMESHDataMesh source(1, true);
  buildAllKinds(source, false);
  TransferUNVKMDataWriteMesh writer;
  writer.set_file_name(path("gz-mutant-base.unv"));
  writer.set_mesh(&source);
  ASSERT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  writeFile(path("gz.py"), "import gzip, sys\nopen(sys.argv[2], 'wb').write(gzip.compress(open(sys.argv[1], 'rb').read()))\n");
  const DriverTest::Run r = run({KORVAN_PYTHON3, path("gz.py"), path("gz-mutant-base.unv"), path("gz-mutant-base.unv.gz")});
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(readUnvGzOutcome(path("gz-mutant-base.unv.gz")), "read");
  const MutationTest::Summary s = MutationTest::runMutants(readFile(path("gz-mutant-base.unv.gz")),
                                                           path("gz-mutant.unv.gz"), 4200, 300, readUnvGzOutcome);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
}

namespace {

// What a read of the file gives, with the groups it made and their sizes.
std::string readUnvSummary(const std::string& file, bool compressed) {
  TransferUNVKMDataReadMesh reader;
  return DriverTest::readSummary(reader, file, compressed, [&] {
    std::string groups;
    if (reader.root_group)
      for (const auto& [name, size] : groupSizes(reader)) groups += ", group " + name + " of " + std::to_string(size);
    return groups;
  });
}

}  // namespace

// The file with every kind and a node and a solid group, plain and compressed by Python's gzip,
// cut at every sixteenth, with bytes flipped and numbers and words made extreme, each read in a
// child with the limits of its size: refused, or read (a copy cut short as whole as the file),
// never a crash, hang or exit; and the samples that stopped other readers, refused.
TEST(UNVDriver, DamagedCopiesAndHostileSamplesAreReadWholeOrRefused) {
  KMESHDataMesh source(1, true);
  ASSERT_EQ(writeNodeAndSolidGroups(source, path("damaged-base.unv"), 4, "Fixed", "Solid"), TRANSFER_WARN_SKIPPED);
  writeFile(path("gz-damaged.py"), "import gzip, sys\nopen(sys.argv[2], 'wb').write(gzip.compress(open(sys.argv[1], 'rb').read()))\n");
  const DriverTest::Run r = run({KORVAN_PYTHON3, path("gz-damaged.py"), path("damaged-base.unv"), path("damaged-base.unv.gz")});
  ASSERT_TRUE(r.ok) << r.err;
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    const std::string base = readFile(path(compressed ? "damaged-base.unv.gz" : "damaged-base.unv"));
    const MutationTest::Summary s = MutationTest::runDamagedCopies(
        base, path(compressed ? "damaged.unv.gz" : "damaged.unv"),
        [&](const std::string& file) { return readUnvSummary(file, compressed); });
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
    const MutationTest::SampleRun samples = MutationTest::readHostileSamples(
        KORVAN_HOSTILE_SAMPLES, path("hostile-sample.unv"),
        [&](const std::string& file) { return readUnvSummary(file, compressed); });
    EXPECT_GT(samples.tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
    EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
  }
}

// The compressed file passes gzip's test and holds, byte for byte, what the plain file holds;
// a save that stops on a node at no finite point, plain or compressed, throws and leaves the
// earlier file of that name as it was, with no file left beside it.
TEST(UNVDriver, CompressedFilesPassGzipAndAFailedSaveKeepsTheEarlierFile) {
  const std::string folder = path("kept");
  std::filesystem::create_directories(folder);
  const std::string plain = folder + "/mesh.unv", packed = folder + "/mesh.unv.gz";
  KMESHDataMesh mesh(1, true);
  buildAllKinds(mesh, false);
  for (const std::string& file : {plain, packed}) {
    TransferUNVKMDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    EXPECT_EQ(writer.Execute(file == packed), TRANSFER_WARN_SKIPPED);  // the 5-node pyramid
  }
  EXPECT_TRUE(run({"/usr/bin/gzip", "-t", packed}).ok);
  writeFile(path("same.py"),
            "import gzip, sys\nsys.exit(0 if gzip.open(sys.argv[1]).read() == open(sys.argv[2], "
            "'rb').read() else 3)\n");
  const DriverTest::Run same = run({KORVAN_PYTHON3, path("same.py"), packed, plain});
  EXPECT_TRUE(same.ok) << same.err;

  const std::string plainBefore = readFile(plain), packedBefore = readFile(packed);
  KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false);
  for (int k = 0; k < 3 && it->more(); ++k) it->next();
  ASSERT_TRUE(it->more());
  mesh.move_node(it->next(), std::nan(""), 0, 0);
  for (const std::string& file : {plain, packed}) {
    TransferUNVKMDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    EXPECT_THROW(writer.Execute(file == packed), std::runtime_error) << file;
  }
  EXPECT_EQ(readFile(plain), plainBefore);
  EXPECT_EQ(readFile(packed), packedBefore);
  EXPECT_TRUE(run({"/usr/bin/gzip", "-t", packed}).ok);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files += entry.is_regular_file() ? 1 : 100;
  EXPECT_EQ(files, 2);
}

TEST(UNVDriver, UnwritablePathThrowsAndLeavesNoFile) {
  KMESHDataMesh mesh(1, true);
  mesh.add_node(0, 0, 0);
  TransferUNVKMDataWriteMesh writer;
  writer.set_file_name(path("no-such-dir/x.unv"));
  writer.set_mesh(&mesh);
  EXPECT_THROW(writer.Execute(false), std::runtime_error);
  EXPECT_FALSE(fileExists(path("no-such-dir")));
  // An empty mesh: units, system, empty node and element datasets, and the final check passes.
  KMESHDataMesh empty(2, true);
  TransferUNVKMDataWriteMesh w2;
  w2.set_file_name(path("empty.unv"));
  w2.set_mesh(&empty);
  EXPECT_EQ(w2.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("empty.unv"));
  EXPECT_NE(text.find("  2411\n    -1\n    -1\n  2412\n    -1\n"), std::string::npos);
}

TEST(UNVDriver, UnitsAndCoordinateSystemsPlaceTheNodes) {
  // Millimetres (the factor 1000 divides the file's lengths into metres), and a cylindrical
  // system 5 turned by 90 degrees and shifted by 10 in x.
  const std::string text =
      "    -1\n   164\n         5  MM: mm               2\n"
      "  1.00000000000000000D+03  1.0D+03  1.0D+00\n  2.73150000000000000D+02\n    -1\n"
      "    -1\n  2420\n         1\nPart\n         5         1         0\nCyl\n"
      "    0.0000E+0   -1.0000E+0    0.0000E+0\n    1.0000E+0    0.0000E+0    0.0000E+0\n"
      "    0.0000E+0    0.0000E+0    1.0000E+0\n    1.0000E+1    0.0000E+0    0.0000E+0\n    -1\n"
      "    -1\n  2411\n         1         5         5        11\n"
      "   2.0000000000000000E+00   0.0000000000000000E+00   3.0000000000000000E+00\n"
      "         2         1         1        11\n"
      "   4.0000000000000000E+00   5.0000000000000000E+00   6.0000000000000000E+00\n    -1\n";
  writeFile(path("systems.unv"), text);
  KMESHDataMesh mesh(1, true);
  TransferUNVKMDataReadMesh reader;
  ASSERT_EQ(readInto(reader, path("systems.unv"), &mesh), "");
  EXPECT_EQ(reader.get_mesh_name(), "Part");
  const KMDataMeshNode* a = mesh.look_for_node(1);
  const KMDataMeshNode* b = mesh.look_for_node(2);
  ASSERT_TRUE(a && b);
  EXPECT_NEAR(a->X(), 0.010, 1e-15);
  EXPECT_NEAR(a->Y(), 0.002, 1e-15);
  EXPECT_NEAR(a->Z(), 0.003, 1e-15);
  EXPECT_NEAR(b->X(), 0.004, 1e-15);
  EXPECT_NEAR(b->Z(), 0.006, 1e-15);
}

TEST(UNVDriver, CoordinateSystemsOfEveryDatasetPlaceTheNodesOnceEach) {
  // A file of two parts gives a dataset 2420 for each: the nodes of a system of the second are
  // placed by it too. A label given again (in the same dataset or a later one) keeps its first
  // system, which alone places the nodes that name it, the global one too: a second part's
  // system 1 moved the nodes of the first part's global system.
  writeFile(path("two-parts.unv"), twoPartsWithSystems());
  KMESHDataMesh mesh(1, true);
  TransferUNVKMDataReadMesh reader;
  ASSERT_EQ(readInto(reader, path("two-parts.unv"), &mesh), "");
  EXPECT_EQ(reader.get_mesh_name(), "Part");
  struct Expected {
    int node;
    double x, y, z;
  };
  for (const Expected& e : {Expected{1, 11, 2, 3}, Expected{2, 1, 22, 3}, Expected{3, 1, 2, 3}, Expected{4, 1, 2, 4}}) {
    SCOPED_TRACE(e.node);
    const KMDataMeshNode* n = mesh.look_for_node(e.node);
    ASSERT_NE(n, nullptr);
    EXPECT_DOUBLE_EQ(n->X(), e.x);
    EXPECT_DOUBLE_EQ(n->Y(), e.y);
    EXPECT_DOUBLE_EQ(n->Z(), e.z);
  }
}

// A file of 200000 systems, each shifting along x by its label, and as many nodes, each in the
// system of its own label: every system was applied by a pass over every node, many minutes for
// a file of 11 MB. Read in a child within the limits of the file's size, each node is placed by
// its system.
TEST(UNVDriver, ManySystemsAndNodesReadInBoundedTime) {
  const int count = 200000;
  std::string text = "    -1\n  2420\n         1\nPart\n";
  for (int k = 1; k <= count; ++k)
    text += std::to_string(k) + " 0 0\nS\n1 0 0 0 1 0 0 0 1 " + std::to_string(k) + " 0 0\n";
  text += "    -1\n    -1\n  2411\n";
  for (int k = 1; k <= count; ++k) text += std::to_string(k) + " " + std::to_string(k) + " 0 11\n0.5 2 3\n";
  text += "    -1\n";
  writeFile(path("many-systems.unv"), text);
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
      [&](std::string& out) {
        KMESHDataMesh mesh(1, true);
        TransferUNVKMDataReadMesh reader;
        out = readInto(reader, path("many-systems.unv"), &mesh);
        for (const int k : {1, count / 2, count})
          if (const KMDataMeshNode* n = mesh.look_for_node(k))
            out += " " + std::to_string(n->X()) + " " + std::to_string(n->Y()) + " " + std::to_string(n->Z());
        return true;
      },
      Viraz::IsolatedLimits::forFile(text.size()));
  ::unlink(path("many-systems.unv").c_str());
  ASSERT_TRUE(o.ok()) << o.describe();
  EXPECT_EQ(o.data, " 1.500000 2.000000 3.000000 100000.500000 2.000000 3.000000 200000.500000 2.000000 3.000000");
}

TEST(UNVDriver, LengthFactorsDivideTheFileIntoMetres) {
  // Dataset 164 as files in other units carry it: lengths in the file divided by the factor
  // are metres. A factor of 0 or below, or not a number, is refused with the mesh as it was.
  struct Case {
    const char* unitLine;
    const char* factor;
    double metres;  // where the node at 254 lands; NaN: refused
  };
  const double refused = std::nan("");
  const Case cases[] = {
      {"         1  SI: Meter            2", "1.00000000000000000D+00", 254.0},
      {"         5  MM: mm               2", "1.00000000000000000D+03", 0.254},
      {"         6  CM: cm               2", "1.00000000000000000D+02", 2.54},
      {"         7  IN: Inch             2", "3.93700787401574803D+01", 6.4516},
      {"         5  MM: mm               2", "0.00000000000000000D+00", refused},
      {"         5  MM: mm               2", "-1.00000000000000000D+03", refused},
      {"         5  MM: mm               2", "nan", refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unitLine) + " " + c.factor);
    writeFile(path("factor.unv"), std::string("    -1\n   164\n") + c.unitLine + "\n  " + c.factor +
                                      "  1.0D+00  1.0D+00\n  2.73150000000000000D+02\n    -1\n"
                                      "    -1\n  2411\n         1         1         1        11\n"
                                      "   2.5400000000000000E+02   0.0000000000000000E+00   0.0000000000000000E+00\n"
                                      "    -1\n");
    KMESHDataMesh mesh(1, true);
    mesh.add_node_and_id(7, 8, 9, 42);
    TransferUNVKMDataReadMesh reader;
    reader.set_file_name(path("factor.unv"));
    reader.set_mesh(&mesh);
    const TransferFemMesh::Status status = reader.Execute(false);
    if (std::isnan(c.metres)) {
      EXPECT_EQ(status, TRANSFER_FAIL);
      ASSERT_NE(reader.get_mesh_error(), nullptr);
      EXPECT_NE(reader.get_mesh_error()->comment.find("length factor"), std::string::npos);
      EXPECT_EQ(mesh.get_number_of_nodes(), 1);
      EXPECT_NE(mesh.look_for_node(42), nullptr);
      continue;
    }
    ASSERT_EQ(status, TRANSFER_OK);
    const KMDataMeshNode* n = mesh.look_for_node(1);
    ASSERT_NE(n, nullptr);
    EXPECT_NEAR(n->X(), c.metres, 1e-12 * c.metres);
  }
}

// A file of several parts may give each part its units: a units dataset holds for the nodes
// that follow it. Only the first was read, and its factor scaled the nodes of every part.
TEST(UNVDriver, EachUnitsDatasetScalesTheNodesThatFollowIt) {
  const auto units = [](const char* factor) {
    return std::string("    -1\n   164\n         5  MM: mm               2\n  ") + factor +
           "  1.0D+00  1.0D+00\n  2.73150000000000000D+02\n    -1\n";
  };
  const auto node = [](int label) {
    return "    -1\n  2411\n" + std::string(9, ' ') + std::to_string(label) +
           "         1         1        11\n"
           "   2.5400000000000000E+02   0.0000000000000000E+00   0.0000000000000000E+00\n    -1\n";
  };
  struct Case {
    std::string file;
    double x1, x2;  // where nodes 1 and 2 land
  };
  const Case cases[] = {
      {units("1.0D+03") + node(1) + units("1.0D+00") + node(2), 0.254, 254.0},
      {units("1.0D+00") + node(1) + units("1.0D+03") + node(2), 254.0, 0.254},
      {node(1) + units("1.0D+03") + node(2), 0.254, 0.254},
      {units("1.0D+03") + node(1) + node(2), 0.254, 0.254},
      {node(1) + units("1.0D+02") + node(2) + units("1.0D+03"), 2.54, 2.54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    KMESHDataMesh mesh(1, true);
    ASSERT_EQ(readText("parts.unv", c.file, mesh), "");
    const KMDataMeshNode* n1 = mesh.look_for_node(1);
    const KMDataMeshNode* n2 = mesh.look_for_node(2);
    ASSERT_NE(n1, nullptr);
    ASSERT_NE(n2, nullptr);
    EXPECT_NEAR(n1->X(), c.x1, 1e-12 * c.x1);
    EXPECT_NEAR(n2->X(), c.x2, 1e-12 * c.x2);
  }
}

// Finite numbers that the length factor or a coordinate system takes beyond the doubles (a
// factor of 1e-310, a system entry of 1e308, a shift of 1.7e308 added to a coordinate of 1e308)
// put a node at infinity, and the file was reported as read with it, where the VTU and CGNS
// readers refuse such a point and no writer takes it. The file is refused, naming the node,
// with the mesh as it was.
TEST(UNVDriver, NodesThatUnitsOrSystemsPutAtNoFinitePointAreRefused) {
  struct Case {
    const char* factor;
    const char* entry;  // the system's first matrix entry
    const char* shift;  // the system's x shift
    const char* x;      // node 2's x, in the system
    bool read;
  };
  const Case cases[] = {{"1.0D+00", "1.0000E+0", "0.0000E+0", "2.5D+00", true},
                        {"1.0D-300", "1.0000E+0", "0.0000E+0", "2.5D+00", true},
                        {"1.0D+00", "1.0000E+0", "1.7000E+308", "-1.0D+308", true},
                        {"1.0D-310", "1.0000E+0", "0.0000E+0", "2.5D+00", false},
                        {"1.0D+00", "1.0000E+308", "0.0000E+0", "2.5D+00", false},
                        {"1.0D+00", "1.0000E+0", "1.7000E+308", "1.0D+308", false},
                        {"1.0D+00", "-1.0000E+0", "-1.7000E+308", "1.0D+308", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.factor) + " " + c.entry + " " + c.shift + " " + c.x);
    writeFile(path("far.unv"),
              std::string("    -1\n   164\n         1  SI: Meter            2\n  ") + c.factor +
                  "  1.0D+00  1.0D+00\n  2.73150000000000000D+02\n    -1\n"
                  "    -1\n  2420\n         1\nPart\n         5         0         0\nMoved\n    " +
                  c.entry + "    0.0000E+0    0.0000E+0\n    0.0000E+0    1.0000E+0    0.0000E+0\n"
                            "    0.0000E+0    0.0000E+0    1.0000E+0\n    " + c.shift + "    0.0000E+0    0.0000E+0\n    -1\n"
                  "    -1\n  2411\n         1         1         1        11\n"
                  "   0.0000000000000000D+00   0.0000000000000000D+00   0.0000000000000000D+00\n"
                  "         2         5         5        11\n   " + c.x +
                  "   1.0000000000000000D+00   0.0000000000000000D+00\n    -1\n");
    KMESHDataMesh mesh(1, true);
    mesh.add_node_and_id(7, 8, 9, 42);
    TransferUNVKMDataReadMesh reader;
    reader.set_file_name(path("far.unv"));
    reader.set_mesh(&mesh);
    const TransferFemMesh::Status status = reader.Execute(false);
    if (c.read) {
      EXPECT_EQ(status, TRANSFER_OK) << reader.get_mesh_error()->comment;
      EXPECT_EQ(mesh.get_number_of_nodes(), 2);
      continue;
    }
    EXPECT_EQ(status, TRANSFER_FAIL);
    const std::string why = reader.get_mesh_error()->comment;
    EXPECT_NE(why.find("node 2 "), std::string::npos) << why;
    EXPECT_NE(why.find("no finite point"), std::string::npos) << why;
    EXPECT_EQ(mesh.get_number_of_nodes(), 1);
    EXPECT_NE(mesh.look_for_node(42), nullptr);
  }
}

TEST(UNVDriver, NumbersThatAreNoNumbersRefuseTheFile) {
  // A coordinate, unit factor or coordinate-system entry must be one number, in any of the
  // forms Fortran and C writers give it; a field of asterisks (a Fortran field too narrow for
  // its value), a number cut or run into other text, or no finite number refuses the file with
  // the mesh as it was, where the node went to 0 or to the front of the text.
  struct Case {
    const char* where;  // "x": the first node's x; "factor": the length factor; "matrix": a system entry
    const char* text;
    double value;  // NaN: refused
  };
  const double refused = std::nan("");
  const Case cases[] = {
      {"x", "2.5000000000000000D+00", 2.5},
      {"x", "2.5000000000000000E+00", 2.5},
      {"x", "+2.5d0", 2.5},
      {"x", "25.", 25.0},
      {"x", ".25D+1", 2.5},
      {"x", "-3", -3.0},
      {"x", "*************************", refused},
      {"x", "2.50000000000#0000D+00", refused},
      {"x", "2.5000000000000000D+0O", refused},
      {"x", "2.5,", refused},
      {"x", "nan", refused},
      {"x", "inf", refused},
      {"x", "++2.5", refused},
      {"factor", "1.0D+00", 2.5},
      {"factor", "*******", refused},
      {"factor", "1.0E+00x", refused},
      {"matrix", "1.0000E+0", 2.5},
      {"matrix", "1.0000E+0#", refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.where) + " " + c.text);
    const std::string where = c.where;
    const std::string factor = where == "factor" ? c.text : "1.0D+00";
    const std::string entry = where == "matrix" ? c.text : "1.0000E+0";
    const std::string x = where == "x" ? c.text : "2.5000000000000000D+00";
    writeFile(path("numbers.unv"),
              "    -1\n   164\n         1  SI: Meter            2\n  " + factor +
                  "  1.0D+00  1.0D+00\n  2.73150000000000000D+02\n    -1\n"
                  "    -1\n  2420\n         1\nPart\n         5         0         0\nMoved\n    " +
                  entry + "    0.0000E+0    0.0000E+0\n    0.0000E+0    1.0000E+0    0.0000E+0\n"
                          "    0.0000E+0    0.0000E+0    1.0000E+0\n    0.0000E+0    0.0000E+0    0.0000E+0\n    -1\n"
                          "    -1\n  2411\n         1         1         1        11\n   " +
                  x + "   1.0000000000000000D+00   0.0000000000000000D+00\n    -1\n");
    KMESHDataMesh mesh(1, true);
    mesh.add_node_and_id(7, 8, 9, 42);
    TransferUNVKMDataReadMesh reader;
    reader.set_file_name(path("numbers.unv"));
    reader.set_mesh(&mesh);
    const TransferFemMesh::Status status = reader.Execute(false);
    if (std::isnan(c.value)) {
      EXPECT_EQ(status, TRANSFER_FAIL);
      EXPECT_NE(reader.get_mesh_error()->comment.find(c.text), std::string::npos) << reader.get_mesh_error()->comment;
      EXPECT_EQ(mesh.get_number_of_nodes(), 1);
      EXPECT_NE(mesh.look_for_node(42), nullptr);
      continue;
    }
    ASSERT_EQ(status, TRANSFER_OK) << reader.get_mesh_error()->comment;
    const KMDataMeshNode* n = mesh.look_for_node(1);
    ASSERT_NE(n, nullptr);
    EXPECT_DOUBLE_EQ(n->X(), c.value);
    EXPECT_DOUBLE_EQ(n->Y(), 1.0);
  }
}
