// A classic study of known answer set up through the engine's methods as a script sets it up,
// meshed in quadratic tetrahedra and solved by ccx and by our FrontISTR program: what the user
// reads back (the nodal results and the result table) against the closed form.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CResultHub.h"
#include "EditorCoreData.h"
#include "EngineFemStudyFixture.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemResultObject.h"
#include "Fem/FemResultSupport.h"
#include "FemTestSupport.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "UnitsHub.h"

namespace {

namespace fs = std::filesystem;
using enginefem::kE;
using enginefem::kNu;

class EngineFemClosedForm : public enginefem::EngineFemStudySolve {
 protected:
  /// The part's mesh nodes by id (a single part: the solved mesh numbers them alike).
  std::map<unsigned, std::array<double, 3>> partNodes(const Fem::FemPart* part) const {
    std::map<unsigned, std::array<double, 3>> nodes;
    const KMESHMesh* mesh = group->getKMeshByPartId(part->getObjectId());
    const KMESHDataMesh* data = mesh ? mesh->get_data_mesh() : nullptr;
    if (!data) return nodes;
    for (KMDataNodeIteratorPtr it = data->get_nodes_iterator(); it->more();) {
      const KMDataMeshNode* n = it->next();
      nodes[unsigned(n->get_id())] = {n->X(), n->Y(), n->Z()};
    }
    return nodes;
  }
  /// Solves the meshed study by ccx or by our FrontISTR program and reads its result file (our
  /// program's static run writes one).
  void solveBy(bool front) {
    set("Settings", "Solver", front ? 3 : 1);
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), front ? 11 : 28) << errors();
    const fs::path folder = project->getProjectFolder().toStdString();
    fs::path results = folder / "calculix_korvan.frd";
    if (front) {
      results.clear();
      for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("file_rst.0.", 0) == 0) results = std::max(results, e.path());
    }
    ASSERT_FALSE(results.empty());
    ASSERT_TRUE(solution->read_result_from_file(front ? kvRst::RST_FRONT_ASCII : kvRst::RST_CALCULIX,
                                                QString::fromStdString(results.string()), 1))
        << errors();
  }
  /// A nodal result of set 1 in the session's unit of the quantity, by node id.
  std::map<unsigned, double> byNode(const char* name, kvUnit::kvQuantity quantity,
                                    const std::map<unsigned, std::array<double, 3>>& nodes) const {
    const std::vector<double> values = nodalInSession(name, quantity);
    std::map<unsigned, double> out;
    for (const auto& [id, xyz] : nodes) {
      std::size_t at = 0;
      if (kvRst::GetResultHub().get_node_position(solution->getObjectId(), 1, id, at) && at < values.size())
        out[id] = values[at];
    }
    return out;
  }
  /// The least and the largest value that the result table of the kind's "Type" shows.
  std::pair<double, double> shown(const char* cls, long type) {
    auto* result = dynamic_cast<Fem::FemResultObject*>(project->add_object(cls, "Result"));
    EXPECT_NE(result, nullptr);
    if (!result) return {0.0, 0.0};
    solution->Member.add_value(result);
    result->setParent(solution);
    result->Type.set_value(type);
    result->SetIsEvaluated(true);
    result->setResultTableDirty();
    result->loadGphEditorDataIfNeed();
    kvGph::EditorCoreData* table = result->getCoreTableData();
    EXPECT_TRUE(table && table->rowCount() == 2) << cls << " " << type;
    if (!table || table->rowCount() != 2) return {0.0, 0.0};
    return {table->getDblValByRowColumn(1, 2), table->getDblValByRowColumn(1, 3)};
  }
  void useOurSolver() {
    Fem::FemModelHelperBase::setFrontSolverProgram(QStringLiteral(KORVAN_PROGRAM_DIR "/KorvanFemSolver2"));
  }
};

// A square cantilever a x a, L long along z, clamped at its base and pushed along x at its tip
// by P: the tip moves by P L^3 / (3 E I) + P L / (k G A) (k = 5/6, I = a^4 / 12), and between
// its ends the bending stress is sigma_zz = -P (L - z) (x - a / 2) / I, largest on its faces.
TEST_F(EngineFemClosedForm, ACantileverPushedAtItsTipBendsAndIsStressedAsBeamTheorySays) {
  const double a = 0.1, L = 1.0, P = 1000.0;
  if (!fs::exists(KORVAN_PROGRAM_DIR "/KorvanFemSolver2")) GTEST_SKIP() << "our FrontISTR program is not built";
  useOurSolver();
  set("Mesh", "Quadratic", true);
  Fem::FemPart* bar = addBar(a, L);
  ASSERT_NE(bar, nullptr);
  addCondition("Fem::FemBCFixed", "Root", bar, 2, 0.0);
  const QString tip = addCondition("Fem::FemBCForce", "Tip", bar, 2, L);
  set(tip, "Force X", P);
  ASSERT_FALSE(HasFailure());
  set("Mesh", "Maximum Size", a / 2);
  group->run_global_mesh();
  const auto nodes = partNodes(bar);
  ASSERT_FALSE(nodes.empty()) << errors();
  const double I = a * a * a * a / 12, G = kE / (2 * (1 + kNu));
  const double deflection = P * L * L * L / (3 * kE * I) + P * L / (5.0 / 6.0 * G * a * a);
  for (const bool front : {false, true}) {
    SCOPED_TRACE(front ? "FrontISTR" : "ccx");
    ASSERT_NO_FATAL_FAILURE(solveBy(front));
    const auto u = byNode("U", kvUnit::kvqLength, nodes);
    const auto szz = byNode("SIG22", kvUnit::kvqStress, nodes);
    ASSERT_EQ(u.size(), nodes.size());
    ASSERT_EQ(szz.size(), nodes.size());
    double tipSum = 0.0;
    int tipCount = 0;
    const double peak = P * (L / 2) * (a / 2) / I;
    for (const auto& [id, xyz] : nodes) {
      if (std::abs(xyz[2] - L) < 1e-9) {
        tipSum += u.at(id);
        ++tipCount;
      }
      if (xyz[2] > 0.25 * L && xyz[2] < 0.75 * L) {
        const double expected = -P * (L - xyz[2]) * (xyz[0] - a / 2) / I;
        EXPECT_NEAR(szz.at(id), expected, 0.03 * peak) << "node " << id << " at " << xyz[0] << ", " << xyz[2];
      }
    }
    ASSERT_GT(tipCount, 0);
    EXPECT_NEAR(tipSum / tipCount, deflection, 0.02 * deflection);
    // The table of the normal stress along z shows the root's bending stress 6 P L / a^3 at its
    // faces, raised by some 14 % at their edges, where the clamp holds the faces' Poisson
    // contraction.
    const auto [low, high] = shown("Fem::FemResultStress", 2);
    const double root = 6 * P * L / (a * a * a);
    EXPECT_GT(high, root);
    EXPECT_LT(high, 1.2 * root);
    EXPECT_LT(low, -root);
    EXPECT_GT(low, -1.2 * root);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

}  // namespace
