// The engine's JSON method dispatch: registered methods first, then the built-in table of the
// engine, interface and project methods (the object methods are in EngineObjectMethods.cpp).

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>


#include <QJsonArray>
#include <QJsonParseError>
#include <QStringView>

#include "Application.h"
#include "PathKind.h"
#include "EngineModelConsole.h"
#include "EngineReplies.h"
#include "ExceptionHandler.h"
#include "Project.h"
#include "TypeInfo.h"

namespace KvEngine {

namespace {

struct BuiltIn {
  const char* name;
  bool readonly;
  const char* usage;
};

const BuiltIn kBuiltIns[] = {
    {"engine.ping", true, "args: {} -> {pong:true}"},
    {"engine.info", true, "args: {} -> diagnose snapshot"},
    {"engine.quit", true,
     "args: {} -> stops the IPC bus (handled by the KvmCli front-end, not dispatched)"},
    {"engine.busy", true,
     "args: {set?:bool} -> {busy:bool}; while busy, non-readonly methods are rejected"},
    {"api.describe", true, "args: {} -> {methods:[{method,readonly,usage}]}"},
    {"doc.list", true, "args: {} -> {docs:[names]}"},
    {"doc.new", false,
     "args: {name?:string, type?:string='Obj::Project'} -> {doc,type}; high-level packs may "
     "override to add templates"},
    {"doc.open", false, "args: {path:string}"},
    {"doc.save", false, "args: {doc?:name, path?:string} (no path -> save in place)"},
    {"doc.close", false, "args: {doc:name}"},
    {"doc.refresh", false, "args: {doc?:name} -> {refreshed:N, errors?:[...]}"},
    {"obj.list", true, "args: {doc?:name, type?:string} -> {objects:[{name,type,id,parent}]}"},
    {"obj.add", false,
     "args: {doc?:name, type:string, name?:string, parent?:groupName|'<none>'} -> "
     "{name,type,parent,attach}"},
    {"obj.remove", false, "args: {doc?:name, name:string}"},
    {"obj.props", true, "args: {doc?:name, name:string}"},
    {"obj.get", true, "args: {doc?:name, name:string, prop:string}"},
    {"obj.set", false,
     "args: {doc?:name, name:string, prop:string, value:string|number|bool}"},
    {"obj.refresh", false, "args: {doc?:name, name:string}"},
};

const BuiltIn* findBuiltIn(const std::string& name) {
  for (const BuiltIn& row : kBuiltIns) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

/// Whether every text of the value (member names included) is whole UTF-16. A JSON text may
/// escape half of a surrogate pair alone ("\ud800"), which stands for no character: the model
/// would take it as "?", and so a name of another project, object or property.
bool holdsWholeTexts(const QJsonValue& value) {
  if (value.isString()) return QStringView(value.toString()).isValidUtf16();
  if (value.isArray()) {
    const QJsonArray array = value.toArray();
    return std::all_of(array.begin(), array.end(), [](const QJsonValue& item) { return holdsWholeTexts(item); });
  }
  if (value.isObject()) {
    const QJsonObject object = value.toObject();
    for (auto member = object.begin(); member != object.end(); ++member) {
      if (!QStringView(member.key()).isValidUtf16() || !holdsWholeTexts(member.value())) return false;
    }
  }
  return true;
}

/// Parses an argument text: empty stands for an empty object; anything else must be an object.
bool parseArgs(const std::string& text, QJsonObject& args, std::string& fault) {
  if (text.empty()) {
    args = QJsonObject();
    return true;
  }
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error);
  if (error.error != QJsonParseError::NoError) {
    fault = error.errorString().toStdString() + " at offset " + std::to_string(error.offset);
    return false;
  }
  if (!document.isObject()) {
    fault = "arguments are not a JSON object";
    return false;
  }
  if (!holdsWholeTexts(document.object())) {
    fault = "a text holds half of a UTF-16 surrogate pair alone";
    return false;
  }
  args = document.object();
  return true;
}

/// The message of an exception caught by `catch (...)`.
std::string caughtMessage() {
  try {
    throw;
  } catch (const Viraz::ExceptionHandler& e) {
    const char* what = e.what();
    return std::string("Korvan exception: ") + (what && *what ? what : "?");
  } catch (const std::exception& e) {
    return std::string("dispatch exception: ") + e.what();
  } catch (const std::string& text) {
    return "dispatch exception: " + text;
  } catch (const char* text) {
    return std::string("dispatch exception: ") + (text ? text : "unknown");
  } catch (...) {
    return "dispatch exception: unknown";
  }
}

/// The members that a method reads as texts, beside "doc" and doc.save's "path" (refused with
/// messages of their own) and obj.add's "parent" (which must name a group). Given as another JSON
/// type they would read as left out: doc.new would make a project of the default type, obj.add
/// an object of a name of its own and obj.list would list every object, each as a success.
struct TextMembers {
  const char* method;
  const char* keys[2];
};

const TextMembers kTextMembers[] = {
    {"doc.new", {"name", "type"}},
    {"doc.open", {"path", nullptr}},
    {"obj.list", {"type", nullptr}},
    {"obj.add", {"type", "name"}},
    {"obj.remove", {"name", nullptr}},
    {"obj.props", {"name", nullptr}},
    {"obj.get", {"name", "prop"}},
    {"obj.set", {"name", "prop"}},
    {"obj.refresh", {"name", nullptr}},
};

/// The first member the method reads as a text that is there but holds none (null counts as
/// left out), or null.
const char* memberOfNoText(const std::string& method, const QJsonObject& args) {
  for (const TextMembers& row : kTextMembers) {
    if (method != row.method) continue;
    for (const char* key : row.keys) {
      if (key && reply::holds_no_text(args, key)) return key;
    }
  }
  return nullptr;
}

bool hasControlCharacters(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

QJsonArray projectNames() {
  QJsonArray names;
  Obj::Application* app = Obj::Application::_pcSingleton;
  for (Obj::Project* project : app->get_projects()) {
    const char* name = app->get_project_name(project);
    names.append(QString::fromUtf8(name ? name : ""));
  }
  return names;
}

}  // namespace

/// The project named by "doc", or the current one; null with the lookup's message.
static Obj::Project* lookupProject(const QJsonObject& args, std::string& message) {
  const std::string doc = reply::text(args, "doc");
  Obj::Application* app = Obj::Application::_pcSingleton;
  Obj::Project* project = doc.empty()              ? app->get_current_project()
                          : reply::holds_zero(doc) ? nullptr
                                                   : app->get_project(doc.c_str());
  if (!project) {
    message = doc.empty() ? std::string("no current project (pass 'doc')") : "project not found: " + doc;
  }
  return project;
}

int EngineHost::runRegistered(const RegisteredMethod& entry, const std::string& args,
                              std::string& out) {
  if (busy_ && !entry.readonly) {
    return reply::error(out, 5,
                        "engine busy: only read-only methods allowed while solving/scripting (" +
                            entry.name + " is not read-only)");
  }
  std::string text = args.empty() ? std::string("{}") : args;
  QJsonObject parsed;
  std::string fault;
  if (!parseArgs(text, parsed, fault)) return reply::error(out, 3, "bad JSON args: " + fault);
  char* handed = nullptr;
  int result = 0;
  const unsigned long long serial = last_error_serial();
  // The callback is the embedding program's code: nothing it throws may cross the C entry
  // points, so it is caught here and reported like a failure inside the engine.
  try {
    result = entry.callback(text.c_str(), &handed);
  } catch (...) {
    std::free(handed);
    return reply::error(out, 6, caughtMessage());
  }
  out = handed ? std::string(handed) : std::string("{}");
  std::free(handed);
  // A failure replaces the last error. One that the method set itself (or an engine call of
  // its own did) stays; otherwise the text would be that of an earlier, unrelated call, which
  // the caller (the local server among them) would give as the reason for this failure.
  if (result != 0 && serial == last_error_serial()) {
    const QJsonValue own =
        QJsonDocument::fromJson(QByteArray::fromStdString(out)).object().value("error");
    const std::string text = own.isString() ? own.toString().toStdString() : std::string();
    set_last_error(text.empty() ? entry.name + " failed with code " + std::to_string(result) : text);
  }
  return result;
}

int EngineHost::dispatch(const std::string& method, const std::string& args, std::string& out,
                         bool core_only) {
  if (!core_only) {
    // A copy: the callback may register methods and so move the table.
    const auto& methods = registered_methods();
    for (std::size_t i = 0; i < methods.size(); ++i) {
      if (methods[i].name == method) {
        const RegisteredMethod entry = methods[i];
        return runRegistered(entry, args, out);
      }
    }
  }
  const BuiltIn* row = findBuiltIn(method);
  if (!row) return reply::error(out, 5, "unknown method: " + method);
  if (busy_ && !row->readonly) {
    return reply::error(out, 5,
                        "engine busy: only read-only methods allowed while solving/scripting (" +
                            method + " is not read-only)");
  }
  QJsonObject parsed;
  std::string fault;
  if (!parseArgs(args, parsed, fault)) return reply::error(out, 3, "bad JSON args: " + fault);
  if (method == "engine.busy") {
    // Only true or false switches the rule: read as false, any other value (1, "true") would
    // switch it off where the client meant it on, and changes would go on during a run. Null
    // stands for a "set" left out.
    const QJsonValue set = parsed.value("set");
    if (!set.isUndefined() && !set.isNull()) {
      if (!set.isBool()) return reply::error(out, 3, "engine.busy: 'set' must be true or false");
      busy_ = set.toBool();
    }
    QJsonObject result;
    result.insert("busy", busy_);
    return reply::success(out, result);
  }
  try {
    return runBuiltIn(method, parsed, out);
  } catch (...) {
    return reply::error(out, 6, caughtMessage());
  }
}

int EngineHost::runBuiltIn(const std::string& method, const QJsonObject& args, std::string& out) {
  // The local server answers engine.quit itself and stops; the engine has nothing to stop, and
  // the project methods below would answer it with a reason that has nothing to do with it.
  if (method == "engine.quit") {
    return reply::error(out, 5, "engine.quit: only the local server (KvmCli --serve) stops on it");
  }
  if (method == "engine.ping") {
    QJsonObject result;
    result.insert("pong", true);
    result.insert("mode", mode_ == 0 ? "gui" : "batch");
    result.insert("initialized", app_initialized_);
    return reply::success(out, result);
  }
  if (method == "engine.info") {
    const std::string snapshot = diagnose_json();
    return reply::success(
        out, QJsonDocument::fromJson(QByteArray::fromStdString(snapshot)).object());
  }
  if (method == "api.describe") {
    const auto& registered = registered_methods();
    auto isRegistered = [&](const char* name) {
      for (const RegisteredMethod& entry : registered) {
        if (entry.name == name) return true;
      }
      return false;
    };
    QJsonArray list;
    auto add = [&](const std::string& name, bool readonly, const std::string& usage) {
      QJsonObject item;
      item.insert("method", QString::fromStdString(name));
      item.insert("readonly", readonly);
      item.insert("usage", QString::fromStdString(usage));
      list.append(item);
    };
    for (const BuiltIn& row : kBuiltIns) {
      if (!isRegistered(row.name)) add(row.name, row.readonly, row.usage);
    }
    for (const RegisteredMethod& entry : registered) add(entry.name, entry.readonly, entry.usage);
    QJsonObject result;
    result.insert("protocol", 3);
    result.insert("methods", list);
    return reply::success(out, result);
  }
  if (!app_initialized_ || !Obj::Application::_pcSingleton) {
    return reply::error(out, 5, "engine not initialized: call KvEngine_init first");
  }
  Obj::Application* app = Obj::Application::_pcSingleton;
  if (const char* key = memberOfNoText(method, args)) {
    return reply::error(out, 3, method + ": '" + key + "' must be a string");
  }

  if (method == "doc.list") {
    QJsonObject result;
    result.insert("docs", projectNames());
    return reply::success(out, result);
  }
  if (method == "doc.new") {
    if (!model_types_initialized_) return reply::error(out, 5, "call KvEngine_init_model_types first");
    // The application reduces a name to the characters project names allow, but takes it as
    // a C text: a zero character is reduced here, as it would be there, instead of ending it.
    std::string name = reply::text(args, "name");
    std::replace(name.begin(), name.end(), '\0', '_');
    std::string type = reply::text(args, "type");
    if (type.empty()) type = "Obj::Project";
    const std::string projectName =
        app->get_unique_project_name(name.empty() ? "UnnamedProject" : name.c_str());
    void* made =
        reply::holds_zero(type) ? nullptr : Viraz::TypeInfo::build_instance_by_name(type.c_str(), true);
    if (!made) return reply::error(out, 5, "unknown project type: " + type);
    auto* instance = static_cast<Viraz::RootClass*>(made);
    auto* project = dynamic_cast<Obj::Project*>(instance);
    if (!project || !instance->getTypeId().is_inherited_from(Obj::Project::getClassTypeId())) {
      delete instance;
      return reply::error(out, 5, "'" + type + "' is not a project type");
    }
    project->setInternalName(projectName);
    app->create_project(project);
    Obj::Project* registered = app->get_project(projectName.c_str());
    if (!registered) return reply::error(out, 2, "create_project registration failed");
    // The application makes only FEM and molecular-dynamics projects current by themselves; the
    // calls that follow without "doc" would otherwise add to, change or close the project that
    // was current before (or find none) rather than the one just made.
    if (app->get_current_project() != registered) app->set_current_project(registered);
    const char* listed = app->get_project_name(registered);
    QJsonObject result;
    result.insert("doc", QString::fromUtf8(listed ? listed : projectName.c_str()));
    result.insert("type", QString::fromUtf8(registered->getTypeId().get_name()));
    return reply::success(out, result);
  }
  if (method == "doc.open") {
    const std::string path = reply::text(args, "path");
    if (path.empty()) return reply::error(out, 3, "doc.open: 'path' required");
    if (hasControlCharacters(path)) {
      return reply::error(out, 3, "doc.open: the path holds control characters");
    }
    // Only an existing regular file: opening a FIFO or a device would block or read forever.
    if (Viraz::path_kind(path) != Viraz::PathKind::Regular) {
      return reply::error(out, 2, "doc.open: not an existing regular file: " + path);
    }
    const std::vector<Obj::Project*> before = app->get_projects();
    const char* currentFile = app->getApplicationFile();
    const std::string previousFile = currentFile ? currentFile : "";
    ModelConsole console;
    if (!app->resume_from_file(Obj::AppDPHdf5DB, path.c_str())) {
      return reply::error(out, 2, console.explain("resume_from_file failed: " + path));
    }
    // The projects just read finish their reading (links, group members); those that were
    // open before are left as they are.
    std::size_t read = 0;
    for (Obj::Project* project : app->get_projects()) {
      if (std::find(before.begin(), before.end(), project) == before.end()) {
        project->ExecuteAfterResume();
        ++read;
      }
    }
    // The model refuses a file whose projects are all of classes this program does not know (a
    // FEM study opened where the FEM model is not loaded); one whose projects it passes over
    // all the same (a class it knows but cannot make) opens nothing either, yet the model makes
    // it the file that a save in place writes: the next save of any project open here would
    // write over it.
    if (read == 0 && console.warned()) {
      app->setApplicationFile(previousFile.c_str());
      return reply::error(
          out, 2, console.explainWarnings("resume_from_file failed: " + path + ": none of its projects can be opened"));
    }
    QJsonObject result;
    result.insert("docs", projectNames());
    console.addNotes(result);
    return reply::success(out, result);
  }
  // A project named by anything but a text names none: the method would close, change or save
  // the current project instead.
  if (reply::holds_no_text(args, "doc")) {
    return reply::error(out, 3, "'doc' must be a project name (a string)");
  }
  if (method == "doc.save") {
    std::string message;
    if (!lookupProject(args, message)) return reply::error(out, 2, message);
    // Likewise a path that is no text: the save would go over the current file.
    if (reply::holds_no_text(args, "path")) {
      return reply::error(out, 3, "doc.save: 'path' must be a string");
    }
    std::string path = reply::text(args, "path");
    if (path.empty()) {
      const char* current = app->getApplicationFile();
      path = current ? current : "";
    }
    if (path.empty()) return reply::error(out, 3, "doc.save: no file yet, pass 'path'");
    if (hasControlCharacters(path)) {
      return reply::error(out, 3, "doc.save: the path holds control characters");
    }
    const std::string suffix = ".kvdb";
    if (path.size() <= suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0 ||
        path[path.size() - suffix.size() - 1] == '/') {
      return reply::error(out, 3, "doc.save: the path must name a \".kvdb\" file: " + path);
    }
    // A link that leads to a regular file is saved through: the file it names gets the save and
    // the link stays, as when a project opened through a link is saved in place. A link that
    // leads nowhere, or in a loop, is refused like anything else that is not a regular file.
    if (const Viraz::PathKind kind = Viraz::path_kind(path);
        kind != Viraz::PathKind::Regular && kind != Viraz::PathKind::Missing &&
        kind != Viraz::PathKind::Unexaminable) {
      return reply::error(out, 2, "doc.save: the path exists and is not a regular file: " + path);
    }
    ModelConsole console;
    // The model's save throws its reason where it cannot create the file (a file its user may
    // not write) or an object cannot write its own (a shape or mesh file beside the project
    // file): as a text, or as the model's exception. Either is a failed save like any other,
    // not a fault of the engine.
    std::string thrown;
    bool saved = false;
    try {
      saved = app->save_as_file(Obj::AppDPHdf5DB, path.c_str());
    } catch (const std::string& text) {
      thrown = text;
    } catch (const char* text) {
      thrown = text ? text : "";
    } catch (const Viraz::ExceptionHandler& error) {
      thrown = error.what() ? error.what() : "";
      // The model's texts may start as its console lines do.
      const std::string prefix = "Error: ";
      if (thrown.compare(0, prefix.size(), prefix) == 0) thrown.erase(0, prefix.size());
    }
    if (!saved) {
      const std::string failed = "save_as_file failed: " + path;
      return reply::error(out, 2, console.explain(thrown.empty() ? failed : failed + ": " + thrown));
    }
    QJsonObject result;
    result.insert("saved", QString::fromStdString(path));
    // What the save told besides (a project folder that stays where it is, the file saved
    // without it) is the caller's to know, as for an open.
    console.addNotes(result);
    return reply::success(out, result);
  }
  if (method == "doc.close") {
    std::string name = reply::text(args, "doc");
    if (name.empty()) {
      std::string message;
      Obj::Project* project = lookupProject(args, message);
      if (!project) return reply::error(out, 2, message);
      const char* registered = app->get_project_name(project);
      name = registered ? registered : "";
    }
    if (reply::holds_zero(name) || !app->close_project(name.c_str())) {
      return reply::error(out, 2, "close_project failed: " + name);
    }
    QJsonObject result;
    result.insert("closed", QString::fromStdString(name));
    return reply::success(out, result);
  }

  std::string message;
  Obj::Project* project = lookupProject(args, message);
  if (!project) return reply::error(out, 2, message, false);
  if (method == "doc.refresh") {
    project->refresh();
    QJsonArray errors;
    const std::vector<Obj::ProjectObject*> objects = project->get_objects();
    for (Obj::ProjectObject* object : objects) {
      const char* detail = project->get_error_detail(object);
      if (detail && *detail) errors.append(QString::fromUtf8(detail));
    }
    QJsonObject result;
    result.insert("refreshed", static_cast<qint64>(objects.size()));
    if (!errors.isEmpty()) result.insert("errors", errors);
    return reply::success(out, result);
  }
  return runObjectMethod(method, project, args, out);
}

}  // namespace KvEngine
