// A collection of three VTU files of a million points each, read through the result hub and
// through VTK's own XML reader alone; prints both times and their ratio once both have read
// every step with the same number of points and the same pressures (the hub keeps the first
// step, set 0, as the zero state: only its count is compared).
//
//   result-vtu-collection [folder]   (the files go to the folder, by default to a new
//                                     "result-vtu-collection-*" folder in the current one,
//                                     removed at the end)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>
#include <vtkXMLUnstructuredGridReader.h>
#include <vtkXMLUnstructuredGridWriter.h>

#include "CResultHub.h"
#include "ResultObject.h"

namespace {
double seconds(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}
}  // namespace

int main(int argc, char** argv) {
  const bool ownFolder = argc < 2;
  // mkdtemp replaces the six X characters in place, so the name has to be a writable array.
  char made[] = "result-vtu-collection-XXXXXX";
  if (ownFolder && !::mkdtemp(made)) {
    std::perror("result-vtu-collection: a scratch folder in the current one");
    return 1;
  }
  // A folder given by the caller is used as it is and kept afterwards; only a folder made here is
  // removed.
  const std::filesystem::path dir =
      ownFolder ? std::filesystem::current_path() / made : std::filesystem::path(argv[1]);
  const vtkIdType n = 1000000;
  std::filesystem::create_directories(dir);
  std::ofstream pvd(dir / "run.pvd");
  pvd << "<?xml version=\"1.0\"?>\n<VTKFile type=\"Collection\" version=\"0.1\">\n<Collection>\n";
  for (int step = 0; step < 3; ++step) {
    auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetNumberOfPoints(n);
    // The points fill a 100 × 100 × 100 block with x running fastest: i = 123456 lands at (56, 34,
    // 12).
    for (vtkIdType i = 0; i < n; ++i) points->SetPoint(i, i % 100, (i / 100) % 100, i / 10000);
    grid->SetPoints(points);
    auto p = vtkSmartPointer<vtkDoubleArray>::New();
    p->SetName("p");
    p->SetNumberOfTuples(n);
    auto v = vtkSmartPointer<vtkFloatArray>::New();
    v->SetName("v");
    v->SetNumberOfComponents(3);
    v->SetNumberOfTuples(n);
    for (vtkIdType i = 0; i < n; ++i) {
      // The step shifts the phase, so each file has different pressures (the first values are 0,
      // 0.841 and 0.909) and a reader returning the wrong step would show up in the comparison.
      p->SetValue(i, std::sin(0.001 * i + step));
      // Every i below 1,000,000 is exact in a float, so storing this array in single precision
      // loses nothing.
      v->SetTuple3(i, 1.0 * i, 2.0, step);
    }
    grid->GetPointData()->AddArray(p);
    grid->GetPointData()->AddArray(v);
    auto w = vtkSmartPointer<vtkXMLUnstructuredGridWriter>::New();
    const std::string name = "s" + std::to_string(step) + ".vtu";
    w->SetFileName((dir / name).string().c_str());
    w->SetInputData(grid);
    w->Write();
    // The entry names the file without a folder, since the VTU files lie beside run.pvd.
    pvd << "<DataSet timestep=\"" << step << "\" part=\"0\" file=\"" << name << "\"/>\n";
  }
  pvd << "</Collection>\n</VTKFile>\n";
  // Closing flushes the stream; otherwise the end of the collection could still be buffered when
  // the hub opens it.
  pvd.close();

  auto t0 = std::chrono::steady_clock::now();
  kvRst::CResultHub hub;
  bool read = true;
  // The call stands left of && so that every step is read even after one has failed; the other way
  // round, a failure would skip the remaining reads and shorten the measured time.
  for (unsigned s = 0; s < 3; ++s)
    read = hub.read_result_from_file(1, kvRst::RST_PVD_BINARY, QString::fromStdString((dir / "run.pvd").string()), s,
                                     kvCAE::ANALYSIS_TRANSIENT) && read;
  const double ours = seconds(t0);
  // What the hub holds of each step: its point count and pressures, beside VTK's.
  std::vector<std::size_t> hubCounts;
  // Copied after the hub's time is taken, so the comparison data doesn't count against it.
  std::vector<std::vector<double>> hubPressure;
  for (unsigned s = 0; s < 3; ++s) {
    double* values = nullptr;
    std::size_t count = 0;
    short components = 0;
    // The file's array "p" is asked for under the hub's name "EM_p".
    const bool has = hub.get_nodal_solution(1, s, "EM_p", &values, count, components);
    hubCounts.push_back(has ? count : 0);
    // Without values both ends of the range are null, which gives an empty vector and keeps the
    // index equal to the step.
    hubPressure.emplace_back(has && values ? values : nullptr, has && values ? values + count : nullptr);
  }

  t0 = std::chrono::steady_clock::now();
  double sum = 0;
  std::vector<std::size_t> vtkCounts;
  std::vector<std::vector<double>> vtkPressure;
  // Holding the grids keeps each reader's output alive after the reader goes out of scope, so the
  // pressures can be extracted outside the timed span.
  std::vector<vtkSmartPointer<vtkUnstructuredGrid>> grids;
  for (int s = 0; s < 3; ++s) {
    auto r = vtkSmartPointer<vtkXMLUnstructuredGridReader>::New();
    r->SetFileName((dir / ("s" + std::to_string(s) + ".vtu")).string().c_str());
    r->Update();
    grids.push_back(r->GetOutput());
    auto* pd = r->GetOutput()->GetPointData();
    for (int a = 0; a < pd->GetNumberOfArrays(); ++a) {
      vtkDataArray* arr = pd->GetArray(a);
      const int nc = arr->GetNumberOfComponents();
      // Each array is also copied out as doubles, so VTK's time includes converting the values as
      // well as parsing the file.
      std::vector<double> copy(static_cast<std::size_t>(arr->GetNumberOfValues()));
      for (std::size_t i = 0; i < copy.size(); ++i)
        copy[i] = arr->GetComponent(static_cast<vtkIdType>(i) / nc, static_cast<int>(i % static_cast<std::size_t>(nc)));
      // Printing this sum at the end keeps the copies from being optimised away. Only first values
      // enter it: "v" adds 0 and "p" adds sin(0) + sin(1) + sin(2), about 1.75077.
      sum += copy.empty() ? 0 : copy[0];
    }
  }
  const double vtk = seconds(t0);
  for (const auto& grid : grids) {
    vtkDataArray* pressure = grid->GetPointData()->GetArray("p");
    vtkCounts.push_back(pressure ? std::size_t(pressure->GetNumberOfTuples()) : 0);
    vtkPressure.emplace_back();
    // A missing array leaves an empty vector, which then differs from any pressures the hub
    // returned.
    for (vtkIdType i = 0; pressure && i < pressure->GetNumberOfTuples(); ++i)
      vtkPressure.back().push_back(pressure->GetComponent(i, 0));
  }
  // Both sides are in memory by now, and removing the folder before the checks covers the failing
  // return as well as the successful one.
  if (ownFolder) std::filesystem::remove_all(dir);
  bool agree = read;
  for (int s = 0; s < 3; ++s) {
    // The vectors are compared exactly, length included, with no tolerance, as both sides should
    // return the doubles that were written.
    const bool same = s == 0 || hubPressure[s] == vtkPressure[s];
    std::printf("step %d: hub %zu points, VTK %zu points, pressures %s\n", s, hubCounts[s], vtkCounts[s],
                s == 0 ? "not compared" : same ? "the same" : "DIFFER");
    // Step 0 passes the pressure test unseen, but its point counts must still equal n on both
    // sides.
    agree = agree && hubCounts[s] == std::size_t(n) && vtkCounts[s] == std::size_t(n) && same;
  }
  if (!agree) {
    std::printf("the hub and VTK do not read the same collection%s\n", read ? "" : " (a hub read failed)");
    return 1;
  }
  std::printf("collection of 3 x %lld points: hub %.3f s, VTK alone %.3f s, ratio %.2f (%g)\n",
              static_cast<long long>(n), ours, vtk, ours / vtk, sum);
  return 0;
}
