#include "GeometryBox.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <gp_Pnt.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>
#include <cctype>
#include <cmath>
#include <exception>
#include <fstream>
#include <memory>

#include "CADImportExport.h"
#include "ExceptionHandler.h"
#include "MeshCore/MeshBuilder.h"
#include "MeshCore/MeshInput.h"
#include "MeshCore/MeshKernel.h"

namespace {

std::vector<double> boxOf(const Bnd_Box& box) {
  if (box.IsVoid()) return {};
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  std::vector<double> out{x0, y0, z0, x1, y1, z1};
  for (double v : out)
    if (!std::isfinite(v)) return {};
  return out;
}

}  // namespace

std::vector<double> geometryBoundingBox(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  std::string suffix = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  for (char& c : suffix) c = char(std::tolower(static_cast<unsigned char>(c)));
  try {
    if (suffix == "step" || suffix == "stp" || suffix == "brep" || suffix == "brp") {
      // Read as the meshers read it: the kernel's STEP reader crashes or stalls on some damaged
      // files, and its BREP reader goes round without end on some damaged numbers, which the
      // import refuses (reading STEP in a child process) for the mesher to report.
      std::vector<TopoDS_Shape*> shapes;
      try {
        kvMsh::importer(path.c_str(), shapes);
      } catch (const Viraz::ExceptionHandler&) {
        for (TopoDS_Shape* shape : shapes) delete shape;
        return {};
      }
      Bnd_Box box;
      for (TopoDS_Shape* shape : shapes) {
        const std::unique_ptr<TopoDS_Shape> owned(shape);
        if (owned && !owned->IsNull()) BRepBndLib::Add(*owned, box, false);
      }
      return boxOf(box);
    }
    if (suffix == "stl") {
      // Read as the mesher checks it: a file of other bytes under the name is no STL surface
      // (the kernel's own STL reader took the bytes of an HDF5 file for triangles of 1e38).
      std::ifstream in(path, std::ios::binary);
      if (!in) return {};
      MeshCore::MeshKernel kernel;
      MeshCore::MeshInput reader(kernel);
      const MeshCore::ExactCorners exact;
      if (!reader.LoadSTL(in) || kernel.CountFacets() == 0) return {};
      Bnd_Box box;
      for (const auto& point : kernel.GetPointArray()) box.Add(gp_Pnt(point.x, point.y, point.z));
      return boxOf(box);
    }
  } catch (const Standard_Failure&) {
    return {};
  } catch (const std::exception&) {
    return {};
  }
  return {};
}
