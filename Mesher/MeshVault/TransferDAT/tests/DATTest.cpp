#include "../../Driver/tests/DriverTestSupport.h"
#include "MutationSupport.h"

#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "TransferDATKMDataMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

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
  // The records of no kind the import builds are named in a warning, where they were dropped
  // and the file reported as read whole.
  ASSERT_EQ(reader.Execute(false), TRANSFER_WARN_SKIPPED);
  const std::string why = reader.get_mesh_error()->comment;
  for (const char* code : {"1 of code 305", "1 of code 313", "1 of code 327", "1 of code 405", "1 of code 524"})
    EXPECT_NE(why.find(code), std::string::npos) << why;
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

// A type code holds the node count in two digits: a polygon or polyhedron of 100 nodes or more
// has no code (400 + 100 reads as a polyhedron of no nodes) and would put the records after it
// out of step.
TEST(DATDriver, ElementsTooLargeForATypeCodeAreLeftOutAndReported) {
  KMESHDataMesh mesh(1, true);
  std::vector<int> ring;
  for (int k = 0; k < 100; ++k) {
    mesh.add_node_and_id(std::cos(2 * M_PI * k / 100), std::sin(2 * M_PI * k / 100), 0, k + 1);
    ring.push_back(k + 1);
  }
  mesh.add_node_and_id(0, 0, 1, 101);
  mesh.add_poly_face_and_id(ring, 1);
  mesh.add_face_and_id(1, 2, 3, 2);
  mesh.add_volume_and_id(1, 26, 51, 101, 3);
  const std::vector<int> small(ring.begin(), ring.begin() + 99);
  mesh.add_poly_face_and_id(small, 4);
  TransferDATKMDataWriteMesh writer;
  writer.set_file_name(path("large.dat"));
  writer.set_mesh(&mesh);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  EXPECT_NE(writer.get_mesh_error()->comment.find("1 polygon(s) or polyhedra"), std::string::npos)
      << writer.get_mesh_error()->comment;
  const std::string text = readFile(path("large.dat"));
  EXPECT_EQ(text.rfind("101 3\n", 0), 0u) << text.substr(0, 20);
  EXPECT_NE(text.find("\n4 499 "), std::string::npos);

  KMESHDataMesh back(2, true);
  TransferDATKMDataReadMesh reader;
  reader.set_file_name(path("large.dat"));
  reader.set_mesh(&back);
  ASSERT_EQ(reader.Execute(false), TRANSFER_WARN_SKIPPED);
  EXPECT_NE(reader.get_mesh_error()->comment.find("1 element record(s) of no kind the import builds (1 of code 499)"),
            std::string::npos)
      << reader.get_mesh_error()->comment;
  EXPECT_EQ(back.get_number_of_nodes(), 101);
  ASSERT_TRUE(back.look_for_element(2));
  ASSERT_TRUE(back.look_for_element(3));
  EXPECT_EQ(back.look_for_element(3)->get_mesh_node(3), back.look_for_node(101));
  EXPECT_EQ(back.get_number_of_faces() + back.get_volumes_count(), 2);
}

TEST(DATDriver, HostileFilesLeaveTheMeshAsItWas) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"more nodes than the file holds", "3 0\n1 0 0 0\n2 1 0 0\n"},
      {"a letter among the coordinates", "1 0\n1 0 x 0\n"},
      {"an element that ends early", "3 1\n1 0 0 0\n2 1 0 0\n3 0 1 0\n7 203 1 2\n"},
      {"a bad node id", "1 0\n0 0 0 0\n"},
      // Records beyond the count line's were dropped and the file read as whole.
      {"more elements than the count line says", "3 1\n1 0 0 0\n2 1 0 0\n3 0 1 0\n1 203 1 2 3\n2 203 1 3 2\n"},
      {"more nodes than the count line says", "2 1\n1 0 0 0\n2 1 0 0\n3 0 1 0\n1 102 1 2\n"},
      {"no count line", ""}};
  EXPECT_EQ(refusedAll(cases, path("hostile.dat"),
                       [&](KMESHDataMesh& mesh) {
                         TransferDATKMDataReadMesh reader;
                         reader.set_file_name(path("hostile.dat"));
                         reader.set_mesh(&mesh);
                         return reader.Execute(false);
                       }),
            "");
  // CRLF line ends are fine; a record of a code the import builds nothing of is named.
  writeFile(path("crlf.dat"), "4 2\r\n1 0 0 0\r\n2 1 0 0\r\n3 0 1 0\r\n4 0 0 1\r\n1 305 1 2 3 4 4\r\n2 304 1 3 2 4\r\n");
  KMESHDataMesh mesh(2, true);
  TransferDATKMDataReadMesh reader;
  reader.set_file_name(path("crlf.dat"));
  reader.set_mesh(&mesh);
  EXPECT_EQ(reader.Execute(false), TRANSFER_WARN_SKIPPED);
  EXPECT_NE(reader.get_mesh_error()->comment.find("(1 of code 305)"), std::string::npos) << reader.get_mesh_error()->comment;
  EXPECT_EQ(mesh.get_number_of_nodes(), 4);
  EXPECT_EQ(mesh.get_num_elements(), 1);  // the pyramid is not read
  EXPECT_TRUE(mesh.look_for_element(2));
}

namespace {

// Reads a file with the reader into a mesh that holds one node: "read", "refused" or what went wrong.
std::string readDatOutcome(const std::string& file) {
  TransferDATKMDataReadMesh reader;
  return DriverTest::readOutcome(reader, file);
}

}  // namespace

// The element code is one value for the node count and the kind: 2^32 + 306 once read two
// node ids and built a prism from six. Codes outside 0 to 999 are refused.
TEST(DATDriver, ElementCodesOutOfRangeAreRefused) {
  EXPECT_EQ(readDatOutcome(std::string(TRANSFERDAT_TEST_DATA) + "/overread_code_2e32_plus_306.dat"), "refused");
  const std::string nodes = "6 1\n1 0 0 0\n2 1 0 0\n3 0 1 0\n4 0 0 1\n5 1 0 1\n6 0 1 1\n";
  EXPECT_EQ(refusedAll({{"code 2^32 + 306", nodes + "1 4294967602 1 2\n"},
                        {"negative code", nodes + "1 -306 1 2 3 4 5 6\n"},
                        {"code 1306", nodes + "1 1306 1 2 3 4 5 6\n"}},
                       path("code.dat"),
                       [&](KMESHDataMesh& mesh) {
                         TransferDATKMDataReadMesh reader;
                         reader.set_file_name(path("code.dat"));
                         reader.set_mesh(&mesh);
                         return reader.Execute(false);
                       }),
            "");
  writeFile(path("prism.dat"), nodes + "1 306 1 2 3 4 5 6\n");
  EXPECT_EQ(readDatOutcome(path("prism.dat")), "read");
}

// Damaged copies of a file with every kind, each read in a child process: read or refused,
// never a crash, hang, exit or exception.
TEST(DATDriver, MutantsAreReadOrRefused) {
  KMESHDataMesh mesh(1, true);
  buildAllKinds(mesh);
  TransferDATKMDataWriteMesh writer;
  writer.set_file_name(path("mutant-base.dat"));
  writer.set_mesh(&mesh);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const MutationTest::Summary s =
      MutationTest::runMutants(readFile(path("mutant-base.dat")), path("mutant.dat"), 3000, 300, readDatOutcome);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
}

// The file with every kind cut at every sixteenth, with bytes flipped and numbers and words made
// extreme, each read in a child with the limits of its size: refused, or read (a copy cut short
// as whole as the file), never a crash, hang or exit; and the samples that stopped other
// readers, refused.
TEST(DATDriver, DamagedCopiesAndHostileSamplesAreReadWholeOrRefused) {
  KMESHDataMesh mesh(1, true);
  buildAllKinds(mesh);
  TransferDATKMDataWriteMesh writer;
  writer.set_file_name(path("damaged-base.dat"));
  writer.set_mesh(&mesh);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  auto read = [](const std::string& file) {
    TransferDATKMDataReadMesh reader;
    return DriverTest::readSummary(reader, file);
  };
  const MutationTest::Summary s = MutationTest::runDamagedCopies(readFile(path("damaged-base.dat")), path("damaged.dat"), read);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  const MutationTest::SampleRun samples =
      MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, path("hostile-sample.dat"),
                                       [&](const std::string& file) { return read(file); });
  EXPECT_GT(samples.tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
}

// Records the data mesh refuses were lost without a word: a node id given twice (the elements
// then take the first node's place) and elements naming a node the file does not hold.
TEST(DATDriver, RecordsTheMeshRefusesAreCountedInAWarning) {
  writeFile(path("refused.dat"),
            "4 3\n1 0 0 0\n2 1 0 0\n3 0 1 0\n2 7 7 7\n1 203 1 2 3 \n2 203 1 2 9 \n3 102 3 8 \n");
  KMESHDataMesh mesh(2, true);
  TransferDATKMDataReadMesh reader;
  reader.set_file_name(path("refused.dat"));
  reader.set_mesh(&mesh);
  EXPECT_EQ(reader.Execute(false), TRANSFER_WARN_SKIPPED);
  const std::string why = reader.get_mesh_error()->comment;
  EXPECT_NE(why.find("1 node record(s)"), std::string::npos) << why;
  EXPECT_NE(why.find("2 element record(s)"), std::string::npos) << why;
  EXPECT_EQ(mesh.get_number_of_nodes(), 3);
  ASSERT_TRUE(mesh.look_for_node(2));
  EXPECT_EQ(mesh.look_for_node(2)->X(), 1.0);
  EXPECT_EQ(mesh.get_num_elements(), 1);
  EXPECT_TRUE(mesh.look_for_element(1));
}

// A quadratic record (103, 206, 208, 310, 315, 320) is read as the linear element of its corners,
// and its mid-side nodes stay as nodes of no element: that went without a word and the file
// counted as read whole. The import now names those records in a warning; a file of linear
// records alone reads as before.
TEST(DATDriver, QuadraticRecordsReadAsLinearAreNamed) {
  const std::string nodes =
      "1 0 0 0\n2 1 0 0\n3 0 1 0\n4 0 0 1\n5 0.5 0 0\n6 0.5 0.5 0\n7 0 0.5 0\n8 0 0 0.5\n9 0.5 0 0.5\n10 0 0.5 0.5\n";
  const struct {
    const char* elements;
    int count;
    const char* said;  // empty: read whole, no warning
  } cases[] = {
      {"1 304 1 2 3 4 \n2 203 1 2 3 \n3 102 1 2 \n", 3, ""},
      {"1 310 1 2 3 4 5 6 7 8 9 10 \n2 206 1 2 3 5 6 7 \n3 103 1 2 5 \n4 102 1 3 \n", 4,
       "3 quadratic element record(s) (1 of code 103, 1 of code 206, 1 of code 310) were read as the linear elements "
       "of their corners"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elements);
    writeFile(path("quadratic.dat"), "10 " + std::to_string(c.count) + "\n" + nodes + c.elements);
    KMESHDataMesh mesh(2, true);
    TransferDATKMDataReadMesh reader;
    reader.set_file_name(path("quadratic.dat"));
    reader.set_mesh(&mesh);
    const bool quiet = std::string(c.said).empty();
    EXPECT_EQ(reader.Execute(false), quiet ? TRANSFER_OK : TRANSFER_WARN_SKIPPED);
    if (!quiet) {
      const std::string why = reader.get_mesh_error()->comment;
      EXPECT_NE(why.find(c.said), std::string::npos) << why;
    }
    EXPECT_EQ(mesh.get_number_of_nodes(), 10);
    EXPECT_EQ(mesh.get_num_elements(), c.count);
    ASSERT_TRUE(mesh.look_for_element(1));
    EXPECT_EQ(mesh.look_for_element(1)->get_number_of_nodes(), 4);
  }
}
