// The object graph: ids for projects and objects, parent edges by class, counters.

#include <gtest/gtest.h>

#include "ObjectGraph.h"

using nsGraph::Graph;

// Ids count up from the root's 0: project 1, study 2, condition 3, sizing 4. The condition is
// added under the project, yet its parent is the study, since edges follow the class name. The
// sizing gets no parent at all here.
TEST(ObjectGraph, IdsAndParentEdges) {
  Graph graph;
  EXPECT_EQ(graph.add_root_vertex(), 0u);
  const unsigned int project = graph.add_vertex(0, nsGraph::VertexProject, "Project", nullptr);
  EXPECT_EQ(project, 1u);
  std::vector<unsigned int> ids;
  graph.get_children(0, ids);
  EXPECT_EQ(ids, std::vector<unsigned int>{1});

  const unsigned int study = graph.add_vertex(project, nsGraph::VertexObject, "Fem::FemStudy", nullptr);
  const unsigned int condition =
      graph.add_vertex(project, nsGraph::VertexObject, "Fem::FemBoundaryCondition", nullptr);
  graph.get_parents(condition, ids);
  EXPECT_EQ(ids, std::vector<unsigned int>{study});
  const unsigned int sizing = graph.add_vertex(project, nsGraph::VertexObject, "Fem::FemMeshSizing", nullptr);
  graph.get_parents(sizing, ids);
  EXPECT_TRUE(ids.empty());
  // An unknown id gives an empty list, not an error.
  graph.get_parents(999, ids);
  EXPECT_TRUE(ids.empty());

  // A root-type vertex uses up an id and answers 0.
  EXPECT_EQ(graph.add_vertex(0, nsGraph::VertexRoot, "x", nullptr), 0u);
  // The refused vertex took 5, so the next id is 6.
  EXPECT_EQ(graph.uniqueObjectIdGenerator(), 6u);

  graph.updateUniqueObjectId(40);
  EXPECT_EQ(graph.uniqueObjectIdGenerator(), 41u);
  // Raising to 40 made the next id 41; a lower value such as 5 does not take the counter back, so
  // 42 follows.
  graph.updateUniqueObjectId(5);
  EXPECT_EQ(graph.uniqueObjectIdGenerator(), 42u);
  graph.resetMaxIds();
  EXPECT_EQ(graph.add_vertex(0, nsGraph::VertexProject, "Again", nullptr), 1u);
}

// Names are compared whole and by case: the lower-case spelling falls back to Obj::Project, as an
// unknown name does.
TEST(ObjectGraph, ParentTypesMatchWholeNamesOnly) {
  const struct {
    const char* name;
    const char* parent;
  } cases[] = {
      {"Fem::ConstraintForce", "Fem::FemStudy"},   {"fem::constraintforce", "Obj::Project"},
      {"Geom::Box", "Fem::FemGeomtry"},            {"Fem::FemMeshEdit", "Fem::FemMeshGroup"},
      {"Fem::FemResultObject", "Fem::FemSolution"}, {"Obj::ProjectObjectGroup", "Obj::Project"},
      {"Anything", "Obj::Project"},
  };
  for (const auto& c : cases) EXPECT_EQ(Graph::getParentType(c.name), c.parent) << c.name;
}
