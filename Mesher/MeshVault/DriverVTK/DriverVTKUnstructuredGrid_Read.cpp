#include "DriverVTKUnstructuredGrid_Read.h"

#include "KMDataBall.h"
#include "KMDataFace.h"
#include "KMDataNodeOrder.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "MeshVaultUtils.h"

#include <vtkCallbackCommand.h>
#include <vtkCellData.h>
#include <vtkCellType.h>
#include <vtkDataArray.h>
#include <vtkIdList.h>
#include <vtkXMLUnstructuredGridReader.h>

#include <climits>
#include <cmath>

using namespace KMDataNodeOrder;

namespace {

Shape shapeOfVtk(int type) {
  switch (type) {
    case VTK_LINE: return Line2;
    case VTK_QUADRATIC_EDGE: return Line3;
    case VTK_TRIANGLE: return Tri3;
    case VTK_QUADRATIC_TRIANGLE: return Tri6;
    case VTK_QUAD: return Quad4;
    case VTK_QUADRATIC_QUAD: case VTK_BIQUADRATIC_QUAD: return Quad8;
    case VTK_TETRA: return Tet4;
    case VTK_QUADRATIC_TETRA: return Tet10;
    case VTK_PYRAMID: return Pyr5;
    case VTK_QUADRATIC_PYRAMID: return Pyr13;
    case VTK_WEDGE: return Penta6;
    case VTK_QUADRATIC_WEDGE: return Penta15;
    case VTK_HEXAHEDRON: return Hex8;
    case VTK_QUADRATIC_HEXAHEDRON: return Hex20;
    case VTK_TRIQUADRATIC_HEXAHEDRON: return Hex27;
    default: return NoShape;
  }
}

// Collects the errors that VTK reports while reading.
struct ErrorCatcher {
  bool failed = false;
  std::string text;
  static void callback(vtkObject*, unsigned long, void* self, void* data) {
    ErrorCatcher* c = static_cast<ErrorCatcher*>(self);
    c->failed = true;
    if (data && c->text.empty()) c->text = static_cast<const char*>(data);
  }
};

}  // namespace

TransferFemMesh::Status DriverVTKUnstructuredGrid_Read::Execute(bool) {
  myMessages.clear();
  read(myFile);
  return myMessages.empty() ? TRANSFER_OK : myStatus;
}

int DriverVTKUnstructuredGrid_Read::read(const std::string& path) {
  if (!myMesh) {
    add_mesh_message("VTU import: no mesh to fill", true);
    return 1;
  }
  vtkNew<vtkXMLUnstructuredGridReader> reader;
  ErrorCatcher catcher;
  vtkNew<vtkCallbackCommand> cb;
  cb->SetClientData(&catcher);
  cb->SetCallback(&ErrorCatcher::callback);
  reader->AddObserver(vtkCommand::ErrorEvent, cb);
  if (!reader->CanReadFile(path.c_str())) {
    add_mesh_message("VTU import: " + path + " is no VTK XML unstructured grid", true);
    return 1;
  }
  reader->SetFileName(path.c_str());
  reader->Update();
  vtkUnstructuredGrid* out = reader->GetOutput();
  if (catcher.failed || !out) {
    add_mesh_message("VTU import of " + path + ": " + (catcher.text.empty() ? std::string("VTK cannot read it") : catcher.text), true);
    return 1;
  }
  const vtkIdType nPoints = out->GetNumberOfPoints();
  const vtkIdType nCells = out->GetNumberOfCells();
  if (nPoints >= INT_MAX || nCells >= INT_MAX) {
    add_mesh_message("VTU import: more than 2147483646 points or cells", true);
    return 1;
  }
  // Every point id must name a point before anything is changed.
  vtkNew<vtkIdList> ids;
  for (vtkIdType c = 0; c < nCells; ++c) {
    out->GetCellPoints(c, ids);
    for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k)
      if (ids->GetId(k) < 0 || ids->GetId(k) >= nPoints) {
        add_mesh_message("VTU import: cell " + std::to_string(c) + " names a point that does not exist", true);
        return 1;
      }
  }
  grid = out;
  myMesh->clear_mesh();
  for (vtkIdType k = 0; k < nPoints; ++k) {
    double p[3];
    out->GetPoint(k, p);
    myMesh->add_node_and_id(p[0], p[1], p[2], int(k + 1));
  }
  vtkDataArray* subdomain = out->GetCellData()->GetArray("subdomain_id");
  long long skipped = 0;
  std::vector<int> fileIds;
  for (vtkIdType c = 0; c < nCells; ++c) {
    const int type = out->GetCellType(c);
    out->GetCellPoints(c, ids);
    fileIds.clear();
    for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k) fileIds.push_back(int(ids->GetId(k) + 1));
    const int id = int(c + 1);
    const KMDataMeshElem* e = nullptr;
    const Shape s = shapeOfVtk(type);
    if (s != NoShape && int(fileIds.size()) >= node_count(s)) {
      const std::vector<int> n = mesh_node_ids(Vtk, s, std::vector<int>(fileIds.begin(), fileIds.begin() + node_count(s)));
      e = MeshVaultUtils::add_element(myMesh, s, n.data(), id);
    } else if (type == VTK_POLYGON && fileIds.size() >= 3) {
      e = myMesh->add_poly_face_and_id(fileIds, id);
    } else if (type == VTK_POLYHEDRON) {
      vtkIdType nFaces = 0;
      const vtkIdType* stream = nullptr;
      out->GetFaceStream(c, nFaces, stream);
      std::vector<int> faceNodes, counts;
      for (vtkIdType f = 0; f < nFaces; ++f) {
        const vtkIdType n = *stream++;
        counts.push_back(int(n));
        for (vtkIdType k = 0; k < n; ++k) faceNodes.push_back(int(*stream++ + 1));
      }
      // VTK's face normals point out of the cell; the data mesh holds faces that way too.
      e = myMesh->add_poly_volume_and_id(faceNodes, counts, id);
    } else if (type == VTK_VERTEX && fileIds.size() == 1) {
      e = myMesh->add_ball_and_id(fileIds[0], id);
    }
    if (!e) {
      ++skipped;
      continue;
    }
    if (subdomain) e->set_subdomain_id(int(std::trunc(subdomain->GetComponent(c, 0))));
  }
  if (skipped > 0)
    add_mesh_message("VTU import: " + std::to_string(skipped) + " cell(s) of types the mesh has no kind for were skipped",
                     false);
  return 0;
}
