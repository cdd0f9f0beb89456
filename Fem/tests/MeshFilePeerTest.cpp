// Files written by the triangle mesh, read by meshio: the placed cube comes back with its
// counts, area, volume and centre in every format both sides know.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "../../Mesher/meshing/tests/MeshTestSupport.h"
#include "FemTestSupport.h"
#include "Mesh/MeshObject.h"
#include "MeshTestSupport.h"
#include "PythonPeer.h"

using femtest::MeshRef;

// Saves one rotated and shifted unit cube in six formats, has a single Python run read all the
// files back, and compares one printed line per file with the cube's known figures. The list of
// formats drives both the saving and the checking, so its order ties each output line to its file.
TEST(MeshFilePeer, MeshioReadsThePlacedCubeInEveryFormat) {
  const std::string dir = meshtest::scratch();
  // A quarter turn about z and a shift: the centre (0.5, 0.5, 0.5) goes to (2.5, 1.5, -1.5).
  Viraz::Matrix4D placement;
  // Only entries that differ from the identity are set; the expected z of 0.5 - 2 = -1.5 relies on
  // the diagonal entry for z being 1 already.
  placement[0][0] = 0;
  placement[0][1] = -1;
  placement[1][0] = 1;
  placement[1][1] = 0;
  placement[0][3] = 3;
  placement[1][3] = 1;
  placement[2][3] = -2;
  MeshRef cube = femtest::unitCube();
  cube->set_tranformation(placement);
  const std::pair<const char*, MeshCore::MeshIO::Format> formats[] = {
      {"ascii.stl", MeshCore::MeshIO::AsciiSTL}, {"binary.stl", MeshCore::MeshIO::BinarySTL},
      {"cube.obj", MeshCore::MeshIO::OBJ},       {"cube.off", MeshCore::MeshIO::OFF},
      {"ascii.ply", MeshCore::MeshIO::AsciiPLY}, {"binary.ply", MeshCore::MeshIO::BinaryPLY}};
  std::vector<std::string> files;
  for (const auto& [name, format] : formats) {
    files.push_back(dir + "/" + name);
    cube->save(files.back().c_str(), format, nullptr, "cube");
  }
  // STL repeats corners per facet, 12 x 3 = 36, so the script merges points equal to six decimals;
  // otherwise the count would not be 8. The volume sums signed tetrahedra from the origin, so
  // reversed facets would make it negative.
  const std::string script =
      "import sys\n"
      "try:\n"
      "    import meshio, numpy\n"
      "except ImportError:\n"
      "    print('SKIP'); sys.exit(0)\n"
      "for name in sys.argv[1:]:\n"
      "    m = meshio.read(name)\n"
      "    p = numpy.asarray(m.points, dtype=float)\n"
      "    t = numpy.concatenate([c.data for c in m.cells if c.type == 'triangle'])\n"
      "    if name.endswith('.stl'):\n"
      "        p, inverse = numpy.unique(numpy.round(p, 6), axis=0, return_inverse=True)\n"
      "        t = inverse.reshape(-1)[t]\n"
      "    a, b, c = p[t[:, 0]], p[t[:, 1]], p[t[:, 2]]\n"
      "    area = 0.5 * numpy.linalg.norm(numpy.cross(b - a, c - a), axis=1).sum()\n"
      "    volume = numpy.einsum('ij,ij->i', a, numpy.cross(b, c)).sum() / 6.0\n"
      "    centre = p.mean(axis=0)\n"
      "    print(len(p), len(t), '%.6f %.6f %.6f %.6f %.6f' % (area, volume, *centre))\n";
  if (!PythonPeer::usable(KORVAN_PYTHON3, "meshio, numpy")) GTEST_SKIP() << "meshio or numpy is not installed";
  std::string output;
  ASSERT_EQ(meshtest::runPython(dir, script, output, files), 0) << output;
  // The script also exits with 0 when its import fails, so the exit code alone would not reveal
  // that nothing was read.
  ASSERT_NE(output, "SKIP\n") << "meshio or numpy does not import";
  std::istringstream lines(output);
  for (const auto& [name, format] : formats) {
    SCOPED_TRACE(name);
    unsigned long points = 0, facets = 0;
    double area = 0, volume = 0, x = 0, y = 0, z = 0;
    // Stops at the first unreadable line, since the failed stream would fail for the remaining
    // formats too.
    ASSERT_TRUE(lines >> points >> facets >> area >> volume >> x >> y >> z) << output;
    EXPECT_EQ(points, 8u);
    EXPECT_EQ(facets, 12u);
    EXPECT_NEAR(area, 6.0, 1e-5);
    EXPECT_NEAR(volume, 1.0, 1e-5);  // positive: the facets still face outwards
    EXPECT_NEAR(x, 2.5, 1e-5);
    EXPECT_NEAR(y, 1.5, 1e-5);
    EXPECT_NEAR(z, -1.5, 1e-5);
  }
}
