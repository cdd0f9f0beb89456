#pragma once

#include <Geom_Surface.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <boost/shared_ptr.hpp>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>
#include <gp_XY.hxx>
#include <gp_XYZ.hxx>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "KMDataIterator.h"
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
class KMESHDataSubmesh;
class KMESHMesh;
class KMESHSubmesh;

/// The ancestors of one shape that have one shape type, each once.
typedef KMDataIterInterface<const TopoDS_Shape*> KMESHShapeIterator;
typedef boost::shared_ptr<KMESHShapeIterator> PShapeIteratorPtr;

/// A point made from a node, remembering the node ((0, 0, 0) and no node for a null node).
struct KMESHNodePoint : public gp_XYZ {
  const KMDataMeshNode* node = nullptr;
  KMESHNodePoint(const KMDataMeshElem* element = nullptr);
};

/// Node columns of a structured face mesh: base parameter in [0, 1] -> nodes upwards.
typedef std::map<double, std::vector<const KMDataMeshNode*>> TParam2ColumnMap;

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

  // Medium and central nodes: shared by neighbouring elements through the link maps, placed
  // on the curve or surface they belong to unless force3d asks for the straight middle.
  const KMDataMeshNode* get_middle_node(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        bool force3d,
                                        TopAbs_ShapeEnum expectedSupport = TopAbs_SHAPE);
  /// The support (shape id, shape type) of the medium node of n1-n2; (-1, TopAbs_SHAPE) for
  /// no particular shape.
  std::pair<int, TopAbs_ShapeEnum> get_middle_node_index(const KMDataMeshNode* n1,
                                                         const KMDataMeshNode* n2,
                                                         bool useCurrent,
                                                         TopAbs_ShapeEnum expectedSupport);
  /// The medium node of a link whose ends lie on different edges or vertices: put on the
  /// nearest of their edges.
  const KMDataMeshNode* get_middle_node_on_wire(const KMDataMeshNode* n1,
                                                const KMDataMeshNode* n2, bool force3d);
  const KMDataMeshNode* get_central_node(const KMDataMeshNode* c1, const KMDataMeshNode* c2,
                                         const KMDataMeshNode* c3, const KMDataMeshNode* m12,
                                         const KMDataMeshNode* m23, const KMDataMeshNode* m31,
                                         bool force3d);
  /// The parametric centre of a biquadratic triangle; `bad` tells that it had to be moved
  /// because a medium node lies far outside.
  static gp_XY get_center_u12_of_biquad(const gp_XY& uv1, const gp_XY& uv2, const gp_XY& uv3,
                                        const gp_XY& uv12, const gp_XY& uv23, const gp_XY& uv31,
                                        bool* bad = nullptr);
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

  // Node parameters on edges and faces. 2e+100 in a parameter means none; check flags are
  // cleared (never set) by the face query and set by the edge query.
  gp_XY get_u12_of_node(const TopoDS_Face& face, const KMDataMeshNode* node,
                        const KMDataMeshNode* inFaceNode = nullptr, bool* check = nullptr) const;
  double get_u1_of_node(const TopoDS_Edge& edge, const KMDataMeshNode* node,
                        const KMDataMeshNode* inEdgeNode = nullptr, bool* check = nullptr) const;
  /// True when uv puts the node within tol of the face (uv may be replaced by a projection);
  /// distPoint, when given, receives the distance and the point (x, y, z) used.
  bool verify_node_u12(const TopoDS_Face& face, const KMDataMeshNode* node, gp_XY& uv, double tol,
                       bool force = false, double* distPoint = nullptr) const;
  bool verify_node_u1(const TopoDS_Edge& edge, const KMDataMeshNode* node, double& u, double tol,
                      bool force = false, double* distPoint = nullptr) const;
  GeomAPI_ProjectPointOnSurf& get_projector_of_face(const TopoDS_Face& face, TopLoc_Location& loc,
                                                    double tol = 0.) const;
  static gp_XY get_middle_u12(const Handle(Geom_Surface)& surface, const gp_XY& uv1,
                              const gp_XY& uv2);
  static gp_XY perform_2d_points(const Handle(Geom_Surface)& surface, const gp_XY& uv1,
                                 const gp_XY& uv2, gp_XY (*fn)(const gp_XY&, const gp_XY&),
                                 bool resolvePeriod = true);
  gp_Pnt2d get_u12_on_stitch(const gp_Pnt2d& uv, const gp_Pnt2d& uvRef) const;
  double get_alter_param(double param) const;
  bool get_node_u12_in_face_node(const TopoDS_Face& face = TopoDS_Face()) const;
  double get_max_tol_of_face(const TopoDS_Shape& face) const;
  static double get_tol_max(const TopoDS_Shape& shape);

  // Shape topology queries.
  static TopoDS_Shape get_subshape_by_node(const KMDataMeshNode* node,
                                           const KMESHDataMesh* dataMesh);
  static bool is_subshape(const TopoDS_Shape& shape, const TopoDS_Shape& mainShape);
  static bool is_subshape(const TopoDS_Shape& shape, KMESHMesh* mesh);
  static int get_number_of_subshapes(const TopoDS_Shape& shape, TopAbs_ShapeEnum type,
                                     bool unique = false);
  /// The TopAbs_Orientation of sub's first occurrence in shape; -1 when absent.
  static int get_orientation_of_subshape(const TopoDS_Shape& shape, const TopoDS_Shape& sub);
  static bool is_closed_edge(const TopoDS_Edge& edge);
  static int get_parents_count(const TopoDS_Shape& shape, const KMESHMesh& mesh,
                               TopAbs_ShapeEnum type = TopAbs_SHAPE);
  static PShapeIteratorPtr get_parents_of_subshape(const TopoDS_Shape& shape,
                                                   const KMESHMesh& mesh, TopAbs_ShapeEnum type);
  static TopAbs_ShapeEnum GetGroupType(const TopoDS_Shape& shape, bool recursive = false);
  static TopoDS_Shape get_shared_parent(const TopoDS_Shape& s1, const TopoDS_Shape& s2,
                                        const KMESHMesh& mesh, TopAbs_ShapeEnum type);
  static TopoDS_Vertex get_edge_vertex(bool last, TopoDS_Edge edge, bool cumOrientation = true);
  static bool is_block_shape(const TopoDS_Shape& shape);
  /// The signed angle at vertex between two edges on the face; 1e+100 on failure.
  static double get_angle_of_edges(const TopoDS_Edge& e1, const TopoDS_Edge& e2,
                                   const TopoDS_Face& face, const TopoDS_Vertex& vertex,
                                   gp_Vec* faceNormal = nullptr);
  /// True when every element of sm has the geometry type; ifNoSubmesh without a sub-mesh.
  static bool is_all_elem_same_shape(const KMESHDataSubmesh* sm, KMDataGeometryType type,
                                     bool ifNoSubmesh);
  static bool restore_node_columns(TParam2ColumnMap& columns, const TopoDS_Face& face,
                                   const TopoDS_Edge& baseEdge, KMESHDataMesh* dataMesh);
  /// Whether the face mesh of sm holds elements of opposite orientation in parameter space.
  static bool is_2d_mesh_distorted(KMESHSubmesh* sm, bool checkUV = false);

 private:
  /// Binds a new element, or a node at (u, v), to the current sub-shape when binding is on.
  void bindElement(const KMDataMeshElem* elem) const;
  void bindNode(const KMDataMeshNode* node, double u, double v) const;
  /// Medium nodes for the given corner pairs; the pairs whose node was made in this call are
  /// remembered so that a refused element leaves no node behind.
  std::vector<const KMDataMeshNode*> mediums(
      const std::vector<std::pair<const KMDataMeshNode*, const KMDataMeshNode*>>& pairs,
      bool force3d, TopAbs_ShapeEnum support, std::vector<KMESHPairedNodes>& made);
  /// The node's validity record says its stored position was confirmed.
  bool isValidRecorded(const KMDataMeshNode* node) const;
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
  mutable std::map<int, double> face_tolerances;
  mutable std::map<int, GeomAPI_ProjectPointOnSurf*> face_projectors;
  mutable std::map<int, GeomAPI_ProjectPointOnCurve*> edge_projectors;
  TopoDS_Shape subshape;
  KMESHMesh* mesh;
  int subshape_id = 0;
  bool is_quadratic = false;
  bool is_biquadratic = false;
  bool set_elem_on_shape;
  bool fix_node_parameters = false;
  mutable std::map<int, bool> node_pos_validity;
};
