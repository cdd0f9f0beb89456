#include "../../Driver/tests/DriverTestSupport.h"

#include "DriverCGNS_Write.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <cgnslib.h>

#include <gtest/gtest.h>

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
  EXPECT_EQ(comparePeer(expected, parsePeerElements(r.out), false), "") << name << "\n" << r.out;
  EXPECT_EQ(comparePeerNodes(r.out, mesh, mesh.get_number_of_nodes()), "") << name;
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
