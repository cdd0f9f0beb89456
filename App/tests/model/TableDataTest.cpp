// The tables of project objects in their groups of the project file.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

#include <hdf5.h>

#include "EditorCoreData.h"
#include "EditorCoreEntry.h"
#include "EditorCoreTable.h"
#include "Hdf5File.h"
#include "Hdf5Group.h"
#include "Hdf5Utilities.h"
#include "ModelTestSupport.h"
#include "ProjectObject.h"

using Obj::ProjectObject;
using Obj::TableDataPersistencyType;

namespace {

using Rows = std::vector<std::vector<double>>;

// Each test saves a ProjectObject's table with `save`, then inspects the file that this call left
// in `file`, through `loadedGroup`, h5py or h5dump. `save` has to come first, since the readers
// take no path of their own.
class TableData : public testing::Test {
 protected:
  void SetUp() override {
    modeltest::ensureApplication();
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    folder = modeltest::freshFolder("table-data-" + std::to_string(getpid()));
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  static kvGph::EditorCoreTable* table(ProjectObject& object) {
    return object.getCoreTableData()->getTable();
  }

  /// Saves the object's table with `kind` into a file of its own; throws what the save throws.
  void save(ProjectObject& object, TableDataPersistencyType kind,
            const std::function<void(hid_t)>& before = nullptr) {
    // A fresh number for each call, table1.h5 then table2.h5, so a new save never truncates the
    // file that `loaded` was read from.
    file = folder + "/table" + std::to_string(++count) + ".h5";
    const hid_t handle = H5Fcreate(file.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    const hid_t group = H5Gcreate2(handle, "/g", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    // Runs on the still empty group, ahead of the object's own attributes. Tests use it to plant
    // hand-made columns, with an object that has no rows to add, or to provoke a name clash.
    if (before) before(group);
    try {
      object.saveTableData(kind, Hdf5GroupResource(group));
    } catch (...) {
      // The bare rethrow keeps the type of what was thrown, and closing first means a test that
      // expects the failure leaves no file handle open.
      H5Fclose(handle);
      throw;
    }
    H5Fclose(handle);
  }

  /// The group of the last file, loaded.
  const Hdf5Group* loadedGroup() {
    // Replaces the Hdf5File of the previous call, which is destroyed here, so a group pointer
    // should not be kept across two calls.
    loaded = std::make_unique<Hdf5File>(file);
    EXPECT_TRUE(loaded->readFileData("/"));
    // Null when "g" is not a group; callers use the result unchecked and rely on `save` having
    // created "/g".
    return dynamic_cast<const Hdf5Group*>(loaded->getRootGroup()->getElement("g"));
  }

  /// What h5py prints for the last file: `body` runs with the file open as `f`.
  std::string h5pyOutput(const QString& body) {
    // `body` continues the `with` block, so each of its lines must be indented by at least four
    // spaces. The path travels as an argument, sys.argv[1], and needs no quoting inside the
    // script.
    const modeltest::ToolResult read = modeltest::runTool(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, h5py\nwith h5py.File(sys.argv[1], 'r') as f:\n") + body,
         QString::fromStdString(file)});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    return read.out;
  }

  // Loads the file anew on each call. The tests compare the result with lists in ascending order,
  // so expected names must be written sorted.
  std::vector<std::string> attributeNames() {
    std::vector<std::string> names;
    for (const auto& entry : loadedGroup()->getAttributes()) names.push_back(entry.first);
    return names;
  }

  static Rows rowsOf(ProjectObject& object) {
    Rows rows;
    object.getCoreTableData()->getPersistencyData(rows);
    return rows;
  }

  // The rows from `rowsOf` carry values only, so the marks are collected entry by entry. Index 0
  // of each inner vector is the mark of the time column.
  static std::vector<std::vector<bool>> flagsOf(ProjectObject& object) {
    std::vector<std::vector<bool>> flags;
    for (int i = 0; i < table(object)->rowCount(); ++i) {
      kvGph::LoadStepValueType type;
      std::vector<double> values;
      std::vector<bool> rowFlags;
      table(object)->getEntry(i)->getEntryData(type, values, rowFlags);
      flags.push_back(rowFlags);
    }
    return flags;
  }

  std::string folder, file;
  int count = 0;
  // A member rather than a local, so that the file object outlives the call to `loadedGroup` that
  // hands out its group.
  std::unique_ptr<Hdf5File> loaded;
};

}  // namespace

TEST_F(TableData, RowKindsSplitRowsOfTheirWidth) {
  ProjectObject source;
  const double u = kvGph::unsetValue();
  table(source)->append({0, 5});
  table(source)->append({1, 7});
  // Placed between rows of two values, so that leaving it out has to close the gap: the unset row,
  // appended fourth, is expected at index 2.
  table(source)->append({1, 2, 3});
  // An unset cell still counts towards the width, so this row is stored like the other pairs.
  table(source)->append({u, u});
  save(source, Obj::TableTimeValue);
  EXPECT_EQ(attributeNames(), (std::vector<std::string>{"tableTimes", "tableX"}));
  ProjectObject target;
  target.resumeTableData(Obj::TableTimeValue, loadedGroup());
  const Rows rows = rowsOf(target);
  // Asserted, not just expected, because the next lines index into the rows.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (std::vector<double>{1, 7}));
  EXPECT_TRUE(kvGph::isUnset(rows[2][0]));

  // Kind 4 of the same table: only the row of three values; kind 3 stores empty columns.
  save(source, Obj::TableTimeXY);
  // The target still holds the three pairs from above; finding a single row afterwards shows that
  // reading replaces the contents instead of adding to them.
  target.resumeTableData(Obj::TableTimeXY, loadedGroup());
  EXPECT_EQ(rowsOf(target), (Rows{{1, 2, 3}}));
  save(source, Obj::TableTimeValXYZDiag);
  // The time and seven value columns. No row has eight values, yet the attributes are written with
  // zero length.
  EXPECT_EQ(attributeNames().size(), 8u);
  target.resumeTableData(Obj::TableTimeValXYZDiag, loadedGroup());
  EXPECT_TRUE(rowsOf(target).empty());

  // No rows: nothing written; reading a group without the attributes empties the table.
  ProjectObject empty;
  save(empty, Obj::TableTimeValue);
  EXPECT_TRUE(attributeNames().empty());
  // The table was just emptied, so a row is added to make the clearing by the next read visible.
  table(target)->append({4, 4});
  target.resumeTableData(Obj::TableTimeValue, loadedGroup());
  EXPECT_TRUE(rowsOf(target).empty());

  // Columns of unequal length leave the table unchanged.
  save(empty, Obj::TableTimeValue, [](hid_t group) {
    // Two times against one value, so no complete set of rows can be built from them.
    HdfUtilities::writeAttribute(group, "tableTimes", std::vector<double>{0, 1});
    HdfUtilities::writeAttribute(group, "tableX", std::vector<double>{5});
  });
  table(target)->append({9, 9});
  target.resumeTableData(Obj::TableTimeValue, loadedGroup());
  EXPECT_EQ(rowsOf(target), (Rows{{9, 9}}));
}

TEST_F(TableData, ValuesKeepEveryBitAndH5pyReadsThem) {
  // Numbers at the ends of the double range, the values that do not compare, 17 digits and the
  // unset value: our reader and h5py both get every bit back.
  const std::vector<double> values = {std::nan(""),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      -0.0,
                                      std::numeric_limits<double>::denorm_min(),
                                      std::numeric_limits<double>::min(),
                                      std::numeric_limits<double>::max(),
                                      -1.2345678901234567e-300,
                                      0.1,
                                      1.0 / 3.0,
                                      kvGph::unsetValue()};
  ProjectObject source;
  // The row index serves as the time, which gives each special value a row of its own.
  for (std::size_t i = 0; i < values.size(); ++i) table(source)->append({double(i), values[i]});
  save(source, Obj::TableTimeValue);
  ProjectObject target;
  target.resumeTableData(Obj::TableTimeValue, loadedGroup());
  const Rows rows = rowsOf(target);
  ASSERT_EQ(rows.size(), values.size());
  std::string expected;
  for (std::size_t i = 0; i < values.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 2u);
    // Compared as bytes because == would fail for NaN, which is unequal to itself, and would
    // accept 0.0 in place of -0.0.
    EXPECT_EQ(std::memcmp(&rows[i][1], &values[i], sizeof(double)), 0) << "row " << i;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &values[i], sizeof bits);
    // Sixteen hexadecimal digits and the terminating null; -0.0, for instance, becomes
    // 8000000000000000.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
    expected += std::string(hex) + "\n";
  }
  // The view reinterprets the stored eight bytes as an unsigned integer without converting the
  // number, so the digits match those made from the bits above. A wrong column type trips the
  // assert, and the exit code then fails the test in `h5pyOutput`.
  EXPECT_EQ(h5pyOutput(QStringLiteral("    column = f['g'].attrs['tableX']\n"
                                       "    assert column.dtype == '<f8', column.dtype\n"
                                       "    for bits in column.view('<u8'):\n"
                                       "        print('%016x' % bits)\n")),
            expected);
}

TEST_F(TableData, ColumnKindsKeepTheirImposedMarks) {
  ProjectObject source;
  table(source)->append({true, false, true, false}, {0, 1, 2, 3}, kvGph::TableStepValue);
  table(source)->append({true, true, false, true}, {1, 4, 5, 6}, kvGph::TableStepValue);
  // Three values where this kind takes four, so the row must be missing from the result.
  table(source)->append({true, true, true}, {9, 9, 9}, kvGph::TableStepValue);
  save(source, Obj::TableTimeXYZImposed);
  // Time, three values and three mark columns; the time's own mark is not stored and comes back as
  // true.
  EXPECT_EQ(attributeNames().size(), 7u);
  ProjectObject target;
  target.resumeTableData(Obj::TableTimeXYZImposed, loadedGroup());
  EXPECT_EQ(rowsOf(target), (Rows{{0, 1, 2, 3}, {1, 4, 5, 6}}));
  EXPECT_EQ(flagsOf(target), (std::vector<std::vector<bool>>{{true, false, true, false},
                                                             {true, true, false, true}}));

  // A mark byte of 2 reads as not imposed; mark columns of another length are dropped.
  ProjectObject three;
  table(three)->append({1, 2, 3});
  save(three, Obj::TableTimeXYZImposed);
  // With no row of the right width this kind writes no attributes at all, unlike the kind of eight
  // columns in the first test, which wrote empty ones.
  EXPECT_TRUE(attributeNames().empty());
  ProjectObject crafted;
  save(crafted, Obj::TableTimeXYZImposed, [](hid_t group) {
    HdfUtilities::writeAttribute(group, "tableTimes", std::vector<double>{0, 1});
    HdfUtilities::writeAttribute(group, "tableX", std::vector<double>{1, 2});
    HdfUtilities::writeAttribute(group, "tableY", std::vector<double>{1, 2});
    HdfUtilities::writeAttribute(group, "tableZ", std::vector<double>{1, 2});
    HdfUtilities::writeAttribute(group, "tableImposedX", std::vector<char>{2, 1});
    HdfUtilities::writeAttribute(group, "tableImposedY", std::vector<char>{1, 1});
    HdfUtilities::writeAttribute(group, "tableImposedZ", std::vector<char>{1});
  });
  target.resumeTableData(Obj::TableTimeXYZImposed, loadedGroup());
  EXPECT_EQ(flagsOf(target), (std::vector<std::vector<bool>>{{true, true, true, true},
                                                             {true, true, true, true}}));

  // Two vectors: kind 8 stores the second vector's marks only, kind 10 both; rows shorter
  // than seven values are left out.
  ProjectObject vectors;
  // Index 0 is the time, 1 to 3 the first vector and 4 to 6 the second, in the marks as in the
  // values.
  table(vectors)->append({true, false, false, false, true, false, true}, {0, 1, 2, 3, 4, 5, 6},
                         kvGph::TableStepValue);
  table(vectors)->append({1, 2, 3});
  save(vectors, Obj::TableTimeTwoVectorsImposedSecond);
  std::vector<std::string> names = attributeNames();
  // Time, six components and the three marks of the second vector.
  EXPECT_EQ(names.size(), 10u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "tableImposedX"), 0);
  target.resumeTableData(Obj::TableTimeTwoVectorsImposedSecond, loadedGroup());
  // The first vector was free in the source, but its marks were not stored, so it comes back
  // imposed; only indexes 4 to 6 keep their pattern.
  EXPECT_EQ(flagsOf(target), (std::vector<std::vector<bool>>{{true, true, true, true, true, false, true}}));
  save(vectors, Obj::TableTimeTwoVectorsImposedBoth);
  // Seven value columns and six mark columns. The marks are written even for components whose only
  // row is imposed, such as the first of the second vector.
  EXPECT_EQ(attributeNames().size(), 13u);
  target.resumeTableData(Obj::TableTimeTwoVectorsImposedBoth, loadedGroup());
  EXPECT_EQ(flagsOf(target), (std::vector<std::vector<bool>>{{true, false, false, false, true, false, true}}));
}

TEST_F(TableData, RowKindsKeepTheMarksOfColumnsWithFreeCells) {
  // Each row kind with free cells in some value columns: only those columns store their marks,
  // as bytes 0 or 1 under "tableImposed" and the column's name, and come back free; a row of
  // another width, free cells and all, is left out as before.
  struct Case {
    TableDataPersistencyType kind;
    // Includes the time at index 0, which is imposed in all cases; the length of the first row
    // sets the width of the kind.
    std::vector<std::vector<bool>> flags;  ///< of each stored row
    // In ascending order, as `attributeNames` returns them.
    std::vector<std::string> names;        ///< every attribute written
  };
  // The position of a false picks the mark column expected: in the eight-value case, index 1 of
  // the first row calls for "tableImposedVal" and index 7 of the second for "tableImposedZZ".
  const std::vector<Case> cases = {
      {Obj::TableTimeValue, {{true, true}, {true, false}, {true, true}},
       {"tableImposedX", "tableTimes", "tableX"}},
      {Obj::TableTimeXY, {{true, true, false}, {true, true, true}},
       {"tableImposedY", "tableTimes", "tableX", "tableY"}},
      {Obj::TableTimeValXYZDiag, {{true, false, true, true, true, true, true, true}, {true, true, true, true, true, true, true, false}},
       {"tableImposedVal", "tableImposedZZ", "tableTimes", "tableVal", "tableX", "tableXX", "tableY", "tableYY",
        "tableZ", "tableZZ"}},
      {Obj::TableTimeTXYZ, {{true, false, true, true, true}},
       {"tableImposedT", "tableT", "tableTimes", "tableX", "tableY", "tableZ"}},
      {Obj::TableTimeTPXYZ, {{true, true, false, true, true, true}, {true, true, false, true, true, false}},
       {"tableImposedP", "tableImposedZ", "tableP", "tableT", "tableTimes", "tableX", "tableY", "tableZ"}},
  };
  for (const Case& c : cases) {
    // Adds the kind's number to failure messages, since all cases share the same lines.
    SCOPED_TRACE(int(c.kind));
    ProjectObject source;
    const std::size_t width = c.flags.front().size();
    Rows rows;
    for (std::size_t i = 0; i < c.flags.size(); ++i) {
      std::vector<double> row;
      // Imposed cells encode their place, so cell 2 of the second row holds 12 and a swapped row
      // or column shows up. Free cells hold 0.
      for (std::size_t k = 0; k < width; ++k) row.push_back(c.flags[i][k] ? double(10 * i + k) : 0.0);
      table(source)->append(c.flags[i], row, kvGph::TableStepValue);
      rows.push_back(row);
      // One cell too wide and entirely free. If its marks were counted, columns without free cells
      // would gain a mark attribute and the list of names would no longer match.
      if (i == 0) {
        std::vector<bool> other(width + 1, false);
        table(source)->append(other, std::vector<double>(width + 1, 1.0), kvGph::TableStepValue);
      }
    }
    save(source, c.kind);
    // The exact list also proves that fully imposed columns got no marks.
    EXPECT_EQ(attributeNames(), c.names);
    ProjectObject target;
    target.resumeTableData(c.kind, loadedGroup());
    EXPECT_EQ(rowsOf(target), rows);
    EXPECT_EQ(flagsOf(target), c.flags);
  }
  // Another reader sees the marks of the time-value kind as bytes in row order.
  ProjectObject pressure;
  table(pressure)->append({true, true}, {0, 5e5}, kvGph::TableStepValue);
  // The free cell is in the middle row, hence the expected bytes 1, 0, 1.
  table(pressure)->append({true, false}, {1, 0}, kvGph::TableStepValue);
  table(pressure)->append({true, true}, {2, 7e5}, kvGph::TableStepValue);
  save(pressure, Obj::TableTimeValue);
  const std::string dump = modeltest::h5dumpOf(file, {"-a", "/g/tableImposedX"});
  EXPECT_NE(dump.find("H5T_STD_I8LE"), std::string::npos) << dump;
  // One dimension with a mark per row; the second figure is the maximum size, equal to the current
  // one.
  EXPECT_NE(dump.find("SIMPLE { ( 3 ) / ( 3 ) }"), std::string::npos) << dump;
  EXPECT_NE(dump.find("(0): 1, 0, 1"), std::string::npos) << dump;

  // A file without marks reads as imposed throughout; marks of another length or of another
  // type are passed over, never read past their end.
  ProjectObject crafted;
  save(crafted, Obj::TableTimeXY, [](hid_t group) {
    HdfUtilities::writeAttribute(group, "tableTimes", std::vector<double>{0, 1});
    HdfUtilities::writeAttribute(group, "tableX", std::vector<double>{1, 2});
    HdfUtilities::writeAttribute(group, "tableY", std::vector<double>{3, 4});
  });
  ProjectObject target;
  target.resumeTableData(Obj::TableTimeXY, loadedGroup());
  EXPECT_EQ(flagsOf(target), (std::vector<std::vector<bool>>(2, {true, true, true})));
  // One mark too few, one too many, then the right number stored as doubles. They are all zeros,
  // so if any were applied a cell would come back free.
  for (const std::function<void(hid_t)>& marks : std::vector<std::function<void(hid_t)>>{
           [](hid_t group) { HdfUtilities::writeAttribute(group, "tableImposedX", std::vector<char>{0}); },
           [](hid_t group) { HdfUtilities::writeAttribute(group, "tableImposedY", std::vector<char>{0, 0, 0}); },
           [](hid_t group) { HdfUtilities::writeAttribute(group, "tableImposedX", std::vector<double>{0, 0}); }}) {
    // The columns are written again for each variant because `save` starts a new file. Capturing
    // by reference works since `save` calls the function before it returns.
    save(crafted, Obj::TableTimeXY, [&](hid_t group) {
      HdfUtilities::writeAttribute(group, "tableTimes", std::vector<double>{0, 1});
      HdfUtilities::writeAttribute(group, "tableX", std::vector<double>{1, 2});
      HdfUtilities::writeAttribute(group, "tableY", std::vector<double>{3, 4});
      marks(group);
    });
    target.resumeTableData(Obj::TableTimeXY, loadedGroup());
    // The value columns must still load when the marks are passed over: times 0 and 1, X 1 and 2,
    // Y 3 and 4 give these two rows.
    EXPECT_EQ(rowsOf(target), (Rows{{0, 1, 3}, {1, 2, 4}}));
    EXPECT_EQ(flagsOf(target), (std::vector<std::vector<bool>>(2, {true, true, true})));
  }
}

TEST_F(TableData, H5pyReadsTheMarksAsBytesOfZeroOrOneInRowOrder) {
  // Two steps of a displacement with rotations, each with free and imposed components: another
  // reader sees every mark as a byte 0 or 1 under the name of its own component, and every
  // value column as doubles, all in row order.
  ProjectObject source;
  table(source)->append({true, false, true, false, true, false, true}, {0, 1, 2, 3, 4, 5, 6},
                        kvGph::TableStepValue);
  // The component marks are the opposite of the first row's, so each mark column reads 0 1 or 1 0
  // and a reversed row order could not go unnoticed.
  table(source)->append({true, true, false, true, false, true, false},
                        {0.5, 11, 12, 13, 14, 15, 16}, kvGph::TableStepValue);
  save(source, Obj::TableTimeTwoVectorsImposedBoth);
  // Every attribute of the last file as h5py reads it: name, type and values.
  const auto attributesByH5py = [this]() {
    return h5pyOutput(
        QStringLiteral("    for name in sorted(f['g'].attrs):\n"
                       "        a = f['g'].attrs[name]\n"
                       "        print(name, a.dtype.str, ' '.join('%g' % v for v in a))\n"));
  };
  // In numpy's notation |i1 is a signed byte, for which byte order has no meaning, and <f8 a
  // little-endian double.
  EXPECT_EQ(attributesByH5py(),
            "tableImposedX |i1 0 1\n"
            "tableImposedX2 |i1 1 0\n"
            "tableImposedY |i1 1 0\n"
            "tableImposedY2 |i1 0 1\n"
            "tableImposedZ |i1 0 1\n"
            "tableImposedZ2 |i1 1 0\n"
            "tableTimes <f8 0 0.5\n"
            "tableX <f8 1 11\n"
            "tableX2 <f8 4 14\n"
            "tableY <f8 2 12\n"
            "tableY2 <f8 5 15\n"
            "tableZ <f8 3 13\n"
            "tableZ2 <f8 6 16\n");

  // A force table: the three marks of each row beside its time and its three values.
  ProjectObject force;
  table(force)->append({true, true, false, true}, {0, 10, 20, 30}, kvGph::TableStepValue);
  table(force)->append({true, false, true, false}, {1, 11, 21, 31}, kvGph::TableStepValue);
  save(force, Obj::TableTimeXYZImposed);
  EXPECT_EQ(attributesByH5py(),
            "tableImposedX |i1 1 0\n"
            "tableImposedY |i1 0 1\n"
            "tableImposedZ |i1 1 0\n"
            "tableTimes <f8 0 1\n"
            "tableX <f8 10 11\n"
            "tableY <f8 20 21\n"
            "tableZ <f8 30 31\n");

  // Mode numbers are unsigned 32-bit integers.
  ProjectObject modes;
  // The second number exceeds 2147483647, the largest signed 32-bit value, so a signed column
  // would show it as negative. The %g format rounds to six digits and prints 4e+09.
  modes.getCoreTableData()->setPersistencyData(std::vector<unsigned int>{3, 4000000000u},
                                               std::vector<double>{12.5, 40});
  save(modes, Obj::TableModeFrequency);
  EXPECT_EQ(attributesByH5py(), "tableFreqs <f8 12.5 40\ntableModes <u4 3 4e+09\n");
}

TEST_F(TableData, SetsModesAndKindsThatStoreNothing) {
  ProjectObject results;
  // This kind goes through the overload taking whole columns, not through appended rows, and is
  // read back below with the matching getter.
  results.getCoreTableData()->setPersistencyData(std::vector<unsigned int>{4, 7},
                                                 std::vector<double>{12.5, 40});
  save(results, Obj::TableModeFrequency);
  EXPECT_EQ(attributeNames(), (std::vector<std::string>{"tableFreqs", "tableModes"}));
  ProjectObject target;
  target.resumeTableData(Obj::TableModeFrequency, loadedGroup());
  std::vector<unsigned int> modes;
  std::vector<double> frequencies;
  target.getCoreTableData()->getPersistencyData(modes, frequencies);
  EXPECT_EQ(modes, (std::vector<unsigned int>{4, 7}));
  EXPECT_EQ(frequencies, (std::vector<double>{12.5, 40}));

  ProjectObject sets;
  sets.getCoreTableData()->setPersistencyData(std::vector<unsigned int>{1}, std::vector<double>{0.5},
                                              std::vector<double>{-1}, std::vector<double>{3});
  save(sets, Obj::TableSetTimeMinMax);
  // One attribute for each of the four vectors passed in.
  EXPECT_EQ(attributeNames().size(), 4u);
  const std::string dump = modeltest::h5dumpOf(file, {"-a", "/g/tableSets"});
  EXPECT_NE(dump.find("H5T_STD_U32LE"), std::string::npos) << dump;

  ProjectObject untouched;
  // A marker row: reading the kinds below must leave it in place, whereas the time-value kind
  // empties the table when its attributes are missing.
  table(untouched)->append({1, 1});
  for (int kind : {1, 11, -1}) {
    // `results` does hold modes and frequencies, so an empty group here is due to the kind and not
    // to a lack of data.
    save(results, TableDataPersistencyType(kind));
    EXPECT_TRUE(attributeNames().empty()) << kind;
    untouched.resumeTableData(TableDataPersistencyType(kind), loadedGroup());
  }
  // Checked once after the loop; the row has to survive all three reads.
  EXPECT_EQ(rowsOf(untouched), (Rows{{1, 1}}));
}

TEST_F(TableData, AFailedColumnWriteNamesTheColumn) {
  ProjectObject source;
  table(source)->append({0, 5});
  // Stays empty if nothing is thrown, which makes the final comparison fail.
  std::string thrown;
  try {
    save(source, Obj::TableTimeValue, [](hid_t group) {
      // Occupies the name before the save. HDF5 refuses to create a second attribute of the same
      // name on an object, so writing the X column fails.
      HdfUtilities::writeAttribute(group, "tableX", std::vector<double>{1});
    });
  } catch (const std::string& text) {
    thrown = text;
  }
  // The message calls the column "vecX", not by its attribute name "tableX".
  EXPECT_EQ(thrown, "Unable to write vecX.");
}
