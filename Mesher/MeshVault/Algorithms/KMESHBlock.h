#pragma once

#include <cmath>

#include <NCollection_IndexedMap.hxx>
#include <TopTools_OrientedShapeMapHasher.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>
#include <gp_XY.hxx>
#include <gp_XYZ.hxx>
#include <iosfwd>
#include <list>
#include <math_FunctionSetWithDerivatives.hxx>
#include <utility>
#include <vector>

class Adaptor2d_Curve2d;
class Adaptor3d_Curve;
class Adaptor3d_Surface;
class KMDataMeshNode;
class KMDataVolume;

/// One hexahedral block: a closed shell of six four-sided faces, or an eight-node mesh
/// hexahedron, seen as the image of the unit cube. Its 27 sub-shapes have fixed ids (8
/// vertices, 12 edges, 6 faces, the shell); each point has three block parameters in [0, 1].
class KMESHBlock : public math_FunctionSetWithDerivatives {
 public:
  enum ShapeId {
    ID_NONE = 0,
    ID_V000 = 1,
    ID_V100,
    ID_V010,
    ID_V110,
    ID_V001,
    ID_V101,
    ID_V011,
    ID_V111,
    ID_Ex00,
    ID_Ex10,
    ID_Ex01,
    ID_Ex11,
    ID_E0y0,
    ID_E1y0,
    ID_E0y1,
    ID_E1y1,
    ID_E00z,
    ID_E10z,
    ID_E01z,
    ID_E11z,
    ID_Fxy0,
    ID_Fxy1,
    ID_Fx0z,
    ID_Fx1z,
    ID_F0yz,
    ID_F1yz,
    ID_Shell
  };
  /// The block's sub-shapes by id (index = id in a complete map); keys compare with orientation.
  typedef NCollection_IndexedMap<TopoDS_Shape, TopTools_OrientedShapeMapHasher> TShapeMap;

  /// The data of one edge: its curve, or its end points for a straight edge.
  class CEdgeDS {
   public:
    CEdgeDS() = default;
    ~CEdgeDS();
    CEdgeDS(const CEdgeDS&) = delete;
    CEdgeDS& operator=(const CEdgeDS&) = delete;
    /// Takes the curve over.
    void set(int edgeId, Adaptor3d_Curve* curve, bool isForward);
    void set(int edgeId, const gp_XYZ& start, const gp_XYZ& end);
    /// The edge's point at the block parameters (its own axis is read).
    gp_XYZ point(const gp_XYZ& params) const;
    /// The curve parameter there (the block parameter itself for a straight edge).
    double get_u1(const gp_XYZ& params) const;
    int coord_index = 0;
    double first = 0.0;
    double last = 0.0;
    Adaptor3d_Curve* curve = nullptr;
    gp_XYZ end_points[2];
  };

  /// The data of one face: its surface and the curves of its edges in its parametric space,
  /// or, for a flat face, the ends of its first two edges.
  class CFaceDS {
   public:
    CFaceDS() = default;
    ~CFaceDS();
    CFaceDS(const CFaceDS&) = delete;
    CFaceDS& operator=(const CFaceDS&) = delete;
    /// Takes the surface and the curves over.
    void set(int faceId, Adaptor3d_Surface* surface, Adaptor2d_Curve2d* pcurves[4],
             const bool isForward[4]);
    void set(int faceId, const CEdgeDS& edge1, const CEdgeDS& edge2);
    gp_XYZ point(const gp_XYZ& params) const;
    /// The face-parametric point of the block parameters (a Coons blend of the p-curves).
    gp_XY get_u12(const gp_XYZ& params) const;
    /// The weights of edge i and of its corner in the blend; untouched for another i.
    void get_param(int edgeIndex, const gp_XYZ& params, double& edgeWeight,
                   double& cornerWeight) const;
    /// Whether uv lies in exactly one of the two triangles of the quadrilateral that the four
    /// parameter triples map to.
    bool is_u12_on_quad(const gp_XY& uv, const gp_XYZ& p0, const gp_XYZ& p1, const gp_XYZ& p2,
                        const gp_XYZ& p3) const;
    gp_XY get_u12_bound() const;
    int coord_index[4] = {0, 0, 0, 0};
    double first[4] = {0, 0, 0, 0};
    double last[4] = {0, 0, 0, 0};
    Adaptor2d_Curve2d* pcurves[4] = {nullptr, nullptr, nullptr, nullptr};
    gp_XY uv_corners[4];
    Adaptor3d_Surface* surface = nullptr;
    gp_XYZ corners[4];
  };

  KMESHBlock();
  ~KMESHBlock() override = default;
  KMESHBlock(const KMESHBlock&) = delete;
  KMESHBlock& operator=(const KMESHBlock&) = delete;

  // The function set of the parameter search (its computations come with the point and
  // parameter operations of the block).
  Standard_Integer NbVariables() const override { return 3; }
  Standard_Integer NbEquations() const override { return 1; }
  Standard_Boolean Value(const math_Vector& X, math_Vector& F) override;
  Standard_Integer GetStateNumber() override { return 0; }
  Standard_Boolean Derivatives(const math_Vector& X, math_Matrix& D) override;
  Standard_Boolean Values(const math_Vector& X, math_Vector& F, math_Matrix& D) override;

  // Ids.
  static std::ostream& write_shapeId(int id, std::ostream& out);
  static const gp_XYZ& get_shape_param(int id);
  static int get_shapeId_by_point(const gp_XYZ& params);
  static void get_edgeIds_of_face(int faceId, std::vector<int>& ids);
  static void get_vertexIds_of_edge(int edgeId, std::vector<int>& ids);
  static int get_coord_index(int edgeId);
  static bool is_vertex_id(int id) { return id >= ID_V000 && id <= ID_V111; }
  static bool is_edge_id(int id) { return id >= ID_Ex00 && id <= ID_E11z; }
  static bool is_face_id(int id) { return id >= ID_Fxy0 && id <= ID_F1yz; }

  // Points of the block and their parameters.
  bool get_shell_point(const gp_XYZ& params, gp_XYZ& point) const;
  /// The same blend of given sub-shape points (index = shape id; at least 27 entries).
  static bool get_shell_point(const gp_XYZ& params, const std::vector<gp_XYZ>& points,
                              gp_XYZ& point);
  static bool get_vertex_coeff(int vertexId, gp_XYZ& params);
  bool get_edge_coeff(int edgeId, double U, gp_XYZ& params) const;
  /// The block parameters of a point taken to lie on sub-shape shapeId; a guess with a
  /// component outside [0, 1] means none. Judge the result with is_tol_satisfied().
  bool calculate_coefficients(const gp_Pnt& point, gp_XYZ& params, int shapeId,
                              const gp_XYZ& guess = gp_XYZ(-1, -1, -1));
  bool calculate_coeff(const gp_Pnt& point, gp_XYZ& params, const gp_XYZ& start, int shapeId);
  void refine_coeff_on_face(const gp_Pnt& point, gp_XYZ& params, int faceId);
  bool calculate_u12_by_division(const gp_Pnt& point, const gp_XY& uv, const CFaceDS& face,
                                 gp_XYZ& params);
  bool find_u12_surrounding(const gp_Pnt& point, const gp_XY& uv, const CFaceDS& face,
                            gp_XYZ& params, int nbTries);
  bool store_better_result(const gp_XYZ& params, gp_XYZ& out, double squareDistance);
  void set_tolerance_value(double value) {
    if (value > 0) tolerance = value;
  }
  double get_tolerance_value() const { return tolerance; }
  double get_best_square_distance() const { return best_square_distance; }
  bool is_tol_satisfied() const { return std::sqrt(best_square_distance) < tolerance; }
  void initialize() { grid_ready = false; }

  // Shapes.
  static bool add_shape(const TopoDS_Shape& shape, int id, TShapeMap& map);
  static bool is_upwind_edge(const TopoDS_Edge& edge, const TShapeMap& map);
  static bool find_block_shapes(const TopoDS_Shell& shell, const TopoDS_Vertex& vertex000,
                                const TopoDS_Vertex& vertex001, TShapeMap& map);
  static int get_oriented_edges(const TopoDS_Face& face, std::list<TopoDS_Edge>& edges,
                                std::list<int>& edgeCounts, TopoDS_Vertex startVertex,
                                bool useShapeAnalysis = false);

  bool restore_block_shapes(const TShapeMap& map);
  bool restore_block_shapes(const TopoDS_Shell& shell, const TopoDS_Vertex& vertex000,
                            const TopoDS_Vertex& vertex001, TShapeMap& map);
  bool restore_face(const TopoDS_Face& face, int faceId, const TShapeMap& map);
  bool restore_mesh_block(const KMDataVolume* volume, int node000, int node001,
                          std::vector<const KMDataMeshNode*>& nodes);

  const gp_XYZ& vertex_point(int vertexId) const { return vertex_points[vertexId - ID_V000]; }
  const CEdgeDS& edge_ds(int edgeId) const { return edge_data[edgeId - ID_Ex00]; }
  const CFaceDS& face_ds(int faceId) const { return face_data[faceId - ID_Fxy0]; }
  bool is_grid_ready() const { return grid_ready; }

 protected:
  bool restoreBlockShapes(const TShapeMap& map);
  void buildGrid();
  /// The face point of params with the face's two local parameters replaced by (a, b).
  gp_XYZ facePointAt(const CFaceDS& face, const gp_XYZ& params, double a, double b) const;
  /// Evaluates a sample of the face: stores it when nearer; true when within the tolerance.
  bool tryFaceSample(const gp_Pnt& point, const CFaceDS& face, gp_XYZ& params, double a,
                     double b);

  gp_XYZ vertex_points[8];
  CEdgeDS edge_data[12];
  CFaceDS face_data[6];
  // The search state of the parameter computation.
  int fixed_coord_index = -1;
  double fixed_coord_value = 0.0;
  double tolerance = -1.0;
  bool square_distance_mode = false;
  gp_XYZ target_point;
  gp_XYZ best_params;
  double best_square_distance = 1e100;
  gp_XYZ best_gradient;
  std::vector<std::pair<gp_XYZ, gp_XYZ>> grid_samples;
  bool grid_ready = false;
};
