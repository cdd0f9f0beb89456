#pragma once

#include <QPointer>
#include <QWidget>

namespace kvNum {

class BeamPanelImp;
class MyCrossSection;
class TrabelisView;
class Ui_SectionEditor;

/// The editor of one beam cross-section of the model: the beam panel beside the section
/// drawing, split by a splitter. The section belongs to the model object, not to the editor.
class SectionEditorImp : public QWidget {
  Q_OBJECT

public:
  /// section must not be null.
  SectionEditorImp(unsigned int id, MyCrossSection* section, QWidget* parent = nullptr);
  ~SectionEditorImp() override;

  void setTitle(const QString& title);
  void setLengthUnit(const QString& unit);
  bool maybeSave();
  bool message_handler(const char* message, const char** reply);
  bool has_message_handler(const char* message) const;
  void blockSignalsBuild();
  void unblockSignalsBuild();
  void initUI();
  void initConnection();
  virtual void remove_viewself();

  BeamPanelImp* getPanel() const { return panel; }
  TrabelisView* getPreview() const { return preview; }
  Ui_SectionEditor* form() const { return ui; }

signals:
  void disposing(int id);

public slots:
  void documentWasModified();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  Ui_SectionEditor* ui = nullptr;
  unsigned int id = 0;
  MyCrossSection* section = nullptr;
  // Both are children of the editor and may be closed (and deleted) before it.
  QPointer<BeamPanelImp> panel;
  QPointer<TrabelisView> preview;
};

}  // namespace kvNum
