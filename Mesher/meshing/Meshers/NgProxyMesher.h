#pragma once

// The netgen proxy mesher: meshes an Open CASCADE shape with netgen's OCC pipeline through
// nglib (edges, surfaces and, for a volume run, volumes; second order on request) and copies
// the result into a mesh of the mesh database, binding nodes and elements to the sub-shapes
// they lie on. Parameters are written for every run; nothing carries over from one run to
// the next.

#include <TopAbs_ShapeEnum.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_XYZ.hxx>

#include <atomic>
#include <string>
#include <vector>

#include "QuadraticVolumeRepair.h"

class KMDataMeshNode;
class KMESHMesh;
class KMESHMesherHelper;
class NgProxyCriteria;
class NgProxySimpleCriterion2D;

namespace kvMsh {

/// An unordered pair of netgen point numbers.
struct Link {
  int first = 0;
  int second = 0;
};
/// ((t * 2654435761) XOR (t >> 7)) mod upper + 1, t the sum of the two numbers; upper <= 0
/// counts as 1.
int HashCode(const Link& link, int upper);
bool IsEqual(const Link& a, const Link& b);

/// The shape's sub-shapes in TopExp::MapShapes order, as netgen numbers them.
struct NgShapeMaps {
  explicit NgShapeMaps(const TopoDS_Shape& shape);
  TopTools_IndexedMapOfShape vertices, edges, faces, solids;
  double diagonal = 0.0;
};

/// A size the mesh keeps to on one sub-shape: a vertex, edge, face or solid (any solid: the
/// whole shape) numbered from 1 in the shape's map of its kind.
struct NgLocalSize {
  TopAbs_ShapeEnum kind = TopAbs_SHAPE;
  int index = 0;
  double size = 0.0;
};

/// The meshing parameters of one run (netgen's names in brackets).
struct NgParameters {
  double maxh = 1000.0;           // (maxh)
  double minh = 0.0;              // (minh)
  double grading = 0.3;           // (grading)
  double segmentsPerEdge = 1.0;   // (segmentsperedge)
  double segmentsPerRadius = 3.0; // (curvaturesafety)
  bool secondOrder = true;        // (secondorder)
  bool quad = false;              // (quad)
  bool useLocalH = true;          // (uselocalh)
};

class NgProxyMesher {
 public:
  NgProxyMesher(KMESHMesh* mesh, const TopoDS_Shape& shape, bool isVolume);
  ~NgProxyMesher();
  NgProxyMesher(const NgProxyMesher&) = delete;
  NgProxyMesher& operator=(const NgProxyMesher&) = delete;

  void set_default_criteria();
  /// The criterion's sizes, densities (as real numbers), order and optimisation; null changes
  /// nothing.
  void set_criteria(const NgProxyCriteria* criterion);
  /// The simple surface criterion whose rules the run applies; null only clears it.
  void set_criteria(const NgProxySimpleCriterion2D* criterion);
  /// The local sizes the run keeps to besides the criterion's (not under a simple criterion);
  /// a size on a solid caps the size of the whole shape, one on a sub-shape the shape does not
  /// have is left out.
  void set_local_sizes(std::vector<NgLocalSize> sizes) { localSizes = std::move(sizes); }

  /// Meshes the shape; true on success. Errors are recorded on the sub-meshes of the shape,
  /// its faces and solids. `outputDirectory` holds the run's log folder (empty: the
  /// temporary folder); the count is not read.
  bool run_meshing(const std::string& outputDirectory, int count);

  /// Asks the running meshing to stop after its current stage.
  void terminate() { terminateRequest().store(true); }
  /// The process-wide stop request of netgen runs, cleared by the meshing schemes and the
  /// netgen mesher as their runs begin.
  static std::atomic<bool>& terminateRequest();
  /// Removes "test.out" and "problemfaces" from the working folder; missing files are fine.
  static void delete_temp_files();

  const NgParameters& getParameters() const { return params; }
  /// What the last run found and mended among its quadratic tetrahedra.
  const QuadraticVolumeRepairReport& getQuadraticRepair() const { return quadraticRepair; }
  bool isOptimized() const { return optimize; }
  const NgProxySimpleCriterion2D* getSimpleCriterion() const { return simpleCriterion; }

  /// Three times the shortest link of the shape's triangulation longer than the face
  /// tolerance (0.001 of the diagonal for a coarse triangulation), at most maxSize / 3 when
  /// it exceeds maxSize / 2.
  static double GetDefaultMinSize(const TopoDS_Shape& shape, double maxSize);
  /// Restricts netgen's local size at a point; a size below the minimum is raised to it
  /// unless `lowerMinimum`, which lowers the minimum instead.
  static void RestrictLocalSize(void* ngMesh, NgParameters& params, const gp_XYZ& point,
                                double size, bool lowerMinimum);
  /// Restricts the local size at 1.5 * length / size points along the edge.
  static void RestrictLocalSizeAlongEdge(const TopoDS_Edge& edge, double size, void* ngMesh,
                                         NgParameters& params);
  /// Restricts the local size along the face's edges and at points of the face about `size`
  /// apart (at most 400 to a side of its parameter range).
  static void RestrictLocalSizeOnFace(const TopoDS_Face& face, double size, void* ngMesh,
                                      NgParameters& params);
  static void UpdateTriangulation(const TopoDS_Shape& shape);

  /// Copies netgen's points beyond `startNodes`, its surface elements beyond `startFaces`
  /// and all its volume elements into `mesh`, bound to the sub-shapes of `maps` (points to
  /// vertices by coordinates, surface elements to their nearest face, mesh edges to the edge
  /// shared by the faces on both sides of a triangle side, volumes to their solid). Returns
  /// whether `comment` holds text at the end (a problem).
  static bool FillSMesh(const NgShapeMaps& maps, void* ngMesh, int startNodes, int startFaces,
                        KMESHMesh& mesh, std::vector<const KMDataMeshNode*>& nodeVec,
                        std::string& comment);

 private:
  KMESHMesh* mesh;
  const TopoDS_Shape& shape;
  bool isVolume;
  bool optimize = true;
  NgParameters params;
  const NgProxySimpleCriterion2D* simpleCriterion = nullptr;
  std::vector<NgLocalSize> localSizes;
  QuadraticVolumeRepairReport quadraticRepair;
};

}  // namespace kvMsh
