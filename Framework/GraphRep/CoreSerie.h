#pragma once

#include <QColor>
#include <QString>
#include <vector>

#include "TableEnumerations.h"

namespace kvGph {

/// One chart curve: a name, paired x and y values, a line kind and a colour, with the range of
/// its x values kept up to date. A plain record, copied member by member.
struct CoreSerie {
  QString name = QStringLiteral("Unnamed Serie");
  std::vector<double> xValues;
  std::vector<double> yValues;
  ChartLineType lineType = DefaultLine;
  QColor color = QColor(Qt::black);
  double xMin;
  double xMax;

  CoreSerie();
  /// Stores the curve when y has as many values as x; otherwise the series stays empty (no name,
  /// no values, an invalid colour).
  CoreSerie(const QString& name, const std::vector<double>& x, const std::vector<double>& y,
            ChartLineType lineType, const QColor& color);

  void getXMinMax(double& min, double& max) const;
  /// The points of the curve: x and y paired up to the shorter of the two lists.
  void getXYVectors(std::vector<double>& x, std::vector<double>& y) const;
  /// Axis 0 gives the x values, axis 1 the y values; false for any other axis.
  bool getValues(int axis, std::vector<double>& values) const;
  /// Axis 0 replaces the x values and their range, axis 1 the y values; others do nothing.
  void setValues(int axis, const std::vector<double>& values);

 private:
  void updateXRange();
};

}  // namespace kvGph
