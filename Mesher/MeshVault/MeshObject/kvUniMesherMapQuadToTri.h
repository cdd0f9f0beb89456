#pragma once

#include <TColgp_HArray1OfPnt.hxx>
#include <TColgp_HArray1OfVec.hxx>
#include <TColgp_HSequenceOfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "KMESH_ProxyMesh.h"

class KMDataFaceByNodes;
class KMESH_ElementSearcherImpl;

/// Pyramids on the quadrangles of a boundary mesh, so that a tetrahedral mesher meets only
/// triangles: each quadrangle gets a pyramid with its apex inside the solid, and its four side
/// triangles stand in for it; a quadrangle with two coincident corners is offered as one
/// triangle. The side triangles are stand-alone elements of the adaptor; apex nodes and
/// pyramids belong to the mesh.
class kvUniMesherMapQuadToTri : public KMESH_ProxyMesh {
 public:
  kvUniMesherMapQuadToTri() = default;
  ~kvUniMesherMapQuadToTri() override;

  /// Pyramids on the quadrangles of the faces of one solid; always false.
  bool run_meshing(KMESHMesh& mesh, const TopoDS_Shape& shape);
  /// Pyramids on all quadrangles of a mesh without geometry; always false.
  bool run_meshing(KMESHMesh& mesh);
  const std::list<const KMDataFaceByNodes*>* GetTriangles(const KMDataMeshElem* face) const;
  bool Compute2ndPart(KMESHMesh&) { return false; }
  /// 0 not a quadrangle, 1 a quadrangle, 2 a quadrangle with two coincident corners.
  int setup_data(const KMDataMeshElem* face, opencascade::handle<TColgp_HArray1OfPnt>& P,
                 opencascade::handle<TColgp_HArray1OfVec>& N, std::vector<const KMDataMeshNode*>& K,
                 gp_Pnt& C, gp_Vec& S);
  bool evaluate_intersection(const gp_Pnt& E, const gp_Pnt& A, gp_Pnt& X, KMESHMesh& mesh,
                             const TopoDS_Shape& shape, const TopoDS_Shape& excluded);

  const std::map<const KMDataMeshElem*, const KMDataMeshElem*, TIDCompare>& get_pyramids() const {
    return myPyramids;
  }

 private:
  void clearResults();
  void record(const KMDataMeshElem* quad, std::list<const KMDataFaceByNodes*> triangles);

  std::map<const KMDataMeshElem*, std::list<const KMDataFaceByNodes*>> myResult;
  std::map<const KMDataMeshElem*, const KMDataMeshElem*, TIDCompare> myPyramids;
  std::list<const KMDataMeshNode*> myDegenerateNodes;
  // During a run: the face elements by box, and the face index of each.
  std::unique_ptr<KMESH_ElementSearcherImpl> mySearcher;
  std::map<const KMDataMeshElem*, int> myFaceOf;
};
