/*
 * Draws a beam section as a movable, selectable scene item with hatching, centre lines and
 * lettered dimension arrows. setDimensionsByType turns the dimension list into whole drawing units
 * and derives the frame and its margins, or marks the section as not drawable. paint then picks a
 * level of detail and, close up, the draw method of the shape. Each of those builds its outline,
 * lines and labels from the stored sizes and passes them to drawParts, which does the painting. A
 * drag with Shift collects freehand points that paint lays on top.
 */
#include "TrabelisItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFont>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyleOptionGraphicsItem>

namespace kvNum {

namespace {

// Every drawing coordinate is an integer; no value beyond ±2^30 is ever converted.
constexpr double maxScaled = 1073741824.0;

// Cuts towards zero, so 2.7 gives 2 and -2.7 gives -2. Converting a double outside the int range
// is undefined in C++, which is why setDimensionsByType bounds the sizes first.
int tr(double value) { return static_cast<int>(value); }

// Dimension line from a to c along x or y with an arrowhead at each end. Outward heads have
// their barbs inside the segment (tips pointing apart), inward heads outside it.
void addArrowLine(QList<QLine>& lines, QPoint a, QPoint c, int k, bool inward) {
  lines.append(QLine(a, c));
  const int half = k / 2;
  // A segment of zero length counts as horizontal with direction 1, so it still gets both heads.
  const bool horizontal = a.y() == c.y();
  const int along = horizontal ? c.x() - a.x() : c.y() - a.y();
  const int dir = along < 0 ? -1 : 1;
  auto head = [&](QPoint tip, int towardsOther) {
    // With a = (0, 0), c = (100, 0) and k = 5, the barbs at a end at (5, -2) and (5, 2) for
    // outward heads, and at (-5, -2) and (-5, 2) for inward ones.
    const int back = inward ? -towardsOther * k : towardsOther * k;
    if (horizontal) {
      lines.append(QLine(tip, QPoint(tip.x() + back, tip.y() - half)));
      lines.append(QLine(tip, QPoint(tip.x() + back, tip.y() + half)));
    } else {
      lines.append(QLine(tip, QPoint(tip.x() - half, tip.y() + back)));
      lines.append(QLine(tip, QPoint(tip.x() + half, tip.y() + back)));
    }
  };
  head(a, dir);
  head(c, -dir);
}

// Adds in double because the sum of two large ints could overflow; mid(3, 8) is 5.
int mid(int a, int b) { return tr((static_cast<double>(a) + b) / 2.0); }

}  // namespace

TrabelisItem::TrabelisItem(BeamType type, const std::vector<double>& dims, const QColor& color_,
                           int x, int y)
    : gridX(x), gridY(y), color(color_) {
  // Items next to each other in the grid get different z values, as on a chessboard: (1, 1) lies
  // at 0 and (1, 2) at 1.
  setZValue((x + y) % 2);
  fontSize = 12;
  setDimensionsByType(type, dims);
  setFlags(ItemIsSelectable | ItemIsMovable);
  setAcceptHoverEvents(true);
}

TrabelisItem::~TrabelisItem() = default;

// The section starts at (marginX, marginY), not at the origin. The margins around it hold
// dimension lines and letters, so a section of 500 by 700 has a frame of 600 by 840.
QRectF TrabelisItem::boundingRect() const {
  return QRectF(0, 0, static_cast<double>(width) + 2.0 * marginX,
                static_cast<double>(height) + 2.0 * marginY);
}

// Only the section's own rectangle takes clicks, without the margins. The opening of a tube and
// the notch of an angle belong to it too.
QPainterPath TrabelisItem::shape() const {
  QPainterPath path;
  path.addRect(marginX, marginY, width, height);
  return path;
}

void TrabelisItem::setDimensionsByType(BeamType type, const std::vector<double>& dims) {
  // Qt needs this call before the bounding rectangle changes, or the scene's index keeps the old
  // one and leaves traces of the item.
  prepareGeometryChange();
  beamType = type;
  b = B = h = H = d = d1 = t = 0.0;
  drawable = true;
  if (!isBeamShape(type) || static_cast<int>(dims.size()) != beamDimensionCount(type)) return;

  // Scale: trunc(value) × 10, after lifting a section below 10 units (metres) to 10 or more.
  std::vector<double> scaled(dims.size(), 0.0);
  bool ok = std::all_of(dims.begin(), dims.end(), [](double v) { return std::isfinite(v); });
  if (ok) {
    // Zeros are left out of the smallest value, since no factor could lift them to 1.
    double largest = 0.0, smallest = std::numeric_limits<double>::max();
    for (double v : dims) {
      largest = std::max(largest, std::fabs(v));
      if (v != 0.0) smallest = std::min(smallest, std::fabs(v));
    }
    // A section below 10 units is lifted by a power of ten: its largest dimension to 10 or
    // more, and further, while the drawing stays in range, until no dimension but a zero one
    // is truncated away (a web of 0.0056 m in a 0.2 m beam draws as 56, not as 0).
    double factor = 1.0;
    // For 0.5 and 0.004 the first loop stops at factor 100 (50 and 0.4). The second goes on to
    // 1000 because 0.4 would be cut to 0, and the sizes become 5000 and 40.
    const bool lift = largest > 0.0 && largest < 10.0;
    if (lift) {
      while (largest * factor < 10.0 && factor < 1e300) factor *= 10.0;
      // Reached with less than 10 only if the factor ran into its cap, so the size is too tiny to
      // draw. In the next loop the 100 stands for one more lift by ten and the final scaling by
      // ten.
      if (largest * factor < 10.0) ok = false;
      while (ok && smallest * factor < 1.0 && largest * factor * 100.0 <= maxScaled) factor *= 10.0;
    }
    // The fraction is cut before the last step, so 12.7 draws as 120. Every stored size is
    // therefore a multiple of ten, and the halves taken by the draw methods are whole numbers.
    for (std::size_t i = 0; i < dims.size() && ok; ++i) {
      double v = dims[i] * factor;
      // A value a rounding below a whole number is meant as that number: a lifted 0.29 × 100 =
      // 28.999999999999996 is 29, and 100 mm through inches and back, 99.999999999999986, is 100.
      v += std::copysign(std::fabs(v) * 1e-12, v);
      if (!std::isfinite(v) || std::fabs(v) * 10.0 > maxScaled) ok = false;
      else scaled[i] = std::trunc(v) * 10.0;
    }
  }

  double w = 0.0, ht = 0.0, cx = centroidX, cy = centroidY;
  if (ok) {
    const std::vector<double>& s = scaled;
    switch (type) {
      // As wide as the flanges, or as a web wider than they are.
      case BEAM_I: w = std::max(s[0], s[1]); ht = 2.0 * s[2] + s[3]; break;
      case BEAM_T: w = std::max(s[0], s[1]); ht = s[2] + s[3]; break;
      case BEAM_RECTANGLE: w = s[0]; ht = s[1]; break;
      case BEAM_C: w = std::max(s[0], s[1]); ht = 2.0 * s[2] + s[3]; break;
      // The outer sizes B and H make the frame; b and h describe the opening within it.
      case BEAM_HOLLOW_RECTANGLE: w = s[1]; ht = s[3]; break;
      case BEAM_ROUND_BAR: w = ht = s[0]; break;
      case BEAM_ANGLE: {
        w = s[0];
        ht = s[1];
        // Centroid of the two legs, measured from the outer faces that meet in the corner. For b
        // 100, d 400, t 60, D is 880, cx is 30400 / 880 = 34.5 and cy is 162400 / 880 = 184.5.
        const double D = 2.0 * (s[0] + s[1] - s[2]);
        cx = (s[0] * s[0] + s[1] * s[2] - s[2] * s[2]) / D;
        cy = (s[1] * s[1] + s[0] * s[2] - s[2] * s[2]) / D;
        // With b + d = t the division yields infinity or NaN. Such values, and those out of range,
        // must be caught before tr converts them.
        if (D == 0.0 || !std::isfinite(cx) || !std::isfinite(cy) || std::fabs(cx) > maxScaled ||
            std::fabs(cy) > maxScaled)
          ok = false;
        break;
      }
      case BEAM_HOLLOW_CIRCLE: w = ht = s[0]; break;
      default: break;
    }
    // An opening beyond its tube (typed on the way to another size, refused at Solve) has no
    // outline: odd-even filled, it would paint the excess outside the section and its frame.
    if ((type == BEAM_HOLLOW_RECTANGLE && (s[0] > s[1] || s[2] > s[3])) ||
        (type == BEAM_HOLLOW_CIRCLE && s[1] > s[0]))
      ok = false;
    // Nor has an angle whose legs are thinner than they are thick (its notch would reach past
    // the frame), nor a section with a negative size (read from a damaged project file): both
    // grade as errors, and their outlines would be painted outside the item's frame.
    if (type == BEAM_ANGLE && (s[2] > s[0] || s[2] > s[1])) ok = false;
    if (std::any_of(s.begin(), s.end(), [](double v) { return v < 0.0; })) ok = false;
    // Each size is within range by now, but a sum such as 2h + H can still exceed it.
    if (std::fabs(w) > maxScaled || std::fabs(ht) > maxScaled) ok = false;
  }
  // The refused section keeps its type but has an empty frame and zero sizes. paint skips its
  // outline and still draws the freehand line.
  if (!ok) {
    drawable = false;
    width = height = marginX = marginY = 0;
    centroidX = centroidY = 0;
    return;
  }

  // The members are filled only after every test has passed, so a refused section never leaves
  // part of its sizes behind.
  const std::vector<double>& s = scaled;
  switch (type) {
    case BEAM_I:
    case BEAM_T:
    case BEAM_C:
    case BEAM_HOLLOW_RECTANGLE: b = s[0]; B = s[1]; h = s[2]; H = s[3]; break;
    case BEAM_RECTANGLE: B = s[0]; H = s[1]; break;
    case BEAM_ROUND_BAR: d = s[0]; break;
    case BEAM_ANGLE: b = s[0]; d = s[1]; t = s[2]; break;
    case BEAM_HOLLOW_CIRCLE: d = s[0]; d1 = s[1]; break;
    default: break;
  }
  width = tr(w);
  height = tr(ht);
  // A tenth of the size on each side; the draw methods place their dimension lines relative to
  // these margins.
  marginX = tr(width * 0.1);
  marginY = tr(height * 0.1);
  // Only drawAngle reads the centroid; the other shapes take their centre lines from the frame or
  // the radius.
  if (type == BEAM_ANGLE) {
    centroidX = tr(cx);
    centroidY = tr(cy);
  }
}

void TrabelisItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
  // The two states add up: a selected item under the mouse is darkened first and then lightened.
  QColor fill = (option->state & QStyle::State_Selected) ? color.darker(150) : color;
  if (option->state & QStyle::State_MouseOver) fill = fill.lighter(125);

  // The level of detail is the length of one item unit on the device. Below 0.125, less than an
  // eighth of a pixel, a block of fixed size stands in for the section, whatever its dimensions.
  const qreal lod = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
  if (lod < 0.125) {
    painter->fillRect(QRectF(0, 0, 110, 70), fill);
    return;
  }
  // Between 0.125 and 0.2 a simple outlined box is enough. Both coarse levels return early and so
  // leave out the freehand line as well.
  if (lod < 0.2) {
    const QBrush brush = painter->brush();
    painter->setBrush(fill);
    painter->drawRect(13, 13, 97, 57);
    painter->setBrush(brush);
    return;
  }

  if (beamType == BEAM_NONE) return;
  if (drawable) {
    switch (beamType) {
      case BEAM_I: drawIBeam(painter, option, fill); break;
      case BEAM_T: drawTBeam(painter, option, fill); break;
      case BEAM_RECTANGLE: drawRectangle(painter, option, fill); break;
      case BEAM_C: drawCBeam(painter, option, fill); break;
      case BEAM_HOLLOW_RECTANGLE: drawHollowRectangle(painter, option, fill); break;
      case BEAM_ROUND_BAR: drawRoundBar(painter, option, fill); break;
      case BEAM_ANGLE: drawAngle(painter, option, fill); break;
      case BEAM_HOLLOW_CIRCLE: drawHollowCircle(painter, option, fill); break;
      default: break;
    }
  }

  // A line needs two points; a single one is kept but not shown yet.
  if (ink.size() > 1) {
    const QPen pen = painter->pen();
    const QBrush brush = painter->brush();
    painter->setPen(QPen(Qt::red, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    QPainterPath path(ink.first());
    for (int i = 1; i < ink.size(); ++i) path.lineTo(ink[i]);
    painter->drawPath(path);
    painter->setBrush(brush);
    painter->setPen(pen);
  }
}

// Paints from back to front: hatching, centre lines, dimension lines, text. The outline's own fill
// rule decides whether an opening stays free of hatching.
void TrabelisItem::drawParts(QPainter* painter, const QStyleOptionGraphicsItem* option,
                             const QColor& fill, const QPainterPath& outline,
                             const QList<QLine>& centreLines, const QList<QLine>& dimensionLines,
                             const QList<Label>& axes, const QList<Label>& letters,
                             int labelSize) {
  QPen pen = painter->pen();
  pen.setWidth((option->state & QStyle::State_Selected) ? 2 : 0);

  const QBrush brush = painter->brush();
  // A factor of 100 leaves the colour as it is, so only a pressed item gets a darker hatch.
  const QColor hatch = fill.darker((option->state & QStyle::State_Sunken) ? 120 : 100);
  painter->setBrush(QBrush(hatch, Qt::BDiagPattern));
  painter->drawPath(outline);
  painter->setBrush(brush);

  // Cosmetic pens of width 0 stay one pixel wide at every zoom, while the hatched section grows
  // and shrinks.
  QPen centre(Qt::blue, 0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
  centre.setCosmetic(true);
  painter->setPen(centre);
  painter->drawLines(centreLines);

  painter->setPen(pen);
  QPen dimension(Qt::black, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
  dimension.setCosmetic(true);
  painter->setPen(dimension);
  painter->drawLines(dimensionLines);

  painter->setPen(pen);

  QFont font(QStringLiteral("Times"), labelSize);
  font.setStyleStrategy(QFont::ForceOutline);
  painter->setFont(font);
  // Saved while the font still has normal weight, so restore takes the bold back. Axis names are
  // drawn before the switch to bold, dimension letters after it.
  painter->save();
  for (const Label& label : axes) painter->drawText(label.at, label.text);
  font.setWeight(QFont::Bold);
  painter->setFont(font);
  for (const Label& label : letters) painter->drawText(label.at, label.text);
  painter->restore();
}

void TrabelisItem::drawIBeam(QPainter* painter, const QStyleOptionGraphicsItem* option,
                             const QColor& fill) {
  const int mx = marginX, my = marginY, W = width, HT = height;
  const int ib = tr(b), iB = tr(B), ih = tr(h), iH = tr(H);
  // Both centred: the flanges f and the web o in from the left edge (one of them is 0).
  const int f = tr((W - B) * 0.5), o = tr((W - b) * 0.5);
  const int k = tr(W * 0.05);

  // Runs down the left side, along the bottom and up the right side. With the sizes 100, 500, 100,
  // 500 the margins are 50 and 70, f is 0 and o is 200, so the web spans x 250 to 350 and the
  // bottom edge lies at y 770.
  QPainterPath outline;
  outline.addPolygon(QPolygonF(QPolygon({QPoint(mx + f, my), QPoint(mx + f, my + ih), QPoint(mx + o, my + ih),
                                         QPoint(mx + o, my + ih + iH), QPoint(mx + f, my + ih + iH),
                                         QPoint(mx + f, my + 2 * ih + iH), QPoint(mx + f + iB, my + 2 * ih + iH),
                                         QPoint(mx + f + iB, my + ih + iH), QPoint(mx + o + ib, my + ih + iH),
                                         QPoint(mx + o + ib, my + ih), QPoint(mx + f + iB, my + ih),
                                         QPoint(mx + f + iB, my)})));
  outline.closeSubpath();

  // The horizontal line covers just the web, the vertical one the full height, each reaching 3
  // units beyond.
  const QList<QLine> centre = {QLine(mx + o - 3, my + HT / 2, mx + o + ib + 3, my + HT / 2),
                               QLine(mx + W / 2, my - 3, mx + W / 2, my + HT + 3)};

  QList<QLine> lines;
  QList<Label> letters;
  // b: the whole line across the web, inward heads on the web faces.
  const int yb = my + ih + tr(0.25 * iH);
  // The line starts and ends half an overhang away from the web: with o = 200 and b = 100 it runs
  // from x 150 to 450, around web faces at 250 and 350.
  const int xb1 = mx + tr(0.5 * o), xb2 = mx + ib + tr(1.5 * o);
  lines.append(QLine(xb1, yb, xb2, yb));
  {
    QList<QLine> heads;
    addArrowLine(heads, QPoint(mx + o, yb), QPoint(mx + o + ib, yb), k, true);
    // addArrowLine puts the segment first in its list. It is dropped because the longer line
    // across the web already covers it.
    heads.removeFirst();
    lines += heads;
  }
  letters.append({QPoint(mid(xb1, xb2), yb - 3), "b"});
  // Half a flange thickness below the bottom edge: 70 + 500 + 250 = 820, against an edge at 770.
  const int yB = my + iH + tr(2.5 * ih);
  addArrowLine(lines, QPoint(mx + f, yB), QPoint(mx + f + iB, yB), k, false);
  letters.append({QPoint(mid(mx + f, mx + f + iB), yB - 3), "B"});
  const int xh = mx + W + mx / 2;
  addArrowLine(lines, QPoint(xh, my), QPoint(xh, my + ih), k, false);
  letters.append({QPoint(xh + 3, mid(my, my + ih)), "h"});
  // One margin in from the right edge, so that H is measured beside the web, between the inner
  // faces of the flanges.
  const int xH = W;
  addArrowLine(lines, QPoint(xH, my + ih), QPoint(xH, my + ih + iH), k, false);
  letters.append({QPoint(xH + 3, mid(my + ih, my + ih + iH)), "H"});

  drawParts(painter, option, fill, outline, centre, lines, {}, letters, fontSize);
}

void TrabelisItem::drawTBeam(QPainter* painter, const QStyleOptionGraphicsItem* option,
                             const QColor& fill) {
  const int mx = marginX, my = marginY, W = width, HT = height;
  const int ib = tr(b), iB = tr(B), ih = tr(h), iH = tr(H);
  // Both centred: the flange f and the stem o in from the left edge (one of them is 0).
  const int f = tr((W - B) * 0.5), o = tr((W - b) * 0.5);
  const int k = tr(W * 0.05);

  QPainterPath outline;
  outline.addPolygon(QPolygonF(QPolygon({QPoint(mx + f, my), QPoint(mx + f, my + ih), QPoint(mx + o, my + ih),
                                         QPoint(mx + o, my + ih + iH), QPoint(mx + o + ib, my + ih + iH),
                                         QPoint(mx + o + ib, my + ih), QPoint(mx + f + iB, my + ih),
                                         QPoint(mx + f + iB, my)})));
  outline.closeSubpath();

  // Half of the total height, not the centroid, which lies nearer the flange in a usual T.
  const int yc = my + tr(HT * 0.5);
  const QList<QLine> centre = {QLine(mx + tr(0.5 * o), yc, mx + tr(1.5 * o) + ib, yc),
                               QLine(mx + tr(W * 0.5), my - 3, mx + tr(W * 0.5), my + HT + 3)};

  QList<QLine> lines;
  QList<Label> letters;
  const int yb = my + ih + tr(0.3 * iH);
  addArrowLine(lines, QPoint(mx + o, yb), QPoint(mx + o + ib, yb), k, false);
  letters.append({QPoint(mid(mx + o, mx + o + ib), yb - 3), "b"});
  const int yB = tr(0.5 * my);
  addArrowLine(lines, QPoint(mx + f, yB), QPoint(mx + f + iB, yB), k, false);
  letters.append({QPoint(mid(mx + f, mx + f + iB), yB - 3), "B"});
  const int xh = mx + W + tr(0.5 * mx);
  addArrowLine(lines, QPoint(xh, my), QPoint(xh, my + ih), k, false);
  letters.append({QPoint(xh + 3, mid(my, my + ih)), "h"});
  // The lines for h and H stand half a margin outside and inside the right edge, which keeps their
  // letters apart.
  const int xH = mx + W - tr(0.5 * mx);
  addArrowLine(lines, QPoint(xH, my + ih), QPoint(xH, my + ih + iH), k, false);
  letters.append({QPoint(xH + 3, mid(my + ih, my + ih + iH)), "H"});

  drawParts(painter, option, fill, outline, centre, lines, {}, letters, fontSize);
}

void TrabelisItem::drawRectangle(QPainter* painter, const QStyleOptionGraphicsItem* option,
                                 const QColor& fill) {
  const int mx = marginX, my = marginY, W = width, HT = height;
  const int iB = tr(B), iH = tr(H);
  const int k = tr(W * 0.03);

  QPainterPath outline(QPointF(mx, my));
  outline.lineTo(mx, my + iH);
  outline.lineTo(mx + iB, my + iH);
  outline.lineTo(mx + iB, my);
  outline.closeSubpath();

  const int yc = my + tr(HT * 0.5), xc = mx + tr(W * 0.5);
  const QList<QLine> centre = {QLine(mx - 3, yc, mx + W + 3, yc), QLine(xc, my - 3, xc, my + HT + 3)};

  QList<QLine> lines;
  QList<Label> letters;
  const int yB = my + iH + tr(0.5 * my);
  addArrowLine(lines, QPoint(mx, yB), QPoint(mx + iB, yB), k, false);
  letters.append({QPoint(mid(mx, mx + iB), yB - 3), "B"});
  // Centred in the left margin; the letter stands at a fixed x of 3, near the border of the frame.
  const int xH = tr(0.5 * mx);
  addArrowLine(lines, QPoint(xH, my), QPoint(xH, my + iH), k, false);
  letters.append({QPoint(3, mid(my, my + iH)), "H"});

  drawParts(painter, option, fill, outline, centre, lines, {}, letters, fontSize);
}

void TrabelisItem::drawCBeam(QPainter* painter, const QStyleOptionGraphicsItem* option,
                             const QColor& fill) {
  const int mx = marginX, my = marginY, W = width, HT = height;
  const int ib = tr(b), iB = tr(B), ih = tr(h), iH = tr(H);
  const int k = tr(W * 0.05);

  // The web is on the left and the section opens to the right, so the notch runs from x = b to x =
  // B between the flanges.
  QPainterPath outline;
  outline.addPolygon(QPolygonF(QPolygon({QPoint(mx, my), QPoint(mx, my + 2 * ih + iH),
                                         QPoint(mx + iB, my + 2 * ih + iH), QPoint(mx + iB, my + ih + iH),
                                         QPoint(mx + ib, my + ih + iH), QPoint(mx + ib, my + ih),
                                         QPoint(mx + iB, my + ih), QPoint(mx + iB, my)})));
  outline.closeSubpath();

  // Middle of the frame, not the centroid, which lies nearer the web in a channel.
  const int yc = my + tr(HT * 0.5), xc = mx + tr(W * 0.5);
  const QList<QLine> centre = {QLine(mx - 3, yc, mx + W + 3, yc), QLine(xc, my - 3, xc, my + HT + 3)};

  QList<QLine> lines;
  QList<Label> letters;
  const int yb = my + ih + tr(0.3 * iH);
  addArrowLine(lines, QPoint(mx, yb), QPoint(mx + ib, yb), k, false);
  letters.append({QPoint(mid(mx, mx + ib), yb - 3), "b"});
  const int yB = my + 2 * ih + iH + tr(0.5 * my);
  addArrowLine(lines, QPoint(mx, yB), QPoint(mx + iB, yB), k, false);
  letters.append({QPoint(mid(mx, mx + iB), yB - 3), "B"});
  const int xh = mx + W + tr(0.5 * mx);
  addArrowLine(lines, QPoint(xh, my), QPoint(xh, my + ih), k, false);
  letters.append({QPoint(xh + 3, mid(my, my + ih)), "h"});
  const int xH = mx + W - tr(0.5 * mx);
  addArrowLine(lines, QPoint(xH, my + ih), QPoint(xH, my + ih + iH), k, false);
  letters.append({QPoint(xH + 3, mid(my + ih, my + ih + iH)), "H"});

  drawParts(painter, option, fill, outline, centre, lines, {}, letters, fontSize);
}

void TrabelisItem::drawHollowRectangle(QPainter* painter, const QStyleOptionGraphicsItem* option,
                                       const QColor& fill) {
  const int mx = marginX, my = marginY, W = width, HT = height;
  const int ib = tr(b), iB = tr(B), ih = tr(h), iH = tr(H);
  // Wall thickness at the sides and at top and bottom, with the opening centred. Neither is
  // negative, because setDimensionsByType refuses an opening larger than its tube. B 500 and b 100
  // give p = 200.
  const int p = tr((B - b) * 0.5), q = tr((H - h) * 0.5);
  const int k = tr(W * 0.05);

  QPainterPath outline(QPointF(mx, my));
  // Both rectangles are traced in the same direction, so a winding fill would hatch the opening
  // too; odd-even leaves it empty.
  outline.setFillRule(Qt::OddEvenFill);
  outline.lineTo(mx, my + iH);
  outline.lineTo(mx + iB, my + iH);
  outline.lineTo(mx + iB, my);
  outline.closeSubpath();
  outline.moveTo(mx + p, my + q);
  outline.lineTo(mx + p, my + q + ih);
  outline.lineTo(mx + p + ib, my + q + ih);
  outline.lineTo(mx + p + ib, my + q);
  outline.closeSubpath();

  const int yc = my + tr(HT * 0.5), xc = mx + tr(W * 0.5);
  const QList<QLine> centre = {QLine(mx - 3, yc, mx + W + 3, yc), QLine(xc, my - 3, xc, my + HT + 3)};

  QList<QLine> lines;
  QList<Label> letters;
  const int yb = my + q + tr(0.5 * ih);
  addArrowLine(lines, QPoint(mx + p, yb), QPoint(mx + p + ib, yb), k, false);
  letters.append({QPoint(mid(mx + p, mx + p + ib), yb - 3), "b"});
  const int yB = my + iH + tr(0.5 * my);
  addArrowLine(lines, QPoint(mx, yB), QPoint(mx + iB, yB), k, false);
  letters.append({QPoint(mid(mx, mx + iB), yB - 3), "B"});
  // h is drawn outside the tube on the right, level with the opening, while b lies inside it.
  const int xh = mx + iB + tr(0.5 * mx);
  addArrowLine(lines, QPoint(xh, my + q), QPoint(xh, my + q + ih), k, false);
  letters.append({QPoint(xh + 3, mid(my + q, my + q + ih)), "h"});
  const int xH = tr(0.5 * mx);
  addArrowLine(lines, QPoint(xH, my), QPoint(xH, my + iH), k, false);
  letters.append({QPoint(3, mid(my, my + iH)), "H"});

  drawParts(painter, option, fill, outline, centre, lines, {}, letters, fontSize);
}

void TrabelisItem::drawAngle(QPainter* painter, const QStyleOptionGraphicsItem* option,
                             const QColor& fill) {
  const int mx = marginX, my = marginY, W = width;
  const int ib = tr(b), id = tr(d), it = tr(t);
  const int k = tr(W * 0.05);

  QPainterPath outline;
  outline.addPolygon(QPolygonF(QPolygon({QPoint(mx, my), QPoint(mx, my + id), QPoint(mx + ib, my + id),
                                         QPoint(mx + ib, my + id - it), QPoint(mx + it, my + id - it),
                                         QPoint(mx + it, my)})));
  outline.closeSubpath();

  // The centroid is measured upwards from the bottom face but y grows downwards, hence the
  // subtraction. For b 100, d 400, t 60 the margins are 10 and 40, and c is (10 + 34, 40 + 400 -
  // 184) = (44, 256). The centre lines run from there to the right and upwards only.
  const QPoint c(mx + centroidX, my + id - centroidY);
  const QList<QLine> centre = {QLine(c, QPoint(mx + ib + 3, c.y())), QLine(c, QPoint(c.x(), my - 3))};

  QList<QLine> lines;
  QList<Label> letters;
  const int yb = my + id + tr(0.5 * my);
  addArrowLine(lines, QPoint(mx, yb), QPoint(mx + ib, yb), k, false);
  letters.append({QPoint(mid(mx, mx + ib), yb - 3), "b"});
  // The thickness is shown above the upright leg, since the margin below already carries b.
  const int yt = tr(0.5 * my);
  addArrowLine(lines, QPoint(mx, yt), QPoint(mx + it, yt), k, false);
  letters.append({QPoint(mid(mx, mx + it), yt - 3), "t"});
  const int xd = mx - tr(0.5 * mx);
  addArrowLine(lines, QPoint(xd, my), QPoint(xd, my + id), k, false);
  letters.append({QPoint(xd + 3, mid(my, my + id)), "d"});

  drawParts(painter, option, fill, outline, centre, lines, {}, letters, fontSize);
}

void TrabelisItem::drawRoundBar(QPainter* painter, const QStyleOptionGraphicsItem* option,
                                const QColor& fill) {
  const int mx = marginX, my = marginY, W = width, HT = height;
  const int id = tr(d);
  const int r = tr(d * 0.5);
  const int cx = mx + r, cy = my + r;
  // 0.707 approximates the cosine of 45 degrees, so the diameter line ends just on the circle.
  // With d = 400, s is 141 and the line runs from (99, 381) to (381, 99) around the centre (240,
  // 240).
  const int s = tr(d * 0.707 * 0.5);
  const int k = tr(r * 0.05);

  QPainterPath outline;
  outline.addEllipse(QRectF(mx, my, 2 * r, 2 * r));

  const QList<QLine> centre = {QLine(0, my + r, 2 * mx + id, my + r), QLine(mx + r, 0, mx + r, 2 * my + id)};

  const QPoint A(cx - s, cy + s), C(cx + s, cy - s);
  // The heads are written out because addArrowLine handles only horizontal and vertical lines.
  // Their barbs point back towards the centre.
  const QList<QLine> lines = {QLine(A, C),
                              QLine(A, QPoint(A.x() + 2 * k, A.y() - k)),
                              QLine(A, QPoint(A.x() + k, A.y() - 2 * k)),
                              QLine(C, QPoint(C.x() - 2 * k, C.y() + k)),
                              QLine(C, QPoint(C.x() - k, C.y() + 2 * k))};
  const QList<Label> axes = {{QPoint(tr(W + 1.5 * mx), tr(HT * 0.5 + 1.5 * my)), "x"},
                             {QPoint(tr(W * 0.5 + mx), tr(0.5 * my)), "y"}};
  const QList<Label> letters = {{QPoint(C.x() - 2 * mx, C.y() + my), "d"}};

  drawParts(painter, option, fill, outline, centre, lines, axes, letters, 12);
}

void TrabelisItem::drawHollowCircle(QPainter* painter, const QStyleOptionGraphicsItem* option,
                                    const QColor& fill) {
  const int mx = marginX, my = marginY, W = width, HT = height;
  const int id = tr(d), id1 = tr(d1);
  const int r = tr(d * 0.5), r1 = tr(d1 * 0.5);
  // The wall thickness, which shifts the inner circle so that both share a centre: radii 200 and
  // 150 give 50.
  const int g = r - r1;
  const int cx = mx + r, cy = my + r;
  const int s = tr(r * 0.707), s1 = tr(r1 * 0.707);
  const int k = tr(r * 0.05);

  QPainterPath outline;
  outline.setFillRule(Qt::OddEvenFill);
  // arcTo would draw a line from the current point to the start of its arc. Moving first to the
  // rightmost point, where angle 0 begins, avoids a stroke between the circles.
  outline.moveTo(mx + id, my + r);
  outline.arcTo(QRectF(mx, my, id, id), 0, 360);
  outline.moveTo(mx + g + id1, my + g + r1);
  outline.arcTo(QRectF(mx + g, my + g, id1, id1), 0, 360);

  const QList<QLine> centre = {QLine(0, my + r, 2 * mx + id, my + r), QLine(mx + r, 0, mx + r, 2 * my + id)};

  const QPoint A(cx - s, cy + s), C(cx + s, cy - s);
  // The inner diameter takes the other diagonal, so the two lines cross at the centre and do not
  // lie on top of each other.
  const QPoint A1(cx - s1, cy - s1), C1(cx + s1, cy + s1);
  const QList<QLine> lines = {QLine(A, C),
                              QLine(A, QPoint(A.x() + 2 * k, A.y() - k)),
                              QLine(A, QPoint(A.x() + k, A.y() - 2 * k)),
                              QLine(C, QPoint(C.x() - 2 * k, C.y() + k)),
                              QLine(C, QPoint(C.x() - k, C.y() + 2 * k)),
                              QLine(A1, C1),
                              QLine(A1, QPoint(A1.x() + 2 * k, A1.y() + k)),
                              QLine(A1, QPoint(A1.x() + k, A1.y() + 2 * k)),
                              QLine(C1, QPoint(C1.x() - 2 * k, C1.y() - k)),
                              QLine(C1, QPoint(C1.x() - k, C1.y() - 2 * k))};
  const QList<Label> axes = {{QPoint(tr(W + 1.5 * mx), tr(HT * 0.5 + 1.5 * my)), "x"},
                             {QPoint(tr(W * 0.5 + mx), tr(0.5 * my)), "y"}};
  // Each letter sits half a radius in from the upper end of its own diagonal: d on the right, d1
  // on the left.
  const QList<Label> letters = {{QPoint(C.x() - tr(0.5 * r), C.y() + tr(0.5 * r)), "d"},
                                {QPoint(A1.x() + tr(0.5 * r1), A1.y() + tr(0.5 * r1)), "d1"}};

  drawParts(painter, option, fill, outline, centre, lines, axes, letters, 12);
}

void TrabelisItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  QGraphicsItem::mousePressEvent(event);
  update();
}

// With Shift the base class is not called, so the item stays put while the line grows. The points
// are in item coordinates and move along with the item later. Nothing here clears them, so a
// second stroke is joined to the end of the first.
void TrabelisItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  if (event->modifiers() & Qt::ShiftModifier) {
    ink.append(event->pos());
    update();
    return;
  }
  QGraphicsItem::mouseMoveEvent(event);
}

// The release can change the selection, and with it the colour that paint chooses, hence the
// repaint.
void TrabelisItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  QGraphicsItem::mouseReleaseEvent(event);
  update();
}

}  // namespace kvNum
