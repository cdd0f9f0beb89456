/*
 * Keeps a triangle mesh as stored points and facets in a kernel, a placement matrix beside it and
 * a list of segments that name facets by index. Simple reads, flag changes and appends work on the
 * kernel directly and apply the placement only as positions leave. Changes that may renumber
 * facets mostly go through edit, which lends the kernel, placement and segments to the mesh
 * library's engine and takes the kernel and segments back. Index checks run before edit, because
 * the kernel is away while the operation runs. Code that swaps in another kernel also drops or
 * replaces the segments, whose indices would otherwise name the wrong facets.
 */
#include "MeshObject.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "ExceptionHandler.h"
#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/MeshInfo.h"
#include "MeshCore/MeshOutput.h"
#include "TriangleMesh/MeshObject.h"

KV_TYPESYSTEM_SOURCE(Mesh::MeshObject, Data::AdvancedTopoData)

namespace Mesh {

using Vector3d = Viraz::Vector3<double>;
using Vector3f = Viraz::Vector3<float>;

const float MeshObject::Epsilon = 1.0e-5f;

namespace {

const char* outOfRange() { return "Index out of range"; }

/// The triangles in the mesh library's exchange form.
std::vector<kvMsh::Data::Facet> exchangeForm(const std::vector<Data::AdvancedTopoData::Facet>& facets) {
  std::vector<kvMsh::Data::Facet> result;
  result.reserve(facets.size());
  // The two facet types are distinct, so the corners are copied one by one; keeping their order
  // keeps the orientation of each triangle.
  for (const Data::AdvancedTopoData::Facet& f : facets) result.push_back({f.I1, f.I2, f.I3});
  return result;
}

}  // namespace

// Each corner is computed in double and rounded to float once, at the end. Only the three points
// are written.
void placeCorners(const Viraz::Matrix4D& placement, MeshCore::MeshGeomFacet& corners) {
  for (Vector3f& p : corners.points) {
    const Vector3d placed = MeshObject::applied(placement, Vector3d(p.x, p.y, p.z));
    p.Set(static_cast<float>(placed.x), static_cast<float>(placed.y), static_cast<float>(placed.z));
  }
}

namespace {

/// The empty box: the single-precision 1e30 widened.
Data::AdvancedTopoData::BoundingBox emptyBox() {
  // Widening the float gives exactly the value a float bound of 1e30 has when converted to double;
  // the double literal 1.0e30 is a slightly different number. Minimum above maximum makes the box
  // a neutral start: the first corner taken in with min and max replaces both ends.
  const double big = static_cast<double>(1.0e30f);
  return {Vector3d(big, big, big), Vector3d(-big, -big, -big)};
}

}  // namespace

// The counted reference is to a non-const mesh, hence the cast.
PlacedPoint::PlacedPoint(const Vector3d& position, const MeshObject* mesh, unsigned long index)
    : Vector3d(position), Index(index), Mesh(const_cast<MeshObject*>(mesh)) {}

// ---------------------------------------------------------------------------------------------
// Construction, copying, swapping

MeshObject::MeshObject() = default;
MeshObject::MeshObject(const MeshCore::MeshKernel& kernel) : _kernel(kernel) {}
MeshObject::MeshObject(const MeshCore::MeshKernel& kernel, const Viraz::Matrix4D& placement)
    : _Mtrx(placement), _kernel(kernel) {}

// The base part starts afresh instead of being copied from the other mesh; only placement, kernel
// and segments are taken over.
MeshObject::MeshObject(const MeshObject& other)
    : Data::AdvancedTopoData(), _Mtrx(other._Mtrx), _kernel(other._kernel), _segments(other._segments) {
  adoptSegments();
}

MeshObject::~MeshObject() = default;

MeshObject& MeshObject::operator=(const MeshObject& other) {
  if (this == &other) return *this;
  set_tranformation(other._Mtrx);
  // The segments are copied whole, as the copy constructor does: assigning them one by one
  // into the old list would re-mark the new kernel while later old segments still named
  // facets of the old one.
  std::list<Segment> segments(other._segments);
  _kernel = other._kernel;
  _segments.swap(segments);
  adoptSegments();
  return *this;
}

// Only the owner is rewritten; the indices and the kernel's flags stay as they are. It has to
// follow every step that brings in segments from another mesh's list.
void MeshObject::adoptSegments() {
  for (Segment& s : _segments) s._mesh = this;
}

// The old segments index facets of the old kernel, so they go. The placement stays and now applies
// to the new points.
void MeshObject::setKernel(const MeshCore::MeshKernel& kernel) {
  _kernel = kernel;
  _segments.clear();
}

// The caller receives the former kernel. The segments are dropped and not handed over, and the
// placement stays.
void MeshObject::swap(MeshCore::MeshKernel& kernel) {
  _kernel.Swap(kernel);
  _segments.clear();
}

// Swapping the lists moves the segments to the other mesh while they still name their former
// owner, so both sides must adopt what they received.
void MeshObject::swap(MeshObject& other) {
  _kernel.Swap(other._kernel);
  _segments.swap(other._segments);
  std::swap(_Mtrx, other._Mtrx);
  adoptSegments();
  other.adoptSegments();
}

void MeshObject::clear() {
  _kernel.Clear();
  _segments.clear();
  // A default matrix is the identity here, as isPlaced also assumes, so a cleared mesh is
  // unplaced.
  set_tranformation(Viraz::Matrix4D());
}

// Lends this mesh to an engine that lives for the length of the call. While the operation runs,
// _kernel holds the engine's own kernel, so the operation must use the engine and not this
// object's counts or checks. Const methods come through here too, which is why kernel and segments
// are mutable, and nothing else may read the mesh meanwhile. The placement is passed in but not
// read back.
void MeshObject::edit(const std::function<void(kvMsh::MeshObject&)>& operation) const {
  Viraz::ReferenceCount<kvMsh::MeshObject> engine(new kvMsh::MeshObject());
  engine->swap(_kernel);
  engine->set_tranformation(_Mtrx);
  try {
    for (const Segment& s : _segments) engine->addSegment(s._indices);
    operation(*engine);
  } catch (...) {
    // The kernel returns in whatever state the operation left it, while the segment list has not
    // been touched yet. Without this swap the mesh's data would be destroyed with the engine.
    engine->swap(_kernel);
    throw;
  }
  // The engine keeps, renumbers, clears or makes the segments; they keep their marking flag.
  const unsigned long count = engine->countSegments();
  while (_segments.size() > count) _segments.pop_back();
  // Existing entries are overwritten in place and surplus ones created. With 3 segments here and 5
  // in the engine, the first three get new indices and two are made with the engine's marking
  // flag; with 1 in the engine, the last two here were popped above.
  auto mine = _segments.begin();
  for (unsigned long i = 0; i < count; ++i) {
    const std::vector<unsigned long>& indices = engine->getSegment(i).getIndices();
    if (mine == _segments.end()) {
      Segment made(const_cast<MeshObject*>(this), engine->getSegment(i).isMarking());
      // The indices go straight into the field because this mesh's kernel is still with the
      // engine, so nothing that looks at the owner's facets could work yet.
      made._indices = indices;
      _segments.push_back(std::move(made));
      mine = _segments.end();
    } else {
      mine->_indices = indices;
      ++mine;
    }
  }
  // The kernel comes back only after the indices have been copied out of the engine's segments.
  engine->swap(_kernel);
}

void MeshObject::checkCorners(const std::vector<MeshCore::MeshFacet>& facets, unsigned long points) {
  for (const MeshCore::MeshFacet& f : facets)
    for (unsigned long p : f.pointIndices)
      if (p >= points) throw Viraz::ExceptionHandler(outOfRange());
}

// Valid indices run from 0 to count minus 1: with 8 points, 7 passes and 8 raises. On an empty
// mesh no index passes.
void MeshObject::checkPoint(unsigned long index) const {
  if (index >= countPoints()) throw Viraz::ExceptionHandler(outOfRange());
}
void MeshObject::checkFacet(unsigned long index) const {
  if (index >= countFacets()) throw Viraz::ExceptionHandler(outOfRange());
}
// Raises at the first bad index. Callers run it over the whole list before they change anything,
// so a bad list leaves the mesh as it was; an empty list passes.
void MeshObject::checkFacets(const std::vector<unsigned long>& facets) const {
  for (unsigned long f : facets) checkFacet(f);
}
void MeshObject::checkPoints(const std::vector<unsigned long>& points) const {
  for (unsigned long p : points) checkPoint(p);
}

// ---------------------------------------------------------------------------------------------
// Placement

void MeshObject::set_tranformation(const Viraz::Matrix4D& matrix) { _Mtrx = matrix; }
Viraz::Matrix4D MeshObject::get_tranformation() const { return _Mtrx; }

// Applies the matrix to the stored points and leaves _Mtrx alone, so a point p ends up at _Mtrx *
// matrix * p. Both swaps clear the segments, so the mesh comes out without any.
void MeshObject::transform_topology(const Viraz::Matrix4D& matrix) {
  MeshCore::MeshKernel moved;
  swap(moved);
  moved.Transform(matrix);
  swap(moved);
}

// The comparison is exact, without tolerance: an offset of 1e-12 already counts as placed.
bool MeshObject::isPlaced(const Viraz::Matrix4D& matrix) {
  const Viraz::Matrix4D identity;
  for (unsigned short r = 0; r < 4; ++r)
    for (unsigned short c = 0; c < 4; ++c)
      if (matrix[r][c] != identity[r][c]) return true;
  return false;
}

// Points are column vectors and the translation sits in the fourth column: with the identity and
// m[0][3] = 10, (1, 2, 3) becomes (11, 2, 3). The bottom row is not used, so there is no
// perspective division.
Vector3d MeshObject::applied(const Viraz::Matrix4D& m, const Vector3d& p) {
  return Vector3d(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                  m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                  m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]);
}

// ---------------------------------------------------------------------------------------------
// Counts and reports

unsigned int MeshObject::get_objects_size() const {
  // Counts only the point and facet arrays; the segments and their index lists are left out.
  return static_cast<unsigned int>(countPoints() * sizeof(MeshCore::MeshPoint) +
                                   countFacets() * sizeof(MeshCore::MeshFacet));
}

std::string MeshObject::representation() const {
  std::ostringstream text;
  // A new stream takes the global locale; the classic one keeps numbers written with a point and
  // without digit grouping whatever the application has set.
  text.imbue(std::locale::classic());
  MeshCore::MeshInfo(_kernel).GeneralInformation(text);
  return text.str();
}

std::string MeshObject::topologyInfo() const {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  MeshCore::MeshInfo(_kernel).TopologyInformation(text);
  return text.str();
}

// ---------------------------------------------------------------------------------------------
// Points and facets

PlacedPoint MeshObject::getPoint(unsigned long index) const {
  checkPoint(index);
  const MeshCore::MeshPoint& p = _kernel.GetPoint(index);
  // The stored float coordinates are widened first, so the placement is applied in double.
  return PlacedPoint(applied(_Mtrx, Vector3d(p.x, p.y, p.z)), this, index);
}

Facet MeshObject::getFacet(unsigned long index) const {
  checkFacet(index);
  // The qualified name is needed: inside this class a plain Facet would mean the one inherited
  // from Data::AdvancedTopoData.
  return Mesh::Facet(_kernel.GetFacetArray()[index], this, index);
}

void MeshObject::setPoint(unsigned long index, const Vector3d& position) {
  checkPoint(index);
  edit([&](kvMsh::MeshObject& engine) { engine.setPoint(index, position); });
}

// The displacement is handed over unchanged; the engine has the placement from edit and works out
// the stored point.
void MeshObject::movePoint(unsigned long index, const Vector3d& displacement) {
  checkPoint(index);
  edit([&](kvMsh::MeshObject& engine) { engine.movePoint(index, displacement); });
}

// The engine computes the normal, so even this read moves the kernel out and back.
Vector3d MeshObject::getPointNormal(unsigned long index) const {
  checkPoint(index);
  Vector3d normal;
  edit([&](kvMsh::MeshObject& engine) { normal = engine.getPointNormal(index); });
  return normal;
}

std::vector<unsigned long> MeshObject::getPointsFromFacets(const std::vector<unsigned long>& facets) const {
  checkFacets(facets);
  return _kernel.GetFacetPoints(facets);
}

// ---------------------------------------------------------------------------------------------
// Building from facets

void MeshObject::addFacet(const MeshCore::MeshGeomFacet& facet) { _kernel.AddFacet(facet); }
// These facets carry coordinates rather than point indices, so there is nothing to check against
// the mesh.
void MeshObject::addFacets(const std::vector<MeshCore::MeshGeomFacet>& facets) { _kernel.AddFacets(facets); }
void MeshObject::addFacets(const std::vector<MeshCore::MeshFacet>& facets) {
  checkCorners(facets, countPoints());
  _kernel.AddFacets(facets);
}
void MeshObject::addFacets(const std::vector<MeshCore::MeshFacet>& facets, const std::vector<Vector3f>& points) {
  // Corners may name present points or the ones that come along: with 4 points in the mesh and 2
  // new ones, indices 0 to 5 pass.
  checkCorners(facets, countPoints() + points.size());
  _kernel.AddFacets(facets, points);
}
void MeshObject::addFacets(const std::vector<Data::AdvancedTopoData::Facet>& facets,
                           const std::vector<Vector3d>& points) {
  for (const Data::AdvancedTopoData::Facet& f : facets)
    if (std::max({f.I1, f.I2, f.I3}) >= countPoints() + points.size()) throw Viraz::ExceptionHandler(outOfRange());
  // The bounds had to be tested before this call, since countPoints() inside the operation would
  // no longer see this mesh's kernel.
  edit([&](kvMsh::MeshObject& engine) {
    engine.addFacets(exchangeForm(facets), points);
  });
}

void MeshObject::setFacets(const std::vector<MeshCore::MeshGeomFacet>& facets) {
  edit([&](kvMsh::MeshObject& engine) { engine.setFacets(facets); });
}

void MeshObject::setFacets(const std::vector<Data::AdvancedTopoData::Facet>& facets, const std::vector<Vector3d>& points) {
  edit([&](kvMsh::MeshObject& engine) {
    engine.setFacets(exchangeForm(facets), points);
  });
}

// Merges the stored points and facets as they are. The other mesh's placement is not applied and
// its segments are not taken, so both kernels are expected in the same frame.
void MeshObject::addMesh(const MeshObject& other) { _kernel.Merge(other._kernel); }
void MeshObject::addMesh(const MeshCore::MeshKernel& kernel) { _kernel.Merge(kernel); }

void MeshObject::deletePoints(const std::vector<unsigned long>& points) {
  checkPoints(points);
  _kernel.DeletePoints(points);
  // Nothing here tells which facets went with the points, so the segments cannot be renumbered and
  // are dropped whole.
  _segments.clear();
}

void MeshObject::deleteFacets(const std::vector<unsigned long>& facets) {
  checkFacets(facets);
  // Goes through the engine rather than the kernel so that the segments are renumbered along with
  // the facets.
  edit([&](kvMsh::MeshObject& engine) { engine.deleteFacets(facets); });
}

// The indices are not checked, because they name facets that are already gone: after the last of
// 10 facets is removed the mesh has 9, and index 9 is right here although checkFacet would refuse
// it.
void MeshObject::deletedFacets(const std::vector<unsigned long>& removed) {
  edit([&](kvMsh::MeshObject& engine) { engine.deletedFacets(removed); });
}

MeshObject* MeshObject::meshFromSegment(const std::vector<unsigned long>& facets) const {
  checkFacets(facets);
  auto* mesh = new MeshObject(MeshCore::MeshKernel(), _Mtrx);
  edit([&](kvMsh::MeshObject& engine) {
    // The engine's piece is only a carrier: its kernel is swapped into the new mesh, and the
    // counted reference releases the rest at the end of the operation. The new mesh has no
    // segments and belongs to the caller.
    Viraz::ReferenceCount<kvMsh::MeshObject> piece(engine.meshFromSegment(facets));
    piece->swap(mesh->_kernel);
  });
  return mesh;
}

// ---------------------------------------------------------------------------------------------
// Files and streams

bool MeshObject::load(const char* fileName, MeshCore::Material* material) {
  bool loaded = false;
  // A file that is read replaces the kernel and makes the segments from its groups.
  edit([&](kvMsh::MeshObject& engine) { loaded = engine.load(fileName, material); });
  return loaded;
}

void MeshObject::save(const char* fileName, MeshCore::MeshIO::Format format, const MeshCore::Material* material,
                      const char* objectName) const {
  MeshCore::MeshOutput writer(_kernel, material);
  if (objectName) writer.SetObjectName(objectName);
  // The placement is given to the writer, so the file gets placed points while the kernel keeps
  // its own. It must be set before SaveAny writes.
  writer.Transform(_Mtrx);
  writer.SaveAny(fileName, format);
}

// Unlike the file version, this writes the kernel's stored points; placement and segments do not
// go into the stream.
void MeshObject::save(std::ostream& out) const { _kernel.Write(out); }

void MeshObject::load(std::istream& in) {
  edit([&](kvMsh::MeshObject& engine) { engine.load(in); });
}

void MeshObject::Save(Viraz::FileWriter&) const {}
void MeshObject::Load(Viraz::XMLFileReader&) {}
void MeshObject::save_to_file(Viraz::FileWriter&) const {}
void MeshObject::load_from_file(Viraz::FileReader&) {}

// ---------------------------------------------------------------------------------------------
// Topological data interface

void MeshObject::save(Hdf5FileWriter&, const std::string&) {}
void MeshObject::resume(Hdf5FileReader&, const std::string&) {}

std::vector<const char*> MeshObject::get_element_types() const { return {"Face", "Segment", "Point"}; }

// The whole mesh counts as one "Face", whatever its number of triangles. An unknown type gives 0;
// the type must not be null, as a string is built from it.
unsigned long MeshObject::get_number_of_subelements(const char* type) const {
  const std::string name(type);
  if (name == "Face") return 1;
  if (name == "Segment") return countSegments();
  if (name == "Point") return countPoints();
  return 0;
}

Data::Segment* MeshObject::get_subelement(const char* type, unsigned long) const {
  static_cast<void>(std::string(type));
  return nullptr;
}

// Appends to both lists. The corner indices count from this mesh's first point, so they fit the
// caller's list only if it came in without points. Accuracy and flags have no effect on a mesh
// that is already triangles.
void MeshObject::get_faces(std::vector<Vector3d>& points, std::vector<Data::AdvancedTopoData::Facet>& facets, float,
                           std::uint16_t) const {
  points.reserve(points.size() + countPoints());
  for (const MeshCore::MeshPoint& p : _kernel.GetPointArray()) points.push_back(applied(_Mtrx, Vector3d(p.x, p.y, p.z)));
  facets.reserve(facets.size() + countFacets());
  for (const MeshCore::MeshFacet& f : _kernel.GetFacetArray())
    facets.push_back({static_cast<std::uint32_t>(f.pointIndices[0]), static_cast<std::uint32_t>(f.pointIndices[1]),
                      static_cast<std::uint32_t>(f.pointIndices[2])});
}

// The segment is not looked at, in line with get_subelement, which only gives null: the whole mesh
// is delivered. The normals list is left as it came.
void MeshObject::get_faces_From_subelement(const Data::Segment*, std::vector<Vector3d>& points, std::vector<Vector3d>&,
                                           std::vector<Data::AdvancedTopoData::Facet>& facets) const {
  get_faces(points, facets, 0.0f, 0);
}

Data::AdvancedTopoData::BoundingBox MeshObject::get_boundingbox() const {
  // The stored box is recomputed on each call, so it is right after any change to the points.
  _kernel.RecalcBoundBox();
  const Viraz::BoundBox3<float>& box = _kernel.GetBoundBox();
  // An inverted box must stop here. Its eight corners mix both ends of every axis, so under the
  // identity the loop would turn it into a huge box from -1e30 to 1e30 instead of an empty one.
  if (box.MinX > box.MaxX || box.MinY > box.MaxY || box.MinZ > box.MaxZ) return emptyBox();
  Data::AdvancedTopoData::BoundingBox placed = emptyBox();
  // The bits of i choose the end of each axis: i = 5 takes MaxX, MinY, MaxZ. All eight corners are
  // needed because a rotation changes which one is lowest: a box from (0, 0) to (2, 1) turned 90
  // degrees about z spans x from -1 to 0, while its old minimum corner now has the largest x.
  for (int i = 0; i < 8; ++i) {
    const Vector3d corner = applied(_Mtrx, Vector3d((i & 1) ? box.MaxX : box.MinX, (i & 2) ? box.MaxY : box.MinY,
                                                    (i & 4) ? box.MaxZ : box.MinZ));
    placed.minimum.Set(std::min(placed.minimum.x, corner.x), std::min(placed.minimum.y, corner.y),
                       std::min(placed.minimum.z, corner.z));
    placed.maximum.Set(std::max(placed.maximum.x, corner.x), std::max(placed.maximum.y, corner.y),
                       std::max(placed.maximum.z, corner.z));
  }
  return placed;
}

// ---------------------------------------------------------------------------------------------
// Primitives

MeshObject* MeshObject::createSphere(float, int) { return nullptr; }
MeshObject* MeshObject::createEllipsoid(float, float, int) { return nullptr; }
MeshObject* MeshObject::createCylinder(float, float, int, float, int) { return nullptr; }
MeshObject* MeshObject::createCone(float, float, float, int, float, int) { return nullptr; }
MeshObject* MeshObject::createTorus(float, float, int) { return nullptr; }
MeshObject* MeshObject::createCube(float, float, float) { return nullptr; }
MeshObject* MeshObject::createCube(float, float, float, float) { return nullptr; }

// ---------------------------------------------------------------------------------------------
// Selection

void MeshObject::addFacetsToSelection(const std::vector<unsigned long>& facets) const {
  checkFacets(facets);
  MeshCore::MeshAlgorithm(_kernel).SetFacetsFlag(facets, MeshCore::MeshFacet::Selected);
}
void MeshObject::removeFacetsFromSelection(const std::vector<unsigned long>& facets) const {
  checkFacets(facets);
  MeshCore::MeshAlgorithm(_kernel).ResetFacetsFlag(facets, MeshCore::MeshFacet::Selected);
}
void MeshObject::getFacetsFromSelection(std::vector<unsigned long>& facets) const {
  MeshCore::MeshAlgorithm(_kernel).GetFacetsFlag(facets, MeshCore::MeshFacet::Selected);
}
void MeshObject::clearFacetSelection() const {
  MeshCore::MeshAlgorithm(_kernel).ResetFacetFlag(MeshCore::MeshFacet::Selected);
}
bool MeshObject::hasSelectedFacets() const {
  return MeshCore::MeshAlgorithm(_kernel).CountFacetFlag(MeshCore::MeshFacet::Selected) > 0;
}
void MeshObject::addPointsToSelection(const std::vector<unsigned long>& points) const {
  checkPoints(points);
  MeshCore::MeshAlgorithm(_kernel).SetPointsFlag(points, MeshCore::MeshPoint::Selected);
}
void MeshObject::removePointsFromSelection(const std::vector<unsigned long>& points) const {
  checkPoints(points);
  MeshCore::MeshAlgorithm(_kernel).ResetPointsFlag(points, MeshCore::MeshPoint::Selected);
}
void MeshObject::getPointsFromSelection(std::vector<unsigned long>& points) const {
  MeshCore::MeshAlgorithm(_kernel).GetPointsFlag(points, MeshCore::MeshPoint::Selected);
}
void MeshObject::clearPointSelection() const {
  MeshCore::MeshAlgorithm(_kernel).ResetPointFlag(MeshCore::MeshPoint::Selected);
}
bool MeshObject::hasSelectedPoints() const {
  return MeshCore::MeshAlgorithm(_kernel).CountPointFlag(MeshCore::MeshPoint::Selected) > 0;
}
void MeshObject::deleteSelectedFacets() {
  // The flags travel with the kernel into the engine, so it finds the selection there, and the
  // segments are updated on the way back.
  edit([](kvMsh::MeshObject& engine) { engine.deleteSelectedFacets(); });
}
void MeshObject::deleteSelectedPoints() {
  edit([](kvMsh::MeshObject& engine) { engine.deleteSelectedPoints(); });
}

// ---------------------------------------------------------------------------------------------
// Segments

const Segment& MeshObject::getSegment(unsigned long index) const {
  if (index >= countSegments()) throw Viraz::ExceptionHandler(outOfRange());
  // The walk takes time in proportion to the index. List nodes do not move, so the reference
  // survives added segments, but it dies when an edit returns fewer segments or the list is
  // cleared.
  return *std::next(_segments.begin(), static_cast<long>(index));
}

Segment& MeshObject::getSegment(unsigned long index) {
  if (index >= countSegments()) throw Viraz::ExceptionHandler(outOfRange());
  return *std::next(_segments.begin(), static_cast<long>(index));
}

void MeshObject::addSegment(const std::vector<unsigned long>& indices) {
  checkFacets(indices);
  _segments.emplace_back(this, indices, true);
}

// Only the indices are taken over: they are checked against this mesh, and the new segment belongs
// to it and is marking, whatever the given one was.
void MeshObject::addSegment(const Segment& segment) { addSegment(segment.getIndices()); }

// The type and the given segment are not used: the engine is always asked for planes, with a fresh
// segment of its own. The results are not in _segments, so later edits do not renumber them and
// their indices go stale once facets are deleted.
std::vector<Segment> MeshObject::getSegmentsFromType(int, const Segment&, float deviation,
                                                     unsigned long minFacets) const {
  std::vector<Segment> result;
  edit([&](kvMsh::MeshObject& engine) {
    const kvMsh::MeshSegment none(&engine, false);
    for (const kvMsh::MeshSegment& found :
         engine.getSegmentsFromType(kvMsh::MeshObject::PLANE, none, deviation, minFacets))
      result.emplace_back(const_cast<MeshObject*>(this), found.getIndices(), false);
  });
  return result;
}

// All flags are cleared once before any segment is marked, so facets that left a segment lose
// theirs. Clearing per segment would wipe the marks of the segments before it. Each listed segment
// is marked, whether or not it has the marking flag.
void MeshObject::updateMesh() {
  const MeshCore::MeshAlgorithm algorithm(_kernel);
  algorithm.ResetFacetFlag(MeshCore::MeshFacet::Segment);
  algorithm.ResetPointFlag(MeshCore::MeshPoint::Segment);
  for (const Segment& s : _segments) updateMesh(s._indices);
}

// Only adds marks, on the facets and on all points they use; flags set earlier stay.
void MeshObject::updateMesh(const std::vector<unsigned long>& facets) const {
  checkFacets(facets);
  const MeshCore::MeshAlgorithm algorithm(_kernel);
  algorithm.SetFacetsFlag(facets, MeshCore::MeshFacet::Segment);
  algorithm.SetPointsFlag(_kernel.GetFacetPoints(facets), MeshCore::MeshPoint::Segment);
}

// ---------------------------------------------------------------------------------------------
// Iterators

MeshObject::const_point_iterator::const_point_iterator(const MeshObject* mesh, unsigned long index)
    : _mesh(mesh),
      _point(Vector3d(), mesh, MeshCore::InvalidIndex),
      _index(std::min(index, mesh->countPoints())),
      _placement(mesh->_Mtrx),
      _apply(isPlaced(mesh->_Mtrx)) {}

// The check also catches a step back before the first point, where the unsigned index wraps to a
// huge value. Position and index are rewritten in the cached point, while its mesh reference
// stays.
void MeshObject::const_point_iterator::dereference() const {
  // The mesh may have lost points since the iterator was made.
  _mesh->checkPoint(_index);
  const MeshCore::MeshPoint& p = _mesh->_kernel.GetPoint(_index);
  const Vector3d stored(p.x, p.y, p.z);
  const Vector3d placed = _apply ? applied(_placement, stored) : stored;
  _point.Set(placed.x, placed.y, placed.z);
  _point.Index = _index;
}

// The reference is to the iterator's own cached point, which the next dereference overwrites; copy
// the point to keep it beyond that.
const PlacedPoint& MeshObject::const_point_iterator::operator*() const {
  dereference();
  return _point;
}

const PlacedPoint* MeshObject::const_point_iterator::operator->() const {
  dereference();
  return &_point;
}

// Limits the index and copies the placement as the point iterator does.
MeshObject::const_facet_iterator::const_facet_iterator(const MeshObject* mesh, unsigned long index)
    : _mesh(mesh),
      _facet(MeshCore::MeshFacet(), mesh, MeshCore::InvalidIndex),
      _index(std::min(index, mesh->countFacets())),
      _placement(mesh->_Mtrx),
      _apply(isPlaced(mesh->_Mtrx)) {}

void MeshObject::const_facet_iterator::dereference() const {
  // The mesh may have lost facets since the iterator was made.
  _mesh->checkFacet(_index);
  const MeshCore::MeshFacet& facet = _mesh->_kernel.GetFacetArray()[_index];
  // The corner coordinates are a separate copy, so placing them leaves the kernel's points alone;
  // the stored facet is passed on beside them with its point indices.
  MeshCore::MeshGeomFacet corners = _mesh->_kernel.GetFacet(facet);
  if (_apply) placeCorners(_placement, corners);
  _facet.assign(corners, facet, _index);
}

// As with points, the facet is cached in the iterator and changes with the next dereference.
const Facet& MeshObject::const_facet_iterator::operator*() const {
  dereference();
  return _facet;
}

const Facet* MeshObject::const_facet_iterator::operator->() const {
  dereference();
  return &_facet;
}

}  // namespace Mesh
