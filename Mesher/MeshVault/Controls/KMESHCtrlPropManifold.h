#pragma once

#include <list>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "KMESHCtrlPropPredicates.h"

class KMDataFace;
class KMDataMeshNode;

namespace KMESH {
namespace CtrlProp {

/// Groups the faces of a surface mesh into planar regions grown across their links from a
/// start face; the selection is computed when the mesh is bound.
class MeshManifoldBody : public virtual Predicate {
 public:
  /// A link between two nodes; ordered as a pair of addresses, so a link and its reverse are
  /// different keys.
  struct Couple {
    const KMDataMeshNode* node1 = nullptr;
    const KMDataMeshNode* node2 = nullptr;
    Couple(const KMDataMeshNode* a, const KMDataMeshNode* b) : node1(a), node2(b) {}
    bool is_equal_to(const Couple& o) const { return is_equal_to(*this, o); }
    bool operator==(const Couple& o) const { return node1 == o.node1 && node2 == o.node2; }
    bool operator<(const Couple& o) const {
      return node1 != o.node1 ? std::less<const KMDataMeshNode*>()(node1, o.node1)
                              : std::less<const KMDataMeshNode*>()(node2, o.node2);
    }
    static bool is_equal_to(const Couple& a, const Couple& b) {
      return (a.node1 == b.node1 && a.node2 == b.node2) ||
             (a.node1 == b.node2 && a.node2 == b.node1);
    }
  };
  typedef std::set<Couple> TCoupleSet;
  typedef std::unordered_set<int> TIdSet;
  typedef std::unordered_map<const KMDataFace*, int> TFaceIndex;

  void set_mesh(const KMDataMeshHub* mesh) override;
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  bool is_element_satisfied(long id) override;

  void set_tol_angle(double angle) { myToleranceAngle = angle; }
  double get_tol_angle() const { return myToleranceAngle; }
  void set_if_sole_manifold(bool on) { mySoleManifold = on; }
  void set_begin_element(long id) { myStartElement = id; }

  bool process();
  bool is_faces_connected(const TFaceIndex& faceIndex,
                          const KMDataFace* face, TCoupleSet& nonManifold, TIdSet& region);
  void dwell_border(TCoupleSet& boundary, std::list<Couple>& boundaryList,
                    std::map<Couple, const KMDataFace*>& linkFaces,
                    const TCoupleSet& nonManifold, const KMDataFace* face) const;
  void get_faces_by_connection(const Couple& link, std::vector<const KMDataFace*>& faces) const;
  bool are_faces_on_plane(const KMDataFace* first, const KMDataFace* second);

 private:
  class Growth;

  const KMDataMeshHub* myMesh = nullptr;
  TIdSet mySelected;
  TIdSet myBadGeometry;
  std::vector<const KMDataFace*> myFaces;
  double myToleranceAngle = 1e-12;
  bool mySoleManifold = true;
  long myStartElement = 0;
};

}  // namespace CtrlProp
}  // namespace KMESH
