#pragma once

#include <QGraphicsView>

namespace kvNum {

class TrabelisView;

/// The graphics view of the section view: Ctrl with the mouse wheel zooms through the owner.
class GraphicsView : public QGraphicsView {
  Q_OBJECT

public:
  explicit GraphicsView(TrabelisView* owner);
  ~GraphicsView() override;

  TrabelisView* owner = nullptr;

protected:
  void wheelEvent(QWheelEvent* event) override;
};

}  // namespace kvNum
