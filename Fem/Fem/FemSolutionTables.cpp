// The tables of a solution's run: times, frequencies, modes and OpenRadioss histories, filled
// once per solve from the log the result hub read.

#include <algorithm>

#include "CResultHub.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "Fem/FemResultSupport.h"
#include "Fem/FemSolution.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectFem.h"
#include "UnitsHub.h"

namespace Fem {

namespace {
/// Rows per held set beyond which a table lists the held sets only.
constexpr std::size_t kMaxSparseRows = 64;

kvGph::EditorCoreTable makeTable(const FemTableDataHelper::Quantities& q, const FemTableDataHelper::Units& u,
                                 const FemTableDataHelper::Deps& d) {
  return kvGph::EditorCoreTable("FemSolution", kvGph::ComputedData, q, u, d, {});
}
}  // namespace

void FemSolution::storeTable(const kvGph::EditorCoreTable& table) {
  if (!mTableData) return;
  mTableData->setTableData(table);
  mTablesLoaded = true;
}

void FemSolution::loadGphEditorDataIfNeed() {
  if (mTablesLoaded) return;
  const unsigned id = getObjectId();
  switch (getSolvedState()) {
    case 11: case 21: case 22: case 30: loadGphEditorData(id, false); break;
    case 32: loadGphEditorData(id, true); break;
    case 12: loadGphEditorData_Modal(id); break;
    case 24: loadGphEditorData_Su2(id); break;
    case 26: loadGphEditorData_Radioss(id); break;
    case 31: loadGphEditorData_EM(id); break;
    default: resetGphEditorData(); break;
  }
}

void FemSolution::loadGphEditorData(unsigned id, bool frequency) {
  std::vector<double> times;
  if (!kvRst::GetResultHub().get_times(id, times)) return;
  const int quantity = frequency ? 57 : 9;
  kvGph::EditorCoreTable table =
      makeTable({static_cast<kvUnit::kvQuantity>(290), static_cast<kvUnit::kvQuantity>(quantity)},
                {static_cast<kvUnit::UnitType>(1), FemTableDataHelper::unitOf(quantity)},
                {kvGph::Independent, kvGph::Dependent});
  // The frequencies are a Palace driven run's, in GHz. FrontISTR's times are in seconds and a
  // Palace transient run's in nanoseconds, the column's in the project's time unit (microseconds
  // or nanoseconds in the time-scaled systems).
  const kvUnit::UnitType unit = FemTableDataHelper::unitOf(quantity);
  const int state = getSolvedState();
  const bool converted = !frequency && (state == 11 || state == 21 || state == 22 || state == 30);
  auto value = [&](double v) {
    return frequency ? palaceFrequencyInUnit(v, unit) : converted ? setTimeInUnit(this, unit, v) : v;
  };
  // Row i is set i, as the result objects number them: a run that starts its sets at 1
  // (FrontISTR) leaves row 0 undefined instead of showing set 1's time under set number 0.
  std::vector<unsigned> sets;
  std::vector<double> setTimes;
  kvRst::GetResultHub().getSetNumbers(id, sets, setTimes);
  const std::size_t rows = sets.empty() ? 0 : std::size_t(*std::max_element(sets.begin(), sets.end())) + 1;
  if (rows <= kMaxSparseRows * (sets.size() + 1)) {
    std::vector<bool> held(rows, false);
    std::vector<double> at(rows, 0.0);
    for (std::size_t k = 0; k < sets.size() && k < setTimes.size(); ++k) {
      held[sets[k]] = true;
      at[sets[k]] = setTimes[k];
    }
    for (std::size_t i = 0; i < rows; ++i)
      table.append({held[i], held[i]}, {static_cast<double>(i), value(at[i])}, kvGph::TableStepValue);
  } else {
    // Set numbers far apart (a damaged log): one row per set, under its own number.
    for (std::size_t k = 0; k < sets.size() && k < setTimes.size(); ++k)
      table.append(std::vector<double>{static_cast<double>(sets[k]), value(setTimes[k])});
  }
  storeTable(table);
}

void FemSolution::loadGphEditorData_Su2(unsigned id) { loadGphEditorData(id, false); }

void FemSolution::loadGphEditorData_Modal(unsigned id) {
  std::vector<unsigned> modes;
  std::vector<double> frequencies;
  if (!kvRst::GetResultHub().getModelModeValues(id, "LogModal", modes, frequencies)) return;
  FemTableDataHelper::Quantities q;
  FemTableDataHelper::Units u;
  FemTableDataHelper::Deps d;
  FemTableDataHelper::genRstTableHeaderData(8, 4, q, u, d);
  kvGph::EditorCoreTable table = makeTable(q, u, d);
  // Row i is mode i; the rows the hub fills in for modes the run did not find stay undefined.
  // The log's frequencies are in hertz, the column's in the project's unit (MHz and GHz in the
  // time-scaled systems).
  const std::vector<bool> held = heldModeRows(id, modes);
  const kvUnit::UnitType unit = u.size() > 1 ? u[1] : FemTableDataHelper::unitOf(57);
  for (std::size_t i = 0; i < modes.size() && i < frequencies.size(); ++i)
    table.append({held[i], held[i]},
                 {static_cast<double>(i), deckValueInUnit(this, kvUnit::kvqFrequency, unit, frequencies[i])},
                 kvGph::ConditionStepValue);
  storeTable(table);
}

void FemSolution::loadGphEditorData_EM(unsigned id) {
  std::vector<unsigned> modes;
  std::vector<double> first, second;
  if (!kvRst::GetResultHub().getModelModeValues_EM(id, "LogModalEm", modes, first, second)) return;
  FemTableDataHelper::Quantities q;
  FemTableDataHelper::Units u;
  FemTableDataHelper::Deps d;
  FemTableDataHelper::genRstTableHeaderData(8, 208, q, u, d);
  kvGph::EditorCoreTable table = makeTable(q, u, d);
  const std::vector<bool> held = heldModeRows(id, modes);
  for (std::size_t i = 0; i < modes.size() && i < first.size() && i < second.size(); ++i)
    table.append(std::vector<bool>(3, held[i]),
                 {static_cast<double>(i), palaceFrequencyInUnit(first[i], u[1]), palaceFrequencyInUnit(second[i], u[2])},
                 kvGph::ConditionStepValue);
  storeTable(table);
}

void FemSolution::loadGphEditorData_Radioss(unsigned id) {
  std::vector<std::string> names;
  std::vector<std::vector<double>> rows;
  if (!kvRst::GetResultHub().getLogValues_Radioss(id, "LogRadioss", names, rows)) return;
  std::vector<unsigned> columns;
  FemTableDataHelper::Quantities q, measures;
  FemTableDataHelper::Units u;
  FemTableDataHelper::Deps d;
  FemTableDataHelper::genRstTableHeaderData_Radioss(names, columns, q, u, d, &measures);
  kvGph::EditorCoreTable table = makeTable(q, u, d);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Columns are matched by place: a row that does not hold one value per name (a set the
    // history does not reach) has none to show, and its row stays undefined.
    const bool held = rows[i].size() == names.size();
    std::vector<double> values{static_cast<double>(i)};
    // The history is in the units of the deck, those of the column in the case's.
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const unsigned c = columns[k];
      const double v = held && c < rows[i].size() ? rows[i][c] : 0.0;
      values.push_back(held ? deckValueInUnit(this, measures[k + 1], u[k + 1], v) : v);
    }
    table.append(std::vector<bool>(values.size(), held), values, kvGph::TableStepValue);
  }
  storeTable(table);
}

void FemSolution::resetGphEditorData() {
  if (mTableData) mTableData->resetTableData();
}

void FemSolution::setResultTableDirty() {
  auto& hooks = KeyObjectHooks::instance();
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && ProjectFem::isOfClass(member, "Fem::FemResultObject") && hooks.setResultTableDirty)
      hooks.setResultTableDirty(*member);
}

}  // namespace Fem
