#include "../../Driver/tests/DriverTestSupport.h"

#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "TransferDATKMDataMesh.h"

#include <gtest/gtest.h>

using namespace DriverTest;

namespace {
std::string path(const std::string& name) { return scratch("dat", name); }
}  // namespace

TEST(DATDriver, RoundTripKeepsCoordinatesAndCorners) {
  KMESHDataMesh mesh(1, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh);
  TransferDATKMDataWriteMesh writer;
  writer.set_file_name(path("all.dat"));
  writer.set_mesh(&mesh);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("all.dat"));
  EXPECT_NE(text.find(" 405 "), std::string::npos);  // the pentagon
  EXPECT_NE(text.find(" 524 "), std::string::npos);  // the polyhedron's 24 face nodes

  KMESHDataMesh back(2, true);
  TransferDATKMDataReadMesh reader;
  reader.set_file_name(path("all.dat"));
  reader.set_mesh(&back);
  ASSERT_EQ(reader.Execute(false), TRANSFER_OK);
  ASSERT_EQ(back.get_number_of_nodes(), mesh.get_number_of_nodes());
  EXPECT_EQ(sameNodes(mesh, back), mesh.get_number_of_nodes());
  // Quadratic records give the linear element of their corners, forward as written.
  for (const FixtureElement& x : all) {
    const KMDataMeshElem* b = back.look_for_element(x.id);
    const bool read = x.shape != KMDataNodeOrder::NoShape && x.shape != KMDataNodeOrder::Pyr5 && x.shape != KMDataNodeOrder::Pyr13 &&
                      x.shape != KMDataNodeOrder::Hex27;
    ASSERT_EQ(b != nullptr, read) << x.kind;
    if (!b) continue;
    const KMDataMeshElem* a = mesh.look_for_element(x.id);
    for (int k = 0; k < b->get_number_of_nodes(); ++k) EXPECT_EQ(b->get_mesh_node(k), back.look_for_node(int(a->get_mesh_node(k)->get_id()))) << x.kind;
    EXPECT_NEAR(measureOf(b), x.measure, 1e-12) << x.kind;
  }
}

TEST(DATDriver, HostileFilesLeaveTheMeshAsItWas) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"more nodes than the file holds", "3 0\n1 0 0 0\n2 1 0 0\n"},
      {"a letter among the coordinates", "1 0\n1 0 x 0\n"},
      {"an element that ends early", "3 1\n1 0 0 0\n2 1 0 0\n3 0 1 0\n7 203 1 2\n"},
      {"a bad node id", "1 0\n0 0 0 0\n"},
      {"no count line", ""}};
  EXPECT_EQ(refusedAll(cases, path("hostile.dat"),
                       [&](KMESHDataMesh& mesh) {
                         TransferDATKMDataReadMesh reader;
                         reader.set_file_name(path("hostile.dat"));
                         reader.set_mesh(&mesh);
                         return reader.Execute(false);
                       }),
            "");
  // CRLF line ends and unknown codes are fine.
  writeFile(path("crlf.dat"), "4 2\r\n1 0 0 0\r\n2 1 0 0\r\n3 0 1 0\r\n4 0 0 1\r\n1 305 1 2 3 4 4\r\n2 304 1 3 2 4\r\n");
  KMESHDataMesh mesh(2, true);
  TransferDATKMDataReadMesh reader;
  reader.set_file_name(path("crlf.dat"));
  reader.set_mesh(&mesh);
  EXPECT_EQ(reader.Execute(false), TRANSFER_OK);
  EXPECT_EQ(mesh.get_number_of_nodes(), 4);
  EXPECT_EQ(mesh.get_num_elements(), 1);  // the pyramid is not read
  EXPECT_TRUE(mesh.look_for_element(2));
}
