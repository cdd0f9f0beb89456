#pragma once

#include <cstdint>

namespace Obj {

/// Which columns of an object's table its group in the project file stores. Each kind has a
/// second name (the one the table model uses); both name the same value.
enum TableDataPersistencyType : std::int32_t {
  TableTimeXYZImposed = 0,
  TableNone = 1,
  TableTimeValue = 2,
  TableTimeValXYZDiag = 3,
  TableTimeXY = 4,
  TableSetTimeMinMax = 5,
  TableModeFrequency = 6,
  TableTimeTXYZ = 7,
  TableTimeTwoVectorsImposedSecond = 8,
  TableTimeTPXYZ = 9,
  TableTimeTwoVectorsImposedBoth = 10,

  TimesImposedXYZ = TableTimeXYZImposed,
  NoTableData = TableNone,
  TimesX = TableTimeValue,
  TimesValXYZXXYYZZ = TableTimeValXYZDiag,
  TimesXY = TableTimeXY,
  SetsTimesValMinMax = TableSetTimeMinMax,
  ModesFreqs = TableModeFrequency,
  TimesTXYZ = TableTimeTXYZ,
  TimesXYZXYZ2Imposed2 = TableTimeTwoVectorsImposedSecond,
  TimesTPXYZ = TableTimeTPXYZ,
  TimesXYZXYZ2ImposedAll = TableTimeTwoVectorsImposedBoth
};

}  // namespace Obj
