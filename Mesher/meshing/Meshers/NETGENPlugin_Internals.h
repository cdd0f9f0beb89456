#pragma once

// The internal sub-shapes of a shape handed to netgen: edges internal to a face, faces
// internal to a solid and vertices lying inside a face or a solid, which netgen does not mesh
// by itself. Analysed once per run; shapes are identified by their index in the mesh database.

#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <list>
#include <map>
#include <set>

#include "KMDataMeshNode.h"

class KMDataMeshElem;
class KMESHMesh;
class KMESHSubmesh;

/// The two end nodes of a mesh link, the one of the larger node id first; `reversed` tells
/// that the link was given the other way round. Pairs compare by their nodes only.
struct KMESHOrientedPair {
  KMESHOrientedPair(const KMDataMeshNode* a, const KMDataMeshNode* b);
  const KMDataMeshNode* first;
  const KMDataMeshNode* second;
  bool reversed;
  bool operator<(const KMESHOrientedPair& o) const {
    return first != o.first ? first < o.first : second < o.second;
  }
};

namespace kvMsh {

class NETGENPlugin_Internals {
 public:
  NETGENPlugin_Internals(KMESHMesh& mesh, const TopoDS_Shape& shape, bool isVolume);

  KMESHMesh& getMesh() const { return mesh; }
  bool hasInternalEdges() const { return !edgeFaceIds.empty(); }
  bool hasInternalFaces() const { return !internalShapeIds.empty(); }
  bool hasInternalVerticesInFaces() const { return !faceVertexIds.empty(); }
  bool hasInternalVerticesInSolids() const { return !solidVertexIds.empty(); }
  const std::map<int, std::list<int>>& getFaceInternalVertices() const { return faceVertexIds; }
  const std::map<int, std::list<int>>& getSolidInternalVertices() const { return solidVertexIds; }
  bool isInternalShape(int index) const { return internalShapeIds.count(index) > 0; }
  const std::set<int>& getBorderFaces() const { return borderFaceIds; }
  /// An internal edge that is not meshed yet.
  bool isShapeToPrecompute(const TopoDS_Shape& shape) const;

  /// The internal edges not meshed yet with their vertices and faces; their sub-meshes are
  /// appended to the list of dimension 1.
  void getInternalEdges(TopTools_IndexedMapOfShape& faces, TopTools_IndexedMapOfShape& edges,
                        TopTools_IndexedMapOfShape& vertices,
                        std::list<KMESHSubmesh*>* subMeshesByDim) const;
  /// Sub-meshes of the internal and border faces, the faces and edges still to mesh, and the
  /// non-empty lower sub-meshes below empty faces.
  void getInternalFaces(TopTools_IndexedMapOfShape& faces, TopTools_IndexedMapOfShape& edges,
                        std::list<KMESHSubmesh*>& faceSubMeshes,
                        std::list<KMESHSubmesh*>& boundarySubMeshes) const;
  /// The mesh faces on border faces whose nodes must be doubled to open the mesh along the
  /// internal faces.
  void findBorderElements(std::set<const KMDataMeshElem*, TIDCompare>& borderElements);

 private:
  KMESHMesh& mesh;
  bool isVolume;
  std::map<int, int> edgeFaceIds;
  std::map<int, std::list<int>> faceVertexIds;
  std::set<int> internalShapeIds;
  std::set<int> borderFaceIds;
  std::map<int, std::list<int>> solidVertexIds;
};

}  // namespace kvMsh
