// A library material holding one property of every kind the factory makes, every value of it
// set to a telling number (17 digits, a subnormal, minus zero, 1e300), every unit selector
// on its last unit, every choice on its last entry, every number raised and every flag turned
// over: written to a material database file and read back, each value is the one set, a copy
// of the material holds them all (and, changed, leaves the source as it was), and the file
// written again is the same file.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>


#include "MatTestSupport.h"
#include "MatXmlManager.h"
#include "MaterialPropertyFactory.h"
#include "MyMaterial.h"

using namespace kvMat;
using kvMatTest::HubTest;
using kvMatTest::readFile;
using kvMatTest::scratch;

namespace {

std::string hex(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

std::string valueOf(const matApp::Property* property) {
  if (const auto* p = dynamic_cast<const matApp::PropertyFloat*>(property)) return hex(p->getValue());
  if (const auto* p = dynamic_cast<const matApp::PropertyUnitEnum*>(property)) return "unit " + std::to_string(p->getValue());
  if (const auto* p = dynamic_cast<const matApp::PropertyCheckbox*>(property)) return p->getValue() ? "on" : "off";
  if (const auto* p = dynamic_cast<const matApp::PropertyBool*>(property)) return p->getValue() ? "true" : "false";
  if (const auto* p = dynamic_cast<const matApp::PropertyInteger*>(property)) return std::to_string(p->getValue());
  if (const auto* p = dynamic_cast<const matApp::PropertyEnumeration*>(property)) return "choice " + std::to_string(p->getValue());
  if (const auto* p = dynamic_cast<const matApp::PropertyString*>(property)) return std::string("'") + p->getValue() + "'";
  if (const auto* p = dynamic_cast<const matApp::PropertySeparatorVariant*>(property)) {
    std::string text = hex(p->getFloatValue());
    const Eigen::MatrixXd& table = p->getTableValue();
    for (Eigen::Index r = 0; r < table.rows(); ++r)
      for (Eigen::Index c = 0; c < table.cols(); ++c) text += " " + hex(table(r, c));
    return text;
  }
  return "";
}

std::map<std::string, std::string> stateOf(MyMaterialProperty& property) {
  std::vector<matApp::Property*> list;
  property.getPropertyList(list);
  std::map<std::string, std::string> state;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const char* name = property.getPropertyName(list[i]);
    const std::string value = valueOf(list[i]);
    // Rows may share a name (the values of a shape memory effect): the position tells them apart.
    if (name && !value.empty()) state[std::to_string(i) + " " + name] = value;
  }
  return state;
}

const double kDoubles[] = {0.1 + 0.2, 1e-310, -0.0, 1e300, 2.0 / 3.0, -1234.5678901234567};

/// Unit selectors first (a unit change converts the value), then the values and flags.
void setEverything(MyMaterialProperty& property) {
  std::vector<matApp::Property*> list;
  property.getPropertyList(list);
  for (matApp::Property* p : list) {
    if (property.isReadOnly(p)) continue;
    if (auto* unit = dynamic_cast<matApp::PropertyUnitEnum*>(p)) {
      const int count = static_cast<int>(unit->getEnumVector().size());
      if (count > 1) unit->setValue(static_cast<long>(count - 1));
    }
  }
  std::size_t k = 0;
  for (matApp::Property* p : list) {
    ++k;
    if (property.isReadOnly(p)) continue;
    if (auto* f = dynamic_cast<matApp::PropertyFloat*>(p)) f->setValue(kDoubles[k % std::size(kDoubles)]);
    else if (auto* c = dynamic_cast<matApp::PropertyCheckbox*>(p)) c->setValue(!c->getValue());
    else if (auto* b = dynamic_cast<matApp::PropertyBool*>(p)) b->setValue(!b->getValue());
    else if (auto* v = dynamic_cast<matApp::PropertySeparatorVariant*>(p); v && property.getSeparatorCellType() == 0)
      v->setValue(kDoubles[k % std::size(kDoubles)]);
    else if (auto* e = dynamic_cast<matApp::PropertyEnumeration*>(p)) {
      const long count = static_cast<long>(e->getEnumVector().size());
      if (count > 1) e->setValue(count - 1);
    } else if (auto* i = dynamic_cast<matApp::PropertyInteger*>(p); i && i->getCellType() != Table)
      i->setValue(i->getValue() + 3);  // a table's row holds its table, not a number
    else if (auto* s = dynamic_cast<matApp::PropertyString*>(p))
      s->setValue(std::string("Tr\xC3\xA4ger \"q\" <a> & b ") + std::to_string(k));
  }
}

using KindStates = std::map<int, std::map<std::string, std::string>>;

/// Adds one property of every kind the factory makes to the material, each with every value set
/// and then handed to `change`; gives the state of each. The stand-ins of these tests
/// (hyperelastic, creep and viscoelastic kinds) and the shape memory placeholder, which no file
/// holds, are left out.
template <typename Change>
KindStates addEveryKind(MyMaterial& material, Change change) {
  KindStates states;
  const std::set<MatPropertyType> skipped = {MatPropertyType::NeoHookean, MatPropertyType::Norton,
                                             MatPropertyType::PronyShearRelaxation,
                                             MatPropertyType::WilliamLandelFerryShiftFunction,
                                             MatPropertyType::ShapeMemoryEffect};
  // The kinds run up to the fluid, gas and explosive ones above 1000.
  for (int kind = 1; kind < 2000; ++kind) {
    const auto type = static_cast<MatPropertyType>(kind);
    if (skipped.count(type)) continue;
    if (!MaterialPropertyFactory::Get().CanCreate(type)) continue;
    MyMaterialProperty* property = MaterialPropertyFactory::Get().CreateMaterialProperty(type);
    if (!property) continue;
    material.addMatProperty(type, property);
    setEverything(*property);
    change(*property);
    states[kind] = stateOf(*property);
  }
  return states;
}

/// The values of `before` that `other` (a material read back, or a copy: `how`) does not hold,
/// one line each.
std::string lostIn(const MyMaterial& other, const KindStates& before, const char* how = "read") {
  std::ostringstream lost;
  for (const auto& [kind, state] : before) {
    MyMaterialProperty* property = other.getMatProperty(static_cast<MatPropertyType>(kind));
    if (!property) {
      lost << kind << ": not " << how << "\n";
      continue;
    }
    const auto after = stateOf(*property);
    for (const auto& [name, value] : state) {
      const auto found = after.find(name);
      const std::string got = found == after.end() ? "(none)" : found->second;
      if (got != value)
        lost << kind << " " << property->getName() << "." << name << ": set " << value << ", " << how << " " << got << "\n";
    }
  }
  return lost.str();
}

/// Writes the material into a database file at `path` and reads the file back into `back`.
void writeAndRead(const std::string& path, MyMaterial* material, std::vector<MyMaterial*>& back) {
  {
    MatXmlManager manager("Korvan");
    ASSERT_TRUE(manager.writeXml(QString::fromStdString(path), {material}));
  }
  MatXmlManager manager("Korvan");
  kvUnit::UnitSystemsDS units;
  ASSERT_TRUE(manager.readXml(QString::fromStdString(path), back, units));
  ASSERT_EQ(back.size(), 1u);
}

TEST_F(HubTest, EveryPropertyKindReadsBackAsSetFromTheDatabaseFile) {
  auto* material = new MyMaterial(3, "Tr\xC3\xA4ger \xC3\x97" "2 \"q\" <a> & b");
  std::map<int, std::map<std::string, std::string>> before = addEveryKind(*material, [](MyMaterialProperty&) {});
  ASSERT_GT(before.size(), 20u);
  const std::string first = scratch("every.kvmat"), second = scratch("every-again.kvmat");
  std::vector<MyMaterial*> back;
  writeAndRead(first, material, back);
  if (HasFatalFailure()) return;
  EXPECT_EQ(back[0]->getName(), material->getName());
  EXPECT_EQ(lostIn(*back[0], before), "");
  // A copy of the material (as the library's copy into a project makes) holds the same values.
  EXPECT_EQ(lostIn(MyMaterial(*material), before, "copied"), "");
  // A copy changed afterwards shares nothing with its source: every value of the source stays,
  // and the edits are the copy's news, never the source's.
  {
    MyMaterial copy(*material);
    int sourceNews = 0, copyNews = 0;
    const boost::signals2::scoped_connection toSource = material->_sigChanged.connect([&] { ++sourceNews; });
    const boost::signals2::scoped_connection toCopy = copy._sigChanged.connect([&] { ++copyNews; });
    for (const auto& [kind, state] : before) {
      MyMaterialProperty* property = copy.getMatProperty(static_cast<MatPropertyType>(kind));
      if (!property) continue;
      std::vector<matApp::Property*> list;
      property->getPropertyList(list);
      for (matApp::Property* p : list) {
        if (property->isReadOnly(p)) continue;
        if (auto* unit = dynamic_cast<matApp::PropertyUnitEnum*>(p)) unit->setValue(0L);
        else if (auto* f = dynamic_cast<matApp::PropertyFloat*>(p)) f->setValue(f->getValue() * 2.0 + 7.0);
        else if (auto* c = dynamic_cast<matApp::PropertyCheckbox*>(p)) c->setValue(!c->getValue());
        else if (auto* b = dynamic_cast<matApp::PropertyBool*>(p)) b->setValue(!b->getValue());
        else if (auto* v = dynamic_cast<matApp::PropertySeparatorVariant*>(p); v && property->getSeparatorCellType() == 0)
          v->setValue(v->getFloatValue() + 7.0);
        else if (auto* e = dynamic_cast<matApp::PropertyEnumeration*>(p)) e->setValue(0L);
        else if (auto* s = dynamic_cast<matApp::PropertyString*>(p)) s->setValue(std::string("changed"));
      }
      if (!state.empty()) {
        EXPECT_NE(stateOf(*property), state) << kind << " was not changed";
      }
    }
    std::ostringstream changed;
    for (const auto& [kind, state] : before) {
      const auto now = stateOf(*material->getMatProperty(static_cast<MatPropertyType>(kind)));
      for (const auto& [name, value] : state) {
        const auto found = now.find(name);
        const std::string got = found == now.end() ? "(none)" : found->second;
        if (got != value) changed << kind << "." << name << ": was " << value << ", now " << got << "\n";
      }
    }
    EXPECT_EQ(changed.str(), "");
    EXPECT_EQ(sourceNews, 0);
    EXPECT_GT(copyNews, 0);
  }
  {
    MatXmlManager manager("Korvan");
    ASSERT_TRUE(manager.writeXml(QString::fromStdString(second), back));
  }
  EXPECT_EQ(readFile(first), readFile(second));
  delete material;
  for (MyMaterial* m : back) delete m;
}

// The heading of a property whose values sit in rows below it holds no value itself; the editor
// may still give it another cell type. Such a property kept its values in a copy and in every
// deck, but a material database file held none of them (the strain-life parameters and the
// local axes came back at their defaults): whatever the heading's cell type, the file keeps them.
TEST_F(HubTest, AHeadingOfAnotherCellTypeKeepsTheValuesBelowItInTheFile) {
  auto* material = new MyMaterial(3, "Headings");
  std::set<int> switched;
  const KindStates before = addEveryKind(*material, [&](MyMaterialProperty& p) {
    if (p.getSeparatorCellType() != Group) return;
    for (const char* name : {static_cast<const char*>(nullptr), p.getName()})
      p.changePropertyAspect(kvUnit::kvQuantity(1), name, kvGph::TableChangePropAspect(1), Float, 0, kvUnit::UNIT_NONE);
    if (p.getSeparatorCellType() != Group) switched.insert(int(p.getMatPropType()));
  });
  // The kinds whose heading the editor can switch.
  for (int kind : {503, 512, 581}) EXPECT_TRUE(switched.count(kind)) << kind;
  std::vector<MyMaterial*> back;
  const std::string file = scratch("headings.kvmat");
  writeAndRead(file, material, back);
  if (HasFatalFailure()) return;
  EXPECT_EQ(lostIn(*back[0], before), "");
  // Python's XML parser reads the file and finds the values below each switched heading of the
  // kinds with rows of values, each a number: "KIND COUNT" for every property with values in rows.
  const kvMatTest::PythonRun python = kvMatTest::runPython(
      "import sys, xml.dom.minidom as M\n"
      "for p in M.parse(sys.argv[1]).getElementsByTagName('PropertyData'):\n"
      "  values = [float(d.firstChild.data) for v in p.getElementsByTagName('ParameterValue')\n"
      "            for d in v.getElementsByTagName('Data') if d.getAttribute('format') == 'float']\n"
      "  if values: print(p.getAttribute('type'), len(values))",
      file);
  ASSERT_TRUE(python.finished);
  ASSERT_EQ(python.exitCode, 0) << python.errors;
  std::map<int, int> inFile;
  std::istringstream lines(python.output);
  for (int kind = 0, count = 0; lines >> kind >> count;) inFile[kind] = count;
  for (int kind : {503, 512, 581}) EXPECT_GT(inFile[kind], 0) << kind;
  delete material;
  for (MyMaterial* m : back) delete m;
}

}  // namespace
