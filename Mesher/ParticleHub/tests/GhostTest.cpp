// Ghost particles at the boundary faces of a mesh-based body.

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>

#include "ANSYSMesh2.h"
#include "AirBody.h"
#include "GhostCreationFromMesh2.h"
#include "MeshParticleGenerator.h"
#include "ParticleHub.h"
#include "ParticleTestSupport.h"
#include "SPHBodies.h"
#include "SPHSystem.h"

namespace {

using SPH::Vecd;

// Builds one tetrahedron on the origin and the three unit points. Nodes and cells are numbered
// from 1, so slot 0 of the coordinates and of the node lists is a filler; the face table has no
// filler, and its row 0 belongs to cell 1. Another order of `corners` changes the winding of the
// faces but not the solid.
SPH::ANSYSMesh2 cornerTet(std::size_t kind = 3, std::vector<std::size_t> corners = {1, 2, 3, 4}) {
  SPH::ANSYSMesh2 m;
  m.nodeCoordinates = {Vecd::Zero(), Vecd(0, 0, 0), Vecd(1, 0, 0), Vecd(0, 1, 0), Vecd(0, 0, 1)};
  m.elementNodeLists = {{0, 0, 0, 0}, corners};
  const std::size_t a = corners[0], b = corners[1], c = corners[2], d = corners[3];
  // A face is its neighbour, its kind and its three nodes. The neighbour starts as 0, and ghost
  // creation replaces it with the ghost's number.
  m.elementFaceLists = {{{0, kind, a, b, c}, {0, kind, a, b, d}, {0, kind, b, c, d}, {0, kind, a, c, d}}};
  m.updateDataForParticleGen();
  return m;
}

/// A body generated from the container with ghost slots of the given factor.
struct Body {
  Body(SPH::ANSYSMesh2& mesh, double factor, bool reserve = true)
      : system({Vecd::Zero(), Vecd::Ones()}, 0.1, "", 1),
        body(system, std::make_shared<SPH::AirBody>("b")),
        ghost(factor) {
    // The steps build on each other: material, particle container, generation from the mesh, then
    // the basic variables. The mesh is read during generation, so a test that alters it afterwards
    // leaves the real particles where they were.
    body.defineMaterial<SPH::Closure<SPH::WeaklyCompressibleFluid, SPH::Viscosity>>(1.0, 10.0, 0.0);
    SPH::BaseParticles& particles = body.defineBaseParticles();
    // Only the first generator is given the ghost object and can reserve slots in it. The other
    // leaves it unreserved, a state that ghost creation has to refuse.
    if (reserve) {
      SPH::ParticleGenerator<SPH::BaseParticles, SPH::Ghost<SPH::ReserveSizeFactor>, SPH::UnstructuredMesh2> g(
          body, particles, ghost, mesh);
      g.generateParticlesWithGeometricVariables();
    } else {
      SPH::ParticleGenerator<SPH::BaseParticles, SPH::UnstructuredMesh2> g(body, particles, mesh);
      g.generateParticlesWithGeometricVariables();
    }
    particles.initializeBasicParticleVariables();
  }
  Vecd position(std::size_t i) {
    return body.getBaseParticles().getVariableDataByName<Vecd>("Position")[i];
  }
  // The body is constructed from the system, so the system is declared first; members are
  // destroyed in reverse order, so the body goes while its system still exists.
  SPH::SPHSystem system;
  SPH::FluidBody body;
  SPH::Ghost<SPH::ReserveSizeFactor> ghost;
};

}  // namespace

TEST(ParticleGhosts, OneTetrahedronGetsFourGhostsAtItsFaceCentroids) {
  SPH::ANSYSMesh2 mesh = cornerTet();
  Body b(mesh, 11.0);
  // One real particle with factor 11 gives 11 slots. Four of them are used, directly behind the
  // real particle in slot 0, hence the range from 1 to 5.
  EXPECT_EQ(b.ghost.getGhostSize(), 11u);
  SPH::GhostCreationFromMesh2 ghosts(b.body, mesh, b.ghost);
  EXPECT_EQ(b.ghost.GhostBound(), (SPH::ParticleRange{1, 5}));
  // Both tables follow the face order of cornerTet. The third face lies in the plane x + y + z =
  // 1, so its normal towards the cell's centre points back to the origin.
  const Vecd centroids[] = {Vecd(1, 1, 0) / 3, Vecd(1, 0, 1) / 3, Vecd(1, 1, 1) / 3, Vecd(0, 1, 1) / 3};
  const Vecd normals[] = {Vecd(0, 0, 1), Vecd(0, 1, 0), -Vecd(1, 1, 1).normalized(), Vecd(1, 0, 0)};
  ASSERT_EQ(ghosts.ghostIndexByKind.size(), 50u);
  ASSERT_EQ(ghosts.ghostIndexByKind[3].size(), 4u);
  for (std::size_t f = 0; f < 4; ++f) {
    const std::size_t g = 1 + f;
    EXPECT_EQ(ghosts.ghostIndexByKind[3][f], g);
    EXPECT_EQ(ghosts.realIndexByKind[3][f], 0u);
    EXPECT_TRUE(b.position(g).isApprox(centroids[f], 1e-15)) << f;
    EXPECT_TRUE(ghosts.ghostNormalByKind[3][f].isApprox(normals[f], 1e-15)) << f;
    // Neighbours are numbered from 1 and particle slots from 0, so the ghost in slot 1 appears in
    // the face as 2.
    EXPECT_EQ(mesh.elementFaceLists[0][f][0], g + 1);
    // The ghost's own entry: four faces leading back to cell 1.
    ASSERT_EQ(mesh.elementFaceLists[g].size(), 4u);
    for (const auto& face : mesh.elementFaceLists[g]) {
      EXPECT_EQ(face[0], 1u);
      EXPECT_EQ(face[1], 3u);
      EXPECT_EQ(face[2], mesh.elementFaceLists[0][f][2]);
    }
  }
  EXPECT_EQ(mesh.elementFaceLists.size(), 5u);
  // The first face's centroid is exactly (1/3, 1/3, 0), normal (0, 0, 1) towards the centre.
  EXPECT_EQ(b.position(1), Vecd(1.0 / 3, 1.0 / 3, 0));
  EXPECT_EQ(ghosts.ghostNormalByKind[3][0], Vecd(0, 0, 1));
  // Apart from its position a ghost carries its real particle's variables.
  SPH::BaseParticles& p = b.body.getBaseParticles();
  // The volume of this tetrahedron is 1 * 1 * 1 / 6, and each ghost repeats it, along with the ids
  // of real particle 0.
  for (std::size_t g = 1; g <= 4; ++g) {
    EXPECT_EQ(p.getVariableDataByName<std::size_t>("OriginalID")[g], 0u);
    EXPECT_EQ(p.getVariableDataByName<SPH::Real>("VolumetricMeasure")[g], 1.0 / 6.0);
    EXPECT_EQ(p.getSortedIds()[g], 0u);
  }
  for (std::size_t k = 0; k < 50; ++k)
    if (k != 3) {
      EXPECT_TRUE(ghosts.ghostIndexByKind[k].empty());
    }
}

TEST(ParticleGhosts, SharedFacesGetNoGhostAndNormalsPointInwardsWhateverTheOrder) {
  // Faces of kind 2 count as shared between cells, so the ghost range stays empty at {1, 1}
  // although slots were reserved.
  SPH::ANSYSMesh2 shared = cornerTet(2);
  Body b(shared, 11.0);
  SPH::GhostCreationFromMesh2 none(b.body, shared, b.ghost);
  EXPECT_EQ(b.ghost.GhostBound(), (SPH::ParticleRange{1, 1}));
  for (const auto& list : none.ghostIndexByKind) EXPECT_TRUE(list.empty());

  // With nodes 2 and 3 swapped, the first face runs (0,0,0), (0,1,0), (1,0,0) and its cross
  // product is (0,0,-1), away from the centre at z = 0.25. The normal has to be turned round for
  // the checks below to hold.
  SPH::ANSYSMesh2 reversed = cornerTet(3, {1, 3, 2, 4});
  Body r(reversed, 11.0);
  SPH::GhostCreationFromMesh2 ghosts(r.body, reversed, r.ghost);
  const Vecd centre = r.position(0);
  for (std::size_t f = 0; f < 4; ++f) {
    const Vecd& n = ghosts.ghostNormalByKind[3][f];
    EXPECT_NEAR(n.norm(), 1.0, 1e-15);
    EXPECT_GT((centre - r.position(1 + f)).dot(n), 0.0) << f;
  }
}

TEST(ParticleGhosts, ReservationLimitsAndRefusals) {
  {
    SPH::ANSYSMesh2 mesh = cornerTet();
    // Four slots for four faces is the tightest reservation that works; the next block has one
    // slot too few.
    Body exact(mesh, 4.0);
    EXPECT_NO_THROW(SPH::GhostCreationFromMesh2(exact.body, mesh, exact.ghost));
  }
  {
    SPH::ANSYSMesh2 mesh = cornerTet();
    Body tooFew(mesh, 3.0);
    EXPECT_THROW(SPH::GhostCreationFromMesh2(tooFew.body, mesh, tooFew.ghost), std::runtime_error);
  }
  {
    SPH::ANSYSMesh2 mesh = cornerTet();
    Body unreserved(mesh, 11.0, false);
    EXPECT_THROW(SPH::GhostCreationFromMesh2(unreserved.body, mesh, unreserved.ghost), std::runtime_error);
  }
  // Each entry breaks one rule of the face table: a kind past the 50 lists (0 to 49), a face with
  // fewer than five entries, node 40 where only slots 0 to 4 exist, and a table without a row for
  // the cell.
  const struct {
    const char* why;
    std::function<void(SPH::ANSYSMesh2&)> spoil;
  } cases[] = {
      {"kind 50", [](SPH::ANSYSMesh2& m) { m.elementFaceLists[0][1][1] = 50; }},
      {"short face", [](SPH::ANSYSMesh2& m) { m.elementFaceLists[0][2].resize(3); }},
      {"node beyond", [](SPH::ANSYSMesh2& m) { m.elementFaceLists[0][3][3] = 40; }},
      {"short table", [](SPH::ANSYSMesh2& m) { m.elementFaceLists.clear(); }},
  };
  for (const auto& c : cases) {
    SPH::ANSYSMesh2 mesh = cornerTet();
    Body b(mesh, 11.0);
    // The mesh is spoiled only after the body has its particle, so the exception must come from
    // ghost creation and not from generating the particles.
    c.spoil(mesh);
    EXPECT_THROW(SPH::GhostCreationFromMesh2(b.body, mesh, b.ghost), std::runtime_error) << c.why;
    // A refused mesh must not leave part of its ghosts behind: the range in use is still empty.
    EXPECT_EQ(b.ghost.GhostBound().second, b.ghost.GhostBound().first) << c.why;
  }
  // A body without "Position".
  SPH::SPHSystem system({Vecd::Zero(), Vecd::Ones()}, 0.1, "", 1);
  SPH::FluidBody body(system, std::make_shared<SPH::AirBody>("p"));
  body.defineMaterial<SPH::Closure<SPH::WeaklyCompressibleFluid, SPH::Viscosity>>(1.0, 10.0, 0.0);
  // No generator runs on this body, so nothing has registered its positions.
  body.defineBaseParticles();
  SPH::Ghost<SPH::ReserveSizeFactor> ghost(11.0);
  SPH::ANSYSMesh2 mesh = cornerTet();
  // The ghost is unreserved here too, which is refused on its own as shown above. Checking the
  // message proves that the missing variable was the reason.
  try {
    SPH::GhostCreationFromMesh2 g(body, mesh, ghost);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Position"), std::string::npos);
  }
}

TEST(ParticleGhosts, CollinearCornersGiveAZeroNormalAndAWarning) {
  SPH::ANSYSMesh2 mesh = cornerTet();
  Body b(mesh, 11.0);
  // The added node gets number 5. The real particle was placed before this change and does not
  // move.
  mesh.nodeCoordinates.push_back(Vecd(2, 0, 0));
  mesh.elementFaceLists[0][0] = {0, 3, 1, 2, 5};  // (0,0,0), (1,0,0), (2,0,0)
  testing::internal::CaptureStderr();
  SPH::GhostCreationFromMesh2 ghosts(b.body, mesh, b.ghost);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Warning: "), std::string::npos);
  // The cross product of collinear edges is zero and has no direction. The exact zero shows that
  // it was not divided by its length, which would have given NaN.
  EXPECT_EQ(ghosts.ghostNormalByKind[3][0], Vecd::Zero());
  EXPECT_TRUE(std::isfinite(b.position(1).norm()));
}

TEST(ParticleGhosts, TriangleCellsMakeOneGhostEach) {
  SPH::ANSYSMesh2 tri;
  tri.nodeCoordinates = {Vecd::Zero(), Vecd(0, 0, 0), Vecd(2, 0, 0), Vecd(0, 2, 0)};
  tri.elementNodeLists = {{0, 0, 0, 0}, {1, 2, 3}};
  // A triangle has one real face; the three rows of zeros pad the cell to four. Kind 0 marks them
  // as unused, so they must get no ghost.
  tri.elementFaceLists = {{{0, 3, 1, 2, 3}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}};
  tri.updateDataForParticleGen();
  Body b(tri, 11.0);
  SPH::GhostCreationFromMesh2 ghosts(b.body, tri, b.ghost);
  ASSERT_EQ(ghosts.ghostIndexByKind[3].size(), 1u);
  // The centroid of (0,0,0), (2,0,0) and (0,2,0) has x = y = 2/3.
  EXPECT_TRUE(b.position(1).isApprox(Vecd(2.0 / 3, 2.0 / 3, 0)));
  EXPECT_TRUE(ghosts.ghostIndexByKind[0].empty());
}

TEST(ParticleGhosts, AFaceWhosePlaneHoldsTheParticleKeepsItsNormal) {
  SPH::ANSYSMesh2 mesh = cornerTet();
  Body b(mesh, 11.0);
  mesh.nodeCoordinates.push_back(Vecd(0, 1, 1));
  mesh.elementFaceLists[0][0] = {0, 3, 1, 2, 5};  // plane through (0.25, 0.25, 0.25)
  SPH::GhostCreationFromMesh2 ghosts(b.body, mesh, b.ghost);
  // The corners give (1,0,0) x (0,1,1) = (0,-1,1), whose dot product with (0.25,0.25,0.25) is 0.
  // The particle is on neither side, so the order of the corners decides the direction.
  EXPECT_TRUE(ghosts.ghostNormalByKind[3][0].isApprox(Vecd(0, -1, 1).normalized(), 1e-15));
}

TEST(ParticleGhosts, TheTrianglesOfATiltedShellKeepTheirCornersNormal) {
  // A shell of 2 x 12 x 12 triangles, all of one orientation, in a tilted plane, near the
  // origin and far from it. A triangle's particle lies in its own face's plane, so each ghost
  // keeps the normal its corners give: the shell's normals all point one way.
  const Eigen::Matrix3d tilt = Eigen::AngleAxisd(0.7, Vecd(1, 2, 3).normalized()).toRotationMatrix();
  for (const Vecd& origin : {Vecd(0, 0, 0), Vecd(1000, -2000, 500)}) {
    const int n = 12;
    SPH::ANSYSMesh2 shell;
    shell.nodeCoordinates = {Vecd::Zero()};
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
        shell.nodeCoordinates.push_back(origin + tilt * Vecd(0.37 * i, 0.29 * j, 0));
    // Numbers start at 1 and a row holds n + 1 = 13 nodes, so node(0, 1) is 14.
    auto node = [&](int i, int j) { return std::size_t(1 + i + (n + 1) * j); };
    shell.elementNodeLists = {{0, 0, 0, 0}};
    // Each rectangle is cut along the diagonal from (i, j) to (i + 1, j + 1). Both halves run
    // counter-clockwise, so before the tilt both corner normals point along +z.
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        for (const std::vector<std::size_t>& t :
             {std::vector<std::size_t>{node(i, j), node(i + 1, j), node(i + 1, j + 1)},
              std::vector<std::size_t>{node(i, j), node(i + 1, j + 1), node(i, j + 1)}}) {
          shell.elementNodeLists.push_back(t);
          shell.elementFaceLists.push_back(
              {{0, 3, t[0], t[1], t[2]}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
        }
    shell.updateDataForParticleGen();
    Body b(shell, 11.0);
    SPH::GhostCreationFromMesh2 ghosts(b.body, shell, b.ghost);
    const Vecd up = tilt * Vecd(0, 0, 1);
    ASSERT_EQ(ghosts.ghostNormalByKind[3].size(), std::size_t(2 * n * n));
    std::size_t flipped = 0;
    for (const Vecd& normal : ghosts.ghostNormalByKind[3]) {
      // The absolute value tests the plane alone; the sign is counted separately so that one
      // message reports how many of the 288 normals were turned.
      EXPECT_NEAR(std::abs(normal.dot(up)), 1.0, 1e-12);
      if (normal.dot(up) < 0) ++flipped;
    }
    EXPECT_EQ(flipped, 0u) << "of " << 2 * n * n << " triangles at " << origin.transpose();
  }
  // A small tetrahedron far from the origin, in either corner order, still gets normals
  // towards its particle: its particle lies far more than the rounding off each face.
  for (const std::vector<std::size_t>& corners : {std::vector<std::size_t>{1, 2, 3, 4}, {1, 3, 2, 4}}) {
    SPH::ANSYSMesh2 tet;
    // Doubles near 1e5 are about 1.5e-11 apart, tiny against the edges of 1e-3.
    const Vecd base(1e5, -1e5, 1e5);
    tet.nodeCoordinates = {Vecd::Zero(), base, base + tilt * Vecd(1e-3, 0, 0), base + tilt * Vecd(0, 1e-3, 0),
                           base + tilt * Vecd(0, 0, 1e-3)};
    tet.elementNodeLists = {{0, 0, 0, 0}, corners};
    const std::size_t a = corners[0], c1 = corners[1], c2 = corners[2], d = corners[3];
    tet.elementFaceLists = {{{0, 3, a, c1, c2}, {0, 3, a, c1, d}, {0, 3, c1, c2, d}, {0, 3, a, c2, d}}};
    tet.updateDataForParticleGen();
    Body b(tet, 11.0);
    SPH::GhostCreationFromMesh2 ghosts(b.body, tet, b.ghost);
    // The dot product is the particle's distance from the face's plane: 2.5e-4 for the three faces
    // at the corner, about 1.4e-4 for the slanted one. The bound 1e-5 still fails a zero or
    // reversed normal.
    for (std::size_t f = 0; f < 4; ++f)
      EXPECT_GT((b.position(0) - b.position(1 + f)).dot(ghosts.ghostNormalByKind[3][f]), 1e-5) << f;
  }
}

TEST(ParticleGhosts, GmshBoxAndCylinderGetAGhostPerFaceWithNormalsIntoTheirCells) {
  // The hub hands every face of a part's tetrahedra over as a boundary face: each cell gets
  // four ghosts at its face centroids, each face's normal pointing into its cell. On the body's
  // surface (the faces of one cell only) the reversed normal is the body's outward normal: the
  // box's side normals, the cylinder's caps and its radial direction; the surface faces cover
  // the body's surface area. A face two cells share gets a ghost from each at one place, with
  // opposite normals.
  if (!pt_test::pythonHas({"gmsh"})) GTEST_SKIP() << "python3 has no gmsh";
  const std::string dir = pt_test::scratchDir();
  for (const std::string shape : {"box", "cylinder"}) {
    const std::string file = dir + "/" + shape + ".txt";
    QByteArray out;
    ASSERT_TRUE(pt_test::runPython("gmsh_cells.py", {QString::fromStdString(shape), "1", QString::fromStdString(file)}, out));
    const pt_test::GmshCells gmsh = pt_test::readGmshCells(file);
    std::unique_ptr<kvMsh::KorvanMesh> part(pt_test::makePart(gmsh.nodes, gmsh.cells, 4));
    SPH::ANSYSMesh2 mesh;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(kvSPH::GetParticleHub()->fillMeshData(part.get(), &mesh));
    mesh.updateDataForParticleGen();
    testing::internal::GetCapturedStdout();
    const std::size_t n = gmsh.cells.size();
    ASSERT_EQ(mesh.elementCenters.size(), n);
    Body b(mesh, 11.0);
    SPH::GhostCreationFromMesh2 ghosts(b.body, mesh, b.ghost);
    // Real particles fill slots 0 to n - 1 and the 4n ghosts follow, which fits since the factor
    // 11 exceeds the four faces of a cell.
    ASSERT_EQ(b.ghost.GhostBound(), (SPH::ParticleRange{n, 5 * n})) << shape;
    ASSERT_EQ(ghosts.ghostIndexByKind[3].size(), 4 * n);
    ASSERT_EQ(mesh.elementFaceLists.size(), 5 * n);

    std::map<std::array<int, 3>, std::vector<std::size_t>> byCorners;  // ghosts of a face
    std::map<int, Vecd> at;
    for (const auto& [nodeId, p] : gmsh.nodes) at[nodeId] = Vecd(p[0], p[1], p[2]);
    // Must list the faces in the order in which the hub writes them, because the checks below tie
    // a face's position in its cell to its ghost slot.
    const int faceCorners[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}};
    for (std::size_t e = 0; e < n; ++e)
      for (int f = 0; f < 4; ++f) {
        // Ghosts are numbered cell by cell and face by face. With n = 100, face 3 of cell 2 has k
        // = 11 and slot 111.
        const std::size_t k = 4 * e + f, g = n + k;
        ASSERT_EQ(ghosts.ghostIndexByKind[3][k], g);
        ASSERT_EQ(ghosts.realIndexByKind[3][k], e);
        std::array<int, 3> corners{};
        Vecd centroid = Vecd::Zero();
        for (int c = 0; c < 3; ++c) {
          corners[c] = gmsh.cells[e][faceCorners[f][c]];
          // Stops here because operator[] on the map would insert an unknown node with meaningless
          // coordinates.
          ASSERT_TRUE(at.count(corners[c])) << "no node " << corners[c];
          centroid += at[corners[c]];
        }
        centroid /= 3.0;
        EXPECT_LT((b.position(g) - centroid).norm(), 1e-14) << shape << " cell " << e << " face " << f;
        EXPECT_EQ(mesh.elementFaceLists[e][f][0], g + 1);
        EXPECT_EQ(mesh.elementFaceLists[g][0][0], e + 1);
        const Vecd& normal = ghosts.ghostNormalByKind[3][k];
        EXPECT_NEAR(normal.norm(), 1.0, 1e-12);
        EXPECT_GT((b.position(e) - b.position(g)).dot(normal), 0.0) << shape << " cell " << e << " face " << f;
        // Two cells list their common face in different corner orders; sorting turns both 9, 3, 7
        // and 7, 9, 3 into the key 3, 7, 9.
        std::sort(corners.begin(), corners.end());
        byCorners[corners].push_back(k);
      }

    double surface = 0.0;
    std::size_t onSurface = 0, shared = 0;
    for (const auto& [corners, list] : byCorners) {
      ASSERT_LE(list.size(), 2u) << "a face of three cells";
      if (list.size() == 2) {
        ++shared;
        const std::size_t g0 = n + list[0], g1 = n + list[1];
        EXPECT_LT((b.position(g0) - b.position(g1)).norm(), 1e-14);
        // Each normal points into its own cell, and the two cells lie on opposite sides of the
        // face.
        EXPECT_NEAR(ghosts.ghostNormalByKind[3][list[0]].dot(ghosts.ghostNormalByKind[3][list[1]]), -1.0, 1e-12);
        EXPECT_NE(ghosts.realIndexByKind[3][list[0]], ghosts.realIndexByKind[3][list[1]]);
        continue;
      }
      ++onSurface;
      const Vecd outward = -ghosts.ghostNormalByKind[3][list[0]];
      const Vecd g = b.position(n + list[0]);
      // Half the length of the cross product of two edges is the triangle's area.
      surface += 0.5 * (at[corners[1]] - at[corners[0]]).cross(at[corners[2]] - at[corners[0]]).norm();
      if (shape == "box") {
        const double lo[3] = {0, 0, 0}, hi[3] = {1.0, 0.6, 0.4};
        // A surface triangle's centroid lies inside one side of the box, so exactly one coordinate
        // meets a bound. A count of 0 would mean a face inside the box that found no partner.
        int sides = 0;
        for (int a = 0; a < 3; ++a) {
          Vecd axis = Vecd::Zero();
          axis[a] = 1.0;
          if (std::abs(g[a] - lo[a]) < 1e-12) {
            ++sides;
            EXPECT_NEAR(outward.dot(-axis), 1.0, 1e-12) << g.transpose();
          } else if (std::abs(g[a] - hi[a]) < 1e-12) {
            ++sides;
            EXPECT_NEAR(outward.dot(axis), 1.0, 1e-12) << g.transpose();
          }
        }
        EXPECT_EQ(sides, 1) << "a surface face off the box's sides at " << g.transpose();
      } else if (std::abs(g[2]) < 1e-12 || std::abs(g[2] - 1.0) < 1e-12) {
        EXPECT_NEAR(outward[2], g[2] < 0.5 ? -1.0 : 1.0, 1e-12) << g.transpose();
      } else {
        // The cylinder's axis is the z axis, so dropping z gives the radial direction. A flat
        // facet follows it only roughly, hence the loose bound of 0.8, about 37 degrees.
        const Vecd radial = Vecd(g[0], g[1], 0).normalized();
        EXPECT_GT(outward.dot(radial), 0.8) << g.transpose();
        EXPECT_NEAR(outward[2], 0.0, 0.3) << g.transpose();
      }
    }
    // Every cell face is counted once: two cells with one common face give 2 * 1 + 6 = 8 = 4 * 2.
    EXPECT_EQ(2 * shared + onSurface, 4 * n);
    EXPECT_GT(shared, onSurface / 2) << shape;
    // The cylinder's facets are chords of its round side: their area is a little less.
    const double area = shape == "box" ? 2 * (1.0 * 0.6 + 1.0 * 0.4 + 0.6 * 0.4)
                                       : 2 * M_PI * 0.4 * 0.4 + 2 * M_PI * 0.4 * 1.0;
    // Flat sides are tiled exactly, so the box must reach 2.48 to within rounding, while the
    // cylinder may miss its 3.52 by 2 percent.
    EXPECT_NEAR(surface, area, shape == "box" ? 1e-12 : 0.02 * area) << shape;
  }
}
