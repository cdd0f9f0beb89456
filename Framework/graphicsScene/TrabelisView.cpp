/*
 * Frames a graphics view that shows one section item and turns the surrounding controls into view
 * settings. Zoom and rotation are held by the two sliders: buttons move a slider, its valueChanged
 * signal runs setupMatrix, and that rebuilds the whole transform. Dimensions are pulled, not
 * pushed: slotPanelChanged asks the panel for type and values, hands them to the item and repaints
 * the scene. Scrolling or a new transform enables the reset button; resetView restores the
 * defaults and disables it again.
 */
#include "TrabelisView.h"

#include <cmath>

#include <QButtonGroup>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QSurfaceFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "BeamPanelImp.h"
#include "GraphicsView.h"
#include "TrabelisItem.h"

namespace kvNum {

TrabelisView::TrabelisView(const QString& name, QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Sunken | QFrame::StyledPanel);

  graphicsView = new GraphicsView(this);
  graphicsView->setRenderHint(QPainter::Antialiasing, false);
  graphicsView->setDragMode(QGraphicsView::RubberBandDrag);
  // The view does not save and restore the painter around each item, so an item has to put back
  // the pen, brush or font it changes.
  graphicsView->setOptimizationFlags(QGraphicsView::DontSavePainterState);
  graphicsView->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
  graphicsView->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);

  const int size = style()->pixelMetric(QStyle::PM_ToolBarIconSize);
  const QSize iconSize(size, size);
  auto iconButton = [this, &iconSize](const char* icon) {
    auto* button = new QToolButton(this);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(iconSize);
    return button;
  };
  auto textButton = [this, &iconSize](const QString& text, bool checkable) {
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setCheckable(checkable);
    button->setIconSize(iconSize);
    return button;
  };

  titleLabel = new QLabel(name, this);
  modeLabel = new QLabel(tr("Pointer Mode"), this);
  selectButton = textButton(tr("Select"), true);
  selectButton->setChecked(true);
  dragButton = textButton(tr("Drag"), true);
  auto* pointerGroup = new QButtonGroup(this);
  pointerGroup->setExclusive(true);
  pointerGroup->addButton(selectButton);
  pointerGroup->addButton(dragButton);
  fontSizeLabel = new QLabel(QStringLiteral("Font Size"), this);
  fontSizeBox = new QSpinBox(this);
  fontSizeBox->setRange(8, 100);
  // Equals the initial fontSize of TrabelisItem, so box and drawing agree before the first change.
  fontSizeBox->setValue(12);
  fontSizeBox->setToolTip(tr("Font Size"));
  fontSizeBox->setFocusPolicy(Qt::WheelFocus);
  antialiasButton = textButton(tr("Antialiasing"), true);
  openGlButton = textButton(tr("OpenGL"), true);
  // Only desktop OpenGL enables the button, because toggleOpenGL asks for a 3.3 core profile,
  // which OpenGL ES does not offer.
  openGlButton->setEnabled(QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGL);
  printButton = iconButton(":/images/fileprint.png");

  auto* zoomInButton = iconButton(":/images/zoomin.png");
  zoomInButton->setAutoRepeat(true);
  // Holding the button repeats clicked() every 33 ms, about 30 slider steps a second, so going
  // from 250 to 500 takes roughly 8 s.
  zoomInButton->setAutoRepeatInterval(33);
  zoomInButton->setAutoRepeatDelay(0);
  zoomSlider = new QSlider(Qt::Vertical, this);
  zoomSlider->setRange(0, 500);
  zoomSlider->setValue(250);
  zoomSlider->setTickPosition(QSlider::TicksRight);
  auto* zoomOutButton = iconButton(":/images/zoomout.png");
  zoomOutButton->setAutoRepeat(true);
  zoomOutButton->setAutoRepeatInterval(33);
  zoomOutButton->setAutoRepeatDelay(0);

  auto* rotateLeftButton = iconButton(":/images/rotateleft.png");
  rotateSlider = new QSlider(Qt::Horizontal, this);
  rotateSlider->setRange(-360, 360);
  rotateSlider->setValue(0);
  rotateSlider->setTickPosition(QSlider::TicksBelow);
  auto* rotateRightButton = iconButton(":/images/rotateright.png");

  resetButton = new QToolButton(this);
  resetButton->setText(tr("0"));
  resetButton->setEnabled(false);

  auto* top = new QHBoxLayout;
  top->addWidget(titleLabel);
  top->addStretch();
  top->addWidget(modeLabel);
  top->addWidget(selectButton);
  top->addWidget(dragButton);
  top->addStretch();
  top->addWidget(fontSizeLabel);
  top->addWidget(fontSizeBox);
  top->addStretch();
  top->addWidget(antialiasButton);
  top->addWidget(openGlButton);
  top->addWidget(printButton);

  auto* zoomColumn = new QVBoxLayout;
  zoomColumn->addWidget(zoomInButton);
  zoomColumn->addWidget(zoomSlider);
  zoomColumn->addWidget(zoomOutButton);

  auto* rotateRow = new QHBoxLayout;
  rotateRow->addWidget(rotateLeftButton);
  rotateRow->addWidget(rotateSlider);
  rotateRow->addWidget(rotateRightButton);

  auto* grid = new QGridLayout(this);
  grid->addLayout(top, 0, 0);
  grid->addWidget(graphicsView, 1, 0);
  grid->addLayout(zoomColumn, 1, 1);
  grid->addLayout(rotateRow, 2, 0);
  grid->addWidget(resetButton, 2, 1);

  // The frame owns the scene and the scene owns the item once it is added; setScene takes no
  // ownership. sectionItem therefore stays valid as long as the scene does.
  scene = new QGraphicsScene(this);
  sectionItem = new TrabelisItem(BEAM_I, {10.0, 50.0, 10.0, 60.0}, QColor(0, 255, 0), 1, 0);
  sectionItem->setPos(0, 0);
  scene->addItem(sectionItem);
  graphicsView->setScene(scene);

  // Connected only after the controls have their start values, so none of the slots runs on a
  // half-built frame; the transform is then applied once by the direct call at the end.
  connect(resetButton, SIGNAL(clicked()), this, SLOT(resetView()));
  connect(zoomSlider, SIGNAL(valueChanged(int)), this, SLOT(setupMatrix()));
  connect(rotateSlider, SIGNAL(valueChanged(int)), this, SLOT(setupMatrix()));
  connect(graphicsView->verticalScrollBar(), SIGNAL(valueChanged(int)), this,
          SLOT(setResetButtonEnabled()));
  connect(graphicsView->horizontalScrollBar(), SIGNAL(valueChanged(int)), this,
          SLOT(setResetButtonEnabled()));
  connect(selectButton, SIGNAL(toggled(bool)), this, SLOT(togglePointerMode()));
  connect(dragButton, SIGNAL(toggled(bool)), this, SLOT(togglePointerMode()));
  connect(antialiasButton, SIGNAL(toggled(bool)), this, SLOT(toggleAntialiasing()));
  connect(openGlButton, SIGNAL(toggled(bool)), this, SLOT(toggleOpenGL()));
  connect(rotateLeftButton, SIGNAL(clicked()), this, SLOT(rotateLeft()));
  connect(rotateRightButton, SIGNAL(clicked()), this, SLOT(rotateRight()));
  connect(zoomInButton, SIGNAL(clicked()), this, SLOT(zoomIn()));
  connect(zoomOutButton, SIGNAL(clicked()), this, SLOT(zoomOut()));
  connect(printButton, SIGNAL(clicked()), this, SLOT(print()));
  connect(fontSizeBox, SIGNAL(valueChanged(int)), this, SLOT(setFontSize(int)));

  setupMatrix();
}

TrabelisView::~TrabelisView() = default;

QGraphicsView* TrabelisView::view() const { return graphicsView; }

// Only stores the pointer: it neither connects the panel's signals nor redraws. The drawing
// changes at the next slotPanelChanged.
void TrabelisView::setPanel(BeamPanelImp* value) { panel = value; }

// The slider clamps the sum to 0..500, so a step past the end changes nothing and emits no signal.
void TrabelisView::zoomIn(int level) { zoomSlider->setValue(zoomSlider->value() + level); }

void TrabelisView::zoomOut(int level) { zoomSlider->setValue(zoomSlider->value() - level); }

void TrabelisView::slotPanelChanged() {
  if (!panel || !sectionItem) return;
  BeamType type = BEAM_NONE;
  std::vector<double> values;
  // When the panel has no dimensions to give, the last drawing stays as it is.
  if (!panel->getDimensionData(type, values)) return;
  sectionItem->setDimensionsByType(type, values);
  scene->update();
}

void TrabelisView::resetView() {
  zoomSlider->setValue(250);
  rotateSlider->setValue(0);
  // The sliders emit nothing if they already stand at 250 and 0, for instance after mere
  // scrolling, so the transform is set here in any case.
  setupMatrix();
  graphicsView->ensureVisible(QRectF(0, 0, 0, 0), 50, 50);
  // Must come last: setupMatrix and the scroll bars moved by ensureVisible both enable the button
  // again.
  resetButton->setEnabled(false);
}

void TrabelisView::setResetButtonEnabled() { resetButton->setEnabled(true); }

void TrabelisView::setupMatrix() {
  // 50 slider steps double the scale: 250 gives 1, 300 gives 2, 200 gives 0.5, and the ends 0 and
  // 500 give 1/32 and 32.
  const qreal scale = std::pow(2.0, (zoomSlider->value() - 250) / 50.0);
  QTransform matrix;
  matrix.scale(scale, scale);
  matrix.rotate(rotateSlider->value());
  graphicsView->setTransform(matrix);
  setResetButtonEnabled();
}

// The buttons exclude each other, so one switch toggles both and runs this slot twice. It reads
// only the select button, which makes the second run harmless. In drag mode the view is not
// interactive, so the mouse scrolls and its events do not reach the item.
void TrabelisView::togglePointerMode() {
  const bool select = selectButton->isChecked();
  graphicsView->setDragMode(select ? QGraphicsView::RubberBandDrag : QGraphicsView::ScrollHandDrag);
  graphicsView->setInteractive(select);
}

void TrabelisView::toggleOpenGL() {
  if (openGlButton->isChecked()) {
    auto* gl = new QOpenGLWidget;
    QSurfaceFormat format;
    format.setSamples(4);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    gl->setFormat(format);
    // The view takes ownership of the new viewport and deletes the previous one, so no pointer to
    // a viewport may be kept across a toggle. The format has to be set before the widget creates
    // its context.
    graphicsView->setViewport(gl);
  } else {
    graphicsView->setViewport(new QWidget);
  }
}

void TrabelisView::toggleAntialiasing() {
  graphicsView->setRenderHint(QPainter::Antialiasing, antialiasButton->isChecked());
}

void TrabelisView::print() {
  QPrinter printer(QPrinter::ScreenResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  QPainter painter(&printer);
  // Without rectangles, render() scales what the viewport currently shows onto the page, so zoom,
  // rotation and scroll position affect the print.
  graphicsView->render(&painter);
}

void TrabelisView::rotateLeft() { rotateSlider->setValue(rotateSlider->value() - 10); }

void TrabelisView::rotateRight() { rotateSlider->setValue(rotateSlider->value() + 10); }

void TrabelisView::setFontSize(int size) {
  // An unchanged size skips the repaint.
  if (!sectionItem || size == sectionItem->fontSize) return;
  sectionItem->fontSize = size;
  scene->update();
}

}  // namespace kvNum
