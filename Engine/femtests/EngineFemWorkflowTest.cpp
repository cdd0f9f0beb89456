// The engine driven as an engineer's script drives it, with the FEM model registered by the
// embedding program as the command-line client's method pack registers it: a FEM project and
// the objects of a study made, changed, saved, closed and opened again through the C entry
// points, and the saved file read back by h5py.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "Application.h"
#include "EngineFemSupport.h"
#include "EngineTestSupport.h"
#include "Fem/AppFemModel.h"
#include "Fem/FemBCElectromagnetic.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/MdStudy.h"
#include "Fem/MdStudySettings.h"
#include "Geom/AppGeometry.h"
#include "KvEngine.h"
#include "MaterialHub.h"
#include "CCaeHub.h"
#include "CResultHub.h"
#include "MeshHub.h"
#include "Mesh/MeshFeature.h"
#include "Project.h"
#include "ProjectObject.h"
#include "PropertyBCQuantity.h"
#include "PropertyCouple.h"
#include "UnitsHub.h"
#include "PythonPeer.h"

namespace {

using enginetest::Call;
using enginetest::freshFolder;

using enginefem::call;
using enginefem::ensureFemEngine;

class EngineFemWorkflow : public testing::Test {
 protected:
  void SetUp() override {
    ensureFemEngine();
    Obj::Application::_pcSingleton->close_all_projects();
    Obj::Application::_pcSingleton->setApplicationFile("");
  }
  void TearDown() override {
    Obj::Application::_pcSingleton->close_all_projects();
    Obj::Application::_pcSingleton->setApplicationFile("");
  }

  /// A new FEM project through doc.new; its name as the engine gives it.
  QString newFemProject(const char* name) {
    const Call made = call("doc.new", {{"name", name}, {"type", "Fem::ProjectFem"}});
    EXPECT_EQ(made.rc, 0) << made.text;
    EXPECT_EQ(made.reply.value("type").toString(), "Fem::ProjectFem");
    return made.reply.value("doc").toString();
  }

  QString add(const QString& doc, const char* type, const char* name) {
    const Call added = call("obj.add", {{"doc", doc}, {"type", type}, {"name", name}});
    EXPECT_EQ(added.rc, 0) << type << ": " << added.text;
    return added.reply.value("name").toString();
  }

  Obj::ProjectObject* object(const QString& doc, const QString& name) {
    Obj::Project* project = Obj::Application::_pcSingleton->get_project(doc.toUtf8().constData());
    if (!project) return nullptr;
    for (Obj::ProjectObject* candidate : project->get_objects()) {
      if (name.toStdString() == candidate->getObjectName()) return candidate;
    }
    return nullptr;
  }

  /// The properties of the object that an editor shows and the engine can change: not
  /// read-only, not hidden, of a kind with a JSON form.
  std::vector<QString> editable(const QString& doc, const QString& name) {
    std::vector<QString> names;
    Obj::ProjectObject* target = object(doc, name);
    const Call props = call("obj.props", {{"doc", doc}, {"name", name}});
    EXPECT_EQ(props.rc, 0) << props.text;
    for (const QJsonValue item : props.reply.value("properties").toArray()) {
      const QJsonObject p = item.toObject();
      const QString prop = p.value("name").toString();
      if (p.value("readonly").toBool() || p.value("type").toString() == "unknown") continue;
      Obj::Property* property = target ? target->get_property_by_name(prop.toUtf8().constData()) : nullptr;
      if (!property || target->is_hidden(property) || property->testStatus(Obj::Property::Hidden)) continue;
      names.push_back(prop);
    }
    return names;
  }

  /// What obj.get shows of every property of the object that has a JSON form.
  std::map<QString, QJsonValue> shown(const QString& doc, const QString& name) {
    std::map<QString, QJsonValue> values;
    const Call props = call("obj.props", {{"doc", doc}, {"name", name}});
    for (const QJsonValue item : props.reply.value("properties").toArray()) {
      const QString prop = item.toObject().value("name").toString();
      if (item.toObject().value("type").toString() == "unknown") continue;
      const Call got = call("obj.get", {{"doc", doc}, {"name", name}, {"prop", prop}});
      values[prop] = got.rc == 0 ? got.reply.value("value") : QJsonValue(QString::fromStdString(got.text));
    }
    return values;
  }
};

/// What h5py reads of the attributes of every group of a saved file whose "ClassType" is the
/// given class, and of their subgroups, as {group path: {attribute: value}}; an empty object
/// without python3 and h5py.
QJsonObject attributesOf(const std::string& file, const std::string& classType) {
  const char* script =
      "import h5py, json, sys\n"
      "def plain(v):\n"
      "    v = v.tolist() if hasattr(v, 'tolist') else v\n"
      "    return v.decode('utf-8', 'replace') if isinstance(v, bytes) else v\n"
      "out = {}\n"
      "with h5py.File(sys.argv[1], 'r') as f:\n"
      "    def visit(name, item):\n"
      "        if isinstance(item, h5py.Group) and item.attrs.get('ClassType') == sys.argv[2]:\n"
      "            for path, group in [(name, item)] + [(name + '/' + k, v) for k, v in item.items() if isinstance(v, h5py.Group)]:\n"
      "                out[path] = {k: plain(v) for k, v in group.attrs.items()}\n"
      "    f.visititems(visit)\n"
      "print(json.dumps(out, default=str))\n";
  QProcess python;
  python.start(KORVAN_PYTHON3, {"-c", script, QString::fromStdString(file), QString::fromStdString(classType)});
  if (!python.waitForFinished(60000) || python.exitCode() != 0) {
    ADD_FAILURE() << "python3 with h5py did not read " << file << ": " << python.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

/// What h5py reads of every object group of a saved file (every group with a "ClassType"), as
/// {group path: {"ID", "Label", "MemberIds" where stored, "Children": its subgroups' names}}; an
/// empty object with a failure where python3 cannot read it.
QJsonObject storedObjectsOf(const std::string& file) {
  const char* script =
      "import h5py, json, sys\n"
      "out = {}\n"
      "with h5py.File(sys.argv[1], 'r') as f:\n"
      "    def visit(name, item):\n"
      "        if isinstance(item, h5py.Group) and 'ClassType' in item.attrs:\n"
      "            o = {'Children': sorted(k for k, v in item.items() if isinstance(v, h5py.Group))}\n"
      "            for k in ('ID', 'Label', 'MemberIds'):\n"
      "                if k in item.attrs:\n"
      "                    v = item.attrs[k]\n"
      "                    v = v.tolist() if hasattr(v, 'tolist') else v\n"
      "                    o[k] = v.decode() if isinstance(v, bytes) else v\n"
      "            out[name] = o\n"
      "    f.visititems(visit)\n"
      "print(json.dumps(out))\n";
  QProcess python;
  python.start(KORVAN_PYTHON3, {"-c", script, QString::fromStdString(file)});
  if (!python.waitForFinished(60000) || python.exitCode() != 0) {
    ADD_FAILURE() << "python3 with h5py did not read " << file << ": " << python.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

/// The value the test gives a property in place of the one it has.
QJsonValue another(const QString& kind, const QJsonValue& old) {
  if (kind == "number") return old.toDouble() == 0 ? 0.1 + 0.2 : old.toDouble() * 1.5 + 0.1;
  if (kind == "integer" || kind == "enum") return old.toInteger() + 1;
  if (kind == "boolean") return !old.toBool();
  return old.toString() + " é, x";
}

// A structural study set up through the engine alone (geometry group, study, settings,
// supports, loads, a material and mesh controls), every property an editor shows given a value
// of its own, saved below a folder with blanks, a comma and non-ASCII letters, closed and
// opened again: every property reads back as it was, and the force that the file holds is the
// one the engine was given, bit for bit.
TEST_F(EngineFemWorkflow, StudySetUpComesBackFromItsFile) {
  const std::string folder = freshFolder("study, é ü");
  const QString doc = newFemProject("Bracket");
  const char* types[][2] = {
      {"Fem::FemGeometryGroup", "Geometry"}, {"Fem::FemStudy", "Static"},       {"Fem::FemStudySettings", "Settings"},
      {"Fem::FemBCFixed", "Fixed end"},      {"Fem::FemBCForce", "Tip load"},   {"Fem::FemBCPressure", "Pressure"},
      {"Fem::FemBCDisplacement", "Shift"},   {"Fem::FemEarthGravity", "Gravity"}, {"Fem::MaterialObject", "Steel"},
      {"Fem::FemMeshSizing", "Sizing"},      {"Fem::FemBCSpring", "Spring"},
  };
  std::vector<QString> names;
  for (const auto& type : types) names.push_back(add(doc, type[0], type[1]));

  int changed = 0;
  for (const QString& name : names) {
    for (const QString& prop : editable(doc, name)) {
      const Call got = call("obj.get", {{"doc", doc}, {"name", name}, {"prop", prop}});
      ASSERT_EQ(got.rc, 0) << got.text;
      const Call set = call("obj.set", {{"doc", doc}, {"name", name}, {"prop", prop},
                                        {"value", another(got.reply.value("type").toString(), got.reply.value("value"))}});
      // An object may refuse a value (an index past its list): then it keeps the one it had.
      if (set.rc == 0) ++changed;
    }
  }
  EXPECT_GT(changed, 0);
  const double force = 1234.5678901234567;
  ASSERT_EQ(call("obj.set", {{"doc", doc}, {"name", "Tip load"}, {"prop", "Force Z"}, {"value", force}}).rc, 0);

  std::map<QString, std::map<QString, QJsonValue>> before;
  for (const QString& name : names) before[name] = shown(doc, name);

  const std::string path = folder + "/bracket 1.kvdb";
  const Call saved = call("doc.save", {{"doc", doc}, {"path", QString::fromStdString(path)}});
  ASSERT_EQ(saved.rc, 0) << saved.text;
  ASSERT_EQ(call("doc.close", {{"doc", doc}}).rc, 0);
  EXPECT_EQ(call("doc.list").reply.value("docs").toArray().size(), 0);
  const Call opened = call("doc.open", {{"path", QString::fromStdString(path)}});
  ASSERT_EQ(opened.rc, 0) << opened.text;
  EXPECT_EQ(opened.reply.value("docs").toArray(), QJsonArray{doc});

  for (const QString& name : names) {
    const auto after = shown(doc, name);
    for (const auto& [prop, value] : before[name]) {
      const auto found = after.find(prop);
      ASSERT_NE(found, after.end()) << name.toStdString() << " / " << prop.toStdString();
      EXPECT_EQ(found->second, value) << name.toStdString() << " / " << prop.toStdString();
    }
  }

  if (!PythonPeer::usable(KORVAN_PYTHON3, "h5py")) GTEST_SKIP() << "no python3 with h5py to read the file";
  const QJsonObject stored = attributesOf(path, "Fem::FemBCForce");
  bool seen = false;
  for (const QJsonValue group : stored) {
    if (!group.toObject().contains("ForceZ")) continue;
    EXPECT_EQ(group.toObject().value("ForceZ").toDouble(), force);
    seen = true;
  }
  EXPECT_TRUE(seen) << QJsonDocument(stored).toJson().toStdString();
}

// A result kind fixed to one quantity (CFD pressure, Mach number) keeps an enumeration without
// names for its type: no index of it names a quantity, so the engine refuses each, where it
// took them and the result's change reaction took the missing name for its quantity, so that the
// file held result type 0 in place of 401 and the object read back as no CFD pressure at all.
TEST_F(EngineFemWorkflow, ResultKindOfOneQuantityKeepsIt) {
  const std::string folder = freshFolder("result kind");
  const QString doc = newFemProject("Duct");
  const QString pressure = add(doc, "Fem::FemRstCfdPressure", "Pressure");
  const QString mach = add(doc, "Fem::FemRstMachNumber", "Mach");
  for (const QString& name : {pressure, mach}) {
    for (const double index : {0.0, 1.0, 2.0, -1.0}) {
      const Call set = call("obj.set", {{"doc", doc}, {"name", name}, {"prop", "Type"}, {"value", index}});
      EXPECT_EQ(set.rc, 3) << name.toStdString() << " " << index << ": " << set.text;
    }
    // A name selects nothing either.
    EXPECT_EQ(call("obj.set", {{"doc", doc}, {"name", name}, {"prop", "Type"}, {"value", ""}}).rc, 3);
  }
  const std::string path = folder + "/duct.kvdb";
  ASSERT_EQ(call("doc.save", {{"doc", doc}, {"path", QString::fromStdString(path)}}).rc, 0);

  if (!PythonPeer::usable(KORVAN_PYTHON3, "h5py")) GTEST_SKIP() << "no python3 with h5py to read the file";
  const QJsonObject stored = attributesOf(path, "Fem::FemRstCfdPressure");
  bool seen = false;
  for (const QJsonValue group : stored) {
    if (!group.toObject().contains("RstType")) continue;
    EXPECT_EQ(group.toObject().value("RstType").toInt(), 401);
    EXPECT_EQ(group.toObject().value("RstGrpType").toInt(), 5);
    seen = true;
  }
  EXPECT_TRUE(seen) << QJsonDocument(stored).toJson().toStdString();
}

// A current density's links to its voltage conditions hold the linked object's id, which the
// file keeps; the list an editor shows holds only its position. obj.set takes and obj.get shows
// the id, as the property's own setter takes it, where obj.set stored the id as the position
// and answered success: obj.get showed the number back, but the link stayed 0 and the file
// held "VoltageBC1" 0.
TEST_F(EngineFemWorkflow, ACurrentDensityLinksItsVoltagesByTheirIds) {
  const std::string folder = freshFolder("voltage links");
  const QString doc = newFemProject("Coil");
  add(doc, "Fem::FemStudy", "Static");
  const QString plus = add(doc, "Fem::FemBCVoltage", "Plus");
  const QString minus = add(doc, "Fem::FemBCVoltage", "Minus");
  const QString density = add(doc, "Fem::FemBCCurrentDensity", "Density");
  Obj::ProjectObject* plusObject = object(doc, plus);
  Obj::ProjectObject* minusObject = object(doc, minus);
  auto* link = dynamic_cast<Fem::FemBCCurrentDensity*>(object(doc, density));
  ASSERT_TRUE(plusObject && minusObject && link);
  const long ids[] = {static_cast<long>(plusObject->getObjectId()), static_cast<long>(minusObject->getObjectId())};
  const char* props[] = {"Voltage BC1", "Voltage BC2"};
  for (int i = 0; i < 2; ++i) {
    const Call set = call("obj.set", {{"doc", doc}, {"name", density}, {"prop", props[i]}, {"value", qint64(ids[i])}});
    EXPECT_EQ(set.rc, 0) << set.text;
    const Call got = call("obj.get", {{"doc", doc}, {"name", density}, {"prop", props[i]}});
    EXPECT_EQ(got.reply.value("value").toInteger(), ids[i]) << got.text;
  }
  EXPECT_EQ(static_cast<long>(link->VoltageBC1.get_valueId()), ids[0]);
  EXPECT_EQ(static_cast<long>(link->VoltageBC2.get_valueId()), ids[1]);
  // What no id can be is refused, and the link stays.
  for (const QJsonValue& wrong : {QJsonValue(-1), QJsonValue(4294967296.0), QJsonValue("Plus")}) {
    EXPECT_EQ(call("obj.set", {{"doc", doc}, {"name", density}, {"prop", "Voltage BC1"}, {"value", wrong}}).rc, 3);
    EXPECT_EQ(static_cast<long>(link->VoltageBC1.get_valueId()), ids[0]);
  }

  const std::string path = folder + "/coil.kvdb";
  ASSERT_EQ(call("doc.save", {{"doc", doc}, {"path", QString::fromStdString(path)}}).rc, 0);
  ASSERT_EQ(call("doc.close", {{"doc", doc}}).rc, 0);
  ASSERT_EQ(call("doc.open", {{"path", QString::fromStdString(path)}}).rc, 0);
  for (int i = 0; i < 2; ++i) {
    const Call got = call("obj.get", {{"doc", doc}, {"name", density}, {"prop", props[i]}});
    EXPECT_EQ(got.reply.value("value").toInteger(), ids[i]) << got.text;
  }

  if (!PythonPeer::usable(KORVAN_PYTHON3, "h5py")) GTEST_SKIP() << "no python3 with h5py to read the file";
  const QJsonObject stored = attributesOf(path, "Fem::FemBCCurrentDensity");
  bool seen = false;
  for (const QJsonValue group : stored) {
    if (!group.toObject().contains("VoltageBC1")) continue;
    EXPECT_EQ(group.toObject().value("VoltageBC1").toInteger(), ids[0]);
    EXPECT_EQ(group.toObject().value("VoltageBC2").toInteger(), ids[1]);
    seen = true;
  }
  EXPECT_TRUE(seen) << QJsonDocument(stored).toJson().toStdString();
}

// A free component of a support prescribes nothing: obj.get shows it as null, where it showed
// the units' marker of a value that is not set (7.888609052210118e-31), which reads as a
// prescribed value next to 0. A number set in it prescribes that number, and shows it.
TEST_F(EngineFemWorkflow, AFreeComponentShowsNoValue) {
  const QString doc = newFemProject("Free");
  const QString shift = add(doc, "Fem::FemBCDisplacement", "Shift");
  const Call free = call("obj.get", {{"doc", doc}, {"name", shift}, {"prop", "Displacement X"}});
  ASSERT_EQ(free.rc, 0) << free.text;
  EXPECT_TRUE(free.reply.value("value").isNull()) << free.text;
  EXPECT_EQ(free.reply.value("type").toString(), "number");
  for (const double value : {0.0, 2.5}) {
    ASSERT_EQ(call("obj.set", {{"doc", doc}, {"name", shift}, {"prop", "Displacement X"}, {"value", value}}).rc, 0);
    const Call got = call("obj.get", {{"doc", doc}, {"name", shift}, {"prop", "Displacement X"}});
    ASSERT_EQ(got.rc, 0) << got.text;
    ASSERT_TRUE(got.reply.value("value").isDouble()) << got.text;
    EXPECT_EQ(got.reply.value("value").toDouble(), value);
  }
}

// A component whose load comes from its condition's table of load steps (picked "Tabular" in the
// editor, or so in the file opened) has a value that is no load, which the editor does not let
// one edit: obj.set refuses it, naming the property, and the component keeps its table and its
// value, where the set was answered as done and the solve went on with the table's loads.
TEST_F(EngineFemWorkflow, AComponentTakenFromTheStepTableIsNotSetAsAValue) {
  const QString doc = newFemProject("Tabular");
  const QString pull = add(doc, "Fem::FemBCForce", "Pull");
  auto* force = dynamic_cast<Obj::PropertyBCQuantity*>(object(doc, pull)->get_property_by_name("Force Z"));
  ASSERT_NE(force, nullptr);
  force->setBCData(kvGph::Tabular, 5.0);
  const Call set = call("obj.set", {{"doc", doc}, {"name", pull}, {"prop", "Force Z"}, {"value", 7.0}});
  EXPECT_EQ(set.rc, 3) << set.text;
  EXPECT_EQ(set.reply.value("error").toString().toStdString(),
            "obj.set: the load of the property comes from its condition's step table: Force Z");
  EXPECT_EQ(force->getLoadValueType(), kvGph::Tabular);
  EXPECT_EQ(force->get_value(), 5.0);
  // Made constant again, it takes a number.
  force->setLoadValueType(kvGph::Constant);
  EXPECT_EQ(call("obj.set", {{"doc", doc}, {"name", pull}, {"prop", "Force Z"}, {"value", 7.0}}).rc, 0);
  EXPECT_EQ(force->get_value(), 7.0);
}

// Numbers shown in scientific notation (a contact's friction coefficient, a study's nonlinear
// tolerance, a part's scale) are numbers to the engine as to the editor: obj.props lists them as
// such, obj.get shows them and obj.set changes them through their own setters within the range
// the editor bounds its input by, and what was set comes back from the file, where all of them
// were of no kind the engine could show or set.
TEST_F(EngineFemWorkflow, ScientificNumbersAreShownAndSet) {
  const std::string folder = freshFolder("scientific numbers");
  const QString doc = newFemProject("Scientific");
  const QString contact = add(doc, "Fem::FemContact", "Contact");
  const QString settings = add(doc, "Fem::FemStudySettings", "Settings");
  const QString part = add(doc, "Fem::FemPart", "Part");
  const struct {
    QString name;
    const char* prop;
    double before, after;
  } numbers[] = {
      {contact, "Friction Coefficient", 0.1, 0.35},
      {settings, "Relative Tolerance", 1e-4, 2.5e-7},
      {part, "Scale", 1.0, 1e-3},
  };
  for (const auto& n : numbers) {
    const QJsonObject at{{"doc", doc}, {"name", n.name}, {"prop", n.prop}};
    const Call got = call("obj.get", at);
    ASSERT_EQ(got.rc, 0) << n.prop << ": " << got.text;
    EXPECT_EQ(got.reply.value("type").toString(), "number");
    EXPECT_EQ(got.reply.value("value").toDouble(), n.before) << n.prop;
    QJsonObject wrong = at;
    wrong.insert("value", QString::number(n.after));
    EXPECT_EQ(call("obj.set", wrong).rc, 3) << n.prop;
    QJsonObject right = at;
    right.insert("value", n.after);
    EXPECT_EQ(call("obj.set", right).text, "{\"set\":\"" + std::string(n.prop) + "\"}");
    bool listed = false;
    for (const QJsonValue item : call("obj.props", {{"doc", doc}, {"name", n.name}}).reply.value("properties").toArray()) {
      if (item.toObject().value("name").toString() != n.prop) continue;
      EXPECT_EQ(item.toObject().value("type").toString(), "number") << n.prop;
      listed = true;
    }
    EXPECT_TRUE(listed) << n.prop;
  }
  // A value outside the range the editor bounds its input by is refused, saying the range, and
  // the value held stays: no negative friction, no tolerance above 1, no scale of 0 or below.
  const struct {
    QString name;
    const char* prop;
    double refused;
    const char* range;
  } outside[] = {
      {contact, "Friction Coefficient", -0.5, "0 to 3.4028234663852886e+38"},
      {settings, "Relative Tolerance", 2.0, "1.1754943508222875e-38 to 1"},
      {settings, "Relative Tolerance", 0.0, "1.1754943508222875e-38 to 1"},
      {part, "Scale", 0.0, "1.1754943508222875e-38 to 3.4028234663852886e+38"},
      {part, "Scale", -2.0, "1.1754943508222875e-38 to 3.4028234663852886e+38"},
  };
  for (const auto& o : outside) {
    const Call set = call("obj.set", {{"doc", doc}, {"name", o.name}, {"prop", o.prop}, {"value", o.refused}});
    EXPECT_EQ(set.text, "{\"code\":3,\"error\":\"obj.set: value outside the range of property: " + std::string(o.prop) +
                            " (" + o.range + ")\"}")
        << o.refused;
  }

  const std::string path = folder + "/scientific.kvdb";
  ASSERT_EQ(call("doc.save", {{"doc", doc}, {"path", QString::fromStdString(path)}}).rc, 0);
  ASSERT_EQ(call("doc.close", {{"doc", doc}}).rc, 0);
  ASSERT_EQ(call("doc.open", {{"path", QString::fromStdString(path)}}).rc, 0);
  for (const auto& n : numbers) {
    const Call got = call("obj.get", {{"doc", doc}, {"name", n.name}, {"prop", n.prop}});
    ASSERT_EQ(got.rc, 0) << n.prop << ": " << got.text;
    EXPECT_EQ(got.reply.value("value").toDouble(), n.after) << n.prop;
  }
}

// A mesh group given a maximum size of 0 or below refuses it at the set, which says so, and
// keeps the size it had, where the set took it and only the next mesher run refused it. A
// size below 0 lies outside the range of a length, which the set refuses before the group
// sees it.
TEST_F(EngineFemWorkflow, AMeshGroupRefusesASizeOfZeroOrBelow) {
  const QString doc = newFemProject("Sizes");
  const QString mesh = add(doc, "Fem::FemMeshGroup", "Mesh");
  const QJsonObject at{{"doc", doc}, {"name", mesh}, {"prop", "Maximum Size"}};
  QJsonObject given = at;
  given.insert("value", 0.25);
  ASSERT_EQ(call("obj.set", given).rc, 0);
  const struct {
    double refused;
    const char* error;
  } cases[] = {
      {0.0, "obj.set: the object kept another value for: Maximum Size"},
      {-3.0, "obj.set: value outside the range of property: Maximum Size (0 to 2147483647)"},
  };
  for (const auto& c : cases) {
    given.insert("value", c.refused);
    EXPECT_EQ(call("obj.set", given).text, "{\"code\":3,\"error\":\"" + std::string(c.error) + "\"}") << c.refused;
    EXPECT_EQ(call("obj.get", at).reply.value("value").toDouble(), 0.25) << c.refused;
  }
}

// A mesh method names itself after the method chosen as long as nobody named it. A name given
// to obj.add is the caller's: a change of method keeps it, as it keeps it once the project is
// opened again, where the method renamed the object and the calls that named it found nothing.
TEST_F(EngineFemWorkflow, AMeshMethodKeepsTheNameItWasGiven) {
  const std::string folder = freshFolder("mesh method names");
  const QString doc = newFemProject("Named methods");
  const QString given = add(doc, "Fem::FemMeshMethod", "Coarse blocks");
  const Call unnamed = call("obj.add", {{"doc", doc}, {"type", "Fem::FemMeshMethod"}});
  ASSERT_EQ(unnamed.rc, 0) << unnamed.text;
  const QString automatic = unnamed.reply.value("name").toString();
  auto chooseSweep = [&](const QString& name) {
    const Call set = call("obj.set", {{"doc", doc}, {"name", name}, {"prop", "Method"}, {"value", 3}});
    EXPECT_EQ(set.rc, 0) << name.toStdString() << ": " << set.text;
  };
  auto labels = [&] {
    std::vector<std::string> names;
    for (const QJsonValue item : call("obj.list", {{"doc", doc}, {"type", "Fem::FemMeshMethod"}})
                                     .reply.value("objects")
                                     .toArray())
      names.push_back(item.toObject().value("name").toString().toStdString());
    return names;
  };
  chooseSweep(given);
  chooseSweep(automatic);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Coarse blocks", "Sweep Method"}));
  const Call got = call("obj.get", {{"doc", doc}, {"name", given}, {"prop", "Method"}});
  ASSERT_EQ(got.rc, 0) << got.text;
  EXPECT_EQ(got.reply.value("value").toInteger(), 3);

  // Opened again, the given name stays the caller's and the method's own follows the method.
  const std::string path = folder + "/methods.kvdb";
  ASSERT_EQ(call("doc.save", {{"doc", doc}, {"path", QString::fromStdString(path)}}).rc, 0);
  // h5py reads both labels with the method chosen in each.
  std::map<std::string, int> stored;
  for (const QJsonValue group : attributesOf(path, "Fem::FemMeshMethod"))
    if (group.toObject().contains("Label"))
      stored[group.toObject().value("Label").toString().toStdString()] = group.toObject().value("Method").toInt(-1);
  if (QFileInfo::exists(KORVAN_PYTHON3)) {
    EXPECT_EQ(stored, (std::map<std::string, int>{{"Coarse blocks", 3}, {"Sweep Method", 3}}));
  }
  ASSERT_EQ(call("doc.close", {{"doc", doc}}).rc, 0);
  ASSERT_EQ(call("doc.open", {{"path", QString::fromStdString(path)}}).rc, 0);
  for (const std::string& name : labels()) {
    const Call set = call("obj.set", {{"doc", doc}, {"name", QString::fromStdString(name)}, {"prop", "Method"}, {"value", 1}});
    EXPECT_EQ(set.rc, 0) << name << ": " << set.text;
  }
  EXPECT_EQ(labels(), (std::vector<std::string>{"Coarse blocks", "Tetrahedrons Method"}));
}

// Settings filed under a study through obj.add are that study's settings, as they are once the
// project is opened again, which takes a study's first settings for its own: before, the study
// had none while the project stayed open (no load steps, no solver), in FEM and molecular
// dynamics projects alike, and each study of a project has its own. Settings added after them
// stay members beside them.
TEST_F(EngineFemWorkflow, SettingsFiledUnderAStudyAreItsSettings) {
  struct Kind {
    const char* project;
    const char* study;
    const char* settings;
  };
  for (const Kind& kind : {Kind{"Fem::ProjectFem", "Fem::FemStudy", "Fem::FemStudySettings"},
                           Kind{"Md::ProjectMd", "Md::MdStudy", "Md::MdStudySettings"}}) {
    SCOPED_TRACE(kind.project);
    Obj::Application::_pcSingleton->close_all_projects();
    const Call made = call("doc.new", {{"name", "Settled"}, {"type", kind.project}});
    ASSERT_EQ(made.rc, 0) << made.text;
    const QString doc = made.reply.value("doc").toString();
    const char* studies[] = {"Static", "Modal"};
    auto settingsOf = [&](const char* study) -> Obj::ProjectObject* {
      Obj::ProjectObject* s = object(doc, study);
      if (auto* fem = dynamic_cast<Fem::FemStudy*>(s)) return fem->getSettings();
      if (auto* md = dynamic_cast<Md::MdStudy*>(s)) return md->getSettings();
      return nullptr;
    };
    for (const char* study : studies) {
      add(doc, kind.study, study);
      for (const char* which : {" settings", " spare settings"}) {
        const Call filed = call("obj.add", {{"doc", doc}, {"type", kind.settings},
                                            {"name", QString(study) + which}, {"parent", study}});
        ASSERT_EQ(filed.rc, 0) << filed.text;
      }
    }
    auto check = [&](const char* when) {
      for (const char* study : studies) {
        Obj::ProjectObject* own = object(doc, QString(study) + " settings");
        ASSERT_NE(own, nullptr) << when;
        EXPECT_EQ(settingsOf(study), own) << study << " " << when;
      }
    };
    check("as made");
    const std::string path = freshFolder(std::string("settled ") + kind.study) + "/settled.kvdb";
    ASSERT_EQ(call("doc.save", {{"doc", doc}, {"path", QString::fromStdString(path)}}).rc, 0);
    ASSERT_EQ(call("doc.close", {{"doc", doc}}).rc, 0);
    ASSERT_EQ(call("doc.open", {{"path", QString::fromStdString(path)}}).rc, 0);
    check("opened again");
  }
}

}  // namespace

namespace {

// A host that ends without shutting the engine down, a FEM study with its solution still open:
// the engine closes the projects on the way out, while the hubs they call on still stand.
TEST_F(EngineFemWorkflow, AHostThatExitsWithAStudyOpenEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const QString doc = newFemProject("Left open");
        add(doc, "Fem::FemGeometryGroup", "Geometry");
        add(doc, "Fem::FemStudy", "Static");
        add(doc, "Fem::FemSolution", "Solution");
        add(doc, "Fem::MdSolution", "MD solution");
        add(doc, "Fem::FemRstCfdPressure", "Pressure");
        // The hubs come up after the engine, as the first mesh, result or case asked for
        // brings each.
        ASSERT_NE(kvMsh::GetMeshHub(), nullptr);
        ASSERT_NE(kvCAE::GetCaeHub(), nullptr);
        kvRst::GetResultHub().createResultObjectIfNeed(1u << 30, kvRst::ResultObjectType{});
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

// A file whose projects are all of classes nobody knows, stored in another unit system and in
// another folder, opens nothing: the open fails and leaves the session as it was, its unit
// system, the values the engine shows, the file a save in place writes and the folder of that
// file, where the failed open had taken the file's units into the session (the force shown in
// the file's units) and copied the open study's folder beside the file it could not open.
TEST_F(EngineFemWorkflow, AFileOfProjectsOfUnknownClassesLeavesTheSessionAsItWas) {
  if (!PythonPeer::usable(KORVAN_PYTHON3, "h5py")) GTEST_SKIP() << "no python3 with h5py to make the file";
  const std::string home = freshFolder("unknown classes");
  const std::string own = home + "/own/study.kvdb", inMillimetres = home + "/mm/study.kvdb";
  const std::string elsewhere = home + "/elsewhere, é", unknown = elsewhere + "/unknown.kvdb";
  QDir().mkpath(QString::fromStdString(home + "/own"));
  QDir().mkpath(QString::fromStdString(home + "/mm"));
  QDir().mkpath(QString::fromStdString(elsewhere));
  const QString doc = newFemProject("Study");
  add(doc, "Fem::FemGeometryGroup", "Geometry");
  add(doc, "Fem::FemStudy", "Static");
  add(doc, "Fem::FemBCForce", "Tip load");
  ASSERT_EQ(call("obj.set", {{"doc", doc}, {"name", "Tip load"}, {"prop", "Force Z"}, {"value", 1234.5}}).rc, 0);
  Obj::Project* project = Obj::Application::_pcSingleton->get_project(doc.toUtf8().constData());
  ASSERT_NE(project, nullptr);
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemType system = units->systems.system;
  const kvUnit::UnitSystemType other = system == kvUnit::NMMTON_STANDARD ? kvUnit::SI_UNITS : kvUnit::NMMTON_STANDARD;
  auto useSystem = [&](kvUnit::UnitSystemType chosen) {
    units->systems.system = chosen;
    project->onUnitsChanged(units->systems);
  };
  // The tests after this one find the session's unit system as it was, whatever happens here.
  struct KeepSystem {
    kvUnit::UnitsHub* units;
    kvUnit::UnitSystemType system;
    ~KeepSystem() { units->systems.system = system; }
  } keep{units, system};
  useSystem(other);
  ASSERT_EQ(call("doc.save", {{"doc", doc}, {"path", QString::fromStdString(inMillimetres)}}).rc, 0);
  useSystem(system);
  const Call saved = call("doc.save", {{"doc", doc}, {"path", QString::fromStdString(own)}});
  ASSERT_EQ(saved.rc, 0) << saved.text;
  std::string why;
  ASSERT_TRUE(enginetest::copyWithProjectClass(inMillimetres, unknown, "Nowhere::Project", why)) << why;
  const Call shownBefore = call("obj.get", {{"doc", doc}, {"name", "Tip load"}, {"prop", "Force Z"}});
  ASSERT_EQ(shownBefore.rc, 0) << shownBefore.text;

  const Call opened = call("doc.open", {{"path", QString::fromStdString(unknown)}});
  EXPECT_EQ(opened.rc, 2) << opened.text;
  const QString message = opened.reply.value("error").toString();
  EXPECT_TRUE(message.startsWith(QString::fromStdString("resume_from_file failed: " + unknown)) &&
              message.contains("none of its projects can be opened"))
      << opened.text;
  EXPECT_TRUE(message.contains("('Nowhere::Project') and is skipped.")) << opened.text;
  EXPECT_EQ(units->systems.system, system);
  const Call shownAfter = call("obj.get", {{"doc", doc}, {"name", "Tip load"}, {"prop", "Force Z"}});
  EXPECT_EQ(shownAfter.reply.value("value"), shownBefore.reply.value("value")) << shownAfter.text;
  EXPECT_EQ(QDir(QString::fromStdString(elsewhere)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{"unknown.kvdb"});
  EXPECT_EQ(call("doc.save", {{"doc", doc}}).reply.value("saved").toString().toStdString(), own);
}

}  // namespace
// A group that reads back only objects of its own kind (parts in the geometry group, mesh
// controls in the mesh and mesh edit groups, contacts in the connections, coordinate systems in
// theirs) takes only those from obj.add: one of another kind is refused, naming its type, and
// the project keeps neither it nor a member more. Filed there, a force counted as a part of the
// geometry group while the project was open and stood outside every group once it was saved
// and opened again, so that the project read back was not the one the script had made. Each
// object of the group's own kind is filed there and stays there through the file.
TEST_F(EngineFemWorkflow, AGroupTakesOnlyTheObjectsItReadsBack) {
  const QString doc = newFemProject("Groups");
  struct Case {
    const char* groupType;
    const char* group;
    const char* own;
    const char* foreign;
  };
  const Case cases[] = {
      {"Fem::FemGeometryGroup", "Geometry", "Fem::FemPart", "Fem::FemBCForce"},
      {"Fem::FemMeshGroup", "Mesh", "Fem::FemMeshSizing", "Fem::FemPart"},
      {"Fem::FemMeshEdit", "Mesh Edit", "Fem::FemMeshSizing", "Fem::FemBCFixed"},
      {"Fem::FemConnections", "Connections", "Fem::FemContact", "Fem::FemMeshSizing"},
      {"Fem::FemCoordinateSystems", "Coordinate Systems", "Fem::FemCoordinateSystem", "Fem::FemContact"},
  };
  auto parentsOf = [&] {
    std::map<std::string, std::string> parents;
    for (const QJsonValue item : call("obj.list", {{"doc", doc}}).reply.value("objects").toArray())
      parents[item.toObject().value("name").toString().toStdString()] = item.toObject().value("parent").toString().toStdString();
    return parents;
  };
  std::map<std::string, std::string> filed;
  for (const Case& c : cases) {
    const QString group = add(doc, c.groupType, c.group);
    const Call own = call("obj.add", {{"doc", doc}, {"type", c.own}, {"name", QString(c.group) + " own"}, {"parent", group}});
    ASSERT_EQ(own.rc, 0) << c.group << ": " << own.text;
    filed[own.reply.value("name").toString().toStdString()] = group.toStdString();
    const std::map<std::string, std::string> before = parentsOf();
    const Call foreign =
        call("obj.add", {{"doc", doc}, {"type", c.foreign}, {"name", QString(c.group) + " foreign"}, {"parent", group}});
    EXPECT_EQ(foreign.rc, 2) << c.group << ": " << foreign.text;
    EXPECT_EQ(foreign.reply.value("error").toString().toStdString(),
              std::string("parent group holds no object of type: ") + c.foreign + " (" + c.group + ")");
    EXPECT_EQ(parentsOf(), before) << c.group;
    auto* members = dynamic_cast<Obj::PropertyCoupleArray*>(object(doc, group)->get_property_by_name("Member"));
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->get_values().size(), 1u) << c.group;
  }

  const std::string path = freshFolder("groups") + "/groups.kvdb";
  ASSERT_EQ(call("doc.save", {{"doc", doc}, {"path", QString::fromStdString(path)}}).rc, 0);
  std::set<long long> held;
  for (Obj::ProjectObject* o : Obj::Application::_pcSingleton->get_project(doc.toUtf8().constData())->get_objects())
    held.insert(o->getObjectId());
  std::map<std::string, long long> ownIds;  // each group's label: the id of the one object filed in it
  for (const auto& [name, group] : filed) ownIds[object(doc, QString::fromStdString(group))->Label.get_value()] =
      object(doc, QString::fromStdString(name))->getObjectId();
  ASSERT_EQ(call("doc.close", {{"doc", doc}}).rc, 0);

  // h5py reads the saved file: each group stores the one object of its own kind as its only
  // member and its only subgroup, and no group or member is left of a refused object.
  if (PythonPeer::usable(KORVAN_PYTHON3, "h5py")) {
    const QJsonObject stored = storedObjectsOf(path);
    std::set<long long> ids;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
      const QJsonObject o = it.value().toObject();
      if (it.key().split('/').last().startsWith("Obj")) ids.insert(o.value("ID").toInteger());
      EXPECT_FALSE(o.value("Label").toString().endsWith(" foreign")) << it.key().toStdString();
      const auto own = ownIds.find(o.value("Label").toString().toStdString());
      if (own == ownIds.end() || !o.contains("MemberIds")) continue;
      SCOPED_TRACE(own->first);
      EXPECT_EQ(o.value("MemberIds").toArray(), QJsonArray{own->second});
      EXPECT_EQ(o.value("Children").toArray(), QJsonArray{"Obj" + QString::number(own->second)});
      ownIds.erase(own);
    }
    EXPECT_EQ(ids, held);
    EXPECT_TRUE(ownIds.empty()) << QJsonDocument(stored).toJson().toStdString();
  }

  const Call opened = call("doc.open", {{"path", QString::fromStdString(path)}});
  ASSERT_EQ(opened.rc, 0) << opened.text;
  const std::map<std::string, std::string> after = parentsOf();
  for (const auto& [name, group] : filed) {
    ASSERT_TRUE(after.count(name)) << name;
    EXPECT_EQ(after.at(name), group) << name;
  }
}
