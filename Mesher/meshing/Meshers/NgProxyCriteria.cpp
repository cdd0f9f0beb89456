/*
 * Stores the parameters that steer netgen and moves them between setters, text streams and already
 * meshed shapes. Setters store a changed value first and notify the sub-meshes afterwards, so a
 * listener reads the new value; the methods that fill fields from defaults or from a mesh send no
 * notification. Saved text has no field names: position alone gives a value its meaning, so saving
 * and loading must keep the same order. A derived class lets its base go first and then handles
 * its own last field.
 */
#include "NgProxyCriteria.h"

#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <istream>
#include <limits>
#include <ostream>

#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHCtrlPropMeasures.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHSubmesh.h"
#include "KORVANException.h"

namespace {

// The smallest normalised positive double, about 2.2e-308. The setters use it as the border of
// zero: a smaller area or volume is stored as 0, a smaller length is refused.
constexpr double kTiny = std::numeric_limits<double>::min();

struct Preset {
  double growth, perEdge, perRadius;
};
// From coarse to fine the growth rate falls and both densities rise. Level 2 has no case of its
// own and shares the default with numbers outside the list, which a loaded text can bring in.
Preset presetOf(int level) {
  switch (level) {
    case 0: return {0.8, 0.3, 1.0};
    case 1: return {0.5, 0.5, 1.5};
    case 3: return {0.2, 1.5, 3.0};
    case 4: return {0.1, 3.0, 5.0};
    default: return {0.3, 1.0, 2.0};
  }
}

// Reads one value; on failure the field keeps its value and the stream is marked bad, so
// every later field of the same load keeps its value too.
template <class T>
bool readField(std::istream& is, T& field) {
  // A stream at its end is no longer good, even when the last value was read without trouble, so a
  // text that stops early is marked bad at its first absent field.
  if (!is.good()) {
    is.setstate(std::ios::badbit);
    return false;
  }
  // Read into a local first: a failed extraction can write 0 into its target, which would
  // overwrite the field.
  T value{};
  if (!(is >> value)) {
    is.setstate(std::ios::badbit);
    return false;
  }
  field = value;
  return true;
}

// Area of the polygon of an element's corner nodes.
double cornerArea(const KMDataMeshElem* e) {
  const int n = e->get_corner_nodes_count();
  if (n < 3) return 0.0;
  const KMDataMeshNode* p0 = e->get_mesh_node(0);
  // Cross products of the triangles fanned out from node 0 are added as vectors before the length
  // is taken, so in a flat concave polygon the parts outside it cancel. For the square (0,0),
  // (1,0), (1,1), (0,1) the two products are 1 and 1 along z, and half of 2 gives the area 1.
  double ax = 0, ay = 0, az = 0;
  for (int i = 1; i + 1 < n; ++i) {
    const KMDataMeshNode* a = e->get_mesh_node(i);
    const KMDataMeshNode* b = e->get_mesh_node(i + 1);
    const double ux = a->X() - p0->X(), uy = a->Y() - p0->Y(), uz = a->Z() - p0->Z();
    const double vx = b->X() - p0->X(), vy = b->Y() - p0->Y(), vz = b->Z() - p0->Z();
    ax += uy * vz - uz * vy;
    ay += uz * vx - ux * vz;
    az += ux * vy - uy * vx;
  }
  return 0.5 * std::sqrt(ax * ax + ay * ay + az * az);
}

// Visits at most the first 100 elements of every non-empty sub-mesh of the shape's sub-shapes
// of kind `kind`.
template <class F>
void firstElements(const KMESHMesh* mesh, const TopoDS_Shape& shape, TopAbs_ShapeEnum kind,
                   F&& f) {
  // The explorer reaches a sub-shape once for each parent that holds it, so a shared face can be
  // visited twice; the callers here take a maximum, which a repeat does not change.
  for (TopExp_Explorer ex(shape, kind); ex.More(); ex.Next()) {
    KMESHSubmesh* sm = mesh->GetSubMeshContaining(ex.Current());
    if (!sm || sm->IsEmpty()) continue;
    KMESHDataSubmesh* dsm = sm->get_submesh_database();
    if (!dsm) continue;
    auto it = dsm->get_elements();
    for (int i = 0; i < 100 && it->more(); ++i) f(it->next());
  }
}

}  // namespace

// --- NgProxyCriteria ------------------------------------------------------------------------

NgProxyCriteria::NgProxyCriteria(int id, int studyId, KMESHCreator* creator)
    : KMESHCriteria(id, studyId, creator),
      maxSize(get_initial_max_size()),
      minSize(0.0),
      growthRate(get_initial_growth_rate()),
      segPerEdge(get_initial_seg_count_per_side()),
      segPerRadius(get_initial_seg_count_per_radius()),
      fineness(get_initial_fineness()),
      quadratic(get_initial_quadratic_order()),
      optimize(get_initial_optimization()) {
  myName = "NgCriterion";
  myParamDimension = 3;
}

NgProxyCriteria::~NgProxyCriteria() = default;

void NgProxyCriteria::set_max_element_size(double size) {
  if (size == maxSize) return;
  maxSize = size;
  notify_submesh_criterion_change();
}

void NgProxyCriteria::set_min_element_size(double size) {
  if (size == minSize) return;
  minSize = size;
  notify_submesh_criterion_change();
}

void NgProxyCriteria::setQuadratic(bool on) {
  if (on == quadratic) return;
  quadratic = on;
  notify_submesh_criterion_change();
}

void NgProxyCriteria::setOptimized(bool on) {
  if (on == optimize) return;
  optimize = on;
  notify_submesh_criterion_change();
}

void NgProxyCriteria::applyPreset(Fineness level) {
  fineness = level;
  // presetOf would answer level 5 with the moderate values, so the return keeps the current ones.
  // Notifying is left to the callers.
  if (level == UserDefined) return;
  const Preset p = presetOf(level);
  growthRate = p.growth;
  segPerEdge = p.perEdge;
  segPerRadius = p.perRadius;
}

void NgProxyCriteria::set_fineness(Fineness level) {
  if (level == fineness) return;
  applyPreset(level);
  notify_submesh_criterion_change();
}

void NgProxyCriteria::set_growth_rate_data(double rate, double perEdge, double perRadius) {
  // The level has to become 5 as well: save_to_stream writes the three numbers for that level
  // alone, and under another level they would be lost on saving.
  fineness = UserDefined;
  growthRate = rate;
  segPerEdge = perEdge;
  segPerRadius = perRadius;
  notify_submesh_criterion_change();
}

void NgProxyCriteria::get_growth_rate_data(double& rate, double& perEdge,
                                           double& perRadius) const {
  rate = growthRate;
  perEdge = segPerEdge;
  perRadius = segPerRadius;
}

bool NgProxyCriteria::set_default_criteria(const TDefaults& defaults, const KMESHMesh*) {
  segPerEdge = defaults.nbSegments;
  maxSize = defaults.elemLength;
  return defaults.nbSegments != 0 && defaults.elemLength > 0.0;
}

bool NgProxyCriteria::set_volume_by_mesh(const KMESHMesh*, const TopoDS_Shape&) { return false; }

// With size 10, level 5, growth 0.4, densities 2 and 3, quadratic on and optimisation off, the
// text is "10 5 0.4 2 3 1 0"; with level 1 it is "10 1 1 0".
std::ostream& NgProxyCriteria::save_to_stream(std::ostream& os) {
  os << maxSize << ' ' << static_cast<int>(fineness);
  if (fineness == UserDefined) os << ' ' << growthRate << ' ' << segPerEdge << ' ' << segPerRadius;
  os << ' ' << (quadratic ? 1 : 0) << ' ' << (optimize ? 1 : 0);
  return os;
}

std::istream& NgProxyCriteria::load_from_stream(std::istream& is) {
  readField(is, maxSize);
  int level = fineness;
  if (readField(is, level) && level != fineness) {
    applyPreset(static_cast<Fineness>(level));
    notify_submesh_criterion_change();
  }
  // Tested after the level has been taken over, because the level just read decides whether three
  // more numbers stand before the flags. Reading them under a preset level would take the flags
  // for densities.
  if (fineness == UserDefined) {
    readField(is, growthRate);
    readField(is, segPerEdge);
    readField(is, segPerRadius);
  }
  int flag = 0;
  if (readField(is, flag)) quadratic = flag != 0;
  if (readField(is, flag)) optimize = flag != 0;
  return is;
}

std::ostream& operator<<(std::ostream& os, NgProxyCriteria& c) { return c.save_to_stream(os); }
std::istream& operator>>(std::istream& is, NgProxyCriteria& c) { return c.load_from_stream(is); }

// --- NgProxyCriterion2D ---------------------------------------------------------------------

NgProxyCriterion2D::NgProxyCriterion2D(int id, int studyId, KMESHCreator* creator)
    : NgProxyCriteria(id, studyId, creator) {
  myName = "NgCriterion2D";
  myParamDimension = 2;
}

NgProxyCriterion2D::~NgProxyCriterion2D() = default;

void NgProxyCriterion2D::SetQuadAllowed(bool on) {
  if (on == quadAllowed) return;
  quadAllowed = on;
  notify_submesh_criterion_change();
}

std::ostream& NgProxyCriterion2D::save_to_stream(std::ostream& os) {
  NgProxyCriteria::save_to_stream(os);
  return os << ' ' << (quadAllowed ? 1 : 0);
}

std::istream& NgProxyCriterion2D::load_from_stream(std::istream& is) {
  NgProxyCriteria::load_from_stream(is);
  // On a bad stream the quadrangle flag keeps its value. A text that merely ends before the flag
  // is not bad here: the read below fails, flag stays 0 and quadrangles are switched off.
  if (is.bad()) {
    is.setstate(std::ios::badbit);
    return is;
  }
  int flag = 0;
  is >> flag;
  quadAllowed = !is.fail() && flag != 0;
  return is;
}

// --- NgProxySimpleCriterion2D ---------------------------------------------------------------

NgProxySimpleCriterion2D::NgProxySimpleCriterion2D(int id, int studyId, KMESHCreator* creator)
    : KMESHCriteria(id, studyId, creator),
      segments(static_cast<int>(NgProxyCriteria::get_initial_seg_count_per_side())) {
  myName = "NgSimpleCriterion2D";
  myParamDimension = 2;
}

NgProxySimpleCriterion2D::~NgProxySimpleCriterion2D() = default;

void NgProxySimpleCriterion2D::set_segments_count(int n) {
  if (n <= 0) throw KORVANException("-=*Error: segments number must be positive");
  if (n == segments) return;
  segments = n;
  segmentLength = 0.0;
  notify_submesh_criterion_change();
}

void NgProxySimpleCriterion2D::set_local_length(double length) {
  // Written as a negated comparison so that NaN is refused too: an ordering comparison with NaN is
  // false.
  if (!(length >= kTiny)) throw KORVANException("-=*Error: segment length must be larger than zero");
  if (length == segmentLength) return;
  segmentLength = length;
  if (length > kTiny) segments = 0;
  notify_submesh_criterion_change();
}

void NgProxySimpleCriterion2D::length_from_edges() {
  if (maxArea > kTiny) {
    maxArea = 0.0;
    notify_submesh_criterion_change();
  }
}

void NgProxySimpleCriterion2D::set_max_element_area(double area) {
  if (area < kTiny) area = 0.0;
  if (area == maxArea) return;
  maxArea = area;
  notify_submesh_criterion_change();
}

void NgProxySimpleCriterion2D::set_enable_quadrangles(bool on) {
  if (on == quadrangles) return;
  quadrangles = on;
  notify_submesh_criterion_change();
}

std::ostream& NgProxySimpleCriterion2D::save_to_stream(std::ostream& os) {
  return os << segments << ' ' << segmentLength << ' ' << maxArea << ' ' << (quadrangles ? 1 : 0);
}

std::istream& NgProxySimpleCriterion2D::load_from_stream(std::istream& is) {
  // Read as a real number so that "12.7" is consumed whole and gives 12; an int read would stop at
  // the point and leave ".7" for the segment length.
  double count = segments;
  if (readField(is, count)) {
    // A count beyond what an int holds is no segment count: its conversion is undefined.
    if (count > -2147483649.0 && count < 2147483648.0)
      segments = static_cast<int>(count);
    else
      is.setstate(std::ios::badbit);
  }
  readField(is, segmentLength);
  readField(is, maxArea);
  is >> quadrangles;
  return is;
}

bool NgProxySimpleCriterion2D::set_default_criteria(const TDefaults& defaults, const KMESHMesh*) {
  segments = defaults.nbSegments;
  segmentLength = defaults.elemLength;
  return defaults.nbSegments != 0 && defaults.elemLength > 0.0;
}

bool NgProxySimpleCriterion2D::set_volume_by_mesh(const KMESHMesh* mesh,
                                                  const TopoDS_Shape& shape) {
  if (!mesh) return false;
  int edges = 0, elements = 0;
  // An edge shared by two faces is met twice and adds to both sums each time. With 3, 4 and 4
  // elements on three visited edges, the integer division below gives 11 / 3 = 3.
  for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) {
    KMESHSubmesh* sm = mesh->GetSubMeshContaining(ex.Current());
    if (!sm || sm->IsEmpty()) continue;
    KMESHDataSubmesh* dsm = sm->get_submesh_database();
    ++edges;
    elements += dsm ? dsm->get_elements_count() : 0;
  }
  if (edges > 0) segments = elements / edges;
  maxArea = 0.0;
  firstElements(mesh, shape, TopAbs_FACE,
                [&](const KMDataMeshElem* e) { maxArea = std::max(maxArea, cornerArea(e)); });
  return edges > 0;
}

// --- NgProxySimpleCriterion3D ---------------------------------------------------------------

NgProxySimpleCriterion3D::NgProxySimpleCriterion3D(int id, int studyId, KMESHCreator* creator)
    : NgProxySimpleCriterion2D(id, studyId, creator) {
  myName = "NgSimpleCriterion3D";
  myParamDimension = 3;
}

NgProxySimpleCriterion3D::~NgProxySimpleCriterion3D() = default;

void NgProxySimpleCriterion3D::set_max_element_volume(double volume) {
  if (volume < kTiny) volume = 0.0;
  if (volume == maxVolume) return;
  maxVolume = volume;
  notify_submesh_criterion_change();
}

void NgProxySimpleCriterion3D::set_zero_volume_ifneeded() {
  if (maxVolume > kTiny) {
    maxVolume = 0.0;
    notify_submesh_criterion_change();
  }
}

std::ostream& NgProxySimpleCriterion3D::save_to_stream(std::ostream& os) {
  NgProxySimpleCriterion2D::save_to_stream(os);
  return os << ' ' << maxVolume;
}

std::istream& NgProxySimpleCriterion3D::load_from_stream(std::istream& is) {
  NgProxySimpleCriterion2D::load_from_stream(is);
  // Has to stay the last field: a text of the surface form ends before it, and then the limit
  // keeps its value and the stream is marked bad.
  readField(is, maxVolume);
  return is;
}

bool NgProxySimpleCriterion3D::set_volume_by_mesh(const KMESHMesh* mesh,
                                                  const TopoDS_Shape& shape) {
  // A null mesh or a shape without meshed edges ends here with the old volume limit kept; past
  // this line mesh is not null.
  if (!NgProxySimpleCriterion2D::set_volume_by_mesh(mesh, shape)) return false;
  maxVolume = 0.0;
  KMESH::CtrlProp::MeshVolume measure;
  measure.set_mesh(mesh->get_data_mesh());
  firstElements(mesh, shape, TopAbs_SOLID, [&](const KMDataMeshElem* e) {
    maxVolume = std::max(maxVolume, measure.get_element_value(e->get_id()));
  });
  // Any volume above 0 was read from the mesh: a whole unit of volume is no measure of that,
  // as a mesh in metres has its elements far below one.
  return maxVolume > 0.0;
}
