// A display mesh of about a million tetrahedra written as VTU by MeshHub and, from the same
// points, cells and element ids, by VTK's vtkXMLUnstructuredGridWriter; in ASCII, inline
// binary and zlib-compressed binary. Prints both times and their ratio per form once VTK's
// reader finds every point and tetrahedron in both files (the exit status is 1 otherwise).
//
//   display-vtu [cubes per side]     (default 55: 55^3 cubes of six tetrahedra each)

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkUnstructuredGrid.h>
#include <vtkXMLUnstructuredGridReader.h>
#include <vtkXMLUnstructuredGridWriter.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "FEDisplayMesh.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 55;
  // Text that is not a number becomes 0 in atoi and is refused here. At the upper limit the mesh
  // has 6 * 400^3 = 384,000,000 tetrahedra, so element ids still fit the int array given to VTK
  // below.
  if (n < 2 || n > 400) {
    std::fprintf(stderr, "usage: display-vtu [cubes per side, 2 to 400]\n");
    return 2;
  }
  // The process id keeps runs at the same time from writing into each other's folder.
  const std::string dir = (std::filesystem::temp_directory_path() /
                           ("korvan-display-vtu-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  // Every return after the folder is made goes through this, so the files are removed on failure
  // too; the status is handed back to be returned.
  auto finish = [&](int status) {
    std::filesystem::remove_all(dir);
    return status;
  };

  // A unit cube split into n^3 cubes of six positive tetrahedra (Kuhn's split).
  kvMsh::FEDisplayMesh mesh(1, "bench");
  // Nodes per side. Node ids run from 0 without gaps, x fastest, then y, then z; the default 55
  // gives 56^3 = 175,616 nodes and 998,250 tetrahedra.
  const int m = n + 1;
  for (int k = 0; k < m; ++k)
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i)
        mesh.addNode(static_cast<unsigned>((k * m + j) * m + i), double(i) / n, double(j) / n,
                     double(k) / n);
  // Bits 0, 1 and 2 of a corner number are its steps in x, y and z. Each tetrahedron holds the
  // diagonal from 0 to 7, and the same split in each cube makes the faces of neighbours match. The
  // corner order sets the sign of the volume: 0, 1, 3, 7 has edges (1,0,0), (1,1,0), (1,1,1) and
  // determinant +1.
  const int tets[6][4] = {{0, 1, 3, 7}, {0, 1, 7, 5}, {0, 5, 7, 4},
                          {0, 3, 2, 7}, {0, 2, 6, 7}, {0, 6, 4, 7}};
  unsigned id = 0;
  std::vector<unsigned> corner(8), nodes(4);
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        // The node id formula again, with the corner's bits added to i, j and k: for n = 2 (m =
        // 3), corner 5 of the first cube is (1 * 3 + 0) * 3 + 0 + 1 = 10.
        for (int c = 0; c < 8; ++c)
          corner[c] =
              static_cast<unsigned>(((k + (c >> 2 & 1)) * m + j + (c >> 1 & 1)) * m + i + (c & 1));
        for (const auto& t : tets) {
          for (int c = 0; c < 4; ++c) nodes[c] = corner[t[c]];
          mesh.addElement(4, id++, nodes, 0);
        }
      }
  std::printf("mesh: %u tetrahedra, %zu nodes\n", mesh.getNumAllElems(), mesh.getNodes().size());

  // The same grid for VTK, built before its writer's clock starts.
  vtkNew<vtkPoints> points;
  points->SetDataTypeToDouble();
  points->SetNumberOfPoints(static_cast<vtkIdType>(mesh.getNodes().size()));
  // Each point is stored at its node id, whatever the order of the list, so the cells below can
  // use node ids as point indices. This needs the gapless ids from 0, as SetPoint does not grow
  // the array.
  for (const kvMsh::FEDisplayNode* p : mesh.getNodes())
    points->SetPoint(p->getId(), p->x(), p->y(), p->z());
  vtkNew<vtkUnstructuredGrid> grid;
  grid->SetPoints(points);
  grid->Allocate(static_cast<vtkIdType>(mesh.getNumAllElems()));
  vtkNew<vtkIntArray> ids;
  ids->SetName("element_id");
  // Cell and id are appended together, so value i of the array belongs to cell i.
  for (const kvMsh::FEDisplayElement* e : mesh.getAllElems()) {
    const std::vector<unsigned> v = e->getNodeIds();
    const vtkIdType cell[4] = {v[0], v[1], v[2], v[3]};
    grid->InsertNextCell(VTK_TETRA, 4, cell);
    ids->InsertNextValue(static_cast<int>(e->getId()));
  }
  grid->GetCellData()->SetScalars(ids);

  struct Form {
    const char* name;
    mfem::VTKFormat format;
    int level;
  };
  // The level, not the format, tells the two binary forms apart: 0 means no compression.
  for (const Form& f :
       {Form{"binary", mfem::VTKFormat::BINARY, 0}, Form{"compressed", mfem::VTKFormat::BINARY, 5},
        Form{"ascii", mfem::VTKFormat::ASCII, 0}}) {
    // Our name has no extension because the file is found under this name plus ".vtu" after
    // PrintVTU; VTK's writer takes the full name.
    const std::string ours = dir + "/ours-" + f.name, theirs = dir + "/vtk-" + f.name + ".vtu";
    const auto t0 = Clock::now();
    if (!mesh.PrintVTU(ours, f.format, false, f.level, false)) return finish(1);
    const double a = seconds(t0);
    vtkNew<vtkXMLUnstructuredGridWriter> writer;
    writer->SetInputData(grid);
    writer->SetFileName(theirs.c_str());
    writer->SetHeaderTypeToUInt32();
    if (f.format == mfem::VTKFormat::ASCII) {
      writer->SetDataModeToAscii();
    } else {
      // Inline data; the writer's default would be one appended block at the end of the file.
      writer->SetDataModeToBinary();
    }
    if (f.level == 0) {
      // Must be set explicitly, since VTK's writer compresses with zlib by default.
      writer->SetCompressorTypeToNone();
    } else {
      writer->SetCompressorTypeToZLib();
      writer->SetCompressionLevel(f.level);
    }
    const auto t1 = Clock::now();
    if (!writer->Write()) return finish(1);
    const double b = seconds(t1);
    // What VTK's reader finds in each file.
    vtkIdType found[2][2] = {{-1, -1}, {-1, -1}};
    // Both files are read after both times are taken, so reading is in neither. Only the numbers
    // of points and cells are compared.
    for (int k = 0; k < 2; ++k) {
      vtkNew<vtkXMLUnstructuredGridReader> reader;
      reader->SetFileName((k == 0 ? ours + ".vtu" : theirs).c_str());
      reader->Update();
      found[k][0] = reader->GetOutput()->GetNumberOfPoints();
      found[k][1] = reader->GetOutput()->GetNumberOfCells();
    }
    const vtkIdType points = grid->GetNumberOfPoints(), cells = grid->GetNumberOfCells();
    if (found[0][0] != points || found[0][1] != cells || found[1][0] != points || found[1][1] != cells) {
      std::printf("%-10s read back by VTK: MeshHub's file %lld points %lld cells, VTK's %lld points %lld cells, "
                  "not %lld and %lld: no ratio\n",
                  f.name, (long long)found[0][0], (long long)found[0][1], (long long)found[1][0],
                  (long long)found[1][1], (long long)points, (long long)cells);
      return finish(1);
    }
    // Sizes are in millions of bytes; a ratio below 1 means MeshHub was faster.
    std::printf(
        "%-10s MeshHub %.3f s (%.1f MB), vtkXMLUnstructuredGridWriter %.3f s (%.1f MB), ratio "
        "%.3f\n",
        f.name, a, std::filesystem::file_size(ours + ".vtu") / 1e6, b,
        std::filesystem::file_size(theirs) / 1e6, a / b);
    // Removed in each round, so the folder holds the files of one form at a time.
    std::filesystem::remove(ours + ".vtu");
    std::filesystem::remove(theirs);
  }
  return finish(0);
}
