// The beam panel: layouts per type, typing and write-back, messages of Solve, units, the
// result reset, locales, and a section that is destroyed while the panel is open.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "BeamPanelImp.h"
#include "MyCrossSection.h"
#include "TestSupport.h"

using namespace kvNum;

namespace {

class BeamPanel : public ::testing::Test {
protected:
  void SetUp() override {
    kvNumTest::app();
    section = std::make_unique<MyCrossSection>(1, "S1");
    section->initMyCrossSection(BEAM_I, "mm");
  }

  // May be called again within a test: the new panel is constructed before the assignment destroys
  // the old one, so for a moment both exist on the same section.
  void open() { panel = std::make_unique<BeamPanelImp>(section.get()); }

  // Uses EXPECT because gtest's ASSERT macros need a function returning void. An unknown name
  // therefore records a failure and still returns null, which callers dereference.
  template <class T>
  T* child(const char* name) const {
    T* widget = panel->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // Takes the bare symbol, so value("A") reads lbl_valA and unit("A") reads lbl_unitA. The
  // temporary string lives until the whole expression ends, which keeps c_str() valid during the
  // lookup.
  QString value(const char* q) const { return child<QLabel>(("lbl_val" + std::string(q)).c_str())->text(); }
  QString unit(const char* q) const { return child<QLabel>(("lbl_unit" + std::string(q)).c_str())->text(); }
  QComboBox* combo() const { return child<QComboBox>("cbBeam"); }
  QLineEdit* editor(const char* name) const { return child<QLineEdit>(name); }

  // The dimension grid, row by row: caption text, editor name and whether a unit label shows.
  std::vector<std::string> rows() const {
    auto* grid = qobject_cast<QGridLayout*>(child<QGroupBox>("groupBox_section")->layout());
    std::vector<std::string> out;
    for (int row = 0; row < grid->rowCount(); ++row) {
      QLayoutItem* caption = grid->itemAtPosition(row, 0);
      // rowCount() of a QGridLayout does not shrink when items are taken out, so rows left empty
      // by a type with more inputs are skipped here.
      if (!caption) continue;
      auto* label = qobject_cast<QLabel*>(caption->widget());
      auto* line = qobject_cast<QLineEdit*>(grid->itemAtPosition(row, 1)->widget());
      QLayoutItem* unitItem = grid->itemAtPosition(row, 2);
      std::string text = label->text().toStdString() + line->objectName().toStdString();
      // open() never shows the panel, so isVisible() would be false for each child. isHidden()
      // tells whether the widget itself was hidden, which is what the layout decides.
      if (unitItem && !unitItem->widget()->isHidden())
        text += " [" + qobject_cast<QLabel*>(unitItem->widget())->text().toStdString() + "]";
      EXPECT_FALSE(label->isHidden());
      EXPECT_FALSE(line->isHidden());
      out.push_back(text);
    }
    return out;
  }

  // An empty result means that Solve ran without raising a message.
  std::vector<QString> solve() {
    return kvNumTest::collectMessages([this] { child<QPushButton>("btnSolve")->click(); });
  }

  // Replaces the text of an editor as a user does: select all, type.
  void type(const char* name, const QString& text) {
    QLineEdit* line = editor(name);
    line->selectAll();
    line->del();
    QTest::keyClicks(line, text);
  }

  // Members are destroyed in reverse order, so the panel goes before the section it points to.
  // Keep this order; the one test that wants the opposite resets the section itself.
  std::unique_ptr<MyCrossSection> section;
  std::unique_ptr<BeamPanelImp> panel;
};

TEST_F(BeamPanel, LaysOutTheInputsOfEachType) {
  open();
  using Rows = std::vector<std::string>;
  // Checked before the combo is touched, so these rows come from opening the panel and not from a
  // change of entry.
  EXPECT_EQ(rows(), (Rows{"b = leB [mm]", "B = leBigB [mm]", "h = leH [mm]", "H = leBigH [mm]"}));
  const std::pair<const char*, Rows> layouts[] = {
      {"I Beam", {"b = leB [mm]", "B = leBigB [mm]", "h = leH [mm]", "H = leBigH [mm]"}},
      {"Hollow Rectangle", {"b = leB [mm]", "B = leBigB [mm]", "h = leH [mm]", "H = leBigH [mm]"}},
      {"Rectangle", {"B = leBigB [mm]", "H = leBigH [mm]"}},
      {"C Beam", {"b = leB [mm]", "B = leBigB [mm]", "h = leH [mm]", "H = leBigH [mm]"}},
      {"T Beam", {"b = leB [mm]", "B = leBigB [mm]", "h = leH [mm]", "H = leBigH [mm]"}},
      {"Hollow Circle", {"d = leD [mm]", "d1 = leD1 [mm]"}},
      {"Round Bar", {"d = leD [mm]"}},
      {"Angle", {"b = leB [mm]", "d = leD [mm]", "t = leT [mm]"}}};
  // Runs parallel to layouts: combo entry i has to show layouts[i].first and carry types[i] as its
  // data. A new type belongs at the same position in both arrays.
  const BeamType types[8] = {BEAM_I, BEAM_HOLLOW_RECTANGLE, BEAM_RECTANGLE, BEAM_C,
                             BEAM_T, BEAM_HOLLOW_CIRCLE,   BEAM_ROUND_BAR, BEAM_ANGLE};
  // Walk backwards so that every entry is a change.
  for (int index = 7; index >= 0; --index) {
    // A new spy in each round starts from zero, so the count of 1 below means one signal per
    // change of type, with none doubled.
    QSignalSpy changed(panel.get(), SIGNAL(signalPanelChanged()));
    combo()->setCurrentIndex(index);
    EXPECT_EQ(combo()->currentText().toStdString(), layouts[index].first);
    EXPECT_EQ(combo()->currentData().toInt(), types[index]);
    EXPECT_EQ(section->getBeamType(), types[index]);
    EXPECT_EQ(panel->getTrabelisType(), types[index]);
    EXPECT_EQ(rows(), layouts[index].second) << layouts[index].first;
    EXPECT_EQ(changed.count(), 1);
  }
  // Hidden editors of the other types stay out of sight.
  combo()->setCurrentIndex(6);
  // The lookup still finds these editors while Round Bar shows d alone, so changing the type hides
  // editors and does not delete them.
  EXPECT_TRUE(editor("leB")->isHidden());
  EXPECT_TRUE(editor("leD1")->isHidden());
}

TEST_F(BeamPanel, OpensOnTheEntryOfTheSectionsTypeAndSetTrabelisTypeLeavesTheCombo) {
  section->setBeamType(BEAM_T);
  open();
  EXPECT_EQ(combo()->currentText(), "T Beam");
  EXPECT_EQ(rows().size(), 4u);
  QSignalSpy changed(panel.get(), SIGNAL(signalPanelChanged()));
  // Setting the type in code changes the section and the grid and signals once, but the combo
  // keeps its old entry. From here on, the combo text is no measure of the section's type.
  panel->setTrabelisType(BEAM_ROUND_BAR);
  EXPECT_EQ(section->getBeamType(), BEAM_ROUND_BAR);
  EXPECT_EQ(rows(), std::vector<std::string>{"d = leD [mm]"});
  EXPECT_EQ(combo()->currentText(), "T Beam");
  EXPECT_EQ(changed.count(), 1);
  panel->setTrabelisType(BEAM_ROUND_BAR);  // no change: no relayout
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(BeamPanel, SolveShowsTheResultsWithTheirUnitsAndEveryChangeResetsThem) {
  open();
  const char* shown[8] = {"A", "Ixx", "Iyy", "Xc", "Yc", "Sxx", "Syy", "J"};
  for (const char* q : shown) EXPECT_EQ(value(q), "-") << q;
  EXPECT_TRUE(child<QLabel>("lbl_Qz")->isHidden());
  EXPECT_TRUE(child<QLabel>("lbl_valQy")->isHidden());
  EXPECT_TRUE(child<QLabel>("lbl_unitQy")->isHidden());
  EXPECT_EQ(child<QLabel>("lbl_A")->text(), "A = ");
  EXPECT_EQ(child<QLabel>("lbl_J")->toolTip(), "Torsion constant");

  // The section still has its initial sizes, which give the values of b = 10, B = 50, h = 10, H =
  // 50. A = 2·50·10 + 10·50 = 1500, Yc = (2·10 + 50) / 2 = 35 and J = (2·50·10³ + 50·10³) / 3 =
  // 50000. Ixx = 1012500 needs more than six significant digits, so it shows as 1.0125e+06.
  EXPECT_TRUE(solve().empty());
  EXPECT_EQ(value("A"), "1500");
  EXPECT_EQ(unit("A"), QString::fromUtf8("mm²"));
  EXPECT_EQ(value("Xc"), "25");
  EXPECT_EQ(value("Yc"), "35");
  EXPECT_EQ(unit("Xc"), "mm");
  EXPECT_EQ(unit("Yc"), "mm");
  EXPECT_EQ(value("Ixx"), "1.0125e+06");
  EXPECT_EQ(value("J"), "50000");
  EXPECT_EQ(unit("Sxx"), QString::fromUtf8("mm³"));

  // The changes run in this order on one panel and build on each other. setCurrentIndex() with the
  // current index emits nothing, so the same-type entry emits the signal directly. The last two
  // run while the type is Rectangle, whose inputs are B and H, so setting h has to reset the
  // results even though h is not on display.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"typed dimension", [this] { type("leBigB", "60"); }},
      {"combo, same type", [this] { combo()->currentIndexChanged(combo()->currentIndex()); }},
      {"combo, other type", [this] { combo()->setCurrentIndex(2); }},
      {"seven values from outside", [this] { section->setDimensionData({10, 50, 10, 50, 40, 30, 6}); }},
      {"one value from outside", [this] { section->setValue_h(12); }}};
  for (const auto& [what, change] : changes) {
    // Solving anew before each change proves that numbers were on display, so the dashes
    // afterwards come from that change and not from an earlier one.
    ASSERT_TRUE(solve().empty()) << what;
    ASSERT_NE(value("A"), "-") << what;
    change();
    for (const char* q : shown) EXPECT_EQ(value(q), "-") << what << " " << q;
  }
}


TEST_F(BeamPanel, UnitsFollowTheSection) {
  open();
  // The unit changes while the panel is open, and the labels have to follow with the right power:
  // A squared, Sxx and Syy cubed, Ixx, Iyy and J to the fourth, Xc and Yc plain.
  section->setLengthUnit("m");
  EXPECT_EQ(unit("A"), QString::fromUtf8("m²"));
  EXPECT_EQ(unit("J"), QString::fromUtf8("m⁴"));
  EXPECT_EQ(unit("Ixx"), QString::fromUtf8("m⁴"));
  EXPECT_EQ(unit("Iyy"), QString::fromUtf8("m⁴"));
  EXPECT_EQ(unit("Syy"), QString::fromUtf8("m³"));
  EXPECT_EQ(unit("Yc"), "m");
  EXPECT_EQ(rows().front(), "b = leB [m]");
  panel->setLengthUnit("in");
  EXPECT_EQ(unit("A"), QString::fromUtf8("in²"));
}

TEST_F(BeamPanel, MessagesOfTheInputChecks) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    BeamType type;
    std::vector<double> dims;  // b, B, h, H, d, d1, t
    const char* message;
  };
  // Each case expects exactly one message, even where several sizes are at fault: with b = 2, d =
  // 2 and t = 6 both legs are too short, and the message names b. Equality counts as an error for
  // tubes and hollow circles (b = B, d1 = d), but not for an angle's thickness, as the end of the
  // test shows.
  const Case cases[] = {
      {"I, B = 0", BEAM_I, {10, 0, 10, 50, 40, 30, 6}, "Invalid value B: 0"},
      {"T, b < 0", BEAM_T, {-2, 50, 10, 50, 40, 30, 6}, "Invalid value b: -2"},
      {"C, h = 0", BEAM_C, {10, 50, 0, 50, 40, 30, 6}, "Invalid value h: 0"},
      {"C, H = 0", BEAM_C, {10, 50, 10, 0, 40, 30, 6}, "Invalid value H: 0"},
      {"rectangle, B = 0", BEAM_RECTANGLE, {10, 0, 10, 50, 40, 30, 6}, "Invalid value B : 0"},
      {"rectangle, H", BEAM_RECTANGLE, {10, 50, 10, -1.5, 40, 30, 6}, "Invalid value H: -1.5"},
      {"tube, b = B", BEAM_HOLLOW_RECTANGLE, {50, 50, 20, 40, 40, 30, 6},
       "The inner boundary cannot be larger than the outer boundary."},
      {"tube, b = B and h = H", BEAM_HOLLOW_RECTANGLE, {50, 50, 40, 40, 40, 30, 6},
       "The inner boundary cannot be larger than the outer boundary."},
      {"tube, h > H", BEAM_HOLLOW_RECTANGLE, {30, 50, 45, 40, 40, 30, 6},
       "The inner boundary cannot be larger than the outer boundary."},
      {"bar, d", BEAM_ROUND_BAR, {10, 50, 10, 50, 0, 30, 6}, "Invalid value d: 0"},
      {"angle, t", BEAM_ANGLE, {10, 50, 10, 50, 40, 30, 0}, "Invalid value t: 0"},
      // Legs thinner than they are thick have no shape; b + d < t would give a negative area.
      {"angle, t > b", BEAM_ANGLE, {4, 50, 10, 50, 40, 30, 6},
       "The thickness t (6) cannot be larger than the leg b (4)."},
      {"angle, t > d", BEAM_ANGLE, {10, 50, 10, 50, 5, 30, 6},
       "The thickness t (6) cannot be larger than the leg d (5)."},
      {"angle, t > b + d", BEAM_ANGLE, {2, 50, 10, 50, 2, 30, 6},
       "The thickness t (6) cannot be larger than the leg b (2)."},
      {"circle, d1", BEAM_HOLLOW_CIRCLE, {10, 50, 10, 50, 40, 0, 6}, "Invalid value d1: 0"},
      {"circle, d1 > d", BEAM_HOLLOW_CIRCLE, {10, 50, 10, 50, 30, 40, 6},
       "The inner diameter (40) cannot be larger than the outer diameter (30)."},
      {"circle, d1 = d", BEAM_HOLLOW_CIRCLE, {10, 50, 10, 50, 30, 30, 6},
       "The inner diameter (30) cannot be larger than the outer diameter (30)."},
      {"NaN", BEAM_ROUND_BAR, {10, 50, 10, 50, nan, 30, 6}, "Invalid value d: nan"},
      {"infinity", BEAM_I, {10, 50, 10, std::numeric_limits<double>::infinity(), 40, 30, 6},
       "Invalid value H: inf"},
      {"no type", BEAM_NONE, {10, 50, 10, 50, 40, 30, 6}, "Invalid beam cross section type."},
      {"type 9", static_cast<BeamType>(9), {10, 50, 10, 50, 40, 30, 6}, "Invalid beam cross section type."},
  };
  for (const Case& c : cases) {
    section->setBeamType(c.type);
    section->setDimensionData(c.dims);
    // A new panel per case starts with dashes, so the "-" checked below shows that the refused
    // Solve wrote no result.
    open();
    std::vector<QString> titles;
    const std::vector<QString> messages = kvNumTest::collectMessages(
        [this] { child<QPushButton>("btnSolve")->click(); }, &titles);
    // ASSERT stops the test here, because the next lines index the first message and the first
    // title.
    ASSERT_EQ(messages.size(), 1u) << c.what;
    EXPECT_EQ(messages[0].toStdString(), c.message) << c.what;
    EXPECT_EQ(titles[0], "Input Error");
    EXPECT_EQ(value("A"), "-") << c.what;
  }
  // Only the dimensions of the type are checked: t = -1 does not matter to an I beam.
  section->setBeamType(BEAM_I);
  section->setDimensionData({10, 50, 10, 50, 40, 30, -1});
  open();
  EXPECT_TRUE(solve().empty());
  EXPECT_EQ(value("A"), "1500");
  // An angle whose horizontal leg is as long as it is thick is a plain t x d bar.
  section->setBeamType(BEAM_ANGLE);
  section->setDimensionData({6, 50, 10, 50, 40, 30, 6});
  open();
  EXPECT_TRUE(solve().empty());
  // A = t·(b + d − t) = 6·(6 + 40 − 6) = 240, so t = b passes the check that refuses t > b.
  EXPECT_EQ(value("A"), "240");
}

TEST_F(BeamPanel, TypingTakesTheValueAndKeepsWhatTheUserTyped) {
  open();
  QSignalSpy changed(panel.get(), SIGNAL(signalPanelChanged()));
  type("leBigB", "12.");
  EXPECT_EQ(editor("leBigB")->text(), "12.");  // the point stays while typing
  EXPECT_EQ(section->getValue_bigB(), 12);
  // Continues the text already there. Had the panel written 12 back into the editor after "12.",
  // the point would be gone and this key would make 125.
  QTest::keyClicks(editor("leBigB"), "5");
  EXPECT_EQ(editor("leBigB")->text(), "12.5");
  EXPECT_EQ(section->getValue_bigB(), 12.5);
  // A lower bound, since the number of signals per key is left open: the point in "12." adds a key
  // without changing the value.
  EXPECT_GE(changed.count(), 2);

  // More than six significant digits stay as typed in the section.
  type("leH", "12.345678");
  EXPECT_EQ(section->getValue_h(), 12.345678);
  EXPECT_EQ(editor("leH")->text(), "12.345678");

  // Clearing an editor leaves the value as it was.
  editor("leBigB")->clear();
  EXPECT_EQ(section->getValue_bigB(), 12.5);

  // The validator refuses what is no number from 0 to 1e6 with six decimals at most.
  type("leB", "-3");
  // The minus is refused as a key and the 3 after it is accepted, so the section gets 3 and not
  // -3.
  EXPECT_EQ(editor("leB")->text(), "3");
  EXPECT_EQ(section->getValue_b(), 3);
}

TEST_F(BeamPanel, ValuesSetFromOutsideShowInEveryEditorAndStayExact) {
  open();
  section->setDimensionData({12.3456789, 0.5, 3, 4e-7, 1234567, 6, 7});
  EXPECT_EQ(editor("leB")->text(), "12.3457");
  EXPECT_EQ(editor("leBigB")->text(), "0.5");
  EXPECT_EQ(editor("leH")->text(), "3");
  EXPECT_EQ(editor("leBigH")->text(), "4e-07");
  EXPECT_EQ(editor("leD")->text(), "1.23457e+06");
  EXPECT_EQ(editor("leD1")->text(), "6");
  EXPECT_EQ(editor("leT")->text(), "7");
  // Showing a value is no edit: the section keeps its own digits.
  EXPECT_EQ(section->getValue_b(), 12.3456789);
  EXPECT_EQ(section->getValue_d(), 1234567);
  // A value typed elsewhere updates the other editors.
  section->setValue_t(8.25);
  EXPECT_EQ(editor("leT")->text(), "8.25");
}

TEST_F(BeamPanel, NumbersAreCLocaleUnderAGermanLocale) {
  // A default-constructed QLocale copies the current default. That default is shared by the whole
  // process, so it is put back at the end; the checks here are EXPECTs, which do not return early
  // and skip that step.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  section->setDimensionData({0.5, 50, 10, 1500.25, 40, 30, 6});
  open();
  EXPECT_EQ(editor("leB")->text(), "0.5");
  EXPECT_EQ(editor("leBigH")->text(), "1500.25");
  type("leBigB", "12.5");
  EXPECT_EQ(section->getValue_bigB(), 12.5);
  EXPECT_EQ(editor("leBigB")->text(), "12.5");
  // The decimal comma is refused as a key, so what the editor shows is what the section holds.
  type("leH", "12,5");
  EXPECT_EQ(editor("leH")->text(), "125");
  EXPECT_EQ(section->getValue_h(), 125);
  // Typing has changed B and h by now, so the sizes are set again to get the known Ixx, whose text
  // must keep its decimal point under the German locale too.
  section->setDimensionData({10, 50, 10, 50, 40, 30, 6});
  EXPECT_TRUE(solve().empty());
  EXPECT_EQ(value("Ixx"), "1.0125e+06");
  QLocale::setDefault(previous);
}

TEST_F(BeamPanel, ASectionDestroyedFirstIsNoLongerUsed) {
  open();
  BeamType type = BEAM_NONE;
  std::vector<double> values;
  // Succeeds while the section lives, so the false after the reset can be put down to its
  // destruction.
  EXPECT_TRUE(panel->getDimensionData(type, values));
  section.reset();
  EXPECT_FALSE(panel->getDimensionData(type, values));
  EXPECT_EQ(panel->getTrabelisType(), BEAM_NONE);
  // From here the panel has no section. Typing, Solve, the combo and the setters must return
  // without touching it, and Solve must stay silent instead of reporting an invalid type.
  QTest::keyClicks(editor("leBigB"), "7");
  EXPECT_TRUE(solve().empty());
  combo()->setCurrentIndex(3);
  panel->setTrabelisType(BEAM_ANGLE);
  panel->setLengthUnit("m");
  panel->slotDimensionValueChanged();
  EXPECT_EQ(value("A"), "-");
}

}  // namespace
