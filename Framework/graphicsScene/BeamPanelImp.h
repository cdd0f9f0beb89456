#pragma once

#include <vector>

#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>
#include <QWidget>
#include <boost/signals2/connection.hpp>

#include "BeamType.h"

class QDoubleValidator;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace kvNum {

class MyCrossSection;
class Ui_BeamPanel;

/// Input and result panel of the beam cross-section tool: the shape, its dimensions, Solve and
/// the calculated properties with their units. Edits a section it does not own; when the
/// section is destroyed first, the panel stops using it (its connections to the section end
/// with the section's signals).
class BeamPanelImp : public QWidget {
  Q_OBJECT

public:
  BeamPanelImp(MyCrossSection* section, QWidget* parent = nullptr);
  ~BeamPanelImp() override;

  /// The section's type; no type once the section is gone.
  BeamType getTrabelisType() const;
  /// The section's type and dimension list; false without a (living) section or a shape.
  bool getDimensionData(BeamType& type, std::vector<double>& values) const;
  void setTrabelisType(BeamType type);
  void setLengthUnit(const QString& unit);

  void slotLengthUnitChanged(const QString& unit);
  void slotDimensionValueChanged();

  /// The numbers of the panel are read and written in the C locale, whatever the user's.
  static QLocale numberLocale();

signals:
  void signalPanelChanged();

public slots:
  void slot_btnSolve_clicked();
  void slot_beam_type_changed(int index);
  void slot_value_b_changed(const QString& text);
  void slot_value_bigB_changed(const QString& text);
  void slot_value_h_changed(const QString& text);
  void slot_value_bigH_changed(const QString& text);
  void slot_value_d_changed(const QString& text);
  void slot_value_d1_changed(const QString& text);
  void slot_value_t_changed(const QString& text);

private:
  using Pair = QPair<QLabel*, QLineEdit*>;

  bool hasSection() const;
  void setupInputs();
  void relayout(BeamType type);
  void resetResults();
  void showSectionValues();
  void valueTyped(QLineEdit* editor, void (MyCrossSection::*setter)(double));
  bool checkInputs();
  void inputError(const QString& message);

  Ui_BeamPanel* ui = nullptr;
  MyCrossSection* section = nullptr;
  QGridLayout* dimensionGrid = nullptr;
  QLabel* lbl_b = nullptr;
  QLabel* lbl_bigB = nullptr;
  QLabel* lbl_h = nullptr;
  QLabel* lbl_bigH = nullptr;
  QLabel* lbl_d = nullptr;
  QLabel* lbl_d1 = nullptr;
  QLabel* lbl_t = nullptr;
  QLineEdit* leB = nullptr;
  QLineEdit* leBigB = nullptr;
  QLineEdit* leH = nullptr;
  QLineEdit* leBigH = nullptr;
  QLineEdit* leD = nullptr;
  QLineEdit* leD1 = nullptr;
  QLineEdit* leT = nullptr;
  QLabel* unitLabels[4] = {nullptr, nullptr, nullptr, nullptr};
  QList<Pair> typeInputs[8];
  QList<QLabel*> unitLabelList;
  QDoubleValidator* validator = nullptr;
  boost::signals2::scoped_connection unitConnection;
  boost::signals2::scoped_connection dimensionConnection;
  /// The editor whose text is being taken over; the write-back leaves it as the user typed it.
  QLineEdit* typingEditor = nullptr;
};

}  // namespace kvNum
