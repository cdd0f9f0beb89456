// Reads and writes a binary STL of about a million triangles with the mesh kernel, with VTK's
// STL reader and writer and with meshio, and prints the times and their ratios; the exit status
// is 1 when a reader does not find every triangle and point.
//
//   stl_io [folder]        (the scratch files go to the folder, the temporary folder by default)
//   stl_io folder ours     only our read and write, for a profiler

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSTLReader.h>
#include <vtkSTLWriter.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MeshCore/MeshBuilder.h"
#include "MeshCore/MeshInput.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/MeshOutput.h"
#include "ProgressPassing.h"

// POSIX leaves this declaration to the program; posix_spawn hands it on so that Python runs with
// our own environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Vector3f = Viraz::Vector3<float>;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A wavy height field of n x n squares, two triangles each.
MeshCore::MeshKernel surface(int n) {
  MeshCore::MeshKernel kernel;
  MeshCore::MeshBuilder builder(kernel);
  // Two facets per square, the number the loops below add: 999698 for n = 707. The 2ul makes the
  // whole product unsigned long.
  builder.Initialize(2ul * n * n, true);
  // The same i and j give the same floats bit for bit, so corners shared by neighbouring triangles
  // coincide exactly and can be merged into one point.
  auto point = [n](int i, int j) {
    const float x = float(i) / n, y = float(j) / n;
    return Vector3f(x, y, 0.05f * std::sin(12.0f * x) * std::cos(9.0f * y));
  };
  // Both triangles of a square use the diagonal from (i, j) to (i + 1, j + 1) and run
  // counter-clockwise seen from above, so the surface is oriented consistently.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      builder.AddFacet(point(i, j), point(i + 1, j), point(i + 1, j + 1), Vector3f());
      builder.AddFacet(point(i, j), point(i + 1, j + 1), point(i, j + 1), Vector3f());
    }
  builder.Finish(false);
  return kernel;
}

// Runs meshio in Debian's python3 and takes the times it measures for itself.
bool meshio(const std::string& folder, const std::string& input, const std::string& output, double& read,
            double& write, long long& triangles, long long& points) {
  const std::string script = folder + "/stl_io_meshio.py";
  // The clocks run inside the script, which keeps the start of the interpreter and the imports out
  // of the times. The temporary stream closes at the end of this statement, so the script is
  // complete before it is run.
  std::ofstream(script) << "import sys, time, meshio\n"
                           "t = time.perf_counter(); m = meshio.read(sys.argv[1]); r = time.perf_counter() - t\n"
                           "t = time.perf_counter(); meshio.write(sys.argv[2], m, binary=True); "
                           "w = time.perf_counter() - t\n"
                           "print(r, w, sum(len(b.data) for b in m.cells if b.type == 'triangle'), len(m.points))\n";
  const std::string log = folder + "/stl_io_meshio.log";
  // args points into these strings, so the vector must stay unchanged until the process has been
  // spawned. posix_spawn does not search PATH: the first entry has to be a usable path.
  std::vector<std::string> argv{KORVAN_PYTHON3, script, input, output};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Sends the child's standard output to the log, which is read after the child has ended, so
  // there is no pipe to empty meanwhile.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Leaves the caller's values as they were, so the counts still show -1.
  if (started != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(log);
  // The exit status is tested first, so a Python without meshio gives false before the log is
  // parsed. The four values are read in the order in which the script prints them.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && static_cast<bool>(in >> read >> write >> triangles >> points);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  Viraz::EmptyProgressPassing quiet;
  const std::string input = folder + "/stl_io_input.stl";
  // 707 squares a side give 999698 triangles on 708 x 708 = 501264 points.
  const MeshCore::MeshKernel source = surface(707);
  MeshCore::MeshOutput(source).SaveAny(input.c_str(), MeshCore::MeshIO::BinarySTL);
  std::printf("binary STL of %lu triangles (%lu points), %.1f MB\n", source.CountFacets(), source.CountPoints(),
              std::filesystem::file_size(input) / 1e6);

  auto start = Clock::now();
  MeshCore::MeshKernel kernel;
  // The result is not looked at here: a failed read shows up as a wrong triangle count in the
  // checks below.
  MeshCore::MeshInput(kernel).LoadAny(input.c_str());
  const double ourRead = seconds(start);
  start = Clock::now();
  // Writes the mesh just read, not the source, as the VTK and meshio runs do with theirs.
  MeshCore::MeshOutput(kernel).SaveAny((folder + "/stl_io_ours.stl").c_str(), MeshCore::MeshIO::BinarySTL);
  const double ourWrite = seconds(start);
  // Ends before VTK or meshio runs, so it removes just the two files that exist by then, and it
  // compares the triangles but not the points.
  if (argc > 2 && std::string(argv[2]) == "ours") {
    std::printf("read: ours %.3f s   write: ours %.3f s\n", ourRead, ourWrite);
    for (const char* name : {"stl_io_input.stl", "stl_io_ours.stl"}) std::filesystem::remove(folder + "/" + name);
    return kernel.CountFacets() == source.CountFacets() ? 0 : 1;
  }

  start = Clock::now();
  vtkNew<vtkSTLReader> reader;
  reader->SetFileName(input.c_str());
  // VTK reads the file only on Update; without it the work would fall outside the measured time.
  reader->Update();
  const double vtkRead = seconds(start);
  start = Clock::now();
  vtkNew<vtkSTLWriter> writer;
  writer->SetFileName((folder + "/stl_io_vtk.stl").c_str());
  // The reader's output is already in memory here, so the write time contains no reading.
  writer->SetInputData(reader->GetOutput());
  writer->SetFileTypeToBinary();
  writer->Write();
  const double vtkWrite = seconds(start);

  double meshioRead = 0, meshioWrite = 0;
  long long meshioTriangles = -1, meshioPoints = -1;
  const bool haveMeshio =
      meshio(folder, input, folder + "/stl_io_meshio.stl", meshioRead, meshioWrite, meshioTriangles, meshioPoints);
  // Each reader's triangles and points (all three merge the corners they share).
  const long long facets = static_cast<long long>(source.CountFacets());
  // The point counts show that shared corners were merged: 501264 points, against 2999094 corners
  // if each triangle kept its own. A meshio that could not run is left out of the test and does
  // not fail it.
  const bool agree = static_cast<long long>(kernel.CountFacets()) == facets &&
                     kernel.CountPoints() == source.CountPoints() &&
                     reader->GetOutput()->GetNumberOfCells() == facets &&
                     static_cast<unsigned long>(reader->GetOutput()->GetNumberOfPoints()) == source.CountPoints() &&
                     (!haveMeshio || (meshioTriangles == facets &&
                                      meshioPoints == static_cast<long long>(source.CountPoints())));
  std::printf("triangles read: ours %lu, VTK %lld, meshio %lld; points: ours %lu, VTK %lld, meshio %lld\n",
              kernel.CountFacets(), static_cast<long long>(reader->GetOutput()->GetNumberOfCells()), meshioTriangles,
              kernel.CountPoints(), static_cast<long long>(reader->GetOutput()->GetNumberOfPoints()), meshioPoints);

  // A ratio below 1 means that ours took less time.
  std::printf("read:  ours %.3f s   VTK %.3f s (%lld points)   ours/VTK %.2f", ourRead, vtkRead,
              static_cast<long long>(reader->GetOutput()->GetNumberOfPoints()), ourRead / vtkRead);
  if (haveMeshio) std::printf("   meshio %.3f s   ours/meshio %.2f", meshioRead, ourRead / meshioRead);
  std::printf("\nwrite: ours %.3f s   VTK %.3f s   ours/VTK %.2f", ourWrite, vtkWrite, ourWrite / vtkWrite);
  if (haveMeshio) std::printf("   meshio %.3f s   ours/meshio %.2f", meshioWrite, ourWrite / meshioWrite);
  std::printf("\n");
  // remove returns false for a file that is not there and does not throw, so a run without
  // meshio's output passes through. The script and log names must match those in meshio().
  for (const char* name : {"stl_io_input.stl", "stl_io_ours.stl", "stl_io_vtk.stl", "stl_io_meshio.stl",
                           "stl_io_meshio.py", "stl_io_meshio.log"})
    std::filesystem::remove(folder + "/" + name);
  if (!agree) std::printf("the readers do not agree on the surface: the ratios above do not count\n");
  // Disagreement shows in the exit status and the message above; the times have been printed
  // either way.
  return agree ? 0 : 1;
}
