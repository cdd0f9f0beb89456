#pragma once

#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_XY.hxx>
#include <map>
#include <set>
#include <vector>

#include "KMDataTypes.h"
#include "KMESHMeshEditor.h"

class GeomAPI_ProjectPointOnCurve;
class GeomAPI_ProjectPointOnSurf;
class KMDataEdge;
class KMDataFace;
class KMDataMeshElem;
class KMDataMeshNode;
class KMDataVolume;
class KMESHDataMesh;
class KMESHMesh;

/// What meshing algorithms put their nodes and elements into a mesh through: it follows the
/// sub-shape being meshed (its index, the periodic directions, seam and degenerated edges of
/// its faces), creates linear or quadratic elements (sharing the medium nodes of neighbouring
/// elements), and binds new nodes and elements to the current sub-shape when binding is on.
/// The nodes and elements belong to the data mesh; the helper owns its projectors.
class KMESHMesherHelper {
 public:
  /// The key of a biquadratic face's central node: its three smallest corner ids, ascending.
  struct BiQuadStruct {
    int ids[3] = {0, 0, 0};
    BiQuadStruct(int a, int b, int c);
    BiQuadStruct(int a, int b, int c, int d);
    bool operator<(const BiQuadStruct& o) const;
  };

  explicit KMESHMesherHelper(KMESHMesh& mesh);
  virtual ~KMESHMesherHelper();
  KMESHMesherHelper(const KMESHMesherHelper&) = delete;
  KMESHMesherHelper& operator=(const KMESHMesherHelper&) = delete;

  KMESHMesh* get_mesh() const { return mesh; }
  KMESHDataMesh* get_data_mesh() const;

  // Mode flags and context.
  void set_is_quadratic(bool on) { is_quadratic = on; }
  bool get_is_quadratic() const { return is_quadratic; }
  void set_is_biquadratic(bool on) { is_biquadratic = on; }
  bool get_is_biquadratic() const { return is_biquadratic; }
  void set_elements_on_shape(bool on) { set_elem_on_shape = on; }
  bool get_elements_on_shape() const { return set_elem_on_shape; }
  void set_subshape(const TopoDS_Shape& shape);
  void set_subshape(int id);
  const TopoDS_Shape& get_subshape() const { return subshape; }
  int get_subshape_id() const { return subshape_id; }
  void ToFixNodeParameters(bool fix) { fix_node_parameters = fix; }
  void set_validity_nodes_on_shape(int shapeId, bool valid) const;
  bool are_nodes_on_shape(int shapeId) const;
  static bool is_middle_node(const KMDataMeshNode* node, KMDataElemType type);
  int is_quad_mesh() const;
  bool is_quad_submesh(const TopoDS_Shape& shape);
  const std::set<int>& get_seam_shape_ids() const { return seam_shape_ids; }
  const std::set<int>& get_degenerated_shape_ids() const { return degenerated_shape_ids; }
  int get_period_flags() const { return period_flags; }
  gp_XY get_period_first() const { return period_first; }
  gp_XY get_period_last() const { return period_last; }

  // Creation.
  KMDataMeshNode* add_node(double x, double y, double z, int id = 0, double u = 0.,
                           double v = 0.);
  const KMDataMeshElem* add_edge(const KMDataMeshNode* n1, const KMDataMeshNode* n2, int id = 0,
                                 bool force3d = true);
  const KMDataMeshElem* add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                 const KMDataMeshNode* n3, int id = 0, bool force3d = false);
  const KMDataMeshElem* add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                 const KMDataMeshNode* n3, const KMDataMeshNode* n4, int id = 0,
                                 bool force3d = false);
  const KMDataMeshElem* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                   const KMDataMeshNode* n3, const KMDataMeshNode* n4, int id = 0,
                                   bool force3d = true);
  const KMDataMeshElem* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                   const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                   const KMDataMeshNode* n5, int id = 0, bool force3d = true);
  const KMDataMeshElem* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                   const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                   const KMDataMeshNode* n5, const KMDataMeshNode* n6, int id = 0,
                                   bool force3d = true);
  const KMDataMeshElem* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                   const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                   const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                   const KMDataMeshNode* n7, const KMDataMeshNode* n8, int id = 0,
                                   bool force3d = true);
  /// A hexagonal prism: never made (null).
  const KMDataMeshElem* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                   const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                   const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                   const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                   const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                   const KMDataMeshNode* n11, const KMDataMeshNode* n12, int id = 0,
                                   bool force3d = true);
  const KMDataMeshElem* add_poly_face(const std::vector<const KMDataMeshNode*>& nodes, int id = 0,
                                      bool force3d = false);
  const KMDataMeshElem* add_poly_volume(const std::vector<const KMDataMeshNode*>& nodes,
                                        const std::vector<int>& quantities, int id = 0,
                                        bool force3d = true);

  // Medium and central nodes. The nodes of a link are made on the straight middle and bound
  // like any node of the helper; the placement on curved edges and faces comes with the node
  // parameter queries.
  const KMDataMeshNode* get_middle_node(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        bool force3d,
                                        TopAbs_ShapeEnum expectedSupport = TopAbs_SHAPE);
  const KMDataMeshNode* get_central_node(const KMDataMeshNode* c1, const KMDataMeshNode* c2,
                                         const KMDataMeshNode* c3, const KMDataMeshNode* c4,
                                         const KMDataMeshNode* m12, const KMDataMeshNode* m23,
                                         const KMDataMeshNode* m34, const KMDataMeshNode* m41,
                                         bool force3d);
  void add_data_link(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                     const KMDataMeshNode* medium);
  bool add_elem_links(const KMDataEdge* edge);
  bool add_elem_links(const KMDataFace* face);
  bool add_elem_links(const KMDataVolume* volume);
  const std::map<KMESHPairedNodes, const KMDataMeshNode*>& get_links() const { return links; }

  // Shape topology queries.
  static TopoDS_Shape get_subshape_by_node(const KMDataMeshNode* node,
                                           const KMESHDataMesh* dataMesh);
  static bool is_subshape(const TopoDS_Shape& shape, const TopoDS_Shape& mainShape);
  static bool is_subshape(const TopoDS_Shape& shape, KMESHMesh* mesh);

 private:
  /// Binds a new element, or a node at (u, v), to the current sub-shape when binding is on.
  void bindElement(const KMDataMeshElem* elem) const;
  void bindNode(const KMDataMeshNode* node, double u, double v) const;
  /// Medium nodes for the given corner pairs; the pairs whose node was made in this call are
  /// remembered so that a refused element leaves no node behind.
  std::vector<const KMDataMeshNode*> mediums(
      const std::vector<std::pair<const KMDataMeshNode*, const KMDataMeshNode*>>& pairs,
      bool force3d, TopAbs_ShapeEnum support, std::vector<KMESHPairedNodes>& made);
  const KMDataMeshElem* finish(const KMDataMeshElem* elem,
                               const std::vector<KMESHPairedNodes>& made,
                               const std::vector<const KMDataMeshNode*>& extraNodes = {});

  std::map<KMESHPairedNodes, const KMDataMeshNode*> links;
  std::map<BiQuadStruct, const KMDataMeshNode*> central_nodes;
  std::set<int> degenerated_shape_ids;
  std::set<int> seam_shape_ids;
  gp_XY period_first{0., 0.};
  gp_XY period_last{0., 0.};
  int period_flags = 0;
  std::map<int, double> face_tolerances;
  std::map<int, GeomAPI_ProjectPointOnSurf*> face_projectors;
  std::map<int, GeomAPI_ProjectPointOnCurve*> edge_projectors;
  TopoDS_Shape subshape;
  KMESHMesh* mesh;
  int subshape_id = 0;
  bool is_quadratic = false;
  bool is_biquadratic = false;
  bool set_elem_on_shape;
  bool fix_node_parameters = false;
  mutable std::map<int, bool> node_pos_validity;
};
