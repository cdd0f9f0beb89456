#include "KMESHCtrlPropManifold.h"

#include <gp_Dir.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "KMDataFace.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"

namespace KMESH {
namespace CtrlProp {

namespace {

gp_XYZ xyz(const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); }

/// The face's normal from its corners (a quadratic face's medium nodes are no corners).
gp_XYZ normalOf(const KMDataFace* face) {
  const int corners = face->get_corner_nodes_count();
  if (corners < 3) return gp_XYZ(0, 0, 0);
  const gp_XYZ p0 = xyz(face->get_mesh_node(0)), p1 = xyz(face->get_mesh_node(1)),
               p2 = xyz(face->get_mesh_node(2));
  gp_XYZ n = (p1 - p0) ^ (p2 - p0);
  if (corners > 3) n += (p2 - p0) ^ (xyz(face->get_mesh_node(3)) - p0);
  const double len = n.Modulus();
  if (len > DBL_MIN) n /= len;
  return n;
}

/// No usable normal: a vanishing one, or none at all where a corner lies at no finite place
/// (NaN).
bool degenerate(const gp_XYZ& n) { return !(n.SquareModulus() > DBL_MIN); }

/// The links of a face: its corners in turn, the last with the first.
std::vector<MeshManifoldBody::Couple> linksOf(const KMDataFace* face) {
  std::vector<MeshManifoldBody::Couple> links;
  const int n = face->get_corner_nodes_count();
  for (int i = 0; i < n; ++i)
    links.emplace_back(face->get_mesh_node(i), face->get_mesh_node((i + 1) % n));
  return links;
}

std::uint64_t mixBits(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

/// An open-addressing table from a 64-bit key to a 32-bit index. `clear` costs nothing:
/// cells of an earlier generation count as empty.
class KeyIndex {
 public:
  static constexpr std::uint32_t npos = 0xffffffffu;

  static std::uint64_t key_of(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
  static std::uint64_t key_of(std::uint32_t high, std::uint32_t low) {
    return (std::uint64_t(high) << 32) | low;
  }

  std::uint32_t find(std::uint64_t key) const {
    if (myCells.empty()) return npos;
    for (std::size_t i = std::size_t(mixBits(key)) & myMask;; i = (i + 1) & myMask) {
      const Cell& c = myCells[i];
      if (c.generation != myGeneration) return npos;
      if (c.key == key) return c.value;
    }
  }
  /// The index stored for the key; `value`, stored, when the key is new (`added` tells).
  std::uint32_t insert(std::uint64_t key, std::uint32_t value, bool& added) {
    if ((mySize + 1) * 4 > myCells.size() * 3) grow();
    for (std::size_t i = std::size_t(mixBits(key)) & myMask;; i = (i + 1) & myMask) {
      Cell& c = myCells[i];
      if (c.generation != myGeneration) {
        c = Cell{key, value, myGeneration};
        ++mySize;
        added = true;
        return value;
      }
      if (c.key == key) {
        added = false;
        return c.value;
      }
    }
  }
  void clear() {
    mySize = 0;
    if (++myGeneration == 0) {  // wrapped: really empty the cells once
      std::fill(myCells.begin(), myCells.end(), Cell{});
      myGeneration = 1;
    }
  }

 private:
  struct Cell {
    std::uint64_t key = 0;
    std::uint32_t value = npos;
    std::uint32_t generation = 0;
  };
  void grow() {
    std::vector<Cell> old;
    old.swap(myCells);
    myCells.assign(std::max<std::size_t>(64, old.size() * 2), Cell{});
    myMask = myCells.size() - 1;
    const std::uint32_t oldGeneration = myGeneration;
    myGeneration = 1;
    mySize = 0;
    for (const Cell& c : old)
      if (c.generation == oldGeneration) {
        bool added = false;
        insert(c.key, c.value, added);
      }
  }

  std::vector<Cell> myCells;
  std::size_t myMask = 0;
  std::size_t mySize = 0;
  std::uint32_t myGeneration = 1;
};

}  // namespace

/// The region growth over flat tables: faces get dense slots (their normals computed once),
/// links get dense indices, and the boundary list is a vector whose removed entries are
/// marked; each link keeps the queue of its live list entries, so "the first couple equal in
/// either order" is the earlier head of the link's and its reverse's queues.
///
/// A pass that restarts from the beginning of the list after a growth or a removal skips
/// every entry before the current one (all tried; new entries only go to the end), so the
/// walk goes on from the next entry instead.
class MeshManifoldBody::Growth {
 public:
  /// Over the faces of `faceIndex`, or (null) over the faces given to add_index_faces alone.
  Growth(MeshManifoldBody& body, const TFaceIndex* faceIndex)
      : myBody(body), myFaceIndex(faceIndex) {}

  /// Gives the faces slots 0..n-1 in order, all of them in the face index and none of them
  /// set aside yet (the walk of `process`).
  void add_index_faces(const std::vector<const KMDataFace*>& faces) {
    myFaces.reserve(faces.size());
    mySlotAt.assign(faces.size(), KeyIndex::npos);
    // Ids of a mesh's faces are usually dense: a table by id finds a slot without hashing,
    // and slots in id order keep neighbouring faces close in memory.
    long top = -1;
    for (const KMDataFace* f : faces) top = std::max(top, f->get_id());
    std::vector<std::uint32_t> positionOfId;
    if (top >= 0 && std::size_t(top) <= 4 * faces.size() + 1024) {
      myIdSlots.assign(std::size_t(top) + 1, KeyIndex::npos);
      positionOfId.assign(std::size_t(top) + 1, KeyIndex::npos);
    }
    std::vector<std::size_t> others;
    for (std::size_t pos = 0; pos < faces.size(); ++pos) {
      const long id = faces[pos]->get_id();
      if (id >= 0 && std::size_t(id) < positionOfId.size() &&
          positionOfId[std::size_t(id)] == KeyIndex::npos)
        positionOfId[std::size_t(id)] = std::uint32_t(pos);
      else
        others.push_back(pos);
    }
    for (std::size_t id = 0; id < positionOfId.size(); ++id) {
      const std::uint32_t pos = positionOfId[id];
      if (pos == KeyIndex::npos) continue;
      myIdSlots[id] = mySlotAt[pos] = std::uint32_t(myFaces.size());
      myFaces.push_back(makeFace(faces[pos], true, false));
    }
    for (std::size_t pos : others) {
      bool added = false;
      mySlotAt[pos] = mySlots.insert(KeyIndex::key_of(faces[pos]), std::uint32_t(myFaces.size()), added);
      if (added) myFaces.push_back(makeFace(faces[pos], true, false));
    }
  }
  /// The slot of the face at a position of the list given to add_index_faces.
  std::uint32_t slot_at(std::size_t position) const { return mySlotAt[position]; }

  /// Reads the faces around the node now.
  void read_node(const KMDataMeshNode* node) { rowOf(node); }

  /// Room for the nodes of ids 0 to `count` - 1 found without hashing.
  void expect_nodes(std::size_t count) { myNodeRows.assign(count, KeyIndex::npos); }

  std::uint32_t slot_of(const KMDataFace* f) {
    const long id = f->get_id();
    if (id >= 0 && std::size_t(id) < myIdSlots.size()) {
      const std::uint32_t s = myIdSlots[std::size_t(id)];
      if (s != KeyIndex::npos && myFaces[s].face == f) return s;
    }
    bool added = false;
    const std::uint32_t s = mySlots.insert(KeyIndex::key_of(f), std::uint32_t(myFaces.size()), added);
    if (added)
      myFaces.push_back(makeFace(f, myFaceIndex && myFaceIndex->count(f) != 0,
                                 myBody.myBadGeometry.count(int(f->get_id())) != 0));
    noteId(f, s);
    return s;
  }
  int id(std::uint32_t s) const { return myFaces[s].id; }

  /// Grows the region of the face in slot `start`; `region` receives its slots.
  bool grow(std::uint32_t start, TCoupleSet& nonManifold, std::vector<std::uint32_t>& region) {
    region.clear();
    if (myFaceIndex ? myFaceIndex->empty() : mySlotAt.empty()) return false;
    if (++myStamp == 0) {
      for (Face& f : myFaces) f.stamp = 0;
      myStamp = 1;
    }
    if (myFaces[start].degenerate) {
      setAside(start);
      return false;
    }
    myLinkIndex.clear();
    if (++myLinkGeneration == 0) {
      for (OutLink& o : myOut) o.generation = 0;
      myLinkGeneration = 1;
    }
    myLinks.clear();
    myEntries.clear();
    myBoundary = 0;
    enter(start, region);
    dwell(start, nonManifold);
    const bool sole = myBody.mySoleManifold;
    for (std::size_t pos = 0; myBoundary > 0 && pos < myEntries.size(); ++pos) {
      if (!myEntries[pos].alive) continue;
      const std::uint32_t li = myEntries[pos].link;
      if (myLinks[li].tried) continue;
      myLinks[li].tried = true;
      const Couple link = myLinks[li].couple;
      if (sole && !nonManifold.empty() && nonManifold.count(link)) continue;
      facesAround(myLinks[li]);
      if (myKept.size() < 2) continue;
      if (sole && myKept.size() > 2) {
        nonManifold.insert(link);
        continue;
      }
      const std::uint32_t previous = myLinks[li].face;
      for (std::size_t k = 0; k < myKept.size(); ++k) {
        const std::uint32_t s = myKept[k];
        if (s == previous) continue;
        if (sole && myFaces[s].stamp == myStamp) continue;
        if (myFaces[s].bad) continue;
        if (!onPlane(previous, s)) continue;
        enter(s, region);
        dwell(s, nonManifold);
      }
    }
    return !region.empty();
  }

 private:
  struct Face {
    static constexpr std::uint8_t unread = 0xff;
    const KMDataFace* face;
    gp_Dir direction;
    int id;
    std::uint32_t stamp;
    bool inIndex;
    bool degenerate;
    bool bad;
    std::uint8_t corners;  // `unread` until the corner rows below are known
    std::uint32_t corner[4];
  };
  struct Link {
    Couple couple;
    std::uint32_t row1 = 0, row2 = 0;  // the nodes' rows (npos for a missing node)
    std::uint32_t face = 0;
    std::int32_t head = -1, tail = -1;
    bool inBoundary = false;
    bool tried = false;
  };
  struct Entry {
    std::uint32_t link;
    std::int32_t next;
    bool alive;
  };

  static Face makeFace(const KMDataFace* f, bool inIndex, bool bad) {
    const gp_XYZ n = normalOf(f);
    const bool flat = degenerate(n);
    return Face{f, flat ? gp_Dir() : gp_Dir(n), int(f->get_id()), 0, inIndex, flat, bad,
                Face::unread, {0, 0, 0, 0}};
  }

  void noteId(const KMDataFace* f, std::uint32_t s) {
    const long id = f->get_id();
    if (id >= 0 && std::size_t(id) < myIdSlots.size() && myIdSlots[std::size_t(id)] == KeyIndex::npos)
      myIdSlots[std::size_t(id)] = s;
  }

  void setAside(std::uint32_t s) {
    myFaces[s].bad = true;
    myBody.myBadGeometry.insert(myFaces[s].id);
  }

  void enter(std::uint32_t s, std::vector<std::uint32_t>& region) {
    if (myFaces[s].stamp == myStamp) return;
    myFaces[s].stamp = myStamp;
    region.push_back(s);
  }

  bool onPlane(std::uint32_t first, std::uint32_t second) {
    if (myFaces[second].degenerate) {
      setAside(second);
      return false;
    }
    const double a = myFaces[first].direction.Angle(myFaces[second].direction);
    const double tolerance = myBody.myToleranceAngle;
    return a <= tolerance || M_PI - a <= tolerance;
  }

  /// The faces holding both nodes of the link, in the second node's order, that the face
  /// index holds.
  void facesAround(const Link& link) {
    myKept.clear();
    if (link.row1 == KeyIndex::npos || link.row2 == KeyIndex::npos) return;
    const Row first = myRows[link.row1];
    const Row second = myRows[link.row2];
    const std::uint32_t* begin = myPool.data() + first.begin;
    const std::uint32_t* end = begin + first.count;
    for (std::uint32_t k = 0; k < second.count; ++k) {
      const std::uint32_t s = myPool[second.begin + k];
      if (myFaces[s].inIndex && std::find(begin, end, s) != end) myKept.push_back(s);
    }
  }

  const KMDataMeshNode* nodeOf(std::uint32_t row) const {
    return row == KeyIndex::npos ? nullptr : myRows[row].node;
  }

  /// The slots of the faces around a node, in the order of its inverse list; read from the
  /// node once and kept.
  struct Row {
    const KMDataMeshNode* node;
    std::uint32_t begin;
    std::uint32_t count;
  };
  std::uint32_t rowOf(const KMDataMeshNode* node) {
    const long id = node->get_id();
    const bool byId = id >= 0 && std::size_t(id) < myNodeRows.size();
    std::uint32_t r = KeyIndex::npos;
    if (byId) {
      r = myNodeRows[std::size_t(id)];
      if (r != KeyIndex::npos && myRows[r].node != node) r = KeyIndex::npos;
    }
    if (r == KeyIndex::npos) {
      bool added = false;
      r = myNodeIndex.insert(KeyIndex::key_of(node), std::uint32_t(myRows.size()), added);
      if (added) {
        const std::uint32_t begin = std::uint32_t(myPool.size());
        for (const KMDataMeshElem* inv : node->get_inverse_elements())
          if (inv->get_element_type() == KMDataElem_Face) {
            myPool.push_back(slot_of(static_cast<const KMDataFace*>(inv)));
            myOut.push_back(OutLink{0, 0, 0});
          }
        myRows.push_back(Row{node, begin, std::uint32_t(myPool.size()) - begin});
      }
      if (byId && myNodeRows[std::size_t(id)] == KeyIndex::npos) myNodeRows[std::size_t(id)] = r;
    }
    return r;
  }

  /// The index of the link from row `ra` to row `rb` in this region; with `added`, `value`
  /// becomes the index of a new link. The links leaving a node sit in the node's own slab
  /// (as many places as faces around it); a slab that is full sends the rest to the table.
  std::uint32_t linkOf(std::uint32_t ra, std::uint32_t rb, std::uint32_t value, bool* added) {
    if (added) *added = false;
    if (ra != KeyIndex::npos) {
      const Row& row = myRows[ra];
      OutLink* slab = myOut.data() + row.begin;
      for (std::uint32_t k = 0; k < row.count; ++k) {
        if (slab[k].generation != myLinkGeneration) {
          if (!added) return KeyIndex::npos;
          slab[k] = OutLink{rb, value, myLinkGeneration};
          *added = true;
          return value;
        }
        if (slab[k].row == rb) return slab[k].link;
      }
    }
    if (!added) return myLinkIndex.find(KeyIndex::key_of(ra, rb));
    return myLinkIndex.insert(KeyIndex::key_of(ra, rb), value, *added);
  }

  /// The rows of the face's corners, read once (for up to four corners).
  void cornerRows(std::uint32_t s, std::vector<std::uint32_t>& rows) {
    rows.clear();
    if (myFaces[s].corners != Face::unread) {
      rows.assign(myFaces[s].corner, myFaces[s].corner + myFaces[s].corners);
      return;
    }
    const KMDataFace* f = myFaces[s].face;
    const int n = f->get_corner_nodes_count();
    for (int i = 0; i < n; ++i) {
      const KMDataMeshNode* node = f->get_mesh_node(i);
      rows.push_back(node ? rowOf(node) : KeyIndex::npos);
    }
    if (n <= 4) {
      std::copy(rows.begin(), rows.end(), myFaces[s].corner);
      myFaces[s].corners = std::uint8_t(n);
    }
  }

  void dwell(std::uint32_t s, const TCoupleSet& nonManifold) {
    const bool sole = myBody.mySoleManifold;
    cornerRows(s, myCorners);
    const std::size_t n = myCorners.size();
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t ra = myCorners[i], rb = myCorners[(i + 1) % n];
      const Couple link(nodeOf(ra), nodeOf(rb));
      if (sole && !nonManifold.empty() && nonManifold.count(link)) continue;
      bool added = false;
      const std::uint32_t li = linkOf(ra, rb, std::uint32_t(myLinks.size()), &added);
      if (added) myLinks.push_back(Link{link, ra, rb});
      if (myLinks[li].inBoundary) {
        if (sole) {
          myLinks[li].inBoundary = false;
          --myBoundary;
          removeFirstEqual(li);
        }
        continue;
      }
      Link& l = myLinks[li];
      l.inBoundary = true;
      ++myBoundary;
      l.face = s;
      const std::int32_t pos = std::int32_t(myEntries.size());
      myEntries.push_back(Entry{li, -1, true});
      if (l.tail >= 0)
        myEntries[std::size_t(l.tail)].next = pos;
      else
        l.head = pos;
      l.tail = pos;
    }
  }

  /// Takes out of the boundary list the first entry holding the link in either order.
  void removeFirstEqual(std::uint32_t li) {
    const std::uint32_t ri = linkOf(myLinks[li].row2, myLinks[li].row1, KeyIndex::npos, nullptr);
    std::uint32_t from = li;
    if (ri != KeyIndex::npos && myLinks[ri].head >= 0 &&
        (myLinks[li].head < 0 || myLinks[ri].head < myLinks[li].head))
      from = ri;
    Link& l = myLinks[from];
    if (l.head < 0) return;
    Entry& e = myEntries[std::size_t(l.head)];
    e.alive = false;
    l.head = e.next;
    if (l.head < 0) l.tail = -1;
  }

  MeshManifoldBody& myBody;
  const TFaceIndex* myFaceIndex;
  KeyIndex mySlots;
  std::vector<std::uint32_t> mySlotAt;
  std::vector<std::uint32_t> myIdSlots;
  std::vector<Face> myFaces;
  KeyIndex myLinkIndex;
  std::vector<Link> myLinks;
  std::vector<Entry> myEntries;
  std::size_t myBoundary = 0;
  std::uint32_t myStamp = 0;
  std::vector<std::uint32_t> myNodeRows;
  KeyIndex myNodeIndex;
  std::vector<Row> myRows;
  std::vector<std::uint32_t> myCorners;
  std::vector<std::uint32_t> myPool;
  struct OutLink {
    std::uint32_t row;
    std::uint32_t link;
    std::uint32_t generation;
  };
  std::vector<OutLink> myOut;  // beside myPool: the links leaving each row's node
  std::uint32_t myLinkGeneration = 0;
  std::vector<std::uint32_t> myKept;
};

void MeshManifoldBody::set_mesh(const KMDataMeshHub* mesh) {
  myMesh = mesh;
  process();
}

bool MeshManifoldBody::is_element_satisfied(long id) {
  return id >= INT_MIN && id <= INT_MAX && mySelected.count(int(id)) != 0;
}

bool MeshManifoldBody::process() {
  mySelected.clear();
  myBadGeometry.clear();
  myFaces.clear();
  if (!myMesh) return false;
  myFaces.reserve(std::size_t(std::max(0, myMesh->get_number_of_faces())));
  for (KMDataFaceIteratorPtr it = myMesh->get_faces_iterator(false); it->more();) {
    const KMDataFace* f = it->next();
    myFaces.push_back(f);
  }
  if (myStartElement < INT_MIN || myStartElement > INT_MAX) return false;
  const KMDataMeshElem* start = myMesh->look_for_element(int(myStartElement));
  if (!start || myFaces.empty()) return false;
  int startPos = 0;
  for (std::size_t i = 0; i < myFaces.size(); ++i)
    if (myFaces[i] == start) startPos = int(i);
  const std::size_t n = myFaces.size();
  // The growth indexes the faces itself (slots by id), so no map of positions is kept here.
  Growth growth(*this, nullptr);
  growth.add_index_faces(myFaces);
  growth.expect_nodes(4 * std::size_t(std::max(0, myMesh->get_number_of_nodes())) + 1024);
  // The faces around every node, read in the storage's node order (close in memory) rather
  // than in the order the growth reaches them.
  for (KMDataNodeIteratorPtr it = myMesh->get_nodes_iterator(false); it->more();)
    if (const KMDataMeshNode* node = it->next()) growth.read_node(node);
  std::vector<char> treated(n, 0);
  std::vector<std::uint32_t> region;
  TCoupleSet nonManifold;
  mySelected.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t slot = growth.slot_at((std::size_t(startPos) + k) % n);
    if (treated[slot]) continue;
    treated[slot] = 1;
    if (!growth.grow(slot, nonManifold, region)) continue;
    for (std::uint32_t s : region) {
      if (s < n) treated[s] = 1;
      mySelected.insert(growth.id(s));
    }
  }
  return !mySelected.empty();
}

bool MeshManifoldBody::is_faces_connected(const MeshManifoldBody::TFaceIndex& faceIndex,
                                          const KMDataFace* face, TCoupleSet& nonManifold,
                                          TIdSet& region) {
  region.clear();
  Growth growth(*this, &faceIndex);
  std::vector<std::uint32_t> slots;
  growth.grow(growth.slot_of(face), nonManifold, slots);
  for (std::uint32_t s : slots) region.insert(growth.id(s));
  return !region.empty();
}

void MeshManifoldBody::dwell_border(TCoupleSet& boundary, std::list<Couple>& boundaryList,
                                    std::map<Couple, const KMDataFace*>& linkFaces,
                                    const TCoupleSet& nonManifold,
                                    const KMDataFace* face) const {
  for (const Couple& link : linksOf(face)) {
    if (mySoleManifold && nonManifold.count(link)) continue;
    if (boundary.count(link)) {
      if (mySoleManifold) {
        boundary.erase(link);
        for (auto it = boundaryList.begin(); it != boundaryList.end(); ++it)
          if (it->is_equal_to(link)) {
            boundaryList.erase(it);
            break;
          }
      }
      continue;
    }
    boundary.insert(link);
    boundaryList.push_back(link);
    linkFaces[link] = face;
  }
}

void MeshManifoldBody::get_faces_by_connection(const Couple& link,
                                               std::vector<const KMDataFace*>& faces) const {
  if (!link.node1 || !link.node2) return;
  // The faces around a node are few: a short list serves better than a tree.
  std::vector<const KMDataMeshElem*> first;
  for (KMDataElemIteratorPtr it = link.node1->get_inverse_elem_iter(KMDataElem_Face); it->more();)
    if (const KMDataMeshElem* e = it->next()) first.push_back(e);
  for (KMDataElemIteratorPtr it = link.node2->get_inverse_elem_iter(KMDataElem_Face); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e && std::find(first.begin(), first.end(), e) != first.end())
      faces.push_back(static_cast<const KMDataFace*>(e));
  }
}

bool MeshManifoldBody::are_faces_on_plane(const KMDataFace* first, const KMDataFace* second) {
  const gp_Dir d1(normalOf(first));
  const gp_XYZ n2 = normalOf(second);
  if (degenerate(n2)) {
    myBadGeometry.insert(int(second->get_id()));
    return false;
  }
  const double a = d1.Angle(gp_Dir(n2));
  return a <= myToleranceAngle || M_PI - a <= myToleranceAngle;
}

}  // namespace CtrlProp
}  // namespace KMESH
