#include "GeometryBox.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>
#include <cctype>
#include <cmath>
#include <exception>
#include <memory>

#include "CADImportExport.h"
#include "ExceptionHandler.h"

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

std::vector<double> shapeBox(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return {};
  Bnd_Box box;
  BRepBndLib::Add(shape, box, false);
  return boxOf(box);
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
      const Handle(Poly_Triangulation) mesh = RWStl::ReadFile(path.c_str());
      if (mesh.IsNull()) return {};
      Bnd_Box box;
      for (int i = 1; i <= mesh->NbNodes(); ++i) box.Add(mesh->Node(i));
      return boxOf(box);
    }
  } catch (const Standard_Failure&) {
    return {};
  } catch (const std::exception&) {
    return {};
  }
  return {};
}
