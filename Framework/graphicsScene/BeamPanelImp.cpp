/*
 * Lets the user pick a beam shape, type its dimensions and read off the calculated section
 * properties. Typed numbers and shape choices go straight into the section; its change signals
 * come back to refresh the editors and clear the results, so the section holds the values and the
 * widgets mirror them. Solve checks those values, asks the section for eight results and spreads
 * them over the result rows. The section is not owned and can vanish while the panel is open, so
 * entry points test hasSection() first.
 */
#include "BeamPanelImp.h"

#include <cmath>

#include <QDoubleValidator>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>

#include "MyCrossSection.h"
#include "Ui_BeamPanel.h"
#include "kvUnitSentinel.h"

namespace kvNum {

namespace {

// Combo box entries: text and beam type, in the order shown.
struct Entry {
  const char* text;
  BeamType type;
};
// The position here is also the combo box index that slot_beam_type_changed() looks up, so the box
// must be filled in this order. The texts are only marked for translation; the constructor runs
// them through tr().
const Entry entries[8] = {{QT_TRANSLATE_NOOP("kvNum::BeamPanelImp", "I Beam"), BEAM_I},
                          {QT_TRANSLATE_NOOP("kvNum::BeamPanelImp", "Hollow Rectangle"), BEAM_HOLLOW_RECTANGLE},
                          {QT_TRANSLATE_NOOP("kvNum::BeamPanelImp", "Rectangle"), BEAM_RECTANGLE},
                          {QT_TRANSLATE_NOOP("kvNum::BeamPanelImp", "C Beam"), BEAM_C},
                          {QT_TRANSLATE_NOOP("kvNum::BeamPanelImp", "T Beam"), BEAM_T},
                          {QT_TRANSLATE_NOOP("kvNum::BeamPanelImp", "Hollow Circle"), BEAM_HOLLOW_CIRCLE},
                          {QT_TRANSLATE_NOOP("kvNum::BeamPanelImp", "Round Bar"), BEAM_ROUND_BAR},
                          {QT_TRANSLATE_NOOP("kvNum::BeamPanelImp", "Angle"), BEAM_ANGLE}};

// Result rows that show the eight results, by result index.
const int resultRows[8] = {0, 1, 2, 3, 4, 7, 8, 9};

// Six significant digits: 1234.5678 gives 1234.57 and 1234567 gives 1.23457e+06. QString::number()
// writes in the C locale, which numberLocale() reads back.
QString number(double value) { return QString::number(value, 'g', 6); }

// A dimension passes when it is a positive finite number.
bool bad(double value) { return !(value > 0.0) || !std::isfinite(value); }

}  // namespace

// Rejecting group separators makes 1,000 fail to parse instead of being read as one thousand.
QLocale BeamPanelImp::numberLocale() {
  QLocale locale = QLocale::c();
  locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  return locale;
}

// The order matters: setupInputs() fills the lists that relayout() shows, relayout() needs the
// grid, and the signals are connected last so that the initial texts and combo box choice do not
// count as user edits. Until the section's connections exist hasSection() is false, so the
// constructor tests the pointer itself.
BeamPanelImp::BeamPanelImp(MyCrossSection* section_, QWidget* parent)
    : QWidget(parent), ui(new Ui_BeamPanel), section(section_) {
  ui->setupUi(this);

  // Closing the panel deletes it, so it has to be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

  for (const Entry& entry : entries)
    ui->cbBeam->addItem(tr(entry.text), static_cast<int>(entry.type));
  // The entry of the section's own shape is current (the first entry for a section without).
  for (int i = 0; i < 8; ++i)
    if (section && entries[i].type == section->getBeamType()) ui->cbBeam->setCurrentIndex(i);

  setupInputs();

  dimensionGrid = new QGridLayout();
  ui->groupBox_section->setLayout(dimensionGrid);

  relayout(section ? section->getBeamType() : BEAM_NONE);

  const char* names[10] = {"A = ",  "Ixx = ", "Iyy = ", "Xc = ",  "Yc = ",
                           "Qz = ", "Qy = ",  "Sxx = ", "Syy = ", "J = "};
  const char* tips[10] = {QT_TR_NOOP("Area of cross section"),
                          QT_TR_NOOP("Area moment of inertia about the x-axis"),
                          QT_TR_NOOP("Area moment of inertia about the y-axis"),
                          QT_TR_NOOP("Centroid distance in x direction"),
                          QT_TR_NOOP("Centroid distance in y direction"),
                          QT_TR_NOOP("Statical moment of area about the z-axis"),
                          QT_TR_NOOP("Statical moment of area about the y-axis"),
                          QT_TR_NOOP("Elastic section modulus about x-axis"),
                          QT_TR_NOOP("Elastic section modulus about y-axis"),
                          QT_TR_NOOP("Torsion constant")};
  for (int row = 0; row < 10; ++row) {
    ui->rows[row].name->setText(QString::fromLatin1(names[row]));
    ui->rows[row].name->setToolTip(tr(tips[row]));
    ui->rows[row].value->setText("-");
    ui->rows[row].unit->clear();
  }
  // Qz and Qy get no calculated value; resultRows skips these two rows as well.
  for (int row : {5, 6}) {
    ui->rows[row].name->hide();
    ui->rows[row].value->hide();
    ui->rows[row].unit->hide();
  }
  setLengthUnit(section ? section->getLengthUnit() : QString());

  connect(ui->cbBeam, SIGNAL(currentIndexChanged(int)), this, SLOT(slot_beam_type_changed(int)));
  connect(leB, SIGNAL(textChanged(QString)), this, SLOT(slot_value_b_changed(QString)));
  connect(leBigB, SIGNAL(textChanged(QString)), this, SLOT(slot_value_bigB_changed(QString)));
  connect(leH, SIGNAL(textChanged(QString)), this, SLOT(slot_value_h_changed(QString)));
  connect(leBigH, SIGNAL(textChanged(QString)), this, SLOT(slot_value_bigH_changed(QString)));
  connect(leD, SIGNAL(textChanged(QString)), this, SLOT(slot_value_d_changed(QString)));
  connect(leD1, SIGNAL(textChanged(QString)), this, SLOT(slot_value_d1_changed(QString)));
  connect(leT, SIGNAL(textChanged(QString)), this, SLOT(slot_value_t_changed(QString)));
  connect(ui->btnSolve, SIGNAL(clicked()), this, SLOT(slot_btnSolve_clicked()));
  if (section) {
    unitConnection = section->signalLengthUnitChanged.connect(
        [this](const QString& unit) { slotLengthUnitChanged(unit); });
    dimensionConnection =
        section->signalDimensionChanged.connect([this] { slotDimensionValueChanged(); });
  }
}

BeamPanelImp::~BeamPanelImp() {
  // Disconnected before ui goes, since both handlers write to its widgets; the members' own
  // destructors would run only after this body.
  unitConnection.disconnect();
  dimensionConnection.disconnect();
  delete ui;
}

// The section belongs to its model object and may be destroyed while the panel is open;
// destroying it disconnects both connections, so they tell whether it is still there.
bool BeamPanelImp::hasSection() const {
  // The pointer is not cleared when the section goes, so by itself it only tells whether the panel
  // was made with one.
  return section && unitConnection.connected() && dimensionConnection.connected();
}

void BeamPanelImp::setupInputs() {
  QWidget* box = ui->groupBox_section;
  // textChanged also fires for unfinished text, and 0 lies within this range, so valueTyped()
  // parses for itself and checkInputs() rejects zero.
  validator = new QDoubleValidator(0.0, 1000000.0, 6, this);
  validator->setLocale(numberLocale());

  auto caption = [box](const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), box);
    label->hide();
    return label;
  };
  auto editor = [this, box](const char* name, double value) {
    auto* line = new QLineEdit(box);
    line->setObjectName(name);
    line->setValidator(validator);
    line->setText(number(value));
    line->hide();
    return line;
  };
  const bool s = section != nullptr;
  lbl_b = caption("b = ");
  lbl_bigB = caption("B = ");
  lbl_h = caption("h = ");
  lbl_bigH = caption("H = ");
  lbl_d = caption("d = ");
  lbl_d1 = caption("d1 = ");
  lbl_t = caption("t = ");
  leB = editor("leB", s ? section->getValue_b() : 0.0);
  leBigB = editor("leBigB", s ? section->getValue_bigB() : 0.0);
  leH = editor("leH", s ? section->getValue_h() : 0.0);
  leBigH = editor("leBigH", s ? section->getValue_bigH() : 0.0);
  leD = editor("leD", s ? section->getValue_d() : 0.0);
  leD1 = editor("leD1", s ? section->getValue_d1() : 0.0);
  leT = editor("leT", s ? section->getValue_t() : 0.0);
  for (QLabel*& label : unitLabels) {
    label = new QLabel(s ? section->getLengthUnit() : QString(), box);
    label->hide();
    unitLabelList.append(label);
  }

  const Pair pb{lbl_b, leB}, pB{lbl_bigB, leBigB}, ph{lbl_h, leH}, pH{lbl_bigH, leBigH};
  const Pair pd{lbl_d, leD}, pd1{lbl_d1, leD1}, pt{lbl_t, leT};
  // The lists are indexed by beam type minus one, and their order is the row order in the grid: an
  // I-beam shows b, B, h, H in rows 0 to 3, a round bar only d in row 0. Shapes share the widgets,
  // so switching shape creates none.
  typeInputs[BEAM_I - 1] = {pb, pB, ph, pH};
  typeInputs[BEAM_T - 1] = {pb, pB, ph, pH};
  typeInputs[BEAM_RECTANGLE - 1] = {pB, pH};
  typeInputs[BEAM_C - 1] = {pb, pB, ph, pH};
  typeInputs[BEAM_HOLLOW_RECTANGLE - 1] = {pb, pB, ph, pH};
  typeInputs[BEAM_ROUND_BAR - 1] = {pd};
  typeInputs[BEAM_ANGLE - 1] = {pb, pd, pt};
  typeInputs[BEAM_HOLLOW_CIRCLE - 1] = {pd, pd1};
}

void BeamPanelImp::relayout(BeamType type) {
  // Deleting the item frees only the layout entry. The widget still belongs to the group box and
  // is hidden, ready for the next shape that uses it.
  while (QLayoutItem* item = dimensionGrid->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->hide();
    delete item;
  }
  // A type that is no shape leaves the grid empty and must not reach the index type - 1.
  if (isBeamShape(type)) {
    const QList<Pair>& pairs = typeInputs[type - 1];
    for (int i = 0; i < pairs.size(); ++i) {
      dimensionGrid->addWidget(pairs[i].first, i, 0);
      dimensionGrid->addWidget(pairs[i].second, i, 1);
      pairs[i].first->show();
      pairs[i].second->show();
      if (i < 4) {
        dimensionGrid->addWidget(unitLabelList[i], i, 2);
        unitLabelList[i]->show();
      }
    }
  }
  emit signalPanelChanged();
}

BeamType BeamPanelImp::getTrabelisType() const {
  return hasSection() ? section->getBeamType() : BEAM_NONE;
}

bool BeamPanelImp::getDimensionData(BeamType& type, std::vector<double>& values) const {
  if (!hasSection()) return false;
  return section->getDimensionData(type, values);
}

void BeamPanelImp::setTrabelisType(BeamType type) {
  if (!hasSection() || type == section->getBeamType()) return;
  section->setBeamType(type);
  // Tested again because code run by the setter could have destroyed the section.
  if (hasSection()) relayout(type);
}

// Builds the powers by appending superscripts: for mm the area shows mm², the section moduli mm³,
// the moments of inertia and the torsion constant mm⁴. Centroid distances take the plain unit.
void BeamPanelImp::setLengthUnit(const QString& unit) {
  for (QLabel* label : unitLabelList) label->setText(unit);
  const QString pattern = QStringLiteral("%1%2");
  const QString square = pattern.arg(unit, QString(QChar(0x00B2)));
  const QString cube = pattern.arg(unit, QString(QChar(0x00B3)));
  const QString fourth = pattern.arg(unit, QString(QChar(0x2074)));
  ui->rows[0].unit->setText(square);
  ui->rows[1].unit->setText(fourth);
  ui->rows[2].unit->setText(fourth);
  ui->rows[3].unit->setText(unit);
  ui->rows[4].unit->setText(unit);
  ui->rows[7].unit->setText(cube);
  ui->rows[8].unit->setText(cube);
  ui->rows[9].unit->setText(fourth);
}

void BeamPanelImp::slotLengthUnitChanged(const QString& unit) { setLengthUnit(unit); }

void BeamPanelImp::showSectionValues() {
  if (!hasSection()) return;
  const std::pair<QLineEdit*, double> values[7] = {
      {leB, section->getValue_b()}, {leBigB, section->getValue_bigB()},
      {leH, section->getValue_h()}, {leBigH, section->getValue_bigH()},
      {leD, section->getValue_d()}, {leD1, section->getValue_d1()},
      {leT, section->getValue_t()}};
  for (const auto& [editor, value] : values) {
    // The text being typed must stay: on the way to 2.05 the user passes 2.0, which number() would
    // turn into 2, losing the decimal point.
    if (editor == typingEditor) continue;
    // Programmatic text is no user edit: it must not be taken back into the section.
    const QSignalBlocker blocker(editor);
    editor->setText(number(value));
  }
}

// Results belong to the dimensions they were calculated from, so a reported change replaces them
// with a dash until the next Solve.
void BeamPanelImp::slotDimensionValueChanged() {
  showSectionValues();
  resetResults();
}

void BeamPanelImp::resetResults() {
  for (int row : resultRows) ui->rows[row].value->setText("-");
}

void BeamPanelImp::slot_beam_type_changed(int index) {
  // The box reports -1 when it has no current entry, hence the range test.
  if (index >= 0 && index < 8 && hasSection()) {
    const BeamType type = entries[index].type;
    if (type != section->getBeamType()) {
      section->setBeamType(type);
      if (hasSection()) relayout(type);
    }
  }
  resetResults();
}

// Takes an edit over into the section through the setter for its dimension. Text that is no
// number, such as an emptied field, leaves the section's value as it was and emits nothing.
void BeamPanelImp::valueTyped(QLineEdit* editor, void (MyCrossSection::*setter)(double)) {
  if (!hasSection()) return;
  bool ok = false;
  const double value = numberLocale().toDouble(editor->text(), &ok);
  if (!ok) return;
  // The setter can lead back into showSectionValues() before it returns, which then skips this
  // editor. The old pointer is restored, not nulled, so that a nested call keeps the outer one's
  // mark.
  QLineEdit* previous = typingEditor;
  typingEditor = editor;
  (section->*setter)(value);
  typingEditor = previous;
  emit signalPanelChanged();
}

void BeamPanelImp::slot_value_b_changed(const QString&) { valueTyped(leB, &MyCrossSection::setValue_b); }
void BeamPanelImp::slot_value_bigB_changed(const QString&) { valueTyped(leBigB, &MyCrossSection::setValue_bigB); }
void BeamPanelImp::slot_value_h_changed(const QString&) { valueTyped(leH, &MyCrossSection::setValue_h); }
void BeamPanelImp::slot_value_bigH_changed(const QString&) { valueTyped(leBigH, &MyCrossSection::setValue_bigH); }
void BeamPanelImp::slot_value_d_changed(const QString&) { valueTyped(leD, &MyCrossSection::setValue_d); }
void BeamPanelImp::slot_value_d1_changed(const QString&) { valueTyped(leD1, &MyCrossSection::setValue_d1); }
void BeamPanelImp::slot_value_t_changed(const QString&) { valueTyped(leT, &MyCrossSection::setValue_t); }

void BeamPanelImp::inputError(const QString& message) {
  QMessageBox box(QMessageBox::Critical, QObject::tr("Input Error"), message, QMessageBox::Ok, this);
  box.exec();
}

// Tests only the dimensions the current shape uses, read from the section and not from the
// editors. The first failure shows its message and ends the check. The caller must have made sure
// the section exists; its values are copied before a message box can open, so it is not touched
// afterwards.
bool BeamPanelImp::checkInputs() {
  const double b = section->getValue_b(), B = section->getValue_bigB();
  const double h = section->getValue_h(), H = section->getValue_bigH();
  const double d = section->getValue_d(), d1 = section->getValue_d1();
  const double t = section->getValue_t();
  struct Test {
    double value;
    const char* message;
  };
  auto run = [this](std::initializer_list<Test> tests) {
    for (const Test& test : tests)
      if (bad(test.value)) {
        inputError(QObject::tr(test.message).arg(number(test.value)));
        return false;
      }
    return true;
  };
  switch (section->getBeamType()) {
    case BEAM_I:
    case BEAM_T:
    case BEAM_C:
      return run({{b, QT_TR_NOOP("Invalid value b: %1")},
                  {B, QT_TR_NOOP("Invalid value B: %1")},
                  {h, QT_TR_NOOP("Invalid value h: %1")},
                  {H, QT_TR_NOOP("Invalid value H: %1")}});
    case BEAM_RECTANGLE:
      return run({{B, QT_TR_NOOP("Invalid value B : %1")}, {H, QT_TR_NOOP("Invalid value H: %1")}});
    case BEAM_HOLLOW_RECTANGLE:
      if (!run({{b, QT_TR_NOOP("Invalid value b: %1")},
                {B, QT_TR_NOOP("Invalid value B: %1")},
                {h, QT_TR_NOOP("Invalid value h: %1")},
                {H, QT_TR_NOOP("Invalid value H: %1")}}))
        return false;
      // Equality fails as well: with b = B = 80 the side walls would have no thickness.
      if (b >= B || h >= H) {
        inputError(QObject::tr("The inner boundary cannot be larger than the outer boundary."));
        return false;
      }
      return true;
    case BEAM_ROUND_BAR: return run({{d, QT_TR_NOOP("Invalid value d: %1")}});
    case BEAM_ANGLE:
      if (!run({{b, QT_TR_NOOP("Invalid value b: %1")},
                {d, QT_TR_NOOP("Invalid value d: %1")},
                {t, QT_TR_NOOP("Invalid value t: %1")}}))
        return false;
      // Both legs are t thick and meet at the corner: neither can be shorter than t.
      if (t > b || t > d) {
        // When t exceeds both legs, b is the one reported: t = 12, b = 10, d = 8 names b (10).
        inputError(QObject::tr("The thickness t (%1) cannot be larger than the leg %2 (%3).")
                       .arg(number(t), t > b ? QStringLiteral("b") : QStringLiteral("d"),
                            number(t > b ? b : d)));
        return false;
      }
      return true;
    case BEAM_HOLLOW_CIRCLE:
      if (!run({{d, QT_TR_NOOP("Invalid value d: %1")}, {d1, QT_TR_NOOP("Invalid value d1: %1")}}))
        return false;
      if (d1 >= d) {
        inputError(QObject::tr("The inner diameter (%1) cannot be larger than the outer diameter (%2).")
                       .arg(number(d1), number(d)));
        return false;
      }
      return true;
    default:
      inputError(QObject::tr("Invalid beam cross section type."));
      return false;
  }
}

void BeamPanelImp::slot_btnSolve_clicked() {
  if (!hasSection()) return;
  if (!checkInputs()) return;
  // A message box runs an event loop: the section may have gone meanwhile.
  if (!hasSection()) return;
  std::vector<double> results;
  // resultRows has eight places, so another count is dropped and the rows keep what they show.
  if (!section->calculateCrossSection(results) || results.size() != 8) return;
  for (int i = 0; i < 8; ++i) {
    const double value = results[i];
    // Result 5 goes to row 7 (Sxx), past the two hidden rows. A value marked invalid reads N/A
    // instead of a number.
    ui->rows[resultRows[i]].value->setText(kvUnit::isInvalidValue(value) ? QStringLiteral("N/A")
                                                                          : number(value));
  }
}

}  // namespace kvNum
