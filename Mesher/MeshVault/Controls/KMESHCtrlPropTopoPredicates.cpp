/*
 * Answers yes-or-no questions about single mesh elements: free borders, twins, node counts, id
 * lists, group colours, orientation and attachment. Most predicates keep the mesh given to
 * set_mesh, look the id up on every call and then explore the neighbourhood through the inverse
 * iterators of the element's nodes or through a KMDataCellUtility built for a volume. An unknown
 * id, an element of an unsuitable type or an unbound mesh gives false, not an error.
 * MeshGroupColor works the other way round: it gathers its ids once in set_mesh, so its colour and
 * type must be set before that call.
 */
#include "KMESHCtrlPropTopoPredicates.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "KMDataCellUtility.h"
#include "KMDataFace.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMESHCtrlPropMeasures.h"
#include "KMESHDataGroupBase.h"
#include "KMESHDataMesh.h"
#include "Kernel_Utils.h"

namespace KMESH {
namespace CtrlProp {

namespace {

/// Whether link i (corner i to corner i+1) of a face is used by another face.
bool isSharedLink(const KMDataMeshElem* face, int i) {
  const int n = face->get_corner_nodes_count();
  const KMDataMeshNode* a = face->get_mesh_node(i);
  // The modulo closes the contour: in a face with 4 corners, link 3 joins corner 3 to corner 0.
  const KMDataMeshNode* b = face->get_mesh_node((i + 1) % n);
  if (!a || !b) return false;
  // A face that uses the link must be among the faces around either end, so searching around the
  // first node is enough. The other face only has to contain both nodes; they need not be
  // neighbours in it.
  for (KMDataElemIteratorPtr it = a->get_inverse_elem_iter(KMDataElem_Face); it->more();) {
    const KMDataMeshElem* other = it->next();
    if (other && other != face && other->get_mesh_node_index(b) != -1) return true;
  }
  return false;
}

/// Nodes of a face in cyclic order; false when the face offers none or one is missing.
bool cyclicNodes(const KMDataMeshElem* face, std::vector<const KMDataMeshNode*>& nodes) {
  nodes.clear();
  // By index, a quadratic face gives its corners first and its medium nodes after them, which is
  // not the order along the contour. Such a face therefore needs its own iterator.
  KMDataElemIteratorPtr it = face->is_quadratic_element() ? face->get_overlapped_nodes_elem_iter()
                                                          : face->get_nodes_iterator();
  if (!it) return false;
  while (it->more()) {
    const KMDataMeshNode* n = static_cast<const KMDataMeshNode*>(it->next());
    if (!n) return false;
    nodes.push_back(n);
  }
  return true;
}

/// The 32-bit id of a value carried as long; false when it does not fit.
bool asId(long value, int& id) {
  // Without this test the cast could wrap a large value onto an existing id: where long has 64
  // bits, 4294967297 would become 1.
  if (value < INT_MIN || value > INT_MAX) return false;
  id = int(value);
  return true;
}

/// An integer item of an id list: optional "+", digits, then anything but a "."; false for no
/// number, a fraction or a value beyond the 32-bit ids.
bool parseInteger(const std::string& text, int& value) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '+') ++i;
  const std::size_t digits = i;
  long long v = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    v = v * 10 + (text[i] - '0');
    // Testing after each digit keeps v small enough for the next multiplication, so a digit string
    // of any length cannot overflow the long long.
    if (v > INT_MAX) return false;
    ++i;
  }
  // No digit was read, as for "+" or "abc". Text after the digits is ignored unless it holds a
  // point: "12abc" gives 12, while "12.5" is refused below.
  if (i == digits) return false;
  if (text.find('.', i) != std::string::npos) return false;
  value = int(v);
  return true;
}

}  // namespace

const KMDataMeshElem* MeshBoundPredicate::element(long id) const {
  int i = 0;
  if (!myMesh || !asId(id, i)) return nullptr;
  return myMesh->look_for_element(i);
}

// ---------------------------------------------------------------------------------------------
// Free borders

MeshOpenEdges::Border::Border(long elementId, long id1, long id2)
    : element(elementId), node1(std::min(id1, id2)), node2(std::max(id1, id2)) {}

bool MeshOpenEdges::Border::operator<(const Border& o) const {
  // The element id is left out on purpose: get_boundaries recognises a shared link because the
  // borders of two faces on nodes 3 and 5 count as equal in a set.
  return node1 != o.node1 ? node1 < o.node1 : node2 < o.node2;
}

bool MeshOpenEdges::is_open_edge(const KMDataMeshNode** nodes, int faceId) {
  std::set<int> faces;
  for (int k = 0; k < 2; ++k) {
    if (!nodes[k]) continue;
    for (KMDataElemIteratorPtr it = nodes[k]->get_inverse_elem_iter(KMDataElem_Face); it->more();) {
      const KMDataMeshElem* f = it->next();
      if (!f || int(f->get_id()) == faceId) continue;
      // The set collects the faces around both nodes, so a face that cannot be inserted again was
      // met at each of them and uses the link. With faces 1 and 2 at the first node, 2 and 3 at
      // the second and faceId 1, face 2 is met twice and the link is not free.
      if (!faces.insert(int(f->get_id())).second) return false;
    }
  }
  return true;
}

bool MeshOpenEdges::is_element_satisfied(long id) {
  const KMDataMeshElem* face = element(id);
  if (!face || face->get_element_type() != KMDataElem_Face || face->get_number_of_nodes() <= 2)
    return false;
  std::vector<const KMDataMeshNode*> nodes;
  if (!cyclicNodes(face, nodes)) return false;
  // Repeating the first node at the end makes the closing link an ordinary pair, so that &nodes[i]
  // points to two consecutive nodes for every link, as is_open_edge expects.
  nodes.push_back(nodes.front());
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
    if (is_open_edge(&nodes[i], int(face->get_id()))) return true;
  return false;
}

void MeshOpenEdges::get_boundaries(std::set<Border>& borders) {
  if (!myMesh) return;
  // The registry remembers every link met during this call, while borders keeps those met once.
  // The first face adds a link, the second removes it, and a third finds it still registered and
  // cannot bring it back. The caller's set is not cleared first.
  std::set<Border> registry;
  for (KMDataFaceIteratorPtr it = myMesh->get_faces_iterator(false); it->more();) {
    const KMDataMeshElem* face = it->next();
    std::vector<const KMDataMeshNode*> nodes;
    if (!cyclicNodes(face, nodes) || nodes.size() < 2) continue;
    auto update = [&](const KMDataMeshNode* a, const KMDataMeshNode* b) {
      const Border border(face->get_id(), a->get_id(), b->get_id());
      if (registry.insert(border).second)
        borders.insert(border);
      else
        borders.erase(border);
    };
    for (std::size_t i = 1; i < nodes.size(); ++i) update(nodes[i - 1], nodes[i]);
    // The loop joins consecutive nodes only, so the link from the last node back to the first is
    // added here.
    update(nodes.front(), nodes.back());
  }
}

bool MeshOpenNodes::is_element_satisfied(long id) {
  int i = 0;
  if (!myMesh || !asId(id, i)) return false;
  const KMDataMeshNode* node = myMesh->look_for_node(i);
  return node && node->get_inverse_elem_count(KMDataElem_All) <= 0;
}

bool MeshOpenBoundaries::is_element_satisfied(long id) {
  int i = 0;
  return myMesh && asId(id, i) && count_edge_links(myMesh, i) == 1;
}

bool MeshOpenSurfaces::is_element_satisfied(long id) {
  const KMDataMeshElem* face = element(id);
  if (!face || face->get_element_type() != KMDataElem_Face) return false;
  const int n = face->get_number_of_nodes();
  // Counts, for each volume around the face, how many of the face's nodes it uses. Only a volume
  // that reaches n is built on the whole face: one that touches a quadrangle along a single link
  // gets 2 of 4 and is not counted.
  std::map<const KMDataMeshElem*, int> counts;
  for (int i = 0; i < n; ++i) {
    const KMDataMeshNode* node = face->get_mesh_node(i);
    if (!node) continue;
    for (KMDataElemIteratorPtr it = node->get_inverse_elem_iter(KMDataElem_Volume); it->more();)
      ++counts[it->next()];
  }
  int k = 0;
  for (const auto& [v, c] : counts)
    if (c >= n) ++k;
  // A face with no volume at all satisfies this too, as does one on the skin of a solid mesh; a
  // face between two volumes does not.
  return k < 2;
}

bool OpenBoundaryBody::is_element_satisfied(long id) {
  const KMDataMeshElem* volume = element(id);
  KMDataCellUtility tool;
  if (!volume || !tool.set_cell(volume, true)) return false;
  for (int i = 0; i < tool.get_number_of_faces(); ++i) {
    // Faces shared with another volume are interior and need no covering element, so only the free
    // ones are looked up in the mesh.
    if (!tool.is_border_face(i, nullptr)) continue;
    const KMDataMeshNode** fn = tool.get_nodes_of_face(i);
    if (!fn) continue;
    const std::vector<const KMDataMeshNode*> nodes(fn, fn + tool.get_facenodes_count(i));
    if (!KMDataMeshHub::look_for_element(nodes, KMDataElem_Face, false)) return true;
  }
  return false;
}

bool OpenBoundarySurface::is_element_satisfied(long id) {
  const KMDataMeshElem* face = element(id);
  if (!face || face->get_element_type() != KMDataElem_Face) return false;
  const int n = face->get_corner_nodes_count();
  if (n <= 0) return false;
  for (int i = 0; i < n; ++i) {
    if (isSharedLink(face, i)) continue;
    myLinkNodes = {face->get_mesh_node(i), face->get_mesh_node((i + 1) % n)};
    // The medium node of link i follows the corners at index i + n: in a 6-node triangle, link 1
    // has its medium node at index 4. It is part of the lookup for the edge element.
    if (face->is_quadratic_element()) myLinkNodes.push_back(face->get_mesh_node(i + n));
    if (!KMDataMeshHub::look_for_element(myLinkNodes, KMDataElem_Edge, false)) return true;
  }
  return false;
}

bool MeshMeshOverlapElements::is_element_satisfied(long id) {
  const KMDataMeshElem* e = element(id);
  const KMDataElemType type = get_element_type();
  if (!e || e->get_element_type() != type) return false;
  std::set<const KMDataMeshNode*> nodes;
  const int n = e->get_number_of_nodes();
  for (int i = 0; i < n; ++i) nodes.insert(e->get_mesh_node(i));
  if (nodes.empty() || !*nodes.begin()) return false;
  // A twin uses all the nodes of this element, so it must appear around any one of them; one
  // node's neighbours are enough to search. Node order is not compared.
  for (KMDataElemIteratorPtr it = (*nodes.begin())->get_inverse_elem_iter(type); it->more();) {
    const KMDataMeshElem* other = it->next();
    if (other == e || other->get_number_of_nodes() != n) continue;
    // Every node of the other element, and as many distinct ones: an element with a
    // repeated node has fewer, and shares only some of its nodes with a sound one.
    std::set<const KMDataMeshNode*> theirs;
    bool same = true;
    for (int j = 0; j < n && same; ++j) {
      const KMDataMeshNode* x = other->get_mesh_node(j);
      same = nodes.count(x) != 0;
      theirs.insert(x);
    }
    if (same && theirs.size() == nodes.size()) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Kinds and ids

bool MeshLowOrder::is_element_satisfied(long id) {
  const KMDataMeshElem* e = element(id);
  if (!e || (myType != KMDataElem_All && e->get_element_type() != myType)) return false;
  return !e->is_quadratic_element();
}

bool MeshElementTopoType::is_element_satisfied(long id) {
  const KMDataMeshElem* e = element(id);
  if (!e || (myType != KMDataElem_All && e->get_element_type() != myType)) return false;
  const bool quadratic = e->is_quadratic_element();
  const int n = e->get_number_of_nodes();
  const bool poly = e->is_polyhedron();
  // The counts are exact, so a quadrangle with 9 nodes matches neither 4 nor 8. The poly flag is
  // tested first, which keeps a polygon of four nodes from passing as a quadrangle.
  switch (e->get_element_type()) {
    case KMDataElem_Node:
      return myGeomType == KMDataGeom_Point;
    case KMDataElem_Edge:
      return myGeomType == KMDataGeom_Edge;
    case KMDataElem_Face:
      switch (myGeomType) {
        case KMDataGeom_Triangle:
          return !poly && n == (quadratic ? 6 : 3);
        case KMDataGeom_Quadrangle:
          return !poly && n == (quadratic ? 8 : 4);
        case KMDataGeom_Polygon:
          return poly;
        default:
          return false;
      }
    case KMDataElem_Volume:
      switch (myGeomType) {
        case KMDataGeom_Tetrahedron:
          return !poly && n == (quadratic ? 10 : 4);
        case KMDataGeom_Pyramid:
          return !poly && n == (quadratic ? 13 : 5);
        case KMDataGeom_Hexahedron:
          return !poly && n == (quadratic ? 20 : 8);
        case KMDataGeom_Pentahedron:
          return !poly && n == (quadratic ? 15 : 6);
        case KMDataGeom_Polyhedra:
          return poly;
        default:
          return false;
      }
    default:
      return false;
  }
}

bool IdsBounds::is_element_satisfied(long id) {
  int i = 0;
  if (!myMesh || !asId(id, i)) return false;
  // The id must exist in the mesh with the right type before the lists are consulted, so a listed
  // id without an element is not satisfied. Nodes have a lookup of their own.
  if (myType == KMDataElem_Node) {
    if (!myMesh->look_for_node(i)) return false;
  } else {
    const KMDataMeshElem* e = myMesh->look_for_element(i);
    if (!e || (myType != KMDataElem_All && e->get_element_type() != myType)) return false;
  }
  if (mySingles.count(i)) return true;
  for (std::size_t k = 0; k < myLower.size(); ++k)
    if (myLower[k] <= i && i <= myUpper[k]) return true;
  return false;
}

bool IdsBounds::set_bound_string(const TCollection_AsciiString& text) {
  myLower.clear();
  myUpper.clear();
  mySingles.clear();
  std::string s = text.ToCString();
  for (char& c : s)
    if (std::isspace(static_cast<unsigned char>(c))) c = ',';
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t end = s.find(',', start);
    if (end == std::string::npos) end = s.size();
    const std::string token = s.substr(start, end - start);
    start = end + 1;
    if (token.empty()) continue;
    const std::size_t dash = token.find('-');
    if (dash == std::string::npos) {
      int v = 0;
      if (!parseInteger(token, v)) return false;
      mySingles.insert(v);
      continue;
    }
    std::string lower = token.substr(0, dash), upper = token.substr(dash + 1);
    lower.erase(std::remove(lower.begin(), lower.end(), '-'), lower.end());
    upper.erase(std::remove(upper.begin(), upper.end(), '-'), upper.end());
    // A missing end leaves the range open: "20-" runs from 20 to INT_MAX, "-5" from INT_MIN to 5.
    // A leading dash is thus never a minus sign.
    int lo = INT_MIN, hi = INT_MAX;
    if (!lower.empty() && !parseInteger(lower, lo)) return false;
    if (!upper.empty() && !parseInteger(upper, hi)) return false;
    myLower.push_back(lo);
    myUpper.push_back(hi);
  }
  return true;
}

void IdsBounds::get_bound_string(TCollection_AsciiString& text) {
  text.Clear();
  // keys and items run in parallel: keys holds the sort value of each item, which is the id itself
  // or the lower end of a range. The singles come out of an unordered set, so they are sorted
  // first.
  std::vector<int> keys(mySingles.begin(), mySingles.end());
  std::sort(keys.begin(), keys.end());
  std::vector<std::string> items;
  for (int k : keys) items.push_back(std::to_string(k));
  for (std::size_t r = 0; r < myLower.size(); ++r) {
    std::string item;
    // Open ends are stored as INT_MIN and INT_MAX and written as nothing, which gives back the
    // form set_bound_string reads.
    if (myLower[r] != INT_MIN) item += std::to_string(myLower[r]);
    item += "-";
    if (myUpper[r] != INT_MAX) item += std::to_string(myUpper[r]);
    const int lo = myLower[r];
    std::size_t at = keys.size();
    if (keys.empty() || lo > keys.back()) {
      at = keys.size();
    } else if (lo < keys.front()) {
      at = 0;
    } else {
      // The range goes before the first greater key. With singles 1, 2 and 20, the range 5-10
      // lands at index 2 and the text becomes "1,2,5-10,20". Inserting its key at the same place
      // keeps keys sorted for the next binary search.
      at = std::size_t(std::upper_bound(keys.begin(), keys.end(), lo) - keys.begin());
    }
    keys.insert(keys.begin() + long(at), lo);
    items.insert(items.begin() + long(at), item);
  }
  std::string joined;
  for (std::size_t i = 0; i < items.size(); ++i) joined += (i ? "," : "") + items[i];
  text = joined.c_str();
}

bool IdsBounds::add_entity_to_data(long id) {
  int i = 0;
  if (!asId(id, i)) return false;
  mySingles.insert(i);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Group colours

MeshGroupColor::MeshGroupColor() : myColor(Quantity_NameOfColor(503)) {}

void MeshGroupColor::set_mesh(const KMDataMeshHub* mesh) {
  // The old selection goes first, so a null mesh or one that is no KMESHDataMesh leaves it empty.
  // Later changes to the groups, the colour or the type show only after another set_mesh.
  mySelected.clear();
  const auto* dm = dynamic_cast<const KMESHDataMesh*>(mesh);
  if (!dm) return;
  for (KMESHDataGroupBase* group : dm->get_groups()) {
    if (!group) continue;
    const Quantity_Color& c = group->get_color();
    // Colours match when each component differs by less than 0.005, which also absorbs the
    // rounding of a colour passed through text.
    const bool colour = std::fabs(c.Red() - myColor.Red()) < 0.005 &&
                        std::fabs(c.Green() - myColor.Green()) < 0.005 &&
                        std::fabs(c.Blue() - myColor.Blue()) < 0.005;
    const KMDataElemType t = group->get_type();
    // Type 0 takes every kind of group except node groups. Nodes and elements are looked up
    // separately by id, so a node id in this set could be mistaken for an element's.
    const bool kind = myType == KMDataElem_All ? t != KMDataElem_Node : t == myType;
    if (!colour || !kind) continue;
    const int size = group->get_size();
    // Group members are numbered from 1, hence the inclusive upper bound.
    for (int k = 1; k <= size; ++k) mySelected.insert(group->get_elem_ID(k));
  }
}

bool MeshGroupColor::is_element_satisfied(long id) { return mySelected.count(id) != 0; }

void MeshGroupColor::set_color_name(const TCollection_AsciiString& text) {
  // strtod follows the decimal point of the current locale, so the localizer has to stay in scope
  // until the components are read.
  Kernel_Utils::CLocalizer cLocale;
  std::string s;
  for (const char* p = text.ToCString(); *p; ++p)
    if (*p != ' ' && *p != '\t') s += *p;
  for (std::size_t at; (at = s.find(";;")) != std::string::npos;) s.erase(at, 2);
  double rgb[3] = {0., 0., 0.};
  int k = 0;
  std::size_t start = 0;
  // Components that are not given stay 0, and whatever follows the third is ignored.
  while (k < 3 && start <= s.size()) {
    std::size_t end = s.find(';', start);
    if (end == std::string::npos) end = s.size();
    const std::string token = s.substr(start, end - start);
    start = end + 1;
    if (token.empty()) continue;
    char* stop = nullptr;
    const double v = std::strtod(token.c_str(), &stop);
    // A component outside the colour range is brought to its nearer end (a NaN to 0).
    rgb[k++] = stop != token.c_str() && v >= 0. ? std::min(v, 1.0) : 0.0;
  }
  myColor = Quantity_Color(rgb[0], rgb[1], rgb[2], Quantity_TOC_RGB);
}

void MeshGroupColor::get_color_name(TCollection_AsciiString& text) const {
  Kernel_Utils::CLocalizer cLocale;
  char buffer[128];
  // %g keeps six significant digits, so reading the text back gives the colour only approximately.
  std::snprintf(buffer, sizeof buffer, "%g;%g;%g", myColor.Red(), myColor.Green(),
                myColor.Blue());
  text = buffer;
}

// ---------------------------------------------------------------------------------------------
// Orientation and attachment

bool IllegalSequenceBody::is_element_satisfied(long id) {
  const KMDataMeshElem* e = element(id);
  if (!e) return false;
  KMDataCellUtility tool;
  // set_cell fails for an element that is no volume, so such an element is not reported as
  // reversed.
  if (!tool.set_cell(e, true)) return false;
  return !tool.is_forward();
}

bool GuoYueShuBody::is_element_satisfied(long id) {
  const KMDataMeshElem* e = element(id);
  KMDataCellUtility tool;
  if (!e || !tool.set_cell(e, true)) return false;
  int shared = 0;
  // The count stops at the second shared face, as the answer is then settled. A volume with no
  // shared face ends at 0 and is not satisfied either.
  for (int i = 0; i < tool.get_number_of_faces(); ++i)
    if (!tool.is_border_face(i, nullptr) && ++shared > 1) return false;
  return shared == 1;
}

bool GuoYueShuSurface::is_element_satisfied(long id) {
  const KMDataMeshElem* face = element(id);
  if (!face || face->get_element_type() != KMDataElem_Face) return false;
  const int n = face->get_corner_nodes_count();
  if (n <= 0) return false;
  int shared = 0;
  for (int i = 0; i < n; ++i)
    if (isSharedLink(face, i) && ++shared > 1) return false;
  return shared == 1;
}

}  // namespace CtrlProp
}  // namespace KMESH
