// A two-step steady heat run of ccx read into the result hub: the per-set tables of a
// temperature and a heat-flux result equal an independent Python reading of the .frd, so the
// heat flux that CalculiX writes as "FLUX" reaches its result kind.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <filesystem>
#include <fstream>

#include "CResultHub.h"
#include "EditorCoreData.h"
#include "Fem/FemResultKinds.h"
#include "Fem/FemRstKinds.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"

namespace {

namespace fs = std::filesystem;
using femstand::FemTest;

/// One unit cube of conductivity 50: the base held at 0, the top at 100 and then at 250.
const char* const kDeck = R"(*NODE
1, 0, 0, 0
2, 1, 0, 0
3, 1, 1, 0
4, 0, 1, 0
5, 0, 0, 1
6, 1, 0, 1
7, 1, 1, 1
8, 0, 1, 1
*ELEMENT, TYPE=DC3D8, ELSET=EALL
1, 1, 2, 3, 4, 5, 6, 7, 8
*NSET, NSET=BASE
1, 2, 3, 4
*NSET, NSET=TOP
5, 6, 7, 8
*MATERIAL, NAME=STEEL
*CONDUCTIVITY
50.
*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL
*STEP
*HEAT TRANSFER, STEADY STATE
1., 1.
*BOUNDARY
BASE, 11, 11, 0.
TOP, 11, 11, 100.
*NODE FILE
NT
*EL FILE
HFL
*END STEP
*STEP
*HEAT TRANSFER, STEADY STATE
1., 1.
*BOUNDARY
BASE, 11, 11, 0.
TOP, 11, 11, 250.
*NODE FILE
NT
*EL FILE
HFL
*END STEP
)";

TEST_F(FemTest, ATwoStepCalculiXRunFillsThePerSetTablesAsTheFrdHoldsThem) {
  const fs::path folder = scratch("ccx-heat");
  {
    std::ofstream deck(folder / "cube.inp");
    deck << kDeck;
  }
  const femtest::ToolResult run =
      femtest::runTool(QStringLiteral(KORVAN_CCX), {"-i", QString::fromStdString((folder / "cube").string())});
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const fs::path frd = folder / "cube.frd";
  ASSERT_TRUE(fs::exists(frd));

  fem->PhysicsType.set_value_no_event(1);  // thermal
  const unsigned int id = solution->getObjectId();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  for (unsigned int set = 1; set <= 2; ++set)
    ASSERT_TRUE(hub.read_result_from_file(id, kvRst::RST_CALCULIX, QString::fromStdString(frd.string()), set,
                                          kvCAE::ANALYSIS_STATIC));
  // The heat flux under the names of the thermal results; its total derived on request.
  ASSERT_TRUE(hub.has_nodal_solution(id, 1, "HFLUX"));
  ASSERT_TRUE(hub.has_nodal_solution(id, 2, "HFLUZ"));
  solution->SetSolvedState(28);

  const QJsonObject python = femtest::runPythonJson("frd_extremes.py", {QString::fromStdString(frd.string())});
  ASSERT_EQ(python["steps"].toArray().size(), 2);

  struct Check {
    const char* kind;
    const char* low;
    const char* high;
  } checks[] = {{"Fem::FemResultTemperature", "temp_min", "temp_max"}, {"Fem::FemRstHeatFlux", "flux_min", "flux_max"}};
  for (const Check& c : checks) {
    SCOPED_TRACE(c.kind);
    auto* r = dynamic_cast<Fem::FemResultObject*>(fem->add_object(c.kind, c.kind));
    ASSERT_NE(r, nullptr);
    solution->Member.add_value(r);
    r->setParent(solution);
    EXPECT_EQ(r->check_input(), 0);  // thermal: accepted, not evaluated yet
    r->loadGphEditorDataIfNeed();
    ASSERT_TRUE(r->isTableLoaded());
    kvGph::EditorCoreData* table = r->getCoreTableData();
    ASSERT_EQ(table->rowCount(), 3);  // row i is set i; set 0 is not held
    double low = 1e300, high = -1e300;
    for (int set = 1; set <= 2; ++set) {
      const double pyLow = python[c.low].toArray()[set - 1].toDouble();
      const double pyHigh = python[c.high].toArray()[set - 1].toDouble();
      EXPECT_EQ(table->getDblValByRowColumn(set, 0), set);
      EXPECT_DOUBLE_EQ(table->getDblValByRowColumn(set, 1), double(set));  // step end times 1 and 2
      EXPECT_NEAR(table->getDblValByRowColumn(set, 2), pyLow, 1e-6 * (1 + std::abs(pyLow)));
      EXPECT_NEAR(table->getDblValByRowColumn(set, 3), pyHigh, 1e-6 * (1 + std::abs(pyHigh)));
      low = std::min(low, pyLow);
      high = std::max(high, pyHigh);
    }
    EXPECT_NEAR(r->MinimumValueOverTime.get_value(), low, 1e-6 * (1 + std::abs(low)));
    EXPECT_NEAR(r->MaximumValueOverTime.get_value(), high, 1e-6 * (1 + std::abs(high)));
    EXPECT_FALSE(r->MaximumValueOverTime.testStatus(Obj::Property::Hidden));
  }
  hub.removeByObjId(id);
}

}  // namespace
