// The VTK and CGNS writers write their files in a child process. Where none can be made (the
// limit of processes reached), the export fails naming its file and the reason the system gave,
// and says that a writing process, not a reading one, was refused.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "DriverCGNS_Write.h"
#include "DriverTestSupport.h"
#include "DriverVTKUnstructuredGrid_Write.h"
#include "KMESHDataMesh.h"
#include "SystemCallTrouble.h"

using namespace DriverTest;

TEST(DriverBase, WritersThatCannotStartTheirProcessSayWhy) {
  struct Case {
    const char* name;
    const char* file;
    std::function<TransferStatus(KMESHDataMesh&, const std::string&, std::string&)> write;
  };
  const Case cases[] = {
      {"vtu", "mesh.vtu",
       [](KMESHDataMesh& mesh, const std::string& file, std::string& message) {
         DriverVTKUnstructuredGrid_Write writer;
         writer.set_file_name(file);
         writer.set_mesh(&mesh);
         const TransferStatus s = writer.Execute(false);
         message = writer.get_mesh_error()->comment;
         return s;
       }},
      {"cgns", "mesh.cgns",
       [](KMESHDataMesh& mesh, const std::string& file, std::string& message) {
         DriverCGNS_Write writer;
         writer.set_file_name(file);
         writer.set_mesh(&mesh);
         const TransferStatus s = writer.Execute(false);
         message = writer.get_mesh_error()->comment;
         return s;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = scratch("no-process", c.file);
    const std::string said = scratch("no-process", std::string(c.name) + ".message");
    std::remove(file.c_str());
    KMESHDataMesh mesh(3, true);
    buildAllKinds(mesh, false);
    const trouble::ChildEnd end = trouble::runRefusingNewTasks(true, [&] {
      std::string message;
      const TransferStatus s = c.write(mesh, file, message);
      std::ofstream(said) << message;
      return s == TRANSFER_FAIL ? 0 : 1;
    }, 60);
    ASSERT_TRUE(end.exited) << end.describe();
    EXPECT_EQ(end.code, 0) << "the export did not fail";
    const std::string message = readFile(said);
    EXPECT_NE(message.find(file), std::string::npos) << message;
    EXPECT_NE(message.find(std::string("no writing process could be started: ") + std::strerror(EAGAIN)),
              std::string::npos)
        << message;
    EXPECT_EQ(message.find("read"), std::string::npos) << message;
    EXPECT_NE(::access(file.c_str(), F_OK), 0);
  }
}
