#pragma once

#include <TopoDS_Shape.hxx>
#include <boost/shared_ptr.hpp>
#include <map>
#include <set>
#include <vector>

#include "KMDataIterator.h"
#include "KMDataMeshNode.h"
#include "KMDataTypes.h"
#include "KMESHDataSubmesh.h"
#include "StdMeshers_FaceSide.h"

class KMESHDataMesh;
class KMESHMesh;

/// A mesh presented to a meshing step with some of its parts replaced: per sub-shape a proxy
/// sub-mesh whose element list stands for the data sub-mesh and which may map nodes to
/// substitutes, and the temporary elements put into the storage for the time of the step
/// (removed when the proxy mesh goes).
class KMESH_ProxyMesh {
 public:
  typedef boost::shared_ptr<KMESH_ProxyMesh> Ptr;

  /// A proxy sub-mesh: its elements (or nodes) in insertion order and its node substitutes.
  class SubMesh : public KMESHDataSubmesh {
   public:
    explicit SubMesh(int index = 0) : KMESHDataSubmesh(nullptr, index) {}
    ~SubMesh() override;
    SubMesh(const SubMesh&) = delete;
    SubMesh& operator=(const SubMesh&) = delete;

    int get_elements_count() const override;
    KMDataElemIteratorPtr get_elements() const override;
    virtual void AddElement(const KMDataMeshElem* elem) { myElements.push_back(elem); }
    virtual int NbNodes() const { return int(myUVPoints.size()); }
    virtual KMDataElemIteratorPtr GetElements() const { return get_elements(); }
    virtual KMDataNodeIteratorPtr GetNodes() const;
    /// Deletes the stand-alone (negative id) elements it lists and its node substitutes.
    virtual void Clear();
    virtual bool Contains(const KMDataMeshElem* elem) const;
    const KMDataMeshNode* GetProxyNode(const KMDataMeshNode* node) const;

    std::vector<const KMDataMeshElem*> myElements;
    std::map<const KMDataMeshNode*, const KMDataMeshNode*, TIDCompare>* myNodeMap = nullptr;
    std::vector<uvPtStruct> myUVPoints;
  };

  KMESH_ProxyMesh();
  explicit KMESH_ProxyMesh(std::vector<Ptr>& components);
  virtual ~KMESH_ProxyMesh();
  KMESH_ProxyMesh(const KMESH_ProxyMesh&) = delete;
  KMESH_ProxyMesh& operator=(const KMESH_ProxyMesh&) = delete;

  int shapeIndex(const TopoDS_Shape& shape) const;
  KMESHDataSubmesh* GetSubMesh(const TopoDS_Shape& shape) const;
  SubMesh* GetProxySubMesh(const TopoDS_Shape& shape) const;
  SubMesh* findProxySubMesh(int index) const;
  SubMesh* getProxySubMesh(int index);
  SubMesh* getProxySubMesh(const TopoDS_Shape& shape);
  virtual SubMesh* newSubmesh(int index) const;
  bool takeProxySubMesh(const TopoDS_Shape& shape, KMESH_ProxyMesh* other);
  int NbProxySubMeshes() const;
  const KMDataMeshNode* GetProxyNode(const KMDataMeshNode* node) const;
  void setNode2Node(const KMDataMeshNode* from, const KMDataMeshNode* to, const SubMesh* subMesh);
  int NbFaces() const;
  KMDataElemIteratorPtr GetFaces() const;
  KMDataElemIteratorPtr GetFaces(const TopoDS_Shape& shape) const;
  KMESHDataMesh* GetMeshDS() const;
  KMESHMesh* GetMesh() const { return myMesh; }
  void storeTmpElement(const KMDataMeshElem* elem) { myTmpElements.insert(elem); }
  void removeTmpElement(const KMDataMeshElem* elem);
  bool IsTemporary(const KMDataMeshElem* elem) const;
  void takeTmpElemsInMesh(KMESH_ProxyMesh* other);

 protected:
  std::vector<KMDataEntityType> myAllowedTypes;
  KMESHMesh* myMesh = nullptr;
  std::vector<SubMesh*> mySubMeshes;
  std::set<const KMDataMeshElem*> myTmpElements;
  mutable SubMesh mySubContainer;
};
