#include <QDomDocument>
#include <QProcess>
#include <algorithm>
#include <bit>
#include <cstdio>
#include <csignal>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "Density.h"
#include "MatTestSupport.h"
#include "MatXmlManager.h"
#include "MaterialFactory.h"
#include "MaterialPropertyFactory.h"
#include "UnitsHub.h"
#include "../../../Base/tests/SpecialFiles.h"

using namespace kvMat;
using kvMatTest::HubTest;
using kvMatTest::readFile;
using kvMatTest::scratch;
using kvMatTest::writeFile;

namespace {

std::vector<MyMaterial*> twoMaterials() {
  MyMaterial* a = kvMatTest::steel(7, "Steel <S355> & \"friends\"");
  auto* norton = new Norton;
  norton->set(0, 1.0 / 3.0);
  norton->set(1, 5.0);
  norton->set(2, 0.1 + 0.2);
  a->addMatProperty(MatPropertyType::Norton, norton);
  auto* b = new MyMaterial(12, "Rubber");
  auto* neo = new NeoHookean;
  neo->set(0, 4.1e5);
  neo->set(1, std::nextafter(1e-9, 1.0));
  b->addMatProperty(MatPropertyType::NeoHookean, neo);
  auto* prony = new PronyShearRelaxation;
  prony->setRows({{0.3, 0.1}, {0.2, 1e10 / 3}});
  prony->getSuppressProperty()->setValueNoEvent(true);
  b->addMatProperty(MatPropertyType::PronyShearRelaxation, prony);
  auto* unset = new Density;  // its value stays the unset marker
  b->addMatProperty(MatPropertyType::Density, unset);
  return {a, b};
}

void release(std::vector<MyMaterial*>& list) {
  for (MyMaterial* m : list) delete m;
  list.clear();
}

bool write(const std::string& path, const std::vector<MyMaterial*>& materials) {
  MatXmlManager manager("Korvan");
  return manager.writeXml(QString::fromStdString(path), materials);
}

bool read(const std::string& path, std::vector<MyMaterial*>& materials) {
  MatXmlManager manager("Korvan");
  kvUnit::UnitSystemsDS units;
  return manager.readXml(QString::fromStdString(path), materials, units);
}

int xmllint(const std::string& path) {
  QProcess p;
  p.start("xmllint", {"--noout", QString::fromStdString(path)});
  if (!p.waitForFinished(30000)) return -1;
  return p.exitCode();
}

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

}  // namespace

TEST_F(HubTest, DatabaseRoundTripIsByteIdenticalAndBitExact) {
  std::vector<MyMaterial*> materials = twoMaterials();
  const std::string first = scratch("two.kvmat"), second = scratch("two-again.kvmat");
  ASSERT_TRUE(write(first, materials));
  EXPECT_EQ(xmllint(first), 0);
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(read(first, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0]->getName(), materials[0]->getName());
  EXPECT_EQ(back[0]->getId(), 7u);
  auto* norton = static_cast<Norton*>(back[0]->getMatProperty(MatPropertyType::Norton));
  ASSERT_NE(norton, nullptr);
  EXPECT_EQ(bits(norton->get(0)), bits(1.0 / 3.0));
  EXPECT_EQ(bits(norton->get(2)), bits(0.1 + 0.2));
  auto* neo = static_cast<NeoHookean*>(back[1]->getMatProperty(MatPropertyType::NeoHookean));
  EXPECT_EQ(bits(neo->get(1)), bits(std::nextafter(1e-9, 1.0)));
  auto* prony = static_cast<PronyShearRelaxation*>(back[1]->getMatProperty(MatPropertyType::PronyShearRelaxation));
  ASSERT_EQ(prony->rows().size(), 2u);
  EXPECT_EQ(bits(prony->rows()[1][1]), bits(1e10 / 3));
  EXPECT_TRUE(prony->isSuppressed());
  // The unset marker stays the marker (six digits made it a small number).
  EXPECT_TRUE(isUnset(static_cast<Density*>(back[1]->getMatProperty(MatPropertyType::Density))->constant()));
  ASSERT_TRUE(write(second, back));
  EXPECT_EQ(readFile(first), readFile(second));
  release(materials);
  release(back);
}

TEST_F(HubTest, DatabaseIdsAndMetadata) {
  std::vector<MyMaterial*> materials{kvMatTest::steel(1, "A"), kvMatTest::steel(2, "B")};
  const std::string path = scratch("ids.kvmat");
  ASSERT_TRUE(write(path, materials));
  const std::string text = readFile(path);
  // Both densities share one property id; the dimensionless Poisson's ratio is unitless.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n') > 10, true);
  std::size_t details = 0;
  for (std::size_t at = text.find("<ParameterDetails"); at != std::string::npos; at = text.find("<ParameterDetails", at + 1))
    ++details;
  EXPECT_EQ(details, 3u);  // E, K and G in Pa; the density's unit is the property's own
  // The elasticity has no single unit (its record needs none); the density has kg/m³.
  EXPECT_NE(text.find("<PropertyDetails id=\"pr1\" quantity=\"26\" unit=\"10\""), std::string::npos) << text;
  EXPECT_NE(text.find("parameter=\"unitless\""), std::string::npos);
  EXPECT_NE(text.find("parameter=\"pa0\""), std::string::npos);
  EXPECT_NE(text.find("property=\"pr0\""), std::string::npos);
  release(materials);
}


// A record is suppressed by the integer 1 alone: a word, another number or no attribute leaves it
// active. The root's revision reaches the property readers as written; a file without one is of
// revision 1, and one whose revision is no integer of revision 0.
TEST_F(HubTest, SuppressionAndRevisionAttributesReadAsWritten) {
  std::vector<MyMaterial*> materials{kvMatTest::steel(1, "A")};
  const std::string path = scratch("attributes.kvmat");
  ASSERT_TRUE(write(path, materials));
  release(materials);
  const std::string text = readFile(path);
  const std::string suppress = "suppress=\"0\"", revision = "revision=\"10330\"";
  ASSERT_NE(text.find(suppress), std::string::npos) << text;
  ASSERT_NE(text.find(revision), std::string::npos) << text;
  struct Case {
    std::string suppress, revision;  // the attributes as the file holds them
    bool suppressed;
    int readRevision;
  };
  for (const Case& c : {Case{"suppress=\"1\"", revision, true, 10330}, Case{"suppress=\"0\"", "revision=\"7\"", false, 7},
                        Case{"suppress=\"true\"", "", false, 1}, Case{"suppress=\"2\"", "revision=\"x\"", false, 0},
                        Case{"", "revision=\"\"", false, 0}}) {
    SCOPED_TRACE(c.suppress + " " + c.revision);
    std::string changed = text;
    for (std::size_t at = changed.find(suppress); at != std::string::npos; at = changed.find(suppress, at + c.suppress.size()))
      changed.replace(at, suppress.size(), c.suppress);
    changed.replace(changed.find(revision), revision.size(), c.revision);
    writeFile(path, changed);
    MatXmlManager manager("Korvan");
    kvUnit::UnitSystemsDS units;
    std::vector<MyMaterial*> back;
    ASSERT_TRUE(manager.readXml(QString::fromStdString(path), back, units));
    EXPECT_EQ(manager.revision(), c.readRevision);
    ASSERT_EQ(back.size(), 1u);
    for (MatPropertyType kind : {MatPropertyType::IsotropicElasticity, MatPropertyType::Density}) {
      ASSERT_NE(back[0]->getMatProperty(kind), nullptr);
      EXPECT_EQ(back[0]->getMatProperty(kind)->isSuppressed(), c.suppressed) << int(kind);
    }
    auto* density = dynamic_cast<ScalarProperty*>(back[0]->getMatProperty(MatPropertyType::Density));
    ASSERT_NE(density, nullptr);
    EXPECT_EQ(density->constant(), 7850.0);
    release(back);
  }
}
TEST_F(HubTest, FailedSaveLeavesTheOldFile) {
  std::vector<MyMaterial*> materials = twoMaterials();
  const std::string path = scratch("keep.kvmat");
  ASSERT_TRUE(write(path, {materials[0]}));
  const std::string before = readFile(path);
  // A full device: no file may grow beyond a few bytes while the new file is written.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit tiny = old;
  tiny.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  const bool ok = write(path, materials);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(ok);
  EXPECT_EQ(readFile(path), before);
  // A folder that does not exist: refused as well.
  EXPECT_FALSE(write(scratch("no/such/folder/db.kvmat"), materials));
  release(materials);
}

TEST_F(HubTest, HostileDatabaseFilesWarnOrAreRefused) {
  std::vector<MyMaterial*> materials = twoMaterials();
  const std::string good = scratch("good.kvmat");
  ASSERT_TRUE(write(good, materials));
  const std::string text = readFile(good);
  std::vector<MyMaterial*> list{kvMatTest::steel(99, "Mine")};

  struct Case {
    const char* name;
    std::string content;
    bool readable;
  };
  std::string abc = text;
  abc.replace(abc.find(">7850<"), 6, ">abc<");
  std::string unknown = text;
  unknown.replace(unknown.find("type=\"542\""), 10, "type=\"888\"");
  // The steel's density given twice, the second time as 1000 kg/m³.
  std::string duplicate = text;
  {
    const std::size_t from = duplicate.find("<PropertyData name=\"Density\"");
    const std::size_t to = duplicate.find("</PropertyData>", from) + 15;
    std::string second = duplicate.substr(from, to - from);
    second.replace(second.find(">7850<"), 6, ">1000<");
    duplicate.insert(to, second);
  }
  const std::string bomb =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE KorvanMaterialData [\n<!ENTITY a \"aaaaaaaaaa\">\n"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n"
      "<KorvanMaterialData><Materials><MatML_Doc><Material><BulkDetails><Name>&c;</Name><ID>1</ID>"
      "</BulkDetails></Material></MatML_Doc></Materials></KorvanMaterialData>\n";
  const std::string external =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
      "<KorvanMaterialData><Notes>&x;</Notes></KorvanMaterialData>\n";
  for (const Case& c : {Case{"truncated", text.substr(0, text.size() / 2), false},
                        Case{"abc", abc, true}, Case{"unknown", unknown, true},
                        Case{"duplicate", duplicate, true},
                        Case{"bomb", bomb, false}, Case{"external", external, false},
                        Case{"other", "<html></html>", false}, Case{"empty", "", false}}) {
    const std::string path = scratch(std::string("hostile-") + c.name + ".kvmat");
    writeFile(path, c.content);
    kvMatTest::ConsoleCapture console;
    const bool ok = read(path, list);
    EXPECT_EQ(ok, c.readable) << c.name;
    if (!c.readable) {
      ASSERT_EQ(list.size(), 1u) << c.name;  // the caller's materials stay
      EXPECT_EQ(list[0]->getId(), 99u);
    }
    if (std::string(c.name) == "abc") {
      ASSERT_EQ(list.size(), 2u);
      auto* density = static_cast<Density*>(list[0]->getMatProperty(MatPropertyType::Density));
      ASSERT_NE(density, nullptr);
      EXPECT_TRUE(isUnset(density->constant()));  // left unset, not 0
      EXPECT_EQ(list[0]->checkInputs(), Interface::Undefined);
    }
    if (std::string(c.name) == "unknown") {
      ASSERT_EQ(list.size(), 2u);
      EXPECT_FALSE(list[0]->hasProperty(MatPropertyType::Norton));
      EXPECT_TRUE(list[0]->hasProperty(MatPropertyType::Density));
      EXPECT_NE(console.warnings.find("has a property of kind 888 that this program does not know; it is left out"),
                std::string::npos)
          << console.warnings;
    }
    if (std::string(c.name) == "duplicate") {
      ASSERT_EQ(list.size(), 2u);
      auto* density = static_cast<Density*>(list[0]->getMatProperty(MatPropertyType::Density));
      ASSERT_NE(density, nullptr);
      EXPECT_EQ(density->constant(), 1000.0);
      EXPECT_NE(console.warnings.find("material \"Steel <S355> & \"friends\"\" has a second property of kind 4; the "
                                      "later one replaces the one before it"),
                std::string::npos)
          << console.warnings;
    }
    if (c.readable) {
      release(list);
      list.push_back(kvMatTest::steel(99, "Mine"));
    }
  }
  release(list);
  release(materials);
}

// A file that cannot be read is refused with the reason, and for a damaged one where it breaks:
// the line and column of the first fault, the DTD, the missing file, the foreign root.
TEST_F(HubTest, DamagedDatabaseFilesAreRefusedSayingWhereTheyBreak) {
  std::vector<MyMaterial*> materials = twoMaterials();
  const std::string good = scratch("where.kvmat");
  ASSERT_TRUE(write(good, materials));
  const std::string text = readFile(good);
  // The first name's end tag misspelt: the parser stops on its line.
  const std::size_t at = text.find("</Name>");
  ASSERT_NE(at, std::string::npos);
  const std::string line = std::to_string(std::count(text.begin(), text.begin() + long(at), '\n') + 1);
  std::string misspelt = text;
  misspelt.replace(at, 7, "</Nme>");
  const std::string truncated = text.substr(0, text.size() / 2);
  const std::string lastLine = std::to_string(std::count(truncated.begin(), truncated.end(), '\n') + 1);
  const std::string dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE KorvanMaterialData>\n<KorvanMaterialData/>\n";
  // Elements nested 200,000 deep (1.4 MB) inside a record.
  std::string nested = "<KorvanMaterialData><Materials><MatML_Doc><Material><BulkDetails>\n";
  for (int i = 0; i < 200000; ++i) nested += "<a>";
  for (int i = 0; i < 200000; ++i) nested += "</a>";
  nested += "</BulkDetails></Material></MatML_Doc></Materials></KorvanMaterialData>\n";
  struct Case {
    const char* name;
    std::string content;  // no file when empty
    std::vector<std::string> said;
  };
  for (const Case& c : {Case{"misspelt", misspelt, {"tag mismatch at line " + line + ", column "}},
                        Case{"truncated", truncated, {"line " + lastLine + ", column "}},
                        Case{"dtd", dtd, {"DTD"}},
                        Case{"nested", nested, {"nested more than 1000 deep at line 2, column "}},
                        // The parser's message quotes the encoding, placeholders and all.
                        Case{"placeholders", "<?xml version=\"1.0\" encoding=\"x%2y%1\"?>\n<KorvanMaterialData/>\n",
                             {"x%2y%1", " at line 1, column "}},
                        Case{"missing", "", {"cannot be opened"}},
                        Case{"foreign", "<html><body/></html>", {"<html>", "KorvanMaterialData"}}}) {
    const std::string path = scratch(std::string("where-") + c.name + ".kvmat");
    std::remove(path.c_str());
    if (!c.content.empty()) writeFile(path, c.content);
    std::vector<MyMaterial*> list{kvMatTest::steel(99, "Mine")};
    kvMatTest::ConsoleCapture console;
    EXPECT_FALSE(read(path, list)) << c.name;
    ASSERT_EQ(list.size(), 1u) << c.name;
    EXPECT_EQ(list[0]->getId(), 99u) << c.name;
    EXPECT_NE(console.errors.find(path), std::string::npos) << c.name << ": " << console.errors;
    for (const std::string& part : c.said)
      EXPECT_NE(console.errors.find(part), std::string::npos) << c.name << ": " << part << "\n" << console.errors;
    release(list);
  }
  release(materials);
}

// A library file is a regular file: a folder, a named pipe (whose reading waited for a writer for
// ever), a device (/dev/zero read without end) or a link that leads nowhere is refused with the
// reason, and the caller's materials stay. Each read runs in a child that is stopped after 20 s.
TEST_F(HubTest, WhatIsNoRegularFileIsRefusedAsALibrary) {
  const std::string pipe = scratch("library-pipe.kvmat");
  std::remove(pipe.c_str());
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string folder = scratch("library-folder.kvmat");
  std::filesystem::create_directories(folder);
  const std::string dangling = scratch("library-dangling.kvmat");
  std::remove(dangling.c_str());
  std::filesystem::create_symlink("nowhere.kvmat", dangling);
  struct Case {
    std::string path;
    const char* said;
  };
  for (const Case& c : {Case{pipe, "it is a named pipe"}, Case{"/dev/zero", "it is a device"},
                        Case{"/dev/null", "it is a device"}, Case{folder, "it is a folder"},
                        Case{dangling, "it is a link that leads to nothing that is there"}}) {
    SCOPED_TRACE(c.path);
    const Viraz::IsolatedOutcome o = specialfiles::checkInChild([&] {
      std::vector<MyMaterial*> list{kvMatTest::steel(99, "Mine")};
      kvMatTest::ConsoleCapture console;
      return !read(c.path, list) && list.size() == 1 && list[0]->getId() == 99u &&
             console.errors.find(c.path) != std::string::npos && console.errors.find(c.said) != std::string::npos;
    });
    EXPECT_TRUE(o.ok()) << "not refused with the reason: the check " << o.describe();
  }
}

// A material's ID is what a project pairs its record with: an ID that is no number (read as 0)
// or that an earlier material of the library holds is said, naming the material, so that the
// record the project then goes without is not lost without a word.
TEST_F(HubTest, MaterialIdsThatAreNoNumbersOrRepeatAreSaid) {
  std::vector<MyMaterial*> materials{kvMatTest::steel(1, "A"), kvMatTest::steel(2, "B"), kvMatTest::steel(3, "C")};
  const std::string good = scratch("ids-said.kvmat");
  ASSERT_TRUE(write(good, materials));
  const std::string text = readFile(good);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = text;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const struct {
    const char* name;
    std::string content;
    std::vector<unsigned> ids;
    std::string said;
  } cases[] = {
      {"letters", replaced("<ID>2</ID>", "<ID>x2</ID>"), {1, 0, 3}, "material \"B\" has the ID \"x2\", which is no number"},
      {"empty", replaced("<ID>2</ID>", "<ID></ID>"), {1, 0, 3}, "material \"B\" has the ID \"\", which is no number"},
      {"negative", replaced("<ID>3</ID>", "<ID>-3</ID>"), {1, 2, 0}, "material \"C\" has the ID \"-3\", which is no number"},
      {"repeated", replaced("<ID>3</ID>", "<ID>1</ID>"), {1, 2, 1}, "material \"C\" has the ID 1 of the material \"A\" before it"},
      {"good", text, {1, 2, 3}, ""},
  };
  for (const auto& c : cases) {
    const std::string path = scratch(std::string("ids-said-") + c.name + ".kvmat");
    writeFile(path, c.content);
    std::vector<MyMaterial*> back;
    kvMatTest::ConsoleCapture console;
    ASSERT_TRUE(read(path, back)) << c.name;
    std::vector<unsigned> ids;
    for (MyMaterial* m : back) ids.push_back(m->getId());
    EXPECT_EQ(ids, c.ids) << c.name;
    if (c.said.empty()) {
      EXPECT_EQ(console.warnings, "") << c.name;
    } else {
      EXPECT_NE(console.warnings.find(c.said), std::string::npos) << c.name << "\n" << console.warnings;
      EXPECT_NE(console.warnings.find(path), std::string::npos) << c.name << "\n" << console.warnings;
    }
    release(back);
  }
  release(materials);
}

// Every material of the library, made in SI or inch units and written to one database file, reads
// back into the file it was written to, byte for byte, and into the same CalculiX blocks of both
// physics in SI and mm-t-s decks, whatever unit system the hub reads it in.
TEST_F(HubTest, TheWholeLibraryReadsBackAsItWasWritten) {
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS before = hub.systems;
  auto block = [](MyMaterial& m, kvCAE::ePhysicsType physics, unsigned deck) {
    kvMatTest::ConsoleCapture console;
    bool ok = false;
    const std::string text = kvMatTest::written(
        [&](std::ofstream& out) { return m.writeToSolver(out, kvCAE::SOLVER_CALCULIX, physics, 7, deck); }, &ok);
    return (ok ? "written\n" : "refused: " + console.errors) + text;
  };
  for (unsigned built : {1u, 4u}) {
    hub.systems.system = kvUnit::UnitSystemType(built);
    std::vector<MyMaterial*> library;
    for (MaterialType type = 1; type < 1100; ++type)
      if (MyMaterial* m = MaterialFactory::Get().CreateMaterial(type)) {
        m->setId(unsigned(library.size() + 1));
        library.push_back(m);
      }
    hub.systems = before;
    ASSERT_GT(library.size(), 60u);
    const std::string first = scratch("library.kvmat"), second = scratch("library-again.kvmat");
    ASSERT_TRUE(write(first, library));
    {
      // Python's own XML reader finds every material and property, the details of every
      // parameter a value names (of the value's quantity, in the same library), and a number in
      // every value.
      std::string counts;
      for (MyMaterial* m : library) counts += std::to_string(m->getProperties().size()) + " ";
      const kvMatTest::PythonRun python = kvMatTest::runPython(
          "import sys, xml.etree.ElementTree as E\n"
          "counts = []\n"
          "for doc in E.parse(sys.argv[1]).getroot().iter('MatML_Doc'):\n"
          "  details = {d.get('id'): d.get('quantity') for d in doc.iter('ParameterDetails')}\n"
          "  for m in doc.iter('Material'):\n"
          "    records = m.findall('BulkDetails/PropertyData')\n"
          "    counts.append(str(len(records)))\n"
          "    for p in records:\n"
          "      for v in p.iter('ParameterValue'):\n"
          "        ref = v.get('parameter')\n"
          "        if ref != 'unitless' and details.get(ref) != v.get('type'):\n"
          "          sys.exit('%s: %s names parameter %s' % (p.get('name'), v.get('name'), ref))\n"
          "      for d in p.iter('Data'):\n"
          "        if d.get('format') == 'float': float(d.text)\n"
          "        if d.get('format') == 'table': [float(x) for x in (d.text or '').split(',') if x]\n"
          "print(' '.join(counts) + ' ')",
          first);
      ASSERT_TRUE(python.finished);
      EXPECT_EQ(python.exitCode, 0) << python.errors;
      EXPECT_EQ(QString::fromStdString(python.output).trimmed().toStdString() + " ", counts);
    }
    for (unsigned readIn : {1u, 3u}) {
      SCOPED_TRACE("made in system " + std::to_string(built) + ", read in " + std::to_string(readIn));
      hub.systems.system = kvUnit::UnitSystemType(readIn);
      std::vector<MyMaterial*> back;
      {
        kvMatTest::ConsoleCapture console;
        ASSERT_TRUE(read(first, back));
        EXPECT_EQ(console.warnings + console.errors, "");
      }
      ASSERT_EQ(back.size(), library.size());
      for (std::size_t i = 0; i < library.size(); ++i)
        for (kvCAE::ePhysicsType physics : {kvCAE::PHYSICS_STRUCTURAL, kvCAE::PHYSICS_THERMAL})
          for (unsigned deck : {1u, 3u})
            EXPECT_EQ(block(*back[i], physics, deck), block(*library[i], physics, deck))
                << library[i]->getName().toStdString() << ", deck " << deck;
      // The file names the hub's unit choice at the time of writing (SysUnits): written in the
      // same choice, it is the same file.
      hub.systems = before;
      ASSERT_TRUE(write(second, back));
      EXPECT_TRUE(readFile(first) == readFile(second)) << "the file written again differs";
      release(back);
    }
    release(library);
  }
}

TEST_F(HubTest, ParameterRecordsAndLookups) {
  QDomDocument doc;
  QDomElement parent = doc.createElement("PropertyData");
  MyMaterialProperty::ParameterIdMap ids;
  unsigned counter = 0;
  MyMaterialProperty::saveMetaPropParameter(doc, parent, kvUnit::kvQuantity(26), 7850.0, kvUnit::UnitType(10), ids, counter);
  MyMaterialProperty::saveMetaPropParameter(doc, parent, kvUnit::kvQuantity(26), 7800.0, kvUnit::UnitType(10), ids, counter);
  MyMaterialProperty::saveMetaPropParameter(doc, parent, kvUnit::kvQuantity(210), 0.3, kvUnit::UNIT_DIMENSIONLESS, ids, counter);
  MyMaterialProperty::writeParameterMetadataByProperty(doc, parent, kvUnit::kvQuantity(26),
                                                       std::vector<double>{1, 2.5, 3}, kvUnit::UnitType(10), ids,
                                                       counter, kvGph::VariableDependency(1));
  EXPECT_EQ(counter, 1u);
  QDomNodeList records = parent.elementsByTagName("ParameterValue");
  ASSERT_EQ(records.count(), 4);
  EXPECT_EQ(records.at(0).toElement().attribute("parameter"), "pa0");
  EXPECT_EQ(records.at(1).toElement().attribute("parameter"), "pa0");
  EXPECT_EQ(records.at(2).toElement().attribute("parameter"), "unitless");
  EXPECT_EQ(records.at(3).toElement().text(), "1,2.5,3");
  // The unset marker keeps its bits in 17 digits, in both writers.
  EXPECT_TRUE(isUnset(MyMaterialProperty::dbNumber(unsetValue()).toDouble()));
  EXPECT_EQ(MyMaterialProperty::parseValuesFromString("1,,2"), (std::vector<double>{1, 2}));
  bool ok = true;
  EXPECT_EQ(MyMaterialProperty::parseValuesFromString("1,x,2", &ok), (std::vector<double>{1, 2}));
  EXPECT_FALSE(ok);
  EXPECT_EQ(MyMaterialProperty::getUnitFromMatDB(doc, "unitless"), kvUnit::UNIT_DIMENSIONLESS);
  EXPECT_EQ(MyMaterialProperty::findUnitTypeFromDetails(doc, "ParameterDetails", "unitless"), kvUnit::UNIT_NONE);
}

// A file that holds two libraries, each written on its own and so numbering its metadata ids
// from the start: every material of both is read, and each value takes the unit its own
// library's metadata gives, not that of an equal id in the other library.
TEST_F(HubTest, TwoLibrariesInOneFileKeepTheirOwnUnits) {
  std::vector<MyMaterial*> first{kvMatTest::steel(1, "Steel")};
  auto* cast = new MyMaterial(2, "Cast iron");
  auto* elasticity = new IsotropicElasticity;
  elasticity->youngs().setValue(110e9);
  elasticity->poisson().setValue(0.26);
  cast->addMatProperty(MatPropertyType::IsotropicElasticity, elasticity);
  cast->addMatProperty(MatPropertyType::Density, new Density(7.2, kvUnit::UnitType(11)));  // g/cm³
  std::vector<MyMaterial*> second{cast};
  const std::string a = scratch("library-a.kvmat"), b = scratch("library-b.kvmat");
  ASSERT_TRUE(write(a, first));
  ASSERT_TRUE(write(b, second));
  const std::string textA = readFile(a), textB = readFile(b);
  // Both libraries give their density the same property id, with units 10 and 11.
  ASSERT_NE(textA.find("<PropertyDetails id=\"pr1\" quantity=\"26\" unit=\"10\""), std::string::npos) << textA;
  ASSERT_NE(textB.find("<PropertyDetails id=\"pr1\" quantity=\"26\" unit=\"11\""), std::string::npos) << textB;
  auto block = [](const std::string& text, const std::string& tag) {
    const std::size_t from = text.find("<" + tag + ">");
    const std::size_t to = text.find("</" + tag + ">");
    return text.substr(from, to + tag.size() + 3 - from);
  };
  std::string twoDocs = textA;
  twoDocs.insert(twoDocs.find("</Materials>"), block(textB, "MatML_Doc") + "\n");
  std::string twoLists = textA;
  twoLists.insert(twoLists.find("</Materials>") + std::string("</Materials>").size(),
                  "\n" + block(textB, "Materials"));
  for (const auto& [name, content] : {std::pair<const char*, std::string>{"two MatML_Doc", twoDocs},
                                      std::pair<const char*, std::string>{"two Materials", twoLists}}) {
    SCOPED_TRACE(name);
    const std::string path = scratch("two-libraries.kvmat");
    writeFile(path, content);
    EXPECT_EQ(xmllint(path), 0);
    std::vector<MyMaterial*> back;
    ASSERT_TRUE(read(path, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->getName().toStdString(), "Steel");
    EXPECT_EQ(back[1]->getName().toStdString(), "Cast iron");
    kvUnit::Utilities::Density units;
    const double expected[] = {7850.0, 7200.0};  // kg/m³
    for (std::size_t i = 0; i < 2; ++i) {
      auto* density = static_cast<Density*>(back[i]->getMatProperty(MatPropertyType::Density));
      ASSERT_NE(density, nullptr);
      EXPECT_NEAR(units.convertByUnit(density->constant(), density->getUnitType(), kvUnit::UnitType(10)),
                  expected[i], 1e-9)
          << back[i]->getName().toStdString();
    }
    auto* e = static_cast<IsotropicElasticity*>(back[1]->getMatProperty(MatPropertyType::IsotropicElasticity));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->youngs().getValue(), 110e9);
    release(back);
  }
  release(first);
  release(second);
}

// A material's name comes back as it was written, whatever characters it holds, and the file
// stays one that other XML readers parse.
TEST_F(HubTest, MaterialNamesReadBackAsWritten) {
  const std::vector<QString> names = {
      QString("Steel S355 & \"quoted\" <tag> 'single'"),
      QString::fromUtf8("Stahl \xc3\xa4\xc3\xb6\xc3\xbc \xe2\x84\x83 \xe6\x9d\x90\xe6\x96\x99 \xf0\x9f\x94\xa9"),
      QString(1000, QChar('x')),
      QString("  leading and trailing  "),
      QString("line one\nline two\ttabbed"),
      QString("carriage\rreturn and\r\nwindows line end"),
      QString("]]> and &amp; as text"),
      // Names of blanks alone, which an XML reader takes for indentation unless told otherwise.
      QString("   "),
      QString("\t"),
      QString(" \n \r\n "),
      QString::fromUtf8("\xc2\xa0\xe2\x80\x83"),
  };
  std::vector<MyMaterial*> materials;
  for (std::size_t i = 0; i < names.size(); ++i) {
    materials.push_back(kvMatTest::steel(unsigned(i + 1)));
    materials.back()->setName(names[i]);
  }
  const std::string path = scratch("names.kvmat");
  ASSERT_TRUE(write(path, materials));
  EXPECT_EQ(xmllint(path), 0);
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(read(path, back));
  ASSERT_EQ(back.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(back[i]->getName().toStdString(), names[i].toStdString()) << i;
  // Python's own XML reader sees the same names.
  const kvMatTest::PythonRun python = kvMatTest::runPython(
      "import sys, xml.etree.ElementTree as E\n"
      "for n in E.parse(sys.argv[1]).iter('BulkDetails'): print(n.find('Name').text.encode().hex())",
      path, 30000);
  ASSERT_TRUE(python.finished);
  EXPECT_EQ(python.exitCode, 0) << python.errors;
  const QStringList seen = QString::fromStdString(python.output).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(seen.size(), qsizetype(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(QByteArray::fromHex(seen[qsizetype(i)].toLatin1()).toStdString(), names[i].toStdString()) << i;
  release(materials);
  release(back);
}

// Characters that no XML file can hold (control characters, U+FFFE, a lone surrogate) are left
// out of a name, and the material whose name loses them is said; the file stays well-formed.
TEST_F(HubTest, NamesWithCharactersXmlCannotHoldAreSaid) {
  const std::vector<std::pair<QString, QString>> names = {
      {QString("bell\x07" "and nul"), QString("belland nul")},
      {QString("end") + QChar(0xFFFE), QString("end")},
      {QString("half") + QChar(0xD800) + QString("pair"), QString("halfpair")},
      {QString::fromUtf8("bolt \xf0\x9f\x94\xa9 ok"), QString::fromUtf8("bolt \xf0\x9f\x94\xa9 ok")},
  };
  std::vector<MyMaterial*> materials;
  for (std::size_t i = 0; i < names.size(); ++i) {
    materials.push_back(kvMatTest::steel(unsigned(i + 1)));
    materials.back()->setName(names[i].first);
  }
  const std::string path = scratch("unholdable.kvmat");
  kvMatTest::ConsoleCapture console;
  ASSERT_TRUE(write(path, materials));
  EXPECT_EQ(xmllint(path), 0);
  for (unsigned id : {1u, 2u, 3u})
    EXPECT_NE(console.warnings.find("the name of material " + std::to_string(id) + " ("), std::string::npos)
        << id << "\n" << console.warnings;
  EXPECT_EQ(console.warnings.find("the name of material 4 "), std::string::npos) << console.warnings;
  EXPECT_NE(console.warnings.find("cannot hold; they are left out of the file"), std::string::npos);
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(read(path, back));
  ASSERT_EQ(back.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(back[i]->getName().toStdString(), names[i].second.toStdString()) << i;
  release(materials);
  release(back);
}

namespace {

// The pairs of quantity and unit in a file's details whose unit is none of the quantity's units
// (a quantity without units of its own, and a value without a unit, aside).
std::set<std::pair<int, int>> foreignPairs(const QDomDocument& doc) {
  std::set<std::pair<int, int>> pairs;
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  for (const char* tag : {"ParameterDetails", "PropertyDetails"}) {
    QDomNodeList list = doc.elementsByTagName(tag);
    for (int i = 0; i < list.count(); ++i) {
      const QDomElement e = list.at(i).toElement();
      const int quantity = e.attribute("quantity").toInt(), unit = e.attribute("unit").toInt();
      if (unit <= 1) continue;
      const std::vector<kvUnit::UnitType> units = hub->getUnitTypesByQuantity(kvUnit::kvQuantity(quantity));
      if (!units.empty() && std::find(units.begin(), units.end(), kvUnit::UnitType(unit)) == units.end())
        pairs.insert({quantity, unit});
    }
  }
  return pairs;
}

QDomDocument parsed(const std::string& path) {
  QDomDocument doc;
  doc.setContent(QByteArray::fromStdString(readFile(path)));
  return doc;
}

}  // namespace

// Every record of every property kind the factory makes, given in a unit of another quantity (a
// temperature, a time, a pressure), is refused with a warning or converted into a unit of its
// own: no value is taken in a unit that is none of its quantity's, to be shown, converted and
// written in it.
TEST_F(HubTest, RecordsInAUnitOfAnotherQuantityAreRefusedOrConverted) {
  // The stand-ins of these tests are left out.
  const std::set<MatPropertyType> skipped = {MatPropertyType::NeoHookean, MatPropertyType::Norton,
                                             MatPropertyType::PronyShearRelaxation,
                                             MatPropertyType::WilliamLandelFerryShiftFunction};
  auto* every = new MyMaterial(1, "Every kind");
  for (int kind = 1; kind < 1100; ++kind) {
    const auto type = static_cast<MatPropertyType>(kind);
    if (skipped.count(type) || !MaterialPropertyFactory::Get().CanCreate(type)) continue;
    if (MyMaterialProperty* p = MaterialPropertyFactory::Get().CreateMaterialProperty(type))
      every->addMatProperty(type, p);
  }
  const std::string base = scratch("foreign-units-base.kvmat"), edited = scratch("foreign-units.kvmat"),
                    again = scratch("foreign-units-again.kvmat");
  ASSERT_TRUE(write(base, {every}));
  delete every;
  const QDomDocument doc = parsed(base);
  const std::set<std::pair<int, int>> known = foreignPairs(doc);
  const int records = doc.elementsByTagName("ParameterValue").count();
  ASSERT_GT(records, 100);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  std::ostringstream taken;
  for (int r = 0; r < records; ++r) {
    for (const int foreign : {32, 241, 51}) {  // degrees Celsius, seconds, pascals
      QDomDocument copy = doc.cloneNode(true).toDocument();
      QDomElement record = copy.elementsByTagName("ParameterValue").at(r).toElement();
      const int quantity = record.attribute("type").toInt();
      const std::vector<kvUnit::UnitType> own = hub->getUnitTypesByQuantity(kvUnit::kvQuantity(quantity));
      if (own.empty() || std::find(own.begin(), own.end(), kvUnit::UnitType(foreign)) != own.end()) continue;
      QDomElement details = copy.createElement("ParameterDetails");
      details.setAttribute("id", "pa900");
      details.setAttribute("quantity", quantity);
      details.setAttribute("unit", foreign);
      copy.elementsByTagName("Metadata").at(0).appendChild(details);
      record.setAttribute("parameter", "pa900");
      writeFile(edited, copy.toString(2).toStdString());
      std::vector<MyMaterial*> back;
      kvMatTest::ConsoleCapture console;
      ASSERT_TRUE(read(edited, back));
      ASSERT_TRUE(write(again, back));
      release(back);
      if (!console.warnings.empty()) continue;
      for (const auto& pair : foreignPairs(parsed(again)))
        if (!known.count(pair)) {
          QDomElement property = record.parentNode().toElement();
          while (!property.isNull() && property.tagName() != "PropertyData") property = property.parentNode().toElement();
          taken << property.attribute("name").toStdString() << ": quantity " << pair.first << " taken in unit "
                << pair.second << "\n";
        }
    }
  }
  EXPECT_EQ(taken.str(), "");
}
