/*
 * Builds the editor window of one section, with the input panel on the left and the drawing on the
 * right. A change in the panel reaches the drawing through a direct signal, so it is updated
 * before the panel's emit returns. Closing the window announces its id and then deletes it.
 */
#include "SectionEditorImp.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "BeamPanelImp.h"
#include "TrabelisView.h"
#include "Ui_SectionEditor.h"

namespace kvNum {

SectionEditorImp::SectionEditorImp(unsigned int id_, MyCrossSection* section_, QWidget* parent)
    : QWidget(parent), ui(new Ui_SectionEditor), id(id_), section(section_) {
  // Both widgets must exist before initUI, which puts them into the layouts that setupUi creates.
  panel = new BeamPanelImp(section, this);
  preview = new TrabelisView(QStringLiteral("Preview"), this);
  ui->setupUi(this);
  initUI();
  initConnection();
}

SectionEditorImp::~SectionEditorImp() {
  // If a child was deleted earlier, its QPointer is null and the delete does nothing.
  delete preview.data();
  delete panel.data();
  delete ui;
}

void SectionEditorImp::initUI() {
  setAttribute(Qt::WA_DeleteOnClose);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  ui->splitter->setSizes({200, 600});
  ui->leftLayout->addWidget(panel);
  ui->rightViewLayout->addWidget(preview);
  preview->setPanel(panel);
}

void SectionEditorImp::initConnection() {
  connect(panel, SIGNAL(signalPanelChanged()), preview, SLOT(slotPanelChanged()),
          Qt::DirectConnection);
  // The panel laid out its inputs before the drawing followed it: draw the section being edited
  // now, not the view's own I beam until the first edit.
  preview->slotPanelChanged();
}

void SectionEditorImp::setTitle(const QString& title) { setWindowTitle(title); }

void SectionEditorImp::setLengthUnit(const QString& unit) {
  if (panel) panel->setLengthUnit(unit);
}

bool SectionEditorImp::maybeSave() { return true; }

bool SectionEditorImp::message_handler(const char*, const char**) { return false; }

bool SectionEditorImp::has_message_handler(const char*) const { return false; }

void SectionEditorImp::blockSignalsBuild() {}

void SectionEditorImp::unblockSignalsBuild() {}

void SectionEditorImp::remove_viewself() {}

void SectionEditorImp::documentWasModified() { setWindowModified(true); }

void SectionEditorImp::keyPressEvent(QKeyEvent* event) {
  // Swallowed here, so that the Delete key does not travel on to the parent widget.
  if (event->key() == Qt::Key_Delete) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void SectionEditorImp::closeEvent(QCloseEvent* event) {
  event->accept();
  emit disposing(static_cast<int>(id));
}

}  // namespace kvNum
