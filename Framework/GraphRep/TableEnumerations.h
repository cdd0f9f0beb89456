#pragma once

// The enumerations that the table model, the boundary-condition properties and the table editor
// share. Their numbers are what tables, property values and the project file hold, so they are
// binding; the enumerator names are ours.

#include <QDataStream>
#include <QDebug>
#include <QMetaType>
#include <cstdint>

namespace kvGph {

/// The role of a table column.
enum VariableDependency : std::int32_t {
  NoDependency = 0,    ///< no role: a column with it is dropped when a header is built from lists
  Independent = 1,     ///< x axis of the table (main column)
  Dependent = 2,       ///< one y series of the table (main column)
  SubIndependent = 3,  ///< x axis of every row's sub table (sub column)
  NoChartDisplay = 4,  ///< main column that is neither x axis nor y series
  SubDependent = 5,    ///< one y series of every row's sub table (sub column)
};

/// How the value of a boundary-condition quantity is given.
enum LoadValueType : std::int32_t {
  Constant = 1,            ///< one number, held by the property itself
  Tabular = 2,             ///< the values come from the condition's load-step table
  UndefinedLoadValue = 3,  ///< set by no component; shown as no kind at all
  Free = 4,                ///< no value is imposed
};

/// The tag every table row carries and hands on to the load steps of a boundary condition. The
/// table model stores, copies and returns it and never branches on it.
enum LoadStepValueType : std::int32_t {
  TableStepValue = 0,      ///< rows the table model makes or writes column by column
  ConditionStepValue = 1,  ///< step rows and constant step values set by boundary conditions
};

/// The data-source kind of a table; it selects rules of the table model and of the table editor.
enum TableDataSrcType : std::int32_t {
  NoDataSource = 0,           ///< built without a kind: read-only in the editor
  UserInputData = 1,          ///< material and feature tables: trailing blank row, cell status
  LoadStepData = 2,           ///< load steps built from step end times: dependent columns editable
  ComputedData = 3,           ///< solution, result and probe histories, derived curves: read-only
  MetricData = 4,             ///< mesh and feature metrics: charts only, no rows in the editor
  DependentEditableData = 5,  ///< as 2 in the editor
  ReadOnlyData = 6,           ///< read-only in the editor
  ModelCurveData = 7,         ///< hyperelastic, core-loss and forming-limit model tables: read-only
  CoreLossInputData = 8,      ///< trailing blank row, cell status without an exempt column
  BlankRowData = 9,           ///< trailing blank row, no cell status
  NotEditableData = 10,       ///< read-only; the editor's item model reports cells not editable
};

/// The aspect of a change that the table editor reports to the property a cell stands for.
/// Receivers ignore other values.
enum TableChangePropAspect : std::int32_t {
  ValueKindChanged = 1,      ///< the kind of the value (load-value kind, cell kind) changed
  ConstantValueChanged = 2,  ///< the constant value changed
};

/// The line kind of a chart series; stored and copied, interpreted only by the chart.
enum ChartLineType : std::int32_t {
  DefaultLine = 0,     ///< a default-built series
  CalculatedLine = 2,  ///< calculated (curve-fit) curves
  TestDataLine = 3,    ///< series taken from the curve rows of a table
};

/// Which of the two group maps of a series store an operation addresses; other values select none.
enum SeriesGroupType : std::int32_t {
  TestDataSeries = 1,
  CalculatedSeries = 2,
};

// The data-source kind travels in Qt signals of the table editor.
inline QDataStream& operator<<(QDataStream& out, TableDataSrcType type) {
  return out << qint32(type);
}
inline QDataStream& operator>>(QDataStream& in, TableDataSrcType& type) {
  qint32 value = 0;
  in >> value;
  type = TableDataSrcType(value);
  return in;
}
inline QDebug operator<<(QDebug debug, TableDataSrcType type) {
  QDebugStateSaver saver(debug);
  debug.nospace() << "kvGph::TableDataSrcType(" << qint32(type) << ')';
  return debug;
}

}  // namespace kvGph

Q_DECLARE_METATYPE(kvGph::TableDataSrcType)
