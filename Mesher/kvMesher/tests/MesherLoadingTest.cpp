// The mesher program maps only the back ends a run asks for: this test program, like
// kvMesher, links the mesh hub without the netgen mesher's library, and the mesher factory
// loads that library the first time a netgen back end is asked for. Nothing of VTK is linked.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../../../App/tests/RunAloneSupport.h"
#include "MeshEnums.h"
#include "MesherFactory.h"

namespace {

// Whether a file whose name holds `name` is mapped into this process.
bool mapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(MesherLoading, TheNetgenMesherIsLoadedWhenFirstAskedFor) {
  // A library once mapped stays for the process, and other tests of this program mesh.
  if (testalone::ranAloneInChild()) return;
  kvMsh::MesherFactory& factory = kvMsh::MesherFactory::Get();
  // The standard mesher is part of the hub and needs neither netgen nor its library.
  ASSERT_NE(factory.CreateMesher(kvMsh::MesherStandard), nullptr);
  EXPECT_FALSE(mapped("libMeshHubNetgen"));
  EXPECT_FALSE(mapped("libnglib"));
  // Nor VTK: its readers and writers come with the first file that needs them.
  EXPECT_FALSE(mapped("libMeshVaultVtk"));
  EXPECT_FALSE(mapped("libvtk"));
  EXPECT_EQ(factory.FindMesher(kvMsh::MesherNetgen), nullptr);  // finding loads nothing
  EXPECT_FALSE(mapped("libMeshHubNetgen"));

  kvMsh::IMesher* netgen = factory.CreateMesher(kvMsh::MesherNetgen);
  ASSERT_NE(netgen, nullptr);
  EXPECT_TRUE(mapped("libMeshHubNetgen"));
  EXPECT_TRUE(mapped("libnglib"));
  EXPECT_EQ(factory.CreateMesher(kvMsh::MesherNetgen), netgen);  // one back end, kept
  EXPECT_EQ(factory.FindMesher(kvMsh::MesherNetgen), netgen);
  EXPECT_NE(netgen, factory.CreateMesher(kvMsh::MesherStandard));

  // A removed back end stays removed: the library is not asked again.
  factory.Remove(kvMsh::MesherNetgen);
  EXPECT_EQ(factory.CreateMesher(kvMsh::MesherNetgen), nullptr);
  // The external gmsh program has no back end in the process.
  EXPECT_EQ(factory.CreateMesher(kvMsh::MesherGmsh), nullptr);
}
