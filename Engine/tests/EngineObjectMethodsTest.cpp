// The object methods through the C entry points: tables of calls, exact replies and codes.

#include <limits>
#include <string>

#include <QJsonArray>
#include <QJsonDocument>

#include "Application.h"
#include "EngineTestSupport.h"
#include "KvEngine.h"
#include "Project.h"

using enginetest::call;

namespace {

class ObjectMethods : public testing::Test {
 protected:
  void SetUp() override {
    enginetest::ensureEngine();
    enginetest::closeAll();
    ASSERT_EQ(call("doc.new", "{\"name\":\"Objects\"}").rc, 0);
    // A plain project does not become the current one by itself.
    Obj::Application::_pcSingleton->set_current_project("Objects");
  }
  void TearDown() override { enginetest::closeAll(); }
};

struct Case {
  const char* method;
  const char* args;
  int rc;
  const char* reply;  // exact text; null: only the code
};

void runCases(const Case* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    const enginetest::Call result = call(c.method, c.args);
    EXPECT_EQ(result.rc, c.rc) << c.method << " " << c.args << " -> " << result.text;
    if (c.reply) {
      EXPECT_EQ(result.text, c.reply) << c.method << " " << c.args;
    }
  }
}

}  // namespace

TEST_F(ObjectMethods, AddListAndGroups) {
  const Case cases[] = {
      {"obj.add", "{}", 3, "{\"code\":3,\"error\":\"obj.add: 'type' required\"}"},
      {"obj.add", "{\"type\":\"enginetest::Folder\",\"name\":\"G\"}", 0,
       "{\"attach\":\"root\",\"name\":\"G\",\"parent\":\"\",\"type\":\"enginetest::Folder\"}"},
      {"obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"W\",\"parent\":\"G\"}", 0,
       "{\"attach\":\"G\",\"name\":\"W\",\"parent\":\"G\",\"type\":\"enginetest::Widget\"}"},
      {"obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"Top\",\"parent\":\"<none>\"}", 0,
       "{\"attach\":\"<none>\",\"name\":\"Top\",\"parent\":\"\",\"type\":\"enginetest::Widget\"}"},
      {"obj.add", "{\"type\":\"enginetest::Widget\",\"parent\":\"\"}", 3,
       "{\"code\":3,\"error\":\"'parent' must be a non-empty string ('<none>' to force root)\"}"},
      {"obj.add", "{\"type\":\"enginetest::Widget\",\"parent\":5}", 3, nullptr},
      {"obj.add", "{\"type\":\"enginetest::Widget\",\"parent\":\"Top\"}", 2,
       "{\"code\":2,\"error\":\"parent group not found: Top\"}"},
      {"obj.add", "{\"type\":\"enginetest::Widget\",\"parent\":\"Nobody\"}", 2, nullptr},
      {"obj.add", "{\"type\":\"No::Such\"}", 2,
       "{\"code\":2,\"error\":\"obj.add: cannot create object of type: No::Such\"}"},
      {"obj.add", "{\"type\":\"enginetest::Widget\",\"doc\":\"Elsewhere\"}", 2,
       "{\"code\":2,\"error\":\"project not found: Elsewhere\"}"},
  };
  runCases(cases, std::size(cases));
  // A registered type that is no project object: the model's exception, code 6.
  const enginetest::Call notObject = call("obj.add", "{\"type\":\"Obj::Project\"}");
  EXPECT_EQ(notObject.rc, 6);
  EXPECT_TRUE(notObject.reply.value("error").toString().startsWith("Korvan exception: ")) << notObject.text;

  // Without a name the object is named after its type, uniquely.
  const enginetest::Call unnamed = call("obj.add", "{\"type\":\"enginetest::Widget\"}");
  ASSERT_EQ(unnamed.rc, 0);
  EXPECT_FALSE(unnamed.reply.value("name").toString().isEmpty());
  const enginetest::Call twin = call("obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"W\"}");
  EXPECT_NE(twin.reply.value("name").toString(), "W");

  const QJsonArray all = call("obj.list").reply.value("objects").toArray();
  ASSERT_EQ(all.size(), 5);
  EXPECT_EQ(all[0].toObject().value("name").toString(), "G");
  EXPECT_EQ(all[1].toObject().value("parent").toString(), "G");
  EXPECT_EQ(all[2].toObject().value("parent").toString(), "");
  EXPECT_GT(all[1].toObject().value("id").toInt(), 0);
  EXPECT_EQ(call("obj.list", "{\"type\":\"enginetest::Folder\"}").reply.value("objects").toArray().size(), 1);
  EXPECT_EQ(call("obj.list", "{\"type\":\"Obj::ProjectObject\"}").text, "{\"objects\":[]}");
  const std::string row = QJsonDocument(all[1].toObject()).toJson(QJsonDocument::Compact).toStdString();
  EXPECT_EQ(row.substr(0, 6), "{\"id\":");
}

TEST_F(ObjectMethods, GetSetPropsRemoveAndRefresh) {
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"W\"}").rc, 0);
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Folder\",\"name\":\"W\"}").rc, 0);  // named W too? made unique
  const Case cases[] = {
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Count\"}", 0,
       "{\"readonly\":false,\"type\":\"integer\",\"value\":0}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Count\",\"value\":3.7}", 0, "{\"set\":\"Count\"}"},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Count\"}", 0,
       "{\"readonly\":false,\"type\":\"integer\",\"value\":3}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Count\",\"value\":-2.9}", 0, nullptr},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Count\"}", 0,
       "{\"readonly\":false,\"type\":\"integer\",\"value\":-2}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Count\",\"value\":\"3\"}", 3,
       "{\"code\":3,\"error\":\"obj.set: value type does not fit property: Count\"}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Count\",\"value\":1e300}", 3, nullptr},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Count\"}", 3, nullptr},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Factor\",\"value\":2.5}", 0, nullptr},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Factor\"}", 0,
       "{\"readonly\":false,\"type\":\"number\",\"value\":2.5}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Factor\",\"value\":true}", 3, nullptr},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Note\",\"value\":\"a\\\"b\\u00e9\"}", 0, nullptr},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Note\"}", 0,
       "{\"readonly\":false,\"type\":\"string\",\"value\":\"a\\\"b\xc3\xa9\"}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Note\",\"value\":1}", 3, nullptr},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Flag\",\"value\":true}", 0, nullptr},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Flag\"}", 0,
       "{\"readonly\":false,\"type\":\"boolean\",\"value\":true}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Flag\",\"value\":1}", 3, nullptr},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Mode\",\"value\":\"Fast\"}", 0, nullptr},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Mode\"}", 0,
       "{\"readonly\":false,\"type\":\"enum\",\"value\":2}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Mode\",\"value\":1.9}", 0, nullptr},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Mode\"}", 0,
       "{\"readonly\":false,\"type\":\"enum\",\"value\":1}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Mode\",\"value\":7}", 3, nullptr},
      // A name that is no enumerator is refused like an index outside the list; the choice
      // stays as it was.
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Mode\",\"value\":\"NoSuch\"}", 3,
       "{\"code\":3,\"error\":\"obj.set: value type does not fit property: Mode\"}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Mode\",\"value\":\"fast\"}", 3, nullptr},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Mode\"}", 0,
       "{\"readonly\":false,\"type\":\"enum\",\"value\":1}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Mode\",\"value\":\"Off\"}", 0, nullptr},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Mode\"}", 0,
       "{\"readonly\":false,\"type\":\"enum\",\"value\":0}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Fixed\"}", 2,
       "{\"code\":2,\"error\":\"property is read-only: Fixed\"}"},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Fixed\"}", 0,
       "{\"readonly\":true,\"type\":\"integer\",\"value\":0}"},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Where\"}", 6,
       "{\"code\":6,\"error\":\"unsupported property type for: Where\"}"},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Nope\"}", 2,
       "{\"code\":2,\"error\":\"property not found: Nope\"}"},
      {"obj.get", "{\"name\":\"W\"}", 3, "{\"code\":3,\"error\":\"obj.get/set: 'prop' required\"}"},
      {"obj.get", "{\"prop\":\"Count\"}", 3, "{\"code\":3,\"error\":\"'name' required\"}"},
      {"obj.props", "{\"name\":\"Ghost\"}", 2, "{\"code\":2,\"error\":\"object not found: Ghost\"}"},
      {"obj.refresh", "{\"name\":\"W\"}", 0, "{\"refreshed\":\"W\"}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Fail\",\"value\":true}", 0, nullptr},
      {"obj.refresh", "{\"name\":\"W\"}", 0, "{\"error\":\"widget cannot run\",\"refreshed\":\"W\"}"},
  };
  runCases(cases, std::size(cases));

  const QJsonArray props = call("obj.props", "{\"name\":\"W\"}").reply.value("properties").toArray();
  auto find = [&](const char* name) {
    for (const QJsonValue& p : props) {
      if (p.toObject().value("name").toString() == name) return p.toObject();
    }
    return QJsonObject();
  };
  EXPECT_EQ(find("Where").value("type").toString(), "unknown");
  EXPECT_EQ(find("Mode").value("type").toString(), "enum");
  EXPECT_EQ(find("Fixed").value("readonly").toBool(), true);
  EXPECT_EQ(find("Label").value("type").toString(), "string");

  EXPECT_EQ(call("obj.remove", "{\"name\":\"W\"}").text, "{\"removed\":\"W\"}");
  EXPECT_EQ(call("obj.get", "{\"name\":\"W\",\"prop\":\"Count\"}").rc, 2);
  EXPECT_EQ(call("obj.remove", "{}").rc, 3);
}

// A number property may hold what JSON has no number for (a project file keeps NaN and the
// infinities bit for bit): obj.get refuses it, naming the value, instead of answering null, which
// says the same for all three and reads as no value at all. Finite values come back as before.
TEST_F(ObjectMethods, NonFiniteNumbersAreNotShownAsNull) {
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"W\"}").rc, 0);
  auto* widget = dynamic_cast<enginetest::Widget*>(
      Obj::Application::_pcSingleton->get_project("Objects")->get_objects().front());
  ASSERT_NE(widget, nullptr);
  const struct {
    double value;
    int rc;
    const char* reply;
  } cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), 6,
       "{\"code\":6,\"error\":\"obj.get: value has no JSON form for: Factor (nan)\"}"},
      {std::numeric_limits<double>::infinity(), 6,
       "{\"code\":6,\"error\":\"obj.get: value has no JSON form for: Factor (inf)\"}"},
      {-std::numeric_limits<double>::infinity(), 6,
       "{\"code\":6,\"error\":\"obj.get: value has no JSON form for: Factor (-inf)\"}"},
      {std::numeric_limits<double>::max(), 0,
       "{\"readonly\":false,\"type\":\"number\",\"value\":1.7976931348623157e+308}"},
      {-0.5, 0, "{\"readonly\":false,\"type\":\"number\",\"value\":-0.5}"},
  };
  for (const auto& c : cases) {
    widget->Factor.set_value(c.value);
    const enginetest::Call got = call("obj.get", "{\"name\":\"W\",\"prop\":\"Factor\"}");
    EXPECT_EQ(got.rc, c.rc) << c.value << " -> " << got.text;
    EXPECT_EQ(got.text, c.reply) << c.value;
  }
}

// An integer property holds 64 bits: a whole number beyond 2^53 is stored as it was written,
// not rounded to the nearest double.
TEST_F(ObjectMethods, WholeNumbersKeepEveryDigit) {
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"W\"}").rc, 0);
  for (const char* number : {"9007199254740993", "-9007199254740993", "9223372036854775807",
                             "-9223372036854775807", "-9223372036854775808", "1234567890123456789"}) {
    const std::string set = std::string("{\"name\":\"W\",\"prop\":\"Count\",\"value\":") + number + "}";
    ASSERT_EQ(call("obj.set", set.c_str()).rc, 0) << number;
    EXPECT_EQ(call("obj.get", "{\"name\":\"W\",\"prop\":\"Count\"}").text,
              std::string("{\"readonly\":false,\"type\":\"integer\",\"value\":") + number + "}");
  }
  // Numbers written with a fraction or an exponent are still truncated; those beyond 64 bits
  // are refused.
  const Case cases[] = {
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Count\",\"value\":1e3}", 0, nullptr},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Count\"}", 0,
       "{\"readonly\":false,\"type\":\"integer\",\"value\":1000}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Count\",\"value\":-7.5}", 0, nullptr},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Count\"}", 0,
       "{\"readonly\":false,\"type\":\"integer\",\"value\":-7}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Count\",\"value\":18446744073709551616}", 3, nullptr},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Count\"}", 0,
       "{\"readonly\":false,\"type\":\"integer\",\"value\":-7}"},
  };
  runCases(cases, std::size(cases));
}

// A choice of a library object (a material, a cross-section) is the chosen object's id, which
// the model reads and saves: obj.set takes only an id of an object of that library, or 0 for
// none, and refuses others, keeping the choice. (The FEM sequences choose materials that exist.)
TEST_F(ObjectMethods, LibraryChoiceIsTheChosenObjectsId) {
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Chooser\",\"name\":\"C\"}").rc, 0);
  enginetest::Chooser* chooser = nullptr;
  for (Obj::ProjectObject* object : Obj::Application::_pcSingleton->get_project("Objects")->get_objects()) {
    if (auto* found = dynamic_cast<enginetest::Chooser*>(object)) chooser = found;
  }
  ASSERT_NE(chooser, nullptr);
  const Case cases[] = {
      // No material library is open here: no id but 0 names one of its objects.
      {"obj.set", "{\"name\":\"C\",\"prop\":\"Material\",\"value\":7}", 3,
       "{\"code\":3,\"error\":\"obj.set: no object of the library of Material has the id 7\"}"},
      {"obj.get", "{\"name\":\"C\",\"prop\":\"Material\"}", 0,
       "{\"readonly\":false,\"type\":\"integer\",\"value\":0}"},
      // Ids are unsigned 32-bit numbers: others do not fit and the choice stays.
      {"obj.set", "{\"name\":\"C\",\"prop\":\"Material\",\"value\":-1}", 3, nullptr},
      {"obj.set", "{\"name\":\"C\",\"prop\":\"Material\",\"value\":4294967303}", 3, nullptr},
      {"obj.set", "{\"name\":\"C\",\"prop\":\"Material\",\"value\":4294967295}", 3, nullptr},
      {"obj.set", "{\"name\":\"C\",\"prop\":\"Material\",\"value\":0}", 0, "{\"set\":\"Material\"}"},
      {"obj.get", "{\"name\":\"C\",\"prop\":\"Material\"}", 0,
       "{\"readonly\":false,\"type\":\"integer\",\"value\":0}"},
  };
  runCases(cases, std::size(cases));
  EXPECT_EQ(chooser->Material.get_valueId(), 0u);
}

// An object may put a value it refuses back in its change reaction, as the study settings do with
// a step count outside their range: obj.set then answers with code 3 and names the property,
// instead of reporting the value as set while the object kept another one. Values the object
// takes are set as before, also those equal to what it held.
TEST_F(ObjectMethods, ValueTheObjectPutsBackIsNotReportedAsSet) {
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Guarded\",\"name\":\"G\"}").rc, 0);
  const struct {
    const char* prop;
    const char* refused;
    const char* taken;
    const char* shown;  // the value obj.get shows after the refused one
  } cases[] = {
      {"Steps", "0", "7", "7"},
      {"Steps", "101", "100", "100"},
      {"Level", "-2.5", "0.25", "0.25"},
      {"Locked", "true", "false", "false"},
      {"Tag", "\"\"", "\"kept\"", "\"kept\""},
      {"Speed", "\"Fast\"", "\"Slow\"", "1"},
      {"Speed", "2", "0", "0"},
  };
  for (const auto& c : cases) {
    const std::string head = std::string("{\"name\":\"G\",\"prop\":\"") + c.prop + "\",\"value\":";
    const enginetest::Call taken = call("obj.set", (head + c.taken + "}").c_str());
    EXPECT_EQ(taken.text, std::string("{\"set\":\"") + c.prop + "\"}") << c.prop << " " << c.taken;
    const enginetest::Call refused = call("obj.set", (head + c.refused + "}").c_str());
    EXPECT_EQ(refused.rc, 3) << c.prop << " " << c.refused << " -> " << refused.text;
    EXPECT_EQ(refused.text,
              std::string("{\"code\":3,\"error\":\"obj.set: the object kept another value for: ") + c.prop + "\"}")
        << c.prop << " " << c.refused;
    EXPECT_EQ(KvEngine_last_error(), refused.reply.value("error").toString().toStdString());
    const enginetest::Call shown = call("obj.get", (std::string("{\"name\":\"G\",\"prop\":\"") + c.prop + "\"}").c_str());
    EXPECT_NE(shown.text.find(std::string("\"value\":") + c.shown + "}"), std::string::npos)
        << c.prop << " " << shown.text;
    // The same value again is taken: it is what the object holds.
    EXPECT_EQ(call("obj.set", (head + c.taken + "}").c_str()).rc, 0) << c.prop << " " << c.taken;
  }
}

// A number or a count whose editor bounds its input by a range takes, through obj.set, what the
// editor would take, the bounds included; a value outside is refused, naming the range, and the
// value held stays, where it reached the decks as given.
TEST_F(ObjectMethods, ValueOutsideTheRangeTheEditorBoundsIsRefused) {
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Ranged\",\"name\":\"R\"}").rc, 0);
  const struct {
    const char* prop;
    const char* value;
    const char* range;  // null when the value is taken
  } cases[] = {
      {"Amount", "1.25", nullptr},
      {"Amount", "0.5", nullptr},
      {"Amount", "2", nullptr},
      {"Amount", "0.49", "0.5 to 2"},
      {"Amount", "2.01", "0.5 to 2"},
      {"Amount", "-1e308", "0.5 to 2"},
      {"Passes", "4", nullptr},
      {"Passes", "1", nullptr},
      {"Passes", "10", nullptr},
      {"Passes", "0", "1 to 10"},
      {"Passes", "11", "1 to 10"},
      {"Passes", "-9007199254740993", "1 to 10"},
      {"Share", "100", nullptr},
      {"Share", "0", nullptr},
      {"Share", "101", "0 to 100"},
      {"Share", "-1", "0 to 100"},
      {"Span", "0", nullptr},
      {"Span", "3.5", nullptr},
      {"Span", "-0.001", "0 to 2147483647"},
      {"Span", "1e300", "0 to 2147483647"},
  };
  for (const auto& c : cases) {
    const std::string at = std::string("{\"name\":\"R\",\"prop\":\"") + c.prop + "\"";
    const std::string before = call("obj.get", (at + "}").c_str()).text;
    const enginetest::Call set = call("obj.set", (at + ",\"value\":" + c.value + "}").c_str());
    const std::string after = call("obj.get", (at + "}").c_str()).text;
    if (!c.range) {
      EXPECT_EQ(set.text, std::string("{\"set\":\"") + c.prop + "\"}") << c.prop << " " << c.value;
      EXPECT_NE(after.find(std::string("\"value\":") + c.value + "}"), std::string::npos) << after;
      continue;
    }
    EXPECT_EQ(set.text, std::string("{\"code\":3,\"error\":\"obj.set: value outside the range of property: ") +
                            c.prop + " (" + c.range + ")\"}")
        << c.prop << " " << c.value;
    EXPECT_EQ(after, before) << c.prop << " " << c.value;
  }
}

// A recompute that throws what is neither a standard nor a model exception (an Open CASCADE
// failure, say) fails like any other: obj.refresh and doc.refresh name the failure, instead of
// answering as if the object had been recomputed.
TEST_F(ObjectMethods, RecomputeThatThrowsAnythingIsReportedAsFailed) {
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"W\"}").rc, 0);
  ASSERT_EQ(call("obj.set", "{\"name\":\"W\",\"prop\":\"Throw\",\"value\":true}").rc, 0);
  const enginetest::Call one = call("obj.refresh", "{\"name\":\"W\"}");
  EXPECT_EQ(one.rc, 0);
  EXPECT_EQ(one.text, "{\"error\":\"Unknown exeption!\",\"refreshed\":\"W\"}");
  const enginetest::Call all = call("doc.refresh");
  EXPECT_EQ(all.text, "{\"errors\":[\"Unknown exeption!\"],\"refreshed\":1}");
  ASSERT_EQ(call("obj.set", "{\"name\":\"W\",\"prop\":\"Throw\",\"value\":false}").rc, 0);
  EXPECT_EQ(call("obj.refresh", "{\"name\":\"W\"}").text, "{\"refreshed\":\"W\"}");
}

TEST_F(ObjectMethods, BusyAdmitsOnlyReadOnlyMethods) {
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"W\"}").rc, 0);
  KvEngine_set_busy(1);
  EXPECT_EQ(call("obj.list").rc, 0);
  EXPECT_EQ(call("obj.get", "{\"name\":\"W\",\"prop\":\"Count\"}").rc, 0);
  EXPECT_EQ(call("doc.list").rc, 0);
  EXPECT_EQ(call("engine.info").rc, 0);
  EXPECT_EQ(call("api.describe").rc, 0);
  EXPECT_EQ(call("obj.set", "{\"name\":\"W\",\"prop\":\"Count\",\"value\":1}").rc, 5);
  EXPECT_EQ(call("obj.add", "{\"type\":\"enginetest::Widget\"}").rc, 5);
  EXPECT_EQ(call("doc.close").rc, 5);
  KvEngine_set_busy(0);
  EXPECT_EQ(call("obj.set", "{\"name\":\"W\",\"prop\":\"Count\",\"value\":1}").rc, 0);
}

TEST_F(ObjectMethods, RemovedGroupLeavesNoParentBehind) {
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Folder\",\"name\":\"G\"}").rc, 0);
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"W\",\"parent\":\"G\"}").rc, 0);
  ASSERT_EQ(call("obj.remove", "{\"name\":\"G\"}").rc, 0);
  const enginetest::Call listed = call("obj.list");
  ASSERT_EQ(listed.rc, 0);
  const QJsonArray objects = listed.reply.value("objects").toArray();
  ASSERT_EQ(objects.size(), 1) << listed.text;
  EXPECT_EQ(objects[0].toObject().value("parent").toString(), "") << listed.text;
  // A change of the former member reaches no removed group.
  EXPECT_EQ(call("obj.set", "{\"name\":\"W\",\"prop\":\"Count\",\"value\":4}").rc, 0);
}

// The project keeps an object that is inside its own recompute (a script run by the object that
// asks for its removal): the removal failed, with the model's reason, and the group and its
// member stay as they were.
TEST_F(ObjectMethods, RemovalTheProjectRefusesIsAFailure) {
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Folder\",\"name\":\"G\"}").rc, 0);
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"W\",\"parent\":\"G\"}").rc, 0);
  Obj::Project* project = Obj::Application::_pcSingleton->get_project("Objects");
  ASSERT_NE(project, nullptr);
  Obj::ProjectObject* group = nullptr;
  for (Obj::ProjectObject* object : project->get_objects()) {
    if (std::string(object->getObjectName()) == "G") group = object;
  }
  ASSERT_NE(group, nullptr);
  group->setStatus(Obj::ProjectObject::Executing, true);
  const enginetest::Call refused = call("obj.remove", "{\"name\":\"G\"}");
  group->setStatus(Obj::ProjectObject::Executing, false);
  EXPECT_EQ(refused.rc, 2) << refused.text;
  EXPECT_EQ(refused.reply.value("code").toInt(), 2) << refused.text;
  EXPECT_TRUE(refused.reply.value("error").toString().contains("cannot be removed while it recomputes"))
      << refused.text;
  EXPECT_EQ(refused.reply.value("error").toString().toStdString(), KvEngine_last_error());
  const enginetest::Call listed = call("obj.list");
  ASSERT_EQ(listed.rc, 0);
  EXPECT_NE(listed.text.find("\"name\":\"W\",\"parent\":\"G\""), std::string::npos) << listed.text;
  // Once its run is over it goes.
  EXPECT_EQ(call("obj.remove", "{\"name\":\"G\"}").rc, 0);
  EXPECT_EQ(call("obj.get", "{\"name\":\"G\",\"prop\":\"Label\"}").rc, 2);
}

// A name holding a zero character names nothing: the model takes names as C texts and would act
// on the object, property, enumerator, type or project that the part before the zero names. A
// text property holding one would be read back cut short, so such a text is refused as well.
TEST_F(ObjectMethods, NamesWithAZeroCharacterNameNothing) {
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"W\"}").rc, 0);
  ASSERT_EQ(call("doc.new", "{\"name\":\"Other\"}").rc, 0);
  // The new project is current now; the calls below without "doc" are on W's.
  Obj::Application::_pcSingleton->set_current_project("Objects");
  const Case cases[] = {
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Count\\u0000x\",\"value\":9}", 2, nullptr},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Count\\u0000\"}", 2, nullptr},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Count\"}", 0,
       "{\"readonly\":false,\"type\":\"integer\",\"value\":0}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Note\",\"value\":\"kept\"}", 0, nullptr},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Note\",\"value\":\"a\\u0000b\"}", 3,
       "{\"code\":3,\"error\":\"obj.set: value type does not fit property: Note\"}"},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Note\"}", 0,
       "{\"readonly\":false,\"type\":\"string\",\"value\":\"kept\"}"},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Mode\",\"value\":\"Fast\\u0000x\"}", 3, nullptr},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Mode\"}", 0,
       "{\"readonly\":false,\"type\":\"enum\",\"value\":0}"},
      {"obj.list", "{\"type\":\"enginetest::Widget\\u0000x\"}", 0, "{\"objects\":[]}"},
      {"obj.add", "{\"type\":\"enginetest::Widget\\u0000x\"}", 2, nullptr},
      {"obj.list", "{\"doc\":\"Objects\\u0000x\"}", 2, nullptr},
      {"obj.remove", "{\"doc\":\"Objects\\u0000\",\"name\":\"W\"}", 2, nullptr},
      {"doc.new", "{\"type\":\"Obj::Project\\u0000x\"}", 5, nullptr},
      {"doc.close", "{\"doc\":\"Other\\u0000x\"}", 2, nullptr},
      {"doc.refresh", "{\"doc\":\"Other\\u0000\"}", 2, nullptr},
  };
  runCases(cases, std::size(cases));
  EXPECT_EQ(call("obj.list").reply.value("objects").toArray().size(), 1);
  EXPECT_EQ(call("doc.list").text, "{\"docs\":[\"Objects\",\"Other\"]}");
}

// Half of a surrogate pair escaped alone stands for no character: the model read it as "?", in
// a name and in a text set. Arguments that hold one anywhere are refused;
// a whole pair is a character like any other.
TEST_F(ObjectMethods, TextsWithHalfASurrogatePairAreRefused) {
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"W\"}").rc, 0);
  const char* refused =
      "{\"code\":3,\"error\":\"bad JSON args: a text holds half of a UTF-16 surrogate pair alone\"}";
  const Case cases[] = {
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Note\",\"value\":\"kept\"}", 0, nullptr},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Note\",\"value\":\"a\\ud800b\"}", 3, refused},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Note\",\"value\":\"\\udc00\"}", 3, refused},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Note\",\"value\":\"\\ude00\\ud83d\"}", 3, refused},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Note\"}", 0,
       "{\"readonly\":false,\"type\":\"string\",\"value\":\"kept\"}"},
      {"obj.set", "{\"name\":\"W\\udbff\",\"prop\":\"Count\",\"value\":7}", 3, refused},
      {"obj.list", "{\"type\":\"enginetest::Widget\",\"\\ud800\":1}", 3, refused},
      {"obj.list", "{\"type\":\"enginetest::Widget\",\"extra\":[{\"deep\":[\"\\ud800\"]}]}", 3, refused},
      {"obj.set", "{\"name\":\"W\",\"prop\":\"Note\",\"value\":\"\\ud83d\\ude00\"}", 0, nullptr},
      {"obj.get", "{\"name\":\"W\",\"prop\":\"Note\"}", 0,
       "{\"readonly\":false,\"type\":\"string\",\"value\":\"\xf0\x9f\x98\x80\"}"},
  };
  runCases(cases, std::size(cases));
}

// A zero character in a new object's name is reduced like every other character that labels do
// not allow, as in a project's name: it neither cuts the name short (so that "A\0B" became "A")
// nor empties it (so that "\0B" was named after its type).
TEST_F(ObjectMethods, NewObjectNamesWithAZeroCharacter) {
  const Case cases[] = {
      {"obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"A\\u0000B\"}", 0,
       "{\"attach\":\"root\",\"name\":\"A_B\",\"parent\":\"\",\"type\":\"enginetest::Widget\"}"},
      {"obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"\\u0000B\"}", 0,
       "{\"attach\":\"root\",\"name\":\"_B\",\"parent\":\"\",\"type\":\"enginetest::Widget\"}"},
      {"obj.get", "{\"name\":\"A_B\",\"prop\":\"Count\"}", 0, nullptr},
  };
  runCases(cases, std::size(cases));
  EXPECT_EQ(call("obj.list").reply.value("objects").toArray().size(), 2);
}

// A project or a file named by a value that is no text names none: read as the empty text, it
// made the method act on the current project instead (close it, remove or change its objects)
// or save over the current file. Each such call is refused as wrong arguments and changes
// nothing; a "doc" of null stands for the current project, as a "doc" left out does.
TEST_F(ObjectMethods, ProjectsAndFilesNamedByNoTextAreRefused) {
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"W\"}").rc, 0);
  const std::string file = enginetest::freshFolder("no-text-names") + "/kept.kvdb";
  ASSERT_EQ(call("doc.save", ("{\"path\":\"" + file + "\"}").c_str()).rc, 0);
  const std::string saved = enginetest::readFile(file);
  ASSERT_FALSE(saved.empty());
  ASSERT_EQ(call("obj.set", "{\"name\":\"W\",\"prop\":\"Count\",\"value\":4}").rc, 0);
  const std::string doc = "{\"code\":3,\"error\":\"'doc' must be a project name (a string)\"}";
  for (const char* value : {"5", "true", "{}", "[\"Objects\"]", "1e300"}) {
    const std::string v = value;
    const std::string calls[][2] = {
        {"doc.close", "{\"doc\":" + v + "}"},
        {"doc.refresh", "{\"doc\":" + v + "}"},
        {"doc.save", "{\"doc\":" + v + "}"},
        {"obj.add", "{\"doc\":" + v + ",\"type\":\"enginetest::Widget\",\"name\":\"X\"}"},
        {"obj.remove", "{\"doc\":" + v + ",\"name\":\"W\"}"},
        {"obj.set", "{\"doc\":" + v + ",\"name\":\"W\",\"prop\":\"Count\",\"value\":9}"},
        {"obj.refresh", "{\"doc\":" + v + ",\"name\":\"W\"}"},
        {"obj.list", "{\"doc\":" + v + "}"},
        {"obj.get", "{\"doc\":" + v + ",\"name\":\"W\",\"prop\":\"Count\"}"},
    };
    for (const auto& [method, args] : calls) {
      const enginetest::Call result = call(method, args.c_str());
      EXPECT_EQ(result.rc, 3) << method << " " << args << " -> " << result.text;
      EXPECT_EQ(result.text, doc) << method << " " << args;
    }
    const enginetest::Call save = call("doc.save", ("{\"path\":" + v + "}").c_str());
    EXPECT_EQ(save.rc, 3) << v << " -> " << save.text;
    EXPECT_EQ(save.text, "{\"code\":3,\"error\":\"doc.save: 'path' must be a string\"}") << v;
  }
  EXPECT_EQ(call("doc.list").text, "{\"docs\":[\"Objects\"]}");
  const QJsonArray objects = call("obj.list").reply.value("objects").toArray();
  ASSERT_EQ(objects.size(), 1);
  EXPECT_EQ(objects[0].toObject().value("name").toString(), "W");
  EXPECT_EQ(enginetest::readFile(file), saved);
  EXPECT_EQ(call("obj.get", "{\"doc\":null,\"name\":\"W\",\"prop\":\"Count\"}").text,
            "{\"readonly\":false,\"type\":\"integer\",\"value\":4}");
  EXPECT_EQ(call("doc.save", "{\"doc\":null,\"path\":null}").text, "{\"saved\":\"" + file + "\"}");
}
