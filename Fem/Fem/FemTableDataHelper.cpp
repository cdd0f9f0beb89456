/*
 * Turns integer type codes and solver column names into table headers, and fills the starting rows
 * of condition and probe tables. A header is three parallel lists (quantity, unit, dependency)
 * whose order must match the cells of the rows. For conditions, genBCTableHeaderData() gives the
 * columns and genEntryValues() the cells, so a type added to one needs a case of the same width in
 * the other. The init and set methods join the two in an EditorCoreTable and hand it to the core.
 */
#include "FemTableDataHelper.h"

#include <initializer_list>

#include "EditorCoreData.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

namespace Fem {

namespace {

using kvGph::VariableDependency;

// For example, {269, 4} is a column of quantity 269 shown in the unit of quantity 4, while {8, 8}
// is shown in its own unit.
struct Column {
  int quantity;
  int unitOf;  ///< the quantity whose current unit the column takes; 0: unit 1; -1: seconds
};

// Both markers have to be tested before unitOf() is called, because they are not quantities to
// look up in the units hub.
constexpr int Seconds = -1;
constexpr int NoUnit = 0;

// The first dependentFrom columns get firstDep and the rest become Dependent. With the default of
// 1 and Independent, a three-column list yields Independent, Dependent, Dependent.
void assign(std::initializer_list<Column> columns, VariableDependency firstDep, FemTableDataHelper::Quantities& q,
            FemTableDataHelper::Units& u, FemTableDataHelper::Deps& d, int dependentFrom = 1) {
  q.clear();
  u.clear();
  d.clear();
  int i = 0;
  for (const Column& c : columns) {
    q.push_back(static_cast<kvUnit::kvQuantity>(c.quantity));
    u.push_back(c.unitOf == Seconds  ? static_cast<kvUnit::UnitType>(241)
                : c.unitOf == NoUnit ? static_cast<kvUnit::UnitType>(1)
                                     : FemTableDataHelper::unitOf(c.unitOf));
    d.push_back(i < dependentFrom ? firstDep : kvGph::Dependent);
    ++i;
  }
}

bool in(int value, std::initializer_list<int> list) {
  for (int v : list)
    if (v == value) return true;
  return false;
}

bool inRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

kvUnit::UnitType FemTableDataHelper::unitOf(int quantity) {
  // The hub is asked on each call and nothing is cached here, so a header built after a change of
  // unit system takes the new units.
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  return hub ? hub->getDefaultUnitType(static_cast<kvUnit::kvQuantity>(quantity)) : static_cast<kvUnit::UnitType>(1);
}

void FemTableDataHelper::genBCTableHeaderData(int type, Quantities& q, Units& u, Deps& d) {
  const Column time{9, Seconds};
  // Puts the time column in front, so the cases below list only what follows it. Type 22 therefore
  // has three columns: quantity 9 in seconds, then 167 and 178 in their own units. The lists are
  // cleared only in here, which is why an unknown type leaves them untouched.
  auto set = [&](std::initializer_list<Column> rest) {
    std::vector<Column> all{time};
    all.insert(all.end(), rest.begin(), rest.end());
    q.clear();
    u.clear();
    d.clear();
    for (std::size_t i = 0; i < all.size(); ++i) {
      q.push_back(static_cast<kvUnit::kvQuantity>(all[i].quantity));
      u.push_back(all[i].unitOf == Seconds  ? static_cast<kvUnit::UnitType>(241)
                  : all[i].unitOf == NoUnit ? static_cast<kvUnit::UnitType>(1)
                                            : unitOf(all[i].unitOf));
      d.push_back(i == 0 ? kvGph::Independent : kvGph::Dependent);
    }
  };
  switch (type) {
    // Types that share a header need not share their default rows: 2 and 19 have the same seven
    // columns, but genEntryValues() fills them differently.
    case 2: case 19: set({{269, 4}, {270, 4}, {271, 4}, {913, 1}, {914, 1}, {915, 1}}); break;
    case 3: case 5: case 11: set({{287, 12}, {288, 12}, {289, 12}}); break;
    case 4: case 205: set({{13, 13}}); break;
    case 6: case 14: case 15: set({{281, 16}, {282, 16}, {283, 16}}); break;
    case 13: set({{415, 137}, {416, 137}, {417, 137}, {498, 18}, {499, 18}, {500, 18}}); break;
    case 16: set({{18, 18}}); break;
    case 21: set({{8, 8}}); break;
    case 22: set({{167, 167}, {178, 178}}); break;
    case 23: set({{178, 178}}); break;
    case 24: set({{61, 61}}); break;
    case 25: set({{174, NoUnit}}); break;
    case 26: set({{59, 59}}); break;
    case 28: set({{175, 175}}); break;
    case 41: set({{423, NoUnit}}); break;
    case 42: set({{15, 15}}); break;
    // One charge column, as the rows of the type hold one value.
    case 43: set({{10, 10}}); break;
    case 44: set({{32, 32}}); break;
    case 45: case 53: case 90: set({{10, 10}}); break;
    case 46: case 54: case 68: set({{3, 3}}); break;
    case 47: set({{493, NoUnit}}); break;
    case 49: set({{436, 38}, {437, 38}, {438, 38}}); break;
    case 50: set({{458, NoUnit}}); break;
    case 51: set({{429, NoUnit}}); break;
    case 52: set({{147, 147}}); break;
    case 55: set({{494, NoUnit}}); break;
    case 56: set({{459, NoUnit}}); break;
    case 62: set({{433, 76}, {434, 76}, {435, 76}}); break;
    case 66: set({{35, 35}}); break;
    case 69: set({{73, 73}}); break;
    case 88: set({{2001, NoUnit}, {2002, NoUnit}, {2003, NoUnit}, {2004, NoUnit}, {2005, NoUnit}, {2006, NoUnit}}); break;
    case 91: set({{40, 40}, {111, NoUnit}}); break;
    case 94: set({{425, NoUnit}}); break;
    case 96: set({{2004, NoUnit}, {2005, NoUnit}, {2006, NoUnit}}); break;
    case 204: set({{8, 8}, {13, 13}, {26, 26}, {415, 137}, {416, 137}, {417, 137}}); break;
    case 206: set({{510, NoUnit}, {1028, 1}, {1031, 1}, {13, 13}, {8, 8}}); break;
    // The callers in this class pass newly made lists, so for them an unknown type means a table
    // without columns.
    default: break;
  }
}

void FemTableDataHelper::genEntryValues(double t, int type, std::vector<bool>& flags, std::vector<double>& values,
                                        double extra) {
  flags.clear();
  values.clear();
  const double unset = kvUnit::invalidValue();
  // The length of v has to equal n, and both have to equal the column count from
  // genBCTableHeaderData(); nothing here checks it.
  auto fill = [&](std::size_t n, std::initializer_list<double> v) {
    flags.assign(n, true);
    values.assign(v);
  };
  // Only the time is given, at time 0 as well; the six other cells hold the invalid value although
  // their flags are true.
  if (in(type, {2, 13})) {
    fill(7, {t, unset, unset, unset, unset, unset, unset});
  } else if (type == 19) {
    // At time 0 all seven flags are true. At a later time only the flag of the time cell is, so t
    // = 1 gives the values 1, 0, 0, 0, 0, 0, 0 with one true flag followed by six false ones.
    values = {t, 0, 0, 0, 0, 0, 0};
    flags.assign(7, t == 0.0);
    flags[0] = true;
  } else if (in(type, {3, 5, 6, 11, 14, 15, 49, 62, 96})) {
    fill(4, {t, 0, 0, 0});
  } else if (in(type, {4, 16, 24, 26, 28, 42, 43, 44, 45, 46, 52, 53, 54, 66, 68, 69})) {
    // The row at time 0 starts from zero, and later rows leave the value open: times 0 and 1 give
    // {0, 0} and {1, unset}.
    if (t != 0.0) fill(2, {t, unset});
    else fill(2, {0, 0});
  } else if (in(type, {25, 41, 47, 50, 51, 55, 56, 90, 94})) {
    // The value goes from 0 at time 0 to 1 at any other time, and stays there: times 0, 1 and 2
    // give 0, 1 and 1.
    if (t != 0.0) fill(2, {t, 1.0});
    else fill(2, {0, 0});
  } else if (in(type, {21, 23, 205})) {
    // The caller's extra value applies at time 0 too, so the column is constant over the table.
    // initBCTableCoreData() passes 0 for it.
    fill(2, {t, extra});
  } else if (type == 22) {
    // The extra value belongs to the last column, quantity 178, which is also the one that type 23
    // holds alone.
    fill(3, {t, 0, extra});
  } else if (in(type, {88, 204})) {
    fill(7, {t, 0, 0, 0, 0, 0, 0});
  } else if (type == 91) {
    // The last column is 1 at time 0 as well, unlike the types above that start from zero.
    fill(3, {t, 0, 1.0});
  } else if (type == 206) {
    fill(6, {t, 0, 0, 0, 0, 0});
  }
  // Types without header columns (10, 40, 61 among them) get no rows either.
}

void FemTableDataHelper::initBCTableCoreData(int type, kvGph::EditorCoreData* core) {
  if (!core) return;
  Quantities q;
  Units u;
  Deps d;
  genBCTableHeaderData(type, q, u, d);
  // Type 1 has no case in the header or row methods, so its table carries the kind MetricData but
  // neither columns nor rows.
  const kvGph::TableDataSrcType kind = in(type, {2, 19}) ? kvGph::DependentEditableData
                                       : type == 15      ? kvGph::ComputedData
                                       : type == 1       ? kvGph::MetricData
                                                         : kvGph::LoadStepData;
  kvGph::EditorCoreTable table("FemTableDataHelper", kind, q, u, d, {});
  for (double t : {0.0, 1.0}) {
    std::vector<bool> flags;
    std::vector<double> values;
    genEntryValues(t, type, flags, values, 0.0);
    // Empty values mean that the type has no default row; appending them would add a row without
    // cells.
    if (!values.empty()) table.append(flags, values, kvGph::ConditionStepValue);
  }
  core->setTableData(table);
}

void FemTableDataHelper::setBCTableDataByEndTimes(const std::vector<double>& endTimes, int type,
                                                  kvGph::EditorCoreData* core, double extra) {
  // Type 1 returns before anything is built, so the table the core already holds stays in place.
  if (!core || type == 1) return;
  Quantities q;
  Units u;
  Deps d;
  genBCTableHeaderData(type, q, u, d);
  kvGph::EditorCoreTable table("FemTableDataHelper", kvGph::LoadStepData, q, u, d, {});
  // The row at 0 is added here, so endTimes should not contain it. End times {1, 2.5} give rows at
  // 0, 1 and 2.5; an empty list gives the row at 0 alone. Times are neither sorted nor freed of
  // duplicates.
  std::vector<double> times{0.0};
  times.insert(times.end(), endTimes.begin(), endTimes.end());
  for (double t : times) {
    std::vector<bool> flags;
    std::vector<double> values;
    genEntryValues(t, type, flags, values, extra);
    if (!values.empty()) table.append(flags, values, kvGph::ConditionStepValue);
  }
  core->setTableData(table);
}

void FemTableDataHelper::genRstTableHeaderData(int group, int type, Quantities& q, Units& u, Deps& d) {
  // Tables of this group have no time column: quantity 424 comes first and is the independent one.
  // Another type in the group leaves the lists unchanged.
  if (group == 8) {
    if (type == 4) {
      assign({{424, NoUnit}, {57, 57}}, kvGph::Independent, q, u, d);
    } else if (type == 208) {
      assign({{424, NoUnit}, {57, 57}, {380, 57}}, kvGph::Independent, q, u, d);
    }
    return;
  }
  // A unit of -2 means that nothing was picked. Zero cannot serve for this, as it is NoUnit, a
  // valid choice for types 5 to 11 of group 1.
  int low = 0, high = 0, unit = -2;
  auto pick = [&](int l, int h, int un) {
    low = l;
    high = h;
    unit = un;
  };
  // The type is read within its group, so the same number can mean different columns: type 210 is
  // matched in group 3 only, while 328 gives the same columns in groups 3 and 4.
  switch (group) {
    case 1:
      if (inRange(type, 1, 4)) pick(443, 444, 442);
      else if (inRange(type, 5, 11)) pick(293, 294, NoUnit);
      else if (inRange(type, 12, 18)) pick(295, 296, 13);
      // The solvers give the strain energy per volume (CalculiX's ENER), not an energy.
      else if (inRange(type, 19, 21)) pick(456, 457, 101);
      else if (inRange(type, 22, 25)) pick(388, 389, 12);
      else if (inRange(type, 26, 29)) pick(394, 395, 137);
      else if (inRange(type, 30, 33)) pick(390, 391, 16);
      else if (inRange(type, 34, 37)) pick(392, 393, 1);
      else if (inRange(type, 42, 45)) pick(932, 934, 12);
      break;
    case 2:
      if (type == 104) pick(176, 177, 8);
      else if (inRange(type, 105, 108)) pick(384, 385, 59);
      break;
    case 3:
      if (inRange(type, 201, 204) || type == 214) pick(412, 413, 414);
      else if (inRange(type, 205, 208) || type == 213 || inRange(type, 338, 342)) pick(398, 399, 38);
      else if (type == 209) pick(400, 401, 3);
      else if (type == 210) pick(456, 457, 101);
      else if (type == 211) pick(404, 405, 15);
      else if (type == 328) pick(149, 150, 148);
      else if (inRange(type, 348, 351)) pick(2008, 2009, 2007);
      break;
    case 4:
      if (type == 215) pick(456, 457, 101);
      else if (type == 328) pick(149, 150, 148);
      else if (inRange(type, 301, 304) || type == 316 || inRange(type, 318, 322)) pick(406, 407, 73);
      else if (inRange(type, 305, 308) || type == 317 || inRange(type, 343, 347)) pick(408, 409, 76);
      else if (inRange(type, 311, 315)) pick(410, 411, 78);
      // Surface current densities are currents per length, as magnetic fields are.
      else if (inRange(type, 323, 327)) pick(406, 407, 73);
      // Current densities are currents per area, as the surface current densities' kinds are.
      else if (inRange(type, 333, 337)) pick(489, 490, 35);
      break;
    case 5:
      if (inRange(type, 26, 29) || inRange(type, 402, 405) || type == 415) pick(394, 395, 137);
      else if (type == 401) pick(503, 504, 13);
      else if (type == 406) pick(505, 506, 26);
      else if (inRange(type, 407, 410) || type == 416) pick(508, 509, 507);
      else if (type == 411) pick(514, 515, 513);
      else if (type == 412) pick(511, 512, 510);
      else if (type == 417) pick(1017, 1018, 1016);
      else if (inRange(type, 418, 421)) pick(1026, 1027, 1025);
      else if (type == 422) pick(1023, 1024, 1022);
      // Nu tilde is a kinematic viscosity, SU2's eddy viscosity a dynamic one.
      else if (type == 423) pick(1005, 1006, 1004);
      else if (type == 424) pick(1002, 1003, 1001);
      break;
    case 9:
      if (inRange(type, 1, 4)) pick(443, 444, 442);
      else if (type == 601) pick(3002, 3003, NoUnit);
      break;
    default:
      break;
  }
  if (unit == -2) return;
  // The two result columns share one unit. Group 1 with type 20 gives quantities 290, 9, 456 and
  // 457, the last two in the unit of quantity 101.
  q = {static_cast<kvUnit::kvQuantity>(290), static_cast<kvUnit::kvQuantity>(9), static_cast<kvUnit::kvQuantity>(low),
       static_cast<kvUnit::kvQuantity>(high)};
  // NoUnit has to be turned into unit 1 here, since unitOf() would ask the hub about quantity 0.
  const kvUnit::UnitType resultUnit = unit == NoUnit ? static_cast<kvUnit::UnitType>(1) : unitOf(unit);
  u = {static_cast<kvUnit::UnitType>(1), static_cast<kvUnit::UnitType>(241), resultUnit, resultUnit};
  // Time is the independent column although it stands second; the leading column is kept out of
  // the chart.
  d = {kvGph::NoChartDisplay, kvGph::Independent, kvGph::Dependent, kvGph::Dependent};
}

void FemTableDataHelper::initRstTableCoreData(int group, int type, kvGph::EditorCoreData* core) {
  if (!core) return;
  Quantities q;
  Units u;
  Deps d;
  genRstTableHeaderData(group, type, q, u, d);
  // The table starts with columns only. For an unknown group or type it has no columns either, and
  // is still handed to the core.
  core->setTableData(kvGph::EditorCoreTable("FemTableDataHelper", kvGph::ComputedData, q, u, d, {}));
}

void FemTableDataHelper::genProbeTableHeaderData(int type, Quantities& q, Units& u, Deps& d) {
  int low = 0, high = 0, unit = 0;
  if (inRange(type, 101, 104)) {
    low = 388, high = 389, unit = 12;
  } else if (inRange(type, 111, 114)) {
    low = 396, high = 397, unit = 99;
  } else {
    // An unknown type leaves before the lists are written, so unlike the result header no marker
    // for "nothing picked" is needed.
    return;
  }
  q = {static_cast<kvUnit::kvQuantity>(290), static_cast<kvUnit::kvQuantity>(9), static_cast<kvUnit::kvQuantity>(low),
       static_cast<kvUnit::kvQuantity>(high)};
  u = {static_cast<kvUnit::UnitType>(1), static_cast<kvUnit::UnitType>(241), unitOf(unit), unitOf(unit)};
  d = {kvGph::NoChartDisplay, kvGph::Independent, kvGph::Dependent, kvGph::Dependent};
}

void FemTableDataHelper::initProbeTableCoreData(int type, kvGph::EditorCoreData* core) {
  if (!core) return;
  Quantities q;
  Units u;
  Deps d;
  genProbeTableHeaderData(type, q, u, d);
  kvGph::EditorCoreTable table("FemTableDataHelper", kvGph::ComputedData, q, u, d, {});
  // The four cells follow the four columns of the probe header, so the two starting rows stand at
  // times 0 and 1 with both results at zero.
  table.append(std::vector<bool>(4, true), {0, 0, 0, 0}, kvGph::ConditionStepValue);
  table.append(std::vector<bool>(4, true), {1.0, 1.0, 0, 0}, kvGph::ConditionStepValue);
  core->setTableDataSrcType(kvGph::ComputedData);
  core->setTableData(table);
}

void FemTableDataHelper::translateLogHeader_Lammps(const std::vector<std::string>& names, Quantities& q, Units& u,
                                                   Deps& d) {
  q.clear();
  u.clear();
  d.clear();
  auto add = [&](int quantity, int unit, VariableDependency dep) {
    q.push_back(static_cast<kvUnit::kvQuantity>(quantity));
    u.push_back(unit == NoUnit ? static_cast<kvUnit::UnitType>(1) : unitOf(unit));
    d.push_back(dep);
  };
  for (const std::string& name : names) {
    // Columns keep the order of the names, and a name that matches nothing adds none: "Step",
    // "Abc", "Temp" gives two columns, so a position in the lists can differ from that in names.
    // The last test accepts any name starting with "c_", the prefix LAMMPS puts before compute
    // values, as quantity 0 without a unit.
    if (name == "Step") add(277, NoUnit, kvGph::Independent);
    else if (name == "Temp") add(8, 8, kvGph::Dependent);
    else if (name == "Atoms") add(3008, NoUnit, kvGph::Dependent);
    else if (name == "E_mol") add(3005, 11, kvGph::Dependent);
    else if (name == "Press") add(13, 13, kvGph::Dependent);
    else if (name == "E_pair") add(3004, 11, kvGph::Dependent);
    else if (name == "TotEng") add(3006, 11, kvGph::Dependent);
    else if (name == "KinEng") add(3007, 11, kvGph::Dependent);
    else if (name == "Volume") add(138, 138, kvGph::Dependent);
    else if (name.rfind("c_", 0) == 0) add(0, NoUnit, kvGph::Dependent);
  }
}

void FemTableDataHelper::genRstTableHeaderData_Radioss(const std::vector<std::string>& names,
                                                       std::vector<unsigned>& columns, Quantities& q, Units& u,
                                                       Deps& d, Quantities* measures) {
  columns.clear();
  Quantities own;
  // Binding to a local list when no measures are wanted lets the code below fill m without testing
  // the pointer.
  Quantities& m = measures ? *measures : own;
  m = {static_cast<kvUnit::kvQuantity>(290)};
  q = {static_cast<kvUnit::kvQuantity>(290)};
  u = {static_cast<kvUnit::UnitType>(1)};
  d = {kvGph::NoChartDisplay};
  // Time is searched for first, so that it follows the leading column wherever the solver put it.
  // Only the first exact "time" is taken, and without one the header simply has no independent
  // column.
  for (unsigned i = 0; i < names.size(); ++i) {
    if (names[i] != "time") continue;
    q.push_back(static_cast<kvUnit::kvQuantity>(9));
    m.push_back(static_cast<kvUnit::kvQuantity>(9));
    // Time takes the current unit of quantity 9 here, not the fixed seconds of the other tables.
    u.push_back(unitOf(9));
    d.push_back(kvGph::Independent);
    columns.push_back(i);
    break;
  }
  struct Name {
    const char* text;
    int quantity, unit;
  };
  static const Name known[] = {{"MASS", 6, 6},           {"X-MOMENTUM", 907, 507},    {"Y-MOMENTUM", 908, 507},
                               {"Z-MOMENTUM", 909, 507}, {"EXTERNAL WORK", 910, 11},  {"KINETIC ENERGY", 3007, 11},
                               {"CONTACT ENERGY", 911, 11}, {"INTERNAL ENERGY", 786, 11}, {"HOURGLASS ENERGY", 912, 11}};
  // The columns list holds the source index for each header column after the leading one, which
  // has no source. The names "KINETIC ENERGY", "time", "MASS" give columns 1, 0, 2 and quantities
  // 290, 9, 3007, 6. Names that are not in the table are left out.
  for (unsigned i = 0; i < names.size(); ++i) {
    for (const Name& n : known) {
      if (names[i] != n.text) continue;
      q.push_back(static_cast<kvUnit::kvQuantity>(n.quantity));
      // This list takes the quantity that defines the unit, not the one shown: "KINETIC ENERGY"
      // puts 3007 in q but 11 in m.
      m.push_back(static_cast<kvUnit::kvQuantity>(n.unit));
      u.push_back(unitOf(n.unit));
      d.push_back(kvGph::Dependent);
      columns.push_back(i);
      break;
    }
  }
}

}  // namespace Fem
