#include "KMESHCtrlPropFunctors.h"

#include <algorithm>
#include <cmath>

#include "KMDataEdge.h"
#include "KMDataFaceQuadByNodes.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMESHTypedElements.h"

namespace KMESH {
namespace CtrlProp {

double largest_point_distance(const TMeshVector3D& points) {
  double best = 0.0;
  for (std::size_t i = 1; i <= points.Length(); ++i)
    for (std::size_t j = i + 1; j <= points.Length(); ++j)
      best = std::max(best, (points(i) - points(j)).Modulus());
  return best;
}

bool all_points_finite(const TMeshVector3D& points) {
  for (std::size_t i = 1; i <= points.Length(); ++i)
    if (!std::isfinite(points(i).X()) || !std::isfinite(points(i).Y()) || !std::isfinite(points(i).Z()))
      return false;
  return true;
}

double MeshAlgorFuncPointer::get_element_value(long id) {
  myCurrentElement = myMesh ? myMesh->look_for_element(int(id)) : nullptr;
  if (!myCurrentElement || myCurrentElement->get_element_type() != get_element_type()) return 0.0;
  TMeshVector3D points;
  if (!get_element_points(myCurrentElement, points)) return 0.0;
  // A node at no finite place gives the element no measure: the comparisons take none of it
  // and the histogram leaves it out, where the formulas would give it a good value.
  if (!all_points_finite(points)) return std::nan("");
  return compute_round(get_points_value(points));
}

double MeshAlgorFuncPointer::get_points_value(const TMeshVector3D&) { return -1.0; }

bool MeshAlgorFuncPointer::get_element_points(const KMDataMeshElem* element,
                                              TMeshVector3D& points) {
  points.Clear();
  if (!element) return false;
  points.Reserve(std::size_t(element->get_number_of_nodes()));
  const bool interlaced =
      element->is_quadratic_element() &&
      (element->get_element_type() == KMDataElem_Edge || element->get_element_type() == KMDataElem_Face);
  KMDataElemIteratorPtr it =
      interlaced ? element->get_overlapped_nodes_elem_iter() : element->get_nodes_iterator();
  while (it->more()) {
    const KMDataMeshNode* n = static_cast<const KMDataMeshNode*>(it->next());
    if (n) points.PushBack(gp_XYZ(n->X(), n->Y(), n->Z()));
  }
  return true;
}

bool MeshAlgorFuncPointer::get_element_points(int id, TMeshVector3D& points) const {
  points.Clear();
  if (!myMesh) return false;
  const KMDataMeshElem* e = myMesh->look_for_element(id);
  if (!e || e->get_element_type() != get_element_type()) return false;
  return get_element_points(e, points);
}

void MeshAlgorFuncPointer::set_accuracy(long precision) {
  myAccuracy = precision;
  myAccuracyFactor = std::pow(10.0, double(precision));
}

double MeshAlgorFuncPointer::compute_round(const double& value) const {
  if (myAccuracy < 0) return value;
  const double y = value * myAccuracyFactor + 0.5;
  // Scaled to 2^52 or beyond (or past the doubles, ten to the power of the places among them)
  // the value has no digit left to drop: it stays as it is, where dividing back gave NaN or
  // infinity.
  if (!(std::fabs(y) < 4503599627370496.0)) return value;
  return std::floor(y) / myAccuracyFactor;
}

void MeshAlgorFuncPointer::get_statistic_data(int intervals, std::vector<int>& counts,
                                              std::vector<double>& bounds,
                                              const std::vector<int>& ids, const double* min_max,
                                              bool logarithmic) {
  const KMDataElemType type = get_element_type();
  if (intervals <= 0 || !myMesh || int(type) < 0 || int(type) > 6) return;
  if (typed_elements_count(myMesh, type) == 0) return;
  // Every count starts at 0 (a reused vector keeps nothing of earlier runs).
  counts.assign(std::size_t(intervals), 0);
  bounds.assign(std::size_t(intervals) + 1, 0.0);
  std::vector<double> values;
  values.reserve(ids.empty() ? std::size_t(typed_elements_count(myMesh, type)) : ids.size());
  auto gather = [&](long id) {
    const double v = get_element_value(id);
    if (!std::isnan(v)) values.push_back(v);
  };
  if (ids.empty()) {
    for (KMDataElemIteratorPtr it = typed_elements(myMesh, type); it->more();)
      gather(it->next()->get_id());
  } else {
    for (int id : ids) gather(id);
  }
  if (values.empty()) return;
  const std::size_t n = values.size();
  const std::size_t last = std::size_t(intervals);
  // The extremes as an ascending multiset holds them: the first of the smallest equal values
  // and the last of the largest (they differ only for 0 and -0).
  double smallest = values.front(), largest = values.front();
  for (double v : values) {
    if (v < smallest) smallest = v;
    if (v >= largest) largest = v;
  }
  bounds[0] = min_max ? min_max[0] : smallest;
  bounds[last] = min_max ? min_max[1] : largest;
  if (intervals == 1) {
    counts[0] = int(n);
    return;
  }
  if (bounds[0] == bounds[last]) {
    counts.assign(1, int(n));
    bounds = {bounds[0], bounds[last]};
    return;
  }
  const double lo = bounds[0], hi = bounds[last];
  const bool useLog = logarithmic && lo > 1e-7 && hi > 1e-7;
  bool ascending = true;
  for (std::size_t i = 1; i <= last; ++i) {
    const double r = double(i) / double(intervals);
    bounds[i] = useLog ? std::pow(10.0, std::log10(lo) + (std::log10(hi) - std::log10(lo)) * r)
                       : lo * (1.0 - r) + hi * r;
    ascending = ascending && bounds[i - 1] <= bounds[i];
  }
  if (ascending) {
    // Each value goes to the first interval whose upper bound it does not exceed (the last
    // for values above the top): what one walk over the sorted values counts, without the sort.
    const auto upper = bounds.begin() + 1, end = bounds.begin() + std::ptrdiff_t(last) + 1;
    for (double v : values) {
      const std::size_t k = std::size_t(std::lower_bound(upper, end, v) - upper);
      counts[std::min(k, last - 1)]++;
    }
    return;
  }
  // Bounds out of order (given extremes reversed): walk the sorted values interval by interval.
  std::sort(values.begin(), values.end());
  auto cursor = values.begin();
  for (std::size_t i = 1; i <= last; ++i) {
    if (cursor != values.end() && *cursor <= bounds[i]) {
      auto above = std::upper_bound(cursor, values.end(), bounds[i]);
      counts[i - 1] = int(std::distance(cursor, above));
      cursor = above;
    }
  }
  counts[last - 1] += int(std::distance(cursor, values.end()));
}

}  // namespace CtrlProp
}  // namespace KMESH
