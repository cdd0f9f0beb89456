/*
 * Keeps a display mesh in memory: nodes, elements filed in four lists by dimension, and a
 * separately created set of exterior nodes, edges and faces. Nodes come first, since a node's id
 * is its position in the node list and elements given by node ids are resolved through it.
 * Elements made by MSH type also enter an index from id to list and position, which the lookups by
 * id read. Merging renumbers the parts by offsets, and the output and metric methods walk the
 * lists in one common order. The mesh owns its nodes and elements, so pointers handed out end with
 * clear(). Most requests that cannot be met throw through refuse.
 */
#include "FEDisplayMesh.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <locale>
#include <memory>
#include <set>
#include <unordered_map>

#include "Console.h"
#include "ExceptionHandler.h"
#include "FEDisplayHex.h"
#include "FEDisplayLine.h"
#include "FEDisplayPoint.h"
#include "FEDisplayPrism.h"
#include "FEDisplayPyramid.h"
#include "FEDisplayQuad.h"
#include "FEDisplayTet.h"
#include "FEDisplayTri.h"
#include "MeshFileSave.h"

namespace kvMsh {

namespace {

// Does not return, which the callers rely on: they leave a local tag unset, or go on without a
// return, on the branch that ends here. The message starts with the full signature of the public
// method, so that nested helpers report the method that was called.
[[noreturn]] void refuse(const char* signature, const std::string& what) {
  throw Viraz::ExceptionHandler(std::string(signature) + ": " + what +
                                " (Mesher/MeshRep/FEDisplayMesh)");
}

// The unique_ptr frees the element when setNodes rejects the list; on success ownership passes to
// the caller. The type number is stored because copying, merging and VTU output later choose by it
// rather than by the class.
template <class E>
FEDisplayElement* build(int type, unsigned int id, unsigned int partition,
                        const VecFEDisplayNodes& nodes) {
  auto e = std::make_unique<E>(id, partition);
  e->setTypeNumber(type);
  if (!e->setNodes(nodes)) return nullptr;
  return e.release();
}

// The element of an MSH type that has a display class on the first nodes of the list.
// `known` tells whether the type has a class; null with `known` set when the list is too
// short or holds a null node.
FEDisplayElement* createElement(int type, unsigned int id, unsigned int partition,
                                const VecFEDisplayNodes& nodes, bool& known) {
  // Set before the switch, so a null result has two readings: with known still true the nodes did
  // not fit, with known false the type has no class here.
  known = true;
  switch (type) {
    case 1:
      return build<FEDisplayLine>(type, id, partition, nodes);
    case 2:
      return build<FEDisplayTri>(type, id, partition, nodes);
    case 3:
      return build<FEDisplayQuad>(type, id, partition, nodes);
    case 4:
      return build<FEDisplayTet>(type, id, partition, nodes);
    case 5:
      return build<FEDisplayHex>(type, id, partition, nodes);
    case 6:
      return build<FEDisplayPrism>(type, id, partition, nodes);
    case 7:
      return build<FEDisplayPyramid>(type, id, partition, nodes);
    case 8:
      return build<FEDisplayLine3>(type, id, partition, nodes);
    case 9:
      return build<FEDisplayTri6>(type, id, partition, nodes);
    case 10:
      return build<FEDisplayQuad9>(type, id, partition, nodes);
    case 11:
      return build<FEDisplayTet10>(type, id, partition, nodes);
    case 12:
      return build<FEDisplayHex27>(type, id, partition, nodes);
    case 15:
      return build<FEDisplayPoint>(type, id, partition, nodes);
    case 16:
      return build<FEDisplayQuad8>(type, id, partition, nodes);
    case 17:
      return build<FEDisplayHex20>(type, id, partition, nodes);
    default:
      known = false;
      return nullptr;
  }
}

// The element of a type the mesh takes, its vertices beyond the corners tagged as of second
// order; refused when the node list cannot make it.
FEDisplayElement* createElementOrRefuse(const char* signature, int mshType, unsigned int id,
                                        unsigned int partition, const VecFEDisplayNodes& nodes) {
  // Both callers check the type against isMeshType or isExteriorType first, and each of those
  // types has a case in createElement. A null element therefore means an unusable node list, which
  // is what the message says.
  bool known = false;
  FEDisplayElement* e = createElement(mshType, id, partition, nodes, known);
  if (!e)
    refuse(signature, "MSH type " + std::to_string(mshType) + " needs more nodes than the " +
                          std::to_string(nodes.size()) + " given, or a node is null");
  // Marks the shared nodes themselves, not the element: for a 3-node line the loop starts behind
  // the two end nodes and tags the middle one. A node that another element uses as a corner keeps
  // the tag too.
  for (int i = e->getNumPrimaryShapeFunctions(); i < e->getNumVertices(); ++i)
    e->getVertex(i)->setOrderTag(2);
  return e;
}

// The MSH types that the mesh creates, and the exterior ones.
bool isMeshType(int type) {
  // Types 6, 7 and 12 have a class in createElement but are left out, so addElement by type
  // returns null for them. They can still be filed as finished elements by category, and copyFrom
  // can clone them.
  return (type >= 1 && type <= 5) || (type >= 8 && type <= 11) || (type >= 15 && type <= 17);
}
// A subset of isMeshType without points and volumes: 1 and 8 go to the exterior edges, the others
// to the exterior faces.
bool isExteriorType(int type) {
  return type == 1 || type == 8 || type == 2 || type == 3 || type == 9 || type == 10 || type == 16;
}

// The VTK cell type of an MSH type, 0 when there is none.
int vtkCellType(int type) {
  // Covers the same types as createElement, for example MSH 4, the tetrahedron, gives VTK 10. Zero
  // can stand for "none" because VTK uses it for the empty cell. A type added to createElement
  // needs a case here too, or PrintVTU refuses the mesh.
  switch (type) {
    case 1:
      return 3;
    case 2:
      return 5;
    case 3:
      return 9;
    case 4:
      return 10;
    case 5:
      return 12;
    case 6:
      return 13;
    case 7:
      return 14;
    case 8:
      return 21;
    case 9:
      return 22;
    case 10:
      return 28;
    case 11:
      return 24;
    case 12:
      return 29;
    case 15:
      return 1;
    case 16:
      return 23;
    case 17:
      return 25;
    default:
      return 0;
  }
}

// The element's node ids in the node order of its VTK cell.
void vtkNodeIds(const FEDisplayElement* e, std::vector<unsigned int>& ids) {
  // The classes tested here supply their own VTK order through getVertexVTK; the remaining
  // elements are written in their stored node order. The list is cleared first, so one vector can
  // serve a whole loop over cells.
  ids.clear();
  if (const auto* t = dynamic_cast<const FEDisplayTet10*>(e)) {
    for (int k = 0; k < 10; ++k) ids.push_back(t->getVertexVTK(k)->getId());
  } else if (const auto* h = dynamic_cast<const FEDisplayHex20*>(e)) {
    for (int k = 0; k < 20; ++k) ids.push_back(h->getVertexVTK(k)->getId());
  } else if (const auto* h27 = dynamic_cast<const FEDisplayHex27*>(e)) {
    for (int k = 0; k < 27; ++k) ids.push_back(h27->getVertexVTK(k)->getId());
  } else if (const auto* w = dynamic_cast<const FEDisplayPrism*>(e)) {
    for (int k = 0; k < 6; ++k) ids.push_back(w->getVertexVTK(k)->getId());
  } else {
    ids = e->getNodeIds();
  }
}

// The category a kind names: the list the mesh files it under.
bool listOfKind(kvElementType kind, int& tag) {
  // The tag is cast to ListTag by the callers, so 0 to 3 must stay in step with points, lines,
  // surfaces and volumes. Two category numbers lead to the surfaces and two to the points. On
  // false the tag is left as it was.
  switch (static_cast<int>(kind)) {
    case 1:
      tag = 3;
      return true;
    case 2:
    case 4:
      tag = 2;
      return true;
    case 5:
      tag = 1;
      return true;
    case 6:
    case 7:
      tag = 0;
      return true;
    default:
      return false;
  }
}

// Uses the same numbering as listOfKind. A type not named here falls through to 3, the volumes, so
// the type has to be checked before the call, as both add methods do.
int listOfType(int type) {
  if (type == 1 || type == 8) return 1;
  if (type == 15) return 0;
  if (type == 2 || type == 3 || type == 9 || type == 10 || type == 16) return 2;
  return 3;
}

// The first id that a merged mesh may give its elements: past the target's element count
// and past every id the target already holds, exterior elements included, so that the ids
// stay unique also when a part numbers its elements with gaps (boundary elements first, say).
std::uint64_t firstFreeId(unsigned int count,
                          std::initializer_list<const VecFEDisplayElems*> lists) {
  // Works in 64 bits so that id + 1 cannot wrap for the largest 32-bit id. With three elements of
  // ids 0, 1 and 7 the count gives 3 and the ids raise it to 8; with ids 0, 1 and 2 both give 3.
  std::uint64_t next = count;
  for (const VecFEDisplayElems* list : lists)
    for (const FEDisplayElement* e : *list)
      if (e) next = std::max<std::uint64_t>(next, std::uint64_t(e->getId()) + 1);
  return next;
}

// The largest element id of the lists, 0 when they are empty.
std::uint64_t largestId(std::initializer_list<const VecFEDisplayElems*> lists) {
  // An empty set of lists and one whose largest id is 0 give the same result, which suits the
  // overflow test in the merges: either way nothing is added to the offset.
  std::uint64_t largest = 0;
  for (const VecFEDisplayElems* list : lists)
    for (const FEDisplayElement* e : *list)
      if (e) largest = std::max<std::uint64_t>(largest, e->getId());
  return largest;
}

// Releases the elements and leaves the list empty, so a second call finds nothing to delete.
void deleteAll(VecFEDisplayElems& list) {
  for (FEDisplayElement* e : list) delete e;
  list.clear();
}

}  // namespace

FEDisplayMesh::FEDisplayMesh() = default;

FEDisplayMesh::FEDisplayMesh(unsigned int id, const std::string& name) : _id(id), _name(name) {}

// A constructor that throws gets no destructor call, so the nodes and elements filed before the
// failure have to be released here before the exception goes on.
FEDisplayMesh::FEDisplayMesh(const FEDisplayMesh& other) {
  try {
    copyFrom(other);
  } catch (...) {
    clear();
    throw;
  }
}

// The full copy is made before anything of this mesh is touched, so a copy that throws leaves it
// unchanged. After that the contents are swapped in, and the local copy takes the emptied lists
// with it. A new data member has to be added both here and in copyFrom, or assignment loses it.
FEDisplayMesh& FEDisplayMesh::operator=(const FEDisplayMesh& other) {
  if (this == &other) return *this;
  FEDisplayMesh copy(other);
  clear();
  std::swap(_id, copy._id);
  std::swap(_name, copy._name);
  std::swap(_stl3d, copy._stl3d);
  std::swap(_consolidation, copy._consolidation);
  std::swap(_integerField, copy._integerField);
  std::swap(_nodes, copy._nodes);
  std::swap(_points, copy._points);
  std::swap(_lines, copy._lines);
  std::swap(_surfaces, copy._surfaces);
  std::swap(_volumes, copy._volumes);
  std::swap(_index, copy._index);
  std::swap(_exteriorNodes, copy._exteriorNodes);
  std::swap(_exteriorEdges, copy._exteriorEdges);
  std::swap(_exteriorFaces, copy._exteriorFaces);
  std::swap(_s2mRegion, copy._s2mRegion);
  std::swap(_displayScale, copy._displayScale);
  std::swap(_particles, copy._particles);
  std::swap(_metricRanges, copy._metricRanges);
  return *this;
}

FEDisplayMesh::~FEDisplayMesh() { clear(); }

// Builds a deep copy in dependency order: nodes first, then the elements that point to them, then
// the exterior nodes. The region is a plain pointer, so both meshes refer to the same one, and
// neither deletes it.
void FEDisplayMesh::copyFrom(const FEDisplayMesh& other) {
  const char* signature = "kvMsh::FEDisplayMesh::FEDisplayMesh(const FEDisplayMesh&)";
  _id = other._id;
  _name = other._name;
  _stl3d = other._stl3d;
  _consolidation = other._consolidation;
  _integerField = other._integerField;
  _s2mRegion = other._s2mRegion;
  _displayScale = other._displayScale;
  _particles = other._particles;
  _metricRanges = other._metricRanges;
  // Translates each node of the source to its copy. Going by pointer rather than by id also
  // exposes an element that refers to a node the source mesh does not own.
  std::unordered_map<const FEDisplayNode*, FEDisplayNode*> map;
  _nodes.reserve(other._nodes.size());
  for (const FEDisplayNode* n : other._nodes) {
    auto* copy = new FEDisplayNode(*n);
    // Visibility, order tag and scalar are set one by one, so that the copy has them whatever the
    // node's copy constructor carries over.
    copy->setVisibility(n->getVisibility());
    copy->setOrderTag(n->getOrderTag());
    copy->setScalar(n->getScalar());
    _nodes.push_back(copy);
    map[n] = copy;
  }
  // Makes the new element on the copied nodes, then assigns the source's record over it. It goes
  // through createElement instead of addElement, so that element types filed by category, such as
  // prisms, can be copied as well. An element whose type number has no class is refused.
  auto clone = [&](const FEDisplayElement* e) {
    if (!e) refuse(signature, "a null element");
    VecFEDisplayNodes nodes = e->getNodes();
    // The loop variable is a reference to the pointer, so each entry of the local list is replaced
    // by its counterpart in the new mesh.
    for (FEDisplayNode*& n : nodes) {
      const auto it = map.find(n);
      if (it == map.end()) refuse(signature, "an element refers to a node of another mesh");
      n = it->second;
    }
    bool known = false;
    FEDisplayElement* c =
        createElement(e->getTypeNumber(), e->getId(), e->getPartition(), nodes, known);
    if (!c)
      refuse(signature, "no copy for an element of type " + std::to_string(e->getTypeNumber()));
    *c = *e;  // the record: type number, ids, subdomain, metrics, box
    return c;
  };
  // Pairs each source list with its target, so the six lists go through the same cloning. The
  // order inside a list is kept, and the index copied below depends on that.
  for (const auto& [from, to] :
       {std::pair{&other._points, &_points}, std::pair{&other._lines, &_lines},
        std::pair{&other._surfaces, &_surfaces}, std::pair{&other._volumes, &_volumes},
        std::pair{&other._exteriorEdges, &_exteriorEdges},
        std::pair{&other._exteriorFaces, &_exteriorFaces}}) {
    to->reserve(from->size());
    for (const FEDisplayElement* e : *from) to->push_back(clone(e));
  }
  // Can be taken over as it is: it holds a list tag and a position, not pointers, and each clone
  // stands at the position of its source.
  _index = other._index;
  for (const FEDisplayNode* n : other._exteriorNodes) {
    const auto it = map.find(n);
    if (it == map.end()) refuse(signature, "an exterior node of another mesh");
    _exteriorNodes.push_back(it->second);
  }
}

// Goes by the mesh id and name, and then by the ids of nodes and elements position by position.
// Coordinates, element types and connectivity do not enter, and the same elements in another order
// compare unequal.
bool FEDisplayMesh::operator==(const FEDisplayMesh& other) const {
  if (_id != other._id || _name != other._name) return false;
  auto sameNodes = [](const VecFEDisplayNodes& a, const VecFEDisplayNodes& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i]->getId() != b[i]->getId()) return false;
    return true;
  };
  auto sameElems = [](const VecFEDisplayElems& a, const VecFEDisplayElems& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i]->getId() != b[i]->getId()) return false;
    return true;
  };
  return sameNodes(_nodes, other._nodes) && sameElems(_points, other._points) &&
         sameElems(_lines, other._lines) && sameElems(_surfaces, other._surfaces) &&
         sameElems(_volumes, other._volumes) && sameNodes(_exteriorNodes, other._exteriorNodes) &&
         sameElems(_exteriorEdges, other._exteriorEdges) &&
         sameElems(_exteriorFaces, other._exteriorFaces);
}

// Releases the elements, exterior ones included, before the nodes they point to. Only the
// contents, the display scale and the metric ranges are reset; the id, the name, the flags and the
// region stay.
void FEDisplayMesh::clear() {
  _displayScale = 1.0;
  for (VecFEDisplayElems* list : {&_points, &_lines, &_surfaces, &_volumes}) deleteAll(*list);
  _index.clear();
  clearExteriors();
  for (FEDisplayNode* n : _nodes) delete n;
  _nodes.clear();
  // The ranges covered the elements just released: kept, they would make the new elements'
  // measures, not yet computed, look served.
  _metricRanges.clear();
}

// The exterior nodes are borrowed from the node list, so their pointers are dropped without a
// delete. The exterior edges and faces are elements of their own and are deleted.
void FEDisplayMesh::clearExteriors() {
  _exteriorNodes.clear();
  deleteAll(_exteriorEdges);
  deleteAll(_exteriorFaces);
}

// --- Nodes ---------------------------------------------------------------------------------

void FEDisplayMesh::addNodeChecked(unsigned int id, FEDisplayNode* node, const char* signature) {
  // Takes ownership at once, so a refused node is freed. The id has to be the next position: a
  // mesh with three nodes accepts 3 and nothing else. checkedNode depends on this, because it uses
  // the id directly as a subscript.
  std::unique_ptr<FEDisplayNode> owned(node);
  if (id != _nodes.size())
    refuse(signature, "node id " + std::to_string(id) + " is not the next position " +
                          std::to_string(_nodes.size()));
  _nodes.push_back(owned.release());
}

FEDisplayNode* FEDisplayMesh::addNode(unsigned int id, double x, double y, double z) {
  auto* n = new FEDisplayNode(id, x, y, z);
  addNodeChecked(
      id, n,
      "kvMsh::FEDisplayNode* kvMsh::FEDisplayMesh::addNode(unsigned int, double, double, double)");
  // Still valid here, because addNodeChecked returns only after it has filed the node; otherwise
  // it throws.
  return n;
}

FEDisplayNode* FEDisplayMesh::addNode(unsigned int id, const std::vector<double>& xyz) {
  auto* n = new FEDisplayNode(id, xyz);
  addNodeChecked(id, n,
                 "kvMsh::FEDisplayNode* kvMsh::FEDisplayMesh::addNode(unsigned int, const "
                 "std::vector<double>&)");
  return n;
}

void FEDisplayMesh::addNode(unsigned int id, const FEDisplayNode* source) {
  const char* signature = "void kvMsh::FEDisplayMesh::addNode(unsigned int, const FEDisplayNode*)";
  if (!source) refuse(signature, "a null node");
  // The source stays with its owner; the mesh files a copy under the new id. This is how the
  // merges bring in nodes of another mesh with shifted ids.
  auto* n = new FEDisplayNode(*source);
  n->setId(id);
  addNodeChecked(id, n, signature);
}

void FEDisplayMesh::addNodesByXYZ(const std::vector<double>& xs, const std::vector<double>& ys,
                                  const std::vector<double>& zs) {
  const char* signature =
      "void kvMsh::FEDisplayMesh::addNodesByXYZ(const std::vector<double>&, const "
      "std::vector<double>&, const std::vector<double>&)";
  if (xs.size() != ys.size() || xs.size() != zs.size())
    refuse(signature, "coordinate lists of unequal length");
  // The loop numbers the nodes from 0, which matches their positions only when the list starts out
  // empty.
  if (!_nodes.empty()) refuse(signature, "the mesh already has nodes");
  _nodes.reserve(xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i)
    _nodes.push_back(new FEDisplayNode(static_cast<unsigned int>(i), xs[i], ys[i], zs[i]));
}

void FEDisplayMesh::getCoords(std::vector<double>& xs, std::vector<double>& ys,
                              std::vector<double>& zs) const {
  xs.resize(_nodes.size());
  ys.resize(_nodes.size());
  zs.resize(_nodes.size());
  for (std::size_t i = 0; i < _nodes.size(); ++i) {
    xs[i] = _nodes[i]->x();
    ys[i] = _nodes[i]->y();
    zs[i] = _nodes[i]->z();
  }
}

unsigned int FEDisplayMesh::getNearestNodeId(double x, double y, double z) const {
  // Compares squared distances, which have the same order as the distances and need no root. The
  // strict comparison lets the lowest id win a tie. An empty mesh gives 0, which is then no valid
  // node id, so the caller has to know that there are nodes.
  double best = std::numeric_limits<double>::max();
  unsigned int id = 0;
  for (std::size_t i = 0; i < _nodes.size(); ++i) {
    const double d = _nodes[i]->distance2(x, y, z);
    if (d < best) {
      best = d;
      id = static_cast<unsigned int>(i);
    }
  }
  return id;
}

FEDisplayNode* FEDisplayMesh::checkedNode(unsigned int id, const char* signature) const {
  // The id is unsigned, so this one comparison is the whole range check; with five nodes the ids 0
  // to 4 pass.
  if (id >= _nodes.size())
    refuse(signature, "node id " + std::to_string(id) + " beyond the " +
                          std::to_string(_nodes.size()) + " nodes");
  return _nodes[id];
}

VecFEDisplayNodes FEDisplayMesh::resolve(const std::vector<unsigned int>& ids,
                                         const char* signature) const {
  VecFEDisplayNodes nodes;
  nodes.reserve(ids.size());
  // Throws at the first bad id, naming the public method passed in as the signature. The order and
  // any repeats of the ids are kept.
  for (unsigned int id : ids) nodes.push_back(checkedNode(id, signature));
  return nodes;
}

// The mesh borrows the pointer and does not test that the node is one of its own; copyFrom refuses
// the mesh later if it is not. The overload by id takes the node from this mesh.
void FEDisplayMesh::addExteriorNode(FEDisplayNode* node) {
  if (!node) refuse("void kvMsh::FEDisplayMesh::addExteriorNode(FEDisplayNode*)", "a null node");
  _exteriorNodes.push_back(node);
}

void FEDisplayMesh::addExteriorNode(unsigned int id) {
  _exteriorNodes.push_back(
      checkedNode(id, "void kvMsh::FEDisplayMesh::addExteriorNode(unsigned int)"));
}

// --- Elements ------------------------------------------------------------------------------

VecFEDisplayElems& FEDisplayMesh::listOf(ListTag tag) {
  switch (tag) {
    case PointList:
      return _points;
    case LineList:
      return _lines;
    case SurfaceList:
      return _surfaces;
    default:
      return _volumes;
  }
}

const VecFEDisplayElems& FEDisplayMesh::listOf(ListTag tag) const {
  // Shares the switch of the other overload. The cast lets nothing be changed, since the result is
  // handed back as const.
  return const_cast<FEDisplayMesh*>(this)->listOf(tag);
}

// A type the mesh does not take gives null, while a taken type with too few or null nodes throws,
// so callers have to handle both. The element is owned by the mesh.
FEDisplayElement* FEDisplayMesh::addElement(int mshType, unsigned int id,
                                            const VecFEDisplayNodes& nodes,
                                            unsigned int partition) {
  const char* signature =
      "kvMsh::FEDisplayElement* kvMsh::FEDisplayMesh::addElement(int, unsigned int, const "
      "VecFEDisplayNodes&, unsigned int)";
  if (!isMeshType(mshType)) return nullptr;
  FEDisplayElement* e = createElementOrRefuse(signature, mshType, id, partition, nodes);
  const auto tag = static_cast<ListTag>(listOfType(mshType));
  VecFEDisplayElems& list = listOf(tag);
  list.push_back(e);
  // Records where the element stands, so elements must not be removed from or moved within a list
  // without renewing the index. An id used again overwrites the entry: both elements stay in the
  // lists, but lookups find the later one.
  _index[id] = IndexEntry{tag, static_cast<unsigned int>(list.size() - 1)};
  return e;
}

FEDisplayElement* FEDisplayMesh::addElement(int mshType, unsigned int id,
                                            const std::vector<unsigned int>& nodeIds,
                                            unsigned int partition) {
  // The node ids are resolved before the call, so an id out of range throws even when the element
  // type would only have given null.
  return addElement(
      mshType, id,
      resolve(nodeIds,
              "kvMsh::FEDisplayElement* kvMsh::FEDisplayMesh::addElement(int, unsigned "
              "int, const std::vector<unsigned int>&, unsigned int)"),
      partition);
}

// Files a finished element under the category alone, without comparing it with the element's type.
// From then on the mesh deletes it; if the call throws at one of its checks, it is still the
// caller's. The element does not enter the index, so lookups by id do not find it.
void FEDisplayMesh::addElement(kvElementType kind, FEDisplayElement* element) {
  const char* signature = "void kvMsh::FEDisplayMesh::addElement(kvElementType, FEDisplayElement*)";
  int tag = 0;
  if (!listOfKind(kind, tag))
    refuse(signature, "category " + std::to_string(kind) + " is not filed");
  if (!element) refuse(signature, "a null element");
  listOf(static_cast<ListTag>(tag)).push_back(element);
}

// Handles unknown types and bad node lists as addElement does, but leaves the index alone. An
// exterior element may therefore carry the id of a mesh element without hiding it from the
// lookups.
FEDisplayElement* FEDisplayMesh::addExteriorElement(int mshType, unsigned int id,
                                                    const VecFEDisplayNodes& nodes,
                                                    unsigned int partition) {
  const char* signature =
      "kvMsh::FEDisplayElement* kvMsh::FEDisplayMesh::addExteriorElement(int, unsigned int, "
      "const VecFEDisplayNodes&, unsigned int)";
  if (!isExteriorType(mshType)) return nullptr;
  FEDisplayElement* e = createElementOrRefuse(signature, mshType, id, partition, nodes);
  (listOfType(mshType) == LineList ? _exteriorEdges : _exteriorFaces).push_back(e);
  return e;
}

FEDisplayElement* FEDisplayMesh::addExteriorElement(int mshType, unsigned int id,
                                                    const std::vector<unsigned int>& nodeIds,
                                                    unsigned int partition) {
  return addExteriorElement(
      mshType, id,
      resolve(nodeIds,
              "kvMsh::FEDisplayElement* kvMsh::FEDisplayMesh::addExteriorElement(int, unsigned "
              "int, const std::vector<unsigned int>&, unsigned int)"),
      partition);
}

bool FEDisplayMesh::getElementsByType(kvElementType kind, VecFEDisplayElems& out) const {
  int tag = 0;
  if (!listOfKind(kind, tag))
    refuse("bool kvMsh::FEDisplayMesh::getElementsByType(kvElementType, VecFEDisplayElems&) const",
           "category " + std::to_string(kind) + " is not filed");
  // Replaces what the caller's vector held. The pointers are copied, the elements are not, so they
  // must not be deleted by the caller.
  out = listOf(static_cast<ListTag>(tag));
  return true;
}

bool FEDisplayMesh::getExteriorElements(kvElementType kind, VecFEDisplayElems& out) const {
  if (kind == kvElemLine)
    out = _exteriorEdges;
  else if (kind == kvElemShell || kind == kvElemFace)
    out = _exteriorFaces;
  else
    refuse(
        "bool kvMsh::FEDisplayMesh::getExteriorElements(kvElementType, VecFEDisplayElems&) const",
        "category " + std::to_string(kind) + " has no exterior list");
  return true;
}

unsigned int FEDisplayMesh::getNumElems(kvElementType kind) const {
  int tag = 0;
  if (!listOfKind(kind, tag))
    refuse("unsigned int kvMsh::FEDisplayMesh::getNumElems(kvElementType) const",
           "category " + std::to_string(kind) + " is not filed");
  return static_cast<unsigned int>(listOf(static_cast<ListTag>(tag)).size());
}

// Exterior edges and faces are not counted, in line with getAllElems.
unsigned int FEDisplayMesh::getNumAllElems() const {
  return static_cast<unsigned int>(_points.size() + _lines.size() + _surfaces.size() +
                                   _volumes.size());
}

VecFEDisplayElems FEDisplayMesh::getAllElems() const {
  VecFEDisplayElems all;
  all.reserve(getNumAllElems());
  // This order, volumes first and points last, is also used by fetch_mesh_metrics. With two
  // volumes and three surfaces, the cells 0 and 1 are the volumes and 2 to 4 the surfaces, there
  // as in the VTU file.
  for (const VecFEDisplayElems* list : {&_volumes, &_surfaces, &_lines, &_points})
    all.insert(all.end(), list->begin(), list->end());
  return all;
}

const FEDisplayMesh::IndexEntry& FEDisplayMesh::indexed(unsigned int id,
                                                        const char* signature) const {
  // Uses find rather than the subscript operator, which would add an entry for an unknown id. The
  // reference returned is valid as long as the entry stays in the index.
  const auto it = _index.find(id);
  if (it == _index.end()) refuse(signature, "element id " + std::to_string(id) + " is not indexed");
  return it->second;
}

// The category has to agree with the list recorded in the index, so a line's id asked for as a
// surface throws instead of returning an element of the wrong dimension.
FEDisplayElement* FEDisplayMesh::getElemById(kvElementType kind, unsigned int id) const {
  const char* signature =
      "kvMsh::FEDisplayElement* kvMsh::FEDisplayMesh::getElemById(kvElementType, unsigned int) "
      "const";
  ListTag tag;
  if (kind == kvElemShell || kind == kvElemFace)
    tag = SurfaceList;
  else if (kind == kvElemLine)
    tag = LineList;
  else
    refuse(signature, "category " + std::to_string(kind) + " is not looked up by id");
  const IndexEntry& entry = indexed(id, signature);
  if (entry.list != tag)
    refuse(signature,
           "element id " + std::to_string(id) + " is not of category " + std::to_string(kind));
  return listOf(tag)[entry.position];
}

std::vector<unsigned int> FEDisplayMesh::getNodeIdsByElem(kvElementType kind,
                                                          unsigned int id) const {
  const char* signature =
      "std::vector<unsigned int> kvMsh::FEDisplayMesh::getNodeIdsByElem(kvElementType, unsigned "
      "int) const";
  ListTag tag;
  // Takes four category numbers, one for each list. The numbers 2 and 7, which listOfKind also
  // files, go to the refusal here.
  switch (static_cast<int>(kind)) {
    case 6:
      tag = PointList;
      break;
    case 5:
      tag = LineList;
      break;
    case 4:
      tag = SurfaceList;
      break;
    case 1:
      tag = VolumeList;
      break;
    default:
      refuse(signature, "category " + std::to_string(kind) + " is not looked up by id");
  }
  const IndexEntry& entry = indexed(id, signature);
  if (entry.list != tag)
    refuse(signature,
           "element id " + std::to_string(id) + " is not of category " + std::to_string(kind));
  return listOf(tag)[entry.position]->getNodeIds();
}

VecFEDisplayNodes FEDisplayMesh::getNodesByElemIds(kvElementType kind,
                                                   const std::vector<unsigned int>& ids) const {
  const char* signature =
      "kvMsh::VecFEDisplayNodes kvMsh::FEDisplayMesh::getNodesByElemIds(kvElementType, const "
      "std::vector<unsigned int>&) const";
  ListTag tag;
  if (kind == kvElemShell || kind == kvElemFace)
    tag = SurfaceList;
  else if (kind == kvElemLine)
    tag = LineList;
  else
    refuse(signature, "category " + std::to_string(kind) + " is not looked up by id");
  // Collects each node once even where elements share it: lines on the nodes 4, 5 and 5, 6 give
  // three nodes, not four. The set holds ids, which are unique within the mesh because they equal
  // the positions.
  std::set<unsigned int> seen;
  VecFEDisplayNodes result;
  for (unsigned int id : ids) {
    const IndexEntry& entry = indexed(id, signature);
    if (entry.list != tag)
      refuse(signature,
             "element id " + std::to_string(id) + " is not of category " + std::to_string(kind));
    for (FEDisplayNode* n : listOf(tag)[entry.position]->getNodes())
      if (seen.insert(n->getId()).second) result.push_back(n);
  }
  // The result follows the order that compare defines, not the order of the element ids asked for.
  std::sort(result.begin(), result.end(), compare);
  return result;
}

// Returns 0 when no surface contains the edge, which is also what a surface of id 0 gives.
// findFaceElemByExteriorEdgeElem tells the two apart by its return value.
unsigned int FEDisplayMesh::GetFaceElemByExteriorEdgeElemSlow(unsigned int edgeId) const {
  unsigned int faceId = 0;
  return findFaceElemByExteriorEdgeElem(edgeId, faceId) ? faceId : 0;
}

bool FEDisplayMesh::findFaceElemByExteriorEdgeElem(unsigned int edgeId,
                                                   unsigned int& faceId) const {
  const char* signature =
      "unsigned int kvMsh::FEDisplayMesh::GetFaceElemByExteriorEdgeElemSlow(unsigned int) const";
  const IndexEntry& entry = indexed(edgeId, signature);
  if (entry.list != LineList)
    refuse(signature, "element id " + std::to_string(edgeId) + " is not a line");
  std::vector<unsigned int> edge = _lines[entry.position]->getNodeIds();
  // std::includes needs both ranges sorted. A line on the nodes 7, 3 becomes 3, 7 and is found in
  // a surface on 3, 5, 7. For a 3-node line the middle node has to belong to the surface too, so a
  // flat 3-node triangle with the same corners does not match.
  std::sort(edge.begin(), edge.end());
  // Goes through the surfaces one after the other and stops at the first match, so where several
  // surfaces share the edge, the earliest filed is returned. Each call costs a pass over the list
  // and a sort for each surface visited.
  for (const FEDisplayElement* f : _surfaces) {
    std::vector<unsigned int> ids = f->getNodeIds();
    std::sort(ids.begin(), ids.end());
    if (std::includes(ids.begin(), ids.end(), edge.begin(), edge.end())) {
      faceId = f->getId();
      return true;
    }
  }
  return false;
}

void FEDisplayMesh::updateExteriorNodes() {
  const char* signature = "void kvMsh::FEDisplayMesh::updateExteriorNodes()";
  // Exterior faces take precedence; the edges serve when there are no faces, as in a flat mesh.
  // With neither, the exterior node list ends up empty.
  const VecFEDisplayElems& source = _exteriorFaces.empty() ? _exteriorEdges : _exteriorFaces;
  // The set removes the repeats from neighbouring elements and puts the ids in ascending order,
  // which becomes the order of the exterior nodes.
  std::set<unsigned int> ids;
  for (const FEDisplayElement* e : source) {
    if (!e) refuse(signature, "a null exterior element");
    for (unsigned int id : e->getNodeIds()) ids.insert(id);
  }
  VecFEDisplayNodes nodes;
  nodes.reserve(ids.size());
  for (unsigned int id : ids) nodes.push_back(checkedNode(id, signature));
  // Swapped in at the end, so a null element or a bad node id above leaves the previous list in
  // place.
  _exteriorNodes.swap(nodes);
}

void FEDisplayMesh::setS2mExteriorMesh(Shape2MeshRegion* region) {
  if (!region)
    refuse("void kvMsh::FEDisplayMesh::setS2mExteriorMesh(Shape2MeshRegion*)", "a null region");
  // The region is stored but not read here; the exterior nodes come from the exterior elements
  // already filed, which therefore have to be added before this call.
  _s2mRegion = region;
  updateExteriorNodes();
}

bool FEDisplayMesh::buildSTLSurfaceMesh() {
  if (_nodes.empty() || _surfaces.empty())
    refuse("bool kvMsh::FEDisplayMesh::buildSTLSurfaceMesh()",
           "the mesh has no nodes or no surface elements");
  // Every node counts as exterior, and whatever the list held before is replaced. The surface
  // elements themselves are not changed.
  _exteriorNodes = _nodes;
  return true;
}

// --- Merging -------------------------------------------------------------------------------

std::uint64_t FEDisplayMesh::firstFreeElementId() const {
  // The exterior elements do not add to the count, but their ids are scanned with the others.
  return firstFreeId(getNumAllElems(),
                     {&_volumes, &_surfaces, &_lines, &_points, &_exteriorFaces, &_exteriorEdges});
}

// Appends this mesh to the target by shifting its node and element ids. The order is fixed: the
// checks on types and id range come before the first change to the target, and the nodes go in
// before the elements that look them up.
bool FEDisplayMesh::extractMeshDataToConsolidation(FEDisplayMesh* target) const {
  const char* signature =
      "bool kvMsh::FEDisplayMesh::extractMeshDataToConsolidation(FEDisplayMesh*) const";
  if (!target || !target->_consolidation)
    refuse(signature, "the target is not a consolidation mesh");
  if (target == this) refuse(signature, "a mesh is merged into itself");
  // addElement returns null for a type the mesh does not take, and the loop below uses the result
  // at once, so such a type has to be caught here.
  for (const FEDisplayElement* e : getAllElems())
    if (!isMeshType(e->getTypeNumber()))
      refuse(signature,
             "an element of type " + std::to_string(e->getTypeNumber()) + " cannot be merged");
  // Here addExteriorElement would return null and the element would be missing from the target
  // without notice, hence the refusal beforehand.
  for (const VecFEDisplayElems* list : {&_exteriorFaces, &_exteriorEdges})
    for (const FEDisplayElement* e : *list)
      if (!isExteriorType(e->getTypeNumber()))
        refuse(signature, "an exterior element of type " + std::to_string(e->getTypeNumber()) +
                              " cannot be merged");
  // Both offsets are taken before anything is added, since the additions move them. With 8 nodes
  // in the target, an element on the nodes 0, 1, 2 is filed on 8, 9, 10; with 12 as the first free
  // id, the elements 0 to 5 become 12 to 17.
  const auto nodeOffset = static_cast<unsigned int>(target->_nodes.size());
  const std::uint64_t first = target->firstFreeElementId();
  // The sum is formed in 64 bits, so it cannot wrap before it is compared. A first free id of
  // 4294967290 still admits a largest id of 5, while 6 is refused.
  if (first +
          largestId({&_volumes, &_surfaces, &_lines, &_points, &_exteriorFaces, &_exteriorEdges}) >
      std::numeric_limits<unsigned int>::max())
    refuse(signature, "the merged element ids would exceed 32 bits");
  const auto elemOffset = static_cast<unsigned int>(first);
  // addNode accepts only the next position, so this requires that the ids of this mesh run from 0
  // without gaps, as its own add methods ensure.
  for (const FEDisplayNode* n : _nodes) target->addNode(nodeOffset + n->getId(), n);
  for (const FEDisplayElement* e : getAllElems()) {
    FEDisplayElement* c = target->addElement(e->getTypeNumber(), elemOffset + e->getId(),
                                             e->getNodeIdsByInc(nodeOffset), 0);
    // Carried over by hand, because the target creates a new element from type, ids and nodes
    // alone. The partition is not carried over: 0 is passed.
    c->setSubdomainId(e->getSubdomainId());
  }
  for (const FEDisplayNode* n : _exteriorNodes) target->addExteriorNode(nodeOffset + n->getId());
  // The same offset as for the mesh elements is used, so an exterior element and a mesh element
  // that shared an id still share one after the merge.
  for (const VecFEDisplayElems* list : {&_exteriorFaces, &_exteriorEdges})
    for (const FEDisplayElement* e : *list)
      target->addExteriorElement(e->getTypeNumber(), elemOffset + e->getId(),
                                 e->getNodeIdsByInc(nodeOffset), 0);
  // The flag is only raised: merging a part without it does not clear what an earlier part has
  // set.
  if (_stl3d) target->_stl3d = true;
  return true;
}

// Works like the full merge but files just the point elements, and no exterior nodes, edges or
// faces. The type and range checks accordingly look at the points alone.
bool FEDisplayMesh::extractParticlesToConsolidation(FEDisplayMesh* target) const {
  const char* signature =
      "bool kvMsh::FEDisplayMesh::extractParticlesToConsolidation(FEDisplayMesh*) const";
  if (!target || !target->_consolidation)
    refuse(signature, "the target is not a consolidation mesh");
  if (target == this) refuse(signature, "a mesh is merged into itself");
  for (const FEDisplayElement* e : _points)
    if (!isMeshType(e->getTypeNumber()))
      refuse(signature,
             "an element of type " + std::to_string(e->getTypeNumber()) + " cannot be merged");
  const auto nodeOffset = static_cast<unsigned int>(target->_nodes.size());
  const std::uint64_t first = target->firstFreeElementId();
  if (first + largestId({&_points}) > std::numeric_limits<unsigned int>::max())
    refuse(signature, "the merged element ids would exceed 32 bits");
  const auto elemOffset = static_cast<unsigned int>(first);
  // Copies all nodes, also those no point uses. The ids thus stay without gaps, and a single
  // offset is enough to translate the node references.
  for (const FEDisplayNode* n : _nodes) target->addNode(nodeOffset + n->getId(), n);
  for (const FEDisplayElement* e : _points) {
    FEDisplayElement* c = target->addElement(e->getTypeNumber(), elemOffset + e->getId(),
                                             e->getNodeIdsByInc(nodeOffset), 0);
    c->setSubdomainId(e->getSubdomainId());
  }
  if (_stl3d) target->_stl3d = true;
  return true;
}

// --- Output --------------------------------------------------------------------------------

namespace {

// Holds a stream's formatting, sets the C locale and 17 significant digits, and restores
// both afterwards. A stream in the C locale already keeps it: a file stream given a locale
// flushes what it holds, and once such a flush has failed (a full disk) the stream throws
// std::bad_cast at its next write and at the next change of locale, which would end the
// program from the destructor here.
class NumberFormat {
 public:
  explicit NumberFormat(std::ostream& os)
      : _os(os), _locale(os.getloc()), _flags(os.flags()), _precision(os.precision()),
        _relocated(!(_locale == std::locale::classic())) {
    // Another locale could write a decimal comma or group the digits, which would break the number
    // syntax of the files.
    if (_relocated) os.imbue(std::locale::classic());
    // Replaces the whole set of flags, so a fixed, hexadecimal or sign setting of the caller has
    // no effect. Without fixed or scientific the precision counts significant digits; 17 are
    // enough to read a double back exactly, for example 0.1 as 0.10000000000000001.
    os.flags(std::ios::dec);
    os.precision(17);
  }
  ~NumberFormat() {
    try {
      if (_relocated) _os.imbue(_locale);
    } catch (...) {
      // setstate throws in its turn when the stream has exceptions enabled for badbit, and nothing
      // may leave a destructor, hence the second try.
      try {
        _os.setstate(std::ios::badbit);  // the stream is broken: its writer sees it so
      } catch (...) {
      }
    }
    _os.flags(_flags);
    _os.precision(_precision);
  }
  NumberFormat(const NumberFormat&) = delete;
  NumberFormat& operator=(const NumberFormat&) = delete;

 private:
  std::ostream& _os;
  std::locale _locale;
  std::ios::fmtflags _flags;
  std::streamsize _precision;
  // Has to be declared after _locale: members are initialised in the order of declaration, and
  // this one is computed from the stored locale.
  bool _relocated;
};

// The VTU arrays are declared Int32, so counts, ids and offsets are tested before they are
// narrowed; 2147483647 is the largest that passes.
bool fitsInt32(std::size_t v) {
  return v <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
}

}  // namespace

// Writes the Piece element with points, cells and cell data, but leaves it open: the caller adds
// the closing tag and the elements around it. It returns false for values beyond 32 bits or a
// failed write and throws for an element it cannot express. In both cases part of the text may
// already be in the stream.
bool FEDisplayMesh::PrintVTU(std::ostream& os, int, mfem::VTKFormat format, bool,
                             int compressionLevel, bool) const {
  using mfem::WriteBinaryOrASCII;
  const char* signature =
      "bool kvMsh::FEDisplayMesh::PrintVTU(std::ostream&, int, mfem::VTKFormat, bool, int, bool) "
      "const";
  // Not used again by name; it holds the number format until the method returns, on the early
  // returns as well.
  const NumberFormat numbers(os);
  const bool ascii = format == mfem::VTKFormat::ASCII;
  const char* fmt = mfem::VTKFormatAttribute(format);
  // The arrays below are filled from this one list, so the entries at position i of offsets, types
  // and element ids describe the same cell.
  const VecFEDisplayElems cells = getAllElems();
  for (const FEDisplayElement* e : cells)
    if (!e) refuse(signature, "a null element");
  if (!fitsInt32(_nodes.size()) || !fitsInt32(cells.size())) return false;
  std::vector<char> buf;
  // In ASCII the values have gone straight to the stream and nothing is left to do. In the binary
  // formats they gather in buf, which has to be written and emptied at the end of each array, or
  // its bytes would run into the next one.
  auto flush = [&]() {
    return ascii || mfem::WriteBase64WithSizeAndClear(os, buf, compressionLevel);
  };

  os << "    <Piece NumberOfPoints=\"" << _nodes.size() << "\" NumberOfCells=\"" << cells.size()
     << "\">\n";
  os << "      <Points>\n";
  // The declared type has to match the width in which WriteBinaryOrASCII stores the coordinates:
  // four bytes for BINARY32, eight for the other binary format.
  os << "        <DataArray type=\""
     << (format == mfem::VTKFormat::BINARY32 ? "Float32" : "Float64")
     << "\" Name=\"Points\" NumberOfComponents=\"3\" format=\"" << fmt << "\">\n";
  for (std::size_t i = 0; i < _nodes.size(); ++i) {
    const FEDisplayNode* n = _nodes[i];
    WriteBinaryOrASCII(os, buf, n->x(), " ", format);
    WriteBinaryOrASCII(os, buf, n->y(), " ", format);
    WriteBinaryOrASCII(os, buf, n->z(), " ", format);
    if (ascii && i % 2 == 1) os << "\n";
  }
  if (_nodes.size() % 2 == 0) os << "\n";
  if (!flush()) return false;
  os << "        </DataArray>\n";
  os << "      </Points>\n";
  os << "      <Cells>\n";

  os << "        <DataArray type=\"Int32\" Name=\"connectivity\" format=\"" << fmt << "\">\n";
  std::vector<std::int32_t> offsets;
  offsets.reserve(cells.size());
  std::size_t total = 0;
  std::vector<unsigned int> ids;
  for (const FEDisplayElement* e : cells) {
    vtkNodeIds(e, ids);
    for (unsigned int id : ids) {
      if (!fitsInt32(id)) return false;
      WriteBinaryOrASCII(os, buf, static_cast<std::int32_t>(id), " ", format);
    }
    if (ascii) os << "\n";
    // VTK expects for each cell the end of its nodes in the connectivity, not the start. A
    // triangle followed by a quad gives the offsets 3 and 7.
    total += ids.size();
    if (!fitsInt32(total)) return false;
    offsets.push_back(static_cast<std::int32_t>(total));
  }
  if (!flush()) return false;
  os << "        </DataArray>\n";

  // Offsets, types and ids: ten to a line in ASCII, and a line break after the last.
  auto writeList = [&](auto value) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      WriteBinaryOrASCII(os, buf, value(i), " ", format);
      if (ascii && i % 10 == 9) os << "\n";
    }
    if (ascii) os << "\n";
    return flush();
  };
  os << "        <DataArray type=\"Int32\" Name=\"offsets\" format=\"" << fmt << "\">\n";
  if (!writeList([&](std::size_t i) { return offsets[i]; })) return false;
  os << "        </DataArray>\n";

  os << "        <DataArray type=\"UInt8\" Name=\"types\" format=\"" << fmt << "\">\n";
  // Checked ahead of the list, because the cast to one byte below would write the 0 for "no cell
  // type" like any other value.
  for (const FEDisplayElement* e : cells)
    if (vtkCellType(e->getTypeNumber()) == 0)
      refuse(signature, "no VTK cell for MSH type " + std::to_string(e->getTypeNumber()));
  if (!writeList([&](std::size_t i) {
        return static_cast<std::uint8_t>(vtkCellType(cells[i]->getTypeNumber()));
      }))
    return false;
  os << "        </DataArray>\n";
  os << "      </Cells>\n";

  os << "      <CellData Scalars=\"attribute\">\n";
  os << "        <DataArray type=\"Int32\" Name=\"element_id\" format=\"" << fmt << "\">\n";
  // The callback below has no way to report a failure, so the ids are tested before the first of
  // them is written.
  for (const FEDisplayElement* e : cells)
    if (!fitsInt32(e->getId())) return false;
  if (!writeList([&](std::size_t i) { return static_cast<std::int32_t>(cells[i]->getId()); }))
    return false;
  os << "        </DataArray>\n";
  os << "      </CellData>\n";
  // Reports write errors that the stream has collected on the way, such as a full disk.
  return static_cast<bool>(os);
}

// The extension is appended to the given name, so "part" is written as "part.vtu". The highOrder
// and boundary arguments are passed on, but the stream overload leaves them unnamed and they
// change nothing in the output.
bool FEDisplayMesh::PrintVTU(std::string fileName, mfem::VTKFormat format, bool highOrder,
                             int compressionLevel, bool boundary) const {
  MeshFileSave save(fileName + ".vtu");
  if (!save.open()) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: %s\n", save.getError().c_str());
    return false;
  }
  std::ostream& os = save.stream();
  // A reader needs the compressor attribute to know that the binary blocks are compressed, so it
  // is written for every level except 0, the one that means no compression.
  os << (compressionLevel == 0 ? "<VTKFile type=\"UnstructuredGrid\" version=\"0.1\">"
                               : "<VTKFile type=\"UnstructuredGrid\" version=\"0.1\" "
                                 "compressor=\"vtkZLibDataCompressor\">")
     << "\n";
  os << "  <UnstructuredGrid>\n";
  // On false the method returns without reaching commit. An element that the stream overload
  // refuses leaves this method as an exception instead.
  if (!PrintVTU(os, 1, format, highOrder, compressionLevel, boundary)) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: The mesh cannot be written to %s: an array is too large or the compression "
        "level %d is not one of -1 to 9.\n",
        save.getTarget().c_str(), compressionLevel);
    return false;
  }
  // Closes the Piece that the stream overload opened.
  os << "    </Piece>\n";
  os << "  </UnstructuredGrid>\n";
  os << "</VTKFile>\n";
  // Failures that show up only when the file is completed are reported here, so true means that
  // the commit succeeded too.
  if (!save.commit()) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: %s\n", save.getError().c_str());
    return false;
  }
  return true;
}

void FEDisplayMesh::writeVTK(std::ostream& os, bool points) const {
  const NumberFormat numbers(os);
  os << "# vtk DataFile Version 3.0\n"
     << "Generated by MFEM\n"
     << "ASCII\n"
     << "DATASET UNSTRUCTURED_GRID\n";
  if (!points) return;
  os << "POINTS " << _nodes.size() << " double\n";
  for (const FEDisplayNode* n : _nodes) os << n->x() << " " << n->y() << " " << n->z() << "\n";
  os.flush();
}

void FEDisplayMesh::PrintVTK(std::ostream& os) const { writeVTK(os, true); }

void FEDisplayMesh::PrintVTK(std::ostream& os, int, int) const { writeVTK(os, false); }

// --- Metrics -------------------------------------------------------------------------------

void FEDisplayMesh::serve(MeshDisplayStyle style, const VecFEDisplayElems& list,
                          std::vector<int>& types, std::vector<double>& values, double* lo,
                          double* hi) const {
  // Appends to types and values, so one call per list builds a continuous result. The limits are
  // widened rather than set; the caller has to initialise them, or pass null when no range is
  // wanted.
  for (const FEDisplayElement* e : list) {
    const ElementMetricsData& m = e->getMetrics();
    double v = 0.0;
    switch (style) {
      case DisplayElementId:
        v = e->getId();
        break;
      case DisplaySubdomainId:
        v = e->getSubdomainId();
        break;
      case DisplayElementQuality:
        v = m.elementQuality;
        break;
      case DisplayAspectRatio:
        v = m.aspectRatio;
        break;
      case DisplayJacobianRatio:
        v = m.jacobianRatio;
        break;
      case DisplayJacobianRatioCorner:
        v = m.jacobianRatioCornerNodes;
        break;
      case DisplayParallelDeviation:
        v = m.parallelDeviation;
        break;
      case DisplayMaxCornerAngle:
        v = m.maxCornerAngle;
        break;
      case DisplaySkewness:
        v = m.skewness;
        break;
      // Leaves the value at 0. fetch_mesh_metrics has already refused the styles that would end
      // here.
      default:
        break;
    }
    types.push_back(e->getTypeNumber());
    values.push_back(v);
    if (lo) *lo = std::min(*lo, v);
    if (hi) *hi = std::max(*hi, v);
  }
}

// Returns one type and one value per element, in the order of getAllElems. The two id styles cover
// the four lists; the measures cover just volumes and surfaces, so the result is then shorter than
// the number of elements.
bool FEDisplayMesh::fetch_mesh_metrics(MeshDisplayStyle style, std::vector<int>& types,
                                       std::vector<double>& values, kvRst::PairMinMax& range) {
  // Comes before the output vectors are cleared, so a refused style leaves the caller's data as it
  // was.
  switch (style) {
    case DisplayElementId:
    case DisplaySubdomainId:
    case DisplayElementQuality:
    case DisplayAspectRatio:
    case DisplayJacobianRatio:
    case DisplayJacobianRatioCorner:
    case DisplayParallelDeviation:
    case DisplayMaxCornerAngle:
    case DisplaySkewness:
      break;
    default:
      refuse(
          "bool kvMsh::FEDisplayMesh::fetch_mesh_metrics(MeshDisplayStyle, std::vector<int>&, "
          "std::vector<double>&, kvRst::PairMinMax&)",
          "display style " + std::to_string(style) + " serves no values");
  }
  types.clear();
  values.clear();
  const bool ids = style == DisplayElementId || style == DisplaySubdomainId;
  const auto cached = _metricRanges.find(style);
  // Starts with the limits reversed, so that the first value replaces both: the ids 4, 9, 2 end
  // with 2 and 9. The lower start of hi is the negated max, because min() of a floating type is
  // its smallest positive normal value.
  double lo = std::numeric_limits<double>::max(), hi = -std::numeric_limits<double>::max();
  // Ranges are computed here for ids alone. The range of a measure has to be supplied through
  // setElemDataMinMax.
  const bool computeRange = ids && cached == _metricRanges.end();
  for (const VecFEDisplayElems* list : {&_volumes, &_surfaces, &_lines, &_points}) {
    if (!ids && list != &_volumes && list != &_surfaces) continue;
    serve(style, *list, types, values, computeRange ? &lo : nullptr, computeRange ? &hi : nullptr);
  }
  // A stored range wins over the values just collected. An id range computed once is stored as
  // well and is served until clear() or setElemDataMinMax changes it. For a measure without a
  // stored range, the caller's range is left untouched.
  if (cached != _metricRanges.end()) {
    range = cached->second;
  } else if (computeRange) {
    range = kvRst::PairMinMax(lo, hi);
    _metricRanges[style] = range;
  }
  return true;
}

void FEDisplayMesh::setElemDataMinMax(MeshDisplayStyle style, double min, double max) {
  // Besides giving the range to fetch_mesh_metrics, the entry marks a measure as present for
  // hasMeshSolution, so it belongs after the measures have been computed. An earlier range of the
  // style is replaced.
  _metricRanges[style] = kvRst::PairMinMax(min, max);
}

bool FEDisplayMesh::hasMeshSolution(MeshDisplayStyle style) const {
  // Ids exist with the elements themselves, so these styles need no stored range.
  if (style == DisplayElementId || style == DisplaySubdomainId) return true;
  return _metricRanges.count(style) > 0;
}

}  // namespace kvMsh
