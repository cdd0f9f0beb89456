#include "FstrContact.h"

#include <Console.h>

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "elementInfo.h"
#include "m_contact_lib.h"

namespace kvNum {

namespace {

constexpr int kWorkRows = 100;
constexpr double kBoxFactor = 4.0;
constexpr double kTouchTolerance = 1e-6;
// How far behind a master face, in shortest edges of its element, a tied node may lie. The two
// faces of a bonded joint are meshed apart: where they are curved, the nodes of one lie behind
// the flat or quadratic cells of the other by the sag of a cell (an eighth of an edge where
// six cells go round a circle), on the concave side of the joint, a hole around a shaft.
constexpr double kBehindTolerance = 0.25;
// On the concave side of a fold between two master cells, a node behind both projects just
// beside each of them; when no cell takes a node, a second pass lets its foot fall this much of
// a cell beside one and ties it at the cell's boundary.
constexpr double kBesideTolerance = 0.05;

void warn(const tContact& contact, const char* format, int value) {
  char text[256];
  std::snprintf(text, sizeof text, format, value);
  Viraz::MsgConsoleSingleton::Instance().Warning("Warning: contact search of pair '%s': %s\n",
                                                 contact.pair_name.c_str(), text);
}

// Line contact: the segment between the first two nodes. A node on an end node (within 1e-6 of
// the length) takes it; any other node is tied when its foot lies on the segment and it lies
// within a quarter of the length of it: an edge has no side, and the nodes of a curved boundary
// meshed apart lie off the chords of the other by the sag of an edge (5 % where 16 edges go
// round a circle), on one side or the other.
bool touchLine(const Eigen::Vector3d& p, const Eigen::MatrixXd& work, tContactState& st) {
  const Eigen::Vector3d a = work.row(0).transpose(), b = work.row(1).transpose();
  const double length = (b - a).norm();
  if (!(length > 0)) return false;
  const double tol = kTouchTolerance * length;
  if ((a - p).norm() < tol) {
    st.foot_point = a;
    st.local_coords << -1, 0;
    st.gap = st.gap_copy = (a - p).norm();
    return true;
  }
  if ((b - p).norm() < tol) {
    st.foot_point = b;
    st.local_coords << 1, 0;
    st.gap = st.gap_copy = (b - p).norm();
    return true;
  }
  const double d = (b - a).cross(a - p).norm() / length;
  if (!(d < kBehindTolerance * length)) return false;
  const double t = (p - a).dot(b - a) / (length * length);
  // The foot must lie on the segment, not on its extension.
  if (t < -kTouchTolerance || t > 1 + kTouchTolerance) return false;
  const double tc = std::min(1.0, std::max(0.0, t));
  st.gap = st.gap_copy = d;
  st.foot_point = a + tc * (b - a);
  st.local_coords << 2 * tc - 1, 0;
  return true;
}

}  // namespace

void FstrContact::getMinMaxBoxIDPassedByMultiPoint(int n, const Eigen::MatrixXd& X,
                                                   const Eigen::Vector3d& origin, double size,
                                                   Eigen::Vector3i& minId, Eigen::Vector3i& maxId) {
  const int m = std::min<int>(n, static_cast<int>(X.rows()));
  for (int i = 0; i < m; ++i) {
    for (int c = 0; c < 3; ++c) {
      const double cell = std::ceil((X(i, c) - origin[c]) / size);
      // A coordinate that is not a number lies in no cell: beyond every box.
      const int id = !(cell <= 2e9) ? 2000000000
                     : cell < -2e9  ? -2000000000
                                    : static_cast<int>(cell);
      if (i == 0 || id < minId[c]) minId[c] = id;
      if (i == 0 || id > maxId[c]) maxId[c] = id;
    }
  }
}

bool FstrContact::rowOf(int nodeId, const Eigen::MatrixXd& pos, int& row) const {
  const auto it = node_id2idx.find(nodeId);
  if (it == node_id2idx.end() || it->second < 0 || it->second >= pos.rows() || pos.cols() < 3)
    return false;
  row = it->second;
  return true;
}

bool FstrContact::elementCoordinates(const tContact& contact, int e, const Eigen::MatrixXd& pos,
                                     Eigen::MatrixXd& work) const {
  const tSurfElement* el = contact.surfaces[e];
  const int nn = static_cast<int>(el->nodes.size());
  if (nn > kWorkRows) {
    warn(contact, "master element at position %d has more than 100 nodes; skipped", e);
    return false;
  }
  if (nn < elementInfo::nodeCount(el->etype) || elementInfo::nodeCount(el->etype) == 0) {
    warn(contact, "master element at position %d has too few nodes or no supported kind; skipped",
         e);
    return false;
  }
  work.setZero(nn, 3);
  for (int j = 0; j < nn; ++j) {
    int row = 0;
    if (!rowOf(el->nodes[j], pos, row)) {
      warn(contact, "master node %d has no coordinates; its element is skipped", el->nodes[j]);
      return false;
    }
    work.row(j) = pos.row(row).head(3);
    if (!work.row(j).allFinite()) {
      warn(contact,
           "master node %d has coordinates that are not finite numbers; its element is skipped",
           el->nodes[j]);
      return false;
    }
  }
  return true;
}

void FstrContact::scan_contact_state(FstrContactData& data, bool& changed) {
  node_id2idx = data.get_node_id2idx();
  scan_contact_state(*data.get_contact_def(), data.get_elem_ids(), data.get_node_ids(),
                     data.get_node_pos(), changed);
}

void FstrContact::scan_contact_state(tContact& contact, const Eigen::VectorXi&,
                                     const Eigen::VectorXi&, const Eigen::MatrixXd& pos,
                                     bool& changed) {
  fstr_info_contactChange info;
  const int nSlave = static_cast<int>(contact.slave_nodes.size());
  const int nSurf = static_cast<int>(contact.surfaces.size());
  if (nSlave <= 0) return;
  if (static_cast<int>(contact.states.size()) < nSlave)
    warn(contact, "%d slave nodes have no contact state; they are skipped",
         nSlave - static_cast<int>(contact.states.size()));

  // Element geometry does not depend on the node: gather it once.
  std::vector<Eigen::MatrixXd> coords(nSurf);
  std::vector<double> scale(nSurf, 0.0);
  std::vector<bool> usable(nSurf, false), singularReported(nSurf, false);
  std::vector<Eigen::Vector3d> boxLow(nSurf), boxHigh(nSurf);
  std::vector<double> bulge(nSurf, 0.0);
  for (int e = 0; e < nSurf; ++e) {
    if (!contact.surfaces[e]) continue;
    if (!elementCoordinates(contact, e, pos, coords[e])) continue;
    const tSurfElement& el = *contact.surfaces[e];
    scale[e] = elementInfo::shortestEdge(el.etype, coords[e]);
    if (!(scale[e] > 0)) {
      warn(contact, "master element at position %d is degenerate; skipped", e);
      continue;
    }
    usable[e] = true;
    boxLow[e] = coords[e].colwise().minCoeff().transpose();
    boxHigh[e] = coords[e].colwise().maxCoeff().transpose();
    // A quadratic cell may bow out of its nodes' box; a fraction of an edge bounds it for any
    // cell of usable shape.
    if (el.etype == fstr_tri6n || el.etype == fstr_tri6n2322 || el.etype == fstr_quad8n)
      bulge[e] = 0.25 * scale[e];
  }

  for (int k = 0; k < nSlave && k < static_cast<int>(contact.states.size()); ++k) {
    tContactState* st = contact.states[k];
    if (!st || st->state != 0) continue;
    int row = 0;
    if (!rowOf(contact.slave_nodes[k], pos, row)) {
      warn(contact, "slave node %d has no coordinates; skipped", contact.slave_nodes[k]);
      continue;
    }
    const Eigen::Vector3d p = pos.row(row).head(3).transpose();
    if (!p.allFinite()) {
      warn(contact, "slave node %d has coordinates that are not finite numbers; skipped",
           contact.slave_nodes[k]);
      continue;
    }

    // Of the cells that accept the node, the one it lies closest to: the windows of a cell
    // reach past its neighbours at a corner and across a thin part, so the first accepting
    // cell may be one the node does not lie on. The cells are tried nearest box first, and the
    // search ends at a foot nearer than every box left (less the bulge of a curved cell beyond
    // its nodes' box).
    tContactState best;
    int bestCell = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int pass = 0; pass < 2 && bestCell < 0; ++pass) {
      std::vector<std::pair<double, int>> candidates;
      for (int e = 0; e < nSurf; ++e) {
        if (!usable[e]) continue;
        const tSurfElement& el = *contact.surfaces[e];
        if (pass == 1 && elementInfo::isLine(el.etype)) continue;
        // The test of getMinMaxBoxIDPassedByMultiPoint (on every axis some node in a cell of
        // number 0 or above and some in one of number 1 or below), on the cell's node box.
        const double reach = kBoxFactor * scale[e];
        if (!((boxLow[e].array() - p.array() <= reach).all() &&
              (boxHigh[e].array() - p.array() > -reach).all()))
          continue;
        const Eigen::Vector3d outside =
            (boxLow[e] - p).cwiseMax(p - boxHigh[e]).cwiseMax(Eigen::Vector3d::Zero());
        candidates.emplace_back(outside.norm() - bulge[e], e);
      }
      std::stable_sort(candidates.begin(), candidates.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [nearest, e] : candidates) {
        // Feet nearer to one another than the touch tolerance are as near: of such cells the
        // first in surface order wins, not the one that rounding makes a hair nearer.
        const double tie = kTouchTolerance * scale[e];
        if (nearest > bestDistance + tie) break;
        // A node on the cell found (a foot within the tolerance) goes to no cell after it in
        // surface order; the cells before it are still tried, since the boxes of curved cells,
        // widened by their bulge, put a larger cell ahead of a smaller one that the node lies on
        // as well (on the edge they share).
        if (bestCell >= 0 && e > bestCell && bestDistance <= tie) continue;
        const tSurfElement& el = *contact.surfaces[e];
        const int nn = static_cast<int>(el.nodes.size());

        tContactState trial = *st;
        bool contactFound = false;
        if (elementInfo::isLine(el.etype)) {
          contactFound = touchLine(p, coords[e], trial);
        } else {
          bool found = false;
          try {
            m_contact_lib::project_Point2Element(p, el.etype, nn, coords[e], &trial, found,
                                                 kBehindTolerance,
                                                 pass == 0 ? 0.0 : kBesideTolerance);
          } catch (const std::runtime_error&) {
            if (!singularReported[e])
              warn(contact, "master element at position %d is singular; skipped where it fails", e);
            singularReported[e] = true;
            continue;
          }
          if (found) {
            Eigen::Vector2d lc = trial.local_coords;
            const int v = elementInfo::isInsideElement(el.etype, lc, kTouchTolerance);
            trial.local_coords = lc;
            if (v > 0) cal_node_normal(e, v, contact.surfaces, pos, trial.normal);
            contactFound = true;
          }
        }
        if (!contactFound) {
          if (bestCell < 0) st->gap = trial.gap;
          continue;
        }
        const double distance = (trial.foot_point - p).norm();
        if (distance < bestDistance - tie || (distance <= bestDistance + tie && e < bestCell)) {
          best = trial;
          bestCell = e;
          bestDistance = distance;
        }
      }
    }
    if (bestCell < 0) continue;
    *st = best;
    st->surface_index = st->ce_surface_index = bestCell;
    st->work_vector_1.setZero();
    st->state = 1;
    changed = true;
    ++info.free2contact;
  }
}

void FstrContact::cal_node_normal(int e, int v, const std::vector<tSurfElement*>& surfaces,
                                  const Eigen::MatrixXd& pos, Eigen::Vector3d& normal) {
  auto normalAt = [&](const tSurfElement& el, int vertex, Eigen::Vector3d& n) {
    Eigen::MatrixXd X(el.nodes.size(), 3);
    for (Eigen::Index j = 0; j < el.nodes.size(); ++j) {
      int row = 0;
      if (!rowOf(el.nodes[j], pos, row)) return false;
      X.row(j) = pos.row(row).head(3);
    }
    Eigen::Vector2d lc(0, 0);
    elementInfo::getVertexCoord(el.etype, vertex, lc);
    n = elementInfo::SurfaceNormal(el.etype, static_cast<int>(el.nodes.size()), lc, X);
    return true;
  };
  if (e < 0 || e >= static_cast<int>(surfaces.size()) || !surfaces[e]) return;
  const tSurfElement& el = *surfaces[e];
  const int position = elementInfo::vertexNode(el.etype, v);
  if (position < 0 || position >= el.nodes.size()) return;
  const int node = el.nodes[position];

  Eigen::Vector3d sum, n;
  if (!normalAt(el, v, sum)) return;
  int count = 1;
  for (int j = 0; j < el.neighbour_count && j < el.neighbours.size(); ++j) {
    const int ne = el.neighbours[j];
    if (ne < 0 || ne >= static_cast<int>(surfaces.size()) || !surfaces[ne]) continue;
    const tSurfElement& nb = *surfaces[ne];
    for (Eigen::Index w = 0; w < nb.nodes.size(); ++w) {
      if (nb.nodes[w] != node) continue;
      const int vertex = elementInfo::nodeVertex(nb.etype, static_cast<int>(w));
      if (vertex > 0 && normalAt(nb, vertex, n)) {
        sum += n;
        ++count;
      }
      break;
    }
  }
  sum /= count;
  const double length = sum.norm();
  if (length > 0) normal = sum / length;
}

}  // namespace kvNum
