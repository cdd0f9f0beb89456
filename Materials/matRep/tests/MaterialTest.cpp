#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "MatApplication.h"
#include "MatTestSupport.h"
#include "MaterialPropertyFactory.h"
#include "Pressure.h"

using namespace kvMat;
using kvMatTest::HubTest;

namespace {
// Records chart updates as (id, cell type, kind) tuples in arrival order. The slot captures this,
// so a Chart must stay where it was built; the scoped connection ends the subscription when the
// Chart goes away. The application singleton must exist before one is constructed.
struct Chart {
  std::vector<std::tuple<unsigned, int, int>> calls;
  boost::signals2::scoped_connection c;
  Chart() {
    c = matApp::Application::_pcSingleton->signalUpdateTableChart.connect(
        [this](unsigned id, SeparatorVariantType cell, MatPropertyType kind, const char* name) {
          EXPECT_EQ(name, nullptr);
          calls.emplace_back(id, int(cell), toNumber(kind));
        });
  }
};
}  // namespace

TEST_F(HubTest, BasePropertyDefaults) {
  std::unique_ptr<MyMaterialProperty> p(static_cast<MyMaterialProperty*>(MyMaterialProperty::create()));
  EXPECT_EQ(p->getMatPropType(), MatPropertyType::Undefined);
  EXPECT_EQ(p->getPropertyCellType(kvUnit::kvQuantity(13), "x"), Group);
  EXPECT_STREQ(p->getName(), "Unnamed Property");
  EXPECT_STREQ(p->getTooltip(), "No tooltip");
  EXPECT_EQ(p->getCategory(), 0u);
  EXPECT_TRUE(isUnset(p->getDefaultValue()));
  EXPECT_FALSE(p->isSuppressed());
  EXPECT_EQ(p->getParentMat(), nullptr);
  EXPECT_FALSE(p->isTouched());
  // An ASSERT, because the next line dereferences the result. A null name and the property's own
  // name lead to the same table, while an unknown name gives null.
  ASSERT_NE(p->getCoreTableData(nullptr), nullptr);
  EXPECT_EQ(p->getCoreTableData(nullptr)->getTableDataSrcType(), kvGph::TableDataSrcType(1));
  EXPECT_EQ(p->getCoreTableData("Unnamed Property"), p->getCoreTableData(nullptr));
  EXPECT_EQ(p->getCoreTableData("other"), nullptr);
  EXPECT_TRUE(p->getSubTables().empty());
  EXPECT_TRUE(p->isTableSync());
  // The outputs are preset to recognisable values, so the checks after the call show that a failed
  // lookup leaves the cell type and the number alone.
  SeparatorVariantType cell = Float;
  double v = 5;
  std::vector<double> a{1}, b{2};
  EXPECT_FALSE(p->getPropertyValueByName("x", cell, v, a, b));
  EXPECT_EQ(cell, Float);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(p->checkInputs(), Interface::Valid);
  EXPECT_TRUE(p->isCurveFittingHidden());
  EXPECT_EQ(p->solveCurveFitting(), 0);
}

TEST_F(HubTest, DestroyedPropertiesAndMaterialsClearTheCharts) {
  Chart chart;
  // The update comes from destruction. With no parent material the id is 0, and the last number is
  // the property's kind, 4 for Density.
  delete new Density;
  EXPECT_EQ(chart.calls, (std::vector<std::tuple<unsigned, int, int>>{{0, 7, 4}}));
  chart.calls.clear();
  // The material has id 3, yet its destructor reports id 0 and kind 0, so listeners cannot tell
  // from this update which material went away.
  delete new MyMaterial(3, "m");
  EXPECT_EQ(chart.calls, (std::vector<std::tuple<unsigned, int, int>>{{0, 7, 0}}));
}

TEST_F(HubTest, DeepCopyReplacesSubTables) {
  Density a, b;
  // Copying a property onto itself must be harmless, here while it has no sub-tables yet.
  a.deepCopy(a);
  kvGph::EditorCoreData* t1 = a.createThermalExpansionEditorTableData(1.2e-5, kvUnit::UnitType(35));
  EXPECT_EQ(t1->rowCount(), 2);
  EXPECT_EQ(t1->getDblValByRowColumn(0, 1), 1.2e-5);
  // The coefficient sits in row 0, column 1; column 0 of that row stays unset until a value is
  // entered.
  EXPECT_TRUE(isUnset(t1->getDblValByRowColumn(0, 0)));
  a.setSubTable("one", t1);
  a.setSubTable("two", a.createDimensionlessEditorTableData(kvUnit::kvQuantity(8), kvUnit::kvQuantity(210), 0.5));
  b.setSubTable("old", b.createResistivityEditorTableData(3.0, kvUnit::UnitType(1)));
  // The copy replaces the whole set: b ends with "one" and "two" and loses "old". The tables are
  // duplicated, so equal content at different addresses is expected, and editing one property's
  // table cannot change the other's.
  b.deepCopy(a);
  ASSERT_EQ(b.getSubTables().size(), 2u);
  EXPECT_NE(b.getCoreTableData("one"), a.getCoreTableData("one"));
  EXPECT_EQ(b.getCoreTableData("one")->getDblValByRowColumn(0, 1), 1.2e-5);
  EXPECT_EQ(b.getCoreTableData("old"), nullptr);
  EXPECT_EQ(b.getCoreTableData("two")->getUnitByColumn(1), kvUnit::UNIT_DIMENSIONLESS);
}

TEST_F(HubTest, UnitChangeConvertsTheNumberUnlessMarkedInvalid) {
  Density p;
  kvUnit::Utilities::Pressure pressure;
  matApp::PropertyFloat value;
  matApp::PropertyUnitEnum unit;
  std::vector<const char*> names = pressure.getUnitEnums();
  // The old unit is stored first and the new one a few lines below, both without events, so that
  // the unit property holds the change from 51 to 56 when onUnitsChanged is called by hand. The
  // conversion is then 2e6 / 1e6 = 2.
  unit.setValueNoEvent(pressure.GetEnumIndex(kvUnit::UnitType(51)));
  unit.setEnums(names.data());
  value.setValueNoEvent(2e6);
  unit.setValueNoEvent(pressure.GetEnumIndex(kvUnit::UnitType(56)));  // Pa -> MPa
  p.onUnitsChanged(&unit, value, unit, &pressure, nullptr, -1);
  EXPECT_DOUBLE_EQ(value.getValue(), 2.0);
  // The recorded unit change is still there, so a second conversion would give 2e-6. The
  // InvalidValue bit alone keeps the number at 2.
  value.StatusBits.set(matApp::Property::InvalidValue);
  p.onUnitsChanged(&unit, value, unit, &pressure, nullptr, -1);
  EXPECT_DOUBLE_EQ(value.getValue(), 2.0);
  matApp::PropertyUnitEnum fresh;  // no recorded positions
  // The bit is cleared so that the missing positions in fresh are the sole reason left for not
  // converting.
  value.StatusBits.reset();
  p.onUnitsChanged(&fresh, value, unit, &pressure, nullptr, -1);
  EXPECT_DOUBLE_EQ(value.getValue(), 2.0);
  // The strings from getUnitEnums belong to the caller and each needs delete[]. This waits until
  // the end because unit was given the array of these pointers.
  for (const char* n : names) delete[] n;
}

TEST_F(HubTest, MaterialChecksAndEmitsItsState) {
  MyMaterial m(5, "m");
  std::vector<int> states;
  m._sigObjectState.connect([&](Interface::eKVObjectState s) { states.push_back(int(s)); });
  // A material without properties is Undefined, not Valid.
  EXPECT_EQ(m.checkInputs(), Interface::Undefined);
  auto* e = new IsotropicElasticity;
  m.addMatProperty(MatPropertyType::IsotropicElasticity, e);
  EXPECT_EQ(states.back(), 0);  // E still unset
  e->youngs().setValue(1e9);               // a notified change reaches the material
  e->poisson().setValue(0.3);
  EXPECT_EQ(states.back(), 3);
  // Setting this without an event runs no check; the new state is first taken into account when
  // the density is added below.
  e->getSuppressProperty()->setValueNoEvent(true);
  auto* d = new Density;  // unset, but the only active one is checked
  m.addMatProperty(MatPropertyType::Density, d);
  EXPECT_EQ(states.back(), 0);
  d->getSuppressProperty()->setValueNoEvent(true);
  EXPECT_EQ(m.checkInputs(), Interface::Valid);  // suppressed properties are skipped
  const std::size_t before = states.size();
  // Adding null is ignored and emits nothing, whereas removing a kind that is not present still
  // emits one state.
  m.addMatProperty(MatPropertyType::Density, nullptr);
  EXPECT_EQ(states.size(), before);
  m.removeMatProperty(MatPropertyType::Norton);
  EXPECT_EQ(states.size(), before + 1);
  EXPECT_EQ(e->getSeparatorProperty()->getMatObjId(), 5);
  EXPECT_EQ(e->getParentMat(), &m);
}

TEST_F(HubTest, CopiesAreFreshAndAssignmentKeepsOtherKinds) {
  std::unique_ptr<MyMaterial> source(kvMatTest::steel(9, "Source"));
  // Advances the source's counter so that a copied counter would show. With id * 1000 + count
  // numbering, the copy with id 0 would then return 1 instead of 0.
  source->genFuncID();
  MyMaterial copy(*source);
  EXPECT_EQ(copy.getId(), 0u);
  EXPECT_EQ(copy.getName(), "Unnamed Material");
  EXPECT_EQ(copy.genFuncID(), 0u);
  ASSERT_NE(copy.getMatProperty(MatPropertyType::IsotropicElasticity), nullptr);
  EXPECT_NE(copy.getMatProperty(MatPropertyType::IsotropicElasticity),
            source->getMatProperty(MatPropertyType::IsotropicElasticity));
  EXPECT_EQ(static_cast<IsotropicElasticity*>(copy.getMatProperty(MatPropertyType::IsotropicElasticity))->youngs().getValue(), 210e9);
  EXPECT_EQ(copy.getMatProperty(MatPropertyType::Density)->getParentMat(), &copy);

  MyMaterial target(4, "Target");
  auto* oldDensity = new Density;
  target.addMatProperty(MatPropertyType::Density, oldDensity);
  target.addMatProperty(MatPropertyType::Norton, new Norton);
  // Assignment merges by kind: the target keeps its id, name and Norton, gains the elasticity, and
  // its unset density takes the source's 7850.
  target = *source;
  EXPECT_EQ(target.getId(), 4u);
  EXPECT_EQ(target.getName(), "Target");
  EXPECT_TRUE(target.hasProperty(MatPropertyType::Norton));
  EXPECT_TRUE(target.hasProperty(MatPropertyType::IsotropicElasticity));
  EXPECT_EQ(static_cast<Density*>(target.getMatProperty(MatPropertyType::Density))->constant(), 7850.0);
  // Self-assignment goes through a reference, which avoids compiler warnings about it. The three
  // kinds must survive: Norton, elasticity and density.
  MyMaterial& alias = target;
  target = alias;
  EXPECT_EQ(target.getProperties().size(), 3u);
}

TEST_F(HubTest, FunctionNumbersStartAgainPerWriteAndRefuseOverflow) {
  MyMaterial m(7, "m");
  EXPECT_EQ(m.genFuncID(), 7000u);
  EXPECT_EQ(m.genFuncID(), 7001u);
  EXPECT_EQ(m.genFuncID(), 7002u);
  // Tables have their own counter, so three function numbers taken before do not move it.
  EXPECT_EQ(m.genTableID(), 7000u);
  // Three numbers are used already; these 997 calls take 7003 to 7999 and exhaust the material's
  // block of 1000.
  for (int i = 3; i < 1000; ++i) m.genFuncID();
  EXPECT_FALSE(m.idOverflow());
  EXPECT_EQ(m.genFuncID(), 0u);  // 8000 would be material 8's first number
  EXPECT_TRUE(m.idOverflow());
  m.resetFuncTableIDs();
  EXPECT_EQ(m.genFuncID(), 7000u);
  // 4294968 * 1000 is 4294968000, above the 32-bit unsigned maximum of 4294967295. Wrapping would
  // give 704, inside another material's range, so the very first number is refused with 0.
  MyMaterial big(4294968u, "big");
  EXPECT_EQ(big.genFuncID(), 0u);
  EXPECT_TRUE(big.idOverflow());
}

TEST_F(HubTest, GroupsAndQueries) {
  MyMaterial m(1, "m");
  auto* norton = new Norton;
  norton->getSuppressProperty()->setValueNoEvent(true);
  m.addMatProperty(MatPropertyType::Norton, norton);
  // This query counts a suppressed property too, while the primary structural group stays 0 until
  // the NeoHookean is added.
  EXPECT_TRUE(m.hasViscoPlastic());
  EXPECT_EQ(m.getPrimaryStructuralPropGrp(), 0);
  m.addMatProperty(MatPropertyType::NeoHookean, new NeoHookean);
  EXPECT_EQ(m.getPrimaryStructuralPropGrp(), 3);
  std::vector<MatPropertyType> plastic, hyper, elastic, fluid, eos, failure, thermal;
  m.addMatProperty(MatPropertyType::IsotropicThermalExpansion, new IsotropicThermalExpansion);
  m.queryMatPropStatics(plastic, hyper, elastic, fluid, eos, failure, thermal);
  EXPECT_EQ(hyper, std::vector<MatPropertyType>{MatPropertyType::NeoHookean});
  EXPECT_EQ(thermal, std::vector<MatPropertyType>{MatPropertyType::IsotropicThermalExpansion});
  double v = 0;
  long unit = -1;
  // None of the properties added here is an isotropic elasticity, so there is no modulus to
  // report.
  EXPECT_FALSE(m.getYoungsModulus(v, unit));
  // The 1 is a marker: the mismatched call must leave it, and the matching call must clear it even
  // though there is no test data.
  std::vector<double> keys{1};
  std::map<unsigned, kvGph::CoreSeriesGroup*> groups;
  m.getAllTestData({MatPropertyType::UniaxialTestData, MatPropertyType::BiaxialTestData},
                   {QColor(Qt::red)}, keys, groups);
  EXPECT_EQ(keys.size(), 1u);  // lists of different lengths change nothing
  m.getAllTestData({MatPropertyType::UniaxialTestData}, {QColor(Qt::red)}, keys, groups);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(groups.empty());
}

TEST_F(HubTest, FixedPropertyOrderElasticFirstThenAscending) {
  MyMaterial m(1, "m");
  // The kinds are added in an order that differs from the expected one, so insertion order cannot
  // pass the test.
  for (auto kind : {MatPropertyType::Norton, MatPropertyType::Density, MatPropertyType::PronyShearRelaxation,
                    MatPropertyType::IsotropicElasticity, MatPropertyType::NeoHookean})
    m.addMatProperty(kind, MaterialPropertyFactory::Get().CreateMaterialProperty(kind));
  EXPECT_EQ(m.orderedKinds(),
            (std::vector<MatPropertyType>{MatPropertyType::IsotropicElasticity, MatPropertyType::NeoHookean,
                                          MatPropertyType::Density, MatPropertyType::Norton,
                                          MatPropertyType::PronyShearRelaxation}));
}

TEST_F(HubTest, MutualExclusionSuppressesTheOtherModels) {
  MyMaterial m(1, "m");
  auto* e = new IsotropicElasticity;
  auto* n = new NeoHookean;
  m.addMatProperty(MatPropertyType::IsotropicElasticity, e);
  m.addMatProperty(MatPropertyType::NeoHookean, n);
  // The kind passed in is the one that stays active; the competing elastic model is suppressed,
  // not removed.
  m.checkMutualExclusion(MatPropertyType::NeoHookean);
  EXPECT_TRUE(e->isSuppressed());
  EXPECT_FALSE(n->isSuppressed());
}

namespace {
// A test-data table that gives one chart group per call, and a material whose second kind is
// listed but yields no property: the groups made before must not leak.
struct SeriesSource : StandInProperty, TestDataSeriesSource {
  SeriesSource() { setup(MatPropertyType::UniaxialTestData, "Uniaxial", 3, Table, {}, table); }
  void ExtractDataToSeries(const QColor&, std::map<int, kvGph::CoreSeriesGroup*>& groups) override {
    // size() is read before operator[] inserts, so an empty map gets key 0 and the next call key
    // 1. Whoever holds the map has to free the group.
    groups[int(groups.size())] = new kvGph::CoreSeriesGroup;
  }
  static matApp::PropertyData table;
};
matApp::PropertyData SeriesSource::table;

struct HollowMaterial : MyMaterial {
  // Claims the biaxial kind although no such property is ever added, so a caller that trusts
  // hasProperty then finds nothing to fetch.
  bool hasProperty(MatPropertyType kind) const override {
    return kind == MatPropertyType::BiaxialTestData || MyMaterial::hasProperty(kind);
  }
};
}  // namespace

TEST_F(HubTest, TestDataGroupsAreMergedOrFreed) {
  HollowMaterial m;
  m.addMatProperty(MatPropertyType::UniaxialTestData, new SeriesSource);
  std::vector<double> keys;
  std::map<unsigned, kvGph::CoreSeriesGroup*> groups;
  m.getAllTestData({MatPropertyType::UniaxialTestData}, {QColor(Qt::red)}, keys, groups);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(keys, std::vector<double>{0.0});
  // The uniaxial groups are made, then the biaxial kind has no property: nothing reaches the
  // caller and the groups are freed (the AddressSanitizer build checks for the leak).
  m.getAllTestData({MatPropertyType::UniaxialTestData, MatPropertyType::BiaxialTestData},
                   {QColor(Qt::red), QColor(Qt::blue)}, keys, groups);
  // Both containers still held the first call's results, so being empty shows that a failed run
  // also clears what the caller passed in. Two colours are needed to get this far, since unequal
  // list lengths would return early and change nothing.
  EXPECT_TRUE(groups.empty());
  EXPECT_TRUE(keys.empty());
}

TEST_F(HubTest, KindsWithoutProducerAreLeftOutOfCopies) {
  MyMaterial m(1, "m");
  // The object is a Density but is filed under kind 900. Copying goes by the filed kind, which is
  // why the warning names 900 and not 4.
  m.addMatProperty(MatPropertyType::FailureBase, new Density);  // a kind the factory cannot make
  m.addMatProperty(MatPropertyType::Density, new Density);
  // Must exist before the copy is made, because the warning is printed during copy construction.
  kvMatTest::ConsoleCapture console;
  MyMaterial copy(m);
  // Said, not silently dropped.
  EXPECT_NE(console.warnings.find("Warning: material \"m\": the property of kind 900 cannot be copied"),
            std::string::npos)
      << console.warnings;
  // The trailing space keeps a number such as 40 from matching.
  EXPECT_EQ(console.warnings.find("kind 4 "), std::string::npos) << console.warnings;
  EXPECT_FALSE(copy.hasProperty(MatPropertyType::FailureBase));
  EXPECT_TRUE(copy.hasProperty(MatPropertyType::Density));
}

namespace {
// A property with a row registered with type bit 8 and one with bit 16.
struct Flagged : StandInProperty {
  Flagged() {
    setup(MatPropertyType::Mass, "Flagged", 1, Float, {}, table);
    for (matApp::PropertyFloat* p : {&quiet, &touchOnly}) {
      // The container link lets a change of the row's value reach this property, and through it
      // the material.
      p->setContainer(this);
      p->setCellTypeNoEvent(Float);
    }
    table.addProperty(this, "Quiet", &quiet, MatPropertyType::SubParameter, matApp::PropertyType(8));
    table.addProperty(this, "TouchOnly", &touchOnly, MatPropertyType::SubParameter, matApp::PropertyType(16));
  }
  const matApp::PropertyData& getPropertyData() const override { return table; }
  matApp::PropertyFloat quiet, touchOnly;
  static matApp::PropertyData table;
};
matApp::PropertyData Flagged::table;
}  // namespace

TEST_F(HubTest, ChangeNotificationBitsAndCellType) {
  MyMaterial m(1, "m");
  int checks = 0;
  m._sigObjectState.connect([&](Interface::eKVObjectState) { ++checks; });
  auto* p = new Flagged;
  m.addMatProperty(MatPropertyType::Mass, p);
  // Adding the property already triggered a check, so counting restarts here.
  checks = 0;
  p->quiet.setValue(1.0);
  EXPECT_EQ(checks, 1);  // the material checks itself
  EXPECT_FALSE(p->isTouched());
  // Type bit 16 marks the property touched without asking for a recompute; the row with bit 8 did
  // not even touch it.
  p->touchOnly.setValue(2.0);
  EXPECT_TRUE(p->isTouched());
  EXPECT_FALSE(p->isRecomputeNeeded());
  p->setSeperatorCellType(Table);
  EXPECT_EQ(p->getSeparatorCellType(), Table);
  EXPECT_EQ(p->getPropertyCellType(kvUnit::kvQuantity(0), nullptr), Table);
  // Three changes, three checks: the two rows and the cell type. The cell type change is the one
  // that requests a recompute.
  EXPECT_EQ(checks, 3);
  EXPECT_TRUE(p->isRecomputeNeeded());
}
