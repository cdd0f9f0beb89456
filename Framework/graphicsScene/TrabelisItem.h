#pragma once

#include <vector>

#include <QColor>
#include <QGraphicsItem>
#include <QList>
#include <QLine>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QString>

#include "BeamType.h"

namespace kvNum {

/// The scaled drawing of one beam cross-section: hatched outline, centre lines and a labelled
/// dimension line per input dimension. Each dimension is drawn as trunc(value) × 10 scene
/// units; a section whose largest dimension is below 10 (a section in metres) is first
/// multiplied by a power of ten that brings that dimension to 10 or more and keeps its thin
/// parts from being truncated to nothing.
class TrabelisItem : public QGraphicsItem {
public:
  TrabelisItem(BeamType type, const std::vector<double>& dims, const QColor& color, int x, int y);
  ~TrabelisItem() override;

  QRectF boundingRect() const override;
  QPainterPath shape() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  /// Stores the type and the scaled dimensions; does not repaint.
  void setDimensionsByType(BeamType type, const std::vector<double>& dims);

  void drawIBeam(QPainter* painter, const QStyleOptionGraphicsItem* option, const QColor& fill);
  void drawTBeam(QPainter* painter, const QStyleOptionGraphicsItem* option, const QColor& fill);
  void drawRectangle(QPainter* painter, const QStyleOptionGraphicsItem* option, const QColor& fill);
  void drawCBeam(QPainter* painter, const QStyleOptionGraphicsItem* option, const QColor& fill);
  void drawHollowRectangle(QPainter* painter, const QStyleOptionGraphicsItem* option,
                           const QColor& fill);
  void drawRoundBar(QPainter* painter, const QStyleOptionGraphicsItem* option, const QColor& fill);
  void drawAngle(QPainter* painter, const QStyleOptionGraphicsItem* option, const QColor& fill);
  void drawHollowCircle(QPainter* painter, const QStyleOptionGraphicsItem* option,
                        const QColor& fill);

  /// False after a list that cannot be drawn (a value not finite, out of range once scaled,
  /// or an angle without centroid): such a section has all sizes 0 and no outline.
  bool isDrawable() const { return drawable; }

  int gridX = 0;
  int gridY = 0;
  QColor color;
  QList<QPointF> ink;
  BeamType beamType = BEAM_NONE;
  double b = 0.0;
  double B = 0.0;
  double h = 0.0;
  double H = 0.0;
  double d = 0.0;
  double d1 = 0.0;
  double t = 0.0;
  int width = 0;
  int height = 0;
  int marginX = 0;
  int marginY = 0;
  int centroidX = 0;
  int centroidY = 0;
  int fontSize = 12;

protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
  /// A text drawn with the left end of its baseline at a point.
  struct Label {
    QPoint at;
    QString text;
  };
  /// The steps every shape shares: hatched outline, centre lines, dimension lines, labels.
  void drawParts(QPainter* painter, const QStyleOptionGraphicsItem* option, const QColor& fill,
                 const QPainterPath& outline, const QList<QLine>& centreLines,
                 const QList<QLine>& dimensionLines, const QList<Label>& axes,
                 const QList<Label>& letters, int labelSize);

  bool drawable = true;
};

}  // namespace kvNum
