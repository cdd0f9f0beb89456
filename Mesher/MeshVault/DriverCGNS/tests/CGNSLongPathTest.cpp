#include "../../Driver/tests/DriverTestSupport.h"

#include "DriverCGNS_Read.h"
#include "DriverCGNS_Write.h"
#include "KMESHDataMesh.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace DriverTest;

// The CGNS library formats its messages, file name included, into a buffer of 200 characters:
// files deep in a folder tree (a checkout at a long path) are written, read, refused and
// reported by their own names, and nothing overflows.
TEST(CGNSDrivers, FilesAtLongPathsAreWrittenReadAndRefusedByName) {
  std::string folder = scratch("cgns-long", "");
  for (int i = 0; i < 4; ++i) {
    folder += std::string(90, char('a' + i)) + "/";
    ::mkdir(folder.c_str(), 0755);
  }
  ASSERT_GT(folder.size(), 360u);
  const std::string file = folder + "mesh.cgns";
  ::unlink(file.c_str());

  KMESHDataMesh mesh(7, true);
  const std::vector<FixtureElement> written = buildAllKinds(mesh, false);
  for (int round = 0; round < 2; ++round) {  // a new file, then a base added to it
    DriverCGNS_Write writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
  }
  {
    KMESHDataMesh back(8, true);
    DriverCGNS_Read reader;
    reader.set_file_name(file);
    reader.set_mesh(&back);
    reader.set_mesh_id(0);
    TransferFemMesh::Status status = TRANSFER_FAIL;
    EXPECT_EQ(reader.GetNbMeshes(status), 2);
    EXPECT_EQ(status, TRANSFER_OK);
    EXPECT_NE(reader.Execute(false), TRANSFER_FAIL) << reader.get_mesh_error()->comment;
    EXPECT_EQ(back.get_number_of_nodes(), mesh.get_number_of_nodes());
  }

  struct Case {
    const char* name;
    const char* content;  // null: no file
  };
  for (const Case& c : {Case{"missing.cgns", nullptr}, Case{"text.cgns", "not a CGNS file\n"}}) {
    SCOPED_TRACE(c.name);
    const std::string bad = folder + c.name;
    ::unlink(bad.c_str());
    if (c.content) writeFile(bad, c.content);
    KMESHDataMesh back(9, true);
    DriverCGNS_Read reader;
    reader.set_file_name(bad);
    reader.set_mesh(&back);
    reader.set_mesh_id(0);
    EXPECT_EQ(reader.Execute(false), TRANSFER_FAIL);
    EXPECT_EQ(back.get_number_of_nodes(), 0);
    const std::string why = reader.get_mesh_error()->comment;
    EXPECT_EQ(why.find("/proc/self/fd"), std::string::npos) << why;
    if (!c.content) {
      EXPECT_NE(why.find(bad), std::string::npos) << why;
    }
  }
  (void)written;
}
