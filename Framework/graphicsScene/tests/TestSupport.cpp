/*
 * Gives the graphics tests one shared QApplication, a numeric reference for section properties and
 * control over Qt's event queue. circleLoop and reversed build outlines whose winding marks
 * material or hole, and integrate sums them into area, centroid and second moments.
 * collectMessages answers dialogs while an action is blocked in them, and flushDeferredDeletes
 * completes deletions so that tests can check their effects.
 */
#include "TestSupport.h"

#include <algorithm>
#include <limits>
#include <numbers>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

namespace kvNumTest {

QApplication& app() {
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  // QApplication keeps references to argc and argv, so both are static and outlive this call.
  static int argc = 1;
  static char name[] = "kvGraphicsSceneTests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

PolygonProperties integrate(const std::vector<Loop>& loops) {
  // Raw moments over the origin: area, first moments and second moments.
  long double a = 0, sx = 0, sy = 0, ixx = 0, iyy = 0;
  double minX = std::numeric_limits<double>::max(), minY = std::numeric_limits<double>::max();
  for (const Loop& loop : loops) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const Point& p = loop[i];
      const Point& q = loop[(i + 1) % loop.size()];
      // Twice the signed area of the triangle from the origin to this edge, so clockwise loops
      // subtract. A 2 by 1 rectangle at the origin sums to 4, giving an area of 2.
      const long double cross = static_cast<long double>(p.x) * q.y - static_cast<long double>(q.x) * p.y;
      a += cross;
      sx += (static_cast<long double>(p.x) + q.x) * cross;
      sy += (static_cast<long double>(p.y) + q.y) * cross;
      ixx += (static_cast<long double>(p.y) * p.y + static_cast<long double>(p.y) * q.y +
              static_cast<long double>(q.y) * q.y) * cross;
      iyy += (static_cast<long double>(p.x) * p.x + static_cast<long double>(p.x) * q.x +
              static_cast<long double>(q.x) * q.x) * cross;
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
    }
  }
  a /= 2;
  sx /= 6;
  sy /= 6;
  ixx /= 12;
  iyy /= 12;
  // The net area is a divisor here, so the loops must enclose a non-zero area.
  const long double cx = sx / a, cy = sy / a;
  PolygonProperties props;
  props.area = static_cast<double>(a);
  props.xc = static_cast<double>(cx - minX);
  props.yc = static_cast<double>(cy - minY);
  props.ixx = static_cast<double>(ixx - a * cy * cy);
  props.iyy = static_cast<double>(iyy - a * cx * cx);
  return props;
}

Loop circleLoop(double cx, double cy, double radius, int n, bool reversedOrder) {
  Loop loop;
  loop.reserve(n);
  for (int i = 0; i < n; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / n;
    loop.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
  }
  return reversedOrder ? reversed(loop) : loop;
}

Loop reversed(Loop loop) {
  std::reverse(loop.begin(), loop.end());
  return loop;
}

std::vector<QString> collectMessages(const std::function<void()>& action,
                                     std::vector<QString>* titles) {
  app();
  std::vector<QString> texts;
  QTimer timer;
  timer.setInterval(5);
  // Runs inside the nested event loop of a modal box, while action is still blocked. Hidden boxes
  // are skipped so that an answered one is not read twice.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box || !box->isVisible()) continue;
      texts.push_back(box->text());
      if (titles) titles->push_back(box->windowTitle());
      box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
    }
  });
  timer.start();
  action();
  timer.stop();
  return texts;
}

void flushDeferredDeletes() {
  // processEvents alone does not carry out DeferredDelete events, so they are sent explicitly
  // first.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

}  // namespace kvNumTest
