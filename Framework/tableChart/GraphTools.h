#pragma once

#include <QString>
#include <vector>

#include "TableEnumerations.h"

namespace kvGph {

/// Small stateless operations of the table and chart code: the text names of the column roles
/// in table files, a comparison of number lists, the equal-width histogram of the metric charts
/// and the system report of the about dialogs.
class GraphTools {
 public:
  /// "Independent", "Dependent", "SubIndependent", "NoChartDisplay", "SubDependent"; "Unknown"
  /// for every other value.
  static QString convertDependencyToString(VariableDependency dependency);
  /// The role of a name in any letter case (blanks count); 0 for any other text.
  static VariableDependency convertStringToDependency(const QString& text);
  /// The first list is not empty and both hold equal numbers at every position.
  static bool isSame(const std::vector<double>& a, const std::vector<double>& b);
  /// Counts of `values` in `bins` bins of equal width between the smallest and the largest value
  /// (written to min and max); the maximum, and every value outside the bins (a NaN), counts in
  /// the last bin. All values equal: they all count in the middle bin.
  static std::vector<int> equalWidthBin(const std::vector<double>& values, unsigned bins,
                                        double& min, double& max);
  /// Appends the about text (title, version, build date, notice) to `about` and the processor,
  /// memory, system, Qt, OpenGL, Boost and VTK figures to `system`.
  static void generateSystemInfo(const QString& title, QString& about, QString& system);
};

}  // namespace kvGph
