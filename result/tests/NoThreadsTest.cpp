// The readers in a process that can start no more threads (a process limit reached): what they
// would share among threads is done by the thread that reads, and the result is the same.

#include <gtest/gtest.h>

#include <vtkDoubleArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

#include "FEDisplayMesh.h"
#include "LammpsReaders.h"
#include "ResultObject.h"
#include "ResultReader.h"
#include "SystemCallTrouble.h"
#include "TestFiles.h"

using namespace kvRst;
using kvRstTest::q;

namespace {

// Exit codes of the child beside 0 (all read as it should be); the C library's own for a
// process that ends itself for want of threads is 1.
enum Fault { NotRead = 10, WrongValues = 11 };

}  // namespace

TEST(ReadersWithoutThreads, PointArraysAndDumpBlocksReadAsWithThreads) {
  const auto dir = kvRstTest::scratch("readers without threads");
  // A dump block whose atoms stand out of the order of their ids.
  std::string dump = "ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n40\nITEM: BOX BOUNDS pp pp pp\n0 10\n0 10\n0 10\n"
                     "ITEM: ATOMS id type x y z vx\n";
  for (int k = 40; k >= 1; --k)
    dump += std::to_string(k) + " 1 " + std::to_string(k * 0.25) + " 1 2 " + std::to_string(k) + "\n";
  kvRstTest::writeFile(dir / "atoms.lmps", dump);
  // Sixteen point arrays of a grid of 1000 points, each array holding its number.
  const vtkIdType n = 1000;
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetNumberOfPoints(n);
  for (vtkIdType i = 0; i < n; ++i) points->SetPoint(i, double(i), 0, 0);
  grid->SetPoints(points);
  for (int a = 0; a < 16; ++a) {
    auto array = vtkSmartPointer<vtkDoubleArray>::New();
    array->SetName(("a" + std::to_string(a)).c_str());
    array->SetNumberOfTuples(n);
    array->Fill(double(a));
    grid->GetPointData()->AddArray(array);
  }

  const auto pointArrays = [&] {
    ResultDataSet set(1);
    if (!ResultReader().read_VTKCollection_pointdata(grid, &set, "")) return int(NotRead);
    for (int a = 0; a < 16; ++a) {
      const ResultDataEntry* e = set.getEntry("a" + std::to_string(a));
      if (!e || e->getSize() != std::uint64_t(n) || e->data()[0] != a || e->data()[n - 1] != a) return int(WrongValues);
    }
    return 0;
  };
  const auto dumpBlock = [&] {
    ResultObject o;
    if (!LammpsDumpReader().read(q(dir / "atoms.lmps"), 0, &o)) return int(NotRead);
    kvMsh::FEDisplayMesh* mesh = nullptr;
    double* ids = nullptr;
    double* vx = nullptr;
    std::uint64_t count = 0;
    short components = 0;
    if (!o.getResultMesh(0, &mesh) || mesh->getNodes().size() != 40 ||
        !o.get_result_set(0, "lmp_id", &ids, count, components) || !o.get_result_set(0, "vx", &vx, count, components))
      return int(NotRead);
    for (std::size_t i = 0; i < 40; ++i)
      if (ids[i] != double(i + 1) || vx[i] != double(i + 1) || mesh->getNodes()[i]->x() != (i + 1) * 0.25)
        return int(WrongValues);
    return 0;
  };
  // The same work reads so where threads are to be had; the children below are forked after it,
  // as a reading process is forked from one that has read before.
  ASSERT_EQ(pointArrays(), 0);
  ASSERT_EQ(dumpBlock(), 0);
  for (const auto& [what, work] : {std::pair<const char*, std::function<int()>>{"point arrays", pointArrays},
                                   {"dump block", dumpBlock}}) {
    SCOPED_TRACE(what);
    const trouble::ChildEnd end = trouble::runRefusingNewTasks(false, work, 30);
    EXPECT_TRUE(end.exited && end.code == 0) << end.describe();
  }
}
