#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "AdvancedTopoData.h"
#include "Matrix4D.h"
#include "Mesh/Facet.h"
#include "Mesh/Segment.h"
#include "MeshCore/MeshIO.h"
#include "MeshCore/MeshKernel.h"
#include "ReferenceHandled.h"
#include "Vector3.h"

namespace Viraz {
class FileWriter;
class FileReader;
class XMLFileReader;
class Polygon2D;
class SceneViewProjection;
}  // namespace Viraz

namespace MeshCore {
class AbstractPolygonTriangulator;
}

namespace kvMsh {
class MeshObject;
}

namespace Mesh {

class MeshObject;

/// A point of a mesh in placed coordinates, with its index and a counted reference to the mesh.
struct PlacedPoint : public Viraz::Vector3<double> {
  PlacedPoint() = default;
  PlacedPoint(const Viraz::Vector3<double>& position, const MeshObject* mesh, unsigned long index);
  unsigned long Index = MeshCore::InvalidIndex;
  Viraz::ReferenceCount<MeshObject> Mesh;
};

/// The model's triangle surface mesh: a kernel in the mesh's own frame, a placement that
/// carries it into the model, and facet segments. Positions that leave the object are placed;
/// positions that come in get the inverse. Shared through the reference count: the mesh
/// property, points, facets and iterators hold references.
///
/// Indices given to the accessors, the selection, the segment operations and the topological
/// edits are checked: one beyond the mesh raises Viraz::ExceptionHandler "Index out of range".
class MeshObject : public Data::AdvancedTopoData {
  KV_TYPESYSTEM_HEADER()

 public:
  enum CutType : int { INNER = 0, OUTER = 1 };
  /// The minimum distance given to the boolean set operations.
  static const float Epsilon;

  MeshObject();
  explicit MeshObject(const MeshCore::MeshKernel& kernel);
  MeshObject(const MeshCore::MeshKernel& kernel, const Viraz::Matrix4D& placement);
  /// Placement, kernel and segments; the copied segments belong to the copy.
  MeshObject(const MeshObject& other);
  ~MeshObject() override;
  MeshObject& operator=(const MeshObject& other);

  void setKernel(const MeshCore::MeshKernel& kernel);
  void swap(MeshCore::MeshKernel& kernel);
  void swap(MeshObject& other);
  void clear();
  const MeshCore::MeshKernel& getKernel() const { return _kernel; }

  // Placement.
  void set_tranformation(const Viraz::Matrix4D& matrix) override;
  Viraz::Matrix4D get_tranformation() const override;
  void transform_topology(const Viraz::Matrix4D& matrix) override;
  void transformToEigenSystem();
  Viraz::Matrix4D getEigenSystem(Viraz::Vector3<double>& extents) const;

  // Counts and measures of the stored data.
  unsigned long countPoints() const { return _kernel.CountPoints(); }
  unsigned long countFacets() const { return _kernel.CountFacets(); }
  unsigned long countSegments() const { return static_cast<unsigned long>(_segments.size()); }
  unsigned long countEdges() const { return _kernel.CountEdges(); }
  double getSurface() const { return _kernel.GetSurface(); }
  double get_volume() const { return _kernel.GetVolume(); }
  unsigned int get_objects_size() const;
  std::string representation() const;
  std::string topologyInfo() const;

  // Points and facets.
  PlacedPoint getPoint(unsigned long index) const;
  Mesh::Facet getFacet(unsigned long index) const;
  void setPoint(unsigned long index, const Viraz::Vector3<double>& position);
  void movePoint(unsigned long index, const Viraz::Vector3<double>& displacement);
  Viraz::Vector3<double> getPointNormal(unsigned long index) const;
  std::vector<unsigned long> getPointsFromFacets(const std::vector<unsigned long>& facets) const;

  // Building from facets.
  void addFacet(const MeshCore::MeshGeomFacet& facet);
  void addFacets(const std::vector<MeshCore::MeshGeomFacet>& facets);
  void addFacets(const std::vector<MeshCore::MeshFacet>& facets);
  void addFacets(const std::vector<MeshCore::MeshFacet>& facets, const std::vector<Viraz::Vector3<float>>& points);
  void addFacets(const std::vector<Data::AdvancedTopoData::Facet>& facets,
                 const std::vector<Viraz::Vector3<double>>& points);
  /// The kernel becomes the triangles; segment indices beyond the new facets are dropped.
  void setFacets(const std::vector<MeshCore::MeshGeomFacet>& facets);
  void setFacets(const std::vector<Data::AdvancedTopoData::Facet>& facets,
                 const std::vector<Viraz::Vector3<double>>& points);
  void addMesh(const MeshObject& other);
  void addMesh(const MeshCore::MeshKernel& kernel);
  void deletePoints(const std::vector<unsigned long>& points);
  void deleteFacets(const std::vector<unsigned long>& facets);
  /// Renumbers the segments after the listed facets were removed from the kernel.
  void deletedFacets(const std::vector<unsigned long>& removed);
  /// A new mesh of the listed facets over the points they use, with this placement.
  MeshObject* meshFromSegment(const std::vector<unsigned long>& facets) const;

  // Files and streams.
  /// Any supported mesh file by its extension; false (mesh unchanged) when the reader fails.
  bool load(const char* fileName, MeshCore::Material* material = nullptr);
  /// The placed mesh in a file; the writer's exceptions pass.
  void save(const char* fileName, MeshCore::MeshIO::Format format = MeshCore::MeshIO::ByExtension,
            const MeshCore::Material* material = nullptr, const char* objectName = nullptr) const;
  void save(std::ostream& out) const;
  void load(std::istream& in);
  void Save(Viraz::FileWriter& writer) const;
  void Load(Viraz::XMLFileReader& reader);
  void save_to_file(Viraz::FileWriter& writer) const;
  void load_from_file(Viraz::FileReader& reader);

  // Topological data interface.
  std::uint32_t get_memory_usage() const override { return 1; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  std::vector<const char*> get_element_types() const override;
  unsigned long get_number_of_subelements(const char* type) const override;
  Data::Segment* get_subelement(const char* type, unsigned long index) const override;
  void get_faces(std::vector<Viraz::Vector3<double>>& points, std::vector<Data::AdvancedTopoData::Facet>& facets,
                 float accuracy, std::uint16_t flags) const override;
  void get_faces_From_subelement(const Data::Segment* segment, std::vector<Viraz::Vector3<double>>& points,
                                 std::vector<Viraz::Vector3<double>>& normals,
                                 std::vector<Data::AdvancedTopoData::Facet>& facets) const override;
  /// The box of the eight placed corners of the stored box; the empty box (±1e30) for no points.
  Data::AdvancedTopoData::BoundingBox get_boundingbox() const override;

  // Boolean set operations in placed coordinates; a new mesh owned by the caller.
  MeshObject* unite(const MeshObject& other) const;
  MeshObject* intersect(const MeshObject& other) const;
  MeshObject* subtract(const MeshObject& other) const;
  MeshObject* inner(const MeshObject& other) const;
  MeshObject* outer(const MeshObject& other) const;

  // Primitives are not generated here: every factory answers null.
  static MeshObject* createSphere(float radius, int sampling);
  static MeshObject* createEllipsoid(float radius1, float radius2, int sampling);
  static MeshObject* createCylinder(float radius, float length, int closed, float edgeLength, int sampling);
  static MeshObject* createCone(float radius1, float radius2, float length, int closed, float edgeLength, int sampling);
  static MeshObject* createTorus(float radius1, float radius2, int sampling);
  static MeshObject* createCube(float length, float width, float height);
  static MeshObject* createCube(float length, float width, float height, float edgeLength);

  // Selection, in the kernel's flag bits.
  void addFacetsToSelection(const std::vector<unsigned long>& facets) const;
  void removeFacetsFromSelection(const std::vector<unsigned long>& facets) const;
  void getFacetsFromSelection(std::vector<unsigned long>& facets) const;
  void clearFacetSelection() const;
  bool hasSelectedFacets() const;
  void addPointsToSelection(const std::vector<unsigned long>& points) const;
  void removePointsFromSelection(const std::vector<unsigned long>& points) const;
  void getPointsFromSelection(std::vector<unsigned long>& points) const;
  void clearPointSelection() const;
  bool hasSelectedPoints() const;
  void deleteSelectedFacets();
  void deleteSelectedPoints();

  // Segments.
  const Segment& getSegment(unsigned long index) const;
  Segment& getSegment(unsigned long index);
  void addSegment(const std::vector<unsigned long>& indices);
  void addSegment(const Segment& segment);
  /// Planar regions as new segments of this mesh (not marking, not added to its list).
  std::vector<Segment> getSegmentsFromType(int type, const Segment& segment, float deviation,
                                           unsigned long minFacets) const;
  void updateMesh();
  void updateMesh(const std::vector<unsigned long>& facets) const;

  // Evaluation.
  bool hasSelfIntersections() const;
  bool hasInvalidPoints() const;
  bool hasNonManifolds() const;
  bool isSolid() const;
  unsigned long countNonUniformOrientedFacets() const;
  std::vector<std::vector<unsigned long>> getComponents() const;
  unsigned long countComponents() const;
  unsigned long getPointDegree(const std::vector<unsigned long>& facets, std::vector<unsigned long>& degree) const;

  // Repair.
  void validateIndices();
  void validateDeformations(float maxAngle);
  void validateDegenerations();
  void removeDuplicatedPoints();
  void removeDuplicatedFacets();
  void removeInvalidPoints();
  void removeNonManifolds();
  void removeSelfIntersections();
  void removeSelfIntersections(const std::vector<unsigned long>& facets);
  void removeFullBoundaryFacets();
  void removeFoldsOnSurface();
  void removeComponents(unsigned long maxFacets);
  void fillupHoles(unsigned long length, int level, MeshCore::AbstractPolygonTriangulator& triangulator);
  void harmonizeNormals();
  void flipNormals();

  // Topological edits.
  void splitEdge(unsigned long facet, unsigned long neighbour, const Viraz::Vector3<float>& point);
  void splitFacet(unsigned long facet, const Viraz::Vector3<float>& point1, const Viraz::Vector3<float>& point2);
  void swapEdge(unsigned long facet, unsigned long neighbour);
  void insertVertex(unsigned long facet, const Viraz::Vector3<float>& point);
  void snapVertex(unsigned long facet, const Viraz::Vector3<float>& point);
  void collapseEdge(unsigned long facet, unsigned long neighbour);
  void collapseFacet(unsigned long facet);
  void collapseFacets(const std::vector<unsigned long>& facets);
  void optimizeTopology(float maxAngle);
  void optimizeEdges();
  void refine();
  void splitEdges();

  // Shape changes.
  void smooth(int iterations, float maxDistance);
  void offset(float distance);
  void offsetSpecial(float distance, float zMax, float zMin);
  void offsetSpecial2(float distance);
  void trim(const Viraz::Polygon2D& polygon, const Viraz::SceneViewProjection& projection, CutType type);
  void cut(const Viraz::Polygon2D& polygon, const Viraz::SceneViewProjection& projection, CutType type);
  void crossSections(const std::vector<std::pair<Viraz::Vector3<float>, Viraz::Vector3<float>>>& planes,
                     std::vector<std::list<std::vector<Viraz::Vector3<float>>>>& sections, float minDistance,
                     bool connectPolygons) const;

  /// Walks the points in index order, in placed coordinates. Dereferenced at or past the last
  /// point (also one the mesh has lost since), it raises "Index out of range".
  class const_point_iterator {
   public:
    const_point_iterator(const MeshObject* mesh, unsigned long index);
    const_point_iterator(const const_point_iterator&) = default;
    const_point_iterator& operator=(const const_point_iterator&) = default;
    ~const_point_iterator() = default;
    const PlacedPoint& operator*() const;
    const PlacedPoint* operator->() const;
    bool operator==(const const_point_iterator& other) const {
      return _mesh == other._mesh && _index == other._index;
    }
    bool operator!=(const const_point_iterator& other) const { return !(*this == other); }
    const_point_iterator& operator++() {
      ++_index;
      return *this;
    }
    const_point_iterator& operator--() {
      --_index;
      return *this;
    }

   private:
    void dereference() const;
    const MeshObject* _mesh;
    mutable PlacedPoint _point;
    unsigned long _index;
    Viraz::Matrix4D _placement;
    bool _apply;
  };

  /// Walks the facets in index order, in placed coordinates. Dereferenced at or past the last
  /// facet (also one the mesh has lost since), it raises "Index out of range".
  class const_facet_iterator {
   public:
    const_facet_iterator(const MeshObject* mesh, unsigned long index);
    const_facet_iterator(const const_facet_iterator&) = default;
    const_facet_iterator& operator=(const const_facet_iterator&) = default;
    ~const_facet_iterator() = default;
    const Mesh::Facet& operator*() const;
    const Mesh::Facet* operator->() const;
    bool operator==(const const_facet_iterator& other) const {
      return _mesh == other._mesh && _index == other._index;
    }
    bool operator!=(const const_facet_iterator& other) const { return !(*this == other); }
    const_facet_iterator& operator++() {
      ++_index;
      return *this;
    }
    const_facet_iterator& operator--() {
      --_index;
      return *this;
    }

   private:
    void dereference() const;
    const MeshObject* _mesh;
    mutable Mesh::Facet _facet;
    unsigned long _index;
    Viraz::Matrix4D _placement;
    bool _apply;
  };

  const_point_iterator points_begin() const { return const_point_iterator(this, 0); }
  const_point_iterator points_end() const { return const_point_iterator(this, countPoints()); }
  const_facet_iterator facets_begin() const { return const_facet_iterator(this, 0); }
  const_facet_iterator facets_end() const { return const_facet_iterator(this, countFacets()); }

  /// True when any element of the matrix differs from the identity's: iterators then hand out
  /// placed positions.
  static bool isPlaced(const Viraz::Matrix4D& matrix);
  /// The matrix applied to a point.
  static Viraz::Vector3<double> applied(const Viraz::Matrix4D& matrix, const Viraz::Vector3<double>& point);

 private:
  friend class Segment;
  /// Runs an edit of the triangle-mesh engine of the mesh library on this mesh: the kernel,
  /// the placement and the segments go in and come back, also when the edit raises.
  void edit(const std::function<void(kvMsh::MeshObject&)>& operation) const;
  void checkPoint(unsigned long index) const;
  void checkFacet(unsigned long index) const;
  void checkFacets(const std::vector<unsigned long>& facets) const;
  void checkPoints(const std::vector<unsigned long>& points) const;
  /// Every corner of the facets below `points`.
  static void checkCorners(const std::vector<MeshCore::MeshFacet>& facets, unsigned long points);
  MeshObject* booleanWith(const MeshObject& other, int type) const;
  /// Gives every segment this mesh as its owner.
  void adoptSegments();

  Viraz::Matrix4D _Mtrx;
  mutable MeshCore::MeshKernel _kernel;
  mutable std::list<Segment> _segments;
};

/// Moves the three corners of a triangle by the placement.
void placeCorners(const Viraz::Matrix4D& placement, MeshCore::MeshGeomFacet& corners);

}  // namespace Mesh
