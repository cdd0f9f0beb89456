// Free borders and sewing a free border onto another border or a side: the borders are made
// conformal (nodes without partner inserted into the faces, and optionally the volumes, along
// the other border) and the paired nodes merged.

#include <gp_Ax2.hxx>
#include <gp_XYZ.hxx>

#include <cmath>
#include <limits>
#include <map>

#include "KMDataCellUtility.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMDataVolumePolyByNodes.h"
#include "KMESHCtrlPropFunctors.h"
#include "KMESHCtrlPropMeasures.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMeshSchemes.h"

namespace {

typedef std::vector<const KMDataMeshNode*> TNodes;
typedef std::list<const KMDataMeshNode*> TNodeList;

gp_XYZ xyz(const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); }

// No face but `face` uses both nodes.
bool isFree(const KMDataMeshNode* a, const KMDataMeshNode* b, const KMDataMeshElem* face) {
  for (KMDataElemIteratorPtr it = a->get_inverse_elem_iter(KMDataElem_Face); it->more();) {
    const KMDataMeshElem* f = it->next();
    if (f != face && f->get_mesh_node_index(b) >= 0) return false;
  }
  return true;
}

const KMDataMeshElem* faceWithLink(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                   const KMDataMeshElem* avoid) {
  TIDSortedElemSet none, avoidSet;
  if (avoid) avoidSet.insert(avoid);
  return KMESHMeshSchemes::find_face_with_linked_nodes(a, b, none, avoidSet);
}

}  // namespace

std::vector<const KMDataMeshNode*> KMESHMeshEditor::boundary_nodes(const KMDataMeshElem* f) {
  TNodes c;
  if (f->is_quadratic_element()) {
    for (KMDataElemIteratorPtr it = f->get_overlapped_nodes_elem_iter(); it->more();)
      c.push_back(static_cast<const KMDataMeshNode*>(it->next()));
  } else {
    for (int i = 0; i < f->get_number_of_nodes(); ++i) c.push_back(f->get_mesh_node(i));
  }
  return c;
}

bool KMESHMeshEditor::find_open_boundary(const KMDataMeshNode* first, const KMDataMeshNode* second,
                                         const KMDataMeshNode* last, TNodeList& nodes,
                                         std::list<const KMDataMeshElem*>& faces) {
  if (!first || !second) return false;
  const KMDataMeshElem* face = faceWithLink(first, second, nullptr);
  if (!face) return false;
  faces.push_back(face);
  nodes.push_back(first);
  nodes.push_back(second);
  if (second == last) return true;
  if (first == second) return !last;
  std::set<const KMDataMeshElem*> visited;
  const KMDataMeshNode* prev = first;
  const KMDataMeshNode* cur = second;
  const KMDataMeshElem* current = face;
  for (;;) {
    std::vector<std::pair<const KMDataMeshNode*, const KMDataMeshElem*>> candidates;
    for (KMDataElemIteratorPtr it = cur->get_inverse_elem_iter(KMDataElem_Face); it->more();) {
      const KMDataMeshElem* f = it->next();
      if (f != current) {
        if (visited.count(f)) continue;
        visited.insert(f);
      }
      const TNodes c = boundary_nodes(f);
      for (std::size_t k = 0; k < c.size(); ++k) {
        const KMDataMeshNode* x = c[k];
        const KMDataMeshNode* y = c[(k + 1) % c.size()];
        if (x == cur && y != prev && isFree(x, y, f)) candidates.emplace_back(y, f);
        else if (y == cur && x != prev && isFree(x, y, f)) candidates.emplace_back(x, f);
      }
    }
    if (candidates.empty()) return !last;
    if (candidates.size() == 1) {
      faces.push_back(candidates[0].second);
      nodes.push_back(candidates[0].first);
      current = candidates[0].second;
      if (candidates[0].first == last) return true;
      prev = cur;
      cur = candidates[0].first;
      if (cur == first) return !last;
      continue;
    }
    if (last)
      for (const auto& [n, f] : candidates)
        if (n == last) {
          faces.push_back(f);
          nodes.push_back(n);
          return true;
        }
    TNodeList tn[2];
    std::list<const KMDataMeshElem*> tf[2];
    int slot = 0;
    for (const auto& [n, f] : candidates) {
      if (slot > 1) break;
      if (!find_open_boundary(cur, n, last, tn[slot], tf[slot])) {
        tn[slot].clear();
        tf[slot].clear();
        continue;
      }
      ++slot;
    }
    if (slot == 0) return false;
    int keep = 0;
    if (slot == 2) keep = last ? (tn[1].size() > tn[0].size() ? 1 : 0) : (tn[0].size() < tn[1].size() ? 0 : 1);
    nodes.pop_back();
    nodes.insert(nodes.end(), tn[keep].begin(), tn[keep].end());
    faces.insert(faces.end(), tf[keep].begin(), tf[keep].end());
    return true;
  }
}

bool KMESHMeshEditor::is_open_boundary_nodes(const KMDataMeshNode* first, const KMDataMeshNode* second,
                                             const KMDataMeshNode* last) {
  TNodeList n;
  std::list<const KMDataMeshElem*> f;
  return find_open_boundary(first, second, last, n, f);
}

void KMESHMeshEditor::add_nodes_to_face_nodes(const KMDataMeshElem* face, const KMDataMeshNode* a,
                                              const KMDataMeshNode* b, const TNodeList& nodesIn,
                                              bool create_polygons) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || !face || face->get_element_type() != KMDataElem_Face || nodesIn.empty()) return;
  TNodes cyc = boundary_nodes(face);
  const int n = int(cyc.size());
  auto at = [&](const KMDataMeshNode* x) {
    for (int i = 0; i < n; ++i)
      if (cyc[std::size_t(i)] == x) return i;
    return -1;
  };
  int ia = at(a), ib = at(b);
  if (ia < 0 || ib < 0) return;
  TNodeList ins = nodesIn;
  // The inserted nodes follow the face's own cycle, so that the new faces keep its orientation.
  if ((ib + 1) % n == ia) {
    std::swap(a, b);
    std::swap(ia, ib);
    ins.reverse();
  }
  if ((ia + 1) % n != ib) return;  // a and b are not a side of the face
  const int shape = find_shape_index(face);
  auto finish = [&](const KMDataMeshElem* made) {
    if (!made) return;
    last_generated_elements.Append(made);
    if (shape) dm->set_elem_to_shape(made, shape);
    if (!dm->get_groups().empty()) add_elem_to_identical_groups(made, face, dm);
  };
  if (create_polygons || face->is_polyhedron()) {
    // The cycle from b round to a, then the inserted nodes (which close it back to b).
    TNodes poly;
    for (int k = 0; k < n; ++k) poly.push_back(cyc[std::size_t((ia + 1 + k) % n)]);
    poly.insert(poly.end(), ins.begin(), ins.end());
    if (face->is_polyhedron()) {
      dm->modify_polygon_nodes(face, poly);
      return;
    }
    finish(dm->add_poly_face(poly));
    dm->delete_element(face);
    return;
  }
  TNodes w = {a};
  w.insert(w.end(), ins.begin(), ins.end());
  w.push_back(b);
  const int m = int(ins.size());
  std::vector<TNodes> subfaces;
  if (!face->is_quadratic_element() && n == 3) {
    const KMDataMeshNode* o1 = cyc[std::size_t((ib + 1) % n)];
    for (int j = 0; j <= m; ++j) subfaces.push_back({w[std::size_t(j)], w[std::size_t(j + 1)], o1});
  } else if (!face->is_quadratic_element() && n == 4) {
    const KMDataMeshNode* o1 = cyc[std::size_t((ib + 1) % n)];
    const KMDataMeshNode* o2 = cyc[std::size_t((ib + 2) % n)];
    KMESH::CtrlProp::MeshAspectRatio aspect;
    auto ratio = [&](const TNodes& p) {
      KMESH::CtrlProp::TMeshVector3D pts;
      for (const KMDataMeshNode* x : p) pts.PushBack(xyz(x));
      return aspect.get_points_value(pts);
    };
    auto split = [&](int k) {
      std::vector<TNodes> s;
      for (int j = 0; j <= m; ++j) {
        if (j < k) s.push_back({w[std::size_t(j)], w[std::size_t(j + 1)], o2});
        else if (j == k) s.push_back({w[std::size_t(j)], w[std::size_t(j + 1)], o1, o2});
        else s.push_back({w[std::size_t(j)], w[std::size_t(j + 1)], o1});
      }
      return s;
    };
    double best = std::numeric_limits<double>::max();
    int bestK = 0;
    for (int k = 0; k <= m; ++k) {
      double sum = 0;
      for (const TNodes& p : split(k)) sum += ratio(p);
      if (sum < best) {
        best = sum;
        bestK = k;
      }
    }
    subfaces = split(bestK);
  } else if (face->is_quadratic_element() && (n == 6 || n == 8)) {
    // Rotate the interlaced cycle so that a stands at q[e] (e = 1 for a medium node).
    const int e = face->is_middle_node(a) ? 1 : 0;
    TNodes q(cyc.size());
    const int shift = ((ia - e) % n + n) % n;
    for (int i = 0; i < n; ++i) q[std::size_t(i)] = cyc[std::size_t((shift + i) % n)];
    const KMDataMeshNode *fanStart, *fanEnd, *apex;
    if (n == 8) {
      subfaces = {{q[3], q[4], q[5]}, {q[5], q[6], q[7]}, {q[5], q[7], q[3]}};
      if (e == 1) {
        subfaces.push_back({q[0], q[1], q[3], q[7]});
        fanStart = q[1], fanEnd = q[2], apex = q[3];
      } else {
        subfaces.push_back({q[1], q[2], q[3], q[7]});
        fanStart = q[0], fanEnd = q[1], apex = q[7];
      }
    } else {
      subfaces = {{q[3], q[4], q[5]}};
      if (e == 1) {
        subfaces.push_back({q[0], q[1], q[3], q[5]});
        fanStart = q[1], fanEnd = q[2], apex = q[3];
      } else {
        subfaces.push_back({q[1], q[2], q[3], q[5]});
        fanStart = q[0], fanEnd = q[1], apex = q[5];
      }
    }
    TNodes f = {fanStart};
    f.insert(f.end(), ins.begin(), ins.end());
    f.push_back(fanEnd);
    for (std::size_t j = 0; j + 1 < f.size(); ++j) subfaces.push_back({f[j], f[j + 1], apex});
  } else {
    return;
  }
  for (const TNodes& p : subfaces)
    finish(p.size() == 3 ? dm->add_face(p[0], p[1], p[2]) : dm->add_face(p[0], p[1], p[2], p[3]));
  dm->delete_element(face);
}

void KMESHMeshEditor::refresh_volumes(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                      const TNodeList& nodes) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || !a || !b) return;
  std::vector<const KMDataMeshElem*> around;
  for (KMDataElemIteratorPtr it = a->get_inverse_elem_iter(KMDataElem_Volume); it->more();) around.push_back(it->next());
  KMDataCellUtility tool;
  for (const KMDataMeshElem* v : around) {
    if (!tool.set_cell(v, true)) continue;
    if (!v->is_polyhedron() && !tool.is_coupled(a, b, true)) continue;
    tool.set_external_face_normal();
    TNodes poly;
    std::vector<int> counts;
    bool touches = false;
    for (int f = 0; f < tool.get_number_of_faces(); ++f) {
      const int c = tool.get_facenodes_count(f);
      const KMDataMeshNode** fn = tool.get_nodes_of_face(f);
      int added = 0;
      for (int k = 0; k < c; ++k) {
        poly.push_back(fn[k]);
        const KMDataMeshNode* next = fn[(k + 1) % c];
        if (fn[k] == a && next == b) {
          poly.insert(poly.end(), nodes.begin(), nodes.end());
          added = int(nodes.size());
        } else if (fn[k] == b && next == a) {
          poly.insert(poly.end(), nodes.rbegin(), nodes.rend());
          added = int(nodes.size());
        }
      }
      touches = touches || added;
      counts.push_back(c + added);
    }
    if (!touches) continue;
    const int shape = find_shape_index(v);
    if (v->is_polyhedron()) {
      set_polyhedron_nodes(v, poly, counts);
      continue;
    }
    const KMDataMeshElem* made = dm->add_poly_volume(poly, counts);
    if (!made) continue;
    last_generated_elements.Append(made);
    if (shape) dm->set_elem_to_shape(made, shape);
    if (!dm->get_groups().empty()) add_elem_to_identical_groups(made, v, dm);
    dm->delete_element(v);
  }
}

int KMESHMeshEditor::stitch_open_boundary(const KMDataMeshNode* first1, const KMDataMeshNode* second1,
                                          const KMDataMeshNode* last1, const KMDataMeshNode* first2,
                                          const KMDataMeshNode* second2, const KMDataMeshNode* last2,
                                          bool second_is_free_border, bool create_polygons,
                                          bool create_polyhedra) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return STITCH_BORDER1_NOT_FOUND;
  TNodeList n1, n2;
  std::list<const KMDataMeshElem*> f1, f2;
  const bool found1 = find_open_boundary(first1, second1, last1, n1, f1);
  if (!found1) {
    if (!second_is_free_border) return STITCH_BORDER1_NOT_FOUND;
    return find_open_boundary(first2, second2, last2, n2, f2) ? STITCH_BORDER1_NOT_FOUND : STITCH_BORDERS_NOT_FOUND;
  }
  TNodes N1(n1.begin(), n1.end());
  std::vector<const KMDataMeshElem*> F1(f1.begin(), f1.end());
  TNodes N2;
  std::vector<const KMDataMeshElem*> F2;
  if (second_is_free_border) {
    if (!find_open_boundary(first2, second2, last2, n2, f2)) return STITCH_BORDER2_NOT_FOUND;
    N2.assign(n2.begin(), n2.end());
    F2.assign(f2.begin(), f2.end());
  } else {
    if (!first2 || !second2 || N1.size() < 2) return STITCH_SIDE_NOT_FOUND;
    // Targets of the first border's nodes on the side: a similarity taking first1 -> first2
    // and last1 -> second2, unless the ends already coincide.
    std::map<const KMDataMeshNode*, gp_XYZ> target;
    const bool map = (xyz(first1) - xyz(first2)).SquareModulus() > 1e-8 ||
                     (xyz(N1.back()) - xyz(second2)).SquareModulus() > 1e-8;
    if (map) {
      const gp_XYZ d1 = xyz(first1) - xyz(N1.back()), d2 = xyz(first2) - xyz(second2);
      const double l1 = d1.Modulus(), l2 = d2.Modulus();
      // A border whose ends coincide, or a side of no length, gives no frame to map by.
      if (!(l1 > 1e-12) || !(l2 > 1e-12) || !std::isfinite(l1) || !std::isfinite(l2)) return STITCH_SIDE_NOT_FOUND;
      gp_XYZ nrm = d1.Crossed(d2);
      if (!(nrm.SquareModulus() > 0)) nrm = gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(d1)).XDirection().XYZ().Crossed(d1);
      if (!(nrm.Modulus() > 0)) return STITCH_SIDE_NOT_FOUND;
      nrm.Normalize();
      const gp_XYZ x1 = d1 / l1, y1 = nrm.Crossed(x1), x2 = d2 / l2, y2 = nrm.Crossed(x2);
      const double s = l2 / l1;
      for (const KMDataMeshNode* n : N1) {
        const gp_XYZ p = xyz(n) - xyz(first1);
        target[n] = xyz(first2) + (x2 * (p * x1) + y2 * (p * y1) + nrm * (p * nrm)) * s;
      }
    } else {
      for (const KMDataMeshNode* n : N1) target[n] = xyz(n);
    }
    N2.push_back(first2);
    std::size_t c = 1, prev = 0;
    gp_XYZ tgt = target[N1[c]], dir = tgt - target[N1[prev]];
    bool direction = N1[c] != last1;
    std::set<std::pair<int, int>> used;
    bool volumeMet = false;
    const KMDataMeshNode* s = first2;
    KMDataCellUtility tool;
    for (;;) {
      const KMDataMeshNode* winner = nullptr;
      const KMDataMeshElem* winnerElem = nullptr;
      double best = direction ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
      std::set<std::pair<int, int>> judged;
      auto judge = [&](const KMDataMeshNode* cand, const KMDataMeshElem* e) {
        if (!cand || cand == s) return;
        const std::pair<int, int> link(std::min(int(s->get_id()), int(cand->get_id())),
                                       std::max(int(s->get_id()), int(cand->get_id())));
        if (used.count(link) || !judged.insert(link).second) return;
        const gp_XYZ step = xyz(cand) - xyz(s);
        double score;
        if (direction) {
          if (!(step.Modulus() > 0) || !(dir.Modulus() > 0)) return;  // no direction to judge by
          score = step.Normalized() * dir.Normalized();
          if (!(score > best)) return;
        } else {
          score = (xyz(cand) - tgt).SquareModulus();
          if (!(score < best)) return;
        }
        best = score;
        winner = cand;
        winnerElem = e;
      };
      for (KMDataElemIteratorPtr it = s->get_inverse_elem_iter(KMDataElem_All); it->more();) {
        const KMDataMeshElem* e = it->next();
        if (e->get_element_type() == KMDataElem_Volume && tool.set_cell(e, true)) {
          volumeMet = true;
          for (int i = 0; i < e->get_number_of_nodes(); ++i)
            if (tool.is_coupled(s, e->get_mesh_node(i), true)) judge(e->get_mesh_node(i), e);
        } else if (e->get_element_type() == KMDataElem_Face) {
          const TNodes cyc = boundary_nodes(e);
          for (std::size_t k = 0; k < cyc.size(); ++k)
            if (cyc[k] == s) {
              judge(cyc[(k + 1) % cyc.size()], e);
              judge(cyc[(k + cyc.size() - 1) % cyc.size()], e);
            }
        }
      }
      if (!winner) return STITCH_SIDE_NOT_FOUND;
      N2.push_back(winner);
      F2.push_back(winnerElem);
      used.insert({std::min(int(s->get_id()), int(winner->get_id())), std::max(int(s->get_id()), int(winner->get_id()))});
      if (N1[c] == last1) {
        direction = false;
      } else {
        double d = (xyz(winner) - tgt) * dir;
        while (d > 0 && N1[c] != last1 && c + 1 < N1.size()) {
          prev = c++;
          tgt = target[N1[c]];
          dir = tgt - target[N1[prev]];
          d = (xyz(winner) - tgt) * dir;
        }
        direction = d <= 0;
      }
      if (winner == second2) break;
      s = winner;
    }
    if (volumeMet && N1.size() != N2.size() && !create_polyhedra) return STITCH_POLYHEDRA_NEEDED;
  }

  TListOfListOfNodes groups;
  if (N1.size() == N2.size() || (second_is_free_border && !last2)) {
    for (std::size_t i = 0; i < std::min(N1.size(), N2.size()); ++i) groups.push_back({N2[i], N1[i]});
  } else {
    auto relative = [](const TNodes& n) {
      std::vector<double> p(n.size(), 0.0);
      for (std::size_t k = 1; k < n.size(); ++k) p[k] = p[k - 1] + (xyz(n[k]) - xyz(n[k - 1])).Modulus();
      const double total = p.empty() ? 0.0 : p.back();
      for (double& x : p) x = total > 0 ? x / total : 0.0;
      return p;
    };
    std::vector<double> p1 = relative(N1), p2 = relative(N2);
    // Nodes to insert: per element id, the segment (start, end) and the nodes on it.
    std::map<int, TNodes> insertion;
    auto flush = [&](int id, const TNodes& entry) {
      const KMDataMeshNode* a = entry[0];
      const KMDataMeshNode* b = entry[1];
      const TNodeList nodes(entry.begin() + 2, entry.end());
      std::set<const KMDataMeshElem*> done;
      if (const KMDataMeshElem* e = dm->look_for_element(id)) {
        done.insert(e);
        add_nodes_to_face_nodes(e, a, b, nodes, create_polygons);
      }
      if (!second_is_free_border)
        while (const KMDataMeshElem* other = faceWithLink(a, b, nullptr)) {
          if (!done.insert(other).second) break;
          add_nodes_to_face_nodes(other, a, b, nodes, create_polygons);
        }
      if (create_polyhedra) refresh_volumes(a, b, nodes);
    };
    auto note = [&](const KMDataMeshElem* e, const KMDataMeshNode* P, const KMDataMeshNode* Q,
                    const KMDataMeshNode* n) {
      if (!e) return;
      int id = int(e->get_id());
      auto it = insertion.find(id);
      if (it != insertion.end() && it->second[0] != P) {
        flush(id, it->second);
        insertion.erase(it);
        const KMDataMeshElem* f = faceWithLink(P, Q, nullptr);
        if (!f) return;
        id = int(f->get_id());
        it = insertion.end();
      }
      if (it == insertion.end()) it = insertion.emplace(id, TNodes{P, Q}).first;
      it->second.push_back(n);
    };
    std::size_t i1 = 0, i2 = 0;
    while (i1 < N1.size() && i2 < N2.size()) {
      double next = 10;
      if (i1 + 1 < p1.size()) next = std::min(next, p1[i1 + 1]);
      if (i2 + 1 < p2.size()) next = std::min(next, p2[i2 + 1]);
      double previous = 0;
      if (i1 > 0) previous = std::max(previous, p1[i1 - 1]);
      if (i2 > 0) previous = std::max(previous, p2[i2 - 1]);
      const double u1 = p1[i1], u2 = p2[i2], diff = u2 - u1;
      const double tol = 0.2 * std::min(next - std::min(u1, u2), std::max(u1, u2) - previous);
      if (std::fabs(diff) <= tol) {
        groups.push_back({N2[i2], N1[i1]});
        p1[i1] = u2;
        const_cast<KMDataMeshNode*>(N1[i1])->set_coord_xyz(N2[i2]->X(), N2[i2]->Y(), N2[i2]->Z());
        ++i1;
        ++i2;
      } else if (diff >= 0) {
        if (i2 == 0) {
          ++i1;
          continue;
        }
        const double t = diff / (u2 - p2[i2 - 1]);
        const gp_XYZ at = xyz(N2[i2]) * (1 - t) + xyz(N2[i2 - 1]) * t;
        dm->move_node(N1[i1], at.X(), at.Y(), at.Z());
        note(F2[i2 - 1], N2[i2 - 1], N2[i2], N1[i1]);
        ++i1;
      } else {
        if (i1 == 0) {
          ++i2;
          continue;
        }
        note(F1[i1 - 1], N1[i1 - 1], N1[i1], N2[i2]);
        ++i2;
      }
    }
    for (const auto& [id, entry] : insertion) flush(id, entry);
  }
  combine_nodes(groups);
  return STITCH_OK;
}
