/*
 * Gives the geometry and mesh model's tests their surroundings: an application started once per
 * process, scratch folders, outside programs, console capture, and helpers that read, compare or
 * damage files. The fixture starts the application on first use, then closes the projects and
 * restores the start-up units around a test. Python helpers go through one process runner, and
 * most readers build on one function that loads a whole file. The STEP header reader first splits
 * entities with a small recursive parser, then decodes escapes. A second process is a fork steered
 * through two pipes: it reports its pause on one and waits on the other.
 */
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropSpecificHeat.h"
#include "MyMaterial.h"
#include "CResultHub.h"
#include "FemTestSupport.h"
#include "Fem/FemProgramRun.h"
#include "StoredObjectIds.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Application.h"
#include "Fem/FemUtilities.h"
#include "Project.h"
#include "ExceptionHandler.h"
#include "Hdf5Utilities.h"
#include "Geom/AppGeometry.h"
#include "Mesh/MeshFeature.h"
#include "UnitsHub.h"

namespace femtest {

std::string freshFolder(const std::string& name) {
  const QString path = QStringLiteral(KORVAN_TEST_SCRATCH "/") + QString::fromStdString(name);
  // What an earlier run left under the same name goes first, so a test never meets stale files;
  // mkpath then also creates missing parents.
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path.toStdString();
}

ChildReachableFolder::ChildReachableFolder(const std::string& name) {
  // mkdtemp writes the unique name over the six X in place, so it needs the string's own writable
  // buffer. On failure path stays empty, which the destructor and giveToChild both test.
  std::string made = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
  if (::mkdtemp(made.data())) path = made;
}

ChildReachableFolder::~ChildReachableFolder() {
  // With an error code, a failed removal is dropped instead of thrown out of the destructor.
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

bool ChildReachableFolder::giveToChild() const {
  if (path.empty()) return false;
  // Only root may give files away; for another user there is nothing to hand over, and that counts
  // as success.
  if (::geteuid() != 0) return true;
  // The iterator below visits only what lies inside the folder, so the folder itself is given
  // first. lchown there changes a symbolic link itself and not its target.
  if (::chown(path.c_str(), 65534, 65534) != 0) return false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
    if (::lchown(entry.path().c_str(), 65534, 65534) != 0) return false;
  return true;
}

namespace {
/// The unit choice of the units hub right after the start-up. Tests choose other unit systems
/// on the process's one hub; each fixture test starts from this choice and gives it back.
kvUnit::UnitSystemsDS sStartUnits;
}  // namespace

void ensureApplication() {
  // The initialiser of a local static runs once, even with several threads; later calls return at
  // once and leave the environment and the saved units alone.
  static const bool started = [] {
    // Test processes run side by side: each starts in folders of its own, removed at its end.
    static const std::string root = freshFolder("application-" + std::to_string(getpid()));
    // The handler may use root without a capture because root is static. It is registered after
    // root was constructed, so at exit it runs before root is destroyed.
    std::atexit([] { QDir(QString::fromStdString(root)).removeRecursively(); });
    const std::string home = root + "/home";
    const std::string temp = root + "/tmp";
    QDir().mkpath(QString::fromStdString(home));
    QDir().mkpath(QString::fromStdString(temp));
    // The environment is set before init, so that the start-up and the child programs started
    // later see these folders and no values inherited from the caller.
    setenv("KORVAN_USER_HOME", home.c_str(), 1);
    unsetenv("KORVAN_USER_DATA");
    unsetenv("KORVAN_USER_TEMP");
    setenv("TMPDIR", temp.c_str(), 1);
    auto& config = Obj::Application::mConfig;
    config["ExeName"] = "Korvan34";
    config["ExeVendor"] = "KORVAN";
    config["AppDataSkipVendor"] = "false";
    config["BuildVersionMajor"] = "3";
    config["RunMode"] = "Console";
    // Static and writable, so the argument vector stays valid after this function has returned,
    // should the application keep the pointer.
    static char name[] = "FemModelTests";
    static char* argv[] = {name, nullptr};
    Obj::Application::init(1, argv);
    kvUnit::UnitsHub::initialize();
    // Taken right after the hub is initialised and before a test can choose another system; SetUp
    // and TearDown write this copy back.
    sStartUnits = kvUnit::UnitsHub::_pcSingleton->systems;
    Geom::AppGeometry::initGeometry();
    Mesh::initMesh();
    return true;
  }();
  (void)started;
}

void ModelTest::SetUp() {
  // Must come first: the singletons used below exist, and sStartUnits is filled, only after it.
  ensureApplication();
  Obj::Application::_pcSingleton->close_all_projects();
  Obj::Application::_pcSingleton->setApplicationFile("");
  kvUnit::UnitsHub::_pcSingleton->systems = sStartUnits;
}

void ModelTest::TearDown() {
  Obj::Application::_pcSingleton->close_all_projects();
  Obj::Application::_pcSingleton->setApplicationFile("");
  if (kvUnit::UnitsHub::_pcSingleton) kvUnit::UnitsHub::_pcSingleton->systems = sStartUnits;
}

// Only the model's own exception type is turned into text; another type passes through to the test
// framework and fails the test there.
std::string errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Viraz::ExceptionHandler& e) {
    return e.what();
  }
  return "no error";
}

void expectNear(const Viraz::Vector3<double>& actual, const Viraz::Vector3<double>& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

std::string openObjectIds() {
  std::vector<unsigned int> ids;
  for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects())
    for (const Obj::ProjectObject* object : project->get_objects()) ids.push_back(object->getObjectId());
  // Sorted as numbers before they become text, so 10 follows 9 and not 1. Ids of all open projects
  // share one list, and an id used in two projects appears twice.
  std::sort(ids.begin(), ids.end());
  std::string text;
  for (unsigned int id : ids) text += (text.empty() ? "" : " ") + std::to_string(id);
  return text;
}

std::string storedObjectIds(const std::string& file) {
  const ToolResult walk =
      runTool(QStringLiteral("/usr/bin/python3"),
              {QStringLiteral("-c"), QString::fromUtf8(kvTest::storedObjectIdsScript()), QString::fromStdString(file)});
  EXPECT_EQ(walk.exitCode, 0) << walk.err;
  // The line end that print adds is taken off, so the result can be compared directly with
  // openObjectIds.
  std::string out = walk.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

ToolResult runTool(const QString& program, const QStringList& arguments, int timeoutMs) {
  ToolResult result;
  QProcess process;
  process.start(program, arguments);
  // Starting and finishing each get the full time-out, so a call can last up to twice timeoutMs. A
  // program that cannot be started leaves every field at its default.
  result.started = process.waitForStarted(timeoutMs);
  if (!result.started) return result;
  if (!process.waitForFinished(timeoutMs)) {
    // After the kill the process is waited for, so it is not still running when the QProcess is
    // destroyed. The caller sees started without finished, exit code -1 and no output.
    process.kill();
    process.waitForFinished();
    return result;
  }
  result.finished = true;
  // A program ended by a crash has no meaningful exit code, so it gets -1, while finished stays
  // true.
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

QJsonObject runPythonJson(const char* script, const QStringList& arguments) {
  QStringList all;
  all << QStringLiteral(KORVAN_TEST_DATA "/") + QString::fromUtf8(script);
  all << arguments;
  const ToolResult result = runTool(QStringLiteral(KORVAN_PYTHON3), all);
  EXPECT_TRUE(result.finished) << script << " did not finish";
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::string out = result.out;
  // Starts at the last opening brace, which skips whatever the script printed before its result.
  // The script must therefore print a flat object, and print it last: with a nested one the search
  // would land on the inner brace.
  const std::size_t brace = out.rfind('{');
  if (result.exitCode != 0 || brace == std::string::npos) return QJsonObject();
  return QJsonDocument::fromJson(QByteArray::fromStdString(out.substr(brace))).object();
}

int toEarlierWritersForm(const std::string& file, const char* form) {
  const QStringList arguments = {QString::fromStdString(file), QString::fromUtf8(form)};
  // A missing "changed" reads as 0, the same as the empty object of a failed script.
  return runPythonJson("earlier_writer.py", arguments)["changed"].toInt();
}

ConsoleCapture::ConsoleCapture() { Viraz::MsgConsoleSingleton::Instance().connect_observer(this); }
// The console holds a pointer to this object, so it has to be disconnected before the object goes.
ConsoleCapture::~ConsoleCapture() { Viraz::MsgConsoleSingleton::Instance().disconnect_observer(this); }

bool ConsoleCapture::anyErrorContains(const std::string& part) const {
  for (const std::string& text : errors)
    if (text.find(part) != std::string::npos) return true;
  return false;
}

bool ConsoleCapture::anyLogContains(const std::string& part) const {
  for (const std::string& text : logs)
    if (text.find(part) != std::string::npos) return true;
  return false;
}

std::string ConsoleCapture::transcript() const {
  std::string text = "errors:\n";
  // Texts are joined just as they arrived; line breaks come only from the messages themselves.
  for (const std::string& line : errors) text += line;
  text += "log:\n";
  for (const std::string& line : logs) text += line;
  return text;
}

int countOf(const TopoDS_Shape& shape, int kind) {
  // The map keeps a shared sub-shape once: a box has 12 edges here, although each belongs to two
  // faces. kind is a value of TopAbs_ShapeEnum.
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(shape, static_cast<TopAbs_ShapeEnum>(kind), map);
  return map.Extent();
}

// The properties are computed with density 1, so the mass is the volume; in areaOf it is the area
// in the same way.
double volumeOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

double areaOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props);
  return props.Mass();
}

std::string fileText(const std::string& path) {
  // Binary mode keeps line ends as stored. A file that cannot be opened gives an empty text and no
  // error.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Works on the text as written: the solid must have an empty name and its shell record the form
// "#350 = CLOSED_SHELL". For "MANIFOLD_SOLID_BREP('',#350)" the shell is "350"; one copy then
// refers to #999999, the other holds "#350 @@ = CLOSED_SHELL". Both start from the undamaged text,
// so each carries a single damage.
std::vector<DamagedStep> damagedLastSolid(const std::string& text) {
  const std::string head = "MANIFOLD_SOLID_BREP('',#";
  const std::size_t solid = text.rfind(head);
  if (solid == std::string::npos) return {};
  const std::size_t start = solid + head.size();
  const std::string shell = text.substr(start, text.find(')', start) - start);
  const std::size_t record = text.find("#" + shell + " = CLOSED_SHELL");
  if (record == std::string::npos) return {};
  return {{"a reference to no record", std::string(text).replace(start, shell.size(), "999999"),
           "Unresolved Reference"},
          {"a record that is not STEP", std::string(text).insert(record + shell.size() + 1, " @@"),
           "Incorrect syntax"}};
}

std::map<std::string, std::string> folderContents(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    contents[fs::relative(entry.path(), root).string()] =
        entry.is_directory() ? "<folder>" : fileText(entry.path().string());
  return contents;
}

std::string changedPaths(const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after) {
  // Empty when nothing differs. Additions and changes come first in path order, removals after
  // them, so the text is the same on each run.
  std::string changed;
  for (const auto& [path, content] : after)
    if (!before.count(path)) changed += "added " + path + "\n";
    else if (before.at(path) != content) changed += "changed " + path + "\n";
  for (const auto& [path, content] : before)
    if (!after.count(path)) changed += "removed " + path + "\n";
  return changed;
}

std::map<unsigned, std::vector<double>> meshNodes(const std::string& path) {
  std::map<unsigned, std::vector<double>> nodes;
  std::istringstream in(fileText(path));
  std::string line;
  bool inNodes = false;
  while (std::getline(in, line)) {
    // Comment lines are skipped before the card test, since they start with the same mark and
    // would otherwise end the node block.
    if (line.empty() || line.rfind("**", 0) == 0 || line.rfind("!!", 0) == 0) continue;
    if (line[0] == '*' || line[0] == '!') {
      // Compares the four letters after the mark and then demands an end, a comma or a blank:
      // "!NODE,NGRP=ALL" opens a block, "*NODES" does not. Any other card closes the block.
      std::string card = line.substr(1, 4);
      for (char& c : card) c = char(std::toupper(static_cast<unsigned char>(c)));
      inNodes = card == "NODE" && (line.size() == 5 || line[5] == ',' || line[5] == ' ');
      continue;
    }
    if (!inNodes) continue;
    // With commas turned to blanks, "12, 0.5, 1, 2" reads as id 12 and three coordinates. A line
    // with fewer values is passed over, and a repeated id keeps its last coordinates.
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    unsigned id = 0;
    double x = 0, y = 0, z = 0;
    if (fields >> id >> x >> y >> z) nodes[id] = {x, y, z};
  }
  return nodes;
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

namespace {

// One parameter of an entity: a text, a list of parameters or any other token as written.
struct StepValue {
  // text serves Text and Token, with the escapes still unread; items serves List, which may nest.
  enum Kind { Text, List, Token } kind = Token;
  std::string text;
  std::vector<StepValue> items;
};

// A recursive parser in which list and value call each other and share pos. It refers to the
// caller's string, which must outlive it. After a successful list, pos stands just past the
// closing parenthesis, where the caller goes on; after a failure the value is only partly filled.
class StepParameters {
 public:
  explicit StepParameters(const std::string& text) : s(text) {}

  // The parameter list that starts at pos (an opening parenthesis); false when malformed.
  bool list(StepValue& out) {
    skipBlanks();
    if (pos >= s.size() || s[pos] != '(') return false;
    ++pos;
    out.kind = StepValue::List;
    // The empty list is handled before the loop because value refuses an empty token. For the same
    // reason "(1,)" and "(1,,2)" are malformed.
    skipBlanks();
    if (pos < s.size() && s[pos] == ')') {
      ++pos;
      return true;
    }
    for (;;) {
      StepValue item;
      if (!value(item)) return false;
      out.items.push_back(item);
      skipBlanks();
      if (pos >= s.size()) return false;
      if (s[pos] == ')') {
        ++pos;
        return true;
      }
      if (s[pos] != ',') return false;
      ++pos;
    }
  }
  std::size_t pos = 0;

 private:
  bool value(StepValue& out) {
    skipBlanks();
    if (pos >= s.size()) return false;
    if (s[pos] == '(') return list(out);
    if (s[pos] == '\'') {
      out.kind = StepValue::Text;
      // A quote ends the text unless another follows: 'it''s' gives it's. Commas and parentheses
      // inside are plain characters here, and a text without its closing quote is refused.
      for (++pos; pos < s.size(); ++pos) {
        if (s[pos] != '\'') {
          out.text += s[pos];
        } else if (pos + 1 < s.size() && s[pos + 1] == '\'') {
          out.text += '\'';
          ++pos;
        } else {
          ++pos;
          return true;
        }
      }
      return false;
    }
    while (pos < s.size() && s[pos] != ',' && s[pos] != ')') out.text += s[pos++];
    while (!out.text.empty() && out.text.back() == ' ') out.text.pop_back();
    return !out.text.empty();
  }
  void skipBlanks() {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  }
  const std::string& s;
};

// The leading byte tells the length and each further byte carries six bits: code E9 becomes C3 A9.
void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A text of the exchange structure with its backslash escapes read; an escape it does not
// know stays as written.
std::string unescapedStepText(const std::string& text) {
  std::string out;
  // Reads exactly width upper-case hex digits. On failure value may hold a partial number, so it
  // counts only after true.
  const auto hexAt = [&](std::size_t at, std::size_t width, std::uint32_t& value) {
    if (at + width > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
      const char c = text[i];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return false;
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
  };
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t value = 0;
    // The doubled backslash is tested first, so that its second half cannot open an escape: \\X\41
    // stays the text \X\41.
    if (text.compare(i, 2, "\\\\") == 0) {
      out += '\\';
      i += 2;
    } else if (text.compare(i, 3, "\\X\\") == 0 && hexAt(i + 3, 2, value)) {
      // The two digits are a Latin-1 code, which equals the Unicode code point: \X\E9 is U+00E9.
      appendUtf8(out, value);
      i += 5;
    } else if (text.compare(i, 4, "\\X2\\") == 0 || text.compare(i, 4, "\\X4\\") == 0) {
      const std::size_t width = text[i + 2] == '2' ? 4 : 8;
      std::size_t at = i + 4;
      std::uint32_t high = 0;  // a leading surrogate of UTF-16
      // hexAt has checked that the digits are there, so at never passes the end of the text, where
      // compare would throw.
      while (text.compare(at, 4, "\\X0\\") != 0 && hexAt(at, width, value)) {
        if (value >= 0xD800 && value < 0xDC00) {
          high = value;
        } else {
          // A surrogate pair becomes one code point: D83D and DE00 give 10000 + F400 + 200 =
          // 1F600, all in hex.
          appendUtf8(out, high && value >= 0xDC00 && value < 0xE000 ? 0x10000 + ((high - 0xD800) << 10) + (value - 0xDC00)
                                                                     : value);
          high = 0;
        }
        at += width;
      }
      if (text.compare(at, 4, "\\X0\\") != 0) return out + text.substr(i);
      i = at + 4;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::vector<std::string> textsOf(const StepValue& list) {
  std::vector<std::string> texts;
  for (const StepValue& item : list.items) texts.push_back(unescapedStepText(item.text));
  return texts;
}

}  // namespace

StepHeader readStepHeader(const std::string& path) {
  StepHeader header;
  std::string text;
  // Line breaks go before parsing, even inside texts, so a name split over two lines is whole
  // again.
  for (char c : fileText(path))
    if (c != '\n' && c != '\r') text += c;
  const std::size_t start = text.find("HEADER;");
  // If no start was found, this search finds nothing either, so one test covers both.
  const std::size_t end = text.find("ENDSEC;", start);
  if (start == std::string::npos || end == std::string::npos) return header;
  const std::string section = text.substr(start + 7, end - start - 7);
  header.basicAlphabet = std::all_of(section.begin(), section.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  // The entities of the header: NAME(parameters); one after the other.
  std::map<std::string, StepValue> entities;
  std::size_t at = 0;
  while (at < section.size()) {
    while (at < section.size() && section[at] == ' ') ++at;
    if (at >= section.size()) break;
    const std::size_t open = section.find('(', at);
    if (open == std::string::npos) return header;
    std::string name = section.substr(at, open - at);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // A named copy, because the parser keeps a reference to it. Its positions count from the
    // opening parenthesis, hence open is added back below.
    const std::string rest = section.substr(open);
    StepParameters parser(rest);
    StepValue parameters;
    if (!parser.list(parameters)) return header;
    std::size_t next = open + parser.pos;
    while (next < section.size() && section[next] == ' ') ++next;
    if (next >= section.size() || section[next] != ';') return header;
    entities[name] = parameters;
    at = next + 1;
  }
  const auto description = entities.find("FILE_DESCRIPTION");
  const auto name = entities.find("FILE_NAME");
  if (description == entities.end() || name == entities.end()) return header;
  const std::vector<StepValue>& d = description->second.items;
  const std::vector<StepValue>& n = name->second.items;
  // FILE_DESCRIPTION has two parameters and FILE_NAME seven. Kinds are checked only for those read
  // below; a header of another shape returns with parsed still false.
  if (d.size() != 2 || n.size() != 7 || d[0].kind != StepValue::List ||
      n[0].kind != StepValue::Text || n[2].kind != StepValue::List ||
      n[3].kind != StepValue::List || n[5].kind != StepValue::Text)
    return header;
  header.descriptions = textsOf(d[0]);
  header.fileName = unescapedStepText(n[0].text);
  header.authors = textsOf(n[2]);
  header.organizations = textsOf(n[3]);
  header.originatingSystem = unescapedStepText(n[5].text);
  header.parsed = true;
  return header;
}

void damageAttribute(std::int64_t group, const char* name, std::mt19937_64& rng) {
  const hid_t g = group;
  // The old attribute goes in every case, so the drawn case that writes nothing leaves it missing.
  H5Adelete(g, name);
  const std::size_t lengths[] = {0, 1, 2, 3, 4, 7, 100000};
  // Plain remainders of the generator give the same damage for the same seed with any standard
  // library, which its distributions do not promise. The divisors are the array lengths and must
  // change with them.
  const std::size_t n = lengths[rng() % 7];
  const int ints[] = {0, 1, 2, 3, -1, 99, INT_MAX, INT_MIN};
  const double doubles[] = {0.0, 0.5, 2.0, -1.0, 1e300, std::nan(""), INFINITY};
  switch (rng() % 5) {
    case 0: break;  // left out
    case 1: {
      std::vector<int> v(n);
      for (int& x : v) x = ints[rng() % 8];
      HdfUtilities::writeAttribute(g, std::string(name), v);
      break;
    }
    case 2: {
      std::vector<double> v(n);
      for (double& x : v) x = doubles[rng() % 7];
      HdfUtilities::writeAttribute(g, std::string(name), v);
      break;
    }
    case 3: HdfUtilities::writeAttribute(g, std::string(name), long(ints[rng() % 8])); break;
    default: HdfUtilities::writeAttribute(g, std::string(name), std::string("three"));
  }
}

std::vector<double> nodalResult(unsigned objectId, unsigned set, const char* name) {
  double* values = nullptr;
  std::size_t count = 0;
  short components = 0;
  if (!kvRst::GetResultHub().get_nodal_solution(objectId, set, name, &values, count, components) || !values)
    return {};
  // Copies count values, so the caller's vector does not depend on the hub's array.
  return std::vector<double>(values, values + count);
}

void giveSteel(kvMat::MyMaterial& m, double E, double nu, double density, double conductivity, double specificHeat) {
  // Each value goes in with its own unit code; a caller passing another unit needs another code
  // beside it.
  m.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, new kvMat::IsotropicElasticity(E, kvUnit::UnitType(51), nu));
  m.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(density, kvUnit::UnitType(10)));
  m.addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                   new kvMat::IsotropicThermalConductivity(kvMat::Float, conductivity, kvUnit::UnitType(170)));
  m.addMatProperty(kvMat::MatPropertyType::SpecificHeatCp,
                   new kvMat::SpecificHeatCp(kvMat::Float, specificHeat, kvUnit::UnitType(91)));
}

bool OtherProcess::start(const std::function<int(const Pause& pause)>& work) {
  // mReady carries bytes from child to test, mGo from test to child. After the fork each side
  // closes the ends it does not use; only so does a read return when the other side has died.
  if (::pipe(mReady) != 0 || ::pipe(mGo) != 0) return false;
  mChild = ::fork();
  if (mChild < 0) return false;
  // The child never leaves this block: it ends by _exit, which skips the exit handlers, so it does
  // not remove the application folders the test still uses.
  if (mChild == 0) {
    ::close(mReady[0]);
    ::close(mGo[1]);
    const Pause pause = [this] {
      char byte = 1;
      // Reports the pause, then blocks until finish sends a byte. If the test has died or closed
      // its end, the read gives 0 and pause returns false.
      return ::write(mReady[1], &byte, 1) == 1 && ::read(mGo[0], &byte, 1) == 1;
    };
    ::_exit(work(pause));
  }
  ::close(mReady[1]);
  ::close(mGo[0]);
  mReady[1] = mGo[0] = -1;
  return true;
}

bool OtherProcess::awaitPause() {
  char byte = 0;
  // Blocks without a time limit, but a child that ends before pausing closes the pipe, which gives
  // 0 bytes and false.
  return mReady[0] >= 0 && ::read(mReady[0], &byte, 1) == 1;
}

int OtherProcess::finish() {
  if (mGo[1] >= 0) {
    // A child that has ended already makes the write fail with EPIPE: its signal is taken here,
    // never the test's end.
    sigset_t pipeSignal, before;
    // The signal is blocked for this thread, a pending one is taken with a zero wait, and only
    // then is the old mask restored; restoring it earlier would deliver the signal.
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    // The byte must go out before waitpid, or both sides would wait for each other. It releases
    // one pause; after the close below, a further pause returns false.
    const char byte = 1;
    if (::write(mGo[1], &byte, 1) < 0 && errno == EPIPE) {
      const timespec none{0, 0};
      sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::close(mGo[1]);
    mGo[1] = -1;
  }
  // Stays -1 when there is no child to wait for. Descriptors and pid are reset as they are used
  // up, so a second call, such as the destructor's, does nothing.
  int status = -1;
  if (mChild > 0) {
    while (::waitpid(mChild, &status, 0) < 0 && errno == EINTR) {
    }
    mChild = -1;
  }
  if (mReady[0] >= 0) ::close(mReady[0]);
  mReady[0] = -1;
  return status;
}

std::function<bool()> OtherProcess::pausingAtFirstPoll(const Pause& pause, bool& waited) {
  // pause is copied but waited is held by reference, so the caller's flag must outlive the poll.
  // Returning false means not to cancel.
  return [pause, &waited] {
    if (!waited && !pause()) ::_exit(4);
    waited = true;
    return false;
  };
}

OtherProcessRun::OtherProcessRun(const std::string& folder) {
  const bool started = mOther.start([&folder](const OtherProcess::Pause& pause) {
    const QString there = QString::fromStdString(folder);
    const Fem::FemUtilities::StudyFolderHold hold(there);
    Fem::FemUtilities::SolutionFilesStash lastRun(there);
    // Ending here without a pause makes awaitPause false, so running() tells the test that the
    // folder was not taken.
    if (!hold.held() || !lastRun.stash()) return 3;
    const bool letGo = pause();  // until it is let go on, or the test ends
    // The files are put back even when the test has gone. The hold ends when this function
    // returns, before the _exit in start, which would run no destructor.
    lastRun.restore();
    return letGo ? 0 : 3;
  });
  mRunning = started && mOther.awaitPause();
}

bool OtherProcessRun::end() {
  mRunning = false;
  const int status = mOther.finish();
  // -1 means there was no child, so it is ruled out before the status is decoded. A second call
  // therefore returns false.
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Fem::ProgramRunResult endedRun(int exitCode, int signal, bool timedOut) {
  Fem::ProgramRunResult r;
  r.started = true;
  // A run counts as exited only without a signal and within its time: endedRun(0, 9, false) has
  // exit code 0 but exited false.
  r.exited = signal == 0 && !timedOut;
  r.exitCode = exitCode;
  r.signal = signal;
  r.timedOut = timedOut;
  return r;
}

}  // namespace femtest
