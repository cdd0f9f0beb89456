/*
 * Supplies the default behaviour of mesh elements: bookkeeping fields kept outside the object,
 * node queries and nodal loads. Bits of myFlags record which side slots of the element pool an
 * element holds, and the getters rely on them, so taking or releasing a slot must change its bit
 * too. The node queries lead to the virtual get_element_iterator, so an element class that
 * overrides it gets counts, index lookup and identifier lists from it. The loads come from
 * constant mass matrices picked by entity type.
 */
#include "KMDataMeshElem.h"

#include <array>
#include <ostream>

#include "KMDataEdge.h"
#include "KMDataMeshNode.h"

namespace KMData {

// Gives a real iterator with nothing in it rather than a null pointer, so a caller can ask more()
// at once.
KMDataElemIteratorPtr emptyElemIterator() {
  return KMDataElemIteratorPtr(new KMDataEmptyIterator<const KMDataMeshElem*>());
}

KMDataElemIteratorPtr nodeArrayElemIterator(const KMDataMeshNode* const* begin,
                                            const KMDataMeshNode* const* end) {
  // The array holds node pointers but the iterator hands out element pointers. That conversion
  // needs the complete node class, which the header only forward-declares.
  typedef KMDataSetIterator<const KMDataMeshElem*, const KMDataMeshNode* const*> Iter;
  return KMDataElemIteratorPtr(new Iter(begin, end));
}

KMDataNodeIteratorPtr nodeArrayIterator(const KMDataMeshNode* const* begin,
                                        const KMDataMeshNode* const* end) {
  typedef KMDataSetIterator<const KMDataMeshNode*, const KMDataMeshNode* const*> Iter;
  return KMDataNodeIteratorPtr(new Iter(begin, end));
}

}  // namespace KMData

namespace {

typedef KMDataCastIterator<const KMDataMeshNode*, const KMDataMeshElem*>
    _MyNodeIteratorFromElemIterator;
typedef KMDataCastIterator<const KMDataMeshElem*, const KMDataMeshNode*>
    _MyElemIteratorFromNodeIterator;

// Uses the iterator up while counting, so pass a fresh one; a null iterator counts as 0.
int countItems(const KMDataElemIteratorPtr& it) {
  int n = 0;
  if (!it) return 0;
  while (it->more()) {
    it->next();
    ++n;
  }
  return n;
}

// Mass matrices of the reference elements (unit length, unit area, tetrahedron of volume 1/6),
// as a common factor and integer entries, row by row.
struct MassMatrix {
  double factor;
  int n;
  const int* entries;
};

// The entries of a matrix times its factor add up to the size of the reference element:
// (2+1+1+2)/6 = 1 for the edge, 20/120 = 1/6 for the four-node tetrahedron. The matrices are
// symmetric, so a changed entry needs its mirror changed as well.
const int kEdge2[] = {2, 1, 1, 2};
const int kEdge3[] = {4, -1, 2, -1, 4, 2, 2, 2, 16};
const int kTri3[] = {2, 1, 1, 1, 2, 1, 1, 1, 2};
// Corners come first, then the middle nodes of sides 0-1, 1-2 and 2-0. The -4 links a corner to
// the middle node of the opposite side; the two middle nodes next to it get 0.
const int kTri6[] = {6, -1, -1, 0,  -4, 0,  -1, 6, -1, 0,  0,  -4, -1, -1, 6, -4, 0,  0,
                     0, 0,  -4, 32, 16, 16, -4, 0, 0,  16, 32, 16, 0,  -4, 0, 16, 16, 32};
const int kQuad4[] = {4, 2, 1, 2, 2, 4, 2, 1, 1, 2, 4, 2, 2, 1, 2, 4};
const int kQuad8[] = {6,  2,  3,  2,  -6, -8, -8, -6, 2,  6,  2,  3,  -6, -6, -8, -8,
                      3,  2,  6,  2,  -8, -6, -6, -8, 2,  3,  2,  6,  -8, -8, -6, -6,
                      -6, -6, -8, -8, 32, 20, 16, 20, -8, -6, -6, -8, 20, 32, 20, 16,
                      -8, -8, -6, -6, 16, 20, 32, 20, -6, -8, -8, -6, 20, 16, 20, 32};
const int kTet4[] = {2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 2};

// The ten-node tetrahedron: corners 0..3, middle nodes 4..9 on the edges below.
const std::array<std::array<int, 2>, 6> kTet10Edges = {
    {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}}};

// Fills the 10 by 10 matrix from the edge table on the first call and keeps it in a static, so the
// pointer that massMatrix stores stays valid after the call.
const std::array<int, 100>& tet10Matrix() {
  static const std::array<int, 100> m = [] {
    std::array<int, 100> r{};
    auto onEdge = [](int mid, int corner) {
      return kTet10Edges[mid][0] == corner || kTet10Edges[mid][1] == corner;
    };
    for (int i = 0; i < 10; ++i) {
      for (int j = 0; j < 10; ++j) {
        int v;
        if (i < 4 && j < 4) {
          v = i == j ? 6 : 1;
        } else if (i < 4 || j < 4) {
          // One index is a corner and the other a middle node, in either order; sorting them out
          // here keeps the matrix symmetric. For i = 5, j = 1 the middle node is 1, on edge 1-2,
          // which touches corner 1, so the entry is -4.
          const int corner = i < 4 ? i : j;
          const int mid = (i < 4 ? j : i) - 4;
          v = onEdge(mid, corner) ? -4 : -6;
        } else if (i == j) {
          v = 32;
        } else {
          const int a = i - 4, b = j - 4;
          // Two different edges of a tetrahedron either meet in a corner or lie opposite each
          // other. Edges 0-1 and 1-2 meet and give 16; edges 0-1 and 2-3 do not and give 8.
          const bool share = onEdge(b, kTet10Edges[a][0]) || onEdge(b, kTet10Edges[a][1]);
          v = share ? 16 : 8;
        }
        r[std::size_t(i * 10 + j)] = v;
      }
    }
    return r;
  }();
  return m;
}

// Returns false and leaves `m` untouched for entity types without a matrix. The number stored with
// a matrix must match its table, because it is also the row length used for indexing.
bool massMatrix(KMDataEntityType type, MassMatrix& m) {
  switch (type) {
    case KMDataEntity_Edge:
      m = {1.0 / 6.0, 2, kEdge2};
      return true;
    case KMDataEntity_QuadraticEdge:
      m = {1.0 / 30.0, 3, kEdge3};
      return true;
    case KMDataEntity_Triangle:
      m = {1.0 / 12.0, 3, kTri3};
      return true;
    case KMDataEntity_QuadraticTriangle:
      m = {1.0 / 180.0, 6, kTri6};
      return true;
    case KMDataEntity_Quadrangle:
      m = {1.0 / 36.0, 4, kQuad4};
      return true;
    case KMDataEntity_QuadraticQuadrangle:
      m = {1.0 / 180.0, 8, kQuad8};
      return true;
    case KMDataEntity_Tetrahedron:
      m = {1.0 / 120.0, 4, kTet4};
      return true;
    case KMDataEntity_QuadraticTetrahedron:
      m = {1.0 / 2520.0, 10, tet10Matrix().data()};
      return true;
    default:
      return false;
  }
}

}  // namespace

KMDataMeshElem::KMDataMeshElem(long id) : myID(std::int32_t(id)) {}

KMDataMeshElem::KMDataMeshElem(long id, short, int shapeId) : myID(std::int32_t(id)) {
  set_shape_id(shapeId);
}

KMDataMeshElem::KMDataMeshElem(const KMDataMeshElem& other)
    : KMDataMeshObject(other), myID(other.myID) {
  copyFields(other);
}

// Old slots go back first, so that fields the source holds at their defaults do not keep this
// element's former values. The self check is needed because that release would also discard the
// values about to be copied.
KMDataMeshElem& KMDataMeshElem::operator=(const KMDataMeshElem& other) {
  if (this != &other) {
    myID = other.myID;
    releaseSlots();
    copyFields(other);
  }
  return *this;
}

// The pool finds slots by the element's address, so they are handed back while this object still
// exists and its flags tell which were taken.
KMDataMeshElem::~KMDataMeshElem() { releaseSlots(); }

// Only the primary bit is copied directly. The slot bits are set by takeBinding and takeExtra,
// since copying them would claim slots that this element never took.
void KMDataMeshElem::copyFields(const KMDataMeshElem& other) {
  setPrimary(other.isPrimary());
  if (other.hasFlag(kHasBinding)) *takeBinding() = *other.binding();
  if (other.hasFlag(kHasExtra)) *takeExtra() = *other.extra();
}

void KMDataMeshElem::releaseSlots() const {
  if (myFlags & kHasBinding) KMDataElementPool::side_release(this, KMDataElementPool::SideBinding);
  if (myFlags & kHasExtra) KMDataElementPool::side_release(this, KMDataElementPool::SideExtra);
  myFlags &= std::uint8_t(~(kHasBinding | kHasExtra));
}

KMDataMeshElem::Binding* KMDataMeshElem::takeBinding() const {
  auto* b = static_cast<Binding*>(KMDataElementPool::side_slot(this, KMDataElementPool::SideBinding));
  // A clear bit means the slot's contents are not yet this element's values, so the defaults are
  // written before the bit is set.
  if (!(myFlags & kHasBinding)) {
    *b = Binding{0, -1};
    myFlags |= kHasBinding;
  }
  return b;
}

KMDataMeshElem::Extra* KMDataMeshElem::takeExtra() const {
  auto* e = static_cast<Extra*>(KMDataElementPool::side_slot(this, KMDataElementPool::SideExtra));
  if (!(myFlags & kHasExtra)) {
    *e = Extra{0, -1, -1, 0, -1, -1, 0};
    myFlags |= kHasExtra;
  }
  return e;
}

// Call only while the binding bit is set, as the pointer is read without a test. Both fields must
// be at their defaults: shape id 0 with index 3 keeps the slot.
void KMDataMeshElem::dropBindingIfDefault() const {
  const Binding* b = binding();
  if (b->shapeId == 0 && b->idInShape == -1) {
    KMDataElementPool::side_release(this, KMDataElementPool::SideBinding);
    myFlags &= std::uint8_t(~kHasBinding);
  }
}

void KMDataMeshElem::dropExtraIfDefault() const {
  const Extra* e = extra();
  if (e->pairedVolume == 0 && e->componentId == -1 && e->shapeTag == -1 && e->elemGroup == 0 &&
      e->processorId == -1 && e->subdomainId == -1 && e->pairedFace == 0) {
    KMDataElementPool::side_release(this, KMDataElementPool::SideExtra);
    myFlags &= std::uint8_t(~kHasExtra);
  }
}

// A setter that writes the default into an element without a slot changes nothing; one that
// brings every value of a slot back to its default gives the slot up.
#define KMDATA_SIDE_SETTER(Method, Type, Slot, Field, Default)      \
  void KMDataMeshElem::Method(Type value) const {                   \
    if (!(myFlags & kHas##Slot)) {                                  \
      if (value == Default) return;                                 \
      take##Slot()->Field = value;                                  \
      return;                                                       \
    }                                                               \
    static_cast<Slot*>(KMDataElementPool::side_find(                \
        this, KMDataElementPool::Side##Slot))->Field = value;       \
    if (value == Default) drop##Slot##IfDefault();                  \
  }

// On an element without a binding slot, set_shape_id(5) takes one holding {5, -1}; a later
// set_shape_id(0) makes it {0, -1} and gives it up. The default listed here must equal the one in
// the take and drop functions and in the getter.
KMDATA_SIDE_SETTER(set_shape_id, int, Binding, shapeId, 0)
KMDATA_SIDE_SETTER(set_id_in_shape, int, Binding, idInShape, -1)
KMDATA_SIDE_SETTER(set_component_id, int, Extra, componentId, -1)
KMDATA_SIDE_SETTER(set_shape_tag, int, Extra, shapeTag, -1)
KMDATA_SIDE_SETTER(set_elem_group, int, Extra, elemGroup, 0)
KMDATA_SIDE_SETTER(set_paired_volume, std::uint64_t, Extra, pairedVolume, 0u)
KMDATA_SIDE_SETTER(set_paired_face, unsigned short, Extra, pairedFace, 0)
KMDATA_SIDE_SETTER(set_processor_id, int, Extra, processorId, -1)
KMDATA_SIDE_SETTER(set_subdomain_id, int, Extra, subdomainId, -1)

#undef KMDATA_SIDE_SETTER

void KMDataMeshElem::initialize(long id, short, int shapeId) {
  myID = std::int32_t(id);
  // Must come before set_shape_id, which may take a new binding slot that this call would
  // otherwise throw away.
  releaseSlots();
  setPrimary(false);
  set_shape_id(shapeId);
}

KMDataElemIteratorPtr KMDataMeshElem::get_element_iterator(KMDataElemType type) const {
  if (type == get_element_type())
    return KMDataElemIteratorPtr(new KMData::SingleElemIterator(this));
  return KMData::emptyElemIterator();
}

// Goes through the virtual overlapped_nodes_iter, so a class that overrides the boundary order
// changes this view with it.
KMDataElemIteratorPtr KMDataMeshElem::get_overlapped_nodes_elem_iter() const {
  return KMDataElemIteratorPtr(new _MyElemIteratorFromNodeIterator(overlapped_nodes_iter()));
}

KMDataNodeIteratorPtr KMDataMeshElem::get_nodes_iter() const {
  return KMDataNodeIteratorPtr(
      new _MyNodeIteratorFromElemIterator(get_element_iterator(KMDataElem_Node)));
}

KMDataNodeIteratorPtr KMDataMeshElem::overlapped_nodes_iter() const { return get_nodes_iter(); }

int KMDataMeshElem::get_number_of_nodes() const {
  return countItems(get_element_iterator(KMDataElem_Node));
}

int KMDataMeshElem::get_number_of_edges() const {
  return countItems(get_element_iterator(KMDataElem_Edge));
}

int KMDataMeshElem::get_number_of_faces() const {
  return countItems(get_element_iterator(KMDataElem_Face));
}

// Counts on one middle node per edge: a ten-node tetrahedron has 6 edges, so 10 - 6 = 4 corners.
int KMDataMeshElem::get_corner_nodes_count() const {
  const int n = get_number_of_nodes();
  return is_quadratic_element() ? n - get_number_of_edges() : n;
}

// Walks the nodes from the start on each call, so a loop over all indices takes quadratic time
// unless a class overrides it.
const KMDataMeshNode* KMDataMeshElem::get_mesh_node(int i) const {
  if (i < 0) return nullptr;
  KMDataNodeIteratorPtr it = get_nodes_iter();
  for (int k = 0; it && it->more(); ++k) {
    const KMDataMeshNode* n = it->next();
    if (k == i) return n;
  }
  return nullptr;
}

bool KMDataMeshElem::is_index_valid(int i) const { return i >= 0 && i < get_number_of_nodes(); }

// Gives the first position if a node occurs more than once.
int KMDataMeshElem::get_mesh_node_index(const KMDataMeshNode* node) const {
  KMDataNodeIteratorPtr it = get_nodes_iter();
  for (int k = 0; it && it->more(); ++k)
    if (it->next() == node) return k;
  return -1;
}

std::vector<std::vector<unsigned>> KMDataMeshElem::getSubmeshCornerNodes() const { return {}; }

std::vector<double> KMDataMeshElem::GetEquivalentForces(std::vector<unsigned>&,
                                                        std::vector<double>& values) const {
  MassMatrix m;
  if (!massMatrix(GetEntityType(), m)) return {};
  // Both checks keep the loops inside the table and the input; values beyond the node count are
  // ignored.
  if (int(values.size()) < m.n || get_number_of_nodes() != m.n) return {};
  std::vector<double> result(std::size_t(m.n), 0.0);
  for (int i = 0; i < m.n; ++i) {
    double s = 0.0;
    // Row i of the matrix times the values. A two-node edge with values 6 and 0 gives (2*6 +
    // 1*0)/6 = 2 and (1*6 + 2*0)/6 = 1.
    for (int j = 0; j < m.n; ++j) s += m.entries[i * m.n + j] * values[std::size_t(j)];
    result[std::size_t(i)] = m.factor * s;
  }
  return result;
}

void KMDataMeshElem::output_stream(std::ostream&) const {}

bool KMDataMeshElem::get_node_data_by_index(unsigned i, unsigned& id, KMDataMeshNode** node) const {
  const KMDataMeshNode* n = nullptr;
  // The type of &n selects the const overload, which leaves `n` null when there is no such node.
  get_node_data_by_index(i, id, &n);
  if (n && node) *node = const_cast<KMDataMeshNode*>(n);
  return true;
}

bool KMDataMeshElem::get_node_data_by_index(unsigned i, unsigned& id,
                                            const KMDataMeshNode** node) const {
  // `id` and `node` stay as they were here although the result is true, so a caller must preset
  // them to notice a bad index.
  if (i >= unsigned(get_number_of_nodes())) return true;
  const KMDataMeshNode* n = get_mesh_node(int(i));
  if (!n) return true;
  id = unsigned(n->get_id());
  if (node) *node = n;
  return true;
}

void KMDataMeshElem::getConnectivity(int, std::vector<unsigned>& ids) const {
  ids.clear();
  KMDataNodeIteratorPtr it = get_nodes_iter();
  while (it && it->more()) {
    const KMDataMeshNode* n = it->next();
    // A null node is written as 0 to keep positions aligned with node order, whereas
    // getCornerNodeIds drops it.
    ids.push_back(n ? unsigned(n->get_id()) : 0u);
  }
}

std::vector<unsigned> KMDataMeshElem::getCornerNodeIds() const {
  std::vector<unsigned> ids;
  const int n = get_corner_nodes_count();
  // A negative count cast to size_t would ask for an enormous reservation, hence the clamp to 0.
  ids.reserve(std::size_t(n > 0 ? n : 0));
  // Takes the first n nodes, so corners must precede middle nodes in node order.
  for (int i = 0; i < n; ++i)
    if (const KMDataMeshNode* node = get_mesh_node(i)) ids.push_back(unsigned(node->get_id()));
  return ids;
}

std::ostream& operator<<(std::ostream& os, const KMDataMeshElem* elem) {
  if (elem) elem->output_stream(os);
  return os;
}

// Elements of different types compare false both ways, so a range sorted with this must hold a
// single type. The equal-type test also makes the casts to the edge class below valid for both
// sides.
bool operator<(const KMDataMeshElem& a, const KMDataMeshElem& b) {
  if (a.get_element_type() != b.get_element_type()) return false;
  if (a.get_element_type() == KMDataElem_Edge)
    return static_cast<const KMDataEdge&>(a) < static_cast<const KMDataEdge&>(b);
  return a.get_id() < b.get_id();
}
