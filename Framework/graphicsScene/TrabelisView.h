#pragma once

#include <QFrame>
#include <QPointer>

class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QSlider;
class QSpinBox;
class QToolButton;

namespace kvNum {

class BeamPanelImp;
class GraphicsView;
class TrabelisItem;

/// The drawing half of the section editor: the section drawing in a graphics view with zoom,
/// rotation, pointer mode, antialiasing, an optional OpenGL viewport, label size and printing.
/// Redraws from the beam panel whenever the panel reports a change.
class TrabelisView : public QFrame {
  Q_OBJECT

public:
  TrabelisView(const QString& name, QWidget* parent = nullptr);
  ~TrabelisView() override;

  QGraphicsView* view() const;
  void setPanel(BeamPanelImp* panel);

  TrabelisItem* item() const { return sectionItem; }
  QSlider* zoom() const { return zoomSlider; }
  QSlider* rotation() const { return rotateSlider; }
  QToolButton* reset() const { return resetButton; }

public slots:
  void zoomIn(int level = 1);
  void zoomOut(int level = 1);
  void slotPanelChanged();
  void resetView();
  void setResetButtonEnabled();
  void setupMatrix();
  void togglePointerMode();
  void toggleOpenGL();
  void toggleAntialiasing();
  void print();
  void rotateLeft();
  void rotateRight();
  void setFontSize(int size);

private:
  GraphicsView* graphicsView = nullptr;
  QLabel* titleLabel = nullptr;
  QLabel* modeLabel = nullptr;
  QToolButton* selectButton = nullptr;
  QToolButton* dragButton = nullptr;
  QToolButton* openGlButton = nullptr;
  QToolButton* antialiasButton = nullptr;
  QToolButton* printButton = nullptr;
  QToolButton* resetButton = nullptr;
  QSlider* zoomSlider = nullptr;
  QSlider* rotateSlider = nullptr;
  QLabel* fontSizeLabel = nullptr;
  QSpinBox* fontSizeBox = nullptr;
  QGraphicsScene* scene = nullptr;
  TrabelisItem* sectionItem = nullptr;
  /// Not owned: the panel belongs to the editor and may close first.
  QPointer<BeamPanelImp> panel;
};

}  // namespace kvNum
