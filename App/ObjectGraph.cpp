/*
 * Keeps a directed graph of root, projects and objects and hands out the ids that name them. Both
 * add_vertex forms end in addVertexWithId, which stores the vertex, indexes it by id and by object
 * address, and links it below a parent picked by class name through getParentType. Queries start
 * from an id in mIdToVertex and follow edges, while removal starts from an object address. The
 * root has to be added before the projects, or their parent id finds nothing and they get no edge.
 * Vertices sit in linked lists, so the descriptors held in both maps stay valid when other
 * vertices are removed.
 */
#include "ObjectGraph.h"

#include <algorithm>
#include <cstring>

#include "ExceptionHandler.h"

namespace nsGraph {

Graph::Graph() = default;

Graph::~Graph() = default;

unsigned int Graph::add_root_vertex() {
  Vertex root = boost::add_vertex(VertexProperty(0, VertexRoot, "Obj::Application", nullptr), mGraph);
  mIdToVertex[0] = root;
  return 0;
}

unsigned int Graph::add_vertex(unsigned int parent, eVertexType type, const char* name,
                               Obj::PropertyDS* object) {
  return addVertexWithId(parent, uniqueObjectIdGenerator(), type, name, object);
}

// The id counter is not advanced here. Unless updateUniqueObjectId is told of a larger id, the
// counter can later hand out the same one.
unsigned int Graph::add_vertex(unsigned int parent, unsigned int id, eVertexType type,
                               const char* name, Obj::PropertyDS* object) {
  return addVertexWithId(parent, id, type, name, object);
}

// Parallel edges are allowed: linking the same pair twice stores two edges, and get_children then
// lists the target twice.
void Graph::addEdgeBetween(Vertex from, Vertex to) {
  boost::add_edge(from, to, EdgeProperty(uniqueEdgeIdGenerator()), mGraph);
}

unsigned int Graph::addVertexWithId(unsigned int parent, unsigned int id, eVertexType type,
                                    const char* name, Obj::PropertyDS* object) {
  const std::string vertexName = name ? name : "";
  // A vertex that still names this address belongs to a project or object destroyed without
  // its vertex being taken out: the new one at the same address must not be taken for it.
  if (object) remove_vertices_of({object});
  Vertex vertex = boost::add_vertex(VertexProperty(id, type, vertexName, object), mGraph);
  mIdToVertex[id] = vertex;
  if (object) mVertexOfObject[object] = vertex;
  const auto parentIt = mIdToVertex.find(parent);
  if (type == VertexProject) {
    if (parentIt != mIdToVertex.end()) addEdgeBetween(parentIt->second, vertex);
    return id;
  }
  // For an object, `parent` is the id of its project, not of its direct parent. A
  // "Fem::FemMeshSizing" is placed by looking among the project's children for a vertex named
  // "Fem::FemMeshGroup".
  if (type == VertexObject) {
    if (parentIt == mIdToVertex.end()) return id;
    const std::string parentType = getParentType(vertexName.c_str());
    if (parentType == "Obj::Project") {
      addEdgeBetween(parentIt->second, vertex);
      return id;
    }
    auto [edge, end] = boost::out_edges(parentIt->second, mGraph);
    for (; edge != end; ++edge) {
      Vertex child = boost::target(*edge, mGraph);
      // The first match in edge order wins, so with two such groups the object goes below the one
      // linked first. Without a match the vertex stays in the graph with no incoming edge.
      if (mGraph[child].name == parentType) {
        addEdgeBetween(child, vertex);
        break;
      }
    }
    return id;
  }
  return 0;
}

void Graph::remove_vertices_of(const std::vector<const Obj::PropertyDS*>& objects) {
  std::vector<Vertex> doomed;
  for (const Obj::PropertyDS* object : objects) {
    const auto found = object ? mVertexOfObject.find(object) : mVertexOfObject.end();
    if (found == mVertexOfObject.end()) continue;
    doomed.push_back(found->second);
    // Erasing at once also handles duplicates: a second mention of the same object finds nothing,
    // so its vertex is not removed twice.
    mVertexOfObject.erase(found);
  }
  // Parents before their children: taking an edge out searches the edge list of the vertex at
  // its other end, and a project's list holds an edge to each of its objects; once the parent
  // is gone, its children's edges are gone with it.
  std::vector<std::pair<std::size_t, Vertex>> ordered;
  for (Vertex vertex : doomed) {
    // Projects get the largest possible rank and the rest their count of outgoing edges: a
    // project, a group of three and a leaf rank maximum, 3 and 0, and go in that order.
    const std::size_t rank = mGraph[vertex].type == VertexProject ? ~std::size_t(0) : boost::out_degree(vertex, mGraph);
    ordered.emplace_back(rank, vertex);
  }
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [rank, vertex] : ordered) {
    // The id may index a later vertex by now (ids are given again once every project closed).
    const auto indexed = mIdToVertex.find(mGraph[vertex].id);
    if (indexed != mIdToVertex.end() && indexed->second == vertex) mIdToVertex.erase(indexed);
    // Boost requires a vertex to have no edges left when it is removed, so this has to come first.
    boost::clear_vertex(vertex, mGraph);
    boost::remove_vertex(vertex, mGraph);
  }
}

// Scans the vertices instead of using mVertexOfObject. A null object matches the first vertex
// stored without one, such as the root.
bool Graph::findVertexOf(const Obj::PropertyDS* object, Vertex& found) const {
  auto [vertex, end] = boost::vertices(mGraph);
  for (; vertex != end; ++vertex) {
    if (mGraph[*vertex].object == object) {
      found = *vertex;
      return true;
    }
  }
  return false;
}

void Graph::add_edge(const Obj::PropertyDS* from, const Obj::PropertyDS* to) {
  Vertex source, target;
  if (findVertexOf(from, source) && findVertexOf(to, target)) addEdgeBetween(source, target);
}

// An unknown id gives an empty list, the same answer as for a vertex without children.
void Graph::get_children(unsigned int id, std::vector<unsigned int>& out) const {
  out.clear();
  const auto it = mIdToVertex.find(id);
  if (it == mIdToVertex.end()) return;
  auto [edge, end] = boost::out_edges(it->second, mGraph);
  for (; edge != end; ++edge) out.push_back(mGraph[boost::target(*edge, mGraph)].id);
}

void Graph::get_adjacentObjectIdList(unsigned int id, std::vector<unsigned int>& out) const {
  get_children(id, out);
}

void Graph::get_parents(unsigned int id, std::vector<unsigned int>& out) const {
  out.clear();
  const auto it = mIdToVertex.find(id);
  if (it == mIdToVertex.end()) return;
  auto [edge, end] = boost::in_edges(it->second, mGraph);
  for (; edge != end; ++edge) out.push_back(mGraph[boost::source(*edge, mGraph)].id);
}

// Ids are tried in ascending order, so the smallest match is returned. 0 means not found, but is
// also the root's id.
unsigned int Graph::get_objectId(eVertexType type, const Obj::PropertyDS* object) const {
  for (const auto& [id, vertex] : mIdToVertex) {
    if (mGraph[vertex].type == type && mGraph[vertex].object == object) return id;
  }
  return 0;
}

Graph::Vertex Graph::get_descriptor(Obj::PropertyDS*) const {
  return boost::graph_traits<GraphType>::null_vertex();
}

Graph::Edge Graph::get_descriptor(Obj::PropertyDS*, Obj::PropertyDS*) const { return Edge(); }

unsigned int Graph::uniqueObjectIdGenerator() {
  // Checked before the increment, so a throw leaves the counter as it was. The first id after a
  // reset is 1, which keeps 0 for the root.
  if (mMaxObjectId >= lastObjectId) {
    throw Viraz::ExceptionHandler("No object id is left: every id up to " +
                                  std::to_string(lastObjectId) + " is given out.");
  }
  return ++mMaxObjectId;
}

unsigned int Graph::uniqueEdgeIdGenerator() { return ++mMaxEdgeId; }

// Only ever raises the counter: at 5, an id of 9 makes the next one 10, while an id of 3 changes
// nothing.
void Graph::updateUniqueObjectId(unsigned int id) {
  if (id > mMaxObjectId) mMaxObjectId = id;
}

void Graph::updateUniqueEdgeId(unsigned int id) {
  if (id > mMaxEdgeId) mMaxEdgeId = id;
}

// Vertices and maps are left alone, so an id given out again takes over the mIdToVertex entry of
// an older vertex.
void Graph::resetMaxIds() {
  mMaxObjectId = 0;
  mMaxEdgeId = 0;
}

std::string Graph::getParentType(const char* className) {
  struct Row {
    std::vector<const char*> classes;
    const char* parent;
  };
  // The parent strings are compared with stored vertex names in addVertexWithId, so both must be
  // spelled alike.
  static const Row rows[] = {
      {{"Geom::Box", "Fem::FemPart", "Geom::Cylinder", "Mesh::MeshFeature", "Geom::ShapeFeature",
        "Fem::FemSurfaceMesh"},
       "Fem::FemGeomtry"},
      {{"Fem::FemStudy", "Fem::FemSolution", "Fem::FemMeshGroup", "Fem::FemConnections",
        "Fem::FemGeometryGroup", "Obj::ProjectObjectGroup"},
       "Obj::Project"},
      {{"Fem::FemMeshMethods", "Fem::FemMeshSizing", "Fem::FemMeshFace", "Fem::FemMeshEdit"},
       "Fem::FemMeshGroup"},
      {{"Fem::FemStudySettings", "Fem::FemBoundaryCondition", "Fem::FemIC",
        "Fem::ConstraintForce", "Fem::ConstraintFixed", "Fem::Constraint"},
       "Fem::FemStudy"},
      {{"Fem::FemResultObject"}, "Fem::FemSolution"},
  };
  if (className) {
    for (const Row& row : rows) {
      for (const char* name : row.classes) {
        if (std::strcmp(name, className) == 0) return row.parent;
      }
    }
  }
  // Null and unlisted names land here, which places such objects directly below their project.
  return "Obj::Project";
}

}  // namespace nsGraph
