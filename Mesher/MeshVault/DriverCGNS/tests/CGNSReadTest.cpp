#include "../../Driver/tests/DriverTestSupport.h"
#include "Hdf5MutationSupport.h"
#include "MutationSupport.h"

#include "DriverCGNS_Read.h"
#include "DriverCGNS_Source.h"
#include "DriverCGNS_Write.h"
#include "KMDataCellUtility.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <cgnslib.h>
#include <hdf5.h>

#include <cstring>

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>

using namespace DriverTest;

namespace {

std::string path(const std::string& name) { return scratch("cgns", name); }

// The groups a reader made belong to whoever reads them: the test frees them.
struct OwnedGroups {
  explicit OwnedGroups(KMESHDataMesh& m) : mesh(m) {}
  ~OwnedGroups() {
    for (KMESHDataGroupBase* g : std::set<KMESHDataGroupBase*>(mesh.get_groups())) {
      mesh.remove_group(g);
      delete g;
    }
  }
  std::map<std::string, const KMESHDataGroupBase*> byName() const {
    std::map<std::string, const KMESHDataGroupBase*> r;
    for (const KMESHDataGroupBase* g : mesh.get_groups()) r[g->get_internal_name()] = g;
    return r;
  }
  KMESHDataMesh& mesh;
};

TransferStatus readInto(KMESHDataMesh& mesh, const std::string& file, int base = 0, std::string* comment = nullptr) {
  DriverCGNS_Read reader;
  reader.set_file_name(file);
  reader.set_mesh(&mesh);
  reader.set_mesh_id(base);
  const TransferStatus s = reader.Execute(false);
  if (comment) *comment = reader.get_mesh_error()->comment;
  return s;
}

// Two structured zones of 3 x 3 x 3 vertices; the second lies at x >= 2 (+ `gap`) and shares
// the face x = 2 with the first through a pair of 1-to-1 interfaces. `transform` goes into
// both interfaces. With `pole` the grid lines of each zone's plane k = 1 run together into the
// line y = z = 0 (a grid collapsed onto an axis, as at the pole of an O-grid): the vertices
// (i, j, 1) lie at (x, 0, 0) whatever j.
void writeStructured(const std::string& file, double gap, bool bc = false, bool pole = false) {
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, C = 0, I = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "Blocks", 3, 3, &B), 0);
  for (int z = 0; z < 2; ++z) {
    cgsize_t size[9] = {3, 3, 3, 2, 2, 2, 0, 0, 0};
    ASSERT_EQ(cg_zone_write(fn, B, z == 0 ? "left block" : "right", size, CGNS_ENUMV(Structured), &Z), 0);
    std::vector<double> x, y, zz;
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          x.push_back(z * (2 + gap) + i);
          y.push_back(pole ? j * k / 2.0 : j);
          zz.push_back(k);
        }
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateX", x.data(), &C);
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateY", y.data(), &C);
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateZ", zz.data(), &C);
    const cgsize_t own[6] = {z == 0 ? 3 : 1, 1, 1, z == 0 ? 3 : 1, 3, 3};
    const cgsize_t donor[6] = {z == 0 ? 1 : 3, 1, 1, z == 0 ? 1 : 3, 3, 3};
    const int t[3] = {1, 2, 3};
    cg_1to1_write(fn, B, Z, "interface", z == 0 ? "right" : "left block", own, donor, t, &I);
    if (bc && z == 0) {
      const cgsize_t top[6] = {1, 1, 3, 2, 2, 3};
      int BC = 0;
      cg_boco_write(fn, B, Z, "lid", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), 2, top, &BC);
      cg_boco_gridlocation_write(fn, B, Z, BC, CGNS_ENUMV(KFaceCenter));
      const cgsize_t side[6] = {1, 1, 1, 1, 2, 2};
      cg_boco_write(fn, B, Z, "side", CGNS_ENUMV(BCInflow), CGNS_ENUMV(PointRange), 2, side, &BC);
      cg_boco_gridlocation_write(fn, B, Z, BC, CGNS_ENUMV(IFaceCenter));
      cg_boco_write(fn, B, Z, "cells", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), 2, side, &BC);
      cg_boco_gridlocation_write(fn, B, Z, BC, CGNS_ENUMV(CellCenter));
    }
  }
  cg_close(fn);
}

// Four structured blocks of 2 x 2 x 1 cells in two rows and two columns, meeting at the line
// x = y = 2: each names its neighbours across i and across j by 1-to-1 interfaces, or by general
// connectivities listing the donor's vertices (`general`). The blocks at (0, 0), (1, 0), (0, 1)
// and (1, 1) take the `names` in this order; the library hands zones out in the order of their
// names.
using BlockNames = std::array<const char*, 4>;
void writeFourBlocks(const std::string& file, bool general, const BlockNames& names = {"A", "B", "C", "D"}) {
  ::unlink(file.c_str());
  int fn = 0, B = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "Blocks", 3, 3, &B), 0);
  for (int z = 0; z < 4; ++z) {
    const int col = z % 2, row = z / 2;
    int Z = 0, C = 0, I = 0;
    cgsize_t size[9] = {3, 3, 2, 2, 2, 1, 0, 0, 0};
    ASSERT_EQ(cg_zone_write(fn, B, names[z], size, CGNS_ENUMV(Structured), &Z), 0);
    std::vector<double> x, y, zz;
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          x.push_back(2.0 * col + i);
          y.push_back(2.0 * row + j);
          zz.push_back(k);
        }
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateX", x.data(), &C);
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateY", y.data(), &C);
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateZ", zz.data(), &C);
    // The neighbour across i (the other column), then across j (the other row): the own face
    // at the index 3 or 1, the donor's at the other end.
    for (const int axis : {0, 1}) {
      const int at = (axis == 0 ? col : row) == 0 ? 3 : 1;
      cgsize_t own[6] = {1, 1, 1, 3, 3, 2}, donor[6] = {1, 1, 1, 3, 3, 2};
      own[axis] = own[3 + axis] = at;
      donor[axis] = donor[3 + axis] = 4 - at;
      const char* name = axis == 0 ? "across i" : "across j";
      const char* donorName = names[z ^ (axis == 0 ? 1 : 2)];
      if (!general) {
        const int t[3] = {1, 2, 3};
        ASSERT_EQ(cg_1to1_write(fn, B, Z, name, donorName, own, donor, t, &I), 0) << cg_get_error();
        continue;
      }
      std::vector<cgsize_t> listed;  // the donor's vertices in the order of the own range
      for (cgsize_t k = own[2]; k <= own[5]; ++k)
        for (cgsize_t j = own[1]; j <= own[4]; ++j)
          for (cgsize_t i = own[0]; i <= own[3]; ++i)
            for (const cgsize_t v : {axis == 0 ? 4 - at : i, axis == 1 ? 4 - at : j, k}) listed.push_back(v);
      ASSERT_EQ(cg_conn_write(fn, B, Z, name, CGNS_ENUMV(Vertex), CGNS_ENUMV(Abutting1to1), CGNS_ENUMV(PointRange), 2,
                              own, donorName, CGNS_ENUMV(Structured), CGNS_ENUMV(PointListDonor),
                              CGNS_ENUMV(Integer), cgsize_t(listed.size() / 3), listed.data(), &I),
                0)
          << cg_get_error();
    }
  }
  cg_close(fn);
}

/// Writes zone `z` (0 or 1, named "first" or "second") of `cells` cells, holding the corners of
/// the unit tetrahedron moved by 10 z along x; its index in `Z`. Sections and conditions are
/// the caller's.
void writeTetCornerZone(int fn, int B, int z, cgsize_t cells, int& Z) {
  int C = 0;
  cgsize_t size[3] = {4, cells, 0};
  ASSERT_EQ(cg_zone_write(fn, B, z == 0 ? "first" : z == 1 ? "second" : "third", size, CGNS_ENUMV(Unstructured), &Z), 0);
  const double x[4] = {10.0 * z, 10.0 * z + 1, 10.0 * z, 10.0 * z}, y[4] = {0, 0, 1, 0}, zz[4] = {0, 0, 0, 1};
  cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateX", x, &C);
  cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateY", y, &C);
  cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateZ", zz, &C);
}

// An unstructured zone "z" of one cell and the vertices x, y, z (as many as `x` holds).
void writeVertexZone(int fn, int B, const std::vector<double>& x, const std::vector<double>& y,
                     const std::vector<double>& zz, int& Z) {
  int C = 0;
  cgsize_t size[3] = {cgsize_t(x.size()), 1, 0};
  ASSERT_EQ(cg_zone_write(fn, B, "z", size, CGNS_ENUMV(Unstructured), &Z), 0);
  cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateX", x.data(), &C);
  cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateY", y.data(), &C);
  cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateZ", zz.data(), &C);
}

// An unstructured zone "z" of five vertices: the unit tetrahedron's corners and (2, 2, 0).
void writeFiveVertexZone(int fn, int B, int& Z) { writeVertexZone(fn, B, {0, 1, 0, 0, 2}, {0, 0, 1, 0, 2}, {0, 0, 0, 1, 0}, Z); }

}  // namespace

TEST(CGNSReader, OurFilesComeBackWithTheirKindsOrdersAndGroups) {
  KMESHDataMesh mesh(7, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh);
  KMESHDataGroup wall(2, &mesh, KMDataElem_Face), steel(1, &mesh, KMDataElem_Volume);
  for (const FixtureElement& x : all) {
    if (x.dim == 2) wall.add_id(x.id);
    if (x.dim == 3) steel.add_id(x.id);
  }
  wall.set_internal_name("Wall BCWall");
  steel.set_internal_name("Steel");
  mesh.add_group(&wall);
  mesh.add_group(&steel);
  ::unlink(path("round.cgns").c_str());
  DriverCGNS_Write writer;
  writer.set_file_name(path("round.cgns"));
  writer.set_mesh(&mesh);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
  mesh.remove_group(&wall);
  mesh.remove_group(&steel);

  KMESHDataMesh back(8, true);
  OwnedGroups groups(back);
  std::string comment;
  ASSERT_EQ(readInto(back, path("round.cgns"), 0, &comment), TRANSFER_OK) << comment;
  ASSERT_EQ(back.get_number_of_nodes(), mesh.get_number_of_nodes());
  EXPECT_EQ(sameNodes(mesh, back), mesh.get_number_of_nodes());
  // The faces written only to make up the polyhedron are no elements of the mesh read back.
  ASSERT_EQ(back.get_num_elements(), mesh.get_num_elements());
  // Elements are numbered cells first; each keeps its kind, nodes and size.
  std::map<std::string, int> kinds;
  for (KMDataElemIteratorPtr it = back.get_element_iterator(); it->more();) {
    const KMDataMeshElem* b = it->next();
    bool found = false;
    for (const FixtureElement& x : all) {
      const KMDataMeshElem* a = mesh.look_for_element(x.id);
      if (a->GetEntityType() != b->GetEntityType() || a->get_number_of_nodes() != b->get_number_of_nodes()) continue;
      found = true;
      if (x.kind != "polyhedron") {
        for (int k = 0; k < a->get_number_of_nodes(); ++k)
          EXPECT_EQ(b->get_mesh_node(k)->get_id(), a->get_mesh_node(k)->get_id()) << x.kind;
      }
      EXPECT_NEAR(measureOf(b), measureOf(a), 1e-12) << x.kind;
      kinds[x.kind]++;
    }
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(kinds.size(), all.size());
  const auto named = groups.byName();
  ASSERT_TRUE(named.count("Wall_BCWall"));
  EXPECT_EQ(named.at("Wall_BCWall")->get_size(), 5);
  EXPECT_EQ(named.at("Wall_BCWall")->get_type(), KMDataElem_Face);
  ASSERT_TRUE(named.count("Steel_BCGeneral"));
  EXPECT_EQ(named.at("Steel_BCGeneral")->get_size(), 10);
  EXPECT_EQ(back.get_groups().size(), 2u);  // one zone: no zone group
}

TEST(CGNSReader, StructuredZonesShareTheirInterfaceNodes) {
  writeStructured(path("blocks.cgns"), 0.0, true);
  KMESHDataMesh mesh(1, true);
  OwnedGroups groups(mesh);
  std::string comment;
  EXPECT_EQ(readInto(mesh, path("blocks.cgns"), 0, &comment), TRANSFER_WARN_SKIPPED);
  EXPECT_NE(comment.find("Unsupported BC location in BC cells CellCenter in 3 mesh"), std::string::npos) << comment;
  EXPECT_EQ(mesh.get_number_of_nodes(), 45);
  EXPECT_EQ(mesh.get_volumes_count(), 16);
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(); it->more();) EXPECT_NEAR(measureOf(it->next()), 1.0, 1e-12);
  const auto named = groups.byName();
  ASSERT_TRUE(named.count("left_block") && named.count("right"));
  EXPECT_EQ(named.at("left_block")->get_size(), 8);
  // Boundary faces point out of the volumes they bound.
  for (const char* bc : {"lid_BCWall", "side_BCInflow"}) {
    ASSERT_TRUE(named.count(bc)) << bc;
    const KMESHDataGroupBase* g = named.at(bc);
    EXPECT_EQ(g->get_size(), 4) << bc;
    for (KMDataElemIteratorPtr it = g->get_elements(); it->more();) {
      const KMDataMeshElem* f = it->next();
      double n[3] = {0, 0, 0}, c[3] = {0, 0, 0};
      const KMDataMeshNode* p[4];
      for (int k = 0; k < 4; ++k) p[k] = f->get_mesh_node(k);
      const double u[3] = {p[1]->X() - p[0]->X(), p[1]->Y() - p[0]->Y(), p[1]->Z() - p[0]->Z()};
      const double v[3] = {p[2]->X() - p[0]->X(), p[2]->Y() - p[0]->Y(), p[2]->Z() - p[0]->Z()};
      n[0] = u[1] * v[2] - u[2] * v[1];
      n[1] = u[2] * v[0] - u[0] * v[2];
      n[2] = u[0] * v[1] - u[1] * v[0];
      for (int k = 0; k < 4; ++k) {
        c[0] += p[k]->X() / 4 - 1.0 / 4;  // the left block's centre is (1, 1, 1)
        c[1] += p[k]->Y() / 4 - 1.0 / 4;
        c[2] += p[k]->Z() / 4 - 1.0 / 4;
      }
      EXPECT_GT(n[0] * c[0] + n[1] * c[1] + n[2] * c[2], 0) << bc;
    }
  }

  writeStructured(path("apart.cgns"), 1e-3);
  KMESHDataMesh apart(2, true);
  OwnedGroups g2(apart);
  EXPECT_EQ(readInto(apart, path("apart.cgns")), TRANSFER_OK);
  EXPECT_EQ(apart.get_number_of_nodes(), 54);
}

// Where the first two points of an interface coincide (the zones' grid collapsed onto an axis
// along them), the tolerance taken from their distance was zero, and the interface was passed
// over although both sides coincide exactly: the zones stayed apart with a crack of doubled
// nodes. The scale now comes from the first point apart from the first one.
TEST(CGNSReader, InterfacesStartingOnACollapsedGridLineShareTheirNodes) {
  writeStructured(path("pole.cgns"), 0.0, false, true);
  KMESHDataMesh mesh(1, true);
  OwnedGroups groups(mesh);
  EXPECT_EQ(readInto(mesh, path("pole.cgns")), TRANSFER_OK);
  EXPECT_EQ(mesh.get_number_of_nodes(), 45);
  EXPECT_EQ(mesh.get_volumes_count(), 16);
  // Every node of the shared face is used by the cells of both zones.
  int shared = 0;
  for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    if (std::fabs(n->X() - 2.0) < 1e-12) {
      ++shared;
      bool left = false, right = false;
      for (KMDataElemIteratorPtr v = n->get_inverse_elem_iter(KMDataElem_Volume); v->more();) {
        double x = 0.0;
        const KMDataMeshElem* e = v->next();
        for (int k = 0; k < e->get_number_of_nodes(); ++k) x += e->get_mesh_node(k)->X();
        (x / e->get_number_of_nodes() < 2.0 ? left : right) = true;
      }
      EXPECT_TRUE(left && right) << n->get_id();
    }
  }
  EXPECT_EQ(shared, 9);

  // Sides that do not coincide are still kept apart.
  writeStructured(path("pole-apart.cgns"), 1e-3, false, true);
  KMESHDataMesh apart(2, true);
  OwnedGroups g2(apart);
  EXPECT_EQ(readInto(apart, path("pole-apart.cgns")), TRANSFER_OK);
  EXPECT_EQ(apart.get_number_of_nodes(), 54);
}

// Two zones of a graded grid written in single precision: the first spacing along the interface
// is a millionth of its size, and far from the first points the right zone's coordinates lie
// one single-precision step from the left one's (each zone rounded on its own). Both sides
// coincide within the file's rounding and share their nodes; sides a thousandth of the
// interface's size apart at those far points are still kept apart.
TEST(CGNSReader, GradedSinglePrecisionInterfacesShareTheirNodes) {
  auto write = [](const std::string& file, float farOffset) {
    ::unlink(file.c_str());
    int fn = 0, B = 0, Z = 0, C = 0, I = 0;
    ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
    ASSERT_EQ(cg_base_write(fn, "Graded", 3, 3, &B), 0);
    const float spacing[3] = {0.0f, 1e-3f, 1000.0f};
    for (int z = 0; z < 2; ++z) {
      cgsize_t size[9] = {3, 3, 3, 2, 2, 2, 0, 0, 0};
      ASSERT_EQ(cg_zone_write(fn, B, z == 0 ? "left" : "right", size, CGNS_ENUMV(Structured), &Z), 0);
      std::vector<float> x, y, zz;
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) {
            x.push_back(float(2 * z + i));
            y.push_back(z == 1 && j == 2 ? spacing[j] + farOffset : spacing[j]);
            zz.push_back(float(k));
          }
      cg_coord_write(fn, B, Z, CGNS_ENUMV(RealSingle), "CoordinateX", x.data(), &C);
      cg_coord_write(fn, B, Z, CGNS_ENUMV(RealSingle), "CoordinateY", y.data(), &C);
      cg_coord_write(fn, B, Z, CGNS_ENUMV(RealSingle), "CoordinateZ", zz.data(), &C);
      const cgsize_t own[6] = {z == 0 ? 3 : 1, 1, 1, z == 0 ? 3 : 1, 3, 3};
      const cgsize_t donor[6] = {z == 0 ? 1 : 3, 1, 1, z == 0 ? 1 : 3, 3, 3};
      const int t[3] = {1, 2, 3};
      cg_1to1_write(fn, B, Z, "interface", z == 0 ? "right" : "left", own, donor, t, &I);
    }
    cg_close(fn);
  };
  const float step = std::nextafter(1000.0f, 2000.0f) - 1000.0f;
  for (const auto& [offset, nodes] : {std::pair{step, 45}, std::pair{0.0f, 45}, std::pair{1.0f, 54}}) {
    const std::string file = path("graded.cgns");
    write(file, offset);
    KMESHDataMesh mesh(1, true);
    OwnedGroups groups(mesh);
    EXPECT_EQ(readInto(mesh, file), TRANSFER_OK);
    EXPECT_EQ(mesh.get_number_of_nodes(), nodes) << "far points " << offset << " apart";
  }
}

// Four structured zones of 3 x 3 x 2 vertices in two rows and two columns, each with an
// interface to every zone beside it (1-to-1, or a general connectivity listing the donor's
// vertices), meet along the line x = y = 2. A zone read after its neighbours took the nodes of
// that line from a neighbour whose own nodes there had already given way to those of the first
// zone, so the last zone kept a line of doubled nodes of its own: 52 nodes where 50 belong, the
// last zone apart from the first along that line. Read in another order (the zones named so that
// the one across the line from the first comes second, as "Zone 10" comes before "Zone 2"), two
// pairs of zones each joined apart from the other kept two nodes at each place of the line.
TEST(CGNSReader, ZonesMeetingAtALineShareOneNodeThere) {
  for (const bool general : {false, true})
    for (const BlockNames& names : {BlockNames{"A", "B", "C", "D"}, BlockNames{"A", "C", "D", "B"}}) {
      SCOPED_TRACE(general ? "general connectivity" : "1-to-1");
      SCOPED_TRACE(std::string("the block across the line named ") + names[3]);
      const std::string file = path("four.cgns");
      ASSERT_NO_FATAL_FAILURE(writeFourBlocks(file, general, names));

      KMESHDataMesh mesh(1, true);
      OwnedGroups groups(mesh);
      EXPECT_EQ(readInto(mesh, file), TRANSFER_OK);
      EXPECT_EQ(mesh.get_number_of_nodes(), 50);
      EXPECT_EQ(mesh.get_volumes_count(), 16);
      // Every place holds one node, and each node on the line x = y = 2 is used by a cell of every
      // zone.
      std::set<std::array<double, 3>> places;
      for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false); it->more();) {
        const KMDataMeshNode* n = it->next();
        EXPECT_TRUE(places.insert({n->X(), n->Y(), n->Z()}).second) << n->X() << ", " << n->Y() << ", " << n->Z();
        if (n->X() != 2.0 || n->Y() != 2.0) continue;
        std::set<std::pair<bool, bool>> quadrants;
        for (KMDataElemIteratorPtr v = n->get_inverse_elem_iter(KMDataElem_Volume); v->more();) {
          const KMDataMeshElem* e = v->next();
          double cx = 0.0, cy = 0.0;
          for (int k = 0; k < e->get_number_of_nodes(); ++k) {
            cx += e->get_mesh_node(k)->X() / e->get_number_of_nodes();
            cy += e->get_mesh_node(k)->Y() / e->get_number_of_nodes();
          }
          quadrants.insert({cx > 2.0, cy > 2.0});
        }
        EXPECT_EQ(quadrants.size(), 4u) << "node " << n->get_id() << " at z = " << n->Z();
      }
    }
}

namespace {

// Writes `file`: three unstructured zones of one cell each (a tetrahedron, or a polyhedron of its
// four faces) about the edge x = y = 0, 0 <= z <= 1. "A" and "B" meet at that edge alone, "C" lies
// between them and names the face it shares with each in a connection; "B" has a condition on
// its cell.
void writeZonesAboutAnEdge(const std::string& file, bool polyhedra) {
  ::unlink(file.c_str());
  int fn = 0, B = 0, S = 0, I = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  // Each zone's vertices: the edge's foot, two corners a quarter turn apart, the edge's head.
  const std::map<std::string, int> quarter = {{"A", 0}, {"C", 1}, {"B", 2}};
  for (const auto& [name, q] : quarter) {
    int Z = 0, C = 0;
    cgsize_t size[3] = {4, 1, 0};
    ASSERT_EQ(cg_zone_write(fn, B, name.c_str(), size, CGNS_ENUMV(Unstructured), &Z), 0);
    const double cx[4] = {1, 0, -1, 0}, cy[4] = {0, 1, 0, -1};
    const double x[4] = {0, cx[q], cx[q + 1], 0}, y[4] = {0, cy[q], cy[q + 1], 0}, z[4] = {0, 0, 0, 1};
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateX", x, &C);
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateY", y, &C);
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateZ", z, &C);
    if (polyhedra) {
      const cgsize_t faces[12] = {1, 3, 2, 1, 2, 4, 2, 3, 4, 1, 4, 3}, offsets[5] = {0, 3, 6, 9, 12};
      ASSERT_EQ(cg_poly_section_write(fn, B, Z, "faces", CGNS_ENUMV(NGON_n), 2, 5, 0, faces, offsets, &S), 0);
      const cgsize_t cell[4] = {2, 3, 4, 5}, cellOffsets[2] = {0, 4};
      ASSERT_EQ(cg_poly_section_write(fn, B, Z, "cell", CGNS_ENUMV(NFACE_n), 1, 1, 0, cell, cellOffsets, &S), 0);
    } else {
      const cgsize_t tet[4] = {1, 2, 3, 4};
      ASSERT_EQ(cg_section_write(fn, B, Z, "cell", CGNS_ENUMV(TETRA_4), 1, 1, 0, tet, &S), 0);
    }
    // Each zone names the face it shares with its neighbour: its foot, the corner they share
    // and its head.
    const auto connect = [&](const char* donorName, cgsize_t own, cgsize_t donor) {
      const cgsize_t ownPts[3] = {1, own, 4}, donorPts[3] = {1, donor, 4};
      ASSERT_EQ(cg_conn_write(fn, B, Z, donorName, CGNS_ENUMV(Vertex), CGNS_ENUMV(Abutting1to1), CGNS_ENUMV(PointList),
                              3, ownPts, donorName, CGNS_ENUMV(Unstructured), CGNS_ENUMV(PointListDonor),
                              CGNS_ENUMV(Integer), 3, donorPts, &I),
                0)
          << cg_get_error();
    };
    if (name == "A") connect("C", 3, 2);
    if (name == "B") {
      connect("C", 2, 3);
      // A condition on the cell of the zone whose nodes of the edge give way.
      const cgsize_t cell[1] = {1};
      int BC = 0;
      ASSERT_EQ(cg_boco_write(fn, B, Z, "cell", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList), 1, cell, &BC), 0);
      ASSERT_EQ(cg_boco_gridlocation_write(fn, B, Z, BC, CGNS_ENUMV(CellCenter)), 0);
    }
    if (name == "C") {
      connect("A", 2, 3);
      connect("B", 3, 2);
    }
  }
  cg_close(fn);
}

}  // namespace

// Three unstructured zones of one cell each about the edge x = y = 0, 0 <= z <= 1: "A" and "B"
// meet at that edge alone, "C" lies between them and shares a face with each. The library hands
// the zones out as A, B, C, so A and B are read apart and C's connections show their nodes of
// the edge to be one: each place of the mesh holds one node, for tetrahedra and for polyhedra,
// whose cells keep their zones' groups and a condition's. Polyhedra kept two nodes there.
TEST(CGNSReader, ZonesReadApartShareTheirNodesWhateverTheirCells) {
  for (const bool polyhedra : {false, true}) {
    SCOPED_TRACE(polyhedra ? "polyhedra" : "tetrahedra");
    const std::string file = path("about-an-edge.cgns");
    ASSERT_NO_FATAL_FAILURE(writeZonesAboutAnEdge(file, polyhedra));

    KMESHDataMesh mesh(1, true);
    OwnedGroups groups(mesh);
    std::string comment;
    EXPECT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_OK) << comment;
    EXPECT_EQ(mesh.get_number_of_nodes(), 6);
    std::set<std::array<double, 3>> places;
    for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false); it->more();) {
      const KMDataMeshNode* n = it->next();
      EXPECT_TRUE(places.insert({n->X(), n->Y(), n->Z()}).second) << n->X() << ", " << n->Y() << ", " << n->Z();
      if (n->X() == 0.0 && n->Y() == 0.0) {
        EXPECT_EQ(n->get_inverse_elem_count(KMDataElem_Volume), 3) << n->Z();
      }
    }
    // Each cell stays whole, of its kind, in the group of its zone.
    ASSERT_EQ(mesh.get_volumes_count(), 3);
    for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) {
      const KMDataVolume* v = it->next();
      EXPECT_EQ(v->is_polyhedron(), polyhedra);
      EXPECT_NEAR(measureOf(v), 1.0 / 6.0, 1e-12) << v->get_id();
    }
    for (const std::string name : {"A", "B", "C"}) {
      ASSERT_TRUE(groups.byName().count(name)) << name;
      EXPECT_EQ(groups.byName().at(name)->get_size(), 1) << name;
    }
    ASSERT_TRUE(groups.byName().count("cell_BCWall"));
    EXPECT_EQ(groups.byName().at("cell_BCWall")->get_size(), 1);
  }
}

// Unstructured zones name their common vertices in a general connectivity, whose donor side the
// library writes as a PointListDonor: the zones share those nodes. They were passed over, and
// the mesh came apart into zones with a crack of doubled nodes between them.
// The standard lets a structured zone's indices run left-handed in space (here x falls as i
// grows, a block mirrored in x): its hexahedra came inside out (every volume -1) and its
// boundary faces pointed into them. They turn as those of a right-handed zone do.
TEST(CGNSReader, LeftHandedStructuredZonesGiveForwardCellsAndOutwardFaces) {
  for (double hand : {1.0, -1.0}) {
    SCOPED_TRACE(hand);
    const std::string file = path("hand.cgns");
    ::unlink(file.c_str());
    int fn = 0, B = 0, Z = 0, C = 0, BC = 0;
    ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
    ASSERT_EQ(cg_base_write(fn, "Blocks", 3, 3, &B), 0);
    cgsize_t size[9] = {3, 3, 3, 2, 2, 2, 0, 0, 0};
    ASSERT_EQ(cg_zone_write(fn, B, "block", size, CGNS_ENUMV(Structured), &Z), 0);
    std::vector<double> x, y, z;
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          x.push_back(hand * i);
          y.push_back(j);
          z.push_back(k);
        }
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateX", x.data(), &C);
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateY", y.data(), &C);
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateZ", z.data(), &C);
    const cgsize_t top[6] = {1, 1, 3, 2, 2, 3}, first[6] = {1, 1, 1, 1, 2, 2}, last[6] = {3, 1, 1, 3, 2, 2};
    cg_boco_write(fn, B, Z, "lid", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), 2, top, &BC);
    cg_boco_gridlocation_write(fn, B, Z, BC, CGNS_ENUMV(KFaceCenter));
    cg_boco_write(fn, B, Z, "first", CGNS_ENUMV(BCInflow), CGNS_ENUMV(PointRange), 2, first, &BC);
    cg_boco_gridlocation_write(fn, B, Z, BC, CGNS_ENUMV(IFaceCenter));
    cg_boco_write(fn, B, Z, "last", CGNS_ENUMV(BCOutflow), CGNS_ENUMV(PointRange), 2, last, &BC);
    cg_boco_gridlocation_write(fn, B, Z, BC, CGNS_ENUMV(IFaceCenter));
    cg_close(fn);

    KMESHDataMesh mesh(1, true);
    OwnedGroups groups(mesh);
    std::string comment;
    ASSERT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_OK) << comment;
    ASSERT_EQ(mesh.get_volumes_count(), 8);
    for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) EXPECT_NEAR(measureOf(it->next()), 1.0, 1e-12);
    // Each face's normal (by the right-hand rule) points out of the block, along the axis given.
    const std::map<std::string, std::array<double, 3>> outward = {
        {"lid_BCWall", {0, 0, 1}}, {"first_BCInflow", {-hand, 0, 0}}, {"last_BCOutflow", {hand, 0, 0}}};
    const auto named = groups.byName();
    for (const auto& [name, out] : outward) {
      ASSERT_TRUE(named.count(name)) << name;
      EXPECT_EQ(named.at(name)->get_size(), 4) << name;
      for (KMDataElemIteratorPtr it = named.at(name)->get_elements(); it->more();) {
        const KMDataMeshElem* f = it->next();
        ASSERT_EQ(f->get_number_of_nodes(), 4);
        const KMDataMeshNode* q[4] = {f->get_mesh_node(0), f->get_mesh_node(1), f->get_mesh_node(2), f->get_mesh_node(3)};
        const double u[3] = {q[2]->X() - q[0]->X(), q[2]->Y() - q[0]->Y(), q[2]->Z() - q[0]->Z()};
        const double v[3] = {q[3]->X() - q[1]->X(), q[3]->Y() - q[1]->Y(), q[3]->Z() - q[1]->Z()};
        const double normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        EXPECT_GT(normal[0] * out[0] + normal[1] * out[1] + normal[2] * out[2], 0) << name << " face " << f->get_id();
      }
    }
  }
}

// Files the CGNS tools write read as the mesh they were given: tetgen_to_cgns's unstructured
// zone (two tetrahedra and their two marked boundary triangles, each marker a section of its
// own), the same file as cgnsconvert writes it in ADF, and plot3d_to_cgns's structured block of
// 3 x 2 x 2 sheared vertices. Every node where the input put it, every solid forward.
TEST(CGNSReader, FilesOfTheCgnsToolsReadAsTheirInput) {
  writeFile(path("tools.node"), "5 3 0 0\n1 0 0 0\n2 1 0 0\n3 0 1 0\n4 0 0 1\n5 1 1 1\n");
  writeFile(path("tools.ele"), "2 4 0\n1 1 2 3 4\n2 2 5 3 4\n");
  writeFile(path("tools.face"), "2 1\n1 1 3 2 7\n2 2 3 5 8\n");
  // The tools run in the folder, on names alone: the folder's path may be longer than their
  // buffers take.
  const std::string folder = std::filesystem::path(path("tools")).parent_path().string();
  ASSERT_TRUE(run({"/usr/bin/tetgen_to_cgns", "tools", "tetgen.cgns"}, 120, folder).ok);
  ASSERT_TRUE(run({"/usr/bin/cgnsconvert", "-a", "tetgen.cgns", "tetgen-adf.cgns"}, 120, folder).ok);
  ASSERT_NE(readFile(path("tetgen-adf.cgns")).find("ADF"), std::string::npos);  // not HDF5
  // plot3d's whole-format text: the block's sizes, then all x, all y, all z, i fastest.
  std::ostringstream grid;
  grid.precision(17);
  grid << "1\n3 2 2\n";
  std::vector<std::array<double, 3>> block;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) block.push_back({0.5 * i, j + 0.1 * i, 2.0 * k});
  for (int c = 0; c < 3; ++c) {
    for (const auto& p : block) grid << p[std::size_t(c)] << " ";
    grid << "\n";
  }
  writeFile(path("block.p3d"), grid.str());
  ASSERT_TRUE(run({"/usr/bin/plot3d_to_cgns", "-f", "-d", "block.p3d", "plot3d.cgns"}, 120, folder).ok);

  const std::vector<std::array<double, 3>> tetgenNodes = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  const struct {
    const char* file;
    const std::vector<std::array<double, 3>>& nodes;
    int faces, volumes;
    double volume;
  } cases[] = {{"tetgen.cgns", tetgenNodes, 2, 2, 0.5}, {"tetgen-adf.cgns", tetgenNodes, 2, 2, 0.5}, {"plot3d.cgns", block, 0, 2, 2.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    KMESHDataMesh mesh(1, true);
    OwnedGroups groups(mesh);
    std::string comment;
    ASSERT_EQ(readInto(mesh, path(c.file), 0, &comment), TRANSFER_OK) << comment;
    ASSERT_EQ(mesh.get_number_of_nodes(), int(c.nodes.size()));
    for (std::size_t k = 0; k < c.nodes.size(); ++k) {
      const KMDataMeshNode* n = mesh.look_for_node(int(k + 1));
      ASSERT_TRUE(n) << k + 1;
      EXPECT_EQ((std::array<double, 3>{n->X(), n->Y(), n->Z()}), c.nodes[k]) << k + 1;
    }
    EXPECT_EQ(mesh.get_number_of_faces(), c.faces);
    EXPECT_EQ(mesh.get_volumes_count(), c.volumes);
    double total = 0;
    for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) {
      const double v = measureOf(it->next());
      EXPECT_GT(v, 0);
      total += v;
    }
    EXPECT_NEAR(total, c.volume, 1e-12);
  }
}

TEST(CGNSReader, UnstructuredZonesShareTheVerticesOfTheirConnectivities) {
  for (const bool damaged : {false, true}) {
  SCOPED_TRACE(damaged ? "a donor vertex beyond its zone" : "as written");
  const std::string file = path("unstructured-zones.cgns");
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, C = 0, S = 0, I = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  for (int z = 0; z < 2; ++z) {
    // Two tetrahedra on the triangle (0,0,0) (1,0,0) (0,1,0), one above it and one below.
    cgsize_t size[3] = {4, 1, 0};
    ASSERT_EQ(cg_zone_write(fn, B, z == 0 ? "top" : "bottom", size, CGNS_ENUMV(Unstructured), &Z), 0);
    const double x[4] = {0, 1, 0, 0}, y[4] = {0, 0, 1, 0}, zz[4] = {0, 0, 0, z == 0 ? 1.0 : -1.0};
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateX", x, &C);
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateY", y, &C);
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateZ", zz, &C);
    const cgsize_t top[4] = {1, 2, 3, 4}, bottom[4] = {1, 3, 2, 4};
    ASSERT_EQ(cg_section_write(fn, B, Z, "tet", CGNS_ENUMV(TETRA_4), 1, 1, 0, z == 0 ? top : bottom, &S), 0);
    // Damaged: the top zone's third pair names the vertex 9 of the bottom zone, which has 4 (the
    // library hands the zones in the order of their names: the top zone is read second).
    const cgsize_t own[3] = {1, 2, 3}, donor[3] = {1, 2, damaged && z == 0 ? 9 : 3};
    ASSERT_EQ(cg_conn_write(fn, B, Z, "shared", CGNS_ENUMV(Vertex), CGNS_ENUMV(Abutting1to1), CGNS_ENUMV(PointList), 3, own,
                            z == 0 ? "bottom" : "top", CGNS_ENUMV(Unstructured), CGNS_ENUMV(PointListDonor),
                            CGNS_ENUMV(Integer), 3, donor, &I),
              0)
        << cg_get_error();
  }
  cg_close(fn);

  KMESHDataMesh mesh(3, true);
  OwnedGroups groups(mesh);
  std::string comment;
  EXPECT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_OK) << comment;
  // The pair that names no vertex is not taken: the top zone keeps its own third node.
  EXPECT_EQ(mesh.get_number_of_nodes(), damaged ? 6 : 5);
  ASSERT_EQ(mesh.get_volumes_count(), 2);
  std::set<const KMDataMeshNode*> used;
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) {
    const KMDataVolume* v = it->next();
    for (int k = 0; k < 4; ++k) used.insert(v->get_mesh_node(k));
    EXPECT_NEAR(measureOf(v), 1.0 / 6.0, 1e-12);
  }
  EXPECT_EQ(used.size(), damaged ? 6u : 5u);  // the triangle's nodes belong to both
  }
}

TEST(CGNSReader, BasesDimensionsAndHostileFiles) {
  KMESHDataMesh source(1, true);
  buildAllKinds(source, false);
  ::unlink(path("two.cgns").c_str());
  for (const char* name : {"", "Mesh_7"}) {
    DriverCGNS_Write writer;
    writer.set_file_name(path("two.cgns"));
    writer.set_mesh(&source);
    writer.set_mesh_name(name);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    EXPECT_EQ(writer.get_mesh_name(), std::string(*name ? name : "Base_1"));
  }
  {
    DriverCGNS_Write writer;
    writer.set_file_name(path("two.cgns"));
    writer.set_mesh(&source);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    EXPECT_EQ(writer.get_mesh_name(), "Base_3");
  }
  KMESHDataMesh mesh(2, true);
  mesh.add_node_and_id(5, 5, 5, 1);
  std::string comment;
  EXPECT_EQ(readInto(mesh, path("two.cgns"), -1, &comment), TRANSFER_WARN_SKIPPED);
  EXPECT_EQ(comment, "Invalid mesh index :-1");
  EXPECT_EQ(readInto(mesh, path("two.cgns"), 3, &comment), TRANSFER_WARN_SKIPPED);
  EXPECT_EQ(comment, "Invalid mesh index :3");
  EXPECT_EQ(mesh.get_number_of_nodes(), 1);
  {
    DriverCGNS_Read reader;
    reader.set_file_name(path("two.cgns"));
    reader.set_mesh(&mesh);
    reader.set_mesh_id(1);
    EXPECT_EQ(reader.Execute(false), TRANSFER_OK);
    EXPECT_EQ(reader.get_mesh_name(), "Mesh_7");
    // The new nodes follow the ones that were there.
    EXPECT_EQ(mesh.get_number_of_nodes(), 1 + source.get_number_of_nodes());
    EXPECT_TRUE(mesh.look_for_node(2));
  }

  // Hostile files: the mesh stays as it was.
  const std::string good = readFile(path("two.cgns"));
  EXPECT_EQ(refusedAll({{"truncated", good.substr(0, good.size() / 2)}, {"not CGNS", "solid x\n"}, {"empty", ""}},
                       path("hostile.cgns"), [&](KMESHDataMesh& m) { return readInto(m, path("hostile.cgns")); }),
            "");
  // Sizes that 32-bit ids cannot hold: refused before anything is added. The vertex count of
  // the second (2^21 x 2^21 x 2^22) is 2^64, which wrapped round to no vertex at all, and that
  // of the third is 2^64 + 4, which wrapped round to 4: both zones were taken for small ones.
  const cgsize_t hugeSizes[][3] = {{2000000, 2000000, 2000}, {2097152, 2097152, 4194304}, {769546, 494770, 48448661}};
  for (const cgsize_t* huge : hugeSizes) {
    const std::string file = path("huge.cgns");
    ::unlink(file.c_str());
    int fn = 0, B = 0, Z = 0;
    ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
    cg_base_write(fn, "b", 3, 3, &B);
    cgsize_t size[9] = {huge[0], huge[1], huge[2], huge[0] - 1, huge[1] - 1, huge[2] - 1, 0, 0, 0};
    cg_zone_write(fn, B, "z", size, CGNS_ENUMV(Structured), &Z);
    cg_close(fn);
    KMESHDataMesh m(4, true);
    m.add_node_and_id(1, 2, 3, 77);
    std::string why;
    EXPECT_EQ(readInto(m, file, 0, &why), TRANSFER_FAIL) << huge[0] << " x " << huge[1] << " x " << huge[2];
    EXPECT_NE(why.find("32-bit"), std::string::npos) << why;
    EXPECT_EQ(m.get_number_of_nodes(), 1);
  }
}

// A connectivity entry numbers a vertex of its own zone. Entries of 0 or below once took a node
// of the zone read before (or of the mesh that was there), entries beyond the zone's vertices
// made no element: both were read without a word.
TEST(CGNSReader, ElementsNamingNoVertexOfTheirZoneAreReported) {
  const std::string file = path("foreign-nodes.cgns");
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, S = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  for (int z = 0; z < 2; ++z) {
    writeTetCornerZone(fn, B, z, 2, Z);
    // The second zone's tetrahedra 2 to 4 name the vertices 0, -1 and 5, which it does not have.
    const cgsize_t tets[16] = {1, 2, 3, 4, 0, 2, 3, 4, 1, -1, 3, 4, 1, 2, 3, 5};
    ASSERT_EQ(cg_section_write(fn, B, Z, "tets", CGNS_ENUMV(TETRA_4), 1, z == 0 ? 1 : 4, 0, tets, &S), 0);
  }
  cg_close(fn);

  KMESHDataMesh mesh(3, true);
  OwnedGroups groups(mesh);
  std::string comment;
  EXPECT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_WARN_SKIPPED);
  EXPECT_NE(comment.find("3 element(s) of zone 2"), std::string::npos) << comment;
  EXPECT_EQ(mesh.get_number_of_nodes(), 8);
  ASSERT_EQ(mesh.get_volumes_count(), 2);
  // Each tetrahedron lies in its own zone, forward.
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) {
    const KMDataVolume* v = it->next();
    const bool second = v->get_mesh_node(0)->X() > 5;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(v->get_mesh_node(k)->X() > 5, second) << v->get_id();
    EXPECT_NEAR(measureOf(v), 1.0 / 6.0, 1e-12);
  }
}

// The ids of a zone's elements follow the highest id of the zones read before; those that
// would pass the largest 32-bit id were dropped without a word and the reading reported as done.
// They are counted in the warning of refused elements.
TEST(CGNSReader, ElementsBeyondTheLargestIdAreCounted) {
  const std::string file = path("far-ids.cgns");
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, S = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  const cgsize_t tets[12] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4};
  // The first zone's two tetrahedra end one below the largest id; the second's three follow.
  writeTetCornerZone(fn, B, 0, 2, Z);
  ASSERT_EQ(cg_section_write(fn, B, Z, "far", CGNS_ENUMV(TETRA_4), INT_MAX - 2, INT_MAX - 1, 0, tets, &S), 0);
  writeTetCornerZone(fn, B, 1, 3, Z);
  ASSERT_EQ(cg_section_write(fn, B, Z, "tets", CGNS_ENUMV(TETRA_4), 1, 3, 0, tets, &S), 0);
  cg_close(fn);

  KMESHDataMesh mesh(3, true);
  OwnedGroups groups(mesh);
  std::string comment;
  EXPECT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_WARN_SKIPPED) << comment;
  EXPECT_NE(comment.find("2 element(s) of zone 2"), std::string::npos) << comment;
  EXPECT_EQ(mesh.get_volumes_count(), 3);
  for (int id : {INT_MAX - 2, INT_MAX - 1, INT_MAX}) EXPECT_NE(mesh.look_for_element(id), nullptr) << id;
  // Each zone's group holds the elements read from it (the reading hung on the last id, and the
  // first zone's group took the ids 1 and 2 it does not have).
  std::map<std::string, int> sizes;
  for (const auto& [name, g] : groups.byName()) sizes[name] = g->get_size();
  EXPECT_EQ(sizes, (std::map<std::string, int>{{"first", 2}, {"second", 1}}));
}

// The standard names the axis of each coordinate array, and a file may hold the arrays in any
// order: they were taken in file order, so that a tetrahedron written Z, Y, X came back mirrored
// (volume -1 for 1), one written Y, Z, X turned about its diagonal, and a triangle written Y, X
// turned over. VTK's reader places them by name.
TEST(CGNSReader, CoordinatesGoToTheAxesTheirNamesGive) {
  struct Case {
    const char* file;
    std::vector<int> axes;  // in file order
  };
  const char* const names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  const double p[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
  for (const Case& c : {Case{"zyx.cgns", {2, 1, 0}}, Case{"yzx.cgns", {1, 2, 0}}, Case{"yx.cgns", {1, 0}}}) {
    SCOPED_TRACE(c.file);
    const std::string file = path(c.file);
    const int dim = int(c.axes.size());
    const cgsize_t nodes = dim + 1;
    int fn = 0, B = 0, Z = 0, C = 0, S = 0;
    ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
    cg_base_write(fn, "Base", dim, dim, &B);
    cgsize_t size[3] = {nodes, 1, 0};
    cg_zone_write(fn, B, "zone", size, CGNS_ENUMV(Unstructured), &Z);
    for (int axis : c.axes) {
      std::vector<double> v;
      for (cgsize_t n = 0; n < nodes; ++n) v.push_back(p[n][axis]);
      cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), names[axis], v.data(), &C);
    }
    const cgsize_t conn[4] = {1, 2, 3, 4};
    cg_section_write(fn, B, Z, "cell", dim == 3 ? CGNS_ENUMV(TETRA_4) : CGNS_ENUMV(TRI_3), 1, 1, 0, conn, &S);
    ASSERT_EQ(cg_close(fn), 0);

    KMESHDataMesh mesh(1, true);
    ASSERT_EQ(readInto(mesh, file), TRANSFER_OK);
    ASSERT_EQ(mesh.get_number_of_nodes(), nodes);
    for (cgsize_t n = 0; n < nodes; ++n) {
      const KMDataMeshNode* m = mesh.look_for_node(int(n + 1));
      ASSERT_TRUE(m);
      EXPECT_EQ(m->X(), p[n][0]) << "node " << n + 1;
      EXPECT_EQ(m->Y(), p[n][1]) << "node " << n + 1;
      EXPECT_EQ(m->Z(), p[n][2]) << "node " << n + 1;
    }
    if (dim == 3) {
      ASSERT_TRUE(mesh.look_for_element(1));
      EXPECT_DOUBLE_EQ(measureOf(mesh.look_for_element(1)), 1.0);
    }
    const DriverTest::Run r = peer({"vtk", file});
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(comparePeerNodes(r.out, mesh, nodes), "") << r.out;
  }
}

// A zone in cylindrical coordinates (CoordinateR, CoordinateTheta, CoordinateZ) was read as if r
// and theta were x and y, a tetrahedron in the wrong place and shape without a word: the zone is
// not read and the import says so; a Cartesian zone beside it is read.
TEST(CGNSReader, ZonesOfCylindricalCoordinatesAreNotTakenForCartesianOnes) {
  const std::string file = path("cylindrical.cgns");
  int fn = 0, B = 0, Z = 0, C = 0, S = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  cg_base_write(fn, "Base", 3, 3, &B);
  const cgsize_t conn[4] = {1, 2, 3, 4};
  cgsize_t size[3] = {4, 1, 0};
  cg_zone_write(fn, B, "polar", size, CGNS_ENUMV(Unstructured), &Z);
  const double r[4] = {0, 1, 1, 0}, theta[4] = {0, 0, 1.5707963267948966, 0}, z[4] = {0, 0, 0, 1};
  cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateR", r, &C);
  cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateTheta", theta, &C);
  cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateZ", z, &C);
  cg_section_write(fn, B, Z, "cell", CGNS_ENUMV(TETRA_4), 1, 1, 0, conn, &S);
  ASSERT_EQ(cg_close(fn), 0);
  int cartesian = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_MODIFY, &fn), 0);
  writeTetCornerZone(fn, B, 1, 1, cartesian);
  cg_section_write(fn, B, cartesian, "cell", CGNS_ENUMV(TETRA_4), 1, 1, 0, conn, &S);
  ASSERT_EQ(cg_close(fn), 0);

  KMESHDataMesh mesh(1, true);
  OwnedGroups groups(mesh);
  std::string why;
  EXPECT_EQ(readInto(mesh, file, 0, &why), TRANSFER_WARN_SKIPPED);
  EXPECT_NE(why.find("Zone polar gives its coordinates as CoordinateR, CoordinateTheta, CoordinateZ, which are "
                     "not Cartesian: the zone is not read"),
            std::string::npos)
      << why;
  ASSERT_EQ(mesh.get_number_of_nodes(), 4);
  ASSERT_EQ(mesh.get_volumes_count(), 1);
  for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false); it->more();) EXPECT_GE(it->next()->X(), 10.0);
}

// A vertex at nan or infinity made a node at no finite point and a tetrahedron of no size,
// reported as read, though the UNV, DAT and STL readers refuse such a point and no writer takes
// the mesh then. Such a zone is not read, and the import names the vertex.
TEST(CGNSReader, ZonesWithAVertexAtNoFinitePointAreNotRead) {
  const std::string file = path("no-finite.cgns");
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, C = 0, S = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  cg_base_write(fn, "Base", 3, 3, &B);
  const cgsize_t conn[4] = {1, 2, 3, 4};
  const double inf = std::numeric_limits<double>::infinity();
  struct Bad {
    const char* name;
    double x1, z3;
  };
  for (const Bad& b : {Bad{"at nan", std::nan(""), 0.0}, Bad{"at infinity", 1.0, -inf}}) {
    cgsize_t size[3] = {4, 1, 0};
    cg_zone_write(fn, B, b.name, size, CGNS_ENUMV(Unstructured), &Z);
    const double x[4] = {0, b.x1, 0, 0}, y[4] = {0, 0, 1, 0}, z[4] = {0, 0, 0, b.z3 == 0.0 ? 1.0 : b.z3};
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateX", x, &C);
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateY", y, &C);
    cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateZ", z, &C);
    cg_section_write(fn, B, Z, "cell", CGNS_ENUMV(TETRA_4), 1, 1, 0, conn, &S);
  }
  writeTetCornerZone(fn, B, 1, 1, Z);
  cg_section_write(fn, B, Z, "cell", CGNS_ENUMV(TETRA_4), 1, 1, 0, conn, &S);
  ASSERT_EQ(cg_close(fn), 0);

  KMESHDataMesh mesh(1, true);
  OwnedGroups groups(mesh);
  std::string why;
  EXPECT_EQ(readInto(mesh, file, 0, &why), TRANSFER_WARN_SKIPPED);
  EXPECT_NE(why.find("Zone at nan: vertex 2 is at (nan, 0, 0), which is no finite point: the zone is not read"),
            std::string::npos)
      << why;
  EXPECT_NE(why.find("Zone at infinity: vertex 4 is at (0, 0, -inf), which is no finite point: the zone is not read"),
            std::string::npos)
      << why;
  ASSERT_EQ(mesh.get_number_of_nodes(), 4);
  ASSERT_EQ(mesh.get_volumes_count(), 1);
  for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false); it->more();) EXPECT_GE(it->next()->X(), 10.0);
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) EXPECT_NEAR(measureOf(it->next()), 1.0 / 6.0, 1e-12);
}

// A file read into a mesh whose ids have gaps (nodes 1, 2 and 5, the edge 2: nodes and elements
// removed before) gives its nodes and elements ids after the highest ones there. Ids after the
// counts were taken already: the zone's node 2 did not come, its tetrahedron lay on the node 5
// that was there, and the structured zones lost a cell without a word.
TEST(CGNSReader, AMeshWithGapsInItsIdsKeepsItsNodesAndTakesEveryZone) {
  const std::string tetFile = path("into-gaps.cgns");
  ::unlink(tetFile.c_str());
  int fn = 0, B = 0, Z = 0, S = 0;
  ASSERT_EQ(cg_open(tetFile.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  writeTetCornerZone(fn, B, 0, 1, Z);
  const cgsize_t tet[4] = {1, 2, 3, 4};
  ASSERT_EQ(cg_section_write(fn, B, Z, "tet", CGNS_ENUMV(TETRA_4), 1, 1, 0, tet, &S), 0);
  cg_close(fn);
  const std::string blockFile = path("blocks-into-gaps.cgns");
  writeStructured(blockFile, 0.0, true);

  struct Case {
    std::string file;
    int nodes, volumes;
  };
  for (const Case& c : {Case{tetFile, 4, 1}, Case{blockFile, 45, 16}}) {
    SCOPED_TRACE(c.file);
    KMESHDataMesh mesh(3, true);
    OwnedGroups groups(mesh);
    mesh.add_node_and_id(-7, 0, 0, 1);
    mesh.add_node_and_id(-8, 0, 0, 2);
    mesh.add_node_and_id(-9, 0, 0, 5);
    ASSERT_TRUE(mesh.add_edge_and_id(1, 2, 2));
    std::string comment;
    readInto(mesh, c.file, 0, &comment);
    EXPECT_EQ(comment.find("were not read"), std::string::npos) << comment;
    EXPECT_EQ(mesh.get_number_of_nodes(), 3 + c.nodes);
    ASSERT_TRUE(mesh.look_for_node(5));
    EXPECT_EQ(mesh.look_for_node(5)->X(), -9.0);
    ASSERT_EQ(mesh.get_volumes_count(), c.volumes);
    ASSERT_TRUE(mesh.look_for_element(2));
    EXPECT_EQ(mesh.look_for_element(2)->get_element_type(), KMDataElem_Edge);
    for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) {
      const KMDataVolume* v = it->next();
      for (int k = 0; k < v->get_number_of_nodes(); ++k) EXPECT_GE(v->get_mesh_node(k)->X(), 0.0) << v->get_id();
      EXPECT_NEAR(measureOf(v), c.volumes == 1 ? 1.0 / 6.0 : 1.0, 1e-12) << v->get_id();
    }
    // The boundary faces that the structured zone's conditions make take free ids too.
    if (c.volumes == 16)
      for (const char* bc : {"lid_BCWall", "side_BCInflow"}) {
        ASSERT_TRUE(groups.byName().count(bc)) << bc;
        EXPECT_EQ(groups.byName().at(bc)->get_size(), 4) << bc;
      }
  }
}

// Zone names are unique in a base, and the library writes no two alike, but a file may hold them
// (the name of a zone's node is an attribute of its own). Two zones of one name shared one entry:
// the earlier zone's element was left out of the zones' groups without a word. Each zone now has
// a group, the later one under a name of its own, and the reading says so.
// Zones of one tetrahedron each ("first", "second", "third", the zone z at x = 10 z), the
// zones named in `renames` (by their written names) given their new names through HDF5.
void writeZonesOfOneName(const std::string& file, int zones,
                         const std::vector<std::pair<std::string, std::string>>& renames) {
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, S = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  const cgsize_t tet[4] = {1, 2, 3, 4};
  for (int z = 0; z < zones; ++z) {
    writeTetCornerZone(fn, B, z, 1, Z);
    ASSERT_EQ(cg_section_write(fn, B, Z, "tet", CGNS_ENUMV(TETRA_4), 1, 1, 0, tet, &S), 0);
  }
  cg_close(fn);
  // The file is closed strongly and flushed first, so that the reading child, another process,
  // finds the new names on disk.
  const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
  H5Pset_fclose_degree(access, H5F_CLOSE_STRONG);
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, access);
  H5Pclose(access);
  ASSERT_GE(f, 0);
  for (const auto& [written, renamed] : renames) {
    const hid_t g = H5Gopen2(f, ("/b/" + written).c_str(), H5P_DEFAULT);
    ASSERT_GE(g, 0) << written;
    const hid_t a = H5Aopen(g, "name", H5P_DEFAULT);
    ASSERT_GE(a, 0);
    const hid_t stored = H5Aget_type(a);
    const hid_t type = H5Tcopy(stored);
    H5Tclose(stored);
    H5Aclose(a);
    ASSERT_GE(H5Adelete(g, "name"), 0);
    // The new name in the stored string's own size, padded with NULs as the library writes its
    // names (names stored otherwise have a test of their own).
    std::vector<char> name(std::max<std::size_t>(H5Tget_size(type), renamed.size() + 1), '\0');
    std::memcpy(name.data(), renamed.data(), renamed.size());
    H5Tset_size(type, name.size());
    const hid_t space = H5Screate(H5S_SCALAR);
    const hid_t attribute = H5Acreate2(g, "name", type, space, H5P_DEFAULT, H5P_DEFAULT);
    ASSERT_GE(attribute, 0);
    EXPECT_GE(H5Awrite(attribute, type, name.data()), 0);
    H5Aclose(attribute);
    H5Sclose(space);
    H5Tclose(type);
    H5Gclose(g);
  }
  ASSERT_GE(H5Fflush(f, H5F_SCOPE_GLOBAL), 0);
  ASSERT_GE(H5Fclose(f), 0);
}

// A later zone of a repeated name is read under the name and a number; that name was taken also
// where a zone after it holds it as its own (a third zone "first_2"), which then lost its name,
// its group and the interfaces naming it to the repeated zone, and was said to repeat a name.
TEST(CGNSReader, ZonesOfOneNameKeepAGroupEach) {
  struct Case {
    const char* title;
    int zones;
    std::vector<std::pair<std::string, std::string>> renames;
    // The groups of zones by the lowest x of their tetrahedron: those of a name of their own, and
    // those of the repeated name, which come in the order the library lists the zones.
    std::map<std::string, double> own;
    std::vector<std::string> repeated;
    // Texts the reading must give and must not give.
    std::vector<std::string> said, unsaid;
  };
  const Case cases[] = {
      {"two zones of one name", 2, {{"second", "first"}}, {}, {"first", "first_2"},
       {"has the name 'first' of an earlier zone: it is read as 'first_2'"}, {}},
      {"a zone after them holds the name the repeated one would take", 3,
       {{"second", "first"}, {"third", "first_2"}}, {{"first_2", 20.0}}, {"first", "first_3"},
       {"has the name 'first' of an earlier zone: it is read as 'first_3'"}, {"has the name 'first_2'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string file = path("zones-of-one-name.cgns");
    // Written in a child: a process that opened the file through the CGNS and HDF5 libraries
    // keeps their state of it, which a reading fork of this process (taken when the reading
    // program cannot be started) would see in place of the renamed zones on disk.
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result->total_part_count();
    const Viraz::IsolatedOutcome written = Viraz::runIsolated(
        [&](std::string&) {
          writeZonesOfOneName(file, c.zones, c.renames);
          return result->total_part_count() == before;
        },
        Viraz::IsolatedLimits{});
    ASSERT_TRUE(written.ok()) << "the file was not written: " << written.describe();
    KMESHDataMesh mesh(3, true);
    OwnedGroups groups(mesh);
    std::string comment;
    EXPECT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_WARN_SKIPPED) << comment;
    for (const std::string& text : c.said) EXPECT_NE(comment.find(text), std::string::npos) << comment;
    for (const std::string& text : c.unsaid) EXPECT_EQ(comment.find(text), std::string::npos) << comment;
    EXPECT_EQ(mesh.get_number_of_nodes(), 4 * c.zones);
    ASSERT_EQ(mesh.get_volumes_count(), c.zones);
    const auto byName = groups.byName();
    const auto lowestX = [&](const std::string& zone) {
      EXPECT_TRUE(byName.count(zone)) << zone;
      if (!byName.count(zone) || byName.at(zone)->get_size() != 1) return -1.0;
      KMDataElemIteratorPtr it = byName.at(zone)->get_elements();
      const KMDataMeshElem* e = it->next();
      double lowest = 1e300;
      for (int k = 0; k < e->get_number_of_nodes(); ++k) lowest = std::min(lowest, e->get_mesh_node(k)->X());
      return lowest;
    };
    for (const auto& [zone, x] : c.own) EXPECT_EQ(lowestX(zone), x) << zone;
    std::set<double> repeated;
    for (const std::string& zone : c.repeated) repeated.insert(lowestX(zone));
    EXPECT_EQ(repeated, (std::set<double>{0.0, 10.0}));
  }
}

// TMPDIR set to a fresh folder of a long name with blanks and a comma for the life of the
// object, so that a test sees what the readings leave in it.
struct TemporaryFolder {
  explicit TemporaryFolder(const std::string& name) : path(::path(name + ", a temporary folder " + std::string(150, 't'))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    const char* was = std::getenv("TMPDIR");
    had = was != nullptr;
    if (had) before = was;
    ::setenv("TMPDIR", path.c_str(), 1);
  }
  ~TemporaryFolder() { had ? ::setenv("TMPDIR", before.c_str(), 1) : ::unsetenv("TMPDIR"); }
  // What the folder holds, one entry a line.
  std::string entries() const {
    std::string r;
    for (const auto& e : std::filesystem::recursive_directory_iterator(path)) r += e.path().string() + "\n";
    return r;
  }
  std::string path;
  bool had = false;
  std::string before;
};

// How another writer may store a node's name or label: a string of the text's own length
// without its terminator (NUL- or space-padded), a variable-length string (as h5py stores a
// Python text), or one padded far past the 33 characters the library reads.
enum class TextForm { ExactNullTerm, ExactNullPad, ExactSpacePad, Variable, Padded64 };

// Replaces the attribute `attribute` of the node `object` with `text` stored in `form`. False
// when the file or the node cannot be opened.
bool storeText(const std::string& file, const std::string& object, const char* attribute, TextForm form,
               const std::string& text) {
  const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
  H5Pset_fclose_degree(access, H5F_CLOSE_STRONG);
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, access);
  H5Pclose(access);
  if (f < 0) return false;
  const hid_t g = H5Gopen2(f, object.c_str(), H5P_DEFAULT);
  bool done = g >= 0 && H5Adelete(g, attribute) >= 0;
  const hid_t type = H5Tcopy(H5T_C_S1);
  std::vector<char> bytes(text.begin(), text.end());
  switch (form) {
    case TextForm::ExactNullTerm: H5Tset_strpad(type, H5T_STR_NULLTERM); break;
    case TextForm::ExactNullPad: H5Tset_strpad(type, H5T_STR_NULLPAD); break;
    case TextForm::ExactSpacePad: H5Tset_strpad(type, H5T_STR_SPACEPAD); break;
    case TextForm::Variable:
      H5Tset_size(type, H5T_VARIABLE);
      H5Tset_cset(type, H5T_CSET_UTF8);
      break;
    case TextForm::Padded64: bytes.resize(64, '\0'); break;
  }
  if (form != TextForm::Variable) H5Tset_size(type, bytes.size());
  const hid_t space = H5Screate(H5S_SCALAR);
  const hid_t a = done ? H5Acreate2(g, attribute, type, space, H5P_DEFAULT, H5P_DEFAULT) : -1;
  const char* variable = text.c_str();
  done = a >= 0 && H5Awrite(a, type, form == TextForm::Variable ? static_cast<const void*>(&variable)
                                                                  : static_cast<const void*>(bytes.data())) >= 0;
  if (a >= 0) H5Aclose(a);
  H5Sclose(space);
  H5Tclose(type);
  if (g >= 0) H5Gclose(g);
  return H5Fclose(f) >= 0 && done;
}

// Two zones of one tetrahedron each, "a-long-zone-name" and "second"; false when the library
// refuses a call.
bool writeTwoTetZones(const std::string& file) {
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, S = 0, C = 0;
  if (cg_open(file.c_str(), CG_MODE_WRITE, &fn) != 0 || cg_base_write(fn, "b", 3, 3, &B) != 0) return false;
  const cgsize_t tet[4] = {1, 2, 3, 4};
  bool written = true;
  for (int z = 0; z < 2; ++z) {
    cgsize_t size[3] = {4, 1, 0};
    written = written && cg_zone_write(fn, B, z == 0 ? "a-long-zone-name" : "second", size, CGNS_ENUMV(Unstructured), &Z) == 0;
    const double x[4] = {10.0 * z, 10.0 * z + 1, 10.0 * z, 10.0 * z}, y[4] = {0, 0, 1, 0}, zz[4] = {0, 0, 0, 1};
    written = written && cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateX", x, &C) == 0 &&
              cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateY", y, &C) == 0 &&
              cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateZ", zz, &C) == 0 &&
              cg_section_write(fn, B, Z, "tet", CGNS_ENUMV(TETRA_4), 1, 1, 0, tet, &S) == 0;
  }
  return cg_close(fn) == 0 && written;
}

// A name or label that another writer stored without a terminator, as a variable-length string
// or in a string longer than the library's buffer was read with whatever followed it in
// memory ("short\x7f" for the zone "short"), or lost its zone, or overran the library's buffer
// and ended the reading. Each is now read up to its stored length; a name of more than the 32
// characters a name may have is refused with a message.
TEST(CGNSReader, NamesAndLabelsStoredWithoutTheirTerminatorReadAsStored) {
  struct Case {
    const char* name;
    const char* attribute;
    TextForm form;
    std::string text;
    const char* zone;  // the second zone's group; null: refused
  };
  const std::string tooLong(33, 'n');
  const Case cases[] = {
      {"exact name", "name", TextForm::ExactNullTerm, "short", "short"},
      {"exact NUL-padded name", "name", TextForm::ExactNullPad, "short", "short"},
      {"exact space-padded name", "name", TextForm::ExactSpacePad, "short", "short"},
      {"variable-length name", "name", TextForm::Variable, "short", "short"},
      {"name padded to 64", "name", TextForm::Padded64, "short", "short"},
      {"exact name of 32", "name", TextForm::ExactNullTerm, std::string(32, 'm'), "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"},
      {"variable-length label", "label", TextForm::Variable, "Zone_t", "second"},
      {"exact label", "label", TextForm::ExactNullPad, "Zone_t", "second"},
      {"name of 33", "name", TextForm::ExactNullTerm, tooLong, nullptr},
  };
  // The reading's copies go to a temporary folder of a long name, which they leave empty.
  const TemporaryFolder temporary("stored texts");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path("stored-texts.cgns");
    // Written in a child, so that this process keeps no CGNS or HDF5 state of the file.
    const Viraz::IsolatedOutcome written = Viraz::runIsolated(
        [&](std::string&) { return writeTwoTetZones(file) && storeText(file, "/b/second", c.attribute, c.form, c.text); },
        Viraz::IsolatedLimits{});
    ASSERT_TRUE(written.ok()) << "the file was not written: " << written.describe();
    KMESHDataMesh mesh(3, true);
    mesh.add_node_and_id(1, 2, 3, 77);
    OwnedGroups groups(mesh);
    std::string comment;
    const TransferStatus s = readInto(mesh, file, 0, &comment);
    if (!c.zone) {
      EXPECT_EQ(s, TRANSFER_FAIL) << comment;
      EXPECT_NE(comment.find("has 33 characters, more than the 32 a node's name may have"), std::string::npos) << comment;
      EXPECT_EQ(mesh.get_number_of_nodes(), 1);
      continue;
    }
    EXPECT_EQ(s, TRANSFER_OK) << comment;
    EXPECT_EQ(mesh.get_number_of_nodes(), 9);
    EXPECT_EQ(mesh.get_volumes_count(), 2);
    std::set<std::string> names;
    for (const auto& [name, g] : groups.byName()) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"a-long-zone-name", c.zone}));
    EXPECT_EQ(temporary.entries(), "");
  }
  // A sample of h5py's: the zone "second" renamed "short" and labelled by Python texts
  // (variable-length strings), the other zone renamed by bytes (a string of four without a
  // terminator).
  KMESHDataMesh mesh(3, true);
  OwnedGroups groups(mesh);
  std::string comment;
  EXPECT_EQ(readInto(mesh, std::string(DRIVERCGNS_TEST_DATA) + "/names_stored_by_h5py.cgns", 0, &comment), TRANSFER_OK)
      << comment;
  std::set<std::string> names;
  for (const auto& [name, g] : groups.byName()) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"zone", "short"}));
  EXPECT_EQ(mesh.get_volumes_count(), 2);
  EXPECT_EQ(temporary.entries(), "");
}

// A mesh whose group ids have gaps (groups 0 and 2: one in between was deleted) holds an id at
// its count of groups: the conditions read took ids from that count on, the first one the id 2
// of the mesh's own group, and the mesh object, which knows its groups by id, never saw it.
TEST(CGNSReader, AMeshWithGapsInItsGroupIdsGivesEveryConditionAnIdOfItsOwn) {
  const std::string file = path("into-group-gaps.cgns");
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, S = 0, BC = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  writeTetCornerZone(fn, B, 0, 1, Z);
  const cgsize_t tet[4] = {1, 2, 3, 4};
  ASSERT_EQ(cg_section_write(fn, B, Z, "tet", CGNS_ENUMV(TETRA_4), 1, 1, 0, tet, &S), 0);
  const cgsize_t vertices[2] = {1, 2}, cells[1] = {1};
  ASSERT_EQ(cg_boco_write(fn, B, Z, "corners", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList), 2, vertices, &BC), 0);
  ASSERT_EQ(cg_boco_write(fn, B, Z, "cells", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList), 1, cells, &BC), 0);
  ASSERT_EQ(cg_boco_gridlocation_write(fn, B, Z, BC, CGNS_ENUMV(CellCenter)), 0);
  cg_close(fn);

  KMESHDataMesh mesh(3, true);
  OwnedGroups groups(mesh);
  mesh.add_node_and_id(-7, 0, 0, 1);
  for (int id : {0, 2}) {
    KMESHDataGroup* g = new KMESHDataGroup(id, &mesh, KMDataElem_Node);
    g->set_internal_name(("own " + std::to_string(id)).c_str());
    g->add_id(1);
    mesh.add_group(g);
  }
  std::string comment;
  ASSERT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_OK) << comment;
  std::map<int, std::string> byId;
  for (const KMESHDataGroupBase* g : mesh.get_groups())
    EXPECT_TRUE(byId.emplace(g->get_id(), g->get_internal_name()).second)
        << g->get_internal_name() << " takes the id " << g->get_id() << " of " << byId[g->get_id()];
  EXPECT_EQ(byId.size(), 4u);
  const auto named = groups.byName();
  for (const char* name : {"corners_BCWall", "cells_BCWall"}) {
    ASSERT_TRUE(named.count(name)) << name;
    EXPECT_GT(named.at(name)->get_id(), 2) << name;
  }
  EXPECT_EQ(named.at("corners_BCWall")->get_size(), 2);
  EXPECT_EQ(named.at("cells_BCWall")->get_size(), 1);
}

// Elements of a type the mesh has no kind for (CGNS's point elements, cubic lines, in their own
// section or in a mixed one) are not read, and a warning counts them by type: they went without
// a word, and the user lost them unknowingly. The elements beside them are read.
TEST(CGNSReader, ElementsOfNoKindAreCountedByTypeInAWarning) {
  const std::string file = path("no-kind.cgns");
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, S = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  writeTetCornerZone(fn, B, 0, 1, Z);
  const cgsize_t tet[4] = {1, 2, 3, 4}, points[2] = {1, 2}, bar4[4] = {1, 2, 3, 4};
  ASSERT_EQ(cg_section_write(fn, B, Z, "tet", CGNS_ENUMV(TETRA_4), 1, 1, 0, tet, &S), 0);
  ASSERT_EQ(cg_section_write(fn, B, Z, "points", CGNS_ENUMV(NODE), 2, 3, 0, points, &S), 0);
  ASSERT_EQ(cg_section_write(fn, B, Z, "cubic", CGNS_ENUMV(BAR_4), 4, 4, 0, bar4, &S), 0);
  const cgsize_t mixed[7] = {CGNS_ENUMV(NODE), 3, CGNS_ENUMV(TRI_3), 1, 2, 3, 0};
  const cgsize_t offsets[3] = {0, 2, 6};
  ASSERT_EQ(cg_poly_section_write(fn, B, Z, "mixed", CGNS_ENUMV(MIXED), 5, 6, 0, mixed, offsets, &S), 0);
  cg_close(fn);

  KMESHDataMesh mesh(3, true);
  OwnedGroups groups(mesh);
  std::string comment;
  EXPECT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_WARN_SKIPPED);
  EXPECT_NE(comment.find("3 element(s) of type NODE in zone 1"), std::string::npos) << comment;
  EXPECT_NE(comment.find("1 element(s) of type BAR_4 in zone 1"), std::string::npos) << comment;
  EXPECT_EQ(mesh.get_volumes_count(), 1);
  EXPECT_EQ(mesh.get_number_of_faces(), 1);
  EXPECT_EQ(mesh.get_number_of_edges(), 0);
}

// A polyhedron's face entries are signed numbers of faces of its own zone: the entry 0 once took
// the last element of the zone read before (here a face of the first zone) as one of its faces.
TEST(CGNSReader, PolyhedraOfFacesOfAnotherZoneAreSkipped) {
  const std::string file = path("foreign-faces.cgns");
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, S = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  for (int z = 0; z < 2; ++z) {
    writeTetCornerZone(fn, B, z, 1, Z);
    // The tetrahedron's four faces, outward, as polygons, and the polyhedron on them: in the
    // first zone the polyhedron is element 1 and its faces 2 to 5, in the second the faces are
    // 1 to 4 and the polyhedron, 5, names the face 0 in place of its face 1.
    const cgsize_t faces[12] = {1, 3, 2, 1, 2, 4, 2, 3, 4, 1, 4, 3}, offsets[5] = {0, 3, 6, 9, 12};
    const int first = z == 0 ? 2 : 1, cellId = z == 0 ? 1 : 5;
    ASSERT_EQ(cg_poly_section_write(fn, B, Z, "faces", CGNS_ENUMV(NGON_n), first, first + 3, 0, faces, offsets, &S), 0);
    const cgsize_t cell[4] = {z == 0 ? 2 : 0, first + 1, first + 2, first + 3}, cellOffsets[2] = {0, 4};
    ASSERT_EQ(cg_poly_section_write(fn, B, Z, "cell", CGNS_ENUMV(NFACE_n), cellId, cellId, 0, cell, cellOffsets, &S), 0);
  }
  cg_close(fn);

  KMESHDataMesh mesh(3, true);
  OwnedGroups groups(mesh);
  std::string comment;
  EXPECT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_WARN_SKIPPED);
  EXPECT_NE(comment.find("polyhedral elements have been skipped"), std::string::npos) << comment;
  ASSERT_EQ(mesh.get_volumes_count(), 1);
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) {
    const KMDataVolume* v = it->next();
    for (int k = 0; k < v->get_number_of_nodes(); ++k) EXPECT_LT(v->get_mesh_node(k)->X(), 5) << v->get_id();
    EXPECT_NEAR(measureOf(v), 1.0 / 6.0, 1e-12);
  }
}

// A polyhedron that the mesh refuses (its number is that of one of its faces, in a file whose
// element ranges overlap) is counted with the other elements not read: it went without a word.
TEST(CGNSReader, PolyhedraTheMeshRefusesAreCounted) {
  const std::string file = path("taken-polyhedron.cgns");
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, S = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  writeTetCornerZone(fn, B, 0, 1, Z);
  const cgsize_t faces[12] = {1, 3, 2, 1, 2, 4, 2, 3, 4, 1, 4, 3}, offsets[5] = {0, 3, 6, 9, 12};
  ASSERT_EQ(cg_poly_section_write(fn, B, Z, "faces", CGNS_ENUMV(NGON_n), 1, 4, 0, faces, offsets, &S), 0);
  const cgsize_t cell[4] = {1, 2, 3, 4}, cellOffsets[2] = {0, 4};
  ASSERT_EQ(cg_poly_section_write(fn, B, Z, "cell", CGNS_ENUMV(NFACE_n), 4, 4, 0, cell, cellOffsets, &S), 0);
  cg_close(fn);

  KMESHDataMesh mesh(3, true);
  OwnedGroups groups(mesh);
  std::string comment;
  EXPECT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_WARN_SKIPPED);
  EXPECT_NE(comment.find("1 element(s) of zone 1"), std::string::npos) << comment;
  EXPECT_EQ(mesh.get_number_of_faces(), 4);
  EXPECT_EQ(mesh.get_volumes_count(), 0);
}

namespace {

// The unit tetrahedron as an NFACE_n polyhedron of four faces in a section of fixed-size faces of
// `type` (TRI_3 or TRI_6), outward but the second, which is written inward and named reversed.
void writeTetrahedronOfFixedSizeFaces(const std::string& file, CGNS_ENUMT(ElementType_t) type) {
  // The corners, then the mid-side nodes of the edges 12, 23, 31, 14, 24, 34.
  const std::vector<double> x = {0, 1, 0, 0, 0.5, 0.5, 0, 0, 0.5, 0}, y = {0, 0, 1, 0, 0, 0.5, 0.5, 0, 0, 0.5},
                            zz = {0, 0, 0, 1, 0, 0, 0, 0.5, 0.5, 0.5};
  const std::vector<cgsize_t> tri3 = {1, 3, 2, 1, 4, 2, 2, 3, 4, 1, 4, 3};
  const std::vector<cgsize_t> tri6 = {1, 3, 2, 7, 6, 5, 1, 4, 2, 8, 9, 5, 2, 3, 4, 6, 10, 9, 1, 4, 3, 8, 10, 7};
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, S = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  ASSERT_NO_FATAL_FAILURE(writeVertexZone(fn, B, x, y, zz, Z));
  ASSERT_EQ(cg_section_write(fn, B, Z, "faces", type, 1, 4, 0, (type == CGNS_ENUMV(TRI_6) ? tri6 : tri3).data(), &S), 0);
  const cgsize_t cell[4] = {1, -2, 3, 4}, cellOffsets[2] = {0, 4};
  ASSERT_EQ(cg_poly_section_write(fn, B, Z, "cell", CGNS_ENUMV(NFACE_n), 5, 5, 0, cell, cellOffsets, &S), 0);
  cg_close(fn);
}

}  // namespace

// A polyhedron may be made of the faces of a section of fixed-size faces. A 6-node triangle keeps
// its corners first and its mid-side nodes after them: taken as they are stored (or reversed
// from the second of them), its ring crossed itself, and the polyhedron on such faces was no
// tetrahedron. Its faces now run round their boundary, corners and mid-side nodes in turn.
TEST(CGNSReader, PolyhedraOfFixedSizeFacesGoRoundTheirFaces) {
  for (const auto type : {CGNS_ENUMV(TRI_3), CGNS_ENUMV(TRI_6)}) {
    SCOPED_TRACE(cg_ElementTypeName(type));
    const std::string file = path(std::string("polyhedron-of-") + cg_ElementTypeName(type) + ".cgns");
    ASSERT_NO_FATAL_FAILURE(writeTetrahedronOfFixedSizeFaces(file, type));

    KMESHDataMesh mesh(3, true);
    OwnedGroups groups(mesh);
    std::string comment;
    EXPECT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_OK) << comment;
    ASSERT_EQ(mesh.get_volumes_count(), 1);
    const KMDataVolume* v = mesh.get_volumes_iterator(false)->next();
    EXPECT_NEAR(std::fabs(measureOf(v)), 1.0 / 6.0, 1e-12);
    // Every side of every face joins two nodes a side of the tetrahedron apart at most.
    KMDataCellUtility tool(v);
    for (int f = 0; f < tool.get_number_of_faces(); ++f) {
      const int n = tool.get_facenodes_count(f);
      const KMDataMeshNode** nodes = tool.get_nodes_of_face(f);
      for (int k = 0; k < n; ++k) {
        const KMDataMeshNode *a = nodes[k], *b = nodes[(k + 1) % n];
        const double d = std::hypot(a->X() - b->X(), a->Y() - b->Y(), a->Z() - b->Z());
        EXPECT_LE(d, (n == 3 ? std::sqrt(2.0) : std::sqrt(0.5)) + 1e-12) << "face " << f << " side " << k;
      }
    }
  }
}

// The faces of an NGON_n section that NFACE_n polyhedra are made of describe those polyhedra:
// they came back as polygons of the mesh besides them (every inner face of a foreign mesh of
// polyhedra among them). A boundary condition's faces are the file's own and stay, and a section
// holding a face of no polyhedron is a mesh of faces and stays whole.
TEST(CGNSReader, FacesThatOnlyMakeUpPolyhedraAreNoElements) {
  struct Case {
    const char* name;
    bool extraFace;             // a fifth face, of no polyhedron, in the faces' section
    std::vector<cgsize_t> bc;   // faces named by a boundary condition
    int faces;                  // faces read
  };
  const Case cases[] = {{"only-polyhedra", false, {}, 0}, {"wall", false, {1, 3}, 2}, {"with-a-polygon", true, {}, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path(std::string(c.name) + ".cgns");
    ::unlink(file.c_str());
    int fn = 0, B = 0, Z = 0, S = 0, BC = 0;
    ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
    ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
    ASSERT_NO_FATAL_FAILURE(writeFiveVertexZone(fn, B, Z));
    // The unit tetrahedron's faces, outward, then (in one case) a triangle beside it.
    const cgsize_t faces[15] = {1, 3, 2, 1, 2, 4, 2, 3, 4, 1, 4, 3, 2, 5, 3}, offsets[6] = {0, 3, 6, 9, 12, 15};
    const int count = c.extraFace ? 5 : 4;
    ASSERT_EQ(cg_poly_section_write(fn, B, Z, "faces", CGNS_ENUMV(NGON_n), 1, count, 0, faces, offsets, &S), 0);
    const cgsize_t cell[4] = {1, 2, 3, 4}, cellOffsets[2] = {0, 4};
    ASSERT_EQ(cg_poly_section_write(fn, B, Z, "cell", CGNS_ENUMV(NFACE_n), count + 1, count + 1, 0, cell, cellOffsets, &S), 0);
    if (!c.bc.empty()) {
      ASSERT_EQ(cg_boco_write(fn, B, Z, "wall", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList), cgsize_t(c.bc.size()), c.bc.data(), &BC), 0);
      ASSERT_EQ(cg_boco_gridlocation_write(fn, B, Z, BC, CGNS_ENUMV(FaceCenter)), 0);
    }
    cg_close(fn);

    KMESHDataMesh mesh(3, true);
    OwnedGroups groups(mesh);
    std::string comment;
    EXPECT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_OK) << comment;
    ASSERT_EQ(mesh.get_volumes_count(), 1);
    for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();)
      EXPECT_NEAR(measureOf(it->next()), 1.0 / 6.0, 1e-12);
    EXPECT_EQ(mesh.get_number_of_faces(), c.faces);
    const auto named = groups.byName();
    if (!c.bc.empty()) {
      ASSERT_TRUE(named.count("wall_BCWall"));
      EXPECT_EQ(named.at("wall_BCWall")->get_size(), int(c.bc.size()));
      for (cgsize_t id : c.bc) EXPECT_NE(mesh.look_for_element(int(id)), nullptr) << id;
    }
  }
}

// A boundary condition's point list numbers vertices or elements of its own zone: a number of 0
// or below once took a node or an element of the zone read before into the group, a number
// beyond the zone was dropped without a word.
TEST(CGNSReader, BoundaryMembersNamingNothingOfTheirZoneAreReported) {
  const std::string file = path("foreign-members.cgns");
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, S = 0, BC = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  for (int z = 0; z < 2; ++z) {
    writeTetCornerZone(fn, B, z, 1, Z);
    const cgsize_t tet[4] = {1, 2, 3, 4};
    ASSERT_EQ(cg_section_write(fn, B, Z, "tet", CGNS_ENUMV(TETRA_4), 1, 1, 0, tet, &S), 0);
  }
  const cgsize_t vertices[3] = {0, 2, 5}, cells[2] = {0, 1};
  ASSERT_EQ(cg_boco_write(fn, B, Z, "corners", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList), 3, vertices, &BC), 0);
  ASSERT_EQ(cg_boco_write(fn, B, Z, "cells", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList), 2, cells, &BC), 0);
  ASSERT_EQ(cg_boco_gridlocation_write(fn, B, Z, BC, CGNS_ENUMV(CellCenter)), 0);
  cg_close(fn);

  KMESHDataMesh mesh(3, true);
  OwnedGroups groups(mesh);
  std::string comment;
  EXPECT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_WARN_SKIPPED);
  EXPECT_NE(comment.find("2 member(s) of the boundary condition corners of zone 2"), std::string::npos) << comment;
  EXPECT_NE(comment.find("1 member(s) of the boundary condition cells of zone 2"), std::string::npos) << comment;
  const auto named = groups.byName();
  ASSERT_TRUE(named.count("corners_BCWall"));
  ASSERT_TRUE(named.count("cells_BCWall"));
  // Only what the second zone holds: its vertex 2 and its tetrahedron.
  for (const char* name : {"corners_BCWall", "cells_BCWall"}) {
    const KMESHDataGroupBase* g = named.at(name);
    EXPECT_EQ(g->get_size(), 1) << name;
    for (KMDataElemIteratorPtr it = g->get_elements(); it && it->more();) {
      const KMDataMeshElem* e = it->next();
      const KMDataMeshNode* n = e->get_element_type() == KMDataElem_Node ? static_cast<const KMDataMeshNode*>(e) : e->get_mesh_node(0);
      EXPECT_GT(n->X(), 5) << name;
    }
  }
}

namespace {

// Reads a file into a mesh that holds one node (id 77): "read" (read, perhaps with messages),
// "refused" when the reader failed with a message and left the node alone, or what went wrong.
std::string readCgnsOutcome(const std::string& file) {
  KMESHDataMesh mesh(9, true);
  mesh.add_node_and_id(1, 2, 3, 77);
  OwnedGroups groups(mesh);
  std::string comment;
  const TransferStatus s = readInto(mesh, file, 0, &comment);
  if (s == TRANSFER_OK || s == TRANSFER_WARN_SKIPPED) return "read";
  if (comment.empty()) return "refused without a message";
  if (mesh.get_number_of_nodes() != 1 || !mesh.look_for_node(77) || mesh.get_num_elements() != 0)
    return "refused but changed the mesh";
  return "refused";
}

}  // namespace

namespace {

// As readCgnsOutcome, with what was read: the counts of nodes and elements of each dimension,
// and the groups made with their sizes.
std::string readCgnsSummary(const std::string& file) {
  KMESHDataMesh mesh(9, true);
  mesh.add_node_and_id(1, 2, 3, 77);
  OwnedGroups groups(mesh);
  std::string comment;
  const TransferStatus s = readInto(mesh, file, 0, &comment);
  if (s == TRANSFER_OK || s == TRANSFER_WARN_SKIPPED) {
    for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
      const KMDataMeshElem* e = it->next();
      for (int i = 0; i < e->get_number_of_nodes(); ++i)
        if (!e->get_mesh_node(i) || mesh.look_for_node(e->get_mesh_node(i)->get_id()) != e->get_mesh_node(i))
          return "read an element naming a node the mesh does not hold";
    }
    std::string r = "read, status " + std::to_string(int(s)) + ", " + std::to_string(mesh.get_number_of_nodes()) +
                    " nodes, " + std::to_string(mesh.get_number_of_edges()) + " edges, " +
                    std::to_string(mesh.get_number_of_faces()) + " faces, " +
                    std::to_string(mesh.get_volumes_count()) + " volumes";
    for (const auto& [name, g] : groups.byName()) r += ", group " + name + " of " + std::to_string(g->get_size());
    return r;
  }
  if (comment.empty()) return "refused without a message";
  if (mesh.get_number_of_nodes() != 1 || !mesh.look_for_node(77) || mesh.get_num_elements() != 0)
    return "refused but changed the mesh";
  return "refused";
}

// readCgnsSummary of a file in a child within the limits of the file's size; the file is
// removed after.
Viraz::IsolatedOutcome readCgnsSummaryInBoundedTime(const std::string& file) {
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
      [&](std::string& out) {
        out = readCgnsSummary(file);
        return true;
      },
      Viraz::IsolatedLimits::forFile(std::filesystem::file_size(file)));
  ::unlink(file.c_str());
  return o;
}

}  // namespace

// A second NGON_n section over the range of the first (of the same faces, or of some of them):
// its elements are refused as ids taken, but the faces only the polyhedron is made of were
// dropped once for each section naming them, and the second drop of a freed face ended the
// process. Read in a child, the file gives the polyhedron without its faces.
TEST(CGNSReader, FacesOfPolyhedraInSectionsOfOverlappingRangesAreDroppedOnce) {
  for (const auto& [first, last] : {std::pair<cgsize_t, cgsize_t>{1, 4}, std::pair<cgsize_t, cgsize_t>{2, 3}}) {
    SCOPED_TRACE("the second section from " + std::to_string(first) + " to " + std::to_string(last));
    const std::string file = path("overlapping-faces.cgns");
    ::unlink(file.c_str());
    int fn = 0, B = 0, Z = 0, S = 0;
    ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
    ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
    ASSERT_NO_FATAL_FAILURE(writeFiveVertexZone(fn, B, Z));
    const cgsize_t faces[12] = {1, 3, 2, 1, 2, 4, 2, 3, 4, 1, 4, 3}, offsets[5] = {0, 3, 6, 9, 12};
    ASSERT_EQ(cg_poly_section_write(fn, B, Z, "faces", CGNS_ENUMV(NGON_n), 1, 4, 0, faces, offsets, &S), 0);
    ASSERT_EQ(cg_poly_section_write(fn, B, Z, "again", CGNS_ENUMV(NGON_n), first, last, 0, faces + 3 * (first - 1),
                                    offsets, &S),
              0);
    const cgsize_t cell[4] = {1, 2, 3, 4}, cellOffsets[2] = {0, 4};
    ASSERT_EQ(cg_poly_section_write(fn, B, Z, "cell", CGNS_ENUMV(NFACE_n), 5, 5, 0, cell, cellOffsets, &S), 0);
    cg_close(fn);
    const Viraz::IsolatedOutcome o = readCgnsSummaryInBoundedTime(file);
    ASSERT_TRUE(o.ok()) << o.describe();
    EXPECT_EQ(o.data, "read, status 3, 6 nodes, 0 edges, 0 faces, 1 volumes");
  }
}

namespace {

// Puts `values` in place of the data of the node at `node` (a path in the file's HDF5 tree) of
// 32-bit integers: the library checks ranges when it writes them, not when it reads them.
void rewriteIntegers(const std::string& file, const std::string& node, const std::vector<int>& values) {
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  ASSERT_GE(f, 0) << file;
  const hid_t d = H5Dopen2(f, (node + "/ data").c_str(), H5P_DEFAULT);
  EXPECT_GE(d, 0) << node;
  if (d >= 0) {
    EXPECT_GE(H5Dwrite(d, H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()), 0) << node;
    H5Dclose(d);
  }
  H5Fclose(f);
}

// Puts a dataset of rows x columns 32-bit integers that holds no data (chunks never written,
// which the file does not store) in place of the data of the node at `node`: a point list that
// declares rows points in a file of a few kilobytes.
void declareRows(const std::string& file, const std::string& node, hsize_t rows, hsize_t columns) {
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  ASSERT_GE(f, 0) << file;
  const std::string data = node + "/ data";
  EXPECT_GE(H5Ldelete(f, data.c_str(), H5P_DEFAULT), 0) << node;
  const hsize_t dims[2] = {rows, columns}, chunk[2] = {1024, columns};
  const hid_t space = H5Screate_simple(2, dims, nullptr);
  const hid_t plist = H5Pcreate(H5P_DATASET_CREATE);
  H5Pset_chunk(plist, 2, chunk);
  const hid_t d = H5Dcreate2(f, data.c_str(), H5T_STD_I32LE, space, H5P_DEFAULT, plist, H5P_DEFAULT);
  EXPECT_GE(d, 0) << node;
  H5Dclose(d);
  H5Pclose(plist);
  H5Sclose(space);
  H5Fclose(f);
}

}  // namespace

// A section whose element range ends before it starts numbers no element: the file is damaged
// and refused with the section named, before anything is read, never read short.
TEST(CGNSReader, ASectionEndingBeforeItStartsIsRefused) {
  const std::string file = path("backward-range.cgns");
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, S = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  writeTetCornerZone(fn, B, 0, 1, Z);
  const cgsize_t tet[4] = {1, 2, 3, 4}, tris[6] = {1, 3, 2, 1, 2, 4};
  ASSERT_EQ(cg_section_write(fn, B, Z, "tet", CGNS_ENUMV(TETRA_4), 1, 1, 0, tet, &S), 0);
  ASSERT_EQ(cg_section_write(fn, B, Z, "walls", CGNS_ENUMV(TRI_3), 2, 3, 0, tris, &S), 0);
  cg_close(fn);
  rewriteIntegers(file, "/b/first/walls/ElementRange", {3, 2});

  KMESHDataMesh mesh(3, true);
  OwnedGroups groups(mesh);
  std::string comment;
  EXPECT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_FAIL) << comment;
  EXPECT_NE(comment.find("section walls of zone 1 has no element range"), std::string::npos) << comment;
  EXPECT_EQ(mesh.get_number_of_nodes(), 0);
  EXPECT_EQ(mesh.get_volumes_count(), 0);
}

// Interface and condition ranges reaching far beyond their zone of a few vertices, and point
// lists that declare a quarter of a billion points in a file of a few kilobytes. The points of
// such a range were made one by one, and storage for the declared points was taken before the
// file was asked for them: gigabytes before the reading ran out of memory. Each is read in a
// child with a limit of time and memory: an interface or point list so damaged is left out with
// a message (the blocks keep their own nodes; with the node the mesh held, 55), and the members
// of a condition's range beyond its zone are counted as before.
TEST(CGNSReader, RangesAndPointListsReachingFarBeyondTheFileAreLeftOut) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> write;
    std::string expected;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"interface",
       [](const std::string& file) {
         writeStructured(file, 0.0);
         rewriteIntegers(file, "/Blocks/right/ZoneGridConnectivity/interface/PointRange", {1, 1, 1, 1, 46340, 46340});
       },
       "read, status 3, 55 nodes, 0 edges, 0 faces, 16 volumes, group left_block of 8, group right of 8",
       "The range of the interface interface in zone 2 lies outside the zone"},
      {"conditions",
       [](const std::string& file) {
         ::unlink(file.c_str());
         int fn = 0, B = 0, Z = 0, S = 0, BC = 0;
         ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
         ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
         writeTetCornerZone(fn, B, 0, 1, Z);
         const cgsize_t tet[4] = {1, 2, 3, 4}, all[2] = {1, 4}, cell[2] = {1, 1};
         ASSERT_EQ(cg_section_write(fn, B, Z, "tet", CGNS_ENUMV(TETRA_4), 1, 1, 0, tet, &S), 0);
         ASSERT_EQ(cg_boco_write(fn, B, Z, "corners", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), 2, all, &BC), 0);
         ASSERT_EQ(cg_boco_write(fn, B, Z, "cells", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), 2, cell, &BC), 0);
         ASSERT_EQ(cg_boco_gridlocation_write(fn, B, Z, BC, CGNS_ENUMV(CellCenter)), 0);
         cg_close(fn);
         rewriteIntegers(file, "/b/first/ZoneBC/corners/PointRange", {1, INT_MAX});
         rewriteIntegers(file, "/b/first/ZoneBC/cells/PointRange", {1, INT_MAX});
       },
       "read, status 3, 5 nodes, 0 edges, 0 faces, 1 volumes, group cells_BCWall of 1, group corners_BCWall of 4",
       "2147483643 member(s) of the boundary condition corners of zone 1"},
      {"connection",
       [](const std::string& file) {
         ::unlink(file.c_str());
         int fn = 0, B = 0, Z = 0, S = 0, I = 0;
         ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
         ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
         for (int z = 0; z < 2; ++z) {
           writeTetCornerZone(fn, B, z, 1, Z);
           const cgsize_t tet[4] = {1, 2, 3, 4}, own[1] = {1}, donor[1] = {1};
           ASSERT_EQ(cg_section_write(fn, B, Z, "tet", CGNS_ENUMV(TETRA_4), 1, 1, 0, tet, &S), 0);
           ASSERT_EQ(cg_conn_write(fn, B, Z, "joint", CGNS_ENUMV(Vertex), CGNS_ENUMV(Abutting1to1), CGNS_ENUMV(PointList), 1,
                                   own, z == 0 ? "second" : "first", CGNS_ENUMV(Unstructured), CGNS_ENUMV(PointListDonor),
                                   CGNS_ENUMV(Integer), 1, donor, &I),
                     0);
         }
         cg_close(fn);
         declareRows(file, "/b/second/ZoneGridConnectivity/joint/PointList", 1 << 28, 1);
       },
       "read, status 3, 9 nodes, 0 edges, 0 faces, 2 volumes, group first of 1, group second of 1",
       "The connection joint of zone 2 declares more points than the file can hold"},
      {"condition points",
       [](const std::string& file) {
         ::unlink(file.c_str());
         int fn = 0, B = 0, Z = 0, S = 0, BC = 0;
         ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
         ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
         writeTetCornerZone(fn, B, 0, 1, Z);
         const cgsize_t tet[4] = {1, 2, 3, 4}, corners[2] = {1, 2};
         ASSERT_EQ(cg_section_write(fn, B, Z, "tet", CGNS_ENUMV(TETRA_4), 1, 1, 0, tet, &S), 0);
         ASSERT_EQ(cg_boco_write(fn, B, Z, "corners", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList), 2, corners, &BC), 0);
         cg_close(fn);
         declareRows(file, "/b/first/ZoneBC/corners/PointList", 1 << 28, 1);
       },
       "read, status 3, 5 nodes, 0 edges, 0 faces, 1 volumes",
       "The boundary condition corners of zone 1 declares more points than the file can hold"},
  };
  Viraz::IsolatedLimits limits;
  limits.seconds = 60;
  limits.memory = 768ULL << 20;
  for (const Case& c : cases) {
    const std::string file = path(std::string("far-") + c.name + ".cgns");
    c.write(file);
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string& out) {
          KMESHDataMesh mesh(9, true);
          mesh.add_node_and_id(1, 2, 3, 77);
          OwnedGroups groups(mesh);
          std::string comment;
          const TransferStatus s = readInto(mesh, file, 0, &comment);
          std::string r = "read, status " + std::to_string(int(s)) + ", " + std::to_string(mesh.get_number_of_nodes()) +
                          " nodes, " + std::to_string(mesh.get_number_of_edges()) + " edges, " +
                          std::to_string(mesh.get_number_of_faces()) + " faces, " +
                          std::to_string(mesh.get_volumes_count()) + " volumes";
          for (const auto& [name, g] : groups.byName()) r += ", group " + name + " of " + std::to_string(g->get_size());
          out = r + "\n" + comment;
          return true;
        },
        limits);
    ASSERT_TRUE(o.ok()) << c.name << ": the reading " << o.describe();
    const std::size_t cut = o.data.find('\n');
    EXPECT_EQ(o.data.substr(0, cut), c.expected) << c.name << ": " << o.data;
    EXPECT_NE(o.data.find(c.message), std::string::npos) << c.name << ": " << o.data;
  }
}

namespace {

// The base file of the damaged-copy and stored-text tests: the unstructured mesh of every kind
// with a material and a condition group, or the two structured blocks with an interface and
// conditions.
void writeMutationBase(const std::string& valid, bool structured) {
  if (structured) {
    writeStructured(valid, 0.0, true);
    return;
  }
  KMESHDataMesh source(1, true);
  buildAllKinds(source, false);
  KMESHDataGroup nodes(4, &source, KMDataElem_Node), solid(6, &source, KMDataElem_Volume);
  nodes.add_id(1);
  nodes.add_id(2);
  nodes.set_internal_name("Fixed");
  for (KMDataVolumeIteratorPtr it = source.get_volumes_iterator(false); it->more();) solid.add_id(it->next()->get_id());
  solid.set_group_type(GUIGroupMaterial);
  solid.set_internal_name("Solid");
  DriverCGNS_Write writer;
  writer.set_file_name(valid);
  writer.set_mesh(&source);
  writer.add_mesh_bc_group(&nodes);
  writer.add_mesh_mat_group(&solid);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
}

}  // namespace

// An unstructured file with every kind and a material and a condition group, and two
// structured blocks with an interface and conditions, cut at every sixteenth, with bytes
// flipped and numbers and words made extreme, each read in a child with the limits of its
// size: refused, or read (a copy cut short as whole as the file), never a crash, hang or exit;
// and the samples that stopped other readers, refused.
TEST(CGNSReader, DamagedCopiesAndHostileSamplesAreReadWholeOrRefused) {
  for (int form = 0; form < 2; ++form) {
    SCOPED_TRACE(form == 0 ? "unstructured" : "structured");
    const std::string valid = path("damaged-base.cgns");
    ::unlink(valid.c_str());
    ASSERT_NO_FATAL_FAILURE(writeMutationBase(valid, form == 1));
    const MutationTest::Summary s = MutationTest::runDamagedCopies(readFile(valid), path("damaged.cgns"), readCgnsSummary);
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
  }
  const MutationTest::SampleRun samples = MutationTest::readHostileSamples(
      KORVAN_HOSTILE_SAMPLES, path("hostile-sample.cgns"),
      [&](const std::string& file) { return readCgnsSummary(file); });
  EXPECT_GT(samples.tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
}

// Each sample once stopped the CGNS library inside its HDF5 layer (unknown type codes, a type
// attribute stored as a 64-bit integer, a 1000-character ZoneType), ended the whole process
// (an element range declared with 2^31 elements) or sized an allocation from a declared
// connectivity of 8 GiB.
TEST(CGNSReader, DamagedSamplesAreRefusedWithAMessage) {
  for (const char* name : {"crash_segv_type_attr_unknown_code.cgns", "crash_abort_type_attr_int64.cgns",
                           "crash_segv_ZoneType_string1000.cgns", "exit1_ElementRange_dims_2e31.cgns",
                           "oom_ElementConnectivity_dims_2e31.cgns"}) {
    KMESHDataMesh mesh(9, true);
    mesh.add_node_and_id(1, 2, 3, 77);
    OwnedGroups groups(mesh);
    std::string comment;
    EXPECT_EQ(readInto(mesh, std::string(DRIVERCGNS_TEST_DATA) + "/" + name, 0, &comment), TRANSFER_FAIL) << name;
    EXPECT_NE(comment, "") << name;
    EXPECT_EQ(mesh.get_number_of_nodes(), 1) << name << ": " << comment;
    EXPECT_TRUE(mesh.look_for_node(77)) << name;
  }
}

// The faces of a polyhedron numbered, after the elements of the zone before, up to the largest
// element id there is: passing over the faces' section to see whether only polyhedra use them
// went on past that id. Read in a child with a time limit, the file reads with its bar, its
// polyhedron and without the polyhedron's faces.
TEST(CGNSReader, FacesOfPolyhedraNumberedUpToTheLargestIdAreDropped) {
  const std::string file = path("faces-at-the-last-id.cgns");
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, S = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  // The first zone's one element, a bar, takes the id 5 below the largest.
  writeTetCornerZone(fn, B, 0, 1, Z);
  const cgsize_t last = INT_MAX, bar[2] = {1, 2};
  ASSERT_EQ(cg_section_write(fn, B, Z, "bar", CGNS_ENUMV(BAR_2), last - 5, last - 5, 0, bar, &S), 0);
  // The second zone's polyhedron is its element 1, its faces 2 to 5: the ids up to the largest.
  writeTetCornerZone(fn, B, 1, 1, Z);
  const cgsize_t faces[12] = {1, 3, 2, 1, 2, 4, 2, 3, 4, 1, 4, 3}, offsets[5] = {0, 3, 6, 9, 12};
  ASSERT_EQ(cg_poly_section_write(fn, B, Z, "faces", CGNS_ENUMV(NGON_n), 2, 5, 0, faces, offsets, &S), 0);
  const cgsize_t cell[4] = {2, 3, 4, 5}, cellOffsets[2] = {0, 4};
  ASSERT_EQ(cg_poly_section_write(fn, B, Z, "cell", CGNS_ENUMV(NFACE_n), 1, 1, 0, cell, cellOffsets, &S), 0);
  cg_close(fn);

  Viraz::IsolatedLimits limits;
  limits.seconds = 20;
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
      [&](std::string& out) {
        out = readCgnsSummary(file);
        return true;
      },
      limits);
  ASSERT_TRUE(o.ok()) << o.describe();
  EXPECT_EQ(o.data, "read, status 0, 9 nodes, 1 edges, 0 faces, 1 volumes, group first of 1, group second of 1");
}

// A zone whose two connections to a zone read before it give each of its vertices two of the
// donor's, all at one place, so that the donor's vertices are all one: in an order that makes
// every donor vertex one with the vertex of the next lower number, the chain of 256000 nodes was
// walked from each of its nodes, many minutes for a file of 16 MB; where the donor has 4000
// boundary conditions, every group was looked through for each node that went, a minute for a
// file of 22 MB. Read in a child within the limits of the file's size, each reads.
TEST(CGNSReader, NodesJoinedApartInBulkReadInBoundedTime) {
  struct Case {
    const char* what;
    bool chain;  // the second connection's vertices in falling order
    int conditions;
  };
  for (const Case& c : {Case{"a chain of joins", true, 0}, Case{"boundary conditions", false, 4000}}) {
    SCOPED_TRACE(c.what);
    const cgsize_t n = 256000;
    const std::string file = path("joined-in-bulk.cgns");
    ::unlink(file.c_str());
    int fn = 0, B = 0, S = 0, I = 0;
    ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
    ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
    const std::vector<double> origin(std::size_t(n), 0.0);
    for (const char* name : {"A", "B"}) {
      int Z = 0, C = 0;
      cgsize_t size[3] = {n, 1, 0};
      ASSERT_EQ(cg_zone_write(fn, B, name, size, CGNS_ENUMV(Unstructured), &Z), 0);
      for (const char* axis : {"CoordinateX", "CoordinateY", "CoordinateZ"})
        ASSERT_EQ(cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), axis, origin.data(), &C), 0);
      const cgsize_t bar[2] = {1, 2};
      ASSERT_EQ(cg_section_write(fn, B, Z, "bar", CGNS_ENUMV(BAR_2), 1, 1, 0, bar, &S), 0);
    }
    for (int k = 0; k < c.conditions; ++k) {
      int BC = 0;
      const cgsize_t vertex[1] = {cgsize_t(k + 3)};
      ASSERT_EQ(cg_boco_write(fn, B, 1, ("wall " + std::to_string(k)).c_str(), CGNS_ENUMV(BCWall),
                              CGNS_ENUMV(PointList), 1, vertex, &BC),
                0);
    }
    // Zone B's vertex k is A's vertex k, and then A's vertex k + 1.
    std::vector<cgsize_t> own, donor;
    for (cgsize_t k = 1; k <= n; ++k) own.push_back(k);
    ASSERT_EQ(cg_conn_write(fn, B, 2, "same", CGNS_ENUMV(Vertex), CGNS_ENUMV(Abutting1to1), CGNS_ENUMV(PointList), n,
                            own.data(), "A", CGNS_ENUMV(Unstructured), CGNS_ENUMV(PointListDonor),
                            CGNS_ENUMV(Integer), n, own.data(), &I),
              0)
        << cg_get_error();
    own.clear();
    for (cgsize_t k = 1; k < n; ++k) {
      own.push_back(c.chain ? n - k : k);
      donor.push_back(own.back() + 1);
    }
    ASSERT_EQ(cg_conn_write(fn, B, 2, "next", CGNS_ENUMV(Vertex), CGNS_ENUMV(Abutting1to1), CGNS_ENUMV(PointList),
                            n - 1, own.data(), "A", CGNS_ENUMV(Unstructured), CGNS_ENUMV(PointListDonor),
                            CGNS_ENUMV(Integer), n - 1, donor.data(), &I),
              0)
        << cg_get_error();
    cg_close(fn);

    const Viraz::IsolatedOutcome o = readCgnsSummaryInBoundedTime(file);
    ASSERT_TRUE(o.ok()) << o.describe();
    // The bars hold two nodes each, which stay apart; the other nodes of the line go.
    EXPECT_EQ(o.data.rfind("read, status 0, 3 nodes, 2 edges,", 0), 0u) << o.data.substr(0, 200);
  }
}

// A block of 50^3 unit cubes as NFACE_n polyhedra of the quadrangles of one NGON_n section, its
// vertices in 2000 boundary conditions of a run each: every face that was to go was looked for
// in every group and then taken out of every group, so that the file of 17 MB took about a
// minute against some 13 s for its size. Read in a child within the limits of the file's size,
// the faces go and the conditions keep their vertices.
TEST(CGNSReader, PolyhedraOfManyBoundaryConditionsReadInBoundedTime) {
  const int n = 50, conditions = 2000;
  const std::string file = path("many-walled-polyhedra.cgns");
  ::unlink(file.c_str());
  int fn = 0, B = 0, Z = 0, C = 0, S = 0;
  ASSERT_EQ(cg_open(file.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  const cgsize_t m = n + 1, cells = cgsize_t(n) * n * n;
  cgsize_t size[3] = {m * m * m, cells, 0};
  ASSERT_EQ(cg_zone_write(fn, B, "block", size, CGNS_ENUMV(Unstructured), &Z), 0);
  auto v = [&](cgsize_t i, cgsize_t j, cgsize_t k) { return 1 + i + m * (j + m * k); };
  std::vector<double> xyz[3];
  for (cgsize_t k = 0; k <= n; ++k)
    for (cgsize_t j = 0; j <= n; ++j)
      for (cgsize_t i = 0; i <= n; ++i) {
        xyz[0].push_back(double(i));
        xyz[1].push_back(double(j));
        xyz[2].push_back(double(k));
      }
  for (int a = 0; a < 3; ++a)
    ASSERT_EQ(cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), std::string("Coordinate").append(1, char('X' + a)).c_str(),
                             xyz[a].data(), &C),
              0);
  // The faces normal to x, then y, then z, each numbered from its lowest corner and each
  // pointing up its axis.
  const cgsize_t across = m * n * n;  // faces normal to one axis
  auto face = [&](int axis, cgsize_t i, cgsize_t j, cgsize_t k) {
    const cgsize_t at = axis == 0 ? i + m * (j + n * k) : axis == 1 ? i + n * (j + m * k) : i + n * (j + n * k);
    return 1 + axis * across + at;
  };
  std::vector<cgsize_t> faces(std::size_t(12 * across)), offsets(std::size_t(3 * across + 1));
  for (cgsize_t a = 0; a <= 3 * across; ++a) offsets[std::size_t(a)] = 4 * a;
  for (cgsize_t k = 0; k <= n; ++k)
    for (cgsize_t j = 0; j <= n; ++j)
      for (cgsize_t i = 0; i <= n; ++i) {
        const std::array<cgsize_t, 4> quads[3] = {{v(i, j, k), v(i, j + 1, k), v(i, j + 1, k + 1), v(i, j, k + 1)},
                                                  {v(i, j, k), v(i, j, k + 1), v(i + 1, j, k + 1), v(i + 1, j, k)},
                                                  {v(i, j, k), v(i + 1, j, k), v(i + 1, j + 1, k), v(i, j + 1, k)}};
        const bool inside[3] = {j < n && k < n, i < n && k < n, i < n && j < n};
        for (int a = 0; a < 3; ++a)
          if (inside[a]) std::copy(quads[a].begin(), quads[a].end(), faces.begin() + 4 * (face(a, i, j, k) - 1));
      }
  ASSERT_EQ(cg_poly_section_write(fn, B, Z, "faces", CGNS_ENUMV(NGON_n), 1, 3 * across, 0, faces.data(), offsets.data(), &S), 0);
  std::vector<cgsize_t> cell, cellOffsets{0};
  for (cgsize_t k = 0; k < n; ++k)
    for (cgsize_t j = 0; j < n; ++j)
      for (cgsize_t i = 0; i < n; ++i) {
        for (const cgsize_t f : {-face(0, i, j, k), face(0, i + 1, j, k), -face(1, i, j, k), face(1, i, j + 1, k),
                                 -face(2, i, j, k), face(2, i, j, k + 1)})
          cell.push_back(f);
        cellOffsets.push_back(cgsize_t(cell.size()));
      }
  ASSERT_EQ(cg_poly_section_write(fn, B, Z, "cells", CGNS_ENUMV(NFACE_n), 3 * across + 1, 3 * across + cells, 0,
                                  cell.data(), cellOffsets.data(), &S),
            0);
  // The vertices in runs of 66, the last run to the end, one condition each.
  const cgsize_t run = m * m * m / conditions;
  for (int c = 0; c < conditions; ++c) {
    int BC = 0;
    const cgsize_t range[2] = {1 + c * run, c + 1 == conditions ? m * m * m : (c + 1) * run};
    ASSERT_EQ(cg_boco_write(fn, B, Z, ("wall " + std::to_string(c)).c_str(), CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange),
                            2, range, &BC),
              0);
  }
  cg_close(fn);

  const Viraz::IsolatedOutcome o = readCgnsSummaryInBoundedTime(file);
  ASSERT_TRUE(o.ok()) << o.describe();
  EXPECT_EQ(o.data.rfind("read, status 0, 132652 nodes, 0 edges, 0 faces, 125000 volumes, group wall_0_BCWall of 66,", 0), 0u)
      << o.data.substr(0, 200);
  EXPECT_NE(o.data.find(", group wall_1998_BCWall of 66, group wall_1999_BCWall of 717"), std::string::npos);
}

// Damaged copies of an unstructured file with every kind (shards 0 and 1) and of two
// structured blocks with an interface and boundary conditions (2 and 3), each read in a child
// process: read or refused, never a crash, hang, exit or exception.
class CGNSMutants : public ::testing::TestWithParam<int> {};

TEST_P(CGNSMutants, AreReadOrRefused) {
  const int shard = GetParam();
  const std::string valid = path("mutant-base-" + std::to_string(shard) + ".cgns");
  ::unlink(valid.c_str());
  KMESHDataMesh source(1, true);
  if (shard < 2) {
    buildAllKinds(source, false);
    DriverCGNS_Write writer;
    writer.set_file_name(valid);
    writer.set_mesh(&source);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  } else {
    writeStructured(valid, 0.0, true);
  }
  ASSERT_EQ(readCgnsOutcome(valid), "read");
  const MutationTest::Summary s = MutationTest::runMutants(
      readFile(valid), path("mutant-" + std::to_string(shard) + ".cgns"), 5000 + 100 * shard, 75, readCgnsOutcome);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, CGNSMutants, ::testing::Range(0, 4));

// Mutants made through HDF5: attributes and datasets of the file's node tree rewritten with
// another type, shape or declared size, or dropped; the same files as above.
class CGNSHdf5Mutants : public ::testing::TestWithParam<int> {};

TEST_P(CGNSHdf5Mutants, AreReadOrRefused) {
  const int shard = GetParam();
  const std::string valid = path("hdf5-mutant-base-" + std::to_string(shard) + ".cgns");
  ::unlink(valid.c_str());
  KMESHDataMesh source(1, true);
  if (shard < 2) {
    buildAllKinds(source, false);
    DriverCGNS_Write writer;
    writer.set_file_name(valid);
    writer.set_mesh(&source);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  } else {
    writeStructured(valid, 0.0, true);
  }
  const std::string bytes = readFile(valid);
  // A reading child that crashes or is stopped leaves nothing in the temporary folder.
  const TemporaryFolder temporary("hdf5 mutants " + std::to_string(shard));
  const MutationTest::Summary s = MutationTest::runMade(
      path("hdf5-mutant-" + std::to_string(shard) + ".cgns"), 6000 + 100 * shard, 75,
      [&](const std::string& file, std::mt19937_64& rng) {
        MutationTest::writeBytes(file, bytes);
        for (int k = 0, n = 1 + int(rng() % 3); k < n; ++k) MutationTest::mutateHdf5(file, rng);
      },
      readCgnsOutcome);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused + s.read, 0);
  EXPECT_EQ(temporary.entries(), "");
}

INSTANTIATE_TEST_SUITE_P(Shards, CGNSHdf5Mutants, ::testing::Range(0, 4));

namespace {

// `count` damaged copies of `bytes` as `mutant`, each read by `read` in a child: damaged in bytes
// from `byteSeed` in shard 0, through HDF5 from `hdf5Seed` in shard 1.
MutationTest::Summary bytesOrHdf5Mutants(int shard, const std::string& bytes, const std::string& mutant,
                                         std::uint64_t byteSeed, std::uint64_t hdf5Seed, int count,
                                         const std::function<std::string(const std::string&)>& read) {
  if (shard == 0) return MutationTest::runMutants(bytes, mutant, byteSeed, count, read);
  return MutationTest::runMade(
      mutant, hdf5Seed, count,
      [&](const std::string& file, std::mt19937_64& rng) {
        MutationTest::writeBytes(file, bytes);
        for (int k = 0, n = 1 + int(rng() % 3); k < n; ++k) MutationTest::mutateHdf5(file, rng);
      },
      read);
}

}  // namespace

// Damaged copies of a zone of polyhedra: a tetrahedron of four NGON_n faces in a section of
// their own, a triangle of no polyhedron in another, the NFACE_n polyhedron and a wall on one
// of its faces (shards 0 and 1); and a tetrahedron of four 6-node triangles of a section of
// fixed-size faces (2 and 3). Damaged in bytes (even shards) and through HDF5 (odd), each read
// in a child process: read or refused, never a crash, hang, exit or exception.
class CGNSPolyhedraMutants : public ::testing::TestWithParam<int> {};

TEST_P(CGNSPolyhedraMutants, AreReadOrRefused) {
  const int shard = GetParam();
  const std::string valid = path("polyhedra-base-" + std::to_string(shard) + ".cgns");
  if (shard >= 2) {
    ASSERT_NO_FATAL_FAILURE(writeTetrahedronOfFixedSizeFaces(valid, CGNS_ENUMV(TRI_6)));
    ASSERT_EQ(readCgnsSummary(valid), "read, status 0, 11 nodes, 0 edges, 4 faces, 1 volumes");
    const std::string mutant = path("polyhedra-mutant-" + std::to_string(shard) + ".cgns");
    const TemporaryFolder temporary("polyhedra mutants " + std::to_string(shard));
    // A copy read must give elements of the mesh's own nodes alone.
    const auto read = [](const std::string& file) {
      const std::string r = readCgnsSummary(file);
      return r.rfind("read, ", 0) == 0 ? std::string("read") : r;
    };
    const MutationTest::Summary s = bytesOrHdf5Mutants(shard % 2, readFile(valid), mutant, 9200, 9700, 150, read);
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
    EXPECT_GT(s.read, 0);
    EXPECT_EQ(temporary.entries(), "");
    return;
  }
  ::unlink(valid.c_str());
  int fn = 0, B = 0, Z = 0, S = 0, BC = 0;
  ASSERT_EQ(cg_open(valid.c_str(), CG_MODE_WRITE, &fn), 0);
  ASSERT_EQ(cg_base_write(fn, "b", 3, 3, &B), 0);
  ASSERT_NO_FATAL_FAILURE(writeFiveVertexZone(fn, B, Z));
  const cgsize_t faces[12] = {1, 3, 2, 1, 2, 4, 2, 3, 4, 1, 4, 3}, offsets[5] = {0, 3, 6, 9, 12};
  ASSERT_EQ(cg_poly_section_write(fn, B, Z, "faces", CGNS_ENUMV(NGON_n), 1, 4, 0, faces, offsets, &S), 0);
  const cgsize_t loose[3] = {2, 5, 3}, looseOffsets[2] = {0, 3};
  ASSERT_EQ(cg_poly_section_write(fn, B, Z, "loose", CGNS_ENUMV(NGON_n), 5, 5, 0, loose, looseOffsets, &S), 0);
  const cgsize_t cell[4] = {1, 2, 3, 4}, cellOffsets[2] = {0, 4};
  ASSERT_EQ(cg_poly_section_write(fn, B, Z, "cell", CGNS_ENUMV(NFACE_n), 6, 6, 0, cell, cellOffsets, &S), 0);
  const cgsize_t wall[1] = {1};
  ASSERT_EQ(cg_boco_write(fn, B, Z, "wall", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList), 1, wall, &BC), 0);
  ASSERT_EQ(cg_boco_gridlocation_write(fn, B, Z, BC, CGNS_ENUMV(FaceCenter)), 0);
  cg_close(fn);
  // The faces only the polyhedron is made of are dropped: the wall's face and the triangle stay.
  ASSERT_EQ(readCgnsSummary(valid), "read, status 0, 6 nodes, 0 edges, 2 faces, 1 volumes, group wall_BCWall of 1");
  const std::string bytes = readFile(valid);
  const std::string mutant = path("polyhedra-mutant-" + std::to_string(shard) + ".cgns");
  const TemporaryFolder temporary("polyhedra mutants " + std::to_string(shard));
  const MutationTest::Summary s = bytesOrHdf5Mutants(shard, bytes, mutant, 9000, 9500, 150, readCgnsOutcome);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  EXPECT_GT(s.read, 0);
  EXPECT_EQ(temporary.entries(), "");
}

INSTANTIATE_TEST_SUITE_P(Shards, CGNSPolyhedraMutants, ::testing::Range(0, 4));

namespace {

// The mesh read from `file` (empty when it was refused): the corners of each volume in turn.
std::vector<std::array<double, 3>> volumeCorners(const std::string& file, bool& read) {
  KMESHDataMesh mesh(9, true);
  OwnedGroups groups(mesh);
  const TransferStatus s = readInto(mesh, file);
  read = s == TRANSFER_OK || s == TRANSFER_WARN_SKIPPED;
  std::vector<std::array<double, 3>> corners;
  if (!read) return corners;
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(); it->more();) {
    const KMDataMeshElem* v = it->next();
    for (int k = 0; k < v->get_number_of_nodes(); ++k)
      corners.push_back({v->get_mesh_node(k)->X(), v->get_mesh_node(k)->Y(), v->get_mesh_node(k)->Z()});
  }
  return corners;
}

// As readCgnsOutcome; where the file is read, its volumes are read again from a copy without its
// interfaces (each zone on nodes of its own, at the places the file gives them): a corner of a
// volume that the interfaces moved onto a node of another zone more than a hundred-thousandth of
// the mesh's size away from it was shared by sides that do not coincide.
std::string readSharingOnlyCoincidentNodes(const std::string& file) {
  const std::string outcome = readCgnsOutcome(file);
  if (outcome != "read") return outcome;
  const std::string apart = file + ".apart";
  std::filesystem::copy_file(file, apart, std::filesystem::copy_options::overwrite_existing);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  const hid_t h = H5Fopen(apart.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  if (h < 0) return "read";
  std::vector<std::string> objects;
  H5Ovisit(h, H5_INDEX_NAME, H5_ITER_NATIVE, MutationTest::detail::collect, &objects);
  const std::string connections = "/ZoneGridConnectivity";
  for (const std::string& object : objects)
    if (object.size() > connections.size() &&
        object.compare(object.size() - connections.size(), connections.size(), connections) == 0)
      H5Ldelete(h, object.c_str(), H5P_DEFAULT);
  H5Fclose(h);
  bool shared = false, own = false;
  const std::vector<std::array<double, 3>> joined = volumeCorners(file, shared), separate = volumeCorners(apart, own);
  // A copy that reads otherwise without them has nothing to compare with.
  if (!shared || !own || joined.size() != separate.size() || separate.empty()) return "read";
  std::array<double, 3> low = separate.front(), high = separate.front();
  for (const auto& p : separate)
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], p[c]);
      high[c] = std::max(high[c], p[c]);
    }
  const double size = std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
  for (std::size_t k = 0; k < joined.size(); ++k) {
    const double d = std::hypot(joined[k][0] - separate[k][0], joined[k][1] - separate[k][1], joined[k][2] - separate[k][2]);
    if (!(d <= 1e-5 * size))
      return "corner " + std::to_string(k) + " of the volumes moved " + std::to_string(d) + " onto a node of another zone";
  }
  return "read";
}

}  // namespace

// The two blocks whose interface starts on the grid line collapsed onto an axis, damaged byte by
// byte (shard 0) and through HDF5 (shard 1), each read in a child process: refused, or read with
// nodes shared only where the sides coincide; never a crash, hang, exit or exception.
class CGNSCollapsedInterfaceMutants : public ::testing::TestWithParam<int> {};

TEST_P(CGNSCollapsedInterfaceMutants, ShareOnlyCoincidentNodesOrAreRefused) {
  const int shard = GetParam();
  const std::string valid = path("pole-mutant-base-" + std::to_string(shard) + ".cgns");
  writeStructured(valid, 0.0, false, true);
  ASSERT_EQ(readSharingOnlyCoincidentNodes(valid), "read");
  const std::string bytes = readFile(valid);
  const TemporaryFolder temporary("pole mutants " + std::to_string(shard));
  const std::string mutant = path("pole-mutant-" + std::to_string(shard) + ".cgns");
  const MutationTest::Summary s =
      bytesOrHdf5Mutants(shard, bytes, mutant, 8000, 8100, 200, readSharingOnlyCoincidentNodes);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.read, 0);
  EXPECT_GT(s.refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, CGNSCollapsedInterfaceMutants, ::testing::Range(0, 2));

// The four blocks meeting at a line, joined by 1-to-1 interfaces (shards 0 and 1, 4 and 5) and by
// general connectivities (2 and 3, 6 and 7), damaged in bytes (even shards) and through HDF5
// (odd), each read in a child process: a zone read after its neighbours takes their nodes through
// the replacements of the donor zone, and is refused, or read with nodes shared only where the
// sides coincide. From shard 4 the block across the line from the first is read second, and two
// pairs of zones read apart have their nodes joined once every zone is read.
class CGNSFourBlockMutants : public ::testing::TestWithParam<int> {};

TEST_P(CGNSFourBlockMutants, ShareOnlyCoincidentNodesOrAreRefused) {
  const int shard = GetParam();
  const std::string valid = path("four-mutant-base-" + std::to_string(shard) + ".cgns");
  ASSERT_NO_FATAL_FAILURE(writeFourBlocks(valid, shard / 2 % 2 == 1,
                                          shard >= 4 ? BlockNames{"A", "C", "D", "B"} : BlockNames{"A", "B", "C", "D"}));
  ASSERT_EQ(readSharingOnlyCoincidentNodes(valid), "read");
  const std::string mutant = path("four-mutant-" + std::to_string(shard) + ".cgns");
  const MutationTest::Summary s = bytesOrHdf5Mutants(shard % 2, readFile(valid), mutant, 8200 + 200 * (shard / 2),
                                                     8600 + 200 * (shard / 2), 200, readSharingOnlyCoincidentNodes);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.read, 0);
  EXPECT_GT(s.refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, CGNSFourBlockMutants, ::testing::Range(0, 8));

// The three zones about an edge, two of them read apart (writeZonesAboutAnEdge), of tetrahedra
// (shards 0 and 1) and of polyhedra made again on the nodes kept (2 and 3), their attributes and
// datasets damaged through HDF5 (a copy damaged in bytes seldom passes HDF5's checksums to reach
// the join), each read in a child process: refused, or read with elements of the mesh's own nodes
// alone, shared only where the sides coincide; never a crash, hang, exit or exception.
class CGNSZonesReadApartMutants : public ::testing::TestWithParam<int> {};

TEST_P(CGNSZonesReadApartMutants, ShareOnlyCoincidentNodesOrAreRefused) {
  const int shard = GetParam();
  const std::string valid = path("about-an-edge-mutant-base-" + std::to_string(shard) + ".cgns");
  ASSERT_NO_FATAL_FAILURE(writeZonesAboutAnEdge(valid, shard >= 2));
  const auto read = [](const std::string& file) {
    const std::string r = readCgnsSummary(file);
    return r.rfind("read, ", 0) == 0 ? readSharingOnlyCoincidentNodes(file) : r;
  };
  ASSERT_EQ(read(valid), "read");
  const std::string mutant = path("about-an-edge-mutant-" + std::to_string(shard) + ".cgns");
  const MutationTest::Summary s =
      bytesOrHdf5Mutants(1, readFile(valid), mutant, 0, 9800 + 200 * std::uint64_t(shard), 200, read);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.read, 0);
  EXPECT_GT(s.refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, CGNSZonesReadApartMutants, ::testing::Range(0, 4));

// The text of a fixed-length string attribute of a node, up to its first NUL.
std::string storedText(const std::string& file, const std::string& object, const char* attribute) {
  std::string text;
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (f < 0) return text;
  const hid_t a = H5Aopen_by_name(f, object.c_str(), attribute, H5P_DEFAULT, H5P_DEFAULT);
  if (a >= 0) {
    const hid_t type = H5Aget_type(a);
    std::vector<char> bytes(H5Tget_size(type) + 1, '\0');
    if (H5Tis_variable_str(type) <= 0 && H5Aread(a, type, bytes.data()) >= 0) text = bytes.data();
    H5Tclose(type);
    H5Aclose(a);
  }
  H5Fclose(f);
  return text;
}

// The nodes of the file below its root that have a name.
std::vector<std::string> namedNodes(const std::string& file) {
  std::vector<std::string> all, named;
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (f < 0) return named;
  H5Ovisit(f, H5_INDEX_NAME, H5_ITER_NATIVE, MutationTest::detail::collect, &all);
  for (const std::string& object : all) {
    H5O_info_t info;
    if (object != "." && H5Oget_info_by_name(f, object.c_str(), &info, H5P_DEFAULT) >= 0 &&
        info.type == H5O_TYPE_GROUP && H5Aexists_by_name(f, object.c_str(), "name", H5P_DEFAULT) > 0)
      named.push_back(object);
  }
  H5Fclose(f);
  return named;
}

// The unstructured file with every kind, a material and a condition group (shard 0), and the
// two structured blocks with an interface and conditions (shard 1), with the names and labels of
// one to four of their nodes stored as other writers store texts: each reads as the file itself.
class CGNSStoredTextMutants : public ::testing::TestWithParam<int> {};

TEST_P(CGNSStoredTextMutants, ReadAsTheFileItself) {
  const int shard = GetParam();
  const std::string valid = path("text-mutant-base-" + std::to_string(shard) + ".cgns");
  ::unlink(valid.c_str());
  ASSERT_NO_FATAL_FAILURE(writeMutationBase(valid, shard == 1));
  const std::string expected = readCgnsSummary(valid);
  ASSERT_EQ(expected.rfind("read", 0), 0u) << expected;
  const std::vector<std::string> nodes = namedNodes(valid);
  ASSERT_FALSE(nodes.empty());
  const std::string bytes = readFile(valid);
  const TemporaryFolder temporary("text mutants " + std::to_string(shard));
  const MutationTest::Summary s = MutationTest::runMade(
      path("text-mutant-" + std::to_string(shard) + ".cgns"), 7000 + 100 * shard, 40,
      [&](const std::string& file, std::mt19937_64& rng) {
        MutationTest::writeBytes(file, bytes);
        for (int k = 0, n = 1 + int(rng() % 4); k < n; ++k) {
          const std::string& node = nodes[rng() % nodes.size()];
          const char* attribute = rng() % 4 == 0 ? "label" : "name";
          const TextForm form = TextForm(rng() % 5);
          storeText(file, node, attribute, form, storedText(valid, node, attribute));
        }
      },
      [&](const std::string& file) {
        const std::string got = readCgnsSummary(file);
        return got == expected ? std::string("read") : got;
      });
  EXPECT_TRUE(s.failures.empty()) << "the file reads as " << expected << "\n" << MutationTest::joined(s.failures);
  EXPECT_EQ(temporary.entries(), "");
}

INSTANTIATE_TEST_SUITE_P(Shards, CGNSStoredTextMutants, ::testing::Range(0, 2));

// One reader run twice on one mesh reads the base again: the second copy takes ids after the
// first one's, its zones share their interface among themselves only, and nothing of the first
// run (the zone table, the interface nodes) is carried into the second.
TEST(CGNSReader, ASecondRunOfOneReaderAddsAnotherCopyBesideTheFirst) {
  writeStructured(path("twice.cgns"), 0.0);
  KMESHDataMesh mesh(1, true);
  OwnedGroups groups(mesh);
  DriverCGNS_Read reader;
  reader.set_file_name(path("twice.cgns"));
  reader.set_mesh(&mesh);
  reader.set_mesh_id(0);
  ASSERT_EQ(reader.Execute(false), TRANSFER_OK) << reader.get_mesh_error()->comment;
  ASSERT_EQ(mesh.get_number_of_nodes(), 45);
  const int firstMaxNode = mesh.get_max_node_id();
  const std::size_t firstGroups = mesh.get_groups().size();
  ASSERT_EQ(reader.Execute(false), TRANSFER_OK) << reader.get_mesh_error()->comment;
  EXPECT_EQ(mesh.get_number_of_nodes(), 90);
  EXPECT_EQ(mesh.get_volumes_count(), 32);
  EXPECT_EQ(mesh.get_groups().size(), 2 * firstGroups);
  std::set<int> groupIds;
  for (const KMESHDataGroupBase* g : mesh.get_groups()) groupIds.insert(g->get_id());
  EXPECT_EQ(groupIds.size(), mesh.get_groups().size());
  // Every volume of the second copy stands on nodes of the second copy alone.
  int secondCopy = 0;
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(); it->more();) {
    const KMDataMeshElem* v = it->next();
    EXPECT_NEAR(measureOf(v), 1.0, 1e-12);
    int above = 0;
    for (int k = 0; k < v->get_number_of_nodes(); ++k) above += v->get_mesh_node(k)->get_id() > firstMaxNode;
    EXPECT_TRUE(above == 0 || above == v->get_number_of_nodes()) << v->get_id();
    secondCopy += above > 0;
  }
  EXPECT_EQ(secondCopy, 16);
}

namespace {

// As readCgnsOutcome, a file read checked for its groups: each named, no two of one name, and
// where the zones are grouped (more than one holds elements) every volume in exactly one group.
std::string readWithUniqueZoneGroups(const std::string& file) {
  KMESHDataMesh mesh(9, true);
  mesh.add_node_and_id(1, 2, 3, 77);
  OwnedGroups groups(mesh);
  std::string comment;
  const TransferStatus s = readInto(mesh, file, 0, &comment);
  if (s != TRANSFER_OK && s != TRANSFER_WARN_SKIPPED) {
    if (comment.empty()) return "refused without a message";
    if (mesh.get_number_of_nodes() != 1 || !mesh.look_for_node(77) || mesh.get_num_elements() != 0)
      return "refused but changed the mesh";
    return "refused";
  }
  std::set<std::string> names;
  std::map<const KMDataMeshElem*, int> placed;
  for (const KMESHDataGroupBase* g : mesh.get_groups()) {
    if (g->get_internal_name().empty()) return "read a group without a name";
    if (!names.insert(g->get_internal_name()).second) return "read two groups named " + g->get_internal_name();
    for (KMDataElemIteratorPtr it = g->get_elements(); it->more();) {
      const KMDataMeshElem* e = it->next();
      if (e && e->get_element_type() == KMDataElem_Volume) ++placed[e];
    }
  }
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e->get_element_type() == KMDataElem_Volume && !names.empty() && placed[e] != 1)
      return "read a volume in " + std::to_string(placed[e]) + " groups";
  }
  // A group takes its zone's name, or, for a later zone of a name the file repeats, that name
  // with a number; never a name built on one that a single zone holds.
  // The names as the file gives them, asked as the reader asks (the library in a child).
  std::map<std::string, int> held;
  DriverCGNS::Source source;
  int nzones = 0;
  if (!source.load(file, 1).empty()) return "read a file whose zones cannot be listed";
  if (source.nzones(1, &nzones) == 0)
    for (int z = 1; z <= nzones; ++z) {
      char name[64];
      cgsize_t sizes[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
      if (source.zone_read(1, z, name, sizes) == 0) ++held[name];
    }
  for (const std::string& name : names) {
    if (held.count(name)) continue;
    const std::size_t cut = name.rfind('_');
    const std::string stem = cut == std::string::npos ? name : name.substr(0, cut);
    if (cut == std::string::npos || name.find_first_not_of("0123456789", cut + 1) != std::string::npos ||
        cut + 1 == name.size() || held[stem] < 2)
      return "read a group named " + name + ", which is no zone's name nor a repeated one's";
  }
  return "read";
}

}  // namespace

// Three zones, the second named as the first and the third as the name the second would be read
// under, its attributes and datasets damaged through HDF5 (two shards), each read in a child process:
// refused, or read with a group of its own for each zone; never a crash, hang, exit or exception.
class CGNSRepeatedZoneNameMutants : public ::testing::TestWithParam<int> {};

TEST_P(CGNSRepeatedZoneNameMutants, KeepAGroupEachOrAreRefused) {
  const int shard = GetParam();
  const std::string valid = path("repeated-name-base-" + std::to_string(shard) + ".cgns");
  const Viraz::IsolatedOutcome written = Viraz::runIsolated(
      [&](std::string&) {
        writeZonesOfOneName(valid, 3, {{"second", "first"}, {"third", "first_2"}});
        return !::testing::Test::HasFailure();
      },
      Viraz::IsolatedLimits{});
  ASSERT_TRUE(written.ok()) << "the file was not written: " << written.describe();
  ASSERT_EQ(readWithUniqueZoneGroups(valid), "read");
  const std::string bytes = readFile(valid);
  const TemporaryFolder temporary("repeated name mutants " + std::to_string(shard));
  const std::string mutant = path("repeated-name-mutant-" + std::to_string(shard) + ".cgns");
  // Through HDF5: a byte flipped in so small a file almost always lands in the tree's own
  // records, which the library refuses before any zone is named.
  const MutationTest::Summary s = MutationTest::runMade(
      mutant, 8300 + 200 * std::uint64_t(shard), 200,
      [&](const std::string& file, std::mt19937_64& rng) {
        MutationTest::writeBytes(file, bytes);
        for (int k = 0, n = 1 + int(rng() % 3); k < n; ++k) MutationTest::mutateHdf5(file, rng);
      },
      readWithUniqueZoneGroups);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.read, 0);
  EXPECT_GT(s.refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, CGNSRepeatedZoneNameMutants, ::testing::Range(0, 2));

// A name or label the library would read unchecked into its buffer (no string: an integer, or
// more than one string), so that a zone's group took whatever bytes were in memory for its
// name: the file is refused, the mesh as it was.
TEST(CGNSReader, NamesStoredAsNoSingleTextAreRefused) {
  const struct {
    const char* what;
    const char* object;
    const char* attribute;
    bool integer;
  } cases[] = {{"a zone's name as an integer", "/b/second", "name", true},
               {"a zone's name as two texts", "/b/second", "name", false},
               {"a section's label as an integer", "/b/third/tet", "label", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = path("name-not-text.cgns");
    const Viraz::IsolatedOutcome written = Viraz::runIsolated(
        [&](std::string&) {
          writeZonesOfOneName(file, 3, {});
          const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
          if (f < 0 || H5Adelete_by_name(f, c.object, c.attribute, H5P_DEFAULT) < 0) return false;
          const hsize_t two = 2;
          const hid_t space = c.integer ? H5Screate(H5S_SCALAR) : H5Screate_simple(1, &two, nullptr);
          const hid_t type = c.integer ? H5Tcopy(H5T_STD_I8LE) : H5Tcopy(H5T_C_S1);
          if (!c.integer) H5Tset_size(type, 33);
          const hid_t a = H5Acreate_by_name(f, c.object, c.attribute, type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
          char values[66] = {11};
          const bool done = a >= 0 && H5Awrite(a, type, values) >= 0;
          H5Aclose(a);
          H5Tclose(type);
          H5Sclose(space);
          return H5Fclose(f) >= 0 && done && !::testing::Test::HasFailure();
        },
        Viraz::IsolatedLimits{});
    ASSERT_TRUE(written.ok()) << "the file was not written: " << written.describe();
    KMESHDataMesh mesh(9, true);
    mesh.add_node_and_id(1, 2, 3, 77);
    OwnedGroups groups(mesh);
    std::string comment;
    EXPECT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_FAIL) << comment;
    EXPECT_NE(comment.find(std::string("the ") + c.attribute + " of the node " + (c.object + 1) + " is not stored as a text"),
              std::string::npos)
        << comment;
    EXPECT_EQ(mesh.get_number_of_nodes(), 1);
    EXPECT_TRUE(groups.byName().empty());
  }
}

// meshio writes its CGNS files as HDF5 without the labels that make a CGNS tree of them, and
// the CGNS library refuses them with a text of its own about a node attribute: the refusal
// says the file is not a CGNS file that can be read, with the library's text after it, and
// the mesh stays as it was.
TEST(CGNSReader, AFileOfNoCgnsTreeIsRefusedAsNoCgnsFile) {
  const std::string file = path("meshio tetrahedron, no labels.cgns");
  ::unlink(file.c_str());
  const DriverTest::Run written = run({"/usr/bin/python3", "-c",
                           "import sys, meshio, numpy as np\n"
                           "points = np.array([[0., 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]])\n"
                           "meshio.write(sys.argv[1], meshio.Mesh(points, [('tetra', np.array([[0, 1, 2, 3]]))]))\n",
                           file});
  ASSERT_TRUE(written.ok) << written.err;
  KMESHDataMesh mesh(3, true);
  mesh.add_node_and_id(1, 2, 3, 77);
  OwnedGroups groups(mesh);
  std::string comment;
  EXPECT_EQ(readInto(mesh, file, 0, &comment), TRANSFER_FAIL);
  // The library's own text follows ("cgio_get_label:Node attribute doesn't exist").
  const std::string refusal = "CGNS import of " + file + ": the file is not a CGNS file that can be read: ";
  EXPECT_EQ(comment.rfind(refusal, 0), 0u) << comment;
  EXPECT_GT(comment.size(), refusal.size()) << comment;
  EXPECT_EQ(mesh.get_number_of_nodes(), 1);
  EXPECT_TRUE(mesh.look_for_node(77));
}
