/*
 * Keeps a triangle mesh as a kernel in local coordinates, a placement matrix and a list of
 * segments naming facets by index, and handles its copying, loading, saving, selection and
 * iteration. Points stay untransformed in the kernel; the placement is applied on the way out, in
 * getPoint, the iterators, get_boundingbox and the named-file save. Segments hold facet indices
 * and a link to their owner, so replacing the kernel means clearing or rebuilding them, and moving
 * them between objects means calling adoptSegments. Selection and segment marks are flags on the
 * kernel's elements, which const methods can change.
 */
#include "MeshObject.h"

#include <algorithm>
#include <locale>
#include <set>
#include <sstream>

#include "Console.h"
#include "ExceptionHandler.h"
#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/MeshEvalNeighbourhood.h"
#include "MeshCore/MeshEvalTopology.h"
#include "MeshCore/MeshInfo.h"
#include "MeshCore/MeshInput.h"
#include "MeshCore/MeshOutput.h"

namespace kvMsh {

using Vector3f = Viraz::Vector3<float>;
using Vector3d = Viraz::Vector3<double>;

float MeshObject::Epsilon = 1.0e-5f;

namespace {

// Treats p as a column vector: the upper left 3x3 part rotates and scales, and the fourth column
// is the translation. The fourth row is not read, so a perspective part would have no effect.
Vector3d applyPlacement(const Viraz::Matrix4D& m, const Vector3d& p) {
  return Vector3d(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                  m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                  m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]);
}

}  // namespace

MeshObject::MeshObject() = default;

MeshObject::MeshObject(const MeshCore::MeshKernel& k) : kernel(k) {}

MeshObject::MeshObject(const MeshCore::MeshKernel& k, const Viraz::Matrix4D& m) : placement(m), kernel(k) {}

MeshObject::MeshObject(const MeshObject& other)
    : Viraz::ReferenceHandled(), placement(other.placement), kernel(other.kernel), segments(other.segments) {
  // The copied segments still point to the other object until this call.
  adoptSegments();
}

MeshObject::~MeshObject() = default;

MeshObject& MeshObject::operator=(const MeshObject& other) {
  // Without this exit a self-assignment would clear the segment list that the loop below is about
  // to copy from.
  if (this == &other) return *this;
  placement = other.placement;
  kernel = other.kernel;
  segments.clear();
  for (const MeshSegment& s : other.segments) segments.push_back(s);
  adoptSegments();
  return *this;
}

// To be called whenever segments have come in from another object, since each one carries a link
// to its owner along with its indices.
void MeshObject::adoptSegments() {
  for (MeshSegment& s : segments) s.object = this;
}

void MeshObject::clear() {
  kernel.Clear();
  segments.clear();
  placement.make_unity_matrix();
}

void MeshObject::setKernel(const MeshCore::MeshKernel& k) {
  kernel = k;
  // The old segments name facets of the replaced kernel, so none of their indices can be carried
  // over. The placement is kept.
  segments.clear();
}

// The kernel's swap leaves the other side its own box; here each side takes the box of the
// points it now holds, which the spatial grids of its later searches are laid over.
void MeshObject::swap(MeshCore::MeshKernel& k) {
  kernel.Swap(k);
  k.RecalcBoundBox();
  segments.clear();
}

void MeshObject::swap(MeshObject& other) {
  kernel.Swap(other.kernel);
  other.kernel.RecalcBoundBox();
  segments.swap(other.segments);
  std::swap(placement, other.placement);
  // Swapping the lists moves the segments with their old owner links, so both sides have to claim
  // what they now hold.
  adoptSegments();
  other.adoptSegments();
}

MeshObject* MeshObject::createSphere(float, int) { return nullptr; }
MeshObject* MeshObject::createEllipsoid(float, float, int) { return nullptr; }
MeshObject* MeshObject::createCylinder(float, float, int, float, int) { return nullptr; }
MeshObject* MeshObject::createCone(float, float, float, int, float, int) { return nullptr; }
MeshObject* MeshObject::createTorus(float, float, int) { return nullptr; }
MeshObject* MeshObject::createCube(float, float, float) { return nullptr; }
MeshObject* MeshObject::createCube(float, float, float, float) { return nullptr; }

// Moves the points themselves and leaves the placement alone. The kernel is swapped out into a
// local one, transformed there and swapped back; both swaps go through swap(MeshKernel&), which
// clears the segments, so none are left afterwards.
void MeshObject::transform_topology(const Viraz::Matrix4D& matrix) {
  MeshCore::MeshKernel moved;
  swap(moved);
  moved.Transform(matrix);
  swap(moved);
}

// Counts the point and facet arrays by element size; segments and the object itself are not
// included.
unsigned int MeshObject::get_objects_size() const {
  const unsigned long size =
      kernel.CountPoints() * sizeof(MeshCore::MeshPoint) + kernel.CountFacets() * sizeof(MeshCore::MeshFacet);
  return static_cast<unsigned int>(size);
}

// Builds the box in local coordinates first and then takes the box of its eight placed corners.
// Under a rotation the result still encloses the mesh but can be larger than the tightest world
// box.
Viraz::BoundBox3<double> MeshObject::get_boundingbox() const {
  // The box of the points as they are now, whatever the kernel last recorded.
  Viraz::BoundBox3<float> box;
  for (const MeshCore::MeshPoint& p : kernel.GetPointArray()) box.Add(p);
  Viraz::BoundBox3<double> result;
  // With no valid local box there are no corners to place, so an empty mesh gives back the result
  // box as it was constructed.
  if (!box.IsValid()) return result;
  // The three low bits of i pick the maximum or minimum for x, y and z. For i = 5, binary 101, the
  // corner is MaxX, MinY, MaxZ.
  for (int i = 0; i < 8; ++i) {
    const Vector3d corner((i & 1) ? box.MaxX : box.MinX, (i & 2) ? box.MaxY : box.MinY, (i & 4) ? box.MaxZ : box.MinZ);
    result.Add(applyPlacement(placement, corner));
  }
  return result;
}

std::vector<const char*> MeshObject::get_element_types() const { return {"Face", "Segment", "Point"}; }

// The whole mesh counts as one face, however many facets it has. An unknown type name gives 0 and
// no error.
unsigned long MeshObject::get_number_of_subelements(const char* type) const {
  const std::string name(type);
  if (name == "Face") return 1;
  if (name == "Segment") return countSegments();
  if (name == "Point") return countPoints();
  return 0;
}

Data::Segment* MeshObject::get_subelement(const char* type, unsigned long) const {
  // The name is taken as a text like everywhere else (a null name is refused by it); no type
  // hands out a sub-element object.
  static_cast<void>(std::string(type));
  return nullptr;
}

// Appends world-space points and the facets' corner indices. The indices are the kernel's own,
// with no offset added, so they match positions in points when that vector comes in empty.
// Accuracy and flags have no influence.
void MeshObject::get_faces(std::vector<Vector3d>& points, std::vector<Data::Facet>& facets, float, std::uint16_t) const {
  points.reserve(points.size() + countPoints());
  for (unsigned long i = 0; i < countPoints(); ++i) points.push_back(getPoint(i));
  facets.reserve(facets.size() + countFacets());
  for (const MeshCore::MeshFacet& f : kernel.GetFacetArray()) {
    Data::Facet d;
    d.I1 = static_cast<std::uint32_t>(f.pointIndices[0]);
    d.I2 = static_cast<std::uint32_t>(f.pointIndices[1]);
    d.I3 = static_cast<std::uint32_t>(f.pointIndices[2]);
    facets.push_back(d);
  }
}

void MeshObject::get_faces_From_subelement(const Data::Segment*, std::vector<Vector3d>& points, std::vector<Vector3d>&,
                                           std::vector<Data::Facet>& facets) const {
  // The element is not looked at: the whole mesh is handed out, and the normals vector is left as
  // it came.
  get_faces(points, facets, 0.0f, 0);
}

// ---------------------------------------------------------------------------------------------
// Load and save

bool MeshObject::load(const char* fileName, MeshCore::Material* material) {
  // Reading goes into a separate kernel and a separate material, so a refused file leaves both the
  // object and the caller's material as they were.
  MeshCore::MeshKernel loaded;
  MeshCore::Material colours;
  MeshCore::MeshInput reader(loaded, material ? &colours : nullptr);
  if (!reader.LoadAny(fileName)) return false;
  // Only a file that was read completely changes the object and adds to the caller's material.
  if (material && (!colours.colors.empty() || colours.binding != MeshCore::MeshIO::Overall)) {
    // The binding is replaced while the colours are appended behind those the caller already has.
    material->binding = colours.binding;
    material->colors.insert(material->colors.end(), colours.colors.begin(), colours.colors.end());
  }
  kernel.Swap(loaded);
  // The rebuild only adds to the list, so the segments of the previous mesh must go first.
  segments.clear();
  rebuildSegmentsFromProperties();
  checkAfterLoad();
  return true;
}

void MeshObject::load(std::istream& in) {
  // A stream that failed before (a file that did not open) reads nothing: the kernel stays, and
  // so do the segments that name its facets.
  if (!in.good()) return;
  kernel.Read(in);
  // Unlike the load by file name, no segments are derived from the facet properties here.
  segments.clear();
  checkAfterLoad();
}

// Turns runs of facets into segments by their property value. A new segment starts when a value
// exceeds the highest one seen so far; a lower value stays in the current run. Properties 0, 0, 1,
// 1, 2 give the segments {0, 1}, {2, 3} and {4}, while 0, 2, 1 gives {0} and {1, 2}.
void MeshObject::rebuildSegmentsFromProperties() {
  std::vector<unsigned long> indices;
  indices.reserve(countFacets());
  unsigned long maximum = 0;
  const MeshCore::MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long i = 0; i < facets.size(); ++i) {
    if (facets[i].property > maximum) {
      // When the very first facet already has a property above 0 there is nothing collected yet,
      // and no empty segment is made.
      if (!indices.empty()) {
        segments.emplace_back(this, indices, true);
        indices.clear();
      }
      maximum = facets[i].property;
    }
    indices.push_back(i);
  }
  // If the last run holds all facets, no split was found, and a mesh of one group gets no segment
  // at all.
  if (!indices.empty() && indices.size() < countFacets()) segments.emplace_back(this, indices, true);
}

// Wrong neighbour links are rebuilt, whereas topology defects are only reported. Running out of
// memory during the checks is logged and swallowed, so the load still stands.
void MeshObject::checkAfterLoad() {
  try {
    MeshCore::MeshEvalNeighbourhood neighbours(kernel);
    if (!neighbours.Evaluate()) {
      Viraz::MsgConsoleSingleton::Instance().Warning("Errors in neighbourhood of mesh found...\n");
      kernel.RebuildNeighbours();
      Viraz::MsgConsoleSingleton::Instance().Warning("fixed\n");
    }
    // Evaluated after the possible rebuild, so that it judges the mesh with its corrected
    // neighbours.
    MeshCore::MeshEvalTopology topology(kernel);
    if (!topology.Evaluate())
      Viraz::MsgConsoleSingleton::Instance().Warning("The mesh data structure has some defects\n");
  } catch (const Viraz::ExceptionMemoryIssue&) {
    Viraz::MsgConsoleSingleton::Instance().Log("Check for defects in mesh data structure failed\n");
  }
}

void MeshObject::save(const char* fileName, MeshCore::MeshIO::Format format, const MeshCore::Material* material,
                      const char* objectName) const {
  MeshCore::MeshOutput writer(kernel, material);
  if (objectName) writer.SetObjectName(objectName);
  // The file receives world coordinates: the placement is given to the writer, and the kernel
  // stays local.
  writer.Transform(placement);
  writer.SaveAny(fileName, format);
}

// Writes the kernel in local coordinates. The placement is not part of the stream, and the
// matching load does not set one.
void MeshObject::save(std::ostream& out) const { kernel.Write(out); }

void MeshObject::Save(Viraz::FileWriter&) const {}

void MeshObject::save_to_file(Viraz::FileWriter&) const {}

void MeshObject::Load(Viraz::XMLFileReader&) {}

// ---------------------------------------------------------------------------------------------
// Points, facets and segments

MeshPoint MeshObject::getPoint(unsigned long index) const {
  const MeshCore::MeshPoint& p = kernel.GetPoint(index);
  // The view is tied to this object and carries the index, with its coordinates already placed.
  // The const_cast is there because views link to a non-const object.
  return MeshPoint(applyPlacement(placement, Vector3d(p.x, p.y, p.z)), const_cast<MeshObject*>(this), index);
}

MeshFacet MeshObject::getFacet(unsigned long index) const {
  // The index is not checked here and must be below the facet count.
  return MeshFacet(kernel.GetFacetArray()[index], const_cast<MeshObject*>(this), index);
}

std::vector<unsigned long> MeshObject::getPointsFromFacets(const std::vector<unsigned long>& facets) const {
  return kernel.GetFacetPoints(facets);
}

void MeshObject::checkFacets(const std::vector<unsigned long>& indices) const {
  for (unsigned long i : indices)
    if (i >= countFacets()) throw Viraz::ExceptionHandler("Index out of range");
}

void MeshObject::checkPoints(const std::vector<unsigned long>& indices) const {
  for (unsigned long i : indices)
    if (i >= countPoints()) throw Viraz::ExceptionHandler("Index out of range");
}

// The check comes before the list is touched, so a bad index throws and adds no segment.
void MeshObject::addSegment(const std::vector<unsigned long>& indices) {
  checkFacets(indices);
  segments.emplace_back(this, indices, true);
}

// Only the indices are taken over, so a segment of another mesh becomes one of this object,
// provided its indices fit the facet count here.
void MeshObject::addSegment(const MeshSegment& segment) { addSegment(segment.getIndices()); }

// Adds marks on top of those already set; the overload without arguments is the one that starts
// from a clean state.
void MeshObject::updateMesh(const std::vector<unsigned long>& facets) {
  checkFacets(facets);
  const MeshCore::MeshAlgorithm algorithm(kernel);
  algorithm.SetFacetsFlag(facets, MeshCore::MeshFacet::Segment);
  algorithm.SetPointsFlag(kernel.GetFacetPoints(facets), MeshCore::MeshPoint::Segment);
}

void MeshObject::updateMesh() {
  const MeshCore::MeshAlgorithm algorithm(kernel);
  // Marks of segments that no longer exist would stay behind without this reset.
  algorithm.ResetFacetFlag(MeshCore::MeshFacet::Segment);
  algorithm.ResetPointFlag(MeshCore::MeshPoint::Segment);
  for (const MeshSegment& s : segments) {
    algorithm.SetFacetsFlag(s.getIndices(), MeshCore::MeshFacet::Segment);
    algorithm.SetPointsFlag(kernel.GetFacetPoints(s.getIndices()), MeshCore::MeshPoint::Segment);
  }
}

// Copies the chosen facets and merges them with the full point array, because their corner indices
// refer to that array. The new object takes the same placement and no segments, and the caller
// owns it.
MeshObject* MeshObject::meshFromSegment(const std::vector<unsigned long>& facets) const {
  checkFacets(facets);
  MeshCore::MeshFacetArray selected;
  selected.reserve(facets.size());
  for (unsigned long f : facets) selected.push_back(kernel.GetFacetArray()[f]);
  MeshCore::MeshKernel piece;
  piece.Merge(kernel.GetPointArray(), selected);
  return new MeshObject(piece, placement);
}

// ---------------------------------------------------------------------------------------------
// Selection

void MeshObject::clearFacetSelection() const {
  MeshCore::MeshAlgorithm(kernel).ResetFacetFlag(MeshCore::MeshFacet::Selected);
}

void MeshObject::clearPointSelection() const {
  MeshCore::MeshAlgorithm(kernel).ResetPointFlag(MeshCore::MeshPoint::Selected);
}

void MeshObject::addFacetsToSelection(const std::vector<unsigned long>& facets) const {
  // Checking the entire list first means that a bad index throws before any flag is set.
  checkFacets(facets);
  MeshCore::MeshAlgorithm(kernel).SetFacetsFlag(facets, MeshCore::MeshFacet::Selected);
}

void MeshObject::addPointsToSelection(const std::vector<unsigned long>& points) const {
  checkPoints(points);
  MeshCore::MeshAlgorithm(kernel).SetPointsFlag(points, MeshCore::MeshPoint::Selected);
}

void MeshObject::removeFacetsFromSelection(const std::vector<unsigned long>& facets) const {
  checkFacets(facets);
  MeshCore::MeshAlgorithm(kernel).ResetFacetsFlag(facets, MeshCore::MeshFacet::Selected);
}

void MeshObject::removePointsFromSelection(const std::vector<unsigned long>& points) const {
  checkPoints(points);
  MeshCore::MeshAlgorithm(kernel).ResetPointsFlag(points, MeshCore::MeshPoint::Selected);
}

void MeshObject::getFacetsFromSelection(std::vector<unsigned long>& facets) const {
  MeshCore::MeshAlgorithm(kernel).GetFacetsFlag(facets, MeshCore::MeshFacet::Selected);
}

void MeshObject::getPointsFromSelection(std::vector<unsigned long>& points) const {
  MeshCore::MeshAlgorithm(kernel).GetPointsFlag(points, MeshCore::MeshPoint::Selected);
}

bool MeshObject::hasSelectedFacets() const {
  return MeshCore::MeshAlgorithm(kernel).CountFacetFlag(MeshCore::MeshFacet::Selected) > 0;
}

bool MeshObject::hasSelectedPoints() const {
  return MeshCore::MeshAlgorithm(kernel).CountPointFlag(MeshCore::MeshPoint::Selected) > 0;
}

// ---------------------------------------------------------------------------------------------
// Reports

std::string MeshObject::representation() const {
  std::stringstream text;
  // The classic locale keeps the number format of the report independent of the global locale.
  text.imbue(std::locale::classic());
  MeshCore::MeshInfo(kernel).GeneralInformation(text);
  return text.str();
}

std::string MeshObject::topologyInfo() const {
  std::stringstream text;
  text.imbue(std::locale::classic());
  MeshCore::MeshInfo(kernel).TopologyInformation(text);
  return text.str();
}

// ---------------------------------------------------------------------------------------------
// Iterators

MeshObject::const_point_iterator::const_point_iterator(const MeshObject* o, unsigned long position)
    : object(o), point(Vector3d(), const_cast<MeshObject*>(o)), inner(o->kernel) {
  // The end iterator is made the same way with the element count as position, so it must not be
  // dereferenced.
  inner.MoveTo(position);
  // With the placement set on the inner iterator, dereferencing yields world coordinates.
  inner.SetTransformation(o->placement);
}

// Refreshes the one point stored in the iterator. References and pointers handed out refer to that
// member, so the next dereference overwrites what they show; copy the point to keep it.
void MeshObject::const_point_iterator::dereference() const {
  const MeshCore::MeshPoint& p = inner.Dereference();
  point.Set(p.x, p.y, p.z);
  point.index = inner.Position();
}

const MeshPoint& MeshObject::const_point_iterator::operator*() const {
  dereference();
  return point;
}

const MeshPoint* MeshObject::const_point_iterator::operator->() const {
  dereference();
  return &point;
}

MeshObject::const_point_iterator& MeshObject::const_point_iterator::operator--() {
  // Steps from the end position to the last point. At position 0 the unsigned subtraction would
  // wrap round, so the first position must not be decremented.
  inner.MoveTo(inner.Position() - 1);
  return *this;
}

MeshObject::const_facet_iterator::const_facet_iterator(const MeshObject* o, unsigned long position)
    : object(o), facet(MeshCore::MeshFacet(), const_cast<MeshObject*>(o)), inner(o->kernel) {
  inner.MoveTo(position);
  inner.SetTransformation(o->placement);
}

void MeshObject::const_facet_iterator::dereference() const {
  // Corner positions come placed from the inner iterator, while the point and neighbour indices
  // are passed on as stored. As with points, one stored facet is reused for each dereference.
  facet.assign(inner.Dereference(), inner.GetIndices(), inner.Position());
}

const MeshFacet& MeshObject::const_facet_iterator::operator*() const {
  dereference();
  return facet;
}

const MeshFacet* MeshObject::const_facet_iterator::operator->() const {
  dereference();
  return &facet;
}

MeshObject::const_facet_iterator& MeshObject::const_facet_iterator::operator--() {
  // The same limit holds as for points: do not step back from position 0.
  inner.MoveTo(inner.Position() - 1);
  return *this;
}

}  // namespace kvMsh
