// The section view (zoom, rotation, wheel, pointer mode, following the panel) and the section
// editor, with the lifetime cases: the section destroyed first, the panel closed first.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "BeamPanelImp.h"
#include "GraphicsView.h"
#include "MyCrossSection.h"
#include "SectionEditorImp.h"
#include "TestSupport.h"
#include "TrabelisItem.h"
#include "TrabelisView.h"
#include "Ui_SectionEditor.h"

using namespace kvNum;

namespace {

// Sends one wheel event to the centre of the viewport, synchronously. The event starts out
// ignored, so *accepted tells whether a handler took it. An angle of 120 is one notch of an
// ordinary wheel.
void wheel(QGraphicsView* view, QPoint angle, Qt::KeyboardModifiers modifiers, bool* accepted) {
  const QPointF at(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
  QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  event.setAccepted(false);
  QApplication::sendEvent(view->viewport(), &event);
  if (accepted) *accepted = event.isAccepted();
}

// The checked zoom values fit a scale of 2^((value - 250) / 50): 0 gives 1/32, 250 gives 1 and 500
// gives 32. Steps beyond either end of the slider must leave the value at that end.
TEST(TrabelisView, StartsWithTheDefaultIBeamAndZoomsWithinItsRange) {
  kvNumTest::app();
  TrabelisView view("Preview");
  TrabelisItem* item = view.item();
  EXPECT_EQ(item->beamType, BEAM_I);
  EXPECT_EQ(item->H, 600);
  EXPECT_EQ(item->color, QColor(0, 255, 0));
  EXPECT_TRUE(view.reset()->isEnabled());  // the final setupMatrix enables it
  EXPECT_DOUBLE_EQ(view.view()->transform().m11(), 1.0);

  view.zoom()->setValue(0);
  EXPECT_DOUBLE_EQ(view.view()->transform().m11(), 1.0 / 32);
  view.zoomOut(10);
  EXPECT_EQ(view.zoom()->value(), 0);
  view.zoom()->setValue(500);
  EXPECT_DOUBLE_EQ(view.view()->transform().m22(), 32.0);
  view.zoomIn();
  EXPECT_EQ(view.zoom()->value(), 500);

  view.resetView();
  EXPECT_EQ(view.zoom()->value(), 250);
  EXPECT_EQ(view.rotation()->value(), 0);
  EXPECT_FALSE(view.reset()->isEnabled());
  // After a reset the button is disabled, so this step also shows that a rotation alone enables it
  // again.
  view.rotateLeft();
  EXPECT_EQ(view.rotation()->value(), -10);
  EXPECT_TRUE(view.reset()->isEnabled());
  view.rotateRight();
  view.rotateRight();
  EXPECT_EQ(view.rotation()->value(), 10);
  // The zoom is back at 250, a scale of 1, so m12 is the bare sine of the 10 degrees left by -10 +
  // 10 + 10.
  const QTransform t = view.view()->transform();
  EXPECT_NEAR(t.m12(), std::sin(10 * M_PI / 180), 1e-12);
  view.rotation()->setValue(360);
  view.rotateRight();
  EXPECT_EQ(view.rotation()->value(), 360);
}

TEST(TrabelisView, CtrlWheelZoomsAndPlainWheelScrolls) {
  kvNumTest::app();
  TrabelisView view("Preview");
  view.resize(400, 300);
  view.show();
  view.zoom()->setValue(400);  // large enough to scroll
  // The scroll bars get their ranges from the laid-out viewport, so the pending show and resize
  // events are handled before any wheel event is sent.
  QCoreApplication::processEvents();
  bool accepted = false;
  // One notch with Ctrl moves the zoom slider by 6, from 400 to 406, and the opposite notch brings
  // it back.
  wheel(view.view(), QPoint(0, 120), Qt::ControlModifier, &accepted);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(view.zoom()->value(), 406);
  wheel(view.view(), QPoint(0, -120), Qt::ControlModifier, &accepted);
  EXPECT_EQ(view.zoom()->value(), 400);
  // A sideways notch has no vertical angle: with Ctrl held it is still consumed, but the zoom
  // stays at 400.
  wheel(view.view(), QPoint(120, 0), Qt::ControlModifier, &accepted);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(view.zoom()->value(), 400);
  const int scroll = view.view()->verticalScrollBar()->value();
  wheel(view.view(), QPoint(0, -120), Qt::NoModifier, &accepted);
  EXPECT_EQ(view.zoom()->value(), 400);
  EXPECT_NE(view.view()->verticalScrollBar()->value(), scroll);
}

TEST(TrabelisView, PointerModeAntialiasingAndFontSize) {
  kvNumTest::app();
  TrabelisView view("Preview");
  const QList<QToolButton*> drag = view.findChildren<QToolButton*>();
  QToolButton* dragButton = nullptr;
  QToolButton* antialias = nullptr;
  // The buttons are picked by their visible text, so changing a label in the view makes the
  // assertion below fail.
  for (QToolButton* button : drag) {
    if (button->text() == "Drag") dragButton = button;
    if (button->text() == "Antialiasing") antialias = button;
  }
  ASSERT_TRUE(dragButton && antialias);
  EXPECT_EQ(view.view()->dragMode(), QGraphicsView::RubberBandDrag);
  dragButton->click();
  EXPECT_EQ(view.view()->dragMode(), QGraphicsView::ScrollHandDrag);
  EXPECT_FALSE(view.view()->isInteractive());
  antialias->click();
  EXPECT_TRUE(view.view()->renderHints() & QPainter::Antialiasing);

  // A new label size repaints the scene; the current one does not.
  QSignalSpy changed(view.view()->scene(), SIGNAL(changed(QList<QRectF>)));
  // The scene reports changes from the event loop, several at once in one signal. Changes left
  // over from construction are delivered and cleared here so that they do not count against
  // setFontSize.
  QCoreApplication::processEvents();
  changed.clear();
  view.setFontSize(12);
  QCoreApplication::processEvents();
  EXPECT_EQ(changed.count(), 0);
  view.setFontSize(20);
  QCoreApplication::processEvents();
  EXPECT_EQ(view.item()->fontSize, 20);
  EXPECT_EQ(changed.count(), 1);
}

TEST(SectionEditor, BuildsPanelAndDrawingAndFollowsEdits) {
  kvNumTest::app();
  MyCrossSection section(4, "S4");
  section.initMyCrossSection(BEAM_T, "mm");
  // Created with new and no parent because the editor has WA_DeleteOnClose and is deleted through
  // close() below; an automatic object would be destroyed twice.
  auto* editor = new SectionEditorImp(4, &section);
  EXPECT_EQ(editor->objectName(), "SectionEditor");
  // The splitter is given 200 : 600 between panel and drawing (shown, the panel gets at least
  // the width its contents need).
  const QList<int> sizes = editor->form()->splitter->sizes();
  ASSERT_EQ(sizes.size(), 2);
  // Splitter sizes are whole pixels, so the 1 : 3 ratio is checked with a tolerance of 2.
  EXPECT_NEAR(sizes[1], 3.0 * sizes[0], 2.0) << sizes[0] << " : " << sizes[1];
  EXPECT_EQ(editor->form()->splitter->widget(0)->layout()->itemAt(0)->widget(), editor->getPanel());
  EXPECT_TRUE(editor->testAttribute(Qt::WA_DeleteOnClose));
  // From the start the drawing is the section being edited, not the view's own I beam.
  TrabelisItem* item = editor->getPreview()->item();
  EXPECT_EQ(item->beamType, BEAM_T);
  EXPECT_EQ(item->H, 500);
  EXPECT_EQ(item->B, 500);

  auto* bigH = editor->getPanel()->findChild<QLineEdit*>("leBigH");
  // The old text is removed first so that the typed digits replace it. The drawing uses ten units
  // per section unit, so 80 becomes 800, while the untouched B stays at 500.
  bigH->selectAll();
  bigH->del();
  QTest::keyClicks(bigH, "80");
  EXPECT_EQ(item->beamType, BEAM_T);
  EXPECT_EQ(item->H, 800);
  EXPECT_EQ(item->B, 500);

  // Delete does nothing, with or without modifiers.
  for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::NoModifier),
                                  Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, m);
    // Cleared beforehand so that the check below proves that the editor consumed the key and did
    // not just leave the event's initial state.
    del.setAccepted(false);
    QApplication::sendEvent(editor, &del);
    EXPECT_TRUE(del.isAccepted());
  }
  EXPECT_EQ(section.getValue_bigH(), 80);

  editor->setLengthUnit("m");
  // Even with the modified flag set, maybeSave has to agree without asking: no collectMessages
  // call is running here to answer a dialog.
  editor->documentWasModified();
  EXPECT_TRUE(editor->isWindowModified());
  EXPECT_TRUE(editor->maybeSave());
  EXPECT_FALSE(editor->has_message_handler("x"));

  // close() only schedules the deletion, so the disposing signal, with the id given to the
  // constructor, is checked first. The QPointer turns null once the flush has really destroyed the
  // editor.
  QPointer<SectionEditorImp> alive(editor);
  QSignalSpy disposing(editor, SIGNAL(disposing(int)));
  editor->show();
  editor->close();
  ASSERT_EQ(disposing.count(), 1);
  EXPECT_EQ(disposing.at(0).at(0).toInt(), 4);
  kvNumTest::flushDeferredDeletes();
  EXPECT_TRUE(alive.isNull());
  // The panel's connections ended with it.
  EXPECT_EQ(section.signalDimensionChanged.num_slots(), 0u);
  EXPECT_EQ(section.signalLengthUnitChanged.num_slots(), 0u);
  section.setValue_b(3);  // nobody left to call
}

// An editor opened on a section of any shape draws that section straight away, scaled as the
// drawing scales it, before anything is typed.
TEST(SectionEditor, OpensOnTheDrawingOfItsOwnSection) {
  kvNumTest::app();
  // Relies on the BeamType values from BEAM_I to BEAM_HOLLOW_CIRCLE being consecutive integers.
  for (int type = BEAM_I; type <= BEAM_HOLLOW_CIRCLE; ++type) {
    MyCrossSection section(8, "S8");
    section.initMyCrossSection(static_cast<BeamType>(type), "mm");
    // The values are in the order b, B, h, H, d, d1, t and are all different, so two swapped
    // dimensions would show. They are set before the editor exists, so the drawing has to pick
    // them up on construction.
    section.setDimensionData({4, 30, 5, 20, 24, 12, 3});
    auto editor = std::make_unique<SectionEditorImp>(8, &section);
    const TrabelisItem* item = editor->getPreview()->item();
    EXPECT_EQ(item->beamType, type);
    const double drawn[7] = {item->b, item->B, item->h, item->H, item->d, item->d1, item->t};
    const double scaled[7] = {40, 300, 50, 200, 240, 120, 30};
    std::vector<int> used;  // indexes into b, B, h, H, d, d1, t of the type's list
    // Dimensions outside a type's list must be drawn as exactly 0, even though the section was
    // given a value for each. For BEAM_ANGLE only b, d and t are expected, as 40, 240 and 30.
    switch (type) {
      case BEAM_RECTANGLE: used = {1, 3}; break;
      case BEAM_ROUND_BAR: used = {4}; break;
      case BEAM_ANGLE: used = {0, 4, 6}; break;
      case BEAM_HOLLOW_CIRCLE: used = {4, 5}; break;
      default: used = {0, 1, 2, 3}; break;
    }
    for (int i = 0; i < 7; ++i) {
      const bool inList = std::find(used.begin(), used.end(), i) != used.end();
      EXPECT_EQ(drawn[i], inList ? scaled[i] : 0.0) << "type " << type << ", dimension " << i;
    }
  }
}

// The lifetime cases; the test program is also run under AddressSanitizer.
TEST(SectionEditor, SectionDestroyedWhileTheEditorIsOpen) {
  kvNumTest::app();
  auto section = std::make_unique<MyCrossSection>(5, "S5");
  section->initMyCrossSection(BEAM_I, "mm");
  QWidget window;
  auto* editor = new SectionEditorImp(5, section.get(), &window);
  window.show();
  BeamPanelImp* panel = editor->getPanel();
  // From here on the panel and the drawing outlive their section. Typing, choosing another beam
  // and solving must neither reach the destroyed object nor open a message box.
  section.reset();  // the model object went away

  auto* b = panel->findChild<QLineEdit*>("leB");
  QTest::keyClicks(b, "25");
  panel->findChild<QComboBox*>("cbBeam")->setCurrentIndex(4);
  const std::vector<QString> messages =
      kvNumTest::collectMessages([panel] { panel->findChild<QPushButton*>("btnSolve")->click(); });
  EXPECT_TRUE(messages.empty());
  editor->setLengthUnit("m");
  // Asks the drawing to read the panel again. getDimensionData returns false without a section, so
  // the drawing stays at BEAM_I although the combo box has moved to index 4.
  editor->getPreview()->slotPanelChanged();
  BeamType type = BEAM_I;
  std::vector<double> values;
  EXPECT_FALSE(panel->getDimensionData(type, values));
  EXPECT_EQ(editor->getPreview()->item()->beamType, BEAM_I);
  editor->close();
  // Destroys the closed editor while its parent window, a local object, still exists.
  kvNumTest::flushDeferredDeletes();
}

TEST(SectionEditor, PanelClosedBeforeTheEditor) {
  kvNumTest::app();
  MyCrossSection section(6, "S6");
  section.initMyCrossSection(BEAM_RECTANGLE, "mm");
  // The first pass destroys the panel before the editor. The second deletes the editor while the
  // panel's deferred deletion is still queued.
  for (bool flushFirst : {true, false}) {
    auto* editor = new SectionEditorImp(6, &section);
    editor->show();
    QPointer<BeamPanelImp> panel(editor->getPanel());
    panel->close();
    if (flushFirst) {
      kvNumTest::flushDeferredDeletes();
      EXPECT_TRUE(panel.isNull());
      EXPECT_EQ(editor->getPanel(), nullptr);
      // The drawing no longer has a panel to follow and keeps what it shows.
      editor->getPreview()->slotPanelChanged();
      editor->setLengthUnit("m");
    }
    // Deletes a panel that is still its child too. Qt drops the events queued for a destroyed
    // object, so the flush that follows finds no deletion left to run.
    delete editor;  // no second delete of the panel
    kvNumTest::flushDeferredDeletes();
    // The section is shared by both passes, so a connection left by the first would also show up
    // in the second.
    EXPECT_EQ(section.signalDimensionChanged.num_slots(), 0u);
  }
}

TEST(SectionEditor, WindowDeletedWithTheEditorInside) {
  kvNumTest::app();
  MyCrossSection section(7, "S7");
  section.initMyCrossSection(BEAM_ANGLE, "mm");
  auto* window = new QWidget;
  // The window owns the editor, so no pointer is kept. Deleting the window destroys the editor as
  // a child without close() being called, and the connections must end on that path too.
  new SectionEditorImp(7, &section, window);
  window->show();
  delete window;
  EXPECT_EQ(section.signalDimensionChanged.num_slots(), 0u);
  // Changes a dimension after the panel is gone; a connection left behind would call into a
  // destroyed object.
  section.setValue_t(2);
}

}  // namespace
