#include "TransferSTLKMDataMesh.h"
#include "PathKind.h"

#include "KMDataCellUtility.h"
#include "KMDataFace.h"
#include "KMDataFaceByNodes.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "Kernel_Utils.h"
#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <unordered_map>

namespace {

typedef std::array<double, 3> Point;

struct PointHash {
  std::size_t operator()(const Point& p) const {
    std::size_t h = 0;
    for (double c : p) {
      std::uint64_t bits;
      std::memcpy(&bits, &c, sizeof bits);
      h = h * 1000003u ^ std::hash<std::uint64_t>()(bits);
    }
    return h;
  }
};

float readFloat(const unsigned char* b) {
  std::uint32_t v = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}

void putFloat(std::string& out, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, sizeof v);
  for (int k = 0; k < 4; ++k) out += char((v >> (8 * k)) & 0xff);
}

using P = std::array<double, 3>;

P pointOf(const KMDataMeshNode* n) { return P{n->X(), n->Y(), n->Z()}; }
P cross(const P& a, const P& b) {
  return P{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
P minus(const P& a, const P& b) { return P{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const P& a, const P& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The normal of a polygon by Newell's rule.
P polygonNormal(const std::vector<P>& p) {
  P normal{0, 0, 0};
  for (std::size_t k = 0; k < p.size(); ++k) {
    const P c = cross(p[k], p[(k + 1) % p.size()]);
    for (std::size_t i = 0; i < 3; ++i) normal[i] += c[i];
  }
  return normal;
}

// How the outline a, b, c turns at b seen along `normal`: positive where it turns as the
// polygon does, negative at a concave corner.
double turnAt(const P& a, const P& b, const P& c, const P& normal) {
  return dot(cross(minus(b, a), minus(c, b)), normal);
}

// The corner of a quadrangle at which it is concave (its corners turn against the others seen
// along the face's normal), or -1. `corner(k)` gives corner k.
template <typename Corner>
int concaveCorner(const Corner& corner) {
  std::vector<P> p;
  for (int k = 0; k < 4; ++k) p.push_back(pointOf(corner(k)));
  const P normal = polygonNormal(p);
  for (int k = 0; k < 4; ++k)
    if (turnAt(p[std::size_t((k + 3) % 4)], p[std::size_t(k)], p[std::size_t((k + 1) % 4)],
               normal) < 0)
      return k;
  return -1;
}

// The triangles of a polygon concave at a corner, cut off its outline ear by ear: a corner that
// turns as the polygon does, with no other corner in its triangle. False (nothing added) when
// the outline has no ear left, as one that crosses itself.
bool clipEars(const std::vector<const KMDataMeshNode*>& n,
              std::vector<std::array<const KMDataMeshNode*, 3>>& out) {
  std::vector<P> p;
  for (const KMDataMeshNode* x : n) p.push_back(pointOf(x));
  const P normal = polygonNormal(p);
  std::vector<std::size_t> left(n.size());
  for (std::size_t k = 0; k < left.size(); ++k) left[k] = k;
  std::vector<std::array<const KMDataMeshNode*, 3>> made;
  while (left.size() > 3) {
    const std::size_t m = left.size();
    bool cut = false;
    for (std::size_t k = 0; k < m && !cut; ++k) {
      const std::size_t a = left[(k + m - 1) % m], b = left[k], c = left[(k + 1) % m];
      if (turnAt(p[a], p[b], p[c], normal) <= 0) continue;
      bool ear = true;
      for (std::size_t q : left) {
        if (q == a || q == b || q == c) continue;
        if (turnAt(p[a], p[b], p[q], normal) >= 0 && turnAt(p[b], p[c], p[q], normal) >= 0 &&
            turnAt(p[c], p[a], p[q], normal) >= 0) {
          ear = false;
          break;
        }
      }
      if (!ear) continue;
      made.push_back({n[a], n[b], n[c]});
      left.erase(left.begin() + long(k));
      cut = true;
    }
    if (!cut) return false;
  }
  made.push_back({n[left[0]], n[left[1]], n[left[2]]});
  out.insert(out.end(), made.begin(), made.end());
  return true;
}

// Whether a triangle has no area: its corners on one line, within a part in 100,000 of its
// longest side.
bool flat(const std::array<const KMDataMeshNode*, 3>& t) {
  const P a = pointOf(t[0]), b = pointOf(t[1]), c = pointOf(t[2]);
  const double longest = std::max({dot(minus(b, a), minus(b, a)), dot(minus(c, b), minus(c, b)), dot(minus(a, c), minus(a, c))});
  const P n = cross(minus(b, a), minus(c, a));
  return std::sqrt(dot(n, n)) <= 1e-5 * longest;
}

// Triangles that cover a face given by its nodes in boundary order: quadratic faces (corners
// and medium nodes alternating, `quadratic`) as a corner triangle at each corner and a fan over
// the medium nodes; a face with a centre (`centre`, last) as a ring around it; others as a fan.
// A quadrangle concave at a corner is split along the diagonal through that corner, the only
// one inside it, and another polygon concave at a corner is cut ear by ear: a fan from the first
// corner gave triangles outside the face, turned over. A convex one whose fan holds a triangle
// without area (a corner on a side next to the first, a T-junction) is split on the other
// diagonal or cut ear by ear too, where that gives triangles that all have an area.
void triangulate(const std::vector<const KMDataMeshNode*>& n, bool quadratic, bool centre,
                 std::vector<std::array<const KMDataMeshNode*, 3>>& out) {
  if (centre) {
    const std::size_t ring = n.size() - 1;
    for (std::size_t k = 0; k < ring; ++k) out.push_back({n[ring], n[k], n[(k + 1) % ring]});
    return;
  }
  if (quadratic && n.size() == 8) {
    const int r = concaveCorner([&](int k) { return n[std::size_t(2 * k)]; });
    if (r >= 0) {
      // Each half, a triangle with a medium node on two of its sides: the triangle at the
      // corner between them, then two from the half's first corner.
      const auto at = [&](int k) { return n[std::size_t(k % 8)]; };
      for (int h : {2 * r, 2 * r + 4}) {
        out.push_back({at(h + 1), at(h + 2), at(h + 3)});
        out.push_back({at(h), at(h + 1), at(h + 3)});
        out.push_back({at(h), at(h + 3), at(h + 4)});
      }
      return;
    }
  }
  if (quadratic && n.size() >= 6 && n.size() % 2 == 0) {
    const std::size_t m = n.size();
    std::vector<const KMDataMeshNode*> mids;
    for (std::size_t k = 0; k < m; k += 2) {
      out.push_back({n[(k + m - 1) % m], n[k], n[k + 1]});
      mids.push_back(n[k + 1]);
    }
    for (std::size_t k = 1; k + 1 < mids.size(); ++k) out.push_back({mids[0], mids[k], mids[k + 1]});
    return;
  }
  std::vector<std::array<const KMDataMeshNode*, 3>> fan;
  for (std::size_t k = 1; k + 1 < n.size(); ++k) fan.push_back({n[0], n[k], n[k + 1]});
  const bool flatFan = !quadratic && std::any_of(fan.begin(), fan.end(), flat);
  if (!quadratic && n.size() == 4) {
    const int r = concaveCorner([&](int k) { return n[std::size_t(k)]; });
    const std::array<const KMDataMeshNode*, 3> other[2] = {{n[1], n[2], n[3]}, {n[1], n[3], n[0]}};
    if (r == 1 || r == 3 || (r < 0 && flatFan && !flat(other[0]) && !flat(other[1]))) {
      out.insert(out.end(), std::begin(other), std::end(other));
      return;
    }
  }
  if (!quadratic && n.size() > 4) {
    std::vector<P> p;
    for (const KMDataMeshNode* x : n) p.push_back(pointOf(x));
    const P normal = polygonNormal(p);
    bool concave = false;
    for (std::size_t k = 0; k < p.size() && !concave; ++k)
      concave = turnAt(p[(k + p.size() - 1) % p.size()], p[k], p[(k + 1) % p.size()], normal) < 0;
    std::vector<std::array<const KMDataMeshNode*, 3>> ears;
    if ((concave || flatFan) && clipEars(n, ears) && (concave || std::none_of(ears.begin(), ears.end(), flat))) {
      out.insert(out.end(), ears.begin(), ears.end());
      return;
    }
  }
  out.insert(out.end(), fan.begin(), fan.end());
}

// The triangles of a face of the mesh.
void triangulate(const KMDataMeshElem* f, std::vector<std::array<const KMDataMeshNode*, 3>>& out) {
  std::vector<const KMDataMeshNode*> n;
  if (f->is_quadratic_element()) {
    for (KMDataNodeIteratorPtr it = f->overlapped_nodes_iter(); it->more();) n.push_back(it->next());
    triangulate(n, true, false, out);
    return;
  }
  for (int k = 0; k < f->get_number_of_nodes(); ++k) n.push_back(f->get_mesh_node(k));
  triangulate(n, false, false, out);
}

}  // namespace

TransferFemMesh::Status TransferSTLKMDataReadMesh::Execute(bool) {
  Kernel_Utils::CLocalizer locale;
  if (myFile.empty()) {
    std::fprintf(stderr, ">> -=*Error : bad file name \n");
    return add_mesh_message("STL import: no file name", true);
  }
  if (const std::string what = Viraz::not_a_regular_file(myFile); !what.empty())
    return add_mesh_message("STL import: " + myFile + " is " + what + ", not a mesh file", true);
  std::ifstream in(myFile, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, ">> -=*Error : cannot open file %s \n", myFile.c_str());
    return add_mesh_message("STL import: cannot open " + myFile, true);
  }
  std::string data;
  if (std::string why; !MeshVaultUtils::read_whole_file(in, myFile, data, why))
    return add_mesh_message("STL import: " + why, true);
  if (!myMesh) {
    std::fprintf(stderr, ">> -=*Error : cannot create mesh \n");
    return add_mesh_message("STL import: no mesh to fill", true);
  }
  std::vector<Point> corners;
  // Binary when the size is exactly that of the facet count in the header.
  bool binary = false;
  std::uint64_t count = 0;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(data.data());
  // The facets of the solid whose header starts at `at`.
  auto readBinary = [&](std::uint64_t facets, std::size_t at = 0) {
    for (std::uint64_t f = 0; f < facets; ++f) {
      const unsigned char* r = b + at + 84 + 50 * f + 12;
      for (int v = 0; v < 3; ++v)
        corners.push_back({double(readFloat(r + 12 * v)), double(readFloat(r + 12 * v + 4)), double(readFloat(r + 12 * v + 8))});
    }
  };
  auto countAt = [&](std::size_t at) {
    return std::uint64_t(b[at + 80]) | (std::uint64_t(b[at + 81]) << 8) | (std::uint64_t(b[at + 82]) << 16) |
           (std::uint64_t(b[at + 83]) << 24);
  };
  if (data.size() >= 84) {
    count = countAt(0);
    binary = data.size() == 84 + 50 * count;
    if (binary) readBinary(count);
  }
  // gmsh writes a binary solid per surface, one after the other, each behind a header and a
  // count of its own: a file that such solids fill to its end is read solid by solid.
  if (!binary && count > 0 && 84 + 50 * count < data.size()) {
    std::vector<std::pair<std::size_t, std::uint64_t>> solids;  // where each header starts, its count
    std::size_t at = 0;
    while (at + 84 <= data.size()) {
      const std::uint64_t n = countAt(at);
      if ((data.size() - at - 84) / 50 < n) break;
      solids.emplace_back(at, n);
      at += 84 + 50 * std::size_t(n);
    }
    if (at == data.size() && solids.size() > 1) {
      binary = true;
      for (const auto& [start, n] : solids) readBinary(n, start);
    }
  }
  bool countless = false;
  std::size_t padding = 0;  // the zero bytes behind the last facet of a binary file
  if (!binary) {
    // The text form; empty when it reads.
    auto readText = [&]() -> std::string {
      std::istringstream text(data);
      text.imbue(std::locale::classic());
      // The byte order mark that editors put before a UTF-8 text comes before the keyword.
      if (data.rfind("\xEF\xBB\xBF", 0) == 0) text.seekg(3);
      std::string w;
      // The keywords in any case, as VTK's reader takes them: some writers give them in capitals.
      auto is = [&](const char* word) {
        if (w.size() != std::strlen(word)) return false;
        for (std::size_t k = 0; k < w.size(); ++k)
          if (std::tolower(static_cast<unsigned char>(w[k])) != word[k]) return false;
        return true;
      };
      auto expect = [&](const char* word) { return bool(text >> w) && is(word); };
      if (!expect("solid")) return "neither a binary STL file of its size nor an ASCII one";
      std::getline(text, w);
      // A file may hold several solids one after the other: every one is read.
      for (;;) {
        if (!(text >> w)) return "the file ends without endsolid";
        // The zero bytes that pad a file may start right after the keyword, with no blank
        // between: a stream reads them into the word.
        if (const std::size_t zero = w.find('\0');
            zero != std::string::npos && w.find_first_not_of('\0', zero) == std::string::npos)
          w.resize(zero);
        if (is("endsolid")) {
          std::getline(text, w);  // the solid's name
          // Zero bytes behind the end only pad the file (a writer that fills its last block),
          // as VTK's reader takes them.
          const std::streampos at = text.tellg();
          if (at < 0 || data.find_first_not_of(std::string(" \t\r\n\v\f\0", 7), std::size_t(at)) == std::string::npos)
            break;
          if (!(text >> w)) break;
          // Only another solid may follow: facets or text after the end would be lost.
          if (!is("solid")) return "text after endsolid that starts no solid";
          std::getline(text, w);
          continue;
        }
        // The normal is not used, and a facet whose corners lie on one line has none: writers
        // give it as "nan" or "inf" (meshio writes "nan nan nan"), which a stream does not read.
        auto number = [&]() {
          if (!(text >> w)) return false;
          char* end = nullptr;
          std::strtod(w.c_str(), &end);
          return end != w.c_str() && *end == '\0';
        };
        if (!is("facet") || !expect("normal") || !number() || !number() || !number() || !expect("outer") || !expect("loop"))
          return "a malformed facet";
        for (int v = 0; v < 3; ++v) {
          float x, y, z;
          if (!expect("vertex") || !(text >> x >> y >> z)) return "a malformed vertex";
          corners.push_back({double(x), double(y), double(z)});
        }
        if (!expect("endloop") || !expect("endfacet")) return "a malformed facet";
      }
      return std::string();
    };
    const std::string why = readText();
    if (!why.empty()) {
      corners.clear();
      // Writers that stream their facets leave the header's count at 0: a file that is no text
      // and holds whole facet records after the header is read by its size, as VTK reads it.
      // Zero bytes behind the facets of the header's count only pad the file (an exporter that
      // fills its last block), as VTK's reader takes them; other bytes there may be facets that
      // the count leaves out, and refuse the file.
      if (count == 0 && data.size() > 84 && (data.size() - 84) % 50 == 0) {
        binary = countless = true;
        count = (data.size() - 84) / 50;
        readBinary(count);
      } else if (count > 0 && 84 + 50 * count < data.size() &&
                 data.find_first_not_of('\0', std::size_t(84 + 50 * count)) == std::string::npos) {
        binary = true;
        padding = data.size() - std::size_t(84 + 50 * count);
        readBinary(count);
      } else {
        return add_mesh_message("STL import of " + myFile + ": " + why, true);
      }
    }
  }
  myAscii = !binary;
  for (Point& p : corners)
    for (double& c : p) {
      if (!std::isfinite(c)) return add_mesh_message("STL import of " + myFile + ": a corner that is no finite point", true);
      c += 0.0;  // -0 and 0 are one point
    }
  std::unordered_map<Point, const KMDataMeshNode*, PointHash> nodes;
  std::vector<const KMDataMeshNode*> n(3);
  // A facet with two corners at one point has no triangle: a face naming a node twice would be
  // no element of the surface. It is left out and counted, as VTK's reader leaves it out.
  long long coinciding = 0;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const KMDataMeshNode*& node = nodes[corners[k]];
    if (!node) node = myMesh->add_node(corners[k][0], corners[k][1], corners[k][2]);
    n[k % 3] = node;
    if (k % 3 == 2 && myMakeFaces) {
      if (n[0] == n[1] || n[1] == n[2] || n[2] == n[0])
        ++coinciding;
      else
        myMesh->add_face(n[0], n[1], n[2]);
    }
  }
  Status status = TRANSFER_OK;
  if (countless)
    status = add_mesh_message("STL import of " + myFile + ": the header gives no facet count (0); the " + std::to_string(count) +
                                  " facets of the file's size were read",
                              false);
  if (padding > 0)
    status = add_mesh_message("STL import of " + myFile + ": " + std::to_string(padding) + " zero byte(s) behind the last of the " +
                                  std::to_string(count) + " facets of the header's count were passed over",
                              false);
  if (coinciding > 0)
    status = add_mesh_message("STL import of " + myFile + ": " + std::to_string(coinciding) +
                                  " facet(s) with two corners at one point make no triangle and were left out",
                              false);
  return status;
}

TransferSTLKMDataWriteMesh::~TransferSTLKMDataWriteMesh() {
  for (const KMDataFaceByNodes* f : myBodyTriangles) delete f;
}

KMDataFaceIteratorPtr TransferSTLKMDataWriteMesh::get_faces() const {
  std::vector<KMDataFaceIteratorPtr> its;
  if (myMesh) its.push_back(myMesh->get_faces_iterator(false));
  typedef std::list<const KMDataFaceByNodes*>::const_iterator It;
  its.push_back(KMDataFaceIteratorPtr(new KMDataSetIterator<const KMDataFace*, It>(myBodyTriangles.begin(), myBodyTriangles.end())));
  return KMDataFaceIteratorPtr(new KMDataIterOnIters<const KMDataFace*>(its));
}

void TransferSTLKMDataWriteMesh::find_body_triangles() {
  for (const KMDataFaceByNodes* f : myBodyTriangles) delete f;
  myBodyTriangles.clear();
  myTurnedIn.clear();
  KMDataCellUtility tool;
  std::vector<std::array<const KMDataMeshNode*, 3>> tris;
  for (KMDataVolumeIteratorPtr it = myMesh->get_volumes_iterator(false); it->more();) {
    const KMDataVolume* v = it->next();
    if (!tool.set_cell(v, false)) continue;
    tool.set_external_face_normal();
    for (int f = 0; f < tool.get_number_of_faces(); ++f) {
      if (!tool.is_border_face(f)) continue;
      const int count = tool.get_facenodes_count(f);
      const KMDataMeshNode** fn = tool.get_nodes_of_face(f);
      std::vector<const KMDataMeshNode*> nodes(fn, fn + count);
      // A face of the mesh is written as such, turned out of the volume it bounds: a mesher
      // stores a boundary face in either turn.
      if (const KMDataMeshElem* own = KMDataMeshHub::look_for_element(nodes, KMDataElem_Face, false)) {
        std::vector<std::uint64_t> corners;
        for (int k = 0; k < own->get_corner_nodes_count(); ++k)
          if (const KMDataMeshNode* n = own->get_mesh_node(k)) corners.push_back(std::uint64_t(n->get_id()));
        if (SolverMesh::turns_into(*myMesh, v, corners)) myTurnedIn.insert(own);
        continue;
      }
      tris.clear();
      const bool quadratic = v->is_quadratic_element() && !v->is_polyhedron();
      triangulate(nodes, quadratic && count % 2 == 0, quadratic && count == 9, tris);
      for (const auto& t : tris) myBodyTriangles.push_back(new KMDataFaceByNodes(t[0], t[1], t[2]));
    }
  }
}

namespace {

template <typename FACET>
void forEachFacet(const TransferSTLKMDataWriteMesh& w, FACET facet) {
  std::vector<std::array<const KMDataMeshNode*, 3>> tris;
  for (KMDataFaceIteratorPtr it = w.get_faces(); it->more();) {
    tris.clear();
    const KMDataFace* f = it->next();
    triangulate(f, tris);
    const bool turn = w.is_turned_in(f);
    for (auto& t : tris) {
      if (turn) std::swap(t[1], t[2]);
      facet(t);
    }
  }
}

void normalOf(const std::array<const KMDataMeshNode*, 3>& t, double n[3]) {
  const double u[3] = {t[1]->X() - t[0]->X(), t[1]->Y() - t[0]->Y(), t[1]->Z() - t[0]->Z()};
  const double v[3] = {t[2]->X() - t[0]->X(), t[2]->Y() - t[0]->Y(), t[2]->Z() - t[0]->Z()};
  n[0] = u[1] * v[2] - u[2] * v[1];
  n[1] = u[2] * v[0] - u[0] * v[2];
  n[2] = u[0] * v[1] - u[1] * v[0];
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int k = 0; k < 3; ++k) n[k] = l > 0 ? n[k] / l : 0.0;
}

}  // namespace

TransferFemMesh::Status TransferSTLKMDataWriteMesh::Execute(bool) {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) {
    std::fprintf(stderr, ">> -=*Error : null mesh \n");
    return add_mesh_message("STL export: no mesh", true);
  }
  find_body_triangles();
  // The corners of the facets are the points the file holds, as 32-bit reals: a coordinate
  // beyond their range would be written as an infinite one.
  std::string why;
  forEachFacet(*this, [&](const std::array<const KMDataMeshNode*, 3>& t) {
    for (const KMDataMeshNode* p : t) {
      if (!why.empty()) return;
      why = SolverMesh::point_refusal(*p, 3, "STL");
      const double at[3] = {p->X(), p->Y(), p->Z()};
      if (why.empty() && !std::all_of(at, at + 3, [](double c) { return std::fabs(c) <= std::numeric_limits<float>::max(); }))
        why = "node " + std::to_string(p->get_id()) + " is at (" + MeshVaultUtils::real(at[0]) + ", " +
              MeshVaultUtils::real(at[1]) + ", " + MeshVaultUtils::real(at[2]) +
              "), beyond the range of the 32-bit reals of the STL file.";
    }
  });
  if (!why.empty()) return add_mesh_message("STL export: " + why, true);
  return myAscii ? write_ascii_file() : write_bin_file();
}

TransferFemMesh::Status TransferSTLKMDataWriteMesh::save(const std::string& bytes) const {
  if (const std::string why = MeshVaultUtils::save_whole(myFile, bytes); !why.empty())
    return const_cast<TransferSTLKMDataWriteMesh*>(this)->add_mesh_message("STL export: " + why, true);
  return TRANSFER_OK;
}

TransferFemMesh::Status TransferSTLKMDataWriteMesh::write_bin_file() const {
  if (myFile.empty()) {
    std::fprintf(stderr, ">> -=*Error : bad filename \n");
    return TRANSFER_FAIL;
  }
  // The 80-byte header and the facet count go before the facets: the count is set once known,
  // so that the file is written from the one string, never a copy of it.
  std::string body(84, ' ');
  std::uint32_t count = 0;
  forEachFacet(*this, [&](const std::array<const KMDataMeshNode*, 3>& t) {
    double n[3];
    normalOf(t, n);
    for (double c : n) putFloat(body, float(c));
    for (const KMDataMeshNode* p : t) {
      putFloat(body, float(p->X()));
      putFloat(body, float(p->Y()));
      putFloat(body, float(p->Z()));
    }
    body += '\0';
    body += '\0';
    ++count;
  });
  for (int k = 0; k < 4; ++k) body[std::size_t(80 + k)] = char((count >> (8 * k)) & 0xff);
  return save(body);
}

TransferFemMesh::Status TransferSTLKMDataWriteMesh::write_ascii_file() const {
  if (myFile.empty()) {
    std::fprintf(stderr, ">> -=*Error : bad file name \n");
    return TRANSFER_FAIL;
  }
  std::string text = "solid\n";
  forEachFacet(*this, [&](const std::array<const KMDataMeshNode*, 3>& t) {
    double n[3];
    normalOf(t, n);
    char b[160];
    std::snprintf(b, sizeof(b), "  facet normal %.9g %.9g %.9g\n    outer loop\n", n[0], n[1], n[2]);
    text += b;
    for (const KMDataMeshNode* p : t) {
      std::snprintf(b, sizeof(b), "      vertex %.9g %.9g %.9g\n", float(p->X()), float(p->Y()), float(p->Z()));
      text += b;
    }
    text += "    endloop\n  endfacet\n";
  });
  text += "endsolid\n";
  return save(text);
}
