#pragma once

// Checks of the surface algorithms' results: our own evaluations, admesh and VTK's feature
// edges on a mesh written as binary STL.

#include <cmath>
#include <fstream>
#include <regex>
#include <string>

#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/MeshEvalNeighbourhood.h"
#include "MeshCore/MeshEvalOrientation.h"
#include "MeshCore/MeshEvalTopology.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/MeshOutput.h"
#include "MeshTestSupport.h"

namespace algotest {

using Vector3f = Viraz::Vector3<float>;

// Closed, manifold, consistently oriented and with neighbour entries that agree with the
// edges, by our own checks.
inline ::testing::AssertionResult closedAndOriented(const MeshCore::MeshKernel& k) {
  if (k.CountFacets() == 0) return ::testing::AssertionFailure() << "no facets";
  if (!MeshCore::MeshEvalNeighbourhood(k).Evaluate()) return ::testing::AssertionFailure() << "neighbours disagree";
  if (!MeshCore::MeshEvalTopology(k).Evaluate()) return ::testing::AssertionFailure() << "non-manifold edges";
  if (!MeshCore::MeshEvalSolid(k).Evaluate())
    return ::testing::AssertionFailure() << MeshCore::MeshAlgorithm(k).CountBorderEdges() << " open edges";
  const std::vector<unsigned long> wrong = MeshCore::MeshEvalOrientation(k).GetIndices();
  if (!wrong.empty()) return ::testing::AssertionFailure() << wrong.size() << " facets oriented against the rest";
  return ::testing::AssertionSuccess();
}

inline std::string writeStl(const MeshCore::MeshKernel& k, const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name + ".stl";
  std::ofstream out(path, std::ios::binary);
  MeshCore::MeshOutput(k).SaveBinarySTL(out);
  return path;
}

// What admesh finds in a file with exact edge matching.
struct Admesh {
  int exitCode = -1;
  long facets = -1, disconnected = -1, backwards = -1, parts = -1;
  double volume = 0;
};

inline Admesh admesh(const MeshCore::MeshKernel& k, const std::string& folder, const std::string& name) {
  const std::string stl = writeStl(k, folder, name);
  const std::string log = folder + "/" + name + ".admesh";
  Admesh a;
  a.exitCode = meshtest::run({"/usr/bin/admesh", "-e", stl}, log);
  const std::string text = meshtest::readFile(log);
  std::smatch m;
  auto number = [&](const char* pattern, long& value) {
    if (std::regex_search(text, m, std::regex(pattern))) value = std::stol(m[1]);
  };
  number("Number of facets\\s*:\\s*(\\d+)", a.facets);
  number("Total disconnected facets\\s*:\\s*(\\d+)", a.disconnected);
  number("Backwards edges\\s*:\\s*(\\d+)", a.backwards);
  number("Number of parts\\s*:\\s*(\\d+)", a.parts);
  if (std::regex_search(text, m, std::regex("Volume\\s*:\\s*([-0-9.eE+]+)"))) a.volume = std::stod(m[1]);
  return a;
}

// The boundary and non-manifold edges that VTK's vtkFeatureEdges finds (-1 when the run fails).
struct FeatureEdges {
  long boundary = -1, nonManifold = -1;
};

inline FeatureEdges vtkFeatureEdges(const MeshCore::MeshKernel& k, const std::string& folder,
                                    const std::string& name) {
  const std::string stl = writeStl(k, folder, name);
  const std::string script = R"(import sys, vtk
r = vtk.vtkSTLReader(); r.SetFileName(sys.argv[1]); r.Update()
def count(boundary):
    f = vtk.vtkFeatureEdges(); f.SetInputData(r.GetOutput())
    f.SetBoundaryEdges(boundary); f.SetNonManifoldEdges(not boundary)
    f.SetFeatureEdges(False); f.SetManifoldEdges(False); f.Update()
    return f.GetOutput().GetNumberOfCells()
print("EDGES", count(True), count(False))
)";
  std::string output;
  FeatureEdges e;
  if (meshtest::runPython(folder, script, output, {stl}) != 0) return e;
  std::smatch m;
  if (std::regex_search(output, m, std::regex("EDGES (\\d+) (\\d+)"))) {
    e.boundary = std::stol(m[1]);
    e.nonManifold = std::stol(m[2]);
  }
  return e;
}

// The volume that VTK's vtkMassProperties finds in the mesh (NaN when the run fails).
inline double vtkVolume(const MeshCore::MeshKernel& k, const std::string& folder, const std::string& name) {
  const std::string stl = writeStl(k, folder, name);
  const std::string script = R"(import sys, vtk
r = vtk.vtkSTLReader(); r.SetFileName(sys.argv[1]); r.Update()
m = vtk.vtkMassProperties(); m.SetInputData(r.GetOutput()); m.Update()
print("VOLUME %.12g" % m.GetVolume())
)";
  std::string output;
  std::smatch m;
  if (meshtest::runPython(folder, script, output, {stl}) != 0 ||
      !std::regex_search(output, m, std::regex("VOLUME (\\S+)")))
    return std::nan("");
  return std::stod(m[1]);
}

// Our checks, admesh and VTK agree that the mesh is a closed, oriented, manifold surface.
inline void expectClosedEverywhere(const MeshCore::MeshKernel& k, const std::string& folder, const std::string& name) {
  EXPECT_TRUE(closedAndOriented(k)) << name;
  const Admesh a = admesh(k, folder, name);
  EXPECT_EQ(a.exitCode, 0) << name;
  EXPECT_EQ(a.facets, static_cast<long>(k.CountFacets())) << name;
  EXPECT_EQ(a.disconnected, 0) << name;
  EXPECT_EQ(a.backwards, 0) << name;
  const FeatureEdges e = vtkFeatureEdges(k, folder, name);
  EXPECT_EQ(e.boundary, 0) << name;
  EXPECT_EQ(e.nonManifold, 0) << name;
}

}  // namespace algotest

namespace algotest {

// A surface meshed by gmsh from an OCC shape (the Python statements that add it), read back
// through our STL reader; an empty kernel when gmsh fails.
MeshCore::MeshKernel gmshSurface(const std::string& folder, const std::string& name, const std::string& shape,
                                 double meshSize);

}  // namespace algotest
