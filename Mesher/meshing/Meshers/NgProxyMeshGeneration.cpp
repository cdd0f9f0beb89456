/*
 * Feeds shapes or surface meshes to netgen and reports the outcome to the mesh database. Ng23D and
 * Ng2D pass the shape and a criterion through runProxy to NgProxyMesher, while NETGEN_3D gathers
 * the surface triangles itself, has netgen fill them and copies the tetrahedra back. In the volume
 * meshers check_criteria has to come before run_meshing, as it leaves behind the criterion or the
 * volume limit that the run uses. A cancel raises a flag that does not belong to one mesher
 * object, and runProxy lowers it before a new run.
 */
#include "NgProxyMeshGeneration.h"

#include <BRep_Tool.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "KMDataFace.h"
#include "KMDataFaceByNodes.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHMesherHelper.h"
#include "KMESHTextLabel.h"
#include "NgLibWrapper.h"
#include "NgProxyCriteria.h"
#include "NgProxyMesher.h"
#include "kvUniMesherElemSizeMax.h"
#include "KMESHElementSeeker.h"
#include "kvUniMesherMapQuadToTri.h"

namespace nglib {
#define OCCGEOMETRY
#include <nglib.h>
}  // namespace nglib

namespace {

// One bit for each shape kind: TopAbs_SOLID is 2 and TopAbs_SHELL is 3, so the mask is 4 + 8 = 12.
constexpr int kSolidsAndShells = (1 << TopAbs_SOLID) | (1 << TopAbs_SHELL);
constexpr int kFaces = 1 << TopAbs_FACE;

const char* resultName(int r) {
  switch (r) {
    case 1: return "NG_SURFACE_INPUT_ERROR";
    case 2: return "NG_VOLUME_FAILURE";
    case 3: return "NG_STL_INPUT_ERROR";
    case 4: return "NG_SURFACE_FAILURE";
    case 5: return "NG_FILE_NOT_FOUND";
    default: return "NG_ERROR";
  }
}

bool runProxy(KMESHMesh& mesh, const TopoDS_Shape& shape, bool volume,
              const KMESHDataCriterion* criterion) {
  // A request left over from a cancelled run would otherwise still stand when this one starts.
  kvMsh::NgProxyMesher::terminateRequest().store(false);
  kvMsh::NgProxyMesher proxy(&mesh, shape, volume);
  // The cast gives null when there is no criterion or it is of another kind. A simple volume
  // criterion also passes the cast below, since it derives from the surface form.
  proxy.set_criteria(dynamic_cast<const NgProxyCriteria*>(criterion));
  if (const auto* simple = dynamic_cast<const NgProxySimpleCriterion2D*>(criterion))
    proxy.set_criteria(simple);
  return proxy.run_meshing(std::string(), 0);
}

// A triangle handed to netgen: its corner nodes, reversed or not.
struct InputTriangle {
  const KMDataMeshNode* n[3];
  bool reversed;
};

// A new netgen mesh holding the triangles: their nodes are added in the order of the map (by
// id: netgen's volume mesh depends on the order of its points, which must not be the nodes'
// places in memory) and numbered from one (the number goes into the map, the node into nodeOf
// at that index).
nglib::Ng_Mesh* surfaceForNetgen(const std::vector<InputTriangle>& triangles,
                                 std::map<const KMDataMeshNode*, long, TIDCompare>& order,
                                 std::vector<const KMDataMeshNode*>& nodeOf) {
  // Needs nodeOf with one entry already in it, because netgen counts points from 1: the first node
  // lands at index 1 and gets the number 2 - 1 = 1. The library must be open, and the caller has
  // to delete the returned mesh.
  nglib::Ng_Mesh* ngMesh = nglib::Ng_NewMesh();
  for (auto& [node, number] : order) {
    double x[3] = {node->X(), node->Y(), node->Z()};
    nglib::Ng_AddPoint(ngMesh, x);
    nodeOf.push_back(node);
    number = static_cast<long>(nodeOf.size() - 1);
  }
  for (const InputTriangle& t : triangles) {
    int pi[3] = {static_cast<int>(order[t.n[0]]), static_cast<int>(order[t.n[1]]),
                 static_cast<int>(order[t.n[2]])};
    // Exchanging two corners turns the normal round: 1, 2, 3 becomes 3, 2, 1.
    if (t.reversed) std::swap(pi[0], pi[2]);
    nglib::Ng_AddSurfaceElement(ngMesh, nglib::NG_TRIG, pi);
  }
  return ngMesh;
}

}  // namespace

// --- Ng23D ------------------------------------------------------------------------------------

NgProxyMeshGeneration23D::NgProxyMeshGeneration23D(int id, int studyId, KMESHCreator* creator)
    : KMESH_Scheme_3D(id, studyId, creator) {
  myName = "Ng23D";
  myShapeType = kSolidsAndShells;
  // These names are repeated in check_criteria below, and both places must agree with the names
  // set in the criterion constructors.
  myCompatibleNames = {"NgCriterion", "NgSimpleCriterion3D"};
  myOnlyUnaryInput = false;
  myRequireDiscreteBoundary = false;
  mySupportSubmeshes = true;
}

bool NgProxyMeshGeneration23D::check_criteria(KMESHMesh& mesh, const TopoDS_Shape& shape,
                                              KMESHCriteria::CriterionStatus& status) {
  // Cleared first, so that a refused check or an empty list cannot leave the criterion of an
  // earlier shape for the run.
  criterion = nullptr;
  const auto& used = get_used_criteria(mesh, shape, true);
  if (used.empty()) {
    status = CRITERION_OK;
    return true;
  }
  // The first criterion alone decides; later ones are not looked at. The pointer is borrowed and
  // has to stay valid until run_meshing.
  const KMESHDataCriterion* first = used.front();
  const std::string name = first->get_name();
  if (name == "NgCriterion" || name == "NgSimpleCriterion3D") {
    criterion = first;
    status = CRITERION_OK;
    return true;
  }
  status = CRITERION_INCOMPATIBLE;
  return false;
}

bool NgProxyMeshGeneration23D::run_meshing(KMESHMesh& mesh, const TopoDS_Shape& shape) {
  return runProxy(mesh, shape, true, criterion);
}

void NgProxyMeshGeneration23D::cancel_run_meshing() {
  KMESHNumerics::cancel_run_meshing();
  kvMsh::NgProxyMesher::terminateRequest().store(true);
}

// --- Ng2D -------------------------------------------------------------------------------------

NgProxyMeshGeneration2D::NgProxyMeshGeneration2D(int id, int studyId, KMESHCreator* creator)
    : KMESH_Scheme_2D(id, studyId, creator) {
  myName = "Ng2D";
  myShapeType = kFaces;
  myCompatibleNames = {"NgCriterion2D", "NgSimpleCriterion2D"};
  myOnlyUnaryInput = false;
  myRequireDiscreteBoundary = false;
  mySupportSubmeshes = true;
}

bool NgProxyMeshGeneration2D::check_criteria(KMESHMesh&, const TopoDS_Shape&,
                                             KMESHCriteria::CriterionStatus& status) {
  return status == CRITERION_OK;
}

bool NgProxyMeshGeneration2D::run_meshing(KMESHMesh& mesh, const TopoDS_Shape& shape) {
  return runProxy(mesh, shape, false, criterion);
}

void NgProxyMeshGeneration2D::cancel_run_meshing() {
  KMESHNumerics::cancel_run_meshing();
  kvMsh::NgProxyMesher::terminateRequest().store(true);
}

// --- Ng2DAbs ----------------------------------------------------------------------------------

NgProxyMeshGeneration2DAbs::NgProxyMeshGeneration2DAbs(int id, int studyId,
                                                       KMESHCreator* creator)
    : KMESH_Scheme_2D(id, studyId, creator) {
  myName = "Ng2DAbs";
  myShapeType = kFaces;
  myCompatibleNames = {"MaxElemArea", "length_from_edges", "QuadPreference", "NgCriterion2D",
                       "FlexLayers2D"};
  myOnlyUnaryInput = false;
}

bool NgProxyMeshGeneration2DAbs::check_criteria(KMESHMesh&, const TopoDS_Shape&,
                                                KMESHCriteria::CriterionStatus& status) {
  return status == CRITERION_OK;
}

void NgProxyMeshGeneration2DAbs::cancel_run_meshing() {
  KMESHNumerics::cancel_run_meshing();
  kvMsh::NgProxyMesher::terminateRequest().store(true);
}

// --- NETGEN_3D --------------------------------------------------------------------------------

NgProxyMeshGeneration3D::NgProxyMeshGeneration3D(int id, int studyId, KMESHCreator* creator)
    : KMESH_Scheme_3D(id, studyId, creator) {
  myName = "NETGEN_3D";
  myShapeType = kSolidsAndShells;
  myCompatibleNames = {"MaxElementVolume"};
  // No shape is needed because the second run_meshing below takes its surface from the faces of
  // the mesh.
  myRequireShape = false;
}

// Turns the largest allowed volume into netgen's size limit, which is a length, hence the cube
// root: a volume of 8 gives 2 * 2.04, about 4.08. Without a limit the result is near 1.15e103,
// still a finite number.
double NgProxyMeshGeneration3D::get_size_limit() const {
  // netgen's volume mesher does not return with a size of 0: a volume that is not positive
  // (no check made yet) means no limit.
  const double volume = maxVolume > 0 ? maxVolume : std::numeric_limits<double>::max();
  return std::cbrt(volume) * 2.0396489026555056;
}

bool NgProxyMeshGeneration3D::check_criteria(KMESHMesh& mesh, const TopoDS_Shape& shape,
                                             KMESHCriteria::CriterionStatus& status) {
  criterion = nullptr;
  maxVolume = std::numeric_limits<double>::max();
  const auto& used = get_used_criteria(mesh, shape, true);
  if (used.empty()) {
    status = CRITERION_OK;
    return true;
  }
  const KMESHDataCriterion* first = used.front();
  const auto* sizes = dynamic_cast<const kvUniMesherElemSizeMax*>(first);
  if (std::string(first->get_name()) == "MaxElementVolume" && sizes) {
    criterion = first;
    maxVolume = sizes->get_body_max();
    status = CRITERION_OK;
    return true;
  }
  status = CRITERION_INCOMPATIBLE;
  return false;
}

bool NgProxyMeshGeneration3D::run_meshing(KMESHMesh& mesh, const TopoDS_Shape& shape) {
  KMESHDataMesh* dm = mesh.get_data_mesh();
  if (!dm) return error(COMPERR_BAD_INPUT_MESH, KMESHTextLabel("No mesh"));
  KMESHMesherHelper helper(mesh);
  const bool quadratic = helper.is_quad_submesh(shape);
  const TopAbs_ShapeEnum mainKind = mesh.get_shape_of_mesh().ShapeType();
  // Only a compound or compsolid can hold several solids that share a face, so the orientation
  // test is spared for other shapes.
  const bool checkOrientation = mainKind == TopAbs_COMPOUND || mainKind == TopAbs_COMPSOLID;

  kvUniMesherMapQuadToTri adaptor;
  // Has to run before GetTriangles is asked: the adaptor supplies the triangles that stand in for
  // elements of other forms.
  adaptor.run_meshing(mesh, shape);

  std::vector<InputTriangle> triangles;
  std::map<const KMDataMeshNode*, long, TIDCompare> order;
  auto take = [&](const KMDataMeshNode* a, const KMDataMeshNode* b, const KMDataMeshNode* c,
                  bool reversed) {
    triangles.push_back({{a, b, c}, reversed});
    for (const KMDataMeshNode* n : {a, b, c})
      if (!KMESHMesherHelper::is_middle_node(n, KMDataElem_Face)) order.emplace(n, 0);
  };
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face& face = TopoDS::Face(ex.Current());
    KMESHDataSubmesh* sm = dm->MeshElements(face);
    if (!sm) continue;
    // A face between two solids carries one set of triangles, whose direction can suit only one of
    // them; for the other it has to be turned.
    int solids = 0;
    for (const TopoDS_Shape& parent : mesh.get_parents_of_subshape(face))
      if (parent.ShapeType() == TopAbs_SOLID) ++solids;
    const bool reversed = checkOrientation && solids > 1 &&
                          KMESHNumerics::is_reversed_submesh(face, dm);
    auto it = sm->get_elements();
    while (it->more()) {
      const KMDataMeshElem* e = it->next();
      if (!e) return error(COMPERR_BAD_INPUT_MESH, KMESHTextLabel("Null element encounters"));
      const int n = e->get_number_of_nodes();
      // Six nodes are a triangle with middle nodes when the sub-mesh is quadratic; the first three
      // are its corners, and netgen gets only these. A quadrangle goes on to the adaptor.
      if (n == 3 || (quadratic && n == 6)) {
        take(e->get_mesh_node(0), e->get_mesh_node(1), e->get_mesh_node(2), reversed);
        continue;
      }
      const auto* tris = adaptor.GetTriangles(e);
      if (!tris || tris->empty())
        return error(COMPERR_BAD_INPUT_MESH,
                     KMESHTextLabel("Not triangles in adaptor for element ") << e->get_id());
      for (const KMDataFaceByNodes* t : *tris)
        take(t->get_mesh_node(0), t->get_mesh_node(1), t->get_mesh_node(2), reversed);
    }
  }

  // Created after the last return for bad input, so those returns leave the standard streams
  // alone. From here on output can go to the log, and the destructor gives the streams back at the
  // end of the method.
  kvMsh::NETGENPlugin_NetgenLibWrapper wrapper;
  std::vector<const KMDataMeshNode*> nodeOf(1, nullptr);
  nglib::Ng_Mesh* ngMesh = surfaceForNetgen(triangles, order, nodeOf);
  nglib::Ng_Meshing_Parameters mp;
  mp.maxh = get_size_limit();
  mp.fineness = 1.0;
  // Stays -1 if netgen throws, so the method then returns false.
  int result = -1;
  init_domeshing_error();
  try {
    result = nglib::Ng_GenerateVolumeMesh(ngMesh, &mp);
  } catch (const Standard_Failure& e) {
    error(COMPERR_OCC_EXCEPTION, KMESHTextLabel(e.GetMessageString()));
  } catch (...) {
    error(COMPERR_ALGO_FAILED, KMESHTextLabel("Exception in Ng_GenerateVolumeMesh()"));
  }
  // An exception has already recorded its own message, which the general -1 must not replace.
  if (myErrorCode == COMPERR_OK && result != 0) error(result, KMESHTextLabel(resultName(result)));

  // Volume elements are copied whenever there are any, even if the result is a failure; the caller
  // learns of that through the return value.
  const int ne = nglib::Ng_GetNE(ngMesh);
  if (ne > 0) {
    const int np = nglib::Ng_GetNP(ngMesh);
    const int solidIndex = dm->get_index_by_shape(shape);
    // The new points follow the input ones: with 100 input nodes nodeOf has 101 entries, so the
    // loop starts at point 101. Each node appended then lands at the index that is its netgen
    // number.
    for (int i = static_cast<int>(nodeOf.size()); i <= np; ++i) {
      double x[3];
      nglib::Ng_GetPoint(ngMesh, i, x);
      const KMDataMeshNode* node = dm->add_node(x[0], x[1], x[2]);
      if (solidIndex > 0) dm->set_node_to_volume(node, solidIndex);
      nodeOf.push_back(node);
    }
    helper.set_subshape(shape);
    for (int i = 1; i <= ne; ++i) {
      // Room for the ten nodes of a quadratic tetrahedron; the four corners are the only ones
      // used.
      int pi[10];
      nglib::Ng_GetVolumeElement(ngMesh, i, pi);
      const KMDataMeshElem* v = helper.add_volume(nodeOf.at(pi[0]), nodeOf.at(pi[1]),
                                                  nodeOf.at(pi[2]), nodeOf.at(pi[3]), 0, true);
      if (v && solidIndex > 0) dm->set_elem_to_shape(v, solidIndex);
    }
  }
  // Has to come before the wrapper's destructor closes the library with Ng_Exit.
  nglib::Ng_DeleteMesh(ngMesh);
  kvMsh::NgProxyMesher::delete_temp_files();
  return result == 0;
}

// Works without a shape: all faces of the mesh form the surface, so nothing is assigned to a solid
// here and no face is turned.
bool NgProxyMeshGeneration3D::run_meshing(KMESHMesh& mesh, KMESHMesherHelper* helper) {
  KMESHDataMesh* dm = mesh.get_data_mesh();
  if (!dm || !helper) return error(COMPERR_BAD_INPUT_MESH, KMESHTextLabel("No mesh"));
  // The value 2 means mixed orders and is refused; of the rest, 1 is quadratic and others are
  // treated as linear.
  const int kind = helper->is_quad_mesh();
  if (kind == 2)
    return error(COMPERR_BAD_INPUT_MESH,
                 KMESHTextLabel("Mesh with linear and quadratic elements given."));
  const bool quadratic = kind == 1;
  kvUniMesherMapQuadToTri adaptor;
  adaptor.run_meshing(mesh);

  // Sorted by id so that the triangles reach netgen in an order that does not depend on the
  // iterator.
  std::map<long, const KMDataMeshElem*> faces;
  auto fit = dm->get_faces_iterator();
  while (fit->more()) {
    const KMDataMeshElem* f = fit->next();
    if (f) faces.emplace(f->get_id(), f);
  }
  std::vector<InputTriangle> triangles;
  std::map<const KMDataMeshNode*, long, TIDCompare> order;
  auto take = [&](const KMDataMeshNode* a, const KMDataMeshNode* b, const KMDataMeshNode* c) {
    triangles.push_back({{a, b, c}, false});
    for (const KMDataMeshNode* n : {a, b, c}) order.emplace(n, 0);
  };
  for (const auto& [id, e] : faces) {
    const int n = e->get_number_of_nodes();
    if (n == 3 || (quadratic && n == 6)) {
      take(e->get_mesh_node(0), e->get_mesh_node(1), e->get_mesh_node(2));
      continue;
    }
    const auto* tris = adaptor.GetTriangles(e);
    if (!tris || tris->empty())
      return error(COMPERR_BAD_INPUT_MESH,
                   KMESHTextLabel("Not triangles in adaptor for element ") << id);
    for (const KMDataFaceByNodes* t : *tris)
      take(t->get_mesh_node(0), t->get_mesh_node(1), t->get_mesh_node(2));
  }

  kvMsh::NETGENPlugin_NetgenLibWrapper wrapper;
  std::vector<const KMDataMeshNode*> nodeOf(1, nullptr);
  nglib::Ng_Mesh* ngMesh = surfaceForNetgen(triangles, order, nodeOf);
  nglib::Ng_Meshing_Parameters mp;
  mp.maxh = get_size_limit();
  mp.fineness = 1.0;
  int result = -1;
  // Comes before the try block, since the test after it reads myErrorCode and must not meet an
  // error set earlier.
  init_domeshing_error();
  try {
    result = nglib::Ng_GenerateVolumeMesh(ngMesh, &mp);
  } catch (const Standard_Failure& e) {
    error(COMPERR_OCC_EXCEPTION, KMESHTextLabel(e.GetMessageString()));
  } catch (...) {
    error(COMPERR_ALGO_FAILED, KMESHTextLabel("Bad mesh input!!!"));
  }
  // A failed run records netgen's result; a successful one leaves no error behind.
  if (myErrorCode == COMPERR_OK && result != 0) error(result, KMESHTextLabel("Bad mesh input!!!"));
  const int ne = nglib::Ng_GetNE(ngMesh);
  if (ne > 0) {
    const int np = nglib::Ng_GetNP(ngMesh);
    // Same numbering as in the method above, but here the helper creates the nodes.
    for (int i = static_cast<int>(nodeOf.size()); i <= np; ++i) {
      double x[3];
      nglib::Ng_GetPoint(ngMesh, i, x);
      nodeOf.push_back(helper->add_node(x[0], x[1], x[2], 0, 0., 0.));
    }
    for (int i = 1; i <= ne; ++i) {
      int pi[10];
      nglib::Ng_GetVolumeElement(ngMesh, i, pi);
      helper->add_volume(nodeOf.at(pi[0]), nodeOf.at(pi[1]), nodeOf.at(pi[2]), nodeOf.at(pi[3]),
                         0, true);
    }
  }
  nglib::Ng_DeleteMesh(ngMesh);
  kvMsh::NgProxyMesher::delete_temp_files();
  return result == 0;
}
