// Test data held as series (plastic strain, viscoelastic shear and bulk relaxation): slots,
// names, database records and copies; and what a material's chart receives from its test data.

#include <QDomDocument>
#include <memory>
#include <string>

#include "Console.h"
#include "CoreSerie.h"
#include "CoreSeriesGroup.h"
#include "EditorCoreData.h"
#include "MatPropTestData.h"
#include "MatPropTestDataGroup.h"
#include "MatTestSupport.h"
#include "MatXmlManager.h"
#include "MaterialPropertyFactory.h"
#include "UnitsHub.h"

using namespace kvMat;
using kvMatTest::HubTest;
using kvUnit::UnitType;

namespace {

// Unit numbers as the units hub knows them; the tests compare them with the units stored in the
// columns.
const UnitType Pa = UnitType(51), MPa = UnitType(56), celsius = UnitType(32);
using Values = std::vector<double>;

// Collects warnings and errors in one string for as long as the object lives. It has to be built
// before the read it is to watch, since earlier text is not passed on to it.
class Warnings : public Viraz::MsgConsoleObserver {
 public:
  Warnings() { Viraz::MsgConsoleSingleton::Instance().connect_observer(this); }
  ~Warnings() override { Viraz::MsgConsoleSingleton::Instance().disconnect_observer(this); }
  void Warning(const char* text) override { text_ += text; }
  // Plain messages are dropped so that a search of the text finds only warnings and errors.
  void Message(const char*) override {}
  void Error(const char* text) override { text_ += text; }
  const char* Name() override { return "series test warnings"; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

kvUnit::UnitType defaultUnit(int quantity) {
  // The answer depends on the unit system in use, so the tests ask for it instead of writing down
  // a fixed unit.
  return kvUnit::UnitsHub::_pcSingleton->getDefaultUnitType(kvUnit::kvQuantity(quantity));
}

/// The flat columns (keys, x, y) of series `index`, read from its table.
struct Flat {
  Values keys, xs, ys;
  bool ok = false;
};
// Extraction fills the property's working columns, which its series share, so the values are
// copied out here. After the call workingColumn() still describes the series read last, and
// several tests read its unit from there.
Flat flat(TestDataGroupBase& p, unsigned index) {
  Flat f;
  f.ok = p.extractDataFromCoreTable(p.getTestDataNameByIndex(index));
  if (f.ok) {
    f.keys = p.workingColumn(0).values;
    f.xs = p.workingColumn(1).values;
    f.ys = p.workingColumn(2).values;
  }
  return f;
}

std::string path(const char* name) { return kvMatTest::scratch(std::string("series-") + name + ".kvmat"); }

bool writeDb(const std::string& file, MyMaterial& m) {
  MatXmlManager manager("Korvan");
  return manager.writeXml(QString::fromStdString(file), {&m});
}

// Gives the material back only if the file held exactly one. The caller owns it through the
// pointer.
std::unique_ptr<MyMaterial> readDb(const std::string& file) {
  MatXmlManager manager("Korvan");
  kvUnit::UnitSystemsDS units;
  std::vector<MyMaterial*> materials;
  if (!manager.readXml(QString::fromStdString(file), materials, units) || materials.size() != 1) {
    // Materials may have been read before the failure or in excess of one; they are freed here
    // because nobody else receives them.
    for (MyMaterial* m : materials) delete m;
    return nullptr;
  }
  return std::unique_ptr<MyMaterial>(materials[0]);
}

}  // namespace

TEST_F(HubTest, SeriesKindsTheirNamesColumnsAndRegistration) {
  struct Kind {
    int type;
    const char* name;
    const char* seriesText;
    int x, y;
    UnitType xUnit;
  };
  // Each entry holds the kind, the property's name, the text its series names start with, the
  // quantities of x and y, and the unit expected for x. The two viscoelastic kinds share the time
  // column and differ in the y quantity.
  for (const Kind& k : {Kind{587, "Uniaxial Plastic Strain Test Data", "Plastic Strain Test Data", 142, 128,
                             kvUnit::UNIT_DIMENSIONLESS},
                        Kind{589, "Shear Test Data - Viscoelastic", "Shear Data - Viscoelastic", 9, 209, defaultUnit(9)},
                        Kind{590, "Bulk Test Data - Viscoelastic", "Bulk Data - Viscoelastic", 9, 208, defaultUnit(9)}}) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<MyMaterialProperty> made(MaterialPropertyFactory::Get().CreateMaterialProperty(MatPropertyType(k.type)));
    // The factory returns the common base, and the series calls exist only on the group base.
    auto* p = dynamic_cast<TestDataGroupBase*>(made.get());
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->getTypeId().isDerivedFrom(TestDataGroupBase::getClassTypeId()));
    EXPECT_STREQ(p->getName(), k.name);
    EXPECT_EQ(p->getMatPropType(), MatPropertyType(k.type));
    EXPECT_EQ(p->getSeparatorCellType(), Group);
    EXPECT_TRUE(p->containTestData());
    for (unsigned i = 0; i < 9; ++i) {
      // Indices count from 0 and names from 1, so index 0 is "... Data 1" and index 8 ends in 9.
      EXPECT_EQ(std::string(p->getTestDataNameByIndex(i)), std::string(k.seriesText) + " " + std::to_string(i + 1));
      EXPECT_NE(p->getCoreTableData(p->getTestDataNameByIndex(i)), nullptr) << i;
      // A new property shows its first slot and hides the other eight, though all nine have a
      // table.
      EXPECT_EQ(p->isTestDataHidden(int(i)), i != 0) << i;
    }
    // Past the last slot the two lookups differ: the name is null, while the data reference falls
    // back to series 0 because a reference can't be empty.
    EXPECT_EQ(p->getTestDataNameByIndex(9), nullptr);
    EXPECT_EQ(&p->getTestDataByIndex(9), &p->getTestDataByIndex(0));
    // One unset point in series 0: the row key in the default temperature unit, the x column
    // dimensionless (plastic strain) or in the default time unit, the y column in pressure.
    const Flat f = flat(*p, 0);
    // Extraction succeeds although the one row is unset; the columns then have their units but no
    // values.
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(p->workingColumn(0).quantity, kvUnit::kvQuantity(8));
    EXPECT_EQ(p->workingColumn(1).quantity, kvUnit::kvQuantity(k.x));
    EXPECT_EQ(p->workingColumn(2).quantity, kvUnit::kvQuantity(k.y));
    EXPECT_EQ(p->workingColumn(0).unit, defaultUnit(8));
    EXPECT_EQ(p->workingColumn(1).unit, k.xUnit);
    // The y quantity is specific to the kind, yet its default unit is that of plain pressure,
    // quantity 13.
    EXPECT_EQ(p->workingColumn(2).unit, defaultUnit(13));
  }
  // The single tables register under their own base.
  UniaxialTestData uni;
  PBTestData pb;
  EXPECT_TRUE(uni.getTypeId().isDerivedFrom(TestDataBase::getClassTypeId()));
  EXPECT_TRUE(pb.getTypeId().isDerivedFrom(TestDataBase::getClassTypeId()));
  // The two bases are separate branches, so code that looks for grouped series doesn't pick up a
  // single table.
  EXPECT_FALSE(uni.getTypeId().isDerivedFrom(TestDataGroupBase::getClassTypeId()));
}

TEST_F(HubTest, SeriesSlotsShowAndHideWithoutLosingRows) {
  ViscoShearTestData p({20, 20}, {0.1, 1.0}, {1e6, 0.5e6}, celsius, UnitType(0), Pa);
  // Out-of-range indices name series 0.
  for (int index : {0, 12, -1}) {
    ViscoShearTestData q;
    // Indices 12 and -1 lie outside the nine slots, so hiding them hides slot 0, and asking about
    // them answers for slot 0.
    q.removeTestData(index);
    EXPECT_TRUE(q.isTestDataHidden(0)) << index;
    EXPECT_TRUE(q.isTestDataHidden(index)) << index;
  }
  for (int i = 0; i < 9; ++i) p.removeTestData(i);
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(p.isTestDataHidden(i)) << i;
  // Room means a hidden slot, so with all nine hidden a series can be added.
  ASSERT_TRUE(p.canAddTestData());
  p.addTestData();  // series 0 comes back with its rows
  EXPECT_FALSE(p.isTestDataHidden(0));
  EXPECT_TRUE(p.isTestDataHidden(1));
  // Hiding only switches a slot off; its rows stay in the table and return with it.
  EXPECT_EQ(flat(p, 0).ys, (Values{1e6, 0.5e6}));

  // A whole series goes into the first free slot; unequal columns change nothing.
  p.addTestData({20}, {0.1, 0.2}, {1, 2}, celsius, UnitType(0), Pa);
  // One key against two x and two y values is refused, and the slot it would have taken stays
  // hidden.
  EXPECT_TRUE(p.isTestDataHidden(1));
  // Slot 0 is shown, so the first free one is slot 1.
  p.addTestData({80, 80}, {0.1, 0.2}, {7, 8}, celsius, UnitType(0), MPa);
  EXPECT_FALSE(p.isTestDataHidden(1));
  const Flat s1 = flat(p, 1);
  EXPECT_EQ(s1.keys, (Values{80, 80}));
  EXPECT_EQ(s1.ys, (Values{7, 8}));
  // The values 7 and 8 stay in MPa as given. The working columns still describe slot 1 because it
  // was the last one extracted.
  EXPECT_EQ(p.workingColumn(2).unit, MPa);
  // With every slot shown there is no room: nothing changes.
  for (int i = 0; i < 9; ++i) p.addTestData();
  // Two slots were shown, so seven of the nine calls open slots 2 to 8 and the last two find
  // nothing to open.
  EXPECT_FALSE(p.canAddTestData());
  p.addTestData({90}, {0.1}, {9}, celsius, UnitType(0), Pa);
  // Slots 2 to 8 were opened without data; a key of 90 in one of them would mean the refused
  // series had been stored.
  for (unsigned i = 2; i < 9; ++i) EXPECT_EQ(flat(p, i).keys, Values{}) << i;
  EXPECT_EQ(flat(p, 1).ys, (Values{7, 8}));
}

TEST_F(HubTest, SeriesValueConstructorsCheckTheirColumns) {
  // The plastic strain is dimensionless whatever second unit the caller gives.
  UniaxialPlasticStrainTestData plastic({20, 20}, {0, 0.01}, {250e6, 300e6}, celsius, MPa, Pa);
  const Flat f = flat(plastic, 0);
  ASSERT_TRUE(f.ok);
  // MPa was passed for the second column and must not be kept, or the strains would later be
  // converted as stresses.
  EXPECT_EQ(plastic.workingColumn(1).unit, kvUnit::UNIT_DIMENSIONLESS);
  EXPECT_EQ(f.xs, (Values{0, 0.01}));
  // Unequal columns give the default single unset point (the blank entry row, no data), with
  // the kind's name and slots.
  ViscoBulkTestData uneven({20, 20}, {0.1}, {1, 2}, celsius, UnitType(0), Pa);
  EXPECT_STREQ(uneven.getName(), "Bulk Test Data - Viscoelastic");
  // The blank entry row counts in rowCount() but is skipped by extraction, hence one row and no
  // keys.
  EXPECT_EQ(uneven.getCoreTableData(uneven.getTestDataNameByIndex(0))->rowCount(), 1);
  EXPECT_TRUE(flat(uneven, 0).keys.empty());
}

TEST_F(HubTest, SeriesRoundTripKeepsShownSeriesAndTheirPoints) {
  MyMaterial m(4, "Viscous");
  // These three points are only there to be replaced: the series added after slot 0 is hidden
  // takes the slot and must leave none of them behind.
  auto* p = new ViscoShearTestData({20, 20, 80}, {0.1, 1.0 / 3, 0.1}, {1e6, 0.7e6, 0.9e6}, celsius, UnitType(0), Pa);
  // Series 2 measured at 80 and then at 20 degrees: both rows come back, in that order.
  p->removeTestData(0);
  p->addTestData({80, 20}, {0.5, 0.5}, {3e5, 4e5}, celsius, UnitType(0), Pa);  // slot 0 again
  p->addTestData();                                                             // slot 1
  p->addTestData({80, 80, 20}, {0.1, 0.2, 0.1}, {1.0 / 7, 2, 3}, celsius, UnitType(0), MPa);  // slot 2
  // Hiding the middle slot leaves a gap between slots 0 and 2, which the file has to preserve.
  p->removeTestData(1);
  m.addMatProperty(MatPropertyType::ViscoShearTestData, p);
  const std::string file = path("round");
  ASSERT_TRUE(writeDb(file, m));
  const std::string text = kvMatTest::readFile(file);
  // The third slot keeps the number 3 in its name, although it is the second series written.
  EXPECT_NE(text.find("name=\"Shear Data - Viscoelastic 3\""), std::string::npos);
  EXPECT_EQ(text.find("name=\"Shear Data - Viscoelastic 2\""), std::string::npos);  // hidden: not written

  std::unique_ptr<MyMaterial> back = readDb(file);
  ASSERT_TRUE(back);
  auto* q = dynamic_cast<ViscoShearTestData*>(back->getMatProperty(MatPropertyType::ViscoShearTestData));
  ASSERT_TRUE(q);
  EXPECT_FALSE(q->isTestDataHidden(0));
  // Series return to the slot they were saved from and are not moved together, so slot 1 is hidden
  // again.
  EXPECT_TRUE(q->isTestDataHidden(1));
  EXPECT_FALSE(q->isTestDataHidden(2));
  // Slot 2 is read last on purpose: the unit check further down reads the working columns, which
  // then hold its MPa.
  const Flat s0 = flat(*q, 0), s2 = flat(*q, 2);
  EXPECT_EQ(s0.keys, (Values{80, 20}));
  EXPECT_EQ(s0.ys, (Values{3e5, 4e5}));
  EXPECT_EQ(s2.keys, (Values{80, 80, 20}));
  // The comparison is exact, so 1/7 must be written with enough digits to give the same double
  // when read.
  EXPECT_EQ(s2.ys, (Values{1.0 / 7, 2, 3}));  // every digit
  EXPECT_EQ(q->workingColumn(2).unit, MPa);
  EXPECT_EQ(q->getCoreTableData(q->getTestDataNameByIndex(0))->rowCount(), 3);  // 80, 20 and the blank row
  // Written again, the file is the same.
  const std::string again = path("round-again");
  ASSERT_TRUE(writeDb(again, *back));
  // Equal text shows that reading neither lost nor reordered anything that gets written.
  EXPECT_EQ(kvMatTest::readFile(again), text);

  // A property without series elements keeps series 0 shown with its default row.
  std::string bare = text;
  const std::size_t from = bare.find("<Data format=\"table\"");
  // The material has one property, so the last closing tag is its own and the cut removes its
  // series while leaving the element itself.
  const std::size_t to = bare.rfind("</PropertyData>");
  ASSERT_NE(from, std::string::npos);
  bare.erase(from, to - from);
  kvMatTest::writeFile(file, bare);
  // Assigning frees the earlier material and the property q pointed to, so q must be fetched again
  // before it is used.
  back = readDb(file);
  ASSERT_TRUE(back);
  q = dynamic_cast<ViscoShearTestData*>(back->getMatProperty(MatPropertyType::ViscoShearTestData));
  ASSERT_TRUE(q);
  EXPECT_FALSE(q->isTestDataHidden(0));
  EXPECT_TRUE(q->isTestDataHidden(2));
  EXPECT_EQ(q->getCoreTableData(q->getTestDataNameByIndex(0))->rowCount(), 1);
  // The row that remains is the blank one from construction, recognised by its unset key.
  EXPECT_TRUE(isUnset(q->getCoreTableData(q->getTestDataNameByIndex(0))->getDblValByRowColumn(0, 0)));
}

TEST_F(HubTest, HostileSeriesRecordsWarnAndChangeNothing) {
  MyMaterial m(4, "Viscous");
  auto* p = new ViscoBulkTestData({20, 20}, {0.1, 1.0}, {1e9, 0.8e9}, celsius, UnitType(0), Pa);
  m.addMatProperty(MatPropertyType::ViscoBulkTestData, p);
  const std::string file = path("hostile");
  ASSERT_TRUE(writeDb(file, m));
  const std::string text = kvMatTest::readFile(file);
  // The edits below replace the first match of their text, so the unedited file must contain it.
  ASSERT_NE(text.find("index=\"0\""), std::string::npos);
  struct Edit {
    const char* what;
    std::string from, to;
  };
  // 0.1 is written with 17 significant digits as 0.10000000000000001. The last edit cuts the ",1"
  // behind it, which leaves two keys and two moduli but a single time.
  for (const Edit& e : {Edit{"index past the slots", "index=\"0\"", "index=\"12\""},
                        Edit{"index no number", "index=\"0\"", "index=\"x\""},
                        Edit{"negative index", "index=\"0\"", "index=\"-1\""},
                        Edit{"a column of another length", "0.10000000000000001,1", "0.10000000000000001"}}) {
    SCOPED_TRACE(e.what);
    // Every edit starts from the untouched text, so the faults don't add up.
    std::string t = text;
    const std::size_t pos = t.find(e.from);
    ASSERT_NE(pos, std::string::npos) << e.from;
    t.replace(pos, e.from.size(), e.to);
    kvMatTest::writeFile(file, t);
    // Built before the read so that it hears what the reader reports.
    Warnings warnings;
    std::unique_ptr<MyMaterial> back = readDb(file);
    // A bad series must not cost the whole material: the file still loads and the property is
    // there.
    ASSERT_TRUE(back);
    auto* q = dynamic_cast<ViscoBulkTestData*>(back->getMatProperty(MatPropertyType::ViscoBulkTestData));
    ASSERT_TRUE(q);
    // The warning has to name the property, so that a user can tell which data was left out.
    EXPECT_NE(warnings.text().find("Bulk Test Data - Viscoelastic"), std::string::npos) << warnings.text();
    // The series is left as construction made it: one unset point, no other slot shown.
    kvGph::EditorCoreData* t0 = q->getCoreTableData(q->getTestDataNameByIndex(0));
    EXPECT_EQ(t0->rowCount(), 1);
    EXPECT_TRUE(isUnset(t0->getDblValByRowColumn(0, 0)));
    for (int i = 1; i < 9; ++i) EXPECT_TRUE(q->isTestDataHidden(i)) << i;
  }
}

TEST_F(HubTest, SeriesCopiesTakeTheCurrentTablesAndSlots) {
  MyMaterial m(4, "Plastic");
  auto* p = new UniaxialPlasticStrainTestData({20, 20}, {0, 0.01}, {250e6, 300e6}, celsius, UnitType(0), Pa);
  // Lands in slot 1, as slot 0 is shown from construction.
  p->addTestData({100, 100}, {0, 0.02}, {200e6, 260e6}, celsius, UnitType(0), Pa);
  m.addMatProperty(MatPropertyType::UniaxialPlasticStrainTestData, p);
  // An edit in series 0's table after construction: copies take it.
  kvGph::EditorCoreData* t0 = p->getCoreTableData(p->getTestDataNameByIndex(0));
  // Writes to the table directly, past the property's own calls. The third point, 340e6, exists
  // only there, so finding it in the copy proves that copies read the table and not the
  // constructor's values.
  t0->setTableData(kvGph::TableDataSrcType(1), {kvUnit::kvQuantity(8), kvUnit::kvQuantity(142), kvUnit::kvQuantity(128)},
                   {celsius, kvUnit::UNIT_DIMENSIONLESS, Pa},
                   {kvGph::VariableDependency(1), kvGph::VariableDependency(3), kvGph::VariableDependency(5)},
                   Values{20, 20, 20}, Values{0, 0.01, 0.05}, Values{250e6, 300e6, 340e6});
  MyMaterial copy(m);
  auto* c = dynamic_cast<UniaxialPlasticStrainTestData*>(copy.getMatProperty(MatPropertyType::UniaxialPlasticStrainTestData));
  ASSERT_TRUE(c);
  // A shared pointer would satisfy the value checks below, so the copy is first shown to be
  // another object.
  ASSERT_NE(c, p);
  EXPECT_FALSE(c->isTestDataHidden(1));
  EXPECT_TRUE(c->isTestDataHidden(2));
  EXPECT_EQ(flat(*c, 0).ys, (Values{250e6, 300e6, 340e6}));
  EXPECT_EQ(flat(*c, 1).ys, (Values{200e6, 260e6}));
  // Independent: hiding a series of the copy leaves the original alone.
  c->removeTestData(1);
  EXPECT_FALSE(p->isTestDataHidden(1));
  // The copy's series 0 must have a table of its own, or an edit in one material would appear in
  // the other.
  EXPECT_NE(c->getCoreTableData(c->getTestDataNameByIndex(0)), t0);
}

TEST_F(HubTest, SeriesPropertySwitchedOnWithoutMaterialDoesNothing) {
  ViscoShearTestData alone;
  // Clearing the suppression of a property that belongs to no material must neither fail nor mark
  // it as touched.
  alone.getSuppressProperty()->setValue(false);
  EXPECT_FALSE(alone.isTouched());
  MyMaterial m(1, "m");
  auto* owned = new ViscoShearTestData;
  m.addMatProperty(MatPropertyType::ViscoShearTestData, owned);
  owned->getSuppressProperty()->setValue(false);
  // The same switch marks the property once a material holds it, so the earlier result comes from
  // the missing owner.
  EXPECT_TRUE(owned->isTouched());
}

TEST_F(HubTest, MaterialChartsTakeTheSeriesOfItsTestDataTables) {
  // Uniaxial in Pa, biaxial in MPa: one group per row index, the biaxial curve in Pa.
  MyMaterial m(3, "Rubber");
  m.addMatProperty(MatPropertyType::UniaxialTestData,
                   new UniaxialTestData({20, 20}, {0.1, 0.2}, {1e6, 2e6}, celsius, Pa));
  m.addMatProperty(MatPropertyType::BiaxialTestData, new BiaxialTestData({20, 20}, {0.1, 0.2}, {3, 4}, celsius, MPa));
  // This property holds only its blank row, so it should add no curve to the chart.
  m.addMatProperty(MatPropertyType::ViscoShearTestData, new ViscoShearTestData);
  std::vector<double> keys;
  std::map<unsigned, kvGph::CoreSeriesGroup*> groups;
  // Kinds and colours are parallel lists, one colour for each kind in the same order.
  m.getAllTestData({MatPropertyType::UniaxialTestData, MatPropertyType::BiaxialTestData,
                    MatPropertyType::ViscoShearTestData},
                   {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green)}, keys, groups);
  ASSERT_EQ(groups.size(), 1u);
  kvGph::CoreSeriesGroup* g = groups.begin()->second;
  ASSERT_TRUE(g);
  // Uniaxial and biaxial give one series each, and the blank shear data gives none.
  ASSERT_EQ(g->getNumSeries(), 2);
  Values y;
  // Series 1 is the biaxial curve, the second kind asked for.
  ASSERT_TRUE(g->getSerieValues(1, 1, y));
  ASSERT_EQ(y.size(), 2u);
  // 3 MPa becomes 3e6 Pa, the unit of the first curve. The tolerance allows for rounding in the
  // conversion.
  EXPECT_NEAR(y[0], 3e6, 1e-6);
  EXPECT_NEAR(y[1], 4e6, 1e-6);
  // The groups were created for the caller, who has to free them.
  for (auto& entry : groups) delete entry.second;
}

// A column whose record names a unit of another quantity (temperatures in pascals, stresses in
// degrees) would put its points into the table in that unit, where every later conversion and
// fit takes them for what they are not: the property, or the series, stays as it was, with a
// warning. A unit of the column's own quantity is read as before.
TEST_F(HubTest, TestDataColumnsInAUnitOfAnotherQuantityAreLeftOut) {
  // One property with a single table and one with series are saved together, because they are read
  // along different paths and both must keep the rule.
  MyMaterial m(4, "Rubber");
  m.addMatProperty(MatPropertyType::BiaxialTestData,
                   new BiaxialTestData({20, 20, 80}, {0.1, 0.2, 0.1}, {1, 2, 1.5}, celsius, MPa));
  m.addMatProperty(MatPropertyType::ViscoShearTestData,
                   new ViscoShearTestData({20, 20}, {0.1, 1.0}, {1e6, 0.5e6}, celsius, UnitType(0), Pa));
  const std::string file = path("foreign-unit");
  ASSERT_TRUE(writeDb(file, m));
  const QString text = QString::fromStdString(kvMatTest::readFile(file));
  const UnitType kelvin = UnitType(31), GPa = UnitType(65), second = UnitType(241);
  struct Case {
    MatPropertyType kind;
    int column;  // 0 temperature, 1 strain or time, 2 stress or modulus
    UnitType unit;
    // True if the unit belongs to the column's quantity, so that the column must be read in it.
    bool taken;
  };
  // Both properties get foreign units in all three columns, and units that fit as a counter-check,
  // so a reader that refused every changed unit would fail too.
  const Case cases[] = {
      {MatPropertyType::BiaxialTestData, 0, Pa, false},
      {MatPropertyType::BiaxialTestData, 1, celsius, false},
      {MatPropertyType::BiaxialTestData, 2, kelvin, false},
      {MatPropertyType::BiaxialTestData, 2, Pa, true},
      {MatPropertyType::BiaxialTestData, 0, kelvin, true},
      {MatPropertyType::ViscoShearTestData, 0, Pa, false},
      {MatPropertyType::ViscoShearTestData, 1, Pa, false},
      {MatPropertyType::ViscoShearTestData, 2, second, false},
      {MatPropertyType::ViscoShearTestData, 2, GPa, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(int(c.kind)) + ", column " + std::to_string(c.column) + ", unit " +
                 std::to_string(int(c.unit)));
    QDomDocument doc;
    // The document is parsed again for each case, so an edit never carries over to the next.
    ASSERT_TRUE(doc.setContent(text));
    QDomElement record;
    QDomNodeList properties = doc.elementsByTagName("PropertyData");
    for (int i = 0; i < properties.count(); ++i)
      if (properties.at(i).toElement().attribute("type").toInt() == int(c.kind))
        record = properties.at(i).toElement().elementsByTagName("ParameterValue").at(c.column).toElement();
    ASSERT_FALSE(record.isNull());
    // The record gets a unit entry of its own; changing an existing entry could alter other
    // records that refer to it.
    QDomElement details = doc.createElement("ParameterDetails");
    details.setAttribute("id", "pa900");
    // The quantity is copied from the record, so the unit is the only thing that doesn't fit.
    details.setAttribute("quantity", record.attribute("type"));
    details.setAttribute("unit", int(c.unit));
    doc.elementsByTagName("Metadata").at(0).appendChild(details);
    record.setAttribute("parameter", "pa900");
    const std::string edited = path("foreign-unit-edited");
    kvMatTest::writeFile(edited, doc.toString(2).toStdString());
    Warnings warnings;
    std::unique_ptr<MyMaterial> back = readDb(edited);
    ASSERT_TRUE(back);
    // The warning must be missing exactly when the column is taken; a warning on a good unit fails
    // as well.
    EXPECT_EQ(warnings.text().find("no unit of that quantity") == std::string::npos, c.taken) << warnings.text();
    if (c.kind == MatPropertyType::BiaxialTestData) {
      auto* p = dynamic_cast<BiaxialTestData*>(back->getMatProperty(c.kind));
      ASSERT_TRUE(p);
      // column() is read below, so the working columns are filled from the table first.
      ASSERT_TRUE(p->extractDataFromCoreTable());
      if (c.taken) {
        // The numbers stay as written and only the unit changes: 1 with Pa in the record is read
        // as 1 Pa, not as a converted MPa value.
        EXPECT_EQ(p->column(2).values, (Values{1, 2, 1.5}));
        EXPECT_EQ(p->column(c.column).unit, c.unit);
      } else {
        EXPECT_TRUE(p->column(2).values.empty());  // a new property's table: no points
        // The foreign unit must not stay behind on the empty column, where later input would be
        // taken in it.
        EXPECT_NE(p->column(c.column).unit, c.unit);
      }
    } else {
      auto* q = dynamic_cast<ViscoShearTestData*>(back->getMatProperty(c.kind));
      ASSERT_TRUE(q);
      // Also sets the working columns to series 0, whose unit is compared below.
      const Flat s0 = flat(*q, 0);
      if (c.taken) {
        EXPECT_EQ(s0.ys, (Values{1e6, 0.5e6}));
        EXPECT_EQ(q->workingColumn(c.column).unit, c.unit);
      } else {
        // One bad column leaves out the whole series, so only the blank row from construction
        // remains.
        EXPECT_EQ(q->getCoreTableData(q->getTestDataNameByIndex(0))->rowCount(), 1);
        EXPECT_NE(q->workingColumn(c.column).unit, c.unit);
      }
    }
  }
}
