/*
 * Turns a wheel turn with Ctrl held into a zoom step of the owner and leaves plain scrolling to
 * the base class.
 */
#include "GraphicsView.h"

#include <QWheelEvent>

#include "TrabelisView.h"

namespace kvNum {

GraphicsView::GraphicsView(TrabelisView* owner_) : QGraphicsView(static_cast<QWidget*>(nullptr)), owner(owner_) {}

GraphicsView::~GraphicsView() = default;

void GraphicsView::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QGraphicsView::wheelEvent(event);
    return;
  }
  // The sign alone matters: a purely sideways turn has y 0 and zooms neither way.
  const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() : event->pixelDelta();
  if (owner) {
    if (delta.y() > 0) owner->zoomIn(6);
    else if (delta.y() < 0) owner->zoomOut(6);
  }
  event->accept();
}

}  // namespace kvNum
