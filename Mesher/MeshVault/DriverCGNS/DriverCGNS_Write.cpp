#include "DriverCGNS_Write.h"

#include "KMDataBall.h"
#include "KMDataCellUtility.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshElem0D.h"
#include "KMDataVolume.h"
#include "KMDataMeshNode.h"
#include "KMDataNodeOrder.h"
#include "KMESHDataGroupBase.h"
#include "KMESHDataMesh.h"
#include "CgnsFileName.h"
#include "IsolatedRead.h"
#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

#include <cgnslib.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

using namespace KMDataNodeOrder;

namespace {

CGNS_ENUMT(ElementType_t) cgnsType(const KMDataMeshElem* e, Shape& s) {
  s = shape_of(e);
  switch (s) {
    case Line2: return CGNS_ENUMV(BAR_2);
    case Line3: return CGNS_ENUMV(BAR_3);
    case Tri3: return CGNS_ENUMV(TRI_3);
    case Tri6: return CGNS_ENUMV(TRI_6);
    case Quad4: return CGNS_ENUMV(QUAD_4);
    case Quad8: return CGNS_ENUMV(QUAD_8);
    case Tet4: return CGNS_ENUMV(TETRA_4);
    case Tet10: return CGNS_ENUMV(TETRA_10);
    case Pyr5: return CGNS_ENUMV(PYRA_5);
    case Pyr13: return CGNS_ENUMV(PYRA_13);
    case Penta6: return CGNS_ENUMV(PENTA_6);
    case Penta15: return CGNS_ENUMV(PENTA_15);
    case Hex8: return CGNS_ENUMV(HEXA_8);
    case Hex20: return CGNS_ENUMV(HEXA_20);
    case Hex27: return CGNS_ENUMV(HEXA_27);
    default: break;
  }
  if (e->GetEntityType() == KMDataEntity_0D) return CGNS_ENUMV(NODE);
  if (e->GetEntityType() == KMDataEntity_Polygon) return CGNS_ENUMV(NGON_n);
  if (e->is_polyhedron() && e->get_element_type() == KMDataElem_Volume) return CGNS_ENUMV(NFACE_n);
  return CGNS_ENUMV(ElementTypeNull);
}

// A CGNS node name: at most 32 characters. The name cut to leave room for the suffix (not
// inside a UTF-8 sequence), then the suffix.
std::string cgnsName(const std::string& name, const std::string& suffix) {
  const std::size_t room = 32 - suffix.size();
  std::string s = name;
  if (s.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s.resize(cut);
  }
  return s + suffix;
}

// A face of a polyhedron: its three lowest node ids.
struct FaceKey {
  int a, b, c;
  bool operator<(const FaceKey& o) const { return std::tie(a, b, c) < std::tie(o.a, o.b, o.c); }
};

// Whether a face of the mesh runs round its corners in the direction of `ring`, the same nodes
// in cyclic order (outward from a cell).
bool turnsAlike(const KMDataMeshElem* face, const std::vector<const KMDataMeshNode*>& ring) {
  const int n = face->is_quadratic_element() ? face->get_number_of_nodes() / 2 : face->get_number_of_nodes();
  std::vector<const KMDataMeshNode*> corners;
  for (int k = 0; k < n; ++k) corners.push_back(face->get_mesh_node(k));
  std::vector<const KMDataMeshNode*> seen;
  for (const KMDataMeshNode* x : ring)
    if (std::find(corners.begin(), corners.end(), x) != corners.end()) seen.push_back(x);
  if (n < 3 || seen.size() < 2) return true;
  const std::size_t at = std::size_t(std::find(corners.begin(), corners.end(), seen[0]) - corners.begin());
  return corners[(at + 1) % std::size_t(n)] == seen[1];
}

}  // namespace

DriverCGNS_Write::~DriverCGNS_Write() {
  if (myIndex > 0) cg_close(myIndex);
}

TransferFemMesh::Status DriverCGNS_Write::Execute(bool) {
  myMessages.clear();
  if (!myMesh) return add_mesh_message("NULL mesh", true);
  if (myMesh->get_num_elements() < 1) return add_mesh_message("Empty mesh (no elements)", true);
  if (myMesh->get_number_of_nodes() >= INT_MAX || myMesh->get_num_elements() >= INT_MAX / 2)
    return add_mesh_message("CGNS export: the mesh is too large for 32-bit CGNS sizes", true);
  if (const std::string why = SolverMesh::mesh_point_refusal(*myMesh, 3, "CGNS"); !why.empty())
    return add_mesh_message("CGNS export: " + why, true);
  MeshVaultUtils::SafeFile file(myFile);
  if (!file.valid())
    return add_mesh_message("CGNS export: " + (file.reason().empty() ? "cannot write beside " + myFile : file.reason()), true);
  if (!myReplace) {
    // A file that is there already keeps its bases: the new base is added to a copy of it.
    errno = 0;
    std::ifstream in(myFile, std::ios::binary);
    const int openError = errno;
    // A file there that cannot be read (another user's, in a shared folder) is no file to add to
    // either: a new file of the new base alone would replace it.
    std::error_code there;
    if (!in && (std::filesystem::exists(myFile, there) || (there && there != std::errc::no_such_file_or_directory)))
      return add_mesh_message("CGNS export: " + myFile + " is not written: the file there could not be read to add the mesh to it" +
                                  (openError ? std::string(" (") + std::strerror(openError) + ")" : std::string()),
                              true);
    if (in) {
      std::ofstream out(file.path(), std::ios::binary | std::ios::trunc);
      out << in.rdbuf();
      out.close();
      // A copy cut short (a full disk) is no CGNS file: the library would start a new one in
      // its place, and the earlier bases would be lost with the file it replaces.
      std::error_code fromError, toError;
      const auto from = std::filesystem::file_size(myFile, fromError);
      const auto to = std::filesystem::file_size(file.path(), toError);
      if (in.bad() || fromError || toError || from != to)
        return add_mesh_message("CGNS export: " + myFile + " is not written: the file there could not be copied to add the mesh to it", true);
    }
  }
  // The library is given a short name of the file (its messages would not hold a long path).
  const DriverCGNS::CgnsFileName name(file.path(), true);
  if (name.name().empty()) return add_mesh_message("CGNS export: " + name.error(), true);
  Status s = writeApart(name.name());
  for (std::string& message : myMessages) message = name.withPath(message);
  if (s == TRANSFER_FAIL) {
    // The library's reason names no file: the message says which one is not written.
    if (!myMessages.empty() && myMessages.back().find(myFile) == std::string::npos)
      myMessages.back() = "CGNS export: " + myFile + " is not written: " + myMessages.back();
    return s;
  }
  if (!file.commit()) return add_mesh_message("CGNS export: " + file.failure("cannot replace " + myFile), true);
  return s;
}

// The CGNS library (through HDF5 1.10) does not survive a file whose writing failed: once the
// close of a file has failed (a full disk), its next look at its files, another export or its
// clean-up at the program's exit, crashes the process. The file is therefore written by a child
// process, which hands back the status, the base name and the messages of the write.
TransferFemMesh::Status DriverCGNS_Write::writeApart(const std::string& path) {
  Viraz::IsolatedLimits limits;
  limits.seconds = 1e7;       // an export takes as long as it takes
  limits.memory = 1ULL << 46;  // and the memory it needs
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
      [&](std::string& out) {
        Status s = write(path);
        if (myIndex > 0) {
          if (cg_close(myIndex) != 0 && s != TRANSFER_FAIL) s = add_mesh_message(cg_get_error(), true);
          myIndex = 0;
        }
        Viraz::ByteWriter w(out);
        w.put<std::int32_t>(std::int32_t(s));
        w.putString(myMeshName);
        w.put<std::uint64_t>(myMessages.size());
        for (const std::string& m : myMessages) w.putString(m);
        return true;
      },
      limits);
  if (o.kind == Viraz::IsolatedOutcome::NotRun)
    return add_mesh_message("CGNS export: " + myFile + " is not written: no writing process could be started" +
                                (o.code ? std::string(": ") + std::strerror(o.code) : std::string()),
                            true);
  if (!o.ok()) return add_mesh_message("CGNS export: the writer " + o.describe(), true);
  Viraz::ByteReader r(o.data);
  std::int32_t status = 0;
  std::string meshName;
  std::uint64_t count = 0;
  std::list<std::string> messages;
  r.get(status);
  r.getString(meshName);
  r.get(count);
  for (std::uint64_t i = 0; r.good() && i < count; ++i) {
    std::string m;
    if (r.getString(m)) messages.push_back(m);
  }
  if (!r.atEnd() || (status != TRANSFER_OK && status != TRANSFER_FAIL && status != TRANSFER_WARN_SKIPPED))
    return add_mesh_message("CGNS export: the writer's outcome is damaged", true);
  myMeshName = meshName;
  myMessages = messages;
  myStatus = Status(status);
  return myStatus;
}

TransferFemMesh::Status DriverCGNS_Write::write(const std::string& path) {
  int fn = 0;
  bool fresh = false;
  if (cg_open(path.c_str(), CG_MODE_MODIFY, &fn) != 0) {
    fn = 0;
    if (cg_open(path.c_str(), CG_MODE_WRITE, &fn) != 0) return add_mesh_message(cg_get_error(), true);
    fresh = true;
  }
  myIndex = fn;
  const int dim = myMesh->get_volumes_count() > 0 ? 3 : myMesh->get_number_of_faces() > 0 ? 2 : 1;
  if (myMeshName.empty()) {
    // A new file holds no base (the library counts none in a file opened for writing).
    int n = 0;
    if (fresh)
      myMeshName = "Base_1";
    else
      myMeshName = cg_nbases(fn, &n) == 0 ? "Base_" + std::to_string(n + 1) : std::string("Base_0");
  }
  int B = 0, Z = 0, C = 0;
  if (cg_base_write(fn, myMeshName.c_str(), dim, 3, &B) != 0) return add_mesh_message(cg_get_error(), true);
  const int cells = dim == 3 ? myMesh->get_volumes_count() : dim == 2 ? myMesh->get_number_of_faces() : myMesh->get_number_of_edges();
  cgsize_t size[9] = {cgsize_t(myMesh->get_number_of_nodes()), cgsize_t(cells), 0, 0, 0, 0, 0, 0, 0};
  if (cg_zone_write(fn, B, "KMESH_Mesh", size, CGNS_ENUMV(Unstructured), &Z) != 0) return add_mesh_message(cg_get_error(), true);

  const int nNodes = myMesh->get_number_of_nodes();
  std::vector<double> coords(static_cast<std::size_t>(nNodes));
  const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  for (int c = 0; c < 3; ++c) {
    std::size_t i = 0;
    for (KMDataNodeIteratorPtr it = myMesh->get_nodes_iterator(false); it->more() && i < coords.size();) {
      const KMDataMeshNode* n = it->next();
      coords[i++] = c == 0 ? n->X() : c == 1 ? n->Y() : n->Z();
    }
    if (cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), names[c], coords.data(), &C) != 0)
      return add_mesh_message(cg_get_error(), true);
  }
  std::vector<double>().swap(coords);

  // CGNS numbers: nodes by iteration rank, elements by their place in the sections.
  std::unordered_map<const KMDataMeshElem*, int> number;
  {
    int i = 0;
    for (KMDataNodeIteratorPtr it = myMesh->get_nodes_iterator(false); it->more();) {
      const KMDataMeshNode* n = it->next();
      if (n->get_id() != ++i) number[n] = i;
    }
  }
  auto cgnsNumber = [&](const KMDataMeshElem* e) -> cgsize_t {
    const auto it = number.find(e);
    return it == number.end() ? cgsize_t(e->get_id()) : cgsize_t(it->second);
  };

  int next = 1;
  std::vector<cgsize_t> conn, offsets;
  std::vector<const KMDataMeshElem*> polyhedra;
  long long skipped = 0;
  // Elements the file does not hold: a group must not name them (their ids may be the numbers
  // of other elements in the file).
  std::unordered_set<const KMDataMeshElem*> unwritten;
  // The cells (the elements of the base's dimension) come first, numbered from 1 as the zone
  // size counts them; faces, edges and 0D elements follow.
  std::vector<const KMDataMeshElem*> order;
  order.reserve(std::size_t(myMesh->get_num_elements()));
  for (KMDataVolumeIteratorPtr v = myMesh->get_volumes_iterator(false); v->more();) order.push_back(v->next());
  for (KMDataFaceIteratorPtr f = myMesh->get_faces_iterator(false); f->more();) order.push_back(f->next());
  for (KMDataEdgeIteratorPtr d = myMesh->get_edges_iterator(false); d->more();) order.push_back(d->next());
  for (KMData0DIteratorPtr z = myMesh->get_elem0d_iterator(false); z->more();) order.push_back(z->next());
  for (KMDataBallIteratorPtr b = myMesh->get_ball_iterator(false); b->more();) order.push_back(b->next());
  std::size_t at = 0;
  const KMDataMeshElem* e = at < order.size() ? order[at++] : nullptr;
  auto advance = [&]() { return at < order.size() ? order[at++] : nullptr; };
  int S = 0;
  while (e) {
    Shape shape;
    const CGNS_ENUMT(ElementType_t) type = cgnsType(e, shape);
    if (type == CGNS_ENUMV(NFACE_n)) {
      polyhedra.push_back(e);
      e = advance();
      continue;
    }
    if (type == CGNS_ENUMV(ElementTypeNull)) {
      ++skipped;
      unwritten.insert(e);
      e = advance();
      continue;
    }
    conn.clear();
    offsets.assign(1, 0);
    const int first = next;
    const int kind = int(e->GetEntityType());
    const std::vector<int>& nodeOrder = to_file(Cgns, shape);
    while (e) {
      Shape s2;
      if (cgnsType(e, s2) != type || s2 != shape || int(e->GetEntityType()) != kind) break;
      if (type == CGNS_ENUMV(NODE)) {
        conn.push_back(cgnsNumber(e->get_mesh_node(0)));
      } else if (type == CGNS_ENUMV(NGON_n)) {
        for (int k = 0; k < e->get_number_of_nodes(); ++k) conn.push_back(cgnsNumber(e->get_mesh_node(k)));
        offsets.push_back(cgsize_t(conn.size()));
      } else {
        for (int k : nodeOrder) conn.push_back(cgnsNumber(e->get_mesh_node(k)));
      }
      if (e->get_id() != next) number[e] = next;
      ++next;
      e = advance();
    }
    char name[64];
    std::snprintf(name, sizeof(name), "%s %d - %d", cg_ElementTypeName(type), first, next - 1);
    // Polygons carry their node counts in the offsets of the section.
    const int rc = type == CGNS_ENUMV(NGON_n)
                       ? cg_poly_section_write(fn, B, Z, name, type, first, next - 1, 0, conn.data(), offsets.data(), &S)
                       : cg_section_write(fn, B, Z, name, type, first, next - 1, 0, conn.data(), &S);
    if (rc != 0) return add_mesh_message(cg_get_error(), true);
  }

  if (!polyhedra.empty()) {
    KMDataCellUtility tool;
    std::vector<cgsize_t> faces, cellsConn, faceOffsets(1, 0), cellOffsets(1, 0);
    std::map<FaceKey, int> interior;
    int faceCount = 0;
    std::vector<std::pair<const KMDataMeshElem*, std::vector<cgsize_t>>> lists;
    for (const KMDataMeshElem* p : polyhedra) {
      if (!tool.set_cell(p, true)) {
        unwritten.insert(p);
        continue;
      }
      tool.set_external_face_normal();
      std::vector<cgsize_t> list;
      for (int f = 0; f < tool.get_number_of_faces(); ++f) {
        const int nn = tool.get_facenodes_count(f);
        const KMDataMeshNode** fn2 = tool.get_nodes_of_face(f);
        std::vector<const KMDataMeshNode*> nodes(fn2, fn2 + nn);
        if (const KMDataMeshElem* existing = KMDataMeshHub::look_for_element(nodes, KMDataElem_Face, false)) {
          // Negative where the face of the mesh turns the other way, its normal into the cell.
          list.push_back(turnsAlike(existing, nodes) ? cgnsNumber(existing) : -cgnsNumber(existing));
          continue;
        }
        auto newFace = [&]() {
          const int id = next++;
          ++faceCount;
          for (const KMDataMeshNode* n : nodes) faces.push_back(cgnsNumber(n));
          faceOffsets.push_back(cgsize_t(faces.size()));
          return id;
        };
        if (tool.is_border_face(f)) {
          list.push_back(newFace());
          continue;
        }
        std::vector<int> ids;
        for (const KMDataMeshNode* n : nodes) ids.push_back(int(n->get_id()));
        std::sort(ids.begin(), ids.end());
        const FaceKey key{ids[0], ids.size() > 1 ? ids[1] : 0, ids.size() > 2 ? ids[2] : 0};
        const auto found = interior.find(key);
        if (found == interior.end()) {
          const int id = newFace();
          interior[key] = id;
          list.push_back(id);
        } else {
          list.push_back(-found->second);
          interior.erase(found);
        }
      }
      lists.emplace_back(p, list);
    }
    if (faceCount > 0 && cg_poly_section_write(fn, B, Z, "Faces of Polyhedrons", CGNS_ENUMV(NGON_n), next - faceCount,
                                               next - 1, 0, faces.data(), faceOffsets.data(), &S) != 0)
      return add_mesh_message(cg_get_error(), true);
    const int firstCell = next;
    for (const auto& [p, list] : lists) {
      cellsConn.insert(cellsConn.end(), list.begin(), list.end());
      cellOffsets.push_back(cgsize_t(cellsConn.size()));
      if (p->get_id() != next) number[p] = next;
      ++next;
    }
    if (!lists.empty() && cg_poly_section_write(fn, B, Z, "Polyhedrons", CGNS_ENUMV(NFACE_n), firstCell, next - 1, 0,
                                                cellsConn.data(), cellOffsets.data(), &S) != 0)
      return add_mesh_message(cg_get_error(), true);
  }

  // One boundary condition per non-empty group, in ascending group id.
  std::vector<KMESHDataGroupBase*> groups(myMesh->get_groups().begin(), myMesh->get_groups().end());
  std::stable_sort(groups.begin(), groups.end(),
                   [](const KMESHDataGroupBase* a, const KMESHDataGroupBase* b) { return a->get_id() < b->get_id(); });
  std::set<std::string> used = {""};
  for (const KMESHDataGroupBase* g : groups) {
    const KMDataElemType t = g->get_type();
    CGNS_ENUMT(GridLocation_t) location = CGNS_ENUMV(CellCenter);
    bool writeLocation = true;
    if (dim == 1) {
      location = t == KMDataElem_Node ? CGNS_ENUMV(Vertex) : CGNS_ENUMV(CellCenter);
    } else if (t == KMDataElem_Edge) {
      location = CGNS_ENUMV(EdgeCenter);
    } else if (t == KMDataElem_Face) {
      location = dim == 3 ? CGNS_ENUMV(FaceCenter) : CGNS_ENUMV(CellCenter);
    } else if (t == KMDataElem_Volume && dim == 3) {
      location = CGNS_ENUMV(CellCenter);
    } else {
      writeLocation = false;
    }
    std::string name = g->get_internal_name();
    // A name that ends in a type name (as the reader names a boundary condition: its name, a
    // blank and its type) gives that type; the "BC" of the type is not always the name's first
    // one (BC_inlet_BCInflow).
    CGNS_ENUMT(BCType_t) bcType = CGNS_ENUMV(BCGeneral);
    bool typed = false;
    for (std::size_t p = name.find("BC"); p != std::string::npos && !typed; p = name.find("BC", p + 1)) {
      const std::string tail = name.substr(p);
      for (int k = 0; k < NofValidBCTypes; ++k) {
        const char* tn = cg_BCTypeName(CGNS_ENUMT(BCType_t)(k));
        if (!tn) throw std::logic_error("CGNS has no name for a boundary-condition type");
        if (tail == tn) {
          bcType = CGNS_ENUMT(BCType_t)(k);
          name = p == 0 ? std::string("Group") : name.substr(0, p - 1);
          typed = true;
          break;
        }
      }
    }
    // A node name holds no "/" and is not "." (CGNS refuses such a node, and with it the whole
    // file); an empty name is taken already and gets its number below.
    std::replace(name.begin(), name.end(), '/', '_');
    if (name == ".") name = "_";
    if (!used.insert(cgnsName(name, "")).second) {
      for (int j = 1;; ++j)
        if (used.insert(cgnsName(name, "_" + std::to_string(j))).second) {
          name = cgnsName(name, "_" + std::to_string(j));
          break;
        }
    } else {
      name = cgnsName(name, "");
    }
    std::vector<cgsize_t> points;
    for (KMDataElemIteratorPtr m = MeshVaultUtils::elements_by_id(g); m && m->more();)
      if (const KMDataMeshElem* x = m->next(); x && !unwritten.count(x)) points.push_back(cgnsNumber(x));
    if (points.empty()) continue;
    int BC = 0;
    if (cg_boco_write(fn, B, Z, name.c_str(), bcType, CGNS_ENUMV(PointList), cgsize_t(points.size()), points.data(), &BC) != 0)
      return add_mesh_message(cg_get_error(), true);
    if (writeLocation && cg_boco_gridlocation_write(fn, B, Z, BC, location) != 0)
      return add_mesh_message(cg_get_error(), false);
  }
  if (skipped > 0)
    return add_mesh_message("CGNS export: " + std::to_string(skipped) + " element(s) without a CGNS type (balls) were not written",
                            false);
  return TRANSFER_OK;
}
