// The link graph of a project, the recompute in dependency order and the graph export.

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include <boost/graph/graphviz.hpp>
#include <boost/graph/strong_components.hpp>
#include <boost/graph/topological_sort.hpp>

#include "Application.h"
#include "Console.h"
#include "ExceptionHandler.h"
#include "Project.h"
#include "PropertyAdvEnum.h"
#include "PropertyCouple.h"
#include "PropertySelection.h"

namespace Obj {

void Project::buildLinkGraph(const std::vector<ProjectObject*>& objects, DependencyGraph& graph,
                             std::map<ProjectObject*, std::size_t>& vertexOf,
                             std::vector<ProjectObject*>& objectOf, bool followOutside) {
  graph.clear();
  vertexOf.clear();
  objectOf.clear();
  auto vertexFor = [&](ProjectObject* object) {
    const auto it = vertexOf.find(object);
    if (it != vertexOf.end()) return it->second;
    const std::size_t vertex = boost::add_vertex(graph);
    vertexOf[object] = vertex;
    objectOf.push_back(object);
    return vertex;
  };
  for (ProjectObject* object : objects) vertexFor(object);
  // The objects whose links make edges: the given ones and, when outside objects are
  // followed, every outside object in the order its vertex was made.
  const std::size_t linking = objects.size();
  std::vector<std::vector<ProjectObject*>> links;
  links.reserve(linking);
  for (std::size_t i = 0; i < objectOf.size() && (i < linking || followOutside); ++i) {
    links.push_back(objectOf[i]->get_objects_links_to());
    for (ProjectObject* linked : links.back()) vertexFor(linked);
  }
  for (std::size_t i = 0; i < links.size(); ++i) {
    for (ProjectObject* linked : links[i])
      boost::add_edge(vertexOf[objectOf[i]], vertexOf[linked], graph);
  }
}

void Project::_rebuild_dependency_graph() {
  // The recompute needs what the project's objects depend on in other projects too, so that
  // an object of another project runs before the objects here that link to it.
  std::vector<ProjectObject*> objectOf;
  buildLinkGraph(objectsInIdOrder(), mDependencyGraph, mVertexOfObject, objectOf, true);
}

void Project::clearErrors() {
  for (ProjectObjectExecReturn* record : mErrors) delete record;
  mErrors.clear();
}

void Project::appendError(ProjectObjectExecReturn* record, ProjectObject* object) {
  mErrors.push_back(record);
  if (object) object->setStatus(ProjectObject::Error, true);
}

void Project::forgetFailuresOf(const std::set<const ProjectObject*>& objects) {
  std::vector<ProjectObjectExecReturn*> kept;
  for (ProjectObjectExecReturn* record : mErrors) {
    if (record && record->object && objects.count(record->object)) {
      delete record;
    } else {
      kept.push_back(record);
    }
  }
  mErrors = std::move(kept);
}

namespace {

/// The vertices that lie on a cycle of links: members of a strong component of more than one
/// vertex, and vertices with a link to themselves.
std::set<std::size_t> verticesOnCycles(
    const boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS>& graph) {
  std::vector<std::size_t> component(boost::num_vertices(graph));
  boost::strong_components(graph, boost::make_iterator_property_map(
                                      component.begin(), boost::get(boost::vertex_index, graph)));
  std::map<std::size_t, std::size_t> sizes;
  for (std::size_t c : component) ++sizes[c];
  std::set<std::size_t> onCycles;
  for (std::size_t v = 0; v < component.size(); ++v) {
    if (sizes[component[v]] > 1) onCycles.insert(v);
  }
  auto [edge, end] = boost::edges(graph);
  for (; edge != end; ++edge) {
    if (boost::source(*edge, graph) == boost::target(*edge, graph)) {
      onCycles.insert(boost::source(*edge, graph));
    }
  }
  return onCycles;
}

/// A vertex name as DOT reads it back unchanged: a DOT identifier or number as it is, but for
/// the keywords of the language (in any case), which are no identifiers; any other text in
/// double quotes, with a backslash before each double quote and each backslash (a backslash
/// left alone would escape the closing quote, or be read as an escape of the label).
std::string dotName(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::set<std::string> keywords = {"node", "edge", "graph", "digraph", "subgraph", "strict"};
  if (!keywords.count(lower)) {
    const std::string plain = boost::escape_dot_string(name);
    if (plain == name) return name;
  }
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string Project::vertexLabel(const ProjectObject& object) const {
  std::string name = object.Label.get_value();
  if (object.get_project() == this) return name;
  const char* project = object.get_project() ? object.get_project()->get_name() : nullptr;
  return std::string(project ? project : "") + "#" + name;
}

void Project::refresh() {
  const ScopedCount recomputing(mRecomputing);
  clearErrors();
  _rebuild_dependency_graph();
  std::vector<std::size_t> order;
  try {
    boost::topological_sort(mDependencyGraph, std::back_inserter(order));
  } catch (const std::exception& error) {
    std::map<std::size_t, ProjectObject*> objectOf;
    for (const auto& [object, vertex] : mVertexOfObject) objectOf[vertex] = object;
    std::string labels;
    for (std::size_t vertex : verticesOnCycles(mDependencyGraph)) {
      ProjectObject* object = objectOf[vertex];
      if (!object) continue;
      // The objects of other projects are named with their project, as in the graph export;
      // they carry the failure in their own project's recompute.
      if (object->get_project() == this) {
        appendError(new ProjectObjectExecReturn("The links of this object form a cycle.", object),
                    object);
      }
      labels += (labels.empty() ? "" : ", ") + vertexLabel(*object);
    }
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Project::refresh: %s; the links of %s form a cycle, nothing was recomputed.\n",
        error.what(), labels.c_str());
    return;
  }
  mObjectOfVertex.clear();
  for (const auto& [object, vertex] : mVertexOfObject) mObjectOfVertex[vertex] = object;

  // The vertices whose object failed in this run, or was held back because something it links
  // to failed: they keep their touched marks, so the next recompute tries them again. Each with
  // the label of its object, which names it also once the object is gone (its project closed
  // while this one recomputes).
  std::map<std::size_t, std::string> unsettled;
  // The vertices of this project whose object was touched when the recompute reached it or
  // touched by its own run: what links to them runs. Their marks go as soon as they are done,
  // so that a mark a later run sets on them stays for the next recompute; a stopped recompute
  // puts back the marks it took, the object's and its properties'.
  std::set<std::size_t> changed;
  struct TakenMarks {
    bool object = false;
    std::vector<Property*> properties;
  };
  std::map<std::size_t, TakenMarks> taken;
  auto settle = [&](std::size_t vertex, ProjectObject* object) {
    if (object->get_project() != this) return;
    TakenMarks marks;
    marks.object = object->isTouched();
    std::vector<Property*> properties;
    object->get_property_array(properties);
    for (Property* property : properties) {
      if (property->isTouched()) marks.properties.push_back(property);
    }
    if (marks.object) changed.insert(vertex);
    object->setStatus(ProjectObject::Touched, false);
    object->get_property_state(Property::Touched, false);
    taken[vertex] = std::move(marks);
  };
  for (std::size_t vertex : order) {
    // An object of another project that this project depends on runs here too, before the
    // objects that link to it, when it or what it links to was touched.
    ProjectObject* object = mObjectOfVertex[vertex];
    if (!object) continue;
    // Nothing is computed from a failed result.
    const std::string* failedInput = nullptr;
    auto [input, inputsEnd] = boost::out_edges(vertex, mDependencyGraph);
    for (; input != inputsEnd && !failedInput; ++input) {
      const auto failed = unsettled.find(boost::target(*input, mDependencyGraph));
      if (failed != unsettled.end()) failedInput = &failed->second;
    }
    if (failedInput) {
      // An object of another project is named with its project, as in the cycle refusal.
      const std::string reason = "Not recomputed: '" + *failedInput + "', which it links to, failed.";
      appendError(new ProjectObjectExecReturn(reason.c_str(), object), object);
      unsettled[vertex] = vertexLabel(*object);
      continue;
    }
    bool run = object->always_run();
    if (!run) {
      auto [edge, end] = boost::out_edges(vertex, mDependencyGraph);
      for (; edge != end && !run; ++edge) {
        const std::size_t target = boost::target(*edge, mDependencyGraph);
        const ProjectObject* linked = mObjectOfVertex[target];
        run = linked && (changed.count(target) || linked->isTouched());
      }
    }
    const bool touched = object->isTouched();
    if (run) {
      if (_refresh_feature(object)) {
        for (const auto& [done, marks] : taken) {
          ProjectObject* doneObject = mObjectOfVertex[done];
          if (!doneObject) continue;
          if (marks.object) doneObject->setStatus(ProjectObject::Touched, true);
          for (Property* property : marks.properties) property->setStatus(Property::Touched, true);
        }
        mObjectOfVertex.clear();
        return;
      }
      if (object->testStatus(ProjectObject::Error)) {
        unsettled[vertex] = vertexLabel(*object);
        continue;
      }
    }
    if (touched) changed.insert(vertex);
    settle(vertex, object);
  }
  // The touched bits of other projects' objects stay for their own project's recompute, which
  // runs their dependants there. The unsettled objects here are touched, also one that ran only
  // because what it links to was touched.
  for (const auto& [vertex, object] : mObjectOfVertex) {
    if (!object || object->get_project() != this) continue;
    if (unsettled.count(vertex)) object->setStatus(ProjectObject::Touched, true);
  }
  mObjectOfVertex.clear();
}

bool Project::refresh_feature(ProjectObject* object) {
  clearErrors();
  return _refresh_feature(object);
}

bool Project::_refresh_feature(ProjectObject* object) {
  const ScopedCount recomputing(mRecomputing);
  Project* home = object->get_project();
  const ScopedCount homeRecomputing(home ? home->mRecomputing : mRecomputing);
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  const std::string id = std::to_string(object->getObjectId());
  try {
    ProjectObjectExecReturn* result = object->refresh();
    if (result == ProjectObject::StdReturn) {
      object->setStatus(ProjectObject::Error, false);
      return false;
    }
    result->object = object;
    appendError(result, object);
    return false;
  } catch (const Viraz::ExceptionAbortion& error) {
    error.ReportException();
    appendError(new ProjectObjectExecReturn("User abort", object), object);
    return true;
  } catch (const Viraz::ExceptionMemoryIssue& error) {
    console.Error("Memory exception in object '%s' thrown: %s\n", id.c_str(), error.what());
    appendError(new ProjectObjectExecReturn("Out of memory exception", object), object);
    return true;
  } catch (const Viraz::ExceptionHandler& error) {
    error.ReportException();
    appendError(new ProjectObjectExecReturn(error.what(), object), object);
    return false;
  } catch (const std::exception& error) {
    console.Warning("exception in Object \"%s\" thrown: %s\n", id.c_str(), error.what());
    appendError(new ProjectObjectExecReturn(error.what(), object), object);
    return false;
  } catch (...) {
    console.Error("Obj::Project::_refresh_feature(): Unknown exception in Object \"%s\" thrown\n",
                  id.c_str());
    appendError(new ProjectObjectExecReturn("Unknown exeption!", object), object);
    return true;
  }
}

void Project::destory_object_dependency(ProjectObject* object, bool deep) {
  if (object) PropertyAdvEnumBase::reset_selections_of(*this, *object);
  for (ProjectObject* owner : objectsInIdOrder()) {
    const bool ownedByRemoved = owner == object;
    // Every property, also one of a later class that has the name of one of its parent's.
    std::vector<Property*> properties;
    owner->get_property_array(properties);
    for (Property* property : properties) {
      if (auto* selection = dynamic_cast<PropertySelection*>(property)) {
        if (selection->remove_object_no_event(object)) selection->clear_previous_values_no_event();
      } else if (auto* couple = dynamic_cast<PropertyCouple*>(property)) {
        if (couple->get_value() == object || (deep && ownedByRemoved)) couple->set_value(nullptr);
      } else if (auto* coupleSub = dynamic_cast<PropertyCoupleSub*>(property)) {
        if (coupleSub->get_value() == object || (deep && ownedByRemoved)) {
          coupleSub->set_value(nullptr, {});
        }
      } else if (auto* array = dynamic_cast<PropertyCoupleArray*>(property)) {
        if (deep && ownedByRemoved) {
          array->set_values({});
        } else {
          // Every entry goes: one left behind would point at a deleted object.
          if (std::find(array->objects.begin(), array->objects.end(), object) != array->objects.end()) {
            std::vector<ProjectObject*> kept;
            for (ProjectObject* entry : array->objects) {
              if (entry != object) kept.push_back(entry);
            }
            array->set_values(kept);
          }
        }
      } else if (auto* subArray = dynamic_cast<PropertyCoupleSubArray*>(property)) {
        if (deep && ownedByRemoved) {
          subArray->set_values(std::vector<ProjectObject*>(), std::vector<std::string>());
        } else if (std::find(subArray->objects.begin(), subArray->objects.end(), object) !=
                   subArray->objects.end()) {
          // The two lists may differ in length: an entry goes with its name where it has one,
          // and every other object and name stays in its place.
          std::vector<ProjectObject*> keptObjects;
          std::vector<std::string> keptNames;
          const std::size_t count = std::max(subArray->objects.size(), subArray->names.size());
          for (std::size_t i = 0; i < count; ++i) {
            const bool hasObject = i < subArray->objects.size();
            if (hasObject && subArray->objects[i] == object) continue;
            if (hasObject) keptObjects.push_back(subArray->objects[i]);
            if (i < subArray->names.size()) keptNames.push_back(subArray->names[i]);
          }
          subArray->set_values(keptObjects, keptNames);
        }
      }
    }
  }
}

void Project::releaseLinksTo(const std::vector<ProjectObject*>& objects) {
  const std::set<const ProjectObject*> leaving(objects.begin(), objects.end());
  forgetFailuresOf(leaving);
  // A recompute running here passes over them.
  for (auto& entry : mObjectOfVertex) {
    if (leaving.count(entry.second)) entry.second = nullptr;
  }
  // Only the leaving objects that something here links to or selects are cleared.
  std::set<ProjectObject*> linked;
  for (ProjectObject* owner : mObjects) {
    if (leaving.count(owner)) continue;
    for (ProjectObject* target : owner->get_objects_links_to()) {
      if (leaving.count(target)) linked.insert(target);
    }
    std::vector<Property*> properties;
    owner->get_property_array(properties);
    for (const Property* property : properties) {
      if (const auto* selection = dynamic_cast<const PropertySelection*>(property)) {
        for (ProjectObject* target : selection->objects) {
          if (leaving.count(target)) linked.insert(target);
        }
      }
    }
  }
  for (ProjectObject* target : linked) destory_object_dependency(target, false);
}

std::vector<ProjectObject*> Project::get_linked_objects(const ProjectObject* object) const {
  std::vector<ProjectObject*> linking;
  for (ProjectObject* owner : objectsInIdOrder()) {
    for (const ProjectObject* linked : owner->get_objects_links_to()) {
      if (linked == object) linking.push_back(owner);
    }
  }
  return linking;
}

std::vector<ProjectObject*> Project::get_dependency_graph(
    const std::vector<ProjectObject*>& objects) const {
  DependencyGraph graph;
  std::map<ProjectObject*, std::size_t> vertexOf;
  std::vector<ProjectObject*> objectOf;
  buildLinkGraph(mObjects, graph, vertexOf, objectOf);
  try {
    std::vector<std::size_t> order;
    boost::topological_sort(graph, std::back_inserter(order));
  } catch (const std::exception&) {
    return {};
  }
  std::set<std::size_t> collected;
  std::vector<std::size_t> pending;
  for (ProjectObject* object : objects) {
    const auto it = vertexOf.find(object);
    if (it != vertexOf.end()) pending.push_back(it->second);
  }
  while (!pending.empty()) {
    const std::size_t vertex = pending.back();
    pending.pop_back();
    if (!collected.insert(vertex).second) continue;
    auto [edge, end] = boost::out_edges(vertex, graph);
    for (; edge != end; ++edge) pending.push_back(boost::target(*edge, graph));
  }
  std::vector<ProjectObject*> result;
  for (std::size_t vertex : collected) result.push_back(objectOf[vertex]);
  return result;
}

void Project::export_graphviz(std::ostream& out) const {
  if (mObjectMap.empty()) return;
  DependencyGraph graph;
  std::map<ProjectObject*, std::size_t> vertexOf;
  std::vector<ProjectObject*> objectOf;
  buildLinkGraph(objectsInIdOrder(), graph, vertexOf, objectOf);
  out << "digraph G {" << std::endl;
  for (std::size_t vertex = 0; vertex < objectOf.size(); ++vertex) {
    out << vertex << "[label=" << dotName(vertexLabel(*objectOf[vertex])) << "];" << std::endl;
  }
  for (std::size_t vertex = 0; vertex < objectOf.size(); ++vertex) {
    auto [edge, end] = boost::out_edges(vertex, graph);
    for (; edge != end; ++edge) out << vertex << "->" << boost::target(*edge, graph) << " ;" << std::endl;
  }
  out << "}" << std::endl;
}

}  // namespace Obj
