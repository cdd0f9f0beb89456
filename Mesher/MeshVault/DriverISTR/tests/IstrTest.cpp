#include "../../Driver/tests/DriverTestSupport.h"
#include "SolverMeshTestSupport.h"

#include "AmplitudeGroup.h"
#include "DriverISTR2417DS.h"
#include "DriverISTRContactDS.h"
#include "DriverISTRHeader.h"
#include "DriverISTRKMDataWriteMesh.h"
#include "DriverISTRMaterialDS.h"
#include "InitialConditionGroup.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "MeshVaultUtils.h"
#include "istrMeshRecords.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <csignal>
#include <fstream>
#include <list>
#include <set>
#include <sstream>

using namespace DriverTest;
using namespace SolverMeshTest;

namespace {

std::string path(const std::string& name) { return scratch("istr", name); }

// The FrontISTR element layouts as the format documents them (1-based corners of mid-nodes).
const std::map<std::string, Layout>& istrLayouts() {
  static const std::map<std::string, Layout> l = {
      {"611", {2, "rh", {}, false}},
      {"612", {2, "rh", {{1, 2}}, false}},
      {"731", {3, "rh", {}, false}},
      {"732", {3, "rh", {{2, 3}, {3, 1}, {1, 2}}, false}},
      {"741", {4, "rh", {}, false}},
      {"742", {4, "rh", {{1, 2}, {2, 3}, {3, 4}, {4, 1}}, false}},
      {"341", {4, "rh", {}}},
      {"342", {4, "rh", {{2, 3}, {3, 1}, {1, 2}, {1, 4}, {2, 4}, {3, 4}}}},
      {"351", {6, "rh", {}}},
      {"352", {6, "rh", {{2, 3}, {3, 1}, {1, 2}, {5, 6}, {6, 4}, {4, 5}, {1, 4}, {2, 5}, {3, 6}}}},
      {"361", {8, "rh", {}}},
      {"362", {8, "rh", {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}}}}};
  return l;
}

// The cells of the "!ELEMENT" sections: type -> element id -> node ids.
std::map<std::string, std::map<long, std::vector<long>>> elementSections(const std::string& text) {
  std::map<std::string, std::map<long, std::vector<long>>> cells;
  std::string type;
  for (const std::string& line : lines(text)) {
    if (line.rfind("!", 0) == 0) {
      type = line.rfind("!ELEMENT, TYPE=", 0) == 0 ? line.substr(15) : "";
      continue;
    }
    if (type.empty()) continue;
    const std::vector<std::string> t = tokens(line);
    std::vector<long> ids;
    for (std::size_t i = 1; i < t.size(); ++i) ids.push_back(std::stol(t[i]));
    cells[type][std::stol(t[0])] = ids;
  }
  return cells;
}

void makePrimary(KMESHDataMesh& mesh, bool pyramids) {
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e->get_element_type() == KMDataElem_Node) continue;
    const bool pyramid = e->GetGeomType() == KMDataGeom_Pyramid;
    const_cast<KMDataMeshElem*>(e)->setPrimary(!pyramid || pyramids);
  }
}

// Turns a FrontISTR deck into the mesh part of a CalculiX deck: documented node maps per type,
// face k becomes Sk; node groups become NSETs, element groups ELSETs, surface groups SURFACEs.
const char* kIstrToCcx = R"PY(
import sys
maps = {'341': ('C3D4', [1, 2, 3, 4]), '342': ('C3D10', [1, 2, 3, 4, 7, 5, 6, 8, 9, 10]),
        '351': ('C3D6', [1, 2, 3, 4, 5, 6]), '352': ('C3D15', [1, 2, 3, 4, 5, 6, 9, 7, 8, 12, 10, 11, 13, 14, 15]),
        '361': ('C3D8', list(range(1, 9))), '362': ('C3D20', list(range(1, 21)))}
out = []
mode = None
for line in open(sys.argv[1]):
    line = line.rstrip('\n')
    if line.startswith('!'):
        key = line.split(',')[0].strip()
        opts = dict(o.strip().split('=') for o in line.split(',')[1:] if '=' in o)
        mode = None
        if key == '!NODE':
            out.append('*NODE, NSET=NALL'); mode = 'node'
        elif key == '!ELEMENT':
            t = opts['TYPE']
            out.append('*ELEMENT, TYPE=%s, ELSET=EALL' % maps[t][0]); mode = ('elem', maps[t][1])
        elif key == '!NGROUP':
            out.append('*NSET, NSET=%s' % opts['NGRP']); mode = 'list'
        elif key == '!EGROUP':
            out.append('*ELSET, ELSET=%s' % opts['EGRP']); mode = 'list'
        elif key == '!SGROUP':
            out.append('*SURFACE, TYPE=ELEMENT, NAME=%s' % opts['SGRP']); mode = 'surf'
        elif key == '!EQUATION':
            out.append('*EQUATION'); mode = 'equation'
        continue
    if mode is None or not line.strip():
        continue
    f = [x.strip() for x in line.split(',') if x.strip()]
    if mode == 'node':
        # CalculiX reads numbers of at most 20 characters.
        out.append(', '.join([f[0]] + [repr(float(x)) for x in f[1:]]))
    elif mode == 'list':
        out.append(', '.join(f))
    elif mode == 'surf':
        out.append('%s, S%s' % (f[0], f[1]))
    elif mode == 'equation':
        # CalculiX takes four terms a line.
        for k in range(0, len(f), 12):
            out.append(', '.join(f[k:k + 12]))
    else:
        nodes = f[1:]
        perm = mode[1]
        ids = [f[0]] + [nodes[k - 1] for k in perm]
        while len(ids) > 16:
            out.append(', '.join(ids[:16]) + ',')
            ids = ids[16:]
        out.append(', '.join(ids))
open(sys.argv[2], 'w').write('\n'.join(out) + '\n')
)PY";

// The numbers of the rows after the heading line that contains `heading` in a CalculiX .dat.
std::vector<std::vector<double>> datRows(const std::string& dat, const std::string& heading) {
  std::vector<std::vector<double>> rows;
  const std::size_t at = dat.find(heading);
  if (at == std::string::npos) return rows;
  std::istringstream in(dat.substr(dat.find('\n', at) + 1));
  std::string line;
  bool started = false;
  while (std::getline(in, line)) {
    const std::vector<std::string> t = tokens(line, false);
    if (t.empty()) {
      if (started) break;
      continue;
    }
    started = true;
    std::vector<double> r;
    for (const std::string& x : t) r.push_back(std::stod(x));
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

TEST(IstrRecords, SectionsAsWritten) {
  const std::string file = path("records.msh");
  {
    std::ofstream out(file);
    istrMeshHeader::ISTRRecordData h;
    h.temperature_zero = -273.15;
    istrMeshHeader::write_stream(out, h);
    std::map<int, istrMesh2417::IstrRecordData> bc;
    bc[12].node_ids = {1, 2, 3};
    bc[-3].elem_ids = {25, 26};
    bc[-3].face_nos = {3, 1};
    bc[-3].node_ids = {9};
    bc[4].elem_ids = {1, 2, 3, 4};
    bc[4].face_nos = {1, 2, 3};  // lengths differ: nothing
    for (std::uint64_t k = 1; k <= 10; ++k) bc[5].elem_ids.push_back(k);
    istrMesh2417::write_stream(out, bc);
    std::map<int, istrMeshMaterial::IstrRecordData> mats;
    mats[1].name = "Hot";
    mats[1].elem_ids = {7};
    mats[1].section_type = "SOLID";
    mats[1].physics_type = 2;
    mats[1].density_table = {{7.85e-9, 400}, {7.9e-9, 20}};
    mats[2].name = "Plate";
    mats[2].elem_ids = {8, 9};
    mats[2].section_type = "SHELL";
    mats[2].youngs = {210000};
    mats[2].poissons = {0.3};
    mats[2].shell_value1 = 2.5;
    mats[2].shell_count = 5;
    istrMeshMaterial::write_stream(out, mats);
    std::map<int, istrMeshCE::IstrRecordData> ce;
    ce[3].ce_id = 3;
    ce[3].ce_name = "Tie";
    ce[3].master_type = 999;  // unknown: the count comes from the masters
    ce[3].dofs = {1, 2};
    ce[3].slave_nodes = {40};
    ce[3].master_nodes = {{1, 2, 3}};
    ce[3].coefficients = {{0.1, 0.2, 0.7}};
    istrMeshCE::write_stream(out, ce);
    std::map<int, istrMeshContact::IstrRecordData> contacts;
    contacts[1].node_ids = {5, 6, 7};
    contacts[-1].elem_ids = {10, 11};
    contacts[-1].face_nos = {1, 2};
    contacts[2].node_ids = {8};  // no master 2
    contacts[-4].elem_ids = {12};  // no target 4
    contacts[-4].face_nos = {3};
    istrMeshContact::write_stream(out, contacts);
    std::map<std::string, istrAmp::IstrRecordData> amps;
    amps["A"] = {"A", {1.0, 7.85e-9}, {0.5, 1.0 / 3.0}};
    istrAmp::write_stream(out, amps);
    std::map<int, istrIC::IstrRecordData> ic;
    ic[7].node_ids = {1};
    ic[7].by_part = true;
    ic[8].node_ids = {4, 5};
    istrIC::write_stream(out, ic);
  }
  const std::string text = readFile(file);
  EXPECT_EQ(text.rfind("!HEADER\n FEA mesh file generated by KORVAN ", 0), 0u) << text;
  EXPECT_NE(text.find("!ZERO\n-273.15\n"), std::string::npos);
  EXPECT_NE(text.find("!SGROUP, SGRP=ID_-3\n        25, 3\n        26, 1\n!EGROUP, EGRP=ID_5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("!NGROUP, NGRP=ID_12\n         1,          2,          3, \n"), std::string::npos);
  EXPECT_EQ(text.find("ID_4\n"), std::string::npos);
  EXPECT_NE(text.find("!EGROUP, EGRP=ID_5\n         1,          2,          3,          4,          5,          6,          7,  "
                      "        8,          9,         10\n\n"),
            std::string::npos);
  // Thermal rows: value, temperature, ascending in temperature, all digits.
  EXPECT_NE(text.find("!ITEM=1, SUBITEM=1\n7.9e-09, 20\n7.85e-09, 400\n"), std::string::npos) << text;
  EXPECT_NE(text.find("!ITEM=1, SUBITEM=4\n0, 210000, 0.3, 2.5\n!SECTION, TYPE=SHELL, EGRP=Plate, MATERIAL=Plate\n2.5, 5\n"),
            std::string::npos);
  EXPECT_NE(text.find("!! Contact object ID=3, name=Tie\n!EQUATION\n4\n40,1,1.0, 1,1,-0.1, 2,1,-0.2, 3,1,-0.7\n4\n40,2,1.0,"),
            std::string::npos) << text;
  EXPECT_NE(text.find("!SGROUP, SGRP=MASTER_1\n        10, 1,         11, 2\n"), std::string::npos);
  EXPECT_NE(text.find("!CONTACT PAIR, NAME=ID_1\n TARGET_1, MASTER_1\n"), std::string::npos);
  EXPECT_EQ(text.find("NAME=ID_2"), std::string::npos);
  EXPECT_EQ(text.find("NAME=ID_4"), std::string::npos);
  EXPECT_NE(text.find("!AMPLITUDE, NAME=A\n1, 0.5\n7.85e-09, 0.3333333333333333\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("NGRP=ID_7"), std::string::npos);
  EXPECT_NE(text.find("!NGROUP, NGRP=ID_8\n"), std::string::npos);

  // A shell without elastic values, of kind 1 with one set, or of kind 0 with the three sets of an
  // orthotropic material makes no section: an error, where the last went out as an isotropic
  // shell of its first pair.
  const struct {
    int kind;
    std::vector<double> youngs, poissons;
  } shells[] = {{0, {}, {}}, {1, {1}, {0.3}}, {0, {12e3, 1e3, 0.5e3}, {0.4, 0.3, 0.35}}};
  for (const auto& c : shells) {
    std::ofstream out(path("shell.msh"));
    std::map<int, istrMeshMaterial::IstrRecordData> m;
    m[1].name = "S";
    m[1].elem_ids = {1};
    m[1].section_type = "SHELL";
    m[1].shell_kind = c.kind;
    m[1].shell_value1 = 2.5;
    m[1].youngs = c.youngs;
    m[1].poissons = c.poissons;
    EXPECT_THROW(istrMeshMaterial::write_stream(out, m), std::runtime_error) << c.kind << " " << c.youngs.size();
  }
  // Elements: one section per type whatever the order of the records; a type FrontISTR does not
  // have is an error.
  {
    std::ofstream out(path("elements.msh"));
    std::vector<istrMesh2412::ISTRRecordData> el(4);
    const int codes[4] = {111, 41, 111, 22};
    for (int k = 0; k < 4; ++k) {
      el[std::size_t(k)].label = std::uint64_t(k + 1);
      el[std::size_t(k)].descriptor = codes[k];
      el[std::size_t(k)].node_ids = {1, 2};
      el[std::size_t(k)].write = true;
    }
    istrMesh2412::write_stream(out, el);
    el[1].descriptor = 44;
    el[2].descriptor = 114;  // a pyramid
    EXPECT_THROW(istrMesh2412::write_stream(out, el), std::runtime_error);
  }
  EXPECT_EQ(readFile(path("elements.msh")),
            "!ELEMENT, TYPE=341\n1,          1,          2\n3,          1,          2\n!ELEMENT, TYPE=731\n2,          1,          2\n"
            "!ELEMENT, TYPE=612\n4,          1,          2\n");
  EXPECT_TRUE(istrMesh2412::is_beam_element(22) && istrMesh2412::is_face_element(44) && istrMesh2412::is_body_element(118));
  EXPECT_EQ(istrMeshMaterial::valid_name("9 bolts/ø"), "_9_bolts___");
  std::set<std::string> taken = {"ID_3"};
  EXPECT_EQ(istrMeshMaterial::valid_name("id_3", &taken), "id_3_2");
  EXPECT_EQ(istrMeshMaterial::valid_name(std::string(80, 'a'), &taken).size(), 63u);
  EXPECT_EQ(istrMeshMaterial::convertToCleanString(1e6), "1E06");

  // Every family refuses a failed stream before writing.
  std::ofstream bad(path("no-such-dir/x.msh"));
  EXPECT_THROW(istrMeshHeader::write_stream(bad, {}), std::runtime_error);
  EXPECT_THROW(istrMesh2417::write_stream(bad, {}), std::runtime_error);
  EXPECT_THROW(istrMeshBodyC::write_stream(bad, {}), std::runtime_error);
  EXPECT_THROW(istrIC::write_stream(bad, {}), std::runtime_error);
  EXPECT_THROW(istrMeshMaterial::write_stream(bad, {}), std::runtime_error);
  EXPECT_THROW(istrMeshContact::write_stream(bad, {}), std::runtime_error);
  EXPECT_THROW(istrMeshCE::write_stream(bad, {}), std::runtime_error);
  EXPECT_THROW(istrAmp::write_stream(bad, {}), std::runtime_error);
}

// The name of a bonded contact goes into a comment line; a line break in it must not end the
// comment and start a keyword section.
TEST(IstrRecords, AContactNameStaysInItsCommentLine) {
  const std::string file = path("ce-name.msh");
  {
    std::ofstream out(file);
    std::map<int, istrMeshCE::IstrRecordData> ce;
    ce[3].ce_id = 3;
    ce[3].ce_name = "Tie\n!NODE\r!END";
    ce[3].master_type = 111;
    ce[3].dofs = {1};
    ce[3].slave_nodes = {40};
    ce[3].master_nodes = {{1, 2}};
    ce[3].coefficients = {{0.25, 0.75}};
    istrMeshCE::write_stream(out, ce);
  }
  EXPECT_EQ(readFile(file), "!! Contact object ID=3, name=Tie !NODE !END\n!EQUATION\n3\n40,1,1.0, 1,1,-0.25, 2,1,-0.75\n");
}

TEST(IstrDriver, EveryElementInItsDocumentedLayoutAndOneSectionPerType) {
  KMESHDataMesh mesh(1, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  mesh.temperature_zero = 0;
  makePrimary(mesh, true);
  const std::string file = path("all.msh");
  ::unlink(file.c_str());
  {
    DriverISTRKMDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    try {
      writer.Execute(false);
      ADD_FAILURE() << "pyramids written";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("1 13-node pyramid(s), 1 5-node pyramid(s)"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fileExists(file));
  }
  makePrimary(mesh, false);
  DriverISTRKMDataWriteMesh writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);  // the 27-node hexahedron loses 7 nodes
  const std::string text = readFile(file);
  EXPECT_NE(text.find("!ZERO\n0\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), "!END\n");
  EXPECT_EQ(text.find("undefined"), std::string::npos);
  const auto cells = elementSections(text);
  std::set<long> written;
  for (const auto& [type, byId] : cells) {
    EXPECT_EQ(text.find("TYPE=" + type), text.rfind("TYPE=" + type)) << "two sections of " << type;
    ASSERT_TRUE(istrLayouts().count(type)) << type;
    for (const auto& [id, nodes] : byId) {
      EXPECT_EQ(checkCell(meshPoints(mesh, nodes), istrLayouts().at(type)), "") << type << " element " << id;
      written.insert(id);
    }
  }
  for (const FixtureElement& x : all)
    EXPECT_EQ(written.count(x.id), x.shape == KMDataNodeOrder::Pyr5 || x.shape == KMDataNodeOrder::Pyr13 ? 0u : 1u) << x.kind;
  EXPECT_EQ(cells.size(), istrLayouts().size());
}

TEST(IstrDriver, CalculixSolvesTheDeckOfABarInTension) {
  const double E = 210000.0, p = 5.0, L = 2.0, A = 1.0;
  for (const auto& [kind, order] :
       std::vector<std::pair<std::string, int>>{{"tet", 1}, {"tet", 2}, {"hex", 1}, {"hex", 2}, {"prism", 1}, {"prism", 2}}) {
    SCOPED_TRACE(kind);
    Box box = makeBox(kind, order, true, "istr-box");
    const std::string job = kind + std::to_string(order);
    ASSERT_TRUE(box.error.empty()) << box.error;
    KMESHDataMesh& mesh = *box.mesh;
    mesh.temperature_zero = -273.15;
    KMESHDataGroup part(1, &mesh, KMDataElem_Volume);
    for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) part.add_id(int(it->next()->get_id()));
    part.set_group_type(GUIGroupMaterial);
    part.set_internal_name("Steel bar (1)");
    auto sides = sideGroups(box, 100);
    KMESHDataGroup x0(11, &mesh, KMDataElem_Node), y0(13, &mesh, KMDataElem_Node), z0(15, &mesh, KMDataElem_Node);
    for (auto& [g, side] : {std::make_pair(&x0, 1), std::make_pair(&y0, 3), std::make_pair(&z0, 5)}) {
      for (int n : box.sideNodes[side]) g->add_id(n);
      g->set_group_type(GUIGroupBoundary);
    }
    DriverISTRKMDataWriteMesh writer;
    writer.set_file_name(path(job + ".msh"));
    writer.set_mesh(&mesh);
    writer.add_mesh_mat_group(&part);
    writer.add_mesh_bc_group(&x0);
    writer.add_mesh_bc_group(&y0);
    writer.add_mesh_bc_group(&z0);
    writer.add_mesh_bc_group(sides[1].get());  // x = L, id 101
    writer.Execute(false);
    const std::string deck = readFile(path(job + ".msh"));
    EXPECT_NE(deck.find("!SECTION, TYPE=SOLID, EGRP=Steel_bar__1_, MATERIAL=Steel_bar__1_\n"), std::string::npos);
    bool ok = false;
    const std::string msg = python(kIstrToCcx, {path(job + ".msh"), path(job + "-mesh.inp")}, ok);
    ASSERT_TRUE(ok) << msg;
    writeFile(path(job + "-bar.inp"),
              "*INCLUDE, INPUT=" + job + "-mesh.inp\n*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n"
              "*SOLID SECTION, ELSET=Steel_bar__1_, MATERIAL=STEEL\n*STEP\n*STATIC\n*BOUNDARY\nID_11, 1\nID_13, 2\nID_15, 3\n"
              "*DSLOAD\nID_101, P, -5.\n*NODE PRINT, NSET=ID_11, TOTALS=ONLY\nRF\n*NODE PRINT, NSET=NALL\nU\n"
              "*EL PRINT, ELSET=EALL\nEVOL\n*END STEP\n");
    const DriverTest::Run r = run({"/usr/bin/ccx", "-i", job + "-bar"}, 120, scratch("istr", ""));
    ASSERT_TRUE(r.ok) << r.out << r.err;
    EXPECT_EQ(r.out.find("nonpositive jacobian"), std::string::npos) << r.out;
    const std::string dat = readFile(path(job + "-bar.dat"));
    const auto u = datRows(dat, "displacements (vx,vy,vz)");
    ASSERT_EQ(u.size(), std::size_t(mesh.get_number_of_nodes()));
    int far = 0;
    for (const std::vector<double>& row : u) {
      const KMDataMeshNode* n = mesh.look_for_node(int(row[0]));
      ASSERT_TRUE(n);
      EXPECT_NEAR(row[1], p * n->X() / E, 1e-6 * p * L / E) << "node " << row[0];
      if (std::fabs(n->X() - L) < 1e-12) ++far;
    }
    EXPECT_GT(far, 0);
    const auto rf = datRows(dat, "total force");
    ASSERT_EQ(rf.size(), 1u) << dat;
    EXPECT_NEAR(rf[0][0], -p * A, 1e-6 * p * A);

    // CalculiX's volume of every element, positive and equal to the exact one of the data
    // mesh's element of that id (straight-sided cells, their mid-nodes at the midpoints).
    const auto volumes = datRows(dat, "volume (element, volume)");
    ASSERT_EQ(volumes.size(), std::size_t(mesh.get_volumes_count())) << dat;
    double total = 0;
    for (const std::vector<double>& row : volumes) {
      ASSERT_EQ(row.size(), 2u);
      const KMDataMeshElem* e = mesh.look_for_element(int(row[0]));
      ASSERT_TRUE(e) << "element " << row[0];
      const double exact = measureOf(e);
      EXPECT_GT(exact, 0);
      EXPECT_NEAR(row[1], exact, 1e-6 * exact) << "element " << row[0];
      total += row[1];
    }
    EXPECT_NEAR(total, box.volume, 1e-6 * box.volume);
  }
}

// Whether a file whose name holds `name` is mapped into this process.
static bool mappedInProcess(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(name) != std::string::npos) return true;
  return false;
}

TEST(IstrDriver, BondedContactsBecomeEquationsAndSlidingContactsPairs) {
  // The contact search and the numerics hub come in with the first bonded contact written.
  if (!mappedInProcess("libMeshVaultContact")) {
    EXPECT_FALSE(mappedInProcess("libNumericsHub"));
  }
  KMESHDataMesh mesh(1, true);
  // Master side: two triangles on the unit square z = 0 and a tetrahedron under the first.
  mesh.add_node_and_id(0, 0, 0, 1);
  mesh.add_node_and_id(1, 0, 0, 2);
  mesh.add_node_and_id(1, 1, 0, 3);
  mesh.add_node_and_id(0, 1, 0, 4);
  mesh.add_node_and_id(0.2, 0.2, -1, 5);
  mesh.add_face_and_id(1, 2, 3, 1);
  mesh.add_face_and_id(1, 3, 4, 2);
  const KMDataVolume* tet = mesh.add_volume_and_id(1, 2, 3, 5, 3);
  const_cast<KMDataVolume*>(tet)->setPrimary(true);
  // Tied side: a 3 x 3 grid of its own nodes at z = 0, split into eight triangles, plus one
  // triangle that uses master node 2.
  int id = 10;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) mesh.add_node_and_id(0.5 * i, 0.5 * j, 0, id++);
  int face = 20;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int a = 10 + 3 * j + i;
      mesh.add_face_and_id(a, a + 1, a + 4, face++);
      mesh.add_face_and_id(a, a + 4, a + 3, face++);
    }
  mesh.add_face_and_id(11, 2, 12, face++);
  KMESHDataGroup tied(3, &mesh, KMDataElem_Face), master(-3, &mesh, KMDataElem_Face);
  for (int f = 20; f < face; ++f) tied.add_id(f);
  master.add_id(1);
  master.add_id(2);
  tied.set_group_type(GUIGroupTied);
  master.set_group_type(GUIGroupTiedMaster);
  tied.set_internal_name("Face_1");
  tied.set_ndofs(3);
  tied.setMeshTopoType(kvMsh::MeshTopoSolid);
  // A bonded contact whose master lies far away, and one without a master.
  mesh.add_node_and_id(5, 5, 5, 40);
  mesh.add_node_and_id(6, 5, 5, 41);
  mesh.add_node_and_id(5, 6, 5, 42);
  mesh.add_face_and_id(40, 41, 42, 50);
  KMESHDataGroup far(4, &mesh, KMDataElem_Face), farMaster(-4, &mesh, KMDataElem_Face), lonely(6, &mesh, KMDataElem_Face);
  far.add_id(20);
  farMaster.add_id(50);
  lonely.add_id(21);
  far.set_group_type(GUIGroupTied);
  farMaster.set_group_type(GUIGroupTiedMaster);
  lonely.set_group_type(GUIGroupTied);
  far.set_internal_name("Far");
  // A sliding pair: target nodes 10, 11 at id 5, master face 1 (side of the tetrahedron) at -5;
  // a target without master at 7.
  KMESHDataGroup target(5, &mesh, KMDataElem_Node), slide(-5, &mesh, KMDataElem_Face), alone(7, &mesh, KMDataElem_Node);
  target.add_id(11);
  target.add_id(10);
  alone.add_id(12);
  slide.add_id(1);
  const std::vector<std::vector<unsigned>> sides = tet->getSubmeshCornerNodes();
  unsigned short side = 0;
  for (std::size_t k = 0; k < sides.size(); ++k)
    if (sides[k] == std::vector<unsigned>{1, 2, 3}) side = (unsigned short)(k + 1);
  slide.setContactSurfaceData({{3, side}});
  target.set_group_type(GUIGroupContactTarget);
  alone.set_group_type(GUIGroupContactTarget);
  slide.set_group_type(GUIGroupContactMaster);

  DriverISTRKMDataWriteMesh writer;
  writer.set_file_name(path("contact.msh"));
  writer.set_mesh(&mesh);
  for (KMESHDataGroup* g : {&tied, &master, &far, &farMaster, &lonely}) writer.add_mesh_ce_group(g->get_id(), g);
  for (KMESHDataGroup* g : {&target, &slide, &alone}) writer.add_mesh_contact_group(g);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  const std::string messages = joined(writer.get_messages());
  EXPECT_NE(messages.find("No contact nodes detected for \"Far\" ID=(4)"), std::string::npos) << messages;
  EXPECT_TRUE(mappedInProcess("libMeshVaultContact"));
  EXPECT_TRUE(mappedInProcess("libNumericsHub"));
  EXPECT_NE(messages.find("contact pair 7"), std::string::npos) << messages;
  EXPECT_EQ(writer.get_ce_group_count(), 0);

  const std::string text = readFile(path("contact.msh"));
  // The tetrahedron is written on the nodes 1, 2, 5, 3: its face on the nodes 1, 2 and 3 is
  // FrontISTR's face 2 (file corners 1, 2 and 4).
  EXPECT_NE(text.find("!ELEMENT, TYPE=341\n3,          1,          2,          5,          3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("!SGROUP, SGRP=MASTER_5\n         3, 2\n!NGROUP, NGRP=TARGET_5\n        10,         11, \n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("!CONTACT PAIR, NAME=ID_5\n"), std::string::npos);
  EXPECT_EQ(text.find("NAME=ID_7"), std::string::npos);
  // One equation per tied node (not node 2, a master node) and dof; terms reproduce its place.
  const std::vector<std::string> l = lines(text);
  std::set<long> slaves;
  int equations = 0;
  for (std::size_t k = 0; k + 1 < l.size(); ++k) {
    if (l[k].find(",1.0") == std::string::npos) continue;
    const std::vector<std::string> t = tokens(l[k]);
    ASSERT_EQ((t.size() - 3) % 3, 0u);
    const int terms = 1 + int(t.size() - 3) / 3;
    EXPECT_EQ(std::stoi(l[k - 1]), terms);
    const KMDataMeshNode* s = mesh.look_for_node(std::stoi(t[0]));
    double x = 0, y = 0, z = 0, sum = 0;
    for (std::size_t j = 3; j < t.size(); j += 3) {
      const KMDataMeshNode* m = mesh.look_for_node(std::stoi(t[j]));
      const double c = -std::stod(t[j + 2]);
      EXPECT_EQ(t[j + 1], t[1]);
      x += c * m->X(), y += c * m->Y(), z += c * m->Z(), sum += c;
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_NEAR(std::hypot(x - s->X(), y - s->Y(), z - s->Z()), 0.0, 1e-12) << l[k];
    slaves.insert(std::stol(t[0]));
    ++equations;
  }
  EXPECT_EQ(slaves, (std::set<long>{10, 11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(equations, 27);
  EXPECT_EQ(text.find("name=Far"), std::string::npos);
}

TEST(IstrDriver, TiedNodesLeftFreeByTheContactSearchAreNamedInAWarning) {
  KMESHDataMesh mesh(1, true);
  // Master side: the unit square z = 0 in two triangles. Tied side: a triangle with one corner
  // over the square and two beyond it, and a second bonded contact wholly over the square.
  mesh.add_node_and_id(0, 0, 0, 1);
  mesh.add_node_and_id(1, 0, 0, 2);
  mesh.add_node_and_id(1, 1, 0, 3);
  mesh.add_node_and_id(0, 1, 0, 4);
  mesh.add_face_and_id(1, 2, 3, 1);
  mesh.add_face_and_id(1, 3, 4, 2);
  mesh.add_node_and_id(0.5, 0.5, 0, 10);
  mesh.add_node_and_id(1.5, 0.5, 0, 11);
  mesh.add_node_and_id(1.5, 1.5, 0, 12);
  mesh.add_face_and_id(10, 11, 12, 20);
  mesh.add_node_and_id(0.2, 0.1, 0, 13);
  mesh.add_node_and_id(0.8, 0.1, 0, 14);
  mesh.add_node_and_id(0.8, 0.7, 0, 15);
  mesh.add_face_and_id(13, 14, 15, 21);
  KMESHDataGroup partly(3, &mesh, KMDataElem_Face), master(-3, &mesh, KMDataElem_Face);
  KMESHDataGroup whole(4, &mesh, KMDataElem_Face), master2(-4, &mesh, KMDataElem_Face);
  partly.add_id(20);
  whole.add_id(21);
  for (KMESHDataGroup* m : {&master, &master2}) {
    m->add_id(1);
    m->add_id(2);
    m->set_group_type(GUIGroupTiedMaster);
  }
  for (KMESHDataGroup* t : {&partly, &whole}) {
    t->set_group_type(GUIGroupTied);
    t->set_ndofs(3);
    t->setMeshTopoType(kvMsh::MeshTopoSolid);
  }
  partly.set_internal_name("Partly");
  whole.set_internal_name("Whole");

  DriverISTRKMDataWriteMesh writer;
  writer.set_file_name(path("partly.msh"));
  writer.set_mesh(&mesh);
  for (KMESHDataGroup* g : {&partly, &master, &whole, &master2}) writer.add_mesh_ce_group(g->get_id(), g);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  const std::string messages = joined(writer.get_messages());
  EXPECT_NE(messages.find("2 of the 3 tied nodes of bonded contact Partly lie on no master element and are not tied"),
            std::string::npos)
      << messages;
  EXPECT_EQ(messages.find("Whole"), std::string::npos) << messages;
  // The node over the square is tied all the same, in three equations.
  const std::string text = readFile(path("partly.msh"));
  EXPECT_NE(text.find("\n10,1,1.0,"), std::string::npos) << text;
  EXPECT_EQ(text.find("\n11,1,1.0,"), std::string::npos) << text;
}

TEST(IstrDriver, FailuresLeaveNoFileAndGroupsOfIdZeroAreRefused) {
  KMESHDataMesh mesh(1, true);
  addUnitTetrahedron(mesh);
  const std::string file = path("fail.msh");
  writeFile(file, "previous\n");

  KMESHDataGroup zero(0, &mesh, KMDataElem_Node);
  zero.add_id(1);
  zero.set_group_type(GUIGroupBoundary);
  {
    DriverISTRKMDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    writer.add_mesh_bc_group(&zero);
    std::list<kvMsh::AmplitudeGroup*> amps = {new kvMsh::AmplitudeGroup(1, 0, "Ramp", {0, 1}, {0, 1})};
    writer.add_amp_group(amps);
    EXPECT_THROW(writer.Execute(false), std::runtime_error);
    EXPECT_EQ(writer.get_bc_group_count(), 1);
    EXPECT_EQ(writer.get_amp_group_count(), 1);  // the destructor frees it
  }
  EXPECT_EQ(readFile(file), "previous\n");

  // A complete run frees the amplitudes it was given; of two tables with one name the first is
  // written, and a table without a name (a condition without amplitude) is not.
  {
    DriverISTRKMDataWriteMesh writer;
    writer.set_file_name(path("amplitudes.msh"));
    writer.set_mesh(&mesh);
    std::list<kvMsh::AmplitudeGroup*> first = {new kvMsh::AmplitudeGroup(1, 0, "Ramp", {0, 2}, {0, 1}),
                                               new kvMsh::AmplitudeGroup(2, 0, "", {}, {})};
    std::list<kvMsh::AmplitudeGroup*> second = {new kvMsh::AmplitudeGroup(3, 0, "Ramp", {5, 5}, {0, 1})};
    writer.add_amp_group(first);
    writer.add_amp_group(second);
    EXPECT_EQ(writer.get_amp_group_count(), 3);
    writer.Execute(false);
    EXPECT_EQ(writer.get_amp_group_count(), 0);
    const std::string text = readFile(path("amplitudes.msh"));
    EXPECT_NE(text.find("!AMPLITUDE, NAME=Ramp\n0, 0\n2, 1\n!END\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("!AMPLITUDE, NAME=\n"), std::string::npos);
  }

  {
    DriverISTRKMDataWriteMesh writer;
    writer.set_file_name(path("no-such-folder/x.msh"));
    writer.set_mesh(&mesh);
    EXPECT_THROW(writer.Execute(false), std::runtime_error);
  }

  // A full device: writes beyond a small file size limit fail.
  std::signal(SIGXFSZ, SIG_IGN);
  for (int k = 0; k < 3000; ++k) mesh.add_node_and_id(k, 1, 2, 10 + k);
  rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  bool threw = false;
  try {
    DriverISTRKMDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    writer.Execute(false);
  } catch (const std::runtime_error&) {
    threw = true;
  }
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_TRUE(threw);
  EXPECT_EQ(readFile(file), "previous\n");
}

// FrontISTR makes the element group ALL of every element itself (the body loads on all bodies
// name it): a part named "all" in any case takes another name, so that its section does not
// reach the elements of the other parts.
namespace {

struct PartRun {
  TransferStatus status;
  std::string said;  // the writer's messages
};

// Two primary tetrahedra, elements 1 and 2, on nodes 1 to 5, written to `file` with two parts
// (groups 1 and 2, in that order) of the given names and members.
PartRun writeTwoParts(const std::string& file, const std::array<std::pair<std::string, std::vector<int>>, 2>& parts) {
  KMESHDataMesh mesh(1, true);
  for (int k = 1; k <= 5; ++k) mesh.add_node_and_id(k == 2 || k == 5, k == 3 || k == 5, k == 4 || k == 5, k);
  mesh.add_volume_and_id(1, 3, 2, 4, 1);
  mesh.add_volume_and_id(2, 3, 5, 4, 2);
  makePrimary(mesh, true);
  KMESHDataGroup first(1, &mesh, KMDataElem_Volume), second(2, &mesh, KMDataElem_Volume);
  DriverISTRKMDataWriteMesh writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  for (std::size_t k = 0; k < 2; ++k) {
    KMESHDataGroup& g = k == 0 ? first : second;
    for (int id : parts[k].second) g.add_id(id);
    g.set_group_type(GUIGroupMaterial);
    g.set_internal_name(parts[k].first.c_str());
    writer.add_mesh_mat_group(&g);
  }
  PartRun run;
  run.status = writer.Execute(false);
  run.said = writer.get_mesh_error() ? writer.get_mesh_error()->comment : std::string();
  return run;
}

}  // namespace

TEST(IstrDriver, APartNamedAllKeepsItsSectionToItself) {
  writeTwoParts(path("named-all.msh"), {{{"All", {1}}, {"Steel", {2}}}});
  const std::string text = readFile(path("named-all.msh"));
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::string upper = line;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(upper.find("EGRP=ALL,"), std::string::npos) << line;
    EXPECT_NE(upper, "!EGROUP, EGRP=ALL") << line;
  }
  EXPECT_NE(text.find("!SECTION, TYPE=SOLID, EGRP=All_2, MATERIAL=All_2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("!SECTION, TYPE=SOLID, EGRP=Steel, MATERIAL=Steel\n"), std::string::npos) << text;
}

// The solver takes one section per element and refuses an element that two sections claim: an
// element that two parts hold stays in the first part's group, as the other decks keep it, and
// the later part is named.
TEST(IstrDriver, AnElementOfTwoPartsStaysInTheFirst) {
  const PartRun run = writeTwoParts(path("two-parts.msh"), {{{"Steel", {1}}, {"Copper", {1, 2}}}});
  EXPECT_EQ(run.status, TRANSFER_WARN_SKIPPED);
  EXPECT_NE(run.said.find("1 element(s) of part Copper"), std::string::npos) << run.said;
  // The element lists of the two groups, by group.
  std::map<std::string, std::vector<std::string>> members;
  std::string group;
  for (const std::string& line : lines(readFile(path("two-parts.msh")))) {
    if (line.rfind("!", 0) == 0) {
      group = line.rfind("!EGROUP, EGRP=", 0) == 0 ? line.substr(14) : std::string();
    } else if (!group.empty()) {
      for (const std::string& id : tokens(line, true)) members[group].push_back(id);
    }
  }
  EXPECT_EQ(members, (std::map<std::string, std::vector<std::string>>{{"Steel", {"1"}}, {"Copper", {"2"}}}));
}

namespace {

// A block of n[0] x n[1] x n[2] linear hexahedra from `low` to `high`, its nodes and cells
// numbered on from `node` and `elem`, and the quadrangles of its six sides as face elements
// facing out of it: sides "x0", "x1", "y0", "y1", "z0" and "z1" (the low and high side of
// each axis).
std::map<std::string, std::vector<int>> addBlock(KMESHDataMesh& mesh, const P& low, const P& high,
                                                 const std::array<int, 3>& n, int& node, int& elem) {
  const int first = node;
  auto at = [&](int i, int j, int k) { return first + i + (n[0] + 1) * (j + (n[1] + 1) * k); };
  for (int k = 0; k <= n[2]; ++k)
    for (int j = 0; j <= n[1]; ++j)
      for (int i = 0; i <= n[0]; ++i)
        mesh.add_node_and_id(low[0] + (high[0] - low[0]) * i / n[0], low[1] + (high[1] - low[1]) * j / n[1],
                             low[2] + (high[2] - low[2]) * k / n[2], node++);
  for (int k = 0; k < n[2]; ++k)
    for (int j = 0; j < n[1]; ++j)
      for (int i = 0; i < n[0]; ++i) {
        const int ids[8] = {at(i, j, k),         at(i + 1, j, k),         at(i + 1, j + 1, k),     at(i, j + 1, k),
                            at(i, j, k + 1),     at(i + 1, j, k + 1),     at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)};
        const std::vector<int> order = KMDataNodeOrder::mesh_node_ids(KMDataNodeOrder::Gmsh, KMDataNodeOrder::Hex8,
                                                                      std::vector<int>(ids, ids + 8));
        const_cast<KMDataMeshElem*>(MeshVaultUtils::add_element(&mesh, KMDataNodeOrder::Hex8, order.data(), elem++))
            ->setPrimary(true);
      }
  std::map<std::string, std::vector<int>> sides;
  for (int axis = 0; axis < 3; ++axis) {
    // The tangent axes u, v with u x v along the axis.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int top = 0; top < 2; ++top) {
      std::vector<int>& faces = sides[std::string(1, char('x' + axis)) + char('0' + top)];
      for (int b = 0; b < n[v]; ++b)
        for (int a = 0; a < n[u]; ++a) {
          auto corner = [&](int da, int db) {
            int c[3];
            c[axis] = top ? n[axis] : 0;
            c[u] = a + da;
            c[v] = b + db;
            return at(c[0], c[1], c[2]);
          };
          if (top) mesh.add_face_and_id(corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1), elem);
          else mesh.add_face_and_id(corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0), elem);
          faces.push_back(elem++);
        }
    }
  }
  return sides;
}

}  // namespace

// A block bonded on its bottom to one block and on its side to another: the nodes on the edge
// between its two tied faces lie on both master sides. Each is tied once, by the first bonded
// contact, as CalculiX's own ties do: it refuses a degree of freedom that two equations make
// dependent.
TEST(IstrDriver, ANodeOfTwoBondedContactsIsTiedOnce) {
  KMESHDataMesh mesh(1, true);
  mesh.set_dimension(3);
  int node = 1, elem = 1;
  const int firstOfA = elem;
  auto a = addBlock(mesh, {0, 0, 0}, {2, 1, 1}, {4, 2, 2}, node, elem);
  auto b = addBlock(mesh, {0, 0, 1}, {2, 1, 2}, {3, 2, 2}, node, elem);
  const int firstOfC = elem;
  auto c = addBlock(mesh, {2, 0, 1}, {3, 1, 2}, {2, 3, 2}, node, elem);
  KMESHDataGroup part(1, &mesh, KMDataElem_Volume);
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) part.add_id(int(it->next()->get_id()));
  part.set_group_type(GUIGroupMaterial);
  part.set_internal_name("Steel");
  KMESHDataGroup onA(3, &mesh, KMDataElem_Face), aTop(-3, &mesh, KMDataElem_Face);
  KMESHDataGroup onC(4, &mesh, KMDataElem_Face), cSide(-4, &mesh, KMDataElem_Face);
  for (auto [group, faces] : {std::make_pair(&onA, b["z0"]), std::make_pair(&aTop, a["z1"]),
                              std::make_pair(&onC, b["x1"]), std::make_pair(&cSide, c["x0"])})
    for (int f : faces) group->add_id(f);
  for (KMESHDataGroup* t : {&onA, &onC}) {
    t->set_group_type(GUIGroupTied);
    t->set_ndofs(3);
    t->setMeshTopoType(kvMsh::MeshTopoSolid);
  }
  for (KMESHDataGroup* m : {&aTop, &cSide}) m->set_group_type(GUIGroupTiedMaster);
  onA.set_internal_name("OnA");
  onC.set_internal_name("OnC");
  // Held: the bottom of A and the far side of C; pulled up: the top of B but its nodes tied to C.
  KMESHDataGroup held(11, &mesh, KMDataElem_Node), pulled(12, &mesh, KMDataElem_Node);
  std::set<long> taken;
  for (const auto& [faces, group] : {std::make_pair(a["z0"], &held), std::make_pair(c["x1"], &held),
                                     std::make_pair(b["z1"], &pulled)})
    for (int f : faces)
      for (int k = 0; k < 4; ++k) {
        const KMDataMeshNode* n = mesh.look_for_element(f)->get_mesh_node(k);
        if ((group == &held || n->X() < 2) && taken.insert(n->get_id()).second) group->add_id(int(n->get_id()));
      }
  for (KMESHDataGroup* g : {&held, &pulled}) g->set_group_type(GUIGroupBoundary);

  DriverISTRKMDataWriteMesh writer;
  writer.set_file_name(path("three-blocks.msh"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&part);
  for (KMESHDataGroup* g : {&onA, &aTop, &onC, &cSide}) writer.add_mesh_ce_group(g->get_id(), g);
  writer.add_mesh_bc_group(&held);
  writer.add_mesh_bc_group(&pulled);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  const std::string messages = joined(writer.get_messages());
  // The edge x = 2, z = 1 of B holds 3 nodes.
  EXPECT_NE(messages.find("3 tied node(s) of bonded contact OnC are tied by an earlier bonded contact already"),
            std::string::npos) << messages;

  const std::string deck = readFile(path("three-blocks.msh"));
  std::map<std::pair<long, int>, int> dependent;
  for (const std::string& line : lines(deck)) {
    const std::vector<std::string> t = tokens(line);
    if (t.size() >= 6 && line.find(",1.0,") != std::string::npos) ++dependent[{std::stol(t[0]), std::stoi(t[1])}];
  }
  EXPECT_EQ(dependent.size(), 3u * (4 * 3 + 3 * 2));  // B's bottom nodes and its side nodes above z = 1
  for (const auto& [dof, count] : dependent) EXPECT_EQ(count, 1) << "node " << dof.first << " dof " << dof.second;

  bool ok = false;
  const std::string msg = python(kIstrToCcx, {path("three-blocks.msh"), path("three-blocks-mesh.inp")}, ok);
  ASSERT_TRUE(ok) << msg;
  writeFile(path("three-blocks.inp"),
            "*INCLUDE, INPUT=three-blocks-mesh.inp\n*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n"
            "*SOLID SECTION, ELSET=Steel, MATERIAL=STEEL\n*STEP\n*STATIC\n*BOUNDARY\nID_11, 1, 3\nID_12, 3, 3, 0.001\n"
            "*NODE PRINT, NSET=NALL\nU\n*END STEP\n");
  const DriverTest::Run r = run({"/usr/bin/ccx", "-i", "three-blocks"}, 120, scratch("istr", ""));
  ASSERT_TRUE(r.ok) << r.out << r.err;
  EXPECT_EQ(r.out.find("*ERROR"), std::string::npos) << r.out;
  const auto u = datRows(readFile(path("three-blocks.dat")), "displacements (vx,vy,vz)");
  ASSERT_EQ(u.size(), std::size_t(mesh.get_number_of_nodes()));

  // CalculiX's own ties of the two joints, the nodes of B on A's top faces (side S2 of A's upper
  // layer) and on C's side x = 2 (side S6 of C's first column), give the same displacements: the
  // second tie passes over the nodes that the first holds.
  std::string tie = readFile(path("three-blocks-mesh.inp"));
  for (std::size_t at; (at = tie.find("*EQUATION")) != std::string::npos;) tie.erase(at, tie.find("\n*", at) + 1 - at);
  auto nodeSet = [&](const char* name, const std::vector<int>& faces) {
    std::set<long> ids;
    for (int f : faces)
      for (int k = 0; k < 4; ++k) ids.insert(mesh.look_for_element(f)->get_mesh_node(k)->get_id());
    tie += std::string("*NSET, NSET=") + name + "\n";
    for (long id : ids) tie += std::to_string(id) + ",\n";
    tie += std::string("*SURFACE, NAME=") + name + ", TYPE=NODE\n" + name + "\n";
  };
  nodeSet("BOTTOM_B", b["z0"]);
  nodeSet("SIDE_B", b["x1"]);
  tie += "*SURFACE, NAME=TOP_A\n";
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) tie += std::to_string(firstOfA + i + 4 * (j + 2 * 1)) + ", S2\n";
  tie += "*SURFACE, NAME=SIDE_C\n";
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 3; ++j) tie += std::to_string(firstOfC + 2 * (j + 3 * k)) + ", S6\n";
  tie += "*TIE, NAME=T1, POSITION TOLERANCE=0.001, ADJUST=NO\nBOTTOM_B, TOP_A\n"
         "*TIE, NAME=T2, POSITION TOLERANCE=0.001, ADJUST=NO\nSIDE_B, SIDE_C\n";
  writeFile(path("three-blocks-tie-mesh.inp"), tie);
  std::string control = readFile(path("three-blocks.inp"));
  control.replace(control.find("three-blocks-mesh.inp"), 21, "three-blocks-tie-mesh.inp");
  writeFile(path("three-blocks-tie.inp"), control);
  const DriverTest::Run tied = run({"/usr/bin/ccx", "-i", "three-blocks-tie"}, 120, scratch("istr", ""));
  ASSERT_TRUE(tied.ok) << tied.out << tied.err;
  const auto v = datRows(readFile(path("three-blocks-tie.dat")), "displacements (vx,vy,vz)");
  ASSERT_EQ(v.size(), u.size());
  for (std::size_t k = 0; k < u.size(); ++k)
    for (int c = 1; c <= 3; ++c) EXPECT_NEAR(u[k][c], v[k][c], 1e-9) << "node " << u[k][0];
}

// Tied nodes over four- and eight-node quadrangles of another mesh, on their edges and corners
// and beyond them, in a model in metres and in millimetres: a node over the master side is
// tied by weights that sum to 1 and put it where it lies, a node beyond it is left free and
// counted in the warning.
TEST(IstrDriver, TiesOnQuadranglesOfAnotherMeshReproduceTheTiedNodes) {
  for (int order : {1, 2})
    for (double scale : {1.0, 1000.0})
      for (double shift : {0.0, 0.125, -0.25}) {
        SCOPED_TRACE("order " + std::to_string(order) + ", scale " + std::to_string(scale) + ", shift " +
                     std::to_string(shift));
        KMESHDataMesh mesh(1, true);
        // Master: 2 x 2 quadrangles on [0, 1]^2 (times the scale) at z = 0, facing +z; nodes on
        // a grid of quarter steps, the mid-nodes of the eight-node faces among them.
        std::map<std::pair<int, int>, int> at;
        int id = 1;
        for (int j = 0; j <= 4; ++j)
          for (int i = 0; i <= 4; ++i)
            if (order == 2 || (i % 2 == 0 && j % 2 == 0)) {
              mesh.add_node_and_id(0.25 * i * scale, 0.25 * j * scale, 0, id);
              at[{i, j}] = id++;
            }
        KMESHDataGroup tied(3, &mesh, KMDataElem_Face), master(-3, &mesh, KMDataElem_Face);
        int face = 100;
        for (int j = 0; j < 4; j += 2)
          for (int i = 0; i < 4; i += 2) {
            const int a = at[{i, j}], b = at[{i + 2, j}], c = at[{i + 2, j + 2}], d = at[{i, j + 2}];
            if (order == 1) mesh.add_face_and_id(a, b, c, d, face);
            else mesh.add_face_and_id(a, b, c, d, at[{i + 1, j}], at[{i + 2, j + 1}], at[{i + 1, j + 2}], at[{i, j + 1}], face);
            master.add_id(face++);
          }
        // Tied: 3 x 3 quadrangles of edge 1/3 shifted by `shift` along x and y, facing -z. At
        // shift 0 its outer nodes lie on the master side's border, four on its corners; at 0.125
        // and -0.25 seven of the sixteen lie beyond it.
        std::map<std::pair<int, int>, int> t;
        for (int j = 0; j <= 3; ++j)
          for (int i = 0; i <= 3; ++i) {
            mesh.add_node_and_id((shift + i / 3.0) * scale, (shift + j / 3.0) * scale, 0, id);
            t[{i, j}] = id++;
          }
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) {
            mesh.add_face_and_id(t[{i, j}], t[{i, j + 1}], t[{i + 1, j + 1}], t[{i + 1, j}], face);
            tied.add_id(face++);
          }
        tied.set_group_type(GUIGroupTied);
        master.set_group_type(GUIGroupTiedMaster);
        tied.set_internal_name("Glue");
        tied.set_ndofs(3);
        tied.setMeshTopoType(kvMsh::MeshTopoSolid);
        DriverISTRKMDataWriteMesh writer;
        writer.set_file_name(path("quads.msh"));
        writer.set_mesh(&mesh);
        writer.add_mesh_ce_group(3, &tied);
        writer.add_mesh_ce_group(-3, &master);
        writer.Execute(false);
        const std::string messages = joined(writer.get_messages());

        std::set<long> over, tiedNodes;
        for (const auto& [ij, n] : t) {
          const KMDataMeshNode* p = mesh.look_for_node(n);
          const double tol = 1e-12 * scale;
          if (p->X() >= -tol && p->X() <= scale + tol && p->Y() >= -tol && p->Y() <= scale + tol) over.insert(n);
        }
        for (const std::string& line : lines(readFile(path("quads.msh")))) {
          const std::vector<std::string> k = tokens(line);
          if (line.find(",1.0") == std::string::npos || k.size() < 3) continue;
          ASSERT_EQ(k.size(), 3u + 3u * (order == 1 ? 4 : 8)) << line;
          if (k[1] == "1") tiedNodes.insert(std::stol(k[0]));
          const KMDataMeshNode* s = mesh.look_for_node(std::stoi(k[0]));
          double x = 0, y = 0, z = 0, sum = 0;
          for (std::size_t j = 3; j + 2 < k.size(); j += 3) {
            const KMDataMeshNode* m = mesh.look_for_node(std::stoi(k[j]));
            const double c = -std::stod(k[j + 2]);
            x += c * m->X(), y += c * m->Y(), z += c * m->Z(), sum += c;
          }
          EXPECT_NEAR(sum, 1.0, 1e-9) << line;
          EXPECT_NEAR(std::hypot(x - s->X(), y - s->Y(), z - s->Z()), 0.0, 1e-9 * scale) << line;
        }
        EXPECT_EQ(tiedNodes, over);
        if (over.size() < t.size())
          EXPECT_NE(messages.find(std::to_string(t.size() - over.size()) + " of the 16 tied nodes of bonded contact Glue lie "
                                  "on no master element"), std::string::npos) << messages;
        else
          EXPECT_EQ(messages, "");
      }
}

// A beam part's section was written from its group's seven cross-section values whatever they
// were: a mesh whose beam parts were handed no section (a mesh export of its own) went out with
// "!SECTION, TYPE=BEAM" over seven zeros, a beam of no area and no stiffness, as written. Such a
// part now refuses the file, naming it; a beam part of a section writes its values.
TEST(IstrDriver, ABeamPartWithoutASectionRefusesTheFileAndOneWithASectionWritesIt) {
  for (const bool section : {false, true}) {
    SCOPED_TRACE(section ? "with a section" : "without a section");
    KMESHDataMesh mesh(1, true);
    for (int k = 1; k <= 3; ++k) mesh.add_node_and_id(k - 1.0, 0, 0, k);
    mesh.add_edge_and_id(1, 2, 1);
    mesh.add_edge_and_id(2, 3, 2);
    makePrimary(mesh, true);
    KMESHDataGroup frame(1, &mesh, KMDataElem_Edge);
    frame.add_id(1);
    frame.add_id(2);
    frame.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Edge, kvMsh::MeshTopoBeam, 2);
    frame.set_internal_name("Frame");
    if (section) frame.set_cross_section_properties({0, 0, 1, 800, 106666.5, 26666.5, 73000});
    const std::string file = path(section ? "frame.msh" : "bare-frame.msh");
    std::remove(file.c_str());
    DriverISTRKMDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    writer.add_mesh_mat_group(&frame);
    std::string error;
    try {
      writer.Execute(false);
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (!section) {
      EXPECT_NE(error.find("part Frame has no beam section: its cross section is not known"), std::string::npos) << error;
      EXPECT_FALSE(std::ifstream(file).good());
      continue;
    }
    EXPECT_EQ(error, "");
    const std::string text = readFile(file);
    EXPECT_NE(text.find("!SECTION, TYPE=BEAM, EGRP=Frame, MATERIAL=Frame\n0, 0, 1, 800, 106666.5, 26666.5, 73000\n"),
              std::string::npos)
        << text;
  }
}

// The deck loads a body (a body force, an acceleration, a heat source) through the element group
// of its condition. A body-condition group of nodes gave an element group of its node ids, which
// named whatever elements carry those ids (nodes 1 to 4 of two tetrahedra made elements 1 and 2
// take the load of a condition on neither): it now gives no element group, with a warning, and
// a group of volumes gives its volumes as before.
TEST(IstrDriver, ABodyConditionOnNodesNamesNoElements) {
  KMESHDataMesh mesh(1, true);
  addUnitTetrahedron(mesh, 1, 1);
  addUnitTetrahedron(mesh, 5, 2);
  KMESHDataGroup onNodes(3, &mesh, KMDataElem_Node), onVolume(4, &mesh, KMDataElem_Volume);
  for (int n = 1; n <= 4; ++n) onNodes.add_id(n);
  onVolume.add_id(2);
  for (KMESHDataGroup* g : {&onNodes, &onVolume}) g->set_group_type(GUIGroupBodyCondition);
  onNodes.set_internal_name("Heat on nodes");
  DriverISTRKMDataWriteMesh writer;
  writer.set_file_name(path("bodyc.msh"));
  writer.set_mesh(&mesh);
  writer.add_mesh_bodyc_group(&onNodes);
  writer.add_mesh_bodyc_group(&onVolume);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  // The element groups as the deck lists them: name -> element ids.
  std::map<std::string, std::vector<long>> groups;
  std::string current;
  for (const std::string& line : lines(readFile(path("bodyc.msh")))) {
    if (line.rfind("!", 0) == 0) {
      current = line.rfind("!EGROUP, EGRP=", 0) == 0 ? line.substr(14) : std::string();
      if (!current.empty()) groups[current];
      continue;
    }
    if (!current.empty())
      for (const std::string& t : tokens(line)) groups[current].push_back(std::stol(t));
  }
  EXPECT_EQ(groups, (std::map<std::string, std::vector<long>>{{"ID_4", {2}}}));
  const std::string messages = joined(writer.get_messages());
  EXPECT_NE(messages.find("Heat_on_nodes"), std::string::npos) << messages;
}

// A mesh never assembled from parts (made or read as it is) marks no element primary, and its
// deck held the nodes alone: no element section, every element lost, the export reported as done.
// Its elements of the highest dimension are its structure: every volume of a box, or every face
// of a box's surface, once, in its documented layout; the faces that bound the volumes are no
// elements of the deck.
TEST(IstrDriver, AMeshNeverAssembledFromPartsKeepsItsElements) {
  for (const PlainBox& c : plainBoxes()) {
    const std::string name = c.name();
    SCOPED_TRACE(name);
    Box box = makePlainBox(c, true, "istr-plain");
    ASSERT_TRUE(box.error.empty()) << box.error;
    KMESHDataMesh& mesh = *box.mesh;
    for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();)
      const_cast<KMDataMeshElem*>(it->next())->setPrimary(false);
    ASSERT_GT(c.surface ? mesh.get_number_of_faces() : mesh.get_volumes_count(), 0);
    DriverISTRKMDataWriteMesh writer;
    writer.set_file_name(path(name + ".msh"));
    writer.set_mesh(&mesh);
    EXPECT_NO_THROW(writer.Execute(false));
    std::multiset<std::string> expected = meshCornerKeys(mesh, c.surface ? 2 : 3, false);
    for (const auto& [type, byId] : elementSections(readFile(path(name + ".msh")))) {
      ASSERT_TRUE(istrLayouts().count(type)) << type;
      const Layout& layout = istrLayouts().at(type);
      for (const auto& [id, nodes] : byId) {
        const std::vector<P> points = meshPoints(mesh, nodes);
        EXPECT_EQ(checkCell(points, layout), "") << type << " element " << id;
        const auto at = expected.find(cornerKey(points, layout.corners));
        ASSERT_NE(at, expected.end()) << type << " element " << id;
        expected.erase(at);
      }
    }
    EXPECT_TRUE(expected.empty()) << expected.size() << " elements not written";
  }
}

// Complete quadratic hexahedra go out as 20-node elements: their face and centre nodes, which no
// written element holds, stay out of the node groups (of nodes, of faces, of an initial
// condition's part and of a contact's target side), where a condition on them would act on
// nothing; every node of the written elements that a group covers stays in it, and the surface
// group keeps its element faces.
TEST(IstrDriver, NodeGroupsNameOnlyNodesOfTheWrittenElements) {
  Box box = makeBox("hex", 2, true, "istr-hex27", true);
  ASSERT_TRUE(box.error.empty()) << box.error;
  KMESHDataMesh& mesh = *box.mesh;
  KMESHDataGroup part(1, &mesh, KMDataElem_Volume);
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) part.add_id(int(it->next()->get_id()));
  part.set_group_type(GUIGroupMaterial);
  part.set_internal_name("Bar");
  KMESHDataGroup x0(11, &mesh, KMDataElem_Node);
  for (int n : box.sideNodes[1]) x0.add_id(n);
  x0.set_group_type(GUIGroupBoundary);
  KMESHDataGroup y0(13, &mesh, KMDataElem_Face);  // the faces of y = 0 as a group of their nodes
  for (int f : box.sideFaces[3]) y0.add_id(f);
  y0.set_group_type(GUIGroupBoundary);
  std::vector<std::unique_ptr<KMESHDataGroup>> sides = sideGroups(box, 100);
  kvMsh::InitialConditionGroup warm(7, "Warm", false, {1}, {});
  KMESHDataGroup target(5, &mesh, KMDataElem_Node);  // a contact's target side: the nodes on y = 0
  for (int n : box.sideNodes[3]) target.add_id(n);
  target.set_group_type(GUIGroupContactTarget);
  const std::string file = path("hex27.msh");
  DriverISTRKMDataWriteMesh writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&part);
  for (KMESHDataGroup* g : {&x0, &y0, sides[1].get()}) writer.add_mesh_bc_group(g);
  writer.set_mesh_ic_group({&warm});
  writer.add_mesh_contact_group(&target);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  const std::string messages = joined(writer.get_messages());
  // 2 x 2 x 2 elements: 8 centre nodes and 36 face centres, 4 of them on x = 0, 4 on y = 0.
  EXPECT_NE(messages.find("44 face or centre node(s) that no written element holds are left out of the node groups"), std::string::npos)
      << messages;
  const std::string text = readFile(file);
  std::set<long> held;
  for (const auto& [type, byId] : elementSections(text)) {
    EXPECT_EQ(type, "362");
    for (const auto& [id, nodes] : byId) held.insert(nodes.begin(), nodes.end());
  }
  ASSERT_EQ(held.size(), 81u);
  // The node groups as written: name -> ids; the nodes as written: id -> coordinates.
  std::map<std::string, std::set<long>> groups;
  std::map<long, std::array<double, 3>> written;
  std::string name;
  bool nodes = false;
  for (const std::string& line : lines(text)) {
    if (line.rfind("!", 0) == 0) {
      name = line.rfind("!NGROUP, NGRP=", 0) == 0 ? line.substr(14) : "";
      nodes = line.rfind("!NODE", 0) == 0;
      continue;
    }
    if (!name.empty())
      for (const std::string& t : tokens(line)) groups[name].insert(std::stol(t));
    if (nodes) {
      const std::vector<std::string> t = tokens(line);
      ASSERT_EQ(t.size(), 4u) << line;
      written[std::stol(t[0])] = {std::stod(t[1]), std::stod(t[2]), std::stod(t[3])};
    }
  }
  // Every node a group names is a written node of a written element.
  for (const auto& [group, ids] : groups)
    for (long n : ids) {
      EXPECT_TRUE(held.count(n)) << group << " names node " << n;
      EXPECT_TRUE(written.count(n)) << group << " names node " << n;
    }
  // Each 20-node hexahedron, by its 8 corners as written (six tetrahedra about its diagonal from
  // corner 1 to corner 7), is forward and they fill the 2 x 1 x 1 box.
  double volume = 0.0, least = 1.0;
  const std::map<std::string, std::map<long, std::vector<long>>> sections = elementSections(text);
  for (const auto& [id, corners] : sections.at("362")) {
    ASSERT_EQ(corners.size(), 20u) << id;
    const auto at = [&](int k) { return written.at(corners[std::size_t(k)]); };
    double hex = 0.0;
    for (const std::array<int, 2>& t : {std::array<int, 2>{1, 2}, {2, 3}, {3, 7}, {7, 4}, {4, 5}, {5, 1}}) {
      const std::array<double, 3> o = at(0), a = at(t[0]), b = at(t[1]), c = at(6);
      const double u[3] = {a[0] - o[0], a[1] - o[1], a[2] - o[2]}, v[3] = {b[0] - o[0], b[1] - o[1], b[2] - o[2]},
                   w[3] = {c[0] - o[0], c[1] - o[1], c[2] - o[2]};
      hex += (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6.0;
    }
    least = std::min(least, hex);
    volume += hex;
  }
  EXPECT_GT(least, 0.0);
  EXPECT_NEAR(volume, 2.0, 1e-12);
  const auto on = [&](int axis, double at) {
    std::set<long> ids;
    for (long n : held) {
      const KMDataMeshNode* p = mesh.look_for_node(int(n));
      if (std::fabs((axis == 0 ? p->X() : axis == 1 ? p->Y() : p->Z()) - at) < 1e-12) ids.insert(n);
    }
    return ids;
  };
  EXPECT_EQ(groups["ID_11"], on(0, 0.0));
  EXPECT_EQ(groups["ID_13"], on(1, 0.0));
  EXPECT_EQ(groups["TARGET_5"], on(1, 0.0));
  EXPECT_EQ(groups["ID_7"], held);
  EXPECT_EQ(on(0, 0.0).size(), 21u);
  EXPECT_NE(text.find("!SGROUP, SGRP=ID_101\n"), std::string::npos);
}

// A pressure on a plate of two shells, the second turned the other way: the deck loads each
// element's positive side, so the halves would be pushed opposite ways; the export names that.
TEST(IstrDriver, APressureOnShellsWhoseNormalsAreMixedIsNamed) {
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "one shell turned" : "both shells one way");
    KMESHDataMesh mesh(1, true);
    KMESHDataGroup press(4, &mesh, KMDataElem_Face);
    SolverMeshTest::twoShellPlate(mesh, press, turned);
    DriverISTRKMDataWriteMesh writer;
    writer.set_file_name(path("mixed-normals.msh"));
    writer.set_mesh(&mesh);
    writer.add_mesh_bc_group(&press);
    const TransferFemMesh::Status status = writer.Execute(false);
    const std::string said = writer.get_mesh_error() ? writer.get_mesh_error()->comment : std::string();
    const std::string named = "FrontISTR export: the load \"Press_1\" acts on shells whose normals are mixed: 1 of its 2 "
                              "shell elements face against the shells around them, and it acts on those from the other side";
    if (turned) {
      EXPECT_NE(status, TRANSFER_OK);
      EXPECT_NE(said.find(named), std::string::npos) << said;
    } else {
      EXPECT_EQ(said.find("normals are mixed"), std::string::npos) << said;
    }
  }
}
