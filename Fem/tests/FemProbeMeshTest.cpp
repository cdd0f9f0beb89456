// The probe's node ids on a box meshed by the built mesher (gmsh inside): two faces that share an edge count
// the edge's nodes once, ascending, after what the list held; refused and empty scopings.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Application.h"
#include "Fem/FemProbeObject.h"
#include "Fem/FemRstKinds.h"
#include "FemTestSupport.h"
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
