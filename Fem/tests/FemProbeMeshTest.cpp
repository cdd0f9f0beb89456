// The probe's node ids on a box meshed by the built mesher (gmsh inside): two faces that share an edge count
// the edge's nodes once, ascending, after what the list held; refused and empty scopings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "Application.h"
#include "Fem/FemProbeObject.h"
#include "Fem/FemRstKinds.h"
#include "FemTestSupport.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "pqAnimationScene.h"
#include "MeshGroupSupport.h"
#include "PreferenceManager.h"

namespace {

using meshgroup::MeshGroupTest;

Viraz::PreferenceManager& preferences() { return *Obj::Application::getPrefMgr(); }

TEST_F(MeshGroupTest, AProbeCountsTheNodesOfItsFacesOnce) {
  Fem::FemPart* box = addBox(project, 2, 2, 2, "Box");
  // The built mesher (gmsh inside) writes the map of faces, edges and vertices to elements.
  group->MaximumSize.set_value(0.7);
  group->run_global_mesh();
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId()));

  auto* probe = dynamic_cast<Fem::FemProbeObject*>(project->add_object("Fem::FemProbeReactionForce", "Probe"));
  ASSERT_NE(probe, nullptr);
  const auto nodesOf = [&](const std::vector<std::string>& names, std::vector<unsigned int> start = {}) {
    probe->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>(names.size(), box), names);
    EXPECT_TRUE(probe->getNodeIdsByScoping(start));
    return start;
  };
  // Face1 (x = 0) and Face3 (y = 0) share the edge x = y = 0.
  const std::vector<unsigned int> a = nodesOf({"Face1"}), b = nodesOf({"Face3"});
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  std::set<unsigned int> expected(a.begin(), a.end());
  expected.insert(b.begin(), b.end());
  const std::size_t shared = a.size() + b.size() - expected.size();
  EXPECT_GE(shared, 2u);  // at least the edge's two corners
  const std::vector<unsigned int> both = nodesOf({"Face1", "Face3"});
  EXPECT_EQ(both, std::vector<unsigned int>(expected.begin(), expected.end()));
  EXPECT_TRUE(std::is_sorted(both.begin(), both.end()));
  // Appended after what the list held; a whole body adds nothing; an unknown name is skipped.
  const std::vector<unsigned int> appended = nodesOf({"Face1", "Body1", "Nothing7"}, {999999});
  ASSERT_EQ(appended.size(), a.size() + 1);
  EXPECT_EQ(appended.front(), 999999u);
  EXPECT_TRUE(nodesOf({"Body1"}).empty());

  // Five objects and four names, or no selection: refused, the list untouched.
  std::vector<unsigned int> untouched{1, 2};
  probe->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>(5, box), {"Face1", "Face2", "Face3", "Face4"});
  EXPECT_FALSE(probe->getNodeIdsByScoping(untouched));
  probe->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{}, {});
  EXPECT_FALSE(probe->getNodeIdsByScoping(untouched));
  EXPECT_EQ(untouched, (std::vector<unsigned int>{1, 2}));
  EXPECT_FALSE(probe->hasValidScoping());

  // A change of the selection looks its entities up on the shape and marks the probe modified.
  femtest::ConsoleCapture console;
  probe->clearDirtyFlag();
  probe->Geometry.set_values(std::vector<Obj::ProjectObject*>{box, box}, {"Edge1", "Face2"});
  EXPECT_TRUE(console.errors.empty()) << console.transcript();
  EXPECT_TRUE(probe->getDirty());
  EXPECT_TRUE(probe->hasValidScoping());
}

// Every node a probe names on a face, edge or vertex of a meshed box lies on that entity: the
// plane of the face, the line of the edge, the corner; and a face names every node of the mesh
// in its plane, the mid-side nodes of a quadratic mesh too.
TEST_F(MeshGroupTest, AProbesNodesLieOnItsEntity) {
  const double size = 2.0;
  Fem::FemPart* box = addBox(project, size, size, size, "Box");
  for (bool quadratic : {false, true}) {
    SCOPED_TRACE(quadratic ? "quadratic" : "linear");
    group->Quadratic.set_value(quadratic);
    group->MaximumSize.set_value(0.7);
    group->run_global_mesh();
    ASSERT_TRUE(group->isPartMeshed(box->getObjectId()));
    const KMESHMesh* mesh = group->getKMeshByPartId(box->getObjectId());
    ASSERT_NE(mesh, nullptr);
    const KMESHDataMesh* data = mesh->get_data_mesh();
    auto* probe = dynamic_cast<Fem::FemProbeObject*>(
        project->add_object("Fem::FemProbeReactionForce", "Probe"));
    ASSERT_NE(probe, nullptr);
    const struct {
      const char* prefix;
      int count;
      int boundCoordinates;  // coordinates at 0 or at the size
    } kinds[] = {{"Face", 6, 1}, {"Edge", 12, 2}, {"Vertex", 8, 3}};
    for (const auto& k : kinds) {
      for (int index = 1; index <= k.count; ++index) {
        const std::string name =
            (k.prefix == std::string("Vertex") ? std::string("Vert") : std::string(k.prefix)) +
            std::to_string(index);
        SCOPED_TRACE(name);
        std::vector<unsigned int> ids;
        probe->Geometry.set_values_no_event({box}, {name});
        ASSERT_TRUE(probe->getNodeIdsByScoping(ids));
        ASSERT_FALSE(ids.empty());
        if (k.boundCoordinates == 3) {
          EXPECT_EQ(ids.size(), 1u);
        }
        // The coordinates that all the nodes share at a bound of the box.
        std::vector<int> shared{0, 1, 2};
        std::vector<double> level(3, -1.0);
        for (unsigned int id : ids) {
          const KMDataMeshNode* n = data->get_node_by_id(int(id));
          ASSERT_NE(n, nullptr) << "node " << id;
          const double xyz[3] = {n->X(), n->Y(), n->Z()};
          std::vector<int> keep;
          for (int axis : shared) {
            const bool bound = std::abs(xyz[axis]) < 1e-9 || std::abs(xyz[axis] - size) < 1e-9;
            if (!bound) continue;
            if (level[axis] < 0) level[axis] = xyz[axis];
            if (std::abs(level[axis] - xyz[axis]) < 1e-9) keep.push_back(axis);
          }
          shared = keep;
        }
        EXPECT_EQ(int(shared.size()), k.boundCoordinates);
        if (k.boundCoordinates == 1 && shared.size() == 1) {
          std::size_t inPlane = 0;
          for (KMDataNodeIteratorPtr it = data->get_nodes_iterator(); it->more();) {
            const KMDataMeshNode* n = it->next();
            const double xyz[3] = {n->X(), n->Y(), n->Z()};
            if (std::abs(xyz[shared[0]] - level[shared[0]]) < 1e-9) ++inPlane;
          }
          EXPECT_EQ(ids.size(), inPlane);
        }
      }
    }
  }
}

// A probe's node ids are those of the solved mesh: a second part's come after the first part's
// nodes, and a part outside that mesh (suppressed) gives none, not its own numbers, which there
// belong to the nodes of another part.
TEST_F(MeshGroupTest, AProbeNamesOnlyNodesOfTheSolvedMeshOfItsParts) {
  Fem::FemPart* first = addBox(project, 2, 2, 2, "First");
  Fem::FemPart* second = addBox(project, 2, 2, 2, "Second");
  group->MaximumSize.set_value(0.7);
  group->run_global_mesh();
  ASSERT_TRUE(group->isPartMeshed(first->getObjectId()));
  ASSERT_TRUE(group->isPartMeshed(second->getObjectId()));
  const kvMsh::KorvanMesh* firstMesh = group->getKorvanMesh(first->getObjectId());
  ASSERT_NE(firstMesh, nullptr);
  const unsigned int firstNodes = firstMesh->getMaxNodeId();

  auto* probe = dynamic_cast<Fem::FemProbeObject*>(project->add_object("Fem::FemProbeReactionForce", "Probe"));
  ASSERT_NE(probe, nullptr);
  const auto nodesOf = [&](const std::vector<Obj::ProjectObject*>& objects, const std::vector<std::string>& names) {
    std::vector<unsigned int> ids;
    probe->Geometry.set_values_no_event(objects, names);
    EXPECT_TRUE(probe->getNodeIdsByScoping(ids));
    return ids;
  };
  const std::vector<unsigned int> own = nodesOf({first}, {"Face1"});
  const std::vector<unsigned int> other = nodesOf({second}, {"Face1"});
  ASSERT_FALSE(own.empty());
  ASSERT_FALSE(other.empty());
  EXPECT_LE(own.back(), firstNodes);
  EXPECT_GT(other.front(), firstNodes);

  second->suppress();
  ASSERT_TRUE(second->isSuppressed());
  EXPECT_TRUE(nodesOf({second}, {"Face1"}).empty());
  EXPECT_EQ(nodesOf({first, second}, {"Face1", "Face1"}), own);
}

// A change of the model after a solve leaves the solution's probes and results unevaluated, so
// that no value of the run before stands as valid: a part of the probe suppressed, another part
// suppressed, the parts meshed anew, the probe's part removed. The probe then names the nodes of
// the mesh now held: none of a suppressed part, none of a removed one (its selection is empty),
// and those of the new mesh after a new meshing.
TEST_F(MeshGroupTest, AChangeOfTheModelLeavesProbesAndResultsUnevaluated) {
  Fem::FemPart* box = addBox(project, 2, 2, 2, "Box");
  Fem::FemPart* other = addBox(project, 1, 1, 1, "Other");
  group->MaximumSize.set_value(0.7);
  group->run_global_mesh();
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId()));
  ASSERT_TRUE(group->isPartMeshed(other->getObjectId()));
  Fem::FemStudy* study = nullptr;
  Fem::FemSolution* solution = nullptr;
  readyToSolve(study, solution);
  ASSERT_FALSE(HasFailure());
  const auto nodesOf = [](const Fem::FemProbeObject& probe, bool& resolved) {
    std::vector<unsigned int> ids;
    resolved = probe.getNodeIdsByScoping(ids);
    return ids;
  };
  enum class Nodes { None, Same, Some };
  const struct {
    const char* what;
    std::function<void()> change;
    bool resolved;
    Nodes nodes;
  } cases[] = {
      {"its part suppressed", [&] { box->suppress(); }, true, Nodes::None},
      {"another part suppressed", [&] { other->suppress(); }, true, Nodes::Same},
      {"meshed anew", [&] { group->MaximumSize.set_value(0.5); group->run_global_mesh(); }, true, Nodes::Some},
      {"its part removed", [&] { project->removeObject(box->getObjectId()); box = nullptr; }, false, Nodes::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(box->isSuppressed() || other->isSuppressed());
    group->run_global_mesh();
    ASSERT_TRUE(group->isPartMeshed(box->getObjectId()));
    solution->SetSolvedState(28);  // solved with CalculiX
    auto* probe = dynamic_cast<Fem::FemProbeObject*>(project->add_object("Fem::FemProbeReactionForce", "Probe"));
    auto* result = dynamic_cast<Fem::FemResultObject*>(project->add_object("Fem::FemRstDeformation", "Result"));
    ASSERT_TRUE(probe && result);
    for (Obj::ProjectObject* member : std::initializer_list<Obj::ProjectObject*>{probe, result}) {
      solution->Member.add_value(member);
      member->setParent(solution);
    }
    probe->Geometry.set_values_no_event({box}, {"Face1"});
    bool resolved = false;
    const std::vector<unsigned int> before = nodesOf(*probe, resolved);
    ASSERT_TRUE(resolved);
    ASSERT_FALSE(before.empty());
    probe->setOutputValue(-25.0, unsigned(before.size()));
    probe->SetIsEvaluated(true);
    result->SetIsEvaluated(true);
    ASSERT_EQ(probe->getObjectState(), Interface::Valid);
    ASSERT_EQ(result->getObjectState(), Interface::Valid);

    c.change();
    EXPECT_LE(solution->getSolvedState(), 2);
    EXPECT_FALSE(probe->IsEvaluated());
    EXPECT_EQ(probe->getObjectState(), Interface::Undefined);
    EXPECT_FALSE(result->IsEvaluated());
    EXPECT_EQ(result->getObjectState(), Interface::Undefined);
    const std::vector<unsigned int> after = nodesOf(*probe, resolved);
    EXPECT_EQ(resolved, c.resolved);
    switch (c.nodes) {
      case Nodes::None: EXPECT_TRUE(after.empty()); break;
      case Nodes::Same: EXPECT_EQ(after, before); break;
      case Nodes::Some: EXPECT_GT(after.size(), before.size()); break;
    }
    for (Fem::FemPart* part : {box, other})
      if (part && part->isSuppressed()) part->unsuppress();
  }
}

// The recording needs the preferences' ffmpeg: it captures every set and ends with 999999.
TEST_F(MeshGroupTest, ARecordingCapturesEverySetOrRefusesWithoutFfmpeg) {
  auto* r = dynamic_cast<Fem::FemResultObject*>(project->add_object("Fem::FemRstDeformation", "Result"));
  ASSERT_NE(r, nullptr);
  r->setTableDataAndAnimationScene({0, 1, 2, 3}, {0.0, 1.0, 2.0, 3.0}, {}, {});
  const QString saved = preferences().getString(Viraz::KV_SETTING::KV_GENERAL_FFMPEG_FILE);
  preferences().set(Viraz::KV_SETTING::KV_GENERAL_FFMPEG_FILE, QStringLiteral("/nonexistent/ffmpeg"));
  {
    femtest::ConsoleCapture console;
    r->SetNumber.set_value(1L);
    r->slotControllerCommand("Record", false);
    EXPECT_EQ(r->SetNumber.get_value(), 1);
    EXPECT_EQ(r->ScreenCapture.get_value(), 0);
    ASSERT_EQ(console.errors.size(), 1u);
    EXPECT_NE(console.errors[0].find("Error: Invalid ffmpeg executable file name /nonexistent/ffmpeg, video cannot "
                                     "be created. Please set the ffmpeg in Preferences."),
              std::string::npos);
  }
  preferences().set(Viraz::KV_SETTING::KV_GENERAL_FFMPEG_FILE, QStringLiteral("/bin/sh"));
  r->slotControllerCommand("Stop", true);  // the start of a recording
  std::vector<long> captured{r->ScreenCapture.get_value()};
  for (int tick = 0; tick < 6 && captured.back() != 999999; ++tick) {
    r->slotControllerCommand("Record", false);
    captured.push_back(r->ScreenCapture.get_value());
  }
  EXPECT_EQ(captured, (std::vector<long>{0, 1, 2, 3, 999999}));
  preferences().set(Viraz::KV_SETTING::KV_GENERAL_FFMPEG_FILE, saved);
}

}  // namespace
