#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/graph/adjacency_list.hpp>

namespace Obj {
class PropertyDS;
}

namespace nsGraph {

enum eVertexType : std::int32_t {
  VertexNone = 0,
  VertexRoot = 1,
  VertexProject = 2,
  VertexObject = 3
};

struct VertexProperty {
  VertexProperty() = default;
  VertexProperty(unsigned int id, eVertexType type, const std::string& name, Obj::PropertyDS* object)
      : id(id), type(type), name(name), object(object) {}

  unsigned int id = 0;
  eVertexType type = VertexNone;
  std::string name;
  Obj::PropertyDS* object = nullptr;
};

struct EdgeProperty {
  EdgeProperty() = default;
  explicit EdgeProperty(unsigned int id) : id(id) {}

  unsigned int id = 0;
  unsigned int reserved = 0;
};

/// The application's graph of the model (root, projects, objects) and the id source of the
/// model: every project and object takes its id from the object counter, so ids are unique
/// across all open projects. The vertex of a project or an object goes with its edges when the
/// project or object is destroyed (remove_vertices_of): a session that makes and drops objects
/// for hours keeps a graph of what is open, not of everything it ever made.
class Graph {
 public:
  using GraphType = boost::adjacency_list<boost::listS, boost::listS, boost::bidirectionalS,
                                          VertexProperty, EdgeProperty>;
  using Vertex = GraphType::vertex_descriptor;
  using Edge = GraphType::edge_descriptor;

  Graph();
  ~Graph();
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  unsigned int add_root_vertex();
  unsigned int add_vertex(unsigned int parent, eVertexType type, const char* name,
                          Obj::PropertyDS* object);
  unsigned int add_vertex(unsigned int parent, unsigned int id, eVertexType type,
                          const char* name, Obj::PropertyDS* object);
  void add_edge(const Obj::PropertyDS* from, const Obj::PropertyDS* to);
  /// Takes the vertices of the given projects and objects out of the graph, with every edge
  /// that meets them; those without a vertex are passed over. Their ids are not given again
  /// by the counter for it.
  void remove_vertices_of(const std::vector<const Obj::PropertyDS*>& objects);
  /// The number of vertices, the root's included.
  std::size_t vertex_count() const { return boost::num_vertices(mGraph); }

  void get_children(unsigned int id, std::vector<unsigned int>& out) const;
  void get_adjacentObjectIdList(unsigned int id, std::vector<unsigned int>& out) const;
  void get_parents(unsigned int id, std::vector<unsigned int>& out) const;
  unsigned int get_objectId(eVertexType type, const Obj::PropertyDS* object) const;
  Vertex get_descriptor(Obj::PropertyDS* object) const;
  Edge get_descriptor(Obj::PropertyDS* from, Obj::PropertyDS* to) const;

  /// The largest id of a project or an object: the largest the counter hands out (it never
  /// wraps round to 0 or to ids in use; past it, making a project or an object fails) and the
  /// largest a project file may store (a larger one is refused when a file is read, and a save
  /// that would store one fails). Ids stay positive as signed 32-bit values.
  static constexpr unsigned int lastObjectId = 0x7FFFFFFFu;

  /// The next object id; throws Viraz::ExceptionHandler when no id is left.
  unsigned int uniqueObjectIdGenerator();
  unsigned int uniqueEdgeIdGenerator();
  void updateUniqueObjectId(unsigned int id);
  void updateUniqueEdgeId(unsigned int id);
  void resetMaxIds();
  unsigned int getMaxObjectId() const { return mMaxObjectId; }

  /// The class name of the parent of an object of class `className`.
  static std::string getParentType(const char* className);

 private:
  unsigned int addVertexWithId(unsigned int parent, unsigned int id, eVertexType type,
                               const char* name, Obj::PropertyDS* object);
  void addEdgeBetween(Vertex from, Vertex to);
  bool findVertexOf(const Obj::PropertyDS* object, Vertex& found) const;

  GraphType mGraph;
  std::map<unsigned int, Vertex> mIdToVertex;
  /// The vertex of each project and object that has one.
  std::unordered_map<const Obj::PropertyDS*, Vertex> mVertexOfObject;
  unsigned int mMaxObjectId = 0;
  unsigned int mMaxEdgeId = 0;
};

}  // namespace nsGraph
