// The section drawing: scaling (also of sections in metres), guarded values, and the hatched
// outline as it is painted, rendered offscreen into an image.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "TestSupport.h"
#include "TrabelisItem.h"

using namespace kvNum;

namespace {

// An item painted alone on white, its bounding rectangle fitted into 600 × 600 pixels.
struct Rendered {
  QImage image;
  double scale = 1.0;
};

Rendered render(TrabelisItem& item) {
  QGraphicsScene scene;
  scene.addItem(&item);
  const QRectF bounds = item.boundingRect();
  Rendered out;
  out.scale = std::min(600.0 / bounds.width(), 600.0 / bounds.height());
  out.image = QImage(static_cast<int>(bounds.width() * out.scale) + 1,
                     static_cast<int>(bounds.height() * out.scale) + 1, QImage::Format_RGB32);
  out.image.fill(Qt::white);
  {
    QPainter painter(&out.image);
    scene.render(&painter, QRectF(0, 0, bounds.width() * out.scale, bounds.height() * out.scale),
                 bounds);
  }
  scene.removeItem(&item);
  return out;
}

bool isFill(QRgb pixel) { return qGreen(pixel) > 150 && qRed(pixel) < 120 && qBlue(pixel) < 120; }

// Pixels of the fill colour in a square of side 2·radius image pixels around an item point.
int fillAround(const Rendered& r, QPointF itemPoint, int radius = 6) {
  const int cx = static_cast<int>(itemPoint.x() * r.scale);
  const int cy = static_cast<int>(itemPoint.y() * r.scale);
  int count = 0;
  for (int y = cy - radius; y <= cy + radius; ++y)
    for (int x = cx - radius; x <= cx + radius; ++x)
      if (r.image.valid(x, y) && isFill(r.image.pixel(x, y))) ++count;
  return count;
}

int fillTotal(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (isFill(image.pixel(x, y))) ++count;
  return count;
}

TEST(TrabelisItem, DefaultIBeamOfTheView) {
  kvNumTest::app();
  TrabelisItem item(BEAM_I, {10, 50, 10, 60}, QColor(0, 255, 0), 1, 0);
  EXPECT_EQ(item.b, 100);
  EXPECT_EQ(item.B, 500);
  EXPECT_EQ(item.h, 100);
  EXPECT_EQ(item.H, 600);
  EXPECT_EQ(item.width, 500);
  EXPECT_EQ(item.height, 800);
  EXPECT_EQ(item.marginX, 50);
  EXPECT_EQ(item.marginY, 80);
  EXPECT_EQ(item.boundingRect(), QRectF(0, 0, 600, 960));
  EXPECT_EQ(item.shape().boundingRect(), QRectF(50, 80, 500, 800));
  EXPECT_EQ(item.fontSize, 12);
  EXPECT_EQ(item.zValue(), 1);
  EXPECT_TRUE(item.flags() & QGraphicsItem::ItemIsMovable);
  EXPECT_TRUE(item.flags() & QGraphicsItem::ItemIsSelectable);
  EXPECT_TRUE(item.acceptHoverEvents());

  // The outline corners (50,80) ... (550,80): material in the flanges and the web, none
  // beside the web.
  const Rendered image = render(item);
  EXPECT_GT(fillAround(image, {100, 130}), 0);   // top flange
  EXPECT_GT(fillAround(image, {500, 830}), 0);   // bottom flange
  EXPECT_GT(fillAround(image, {300, 480}), 0);   // web
  EXPECT_EQ(fillAround(image, {120, 480}), 0);   // left of the web
  EXPECT_EQ(fillAround(image, {480, 480}), 0);   // right of the web
  EXPECT_EQ(fillAround(image, {25, 40}, 4), 0);  // margin
}

TEST(TrabelisItem, ScalingTruncatesAndLiftsSectionsInMetres) {
  kvNumTest::app();
  struct Case {
    const char* what;
    BeamType type;
    std::vector<double> dims;
    int width, height;
  };
  const Case cases[] = {
      {"2.5 is 20, with 10 the largest", BEAM_RECTANGLE, {2.5, 10}, 20, 100},
      {"0.9 is 0, with 20 the largest", BEAM_RECTANGLE, {0.9, 20}, 0, 200},
      {"metres: 0.05 x 0.02", BEAM_RECTANGLE, {0.05, 0.02}, 500, 200},
      {"metres: 0.29 x 0.1", BEAM_RECTANGLE, {0.29, 0.1}, 290, 100},
      {"metres: thin plate 0.29 x 0.004", BEAM_RECTANGLE, {0.29, 0.004}, 2900, 40},
      {"below 10 units: 2.5 x 0.9", BEAM_RECTANGLE, {2.5, 0.9}, 250, 90},
      {"exactly 1", BEAM_ROUND_BAR, {1}, 100, 100},
      {"metres I beam, thin web and flanges", BEAM_I, {0.006, 0.1, 0.008, 0.2}, 1000, 2160},
      {"IPE 200 in metres", BEAM_I, {0.0056, 0.1, 0.0085, 0.183}, 1000, 1990},
      {"mm I beam", BEAM_I, {6, 100, 8, 200}, 1000, 2160},
      {"angle", BEAM_ANGLE, {0.1, 0.06, 0.008}, 1000, 600},
      {"hollow circle", BEAM_HOLLOW_CIRCLE, {0.3, 0.25}, 300, 300},
      // 100 mm and 183 mm through other length units and back: a rounding off the whole number.
      {"millimetres after unit changes", BEAM_RECTANGLE, {99.999999999999986, 182.99999999999997}, 1000, 1830},
  };
  for (const Case& c : cases) {
    TrabelisItem item(c.type, c.dims, Qt::green, 0, 0);
    EXPECT_TRUE(item.isDrawable()) << c.what;
    EXPECT_EQ(item.width, c.width) << c.what;
    EXPECT_EQ(item.height, c.height) << c.what;
    EXPECT_EQ(item.marginX, static_cast<int>(c.width * 0.1)) << c.what;
  }
  TrabelisItem angle(BEAM_ANGLE, {10, 10, 1}, Qt::green, 0, 0);
  EXPECT_EQ(angle.centroidX, 28);
  EXPECT_EQ(angle.centroidY, 28);
}

TEST(TrabelisItem, TheSceneKnowsTheNewSizeAfterAChange) {
  kvNumTest::app();
  QGraphicsScene scene;
  auto* item = new TrabelisItem(BEAM_I, {10, 50, 10, 60}, Qt::green, 0, 0);
  scene.addItem(item);
  QCoreApplication::processEvents();  // the scene indexes its items
  EXPECT_TRUE(scene.items(QPointF(300, 500)).contains(item));
  EXPECT_TRUE(scene.items(QPointF(3000, 2000)).isEmpty());
  item->setDimensionsByType(BEAM_RECTANGLE, {300, 200});
  QCoreApplication::processEvents();
  EXPECT_TRUE(scene.items(QPointF(3000, 2000)).contains(item));
  EXPECT_EQ(scene.itemsBoundingRect(), QRectF(0, 0, 3600, 2400));
}

TEST(TrabelisItem, AListThatDoesNotFitItsTypeKeepsTheOldSize) {
  kvNumTest::app();
  TrabelisItem item(BEAM_I, {10, 50, 10, 60}, Qt::green, 0, 0);
  item.setDimensionsByType(BEAM_RECTANGLE, {1, 2, 3});
  EXPECT_EQ(item.beamType, BEAM_RECTANGLE);
  EXPECT_EQ(item.B, 0);
  EXPECT_EQ(item.H, 0);
  EXPECT_EQ(item.width, 500);
  EXPECT_EQ(item.marginY, 80);
  item.setDimensionsByType(BEAM_NONE, {});
  EXPECT_EQ(item.beamType, BEAM_NONE);
  EXPECT_EQ(item.height, 800);
  EXPECT_EQ(fillTotal(render(item).image), 0);
}

TEST(TrabelisItem, ValuesThatCannotBeDrawnLeaveNoOutline) {
  kvNumTest::app();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    BeamType type;
    std::vector<double> dims;
  };
  const Case cases[] = {
      {"NaN", BEAM_I, {10, nan, 10, 60}},
      {"infinity", BEAM_RECTANGLE, {inf, 10}},
      {"minus infinity", BEAM_ROUND_BAR, {-inf}},
      {"huge", BEAM_RECTANGLE, {1e300, 10}},
      {"beyond the integers once scaled", BEAM_RECTANGLE, {3e8, 10}},
      {"depth beyond the integers", BEAM_I, {10, 50, 6e7, 6e7}},
      {"angle without centroid", BEAM_ANGLE, {10, 10, 20}},
      // An opening beyond its tube has no outline inside the section's frame.
      {"opening wider than its tube", BEAM_HOLLOW_RECTANGLE, {60, 50, 20, 40}},
      {"opening higher than its tube", BEAM_HOLLOW_RECTANGLE, {30, 50, 50, 40}},
      {"inner circle larger than the outer", BEAM_HOLLOW_CIRCLE, {30, 40}},
      // An angle's notch, and any negative size, would reach outside the item's frame.
      {"angle thicker than its horizontal leg", BEAM_ANGLE, {10, 50, 30}},
      {"angle thicker than its vertical leg", BEAM_ANGLE, {50, 10, 30}},
      {"negative flange thickness", BEAM_I, {10, 50, -10, 50}},
      {"negative flange width", BEAM_T, {10, -50, 10, 50}},
      {"negative web", BEAM_C, {-10, 50, 10, 50}},
      {"negative opening", BEAM_HOLLOW_RECTANGLE, {10, 50, -10, 40}},
      {"negative height", BEAM_RECTANGLE, {10, -50}},
      {"negative diameter", BEAM_ROUND_BAR, {-40}},
      {"negative inner diameter", BEAM_HOLLOW_CIRCLE, {40, -30}},
      {"negative angle thickness", BEAM_ANGLE, {10, 50, -5}},
      {"tiny", BEAM_ROUND_BAR, {1e-320}},
  };
  for (const Case& c : cases) {
    TrabelisItem item(BEAM_I, {10, 50, 10, 60}, Qt::green, 0, 0);
    item.setDimensionsByType(c.type, c.dims);
    EXPECT_FALSE(item.isDrawable()) << c.what;
    EXPECT_EQ(item.beamType, c.type) << c.what;
    EXPECT_EQ(item.width, 0) << c.what;
    EXPECT_EQ(item.height, 0) << c.what;
    EXPECT_EQ(item.marginX, 0) << c.what;
    EXPECT_EQ(item.centroidX, 0) << c.what;
    EXPECT_EQ(item.b + item.B + item.h + item.H + item.d + item.d1 + item.t, 0) << c.what;
    // Painted at a size that leaves the level of detail full.
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QGraphicsScene scene;
    scene.addItem(&item);
    {
      QPainter painter(&image);
      scene.render(&painter, QRectF(0, 0, 200, 200), QRectF(0, 0, 200, 200));
    }
    scene.removeItem(&item);
    EXPECT_EQ(fillTotal(image), 0) << c.what;
  }
  // The largest value that still fits.
  TrabelisItem big(BEAM_RECTANGLE, {1e8, 10}, Qt::green, 0, 0);
  EXPECT_TRUE(big.isDrawable());
  EXPECT_EQ(big.width, 1000000000);
  // Legs as thick as they are long, and a web of no thickness, still draw inside their frames.
  for (const Case& c : {Case{"angle as thick as its leg", BEAM_ANGLE, {10, 50, 10}},
                        Case{"square angle", BEAM_ANGLE, {20, 20, 20}},
                        Case{"I without web", BEAM_I, {0, 50, 10, 50}}}) {
    TrabelisItem item(c.type, c.dims, Qt::green, 0, 0);
    EXPECT_TRUE(item.isDrawable()) << c.what;
    EXPECT_GT(item.width, 0) << c.what;
  }
}

// Where each shape has material and where it has none, in item coordinates derived from the
// scaled sizes; the same shape in mm and in m.
struct Probe {
  double x, y;  // fractions of the section rectangle (0,0 top left, 1,1 bottom right)
  bool material;
};
struct ShapeCase {
  const char* what;
  BeamType type;
  std::vector<double> dims;
  std::vector<Probe> probes;
};

class HatchedOutline : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(HatchedOutline, IsWhereTheShapeIsAndNotInItsOpenings) {
  kvNumTest::app();
  const ShapeCase& c = GetParam();
  TrabelisItem item(c.type, c.dims, QColor(0, 255, 0), 0, 0);
  ASSERT_TRUE(item.isDrawable());
  const Rendered image = render(item);
  for (const Probe& p : c.probes) {
    const QPointF at(item.marginX + p.x * item.width, item.marginY + p.y * item.height);
    if (p.material)
      EXPECT_GT(fillAround(image, at), 3) << c.what << " at " << p.x << ", " << p.y;
    else
      EXPECT_EQ(fillAround(image, at), 0) << c.what << " at " << p.x << ", " << p.y;
  }
}

// I: B = 100, h = 10 of a 220 deep section; T: flange 20 of 120; C: web 20 of 100 wide.
const std::vector<Probe> iProbes = {{0.1, 0.02, true}, {0.9, 0.98, true}, {0.5, 0.5, true},
                                    {0.15, 0.5, false}, {0.85, 0.5, false}};
const std::vector<Probe> tProbes = {{0.1, 0.08, true}, {0.5, 0.6, true}, {0.15, 0.7, false},
                                    {0.85, 0.7, false}};
const std::vector<Probe> cProbes = {{0.08, 0.5, true}, {0.9, 0.04, true}, {0.9, 0.96, true},
                                    {0.6, 0.5, false}};
const std::vector<Probe> tubeProbes = {{0.06, 0.5, true}, {0.5, 0.06, true}, {0.5, 0.5, false},
                                       {0.3, 0.4, false}};
const std::vector<Probe> barProbes = {{0.5, 0.5, true}, {0.8, 0.5, true}, {0.03, 0.03, false},
                                      {0.97, 0.97, false}};
const std::vector<Probe> ringProbes = {{0.5, 0.04, true}, {0.04, 0.5, true}, {0.5, 0.5, false},
                                       {0.62, 0.62, false}, {0.03, 0.03, false}};
const std::vector<Probe> angleProbes = {{0.05, 0.5, true}, {0.6, 0.96, true}, {0.6, 0.4, false}};
const std::vector<Probe> rectProbes = {{0.5, 0.5, true}, {0.1, 0.9, true}};

INSTANTIATE_TEST_SUITE_P(
    MillimetresAndMetres, HatchedOutline,
    ::testing::Values(ShapeCase{"I mm", BEAM_I, {20, 100, 10, 200}, iProbes},
                      ShapeCase{"I m", BEAM_I, {0.02, 0.1, 0.01, 0.2}, iProbes},
                      ShapeCase{"T mm", BEAM_T, {20, 100, 20, 100}, tProbes},
                      ShapeCase{"T m", BEAM_T, {0.02, 0.1, 0.02, 0.1}, tProbes},
                      ShapeCase{"C mm", BEAM_C, {20, 100, 10, 80}, cProbes},
                      ShapeCase{"C m", BEAM_C, {0.02, 0.1, 0.01, 0.08}, cProbes},
                      ShapeCase{"tube mm", BEAM_HOLLOW_RECTANGLE, {80, 100, 60, 80}, tubeProbes},
                      ShapeCase{"tube m", BEAM_HOLLOW_RECTANGLE, {0.08, 0.1, 0.06, 0.08}, tubeProbes},
                      ShapeCase{"bar mm", BEAM_ROUND_BAR, {100}, barProbes},
                      ShapeCase{"bar m", BEAM_ROUND_BAR, {0.1}, barProbes},
                      ShapeCase{"ring mm", BEAM_HOLLOW_CIRCLE, {100, 70}, ringProbes},
                      ShapeCase{"ring m", BEAM_HOLLOW_CIRCLE, {0.1, 0.07}, ringProbes},
                      ShapeCase{"angle mm", BEAM_ANGLE, {100, 100, 12}, angleProbes},
                      ShapeCase{"angle m", BEAM_ANGLE, {0.1, 0.1, 0.012}, angleProbes},
                      ShapeCase{"rectangle mm", BEAM_RECTANGLE, {100, 50}, rectProbes},
                      ShapeCase{"rectangle m", BEAM_RECTANGLE, {0.1, 0.05}, rectProbes}));

// A web wider than the flanges (an I that is a cross, a T standing on its stem, a channel
// whose flanges stop short of its web's face): the section is as wide as its web, and every
// part of it is drawn inside the item's frame, where the scene repaints, hit-tests and scrolls.
TEST(TrabelisItem, AWebWiderThanItsFlangesIsDrawnInsideTheFrame) {
  kvNumTest::app();
  struct Case {
    const char* what;
    BeamType type;
    std::vector<double> dims;
    int width, height;
    std::vector<Probe> probes;  // fractions of the section rectangle
  };
  const Case cases[] = {
      // Web 1000 across between flanges 500 wide, centred.
      {"I", BEAM_I, {100, 50, 10, 50}, 1000, 700,
       {{0.05, 0.5, true}, {0.95, 0.5, true}, {0.5, 0.05, true}, {0.1, 0.05, false}, {0.9, 0.95, false}}},
      // Stem 800 across under a flange 300 wide, centred.
      {"T", BEAM_T, {80, 30, 10, 20}, 800, 300,
       {{0.05, 0.7, true}, {0.95, 0.7, true}, {0.5, 0.15, true}, {0.1, 0.15, false}, {0.9, 0.15, false}}},
      // Web 400 across, flanges 300 wide from its back.
      {"C", BEAM_C, {40, 30, 10, 50}, 400, 700,
       {{0.95, 0.5, true}, {0.3, 0.07, true}, {0.9, 0.07, false}, {0.9, 0.93, false}}},
  };
  for (const Case& c : cases) {
    TrabelisItem item(c.type, c.dims, QColor(0, 255, 0), 0, 0);
    ASSERT_TRUE(item.isDrawable()) << c.what;
    EXPECT_EQ(item.width, c.width) << c.what;
    EXPECT_EQ(item.height, c.height) << c.what;
    // Painted at full size onto a canvas three times the frame, the frame in its middle.
    const QRectF frame = item.boundingRect();
    const int fw = static_cast<int>(frame.width()), fh = static_cast<int>(frame.height());
    Rendered wide;
    wide.image = QImage(3 * fw, 3 * fh, QImage::Format_RGB32);
    wide.image.fill(Qt::white);
    {
      QPainter painter(&wide.image);
      painter.translate(fw, fh);
      const QStyleOptionGraphicsItem option;
      item.paint(&painter, &option, nullptr);
    }
    int outside = 0;
    for (int y = 0; y < wide.image.height(); ++y)
      for (int x = 0; x < wide.image.width(); ++x)
        if ((x < fw || x >= 2 * fw || y < fh || y >= 2 * fh) && isFill(wide.image.pixel(x, y))) ++outside;
    EXPECT_EQ(outside, 0) << c.what << ": filled pixels outside the frame";
    for (const Probe& p : c.probes) {
      const QPointF at(item.marginX + p.x * item.width, item.marginY + p.y * item.height);
      const int n = fillAround(wide, at + QPointF(fw, fh));
      if (p.material) {
        EXPECT_GT(n, 3) << c.what << " at " << p.x << ", " << p.y;
        EXPECT_TRUE(item.shape().contains(at)) << c.what << " at " << p.x << ", " << p.y;
      } else {
        EXPECT_EQ(n, 0) << c.what << " at " << p.x << ", " << p.y;
      }
    }
  }
}

TEST(TrabelisItem, LabelSizeFollowsTheFontSizeExceptOnCircles) {
  kvNumTest::app();
  auto differs = [](BeamType type, const std::vector<double>& dims) {
    TrabelisItem item(type, dims, Qt::green, 0, 0);
    const QImage small = render(item).image;
    item.fontSize = 40;
    return small != render(item).image;
  };
  EXPECT_TRUE(differs(BEAM_RECTANGLE, {100, 50}));
  EXPECT_TRUE(differs(BEAM_ANGLE, {100, 100, 12}));
  EXPECT_FALSE(differs(BEAM_ROUND_BAR, {100}));
  EXPECT_FALSE(differs(BEAM_HOLLOW_CIRCLE, {100, 70}));
}

TEST(TrabelisItem, InkDrawnWithShiftStaysAfterAChange) {
  kvNumTest::app();
  QGraphicsScene scene;
  auto* item = new TrabelisItem(BEAM_RECTANGLE, {100, 50}, Qt::green, 0, 0);
  scene.addItem(item);
  const QPointF start = item->pos();
  for (const QPointF& p : {QPointF(120, 60), QPointF(300, 200), QPointF(500, 300)}) {
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    move.setPos(p);
    move.setScenePos(p);
    move.setModifiers(Qt::ShiftModifier);
    move.setButtons(Qt::LeftButton);
    scene.sendEvent(item, &move);
  }
  ASSERT_EQ(item->ink.size(), 3);
  EXPECT_EQ(item->ink[1], QPointF(300, 200));
  EXPECT_EQ(item->pos(), start);  // drawing does not move the item
  item->setDimensionsByType(BEAM_ROUND_BAR, {40});
  EXPECT_EQ(item->ink.size(), 3);
  // Red ink where the stroke is.
  QImage image(600, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, 600, 400), QRectF(0, 0, 600, 400));
  }
  const QRgb atStroke = image.pixel(400, 250);
  EXPECT_GT(qRed(atStroke), 200);
  EXPECT_LT(qGreen(atStroke), 80);
}

TEST(TrabelisItem, LowLevelsOfDetailDrawAPlaceholder) {
  kvNumTest::app();
  TrabelisItem item(BEAM_RECTANGLE, {100, 50}, QColor(0, 255, 0), 0, 0);
  QGraphicsScene scene;
  scene.addItem(&item);
  // At a tenth of the size: the fixed 110 × 70 rectangle, 11 × 7 pixels.
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.scale(0.1, 0.1);
    const QStyleOptionGraphicsItem option;
    item.paint(&painter, &option, nullptr);
  }
  scene.removeItem(&item);
  EXPECT_EQ(fillTotal(image), 11 * 7);
}

}  // namespace
