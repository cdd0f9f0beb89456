// The collection export of every set of a study read back from the run's files (a PVD
// collection): sets 1 to S hold a displacement, set 1 four quantities more (as a static step's
// output beside the modes that follow it). The result hub exports every set anew; VTK's XML
// readers and writer read and write the same sets, file by file. Prints both times, their ratio
// and the hub's time per set, once the hub's files hold every set with the same points.
//
//   result-collection-export [cells per side] [sets] [folder]
//
// Defaults 40 (68,921 nodes) and 20; without a folder the files go to a new
// "result-collection-export-*" folder in the current one, removed at the end.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>
#include <vtkXMLPUnstructuredGridReader.h>
#include <vtkXMLUnstructuredGridWriter.h>

#include "CResultHub.h"
#include "FEDisplayMesh.h"
#include "ResultObject.h"
#include "../support/ScratchFolder.h"

namespace {

double seconds(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

/// A cube of n^3 hexahedra in gmsh's node order.
kvMsh::FEDisplayMesh* cube(int n) {
  auto* m = new kvMsh::FEDisplayMesh();
  auto id = [n](int i, int j, int k) { return static_cast<unsigned>(i + (n + 1) * (j + (n + 1) * k)); };
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) m->addNode(id(i, j, k), i, j, k);
  unsigned e = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        m->addElement(5, e++,
                      std::vector<unsigned>{id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k),
                                            id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1),
                                            id(i, j + 1, k + 1)},
                      1);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 40;
  const unsigned sets = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 20;
  const bench::ScratchFolder scratch("result-collection-export", argc > 3 ? argv[3] : nullptr);
  if (!scratch.ok()) return 1;
  const std::filesystem::path& dir = scratch.path();
  auto q = [](const std::filesystem::path& p) { return QString::fromStdString(p.string()); };
  // A collection named after a driven study, as the result hub names it.
  const auto analysis = static_cast<kvCAE::eAnalysisType>(14);
  const std::string name = kvRst::CResultHub::getPalaceAnalysisString(analysis).toStdString();
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(cube(n));
  const std::size_t nodes = mesh->getNodes().size();
  const std::vector<std::string> others = {"P", "Q", "R", "S"};
  {
    kvRst::CResultHub source;
    source.createResultObjectIfNeed(1, kvRst::RESULT_OBJECT_SOLUTION);
    source.setResultInitialMesh(1, mesh.get());
    for (unsigned s = 0; s <= sets; ++s) {
      std::vector<double> u(3 * nodes), p(nodes);
      for (std::size_t i = 0; i < u.size(); ++i) u[i] = 1e-3 * double(i % 97) * (s + 1);
      for (std::size_t i = 0; i < p.size(); ++i) p[i] = double(i) + s;
      source.set_nodal_solution(1, s, "U", u, 3);
      if (s == 1)
        for (const std::string& other : others) source.set_nodal_solution(1, s, other, p, 1);
      source.getResultObject(1)->set_log_timefreq(s, double(s));
    }
    if (!source.exportEntireResults(1, kvRst::RST_PVD_BINARY, analysis, q(dir), q(dir), QString::fromStdString(name))) {
      std::printf("the results on file could not be written\n");
      return 1;
    }
  }
  const std::filesystem::path results = dir / name;
  std::printf("%zu nodes, %d hexahedra, sets 0 to %u on file\n", nodes, n * n * n, sets);

  // Ours: an object that knows the sets and their times, exported anew from the files.
  kvRst::CResultHub hub;
  hub.createResultObjectIfNeed(1, kvRst::RESULT_OBJECT_SOLUTION);
  hub.setResultInitialMesh(1, mesh.get());
  for (unsigned s = 0; s <= sets; ++s) {
    hub.createSetIfNeeded(1, s);
    hub.getResultObject(1)->set_log_timefreq(s, double(s));
  }
  std::filesystem::create_directories(dir / "out");
  auto t = std::chrono::steady_clock::now();
  const bool exported = hub.exportEntireResults(1, kvRst::RST_PVD_BINARY, analysis, q(results), q(dir / "out"), "again");
  const double ours = seconds(t);

  // VTK: each set's parallel file read and its grid written, as one file per set.
  std::filesystem::create_directories(dir / "vtk");
  t = std::chrono::steady_clock::now();
  bool peerRead = true;
  for (unsigned s = 0; s <= sets; ++s) {
    char cycle[32];
    std::snprintf(cycle, sizeof cycle, "Cycle%06u", s);
    auto reader = vtkSmartPointer<vtkXMLPUnstructuredGridReader>::New();
    reader->SetFileName((results / cycle / "data.pvtu").c_str());
    reader->Update();
    vtkUnstructuredGrid* grid = reader->GetOutput();
    peerRead = peerRead && grid && static_cast<std::size_t>(grid->GetNumberOfPoints()) == nodes;
    auto writer = vtkSmartPointer<vtkXMLUnstructuredGridWriter>::New();
    writer->SetFileName((dir / "vtk" / (std::string(cycle) + ".vtu")).c_str());
    writer->SetInputData(grid);
    writer->SetDataModeToBinary();
    writer->Write();
  }
  const double peer = seconds(t);

  // The hub's files hold every set on every node.
  bool whole = exported;
  for (unsigned s = 0; whole && s <= sets; ++s) {
    char cycle[32];
    std::snprintf(cycle, sizeof cycle, "Cycle%06u", s);
    auto reader = vtkSmartPointer<vtkXMLPUnstructuredGridReader>::New();
    reader->SetFileName((dir / "out" / "again" / cycle / "data.pvtu").c_str());
    reader->Update();
    whole = reader->GetOutput() && static_cast<std::size_t>(reader->GetOutput()->GetNumberOfPoints()) == nodes;
  }
  if (!whole || !peerRead) {
    std::printf("the hub's export (%s) or VTK's reading (%s) is not whole: no ratio\n", whole ? "whole" : "not whole",
                peerRead ? "whole" : "not whole");
    return 1;
  }
  std::printf("ours (result hub export):  %.3f s, %.4f s per set\n", ours, ours / double(sets + 1));
  std::printf("VTK read + write per set:  %.3f s\n", peer);
  std::printf("ratio ours / VTK: %.2f\n", ours / peer);
  return 0;
}
