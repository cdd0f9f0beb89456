#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include <QApplication>
#include <QString>

namespace kvNumTest {

/// The one widget application of the test program, made on first use.
QApplication& app();

/// A closed polygon in section coordinates (x right, y up); counter-clockwise loops add
/// material, clockwise loops (holes) take it away.
struct Point {
  double x;
  double y;
};
using Loop = std::vector<Point>;

/// What the section's eight values are made of, integrated over the polygon by Green's
/// theorem, with the centroid measured from the left and bottom edges of the bounding box.
struct PolygonProperties {
  double area = 0.0;
  double ixx = 0.0;  // about the horizontal centroidal axis
  double iyy = 0.0;  // about the vertical centroidal axis
  double xc = 0.0;
  double yc = 0.0;
};
PolygonProperties integrate(const std::vector<Loop>& loops);

/// A regular polygon of n corners on a circle, counter-clockwise unless reversed.
Loop circleLoop(double cx, double cy, double radius, int n, bool reversed = false);

/// Reverses a loop (makes a hole of an outline).
Loop reversed(Loop loop);

/// Runs action; every message box that opens meanwhile is read and confirmed. Returns the
/// texts in order of appearance (titles in *titles when given).
std::vector<QString> collectMessages(const std::function<void()>& action,
                                     std::vector<QString>* titles = nullptr);

/// Deletes the objects whose deletion was deferred (deleteLater, delete-on-close).
void flushDeferredDeletes();

}  // namespace kvNumTest
