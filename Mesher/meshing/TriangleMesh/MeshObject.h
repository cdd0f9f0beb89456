#pragma once

#include <istream>
#include <list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "BoundBox3.h"
#include "Matrix4D.h"
#include "MeshCore/MeshIO.h"
#include "MeshCore/MeshIterators.h"
#include "MeshCore/MeshKernel.h"
#include "MeshData.h"
#include "MeshFacet.h"
#include "MeshPoint.h"
#include "MeshSegment.h"
#include "ReferenceHandled.h"

namespace Viraz {
class FileWriter;
class Polygon2D;
class SceneViewProjection;
class XMLFileReader;
}  // namespace Viraz

namespace kvMsh {

/// The product's triangle surface mesh: a kernel in local coordinates, a placement that
/// carries it into world coordinates, and facet segments. It is reference counted: the point
/// and facet views and the iterators hold a reference, so an object that hands them out lives
/// on the heap and is held through a Viraz::ReferenceCount.
class MeshObject : public Viraz::ReferenceHandled {
 public:
  enum CutType : int { INNER = 0, OUTER = 1 };
  /// The kind of surface asked of getSegmentsFromType, which finds planes whatever is asked.
  enum GeometryType : int { PLANE = 0, CYLINDER = 1, SPHERE = 2 };
  /// The distance handed to the set operations.
  static float Epsilon;

  MeshObject();
  explicit MeshObject(const MeshCore::MeshKernel& kernel);
  MeshObject(const MeshCore::MeshKernel& kernel, const Viraz::Matrix4D& placement);
  /// A copy with a count of its own; the copied segments belong to the copy.
  MeshObject(const MeshObject& other);
  ~MeshObject() override;
  MeshObject& operator=(const MeshObject& other);

  void clear();
  void setKernel(const MeshCore::MeshKernel& kernel);
  void swap(MeshCore::MeshKernel& kernel);
  void swap(MeshObject& other);
  const MeshCore::MeshKernel& getKernel() const { return kernel; }

  // Primitives are not built here: every factory answers null.
  static MeshObject* createSphere(float, int);
  static MeshObject* createEllipsoid(float, float, int);
  static MeshObject* createCylinder(float, float, int, float, int);
  static MeshObject* createCone(float, float, float, int, float, int);
  static MeshObject* createTorus(float, float, int);
  static MeshObject* createCube(float, float, float);
  static MeshObject* createCube(float, float, float, float);

  // Placement.
  void set_tranformation(const Viraz::Matrix4D& matrix) { placement = matrix; }
  Viraz::Matrix4D get_tranformation() const { return placement; }
  void transform_topology(const Viraz::Matrix4D& matrix);

  // Counts and measures.
  unsigned long countPoints() const { return kernel.CountPoints(); }
  unsigned long countFacets() const { return kernel.CountFacets(); }
  unsigned long countSegments() const { return segments.size(); }
  unsigned long countEdges() const { return kernel.CountEdges(); }
  double getSurface() const { return kernel.GetSurface(); }
  double get_volume() const { return kernel.GetVolume(); }
  unsigned int get_objects_size() const;
  virtual Viraz::BoundBox3<double> get_boundingbox() const;

  // Sub-elements.
  virtual std::vector<const char*> get_element_types() const;
  virtual unsigned long get_number_of_subelements(const char* type) const;
  virtual Data::Segment* get_subelement(const char* type, unsigned long index) const;
  void get_faces(std::vector<Viraz::Vector3<double>>& points, std::vector<Data::Facet>& facets, float accuracy,
                 std::uint16_t flags = 0) const;
  virtual void get_faces_From_subelement(const Data::Segment* element, std::vector<Viraz::Vector3<double>>& points,
                                         std::vector<Viraz::Vector3<double>>& normals,
                                         std::vector<Data::Facet>& facets) const;

  // Load and save.
  /// Reads any supported mesh file; false (object unchanged) when the file is refused.
  bool load(const char* fileName, MeshCore::Material* material = nullptr);
  void load(std::istream& in);
  void save(const char* fileName, MeshCore::MeshIO::Format format = MeshCore::MeshIO::ByExtension,
            const MeshCore::Material* material = nullptr, const char* objectName = nullptr) const;
  void save(std::ostream& out) const;
  void Save(Viraz::FileWriter& writer) const;
  void save_to_file(Viraz::FileWriter& writer) const;
  void Load(Viraz::XMLFileReader& reader);

  // Points, facets and segments.
  MeshPoint getPoint(unsigned long index) const;
  MeshFacet getFacet(unsigned long index) const;
  std::vector<unsigned long> getPointsFromFacets(const std::vector<unsigned long>& facets) const;
  MeshSegment& getSegment(unsigned long index) { return *std::next(segments.begin(), static_cast<long>(index)); }
  const MeshSegment& getSegment(unsigned long index) const {
    return *std::next(segments.begin(), static_cast<long>(index));
  }
  void addSegment(const std::vector<unsigned long>& indices);
  void addSegment(const MeshSegment& segment);
  /// Throws "Index out of range" when an index is not below the facet count.
  void checkFacets(const std::vector<unsigned long>& indices) const;
  /// Throws "Index out of range" when an index is not below the point count.
  void checkPoints(const std::vector<unsigned long>& indices) const;
  /// Marks the facets and their points as segment ones; an index past the facets throws first.
  void updateMesh(const std::vector<unsigned long>& facets);
  void updateMesh();
  /// Planar regions of at least minimumFacets facets whose corners lie within the deviation of
  /// their plane, as non-marking segments of this object (not added to its list); the type and
  /// the segment are not looked at.
  std::vector<MeshSegment> getSegmentsFromType(GeometryType type, const MeshSegment& segment, float deviation,
                                               unsigned long minimumFacets) const;
  MeshObject* meshFromSegment(const std::vector<unsigned long>& facets) const;

  // Selection.
  void clearFacetSelection() const;
  void clearPointSelection() const;
  void addFacetsToSelection(const std::vector<unsigned long>& facets) const;
  void addPointsToSelection(const std::vector<unsigned long>& points) const;
  void removeFacetsFromSelection(const std::vector<unsigned long>& facets) const;
  void removePointsFromSelection(const std::vector<unsigned long>& points) const;
  void getFacetsFromSelection(std::vector<unsigned long>& facets) const;
  void getPointsFromSelection(std::vector<unsigned long>& points) const;
  bool hasSelectedFacets() const;
  bool hasSelectedPoints() const;

  // Editing.
  void addFacet(const MeshCore::MeshGeomFacet& facet);
  void addFacets(const std::vector<MeshCore::MeshGeomFacet>& facets);
  void addFacets(const std::vector<MeshCore::MeshFacet>& facets);
  void addFacets(const std::vector<MeshCore::MeshFacet>& facets, const std::vector<Viraz::Vector3<float>>& points);
  void addFacets(const std::vector<Data::Facet>& facets, const std::vector<Viraz::Vector3<double>>& points);
  void setFacets(const std::vector<MeshCore::MeshGeomFacet>& facets);
  void setFacets(const std::vector<Data::Facet>& facets, const std::vector<Viraz::Vector3<double>>& points);
  void addMesh(const MeshObject& other);
  void addMesh(const MeshCore::MeshKernel& kernel);
  void deletePoints(const std::vector<unsigned long>& points);
  void deleteSelectedPoints();
  void removeInvalidPoints();
  void deleteFacets(const std::vector<unsigned long>& facets);
  void deleteSelectedFacets();
  void removeFullBoundaryFacets();
  /// Drops removed facets from the segments and renumbers the rest; the kernel is not touched.
  void deletedFacets(const std::vector<unsigned long>& removed);
  unsigned long getPointDegree(const std::vector<unsigned long>& removed, std::vector<unsigned long>& degree) const;
  void movePoint(unsigned long index, const Viraz::Vector3<double>& displacement);
  void setPoint(unsigned long index, const Viraz::Vector3<double>& position);

  // Checks.
  bool hasSelfIntersections() const;
  bool hasInvalidPoints() const;
  bool hasNonManifolds() const;
  bool isSolid() const;
  unsigned long countNonUniformOrientedFacets() const;
  std::vector<std::vector<unsigned long>> getComponents() const;
  unsigned long countComponents() const;

  // Repairs.
  void validateIndices();
  void validateDeformations(float maxAngle);
  void validateDegenerations();
  void removeDuplicatedPoints();
  void removeDuplicatedFacets();
  void removeSelfIntersections();
  void removeSelfIntersections(const std::vector<unsigned long>& pairs);
  void removeFoldsOnSurface();
  void removeNonManifolds();
  void removeComponents(unsigned long maxFacets);
  void transformToEigenSystem();
  Viraz::Matrix4D getEigenSystem(Viraz::Vector3<double>& extent) const;
  /// Laplace smoothing of the kernel (the step size is not used); segments kept.
  void smooth(int iterations, float stepSize);

  // Topology.
  void splitEdge(unsigned long facet, unsigned long neighbour, const Viraz::Vector3<float>& point);
  void splitFacet(unsigned long facet, const Viraz::Vector3<float>& p1, const Viraz::Vector3<float>& p2);
  void swapEdge(unsigned long facet, unsigned long neighbour);
  void collapseEdge(unsigned long facet, unsigned long neighbour);
  void collapseFacet(unsigned long facet);
  void collapseFacets(const std::vector<unsigned long>& facets);
  void insertVertex(unsigned long facet, const Viraz::Vector3<float>& point);
  void snapVertex(unsigned long facet, const Viraz::Vector3<float>& point);
  void flipNormals();
  void harmonizeNormals();
  void optimizeTopology(float maxAngle);
  void optimizeEdges();
  void refine();
  void splitEdges();

  // Set operations in world coordinates: a new object with identity placement and no segments,
  // owned by the caller.
  MeshObject* unite(const MeshObject& other) const;
  MeshObject* intersect(const MeshObject& other) const;
  MeshObject* subtract(const MeshObject& other) const;
  MeshObject* inner(const MeshObject& other) const;
  MeshObject* outer(const MeshObject& other) const;
  /// The set operation of two placed kernels (types as MeshCore::SetOperations::OperationType)
  /// into result, in world coordinates; the operands are not changed. Throws where the operands
  /// are closed and the result cannot be made so, and result is then unchanged.
  static void setOperation(const MeshCore::MeshKernel& first, const Viraz::Matrix4D& firstPlacement,
                           const MeshCore::MeshKernel& second, const Viraz::Matrix4D& secondPlacement, int type,
                           float distance, MeshCore::MeshKernel& result);

  // Cuts in kernel coordinates.
  /// One list of polylines per plane (base point, normal), appended to sections in plane order.
  void crossSections(const std::vector<std::pair<Viraz::Vector3<float>, Viraz::Vector3<float>>>& planes,
                     std::vector<std::list<std::vector<Viraz::Vector3<float>>>>& sections, float minimumDistance,
                     bool connectPolygons) const;
  /// Removes the surface whose projection lies inside (INNER) or outside (OUTER) the polygon,
  /// cutting the facets it crosses; removed facets leave the segments.
  void trim(const Viraz::Polygon2D& polygon, const Viraz::SceneViewProjection& projection, CutType type);
  /// Removes whole facets selected by the polygon (inside for every type but OUTER).
  void cut(const Viraz::Polygon2D& polygon, const Viraz::SceneViewProjection& projection, CutType type);

  // Offsets, normals and reports.
  void offset(float distance);
  void offsetSpecial(float distance, float zUpper, float zLower);
  void offsetSpecial2(float distance);
  Viraz::Vector3<double> getPointNormal(unsigned long index) const;
  std::string representation() const;
  std::string topologyInfo() const;

  /// Walks the points in index order, in world coordinates.
  class const_point_iterator {
   public:
    const_point_iterator(const MeshObject* object, unsigned long position);
    const_point_iterator(const const_point_iterator&) = default;
    const_point_iterator& operator=(const const_point_iterator&) = default;
    const MeshPoint& operator*() const;
    const MeshPoint* operator->() const;
    bool operator==(const const_point_iterator& o) const {
      return object == o.object && inner.Position() == o.inner.Position();
    }
    bool operator!=(const const_point_iterator& o) const { return !(*this == o); }
    const_point_iterator& operator++() {
      inner.Advance();
      return *this;
    }
    const_point_iterator& operator--();

   private:
    void dereference() const;
    const MeshObject* object;
    mutable MeshPoint point;
    MeshCore::MeshPointIterator inner;
  };

  /// Walks the facets in index order, in world coordinates.
  class const_facet_iterator {
   public:
    const_facet_iterator(const MeshObject* object, unsigned long position);
    const_facet_iterator(const const_facet_iterator&) = default;
    const_facet_iterator& operator=(const const_facet_iterator&) = default;
    const MeshFacet& operator*() const;
    const MeshFacet* operator->() const;
    bool operator==(const const_facet_iterator& o) const {
      return object == o.object && inner.Position() == o.inner.Position();
    }
    bool operator!=(const const_facet_iterator& o) const { return !(*this == o); }
    const_facet_iterator& operator++() {
      inner.Advance();
      return *this;
    }
    const_facet_iterator& operator--();

   private:
    void dereference() const;
    const MeshObject* object;
    mutable MeshFacet facet;
    MeshCore::MeshFacetIterator inner;
  };

  const_point_iterator points_begin() const { return const_point_iterator(this, 0); }
  const_point_iterator points_end() const { return const_point_iterator(this, countPoints()); }
  const_facet_iterator facets_begin() const { return const_facet_iterator(this, 0); }
  const_facet_iterator facets_end() const { return const_facet_iterator(this, countFacets()); }

 private:
  void rebuildSegmentsFromProperties();
  void checkAfterLoad();
  /// Gives the segments this object as their owner.
  void adoptSegments();
  /// Segment upkeep after a removal that left the marked facets flagged Invalid.
  void segmentsAfterCollapse();
  void clearSegmentsIfShrunk(unsigned long before);

  Viraz::Matrix4D placement;
  MeshCore::MeshKernel kernel;
  std::list<MeshSegment> segments;
};

}  // namespace kvMsh
