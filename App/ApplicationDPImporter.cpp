#include "ApplicationDPImporter.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <type_traits>

#include "Application.h"
#include "ApplicationDPExporter.h"
#include "Console.h"
#include "DataPersistenceAttribute.h"
#include "ExceptionHandler.h"
#include "Hdf5Attribute.h"
#include "Hdf5File.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileSave.h"
#include "Hdf5Group.h"
#include "Hdf5Resource.h"
#include "IsolatedRead.h"
#include "ObjectGraph.h"
#include "PreferenceManager.h"
#include "Project.h"
#include "ProjectObject.h"
#include "TypeInfo.h"
#include "UnitsHub.h"

namespace Obj {

namespace {

/// The newest major format version this reader understands.
constexpr unsigned int kFormatMajorVersion = 3;

/// What the trial read of a file that cannot be opened as an HDF5 file hands back.
constexpr const char* kNotOpened = "not opened";

bool fail(const std::string& text) {
  Viraz::MsgConsoleSingleton::Instance().Error("Error: %s\n", text.c_str());
  return false;
}

void warn(const std::string& text) {
  Viraz::MsgConsoleSingleton::Instance().Warning("Warning: %s\n", text.c_str());
}

/// A text attribute, or empty text when it is missing or holds another type.
std::string textOf(const Hdf5Element* element, const std::string& name) {
  const Hdf5Attribute* attribute = element ? element->getAttribute(name) : nullptr;
  const std::string* text = attribute ? attribute->getVariant().getPointerToValue<std::string>() : nullptr;
  return text ? *text : std::string();
}

/// The value of the unsigned integer attribute `name` of the file's descriptor, read from the
/// file `file` itself: the tree holds no value of an unsigned 64-bit integer (h5py's numpy.uint64),
/// entering it empty. None when it is no single unsigned integer or cannot be read.
std::optional<unsigned long long> storedUnsignedNumber(hid_t file, const char* name) {
  if (file < 0) return std::nullopt;
  Hdf5ErrorHandlerResource quiet;
  Hdf5AttributeResource attribute(H5Aopen_by_name(file, "/KVDBFormatDescriptor", name, H5P_DEFAULT, H5P_DEFAULT));
  if (*attribute < 0) return std::nullopt;
  Hdf5TypeResource type(H5Aget_type(*attribute));
  Hdf5DataSpaceResource space(H5Aget_space(*attribute));
  if (*type < 0 || *space < 0 || H5Tget_class(*type) != H5T_INTEGER || H5Tget_sign(*type) != H5T_SGN_NONE ||
      H5Sget_simple_extent_npoints(*space) != 1)
    return std::nullopt;
  unsigned long long number = 0;
  if (H5Aread(*attribute, H5T_NATIVE_ULLONG, &number) < 0) return std::nullopt;
  return number;
}

/// The format version number `name` of the file's descriptor stored as an integer of any width
/// or sign (another writer than ours may store it so); none when it is missing, no integer or
/// below zero.
std::optional<unsigned long long> storedVersionNumber(const Hdf5Group* root, hid_t file, const char* name) {
  const Hdf5Element* header = root ? root->getElement("KVDBFormatDescriptor") : nullptr;
  const Hdf5Attribute* attribute = header ? header->getAttribute(name) : nullptr;
  if (!attribute) return std::nullopt;
  const auto& value = attribute->getVariant();
  std::optional<unsigned long long> number;
  const auto take = [&](auto kind) {
    using T = decltype(kind);
    const T* stored = value.template getPointerToValue<T>();
    if (!stored || number) return;
    if constexpr (std::is_signed_v<T>)
      if (*stored < 0) return;
    number = static_cast<unsigned long long>(*stored);
  };
  take(char{}), take(static_cast<unsigned char>(0)), take(short{}), take(static_cast<unsigned short>(0));
  take(int{}), take(0u), take(0L);
  if (!number && !value.isValid()) number = storedUnsignedNumber(file, name);
  return number;
}

/// A section of the root ("Units", "Tree"): 0 present with a non-empty text "Msg", 3 the
/// group or its "Msg" missing, 2 anything else.
int sectionState(const Hdf5Group* root, const char* name) {
  const Hdf5Element* section = root ? root->getElement(name) : nullptr;
  if (!dynamic_cast<const Hdf5Group*>(section)) return section ? 2 : 3;
  const Hdf5Attribute* message = section->getAttribute("Msg");
  if (!message) return 3;
  const std::string* text = message->getVariant().getPointerToValue<std::string>();
  return text && !text->empty() ? 0 : 2;
}

/// Whether a registered class of that name exists and derives from `base`.
enum class ClassKind { Unknown, WrongKind, Fits };
ClassKind classKind(const std::string& name, Viraz::TypeInfo base) {
  const Viraz::TypeInfo type = Viraz::TypeInfo::get_type_from_name(name.c_str());
  if (type.is_bad()) return ClassKind::Unknown;
  return type.is_inherited_from(base) ? ClassKind::Fits : ClassKind::WrongKind;
}

bool isObjectGroupName(const std::string& name) {
  return name.size() > 3 && name.compare(0, 3, "Obj") == 0 &&
         std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// One project group of the tree, as read before anything is created.
struct StoredProject {
  std::string member;
  std::string classType;
  unsigned int id = 0;
  std::string name;
  std::string label;
  /// The project's id followed by the ids of its objects.
  std::vector<unsigned int> ids;
};

/// Why the id of the group at `path` cannot be taken as it is stored, empty when it can: one
/// that is missing, of no integer type that is read (text, a float, an unsigned 64-bit integer),
/// or a 64-bit one outside the 32 bits of an id, which the reading would cut to another id.
std::string idFault(const Hdf5Group* group, const std::string& path) {
  const Hdf5Attribute* attribute = group->getAttribute("ID");
  if (!attribute) return "its group " + path + " stores no id";
  const Hdf5Value& value = attribute->getVariant();
  if (const long* wide = value.getPointerToValue<long>()) {
    if (*wide < 0 || *wide > static_cast<long>(std::numeric_limits<unsigned int>::max()))
      return "its group " + path + " stores the id " + std::to_string(*wide) + ", which is no object id";
    return {};
  }
  if (value.getPointerToValue<unsigned int>() || value.getPointerToValue<int>()) return {};
  return "its group " + path + " stores an id that is no integer of the kinds it reads (32-bit, or 64-bit with a sign)";
}

/// Collects the ids of the object groups below a group, at every depth; false, with the reason,
/// for an id that cannot be read.
bool collectObjectIds(const Hdf5Group* group, const std::string& path, std::vector<unsigned int>& ids,
                      std::string& reason) {
  for (const Hdf5Element* element : group->getElements()) {
    const auto* child = dynamic_cast<const Hdf5Group*>(element);
    if (!child || !isObjectGroupName(child->getName())) continue;
    const std::string where = path + "/" + child->getName();
    reason = idFault(child, where);
    if (!reason.empty()) return false;
    ids.push_back(ApplicationDPImporter::resumeUInt(child, "ID"));
    if (!collectObjectIds(child, where, ids, reason)) return false;
  }
  return true;
}

/// The project groups of a file's tree that a read creates projects from, with their ids.
/// False, with the reason, for what no read can open: a project without a name, a name or an
/// id stored twice, an id 0 and an id that leaves no room for the ids of new objects. Groups
/// of classes that are unknown or no project are passed over, each said in `skipped` when given.
bool indexTree(const Hdf5Group* tree, std::vector<StoredProject>& projects, std::string& reason,
               std::vector<std::string>* skipped) {
  projects.clear();
  if (!tree) {
    reason = "it has no tree";
    return false;
  }
  std::set<unsigned int> ids;
  std::set<std::string> names;
  for (const Hdf5Element* element : tree->getElements()) {
    const auto* group = dynamic_cast<const Hdf5Group*>(element);
    if (!group) continue;
    StoredProject project{group->getName(),
                          textOf(group, "ClassType"),
                          ApplicationDPImporter::resumeUInt(group, "ID"),
                          textOf(group, "InternalName"),
                          textOf(group, "Label"),
                          {}};
    const ClassKind kind = classKind(project.classType, Project::getClassTypeId());
    if (kind != ClassKind::Fits) {
      if (skipped) {
        skipped->push_back("The project group /Tree/" + project.member + " holds " +
                           (kind == ClassKind::Unknown ? "a class that is not known"
                                                       : "a class that is no project") +
                           " ('" + project.classType + "') and is skipped.");
      }
      continue;
    }
    if (project.name.empty()) {
      reason = "its project group /Tree/" + project.member + " has no name";
      return false;
    }
    if (!names.insert(project.name).second) {
      reason = "it stores the project name '" + project.name + "' twice";
      return false;
    }
    const std::string path = "/Tree/" + project.member;
    reason = idFault(group, path);
    if (!reason.empty()) return false;
    project.ids.push_back(project.id);
    if (!collectObjectIds(group, path, project.ids, reason)) return false;
    for (unsigned int id : project.ids) {
      if (id == 0) {
        reason = "it stores an id 0";
        return false;
      }
      if (id > nsGraph::Graph::lastObjectId) {
        reason = "it stores the id " + std::to_string(id) + ", which is above the largest id " +
                 std::to_string(nsGraph::Graph::lastObjectId) +
                 " and leaves no room for the ids of new objects";
        return false;
      }
      if (!ids.insert(id).second) {
        reason = "it stores the id " + std::to_string(id) + " twice";
        return false;
      }
    }
    projects.push_back(project);
  }
  return true;
}

/// The unit system of the units hub and the unit settings, as a file's "Units" changes them:
/// taken before they are read and put back when the file is refused.
class UnitsState {
 public:
  UnitsState() {
    if (kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton) {
      mHub = true;
      mSystems = hub->systems;
    }
    if (Viraz::PreferenceManager* preferences = Application::getPrefMgr()) {
      for (Viraz::KV_SETTING key : kKeys) mSettings.emplace_back(key, preferences->getString(key));
    }
  }
  /// Whether the units hub now holds another unit system or unit choice than it did.
  bool changed() const {
    const kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
    if (!hub || !mHub) return false;
    return hub->systems.system != mSystems.system || hub->systems.temperature != mSystems.temperature ||
           hub->systems.angle != mSystems.angle || hub->systems.angularVelocity != mSystems.angularVelocity;
  }
  void restore() const {
    if (kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton; hub && mHub) hub->systems = mSystems;
    if (Viraz::PreferenceManager* preferences = Application::getPrefMgr()) {
      for (const auto& [key, text] : mSettings)
        if (preferences->getString(key) != text) preferences->set(key, text, true);
    }
  }

 private:
  static constexpr Viraz::KV_SETTING kKeys[] = {
      Viraz::KV_SETTING::KV_GENERAL_SYSTEM_UNITS, Viraz::KV_SETTING::KV_GENERAL_ANGULARVELOCITY_UNITS,
      Viraz::KV_SETTING::KV_GENERAL_ANGLE_UNITS, Viraz::KV_SETTING::KV_GENERAL_TEMPERATURE_UNITS};
  bool mHub = false;
  kvUnit::UnitSystemsDS mSystems;
  std::vector<std::pair<Viraz::KV_SETTING, QString>> mSettings;
};

/// The first unit attribute of the file's "Units" section that is there but holds no text (a
/// number, a list): it names no unit, so the units of the file's values are not known. Empty
/// when each is a text or missing (a file that leaves a unit out is read in the session's).
std::string unitAttributeWithoutText(const Hdf5Group* root) {
  const Hdf5Element* section = root ? root->getElement("Units") : nullptr;
  if (!section) return std::string();
  for (const char* name : {"systemUnits", "angleUnits", "angularVelocityUnits", "temperatureUnits"}) {
    const Hdf5Attribute* attribute = section->getAttribute(name);
    if (attribute && !attribute->getVariant().getPointerToValue<std::string>()) return name;
  }
  return std::string();
}

/// Empty when the units hub took every unit text of the file's "Units" section, else what it
/// did not know, quoted: the file's values are in units this program cannot convert from.
std::string unknownUnits(const Hdf5Group* root) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const Hdf5Element* section = root ? root->getElement("Units") : nullptr;
  if (!hub || !section) return std::string();
  const std::string system = textOf(section, "systemUnits");
  if (!system.empty() && hub->getSystemUnitsShortLabel() != system) return "the unit system '" + system + "'";
  const std::string angle = textOf(section, "angleUnits");
  if (!angle.empty() && hub->getUnitAngleLabel().toStdString() != angle) return "the angle unit '" + angle + "'";
  const std::string spin = textOf(section, "angularVelocityUnits");
  if (!spin.empty() && hub->getUnitAngularVelocityLabel().toStdString() != spin)
    return "the angular velocity unit '" + spin + "'";
  // The U.S. systems imply Fahrenheit and Rankine whatever the stored choice says.
  const std::string temperature = textOf(section, "temperatureUnits");
  static const std::set<std::string> temperatures = {"Celsius", "Fahrenheit", "Kelvin", "Rankine"};
  if (!temperature.empty() && !temperatures.count(temperature)) return "the temperature unit '" + temperature + "'";
  return std::string();
}

/// Empty unless the file names a temperature unit and the unit system the units hub now holds
/// (the file's, or the session's where the file names none) gives its temperatures on another
/// scale: the metric systems measure them in Celsius or kelvin, one U.S. system in Fahrenheit and
/// the other in Rankine whatever the stored choice says, so the file's temperatures cannot be
/// read in it. Then the reason, naming both.
std::string temperatureScaleOutsideSystem(const Hdf5Group* root) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const Hdf5Element* section = root ? root->getElement("Units") : nullptr;
  if (!hub || !section) return std::string();
  const std::string temperature = textOf(section, "temperatureUnits");
  if (temperature.empty()) return std::string();
  const std::string held = hub->getUnitTemperatureLabel().toStdString();
  if (held == temperature) return std::string();
  const std::string system = hub->getSystemUnitsShortLabel();
  return "its temperatures in " + temperature + ", which the unit system" + (system.empty() ? "" : " '" + system + "'") +
         " does not measure them in" + (held.empty() ? std::string() : " (it takes " + held + ")");
}

}  // namespace

bool ApplicationDPImporter::checkTree(const Hdf5Group* tree, std::string& reason) {
  std::vector<StoredProject> projects;
  return indexTree(tree, projects, reason, nullptr);
}

ApplicationDPImporter::ApplicationDPImporter(Application* application) : mApplication(application) {}

bool ApplicationDPImporter::resume_jsonDB(const std::string&) { return false; }

bool ApplicationDPImporter::getFileHandle(const std::string& path, hid_t& handle,
                                          Hdf5FileResource& resource) {
  Hdf5ErrorHandlerResource quiet;
  if (*resource < 0 && H5Fis_hdf5(path.c_str()) > 0) {
    resource = Hdf5FileResource(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT));
  }
  handle = *resource;
  return handle >= 0;
}

bool ApplicationDPImporter::getAttributeFromGroup(const Hdf5Group* group,
                                                  DataPersistenceAttribute& record) {
  if (!group) return false;
  const char* required[] = {"Version", "ID", "ClassType", "Label", "Suppressed"};
  for (const char* name : required) {
    if (!group->getAttribute(name)) return false;
  }
  const Hdf5Value& version = group->getAttribute("Version")->getVariant();
  // The id as the check of the file's ids takes it (indexTree), of every stored integer type: an
  // object whose id that check let through is read with it.
  const unsigned int idValue = resumeUInt(group, "ID");
  const char* suppressed = group->getAttribute("Suppressed")->getVariant().getPointerToValue<char>();
  const Hdf5Attribute* childAttribute = group->getAttribute("IsChild");
  const char* isChild = childAttribute ? childAttribute->getVariant().getPointerToValue<char>() : nullptr;
  const unsigned int* versionValue = version.getPointerToValue<unsigned int>();
  record.setData(versionValue ? *versionValue : 0, idValue, textOf(group, "ClassType"),
                 textOf(group, "Label"), suppressed ? *suppressed : 0, isChild ? *isChild : 0);
  return true;
}

bool ApplicationDPImporter::parseDocumentObjects(Hdf5FileReader& reader, const std::string& path,
                                                 Project* project,
                                                 std::vector<ProjectObject*>* created) {
  const std::vector<Hdf5Element*>* elements = reader.getElements(path);
  if (!elements || !project) return false;
  struct Stored {
    std::string member;
    DataPersistenceAttribute record;
  };
  std::vector<Stored> stored;
  for (const Hdf5Element* element : *elements) {
    const auto* group = dynamic_cast<const Hdf5Group*>(element);
    if (!group || !isObjectGroupName(group->getName())) continue;
    Stored entry{group->getName(), DataPersistenceAttribute()};
    if (!getAttributeFromGroup(group, entry.record)) {
      warn("The object group " + path + "/" + entry.member +
           " lacks its common attributes and is skipped.");
      continue;
    }
    stored.push_back(entry);
  }
  std::stable_sort(stored.begin(), stored.end(), [](const Stored& a, const Stored& b) {
    return a.record.getID() < b.record.getID();
  });
  for (const Stored& entry : stored) {
    const std::string& type = entry.record.getClassType();
    const ClassKind kind = classKind(type, ProjectObject::getClassTypeId());
    if (kind != ClassKind::Fits) {
      warn("The object group " + path + "/" + entry.member + " holds a " +
           (kind == ClassKind::Unknown ? "class that is not known" : "class that is no project object") +
           " ('" + type + "') and is skipped.");
      continue;
    }
    if (entry.record.getID() == 0 || project->get_object(entry.record.getID())) {
      warn("The object group " + path + "/" + entry.member + " has an id that is not free and is skipped.");
      continue;
    }
    ProjectObject* object = project->add_object(entry.record);
    if (!object) continue;
    if (created) created->push_back(object);
    object->resume(reader, path + "/" + entry.member);
  }
  return true;
}

bool ApplicationDPImporter::resume_hdf5DB(const std::string& path) {
  // The HDF5 library itself can crash or go round for ever on a damaged file (a damaged global
  // heap under a variable-length string), which no check made before the read rules out: the
  // file's tree is read once in a child process within limits before it is read here. A file
  // the child cannot read whole is refused on its word, without being opened here: the library
  // keeps part of what it read of a damaged object to the end of the process.
  const std::string notProjectFile = "The file " + path + " is not a project file that can be opened.";
  // The project file and the files beside it (shapes, meshes, materials) are read as one set:
  // no save commits another set meanwhile, and one killed part way is carried out first.
  const Hdf5FileSave::ReadHold set(path);
  // A save of the file killed while it moved the project folders left them aside: the file
  // that stands there gets its own back.
  ApplicationDPExporter::putBackAfterKilledSaves(path);
  {
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    const Viraz::IsolatedOutcome trial = Viraz::runIsolated(
        [&](std::string& out) {
          Hdf5ErrorHandlerResource quiet;
          Hdf5File probe(path);
          if (probe.readFileData("/")) return true;
          // No load error: the file could not be opened as an HDF5 file at all.
          out = probe.getLoadError().empty() ? std::string(kNotOpened) : probe.getLoadError();
          return false;
        },
        Viraz::IsolatedLimits::forFile(sizeError ? 0 : size));
    using O = Viraz::IsolatedOutcome;
    // The outcome's own words take the file as their subject; here the library is, which is
    // what went wrong on the file.
    const std::string library = "The project file " + path + " cannot be read: the HDF5 library ";
    if (trial.kind == O::TimedOut) return fail(library + "did not read it within the time allowed.");
    if (trial.kind == O::Ended && trial.code == 5) return fail(library + "ended the reading process.");
    if (trial.kind == O::Crashed || trial.kind == O::Ended || trial.kind == O::TooLarge)
      return fail(library + trial.describe() + ".");
    if (trial.kind == O::Refused)
      return fail(trial.data == kNotOpened ? notProjectFile
                                           : "The project file " + path + " cannot be read: " + trial.data + ".");
  }
  Hdf5FileResource resource(-1);
  hid_t handle = -1;
  if (!getFileHandle(path, handle, resource)) return fail(notProjectFile);
  Hdf5File file(path, handle);
  {
    Hdf5ErrorHandlerResource quiet;
    if (!file.readFileData("/")) {
      const std::string& why = file.getLoadError();
      return fail("The project file " + path + " cannot be read" + (why.empty() ? "" : ": " + why) + ".");
    }
  }
  Hdf5FileReader reader(file);
  mReader = &reader;
  struct ClearReader {
    Hdf5FileReader*& reader;
    ~ClearReader() { reader = nullptr; }
  } clearReader{mReader};

  reader.parseFileHeader();
  const KVDBFormatDescriptor& descriptor = reader.getFormatDescriptor();
  // The descriptor takes its versions as unsigned 32-bit numbers only; a newer format whose
  // versions are stored as another kind of integer is refused all the same (it was opened
  // without a word, and saving it back wrote what this program did not read).
  const std::optional<unsigned long long> major =
      descriptor.isValidKVDBFile() ? descriptor.getVersion().mMajor
                                   : storedVersionNumber(reader.getRootGroup(), handle, "FormatMajorVersion");
  if (major && *major > kFormatMajorVersion) {
    const std::optional<unsigned long long> minor =
        descriptor.isValidKVDBFile() ? descriptor.getVersion().mMinor
                                     : storedVersionNumber(reader.getRootGroup(), handle, "FormatMinorVersion");
    return fail("The project file " + path + " was written in format " + std::to_string(*major) +
                (minor ? "." + std::to_string(*minor) : std::string()) +
                ", which is newer than this program can read.");
  }
  const Hdf5Group* root = reader.getRootGroup();
  const int units = sectionState(root, "Units");
  // A units header that is missing, has no message, or whose message is empty or no text says
  // nothing about the units of the values: the file opens in the session's units, and that is
  // told whichever of these it is.
  if (units != 0) {
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: Resumed project contains no Units information. Default unit system is applied.\n");
  }
  if (sectionState(root, "Tree") != 0) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Resumed project contains no Tree information. \n");
    return false;
  }

  // Read what the tree holds before anything is created, and refuse what cannot be opened
  // beside the projects that are open.
  std::vector<StoredProject> projects;
  std::string reason;
  std::vector<std::string> skipped;
  const bool indexed = indexTree(dynamic_cast<const Hdf5Group*>(root->getElement("Tree")), projects, reason, &skipped);
  // A file of projects that are all passed over opens nothing: it is refused before its units
  // reach the session, and before it becomes the file that a save in place writes over.
  if (indexed && projects.empty() && !skipped.empty()) {
    std::string text = "The project file " + path + " cannot be opened: none of its projects can be opened:";
    for (const std::string& line : skipped) text += " " + line;
    return fail(text);
  }
  for (const std::string& line : skipped) warn(line);
  if (!indexed) return fail("The project file " + path + " cannot be opened: " + reason + ".");
  for (const StoredProject& project : projects) {
    if (mApplication->get_project(project.name.c_str())) {
      return fail("The project name '" + project.name + "' of the file is already in use.");
    }
    for (unsigned int id : project.ids) {
      if (mApplication->is_id_in_use(id)) {
        return fail("The id " + std::to_string(id) + " of the project file is already in use.");
      }
    }
  }

  // A file that is refused below leaves the units as they were.
  const UnitsState unitsBefore;
  const std::vector<Project*> open = mApplication->get_projects();
  if (units == 0) {
    const std::string textless = unitAttributeWithoutText(root);
    if (!textless.empty()) {
      return fail("The project file " + path + " cannot be opened: its unit attribute /Units/" + textless +
                  " holds no text, so the units of its values are not known.");
    }
    mApplication->resumeUnits(reader, "/Units");
    const std::string unknown = unknownUnits(root);
    if (!unknown.empty()) {
      unitsBefore.restore();
      return fail("The project file " + path + " cannot be opened: it stores its values in " + unknown +
                  ", which this program does not know.");
    }
    const std::string scale = temperatureScaleOutsideSystem(root);
    if (!scale.empty()) {
      unitsBefore.restore();
      return fail("The project file " + path + " cannot be opened: it stores " + scale + ".");
    }
  }

  // Material libraries first, then the other projects, each from its own group.
  std::stable_partition(projects.begin(), projects.end(), [](const StoredProject& project) {
    return project.classType == "Fem::ProjectMaterial";
  });
  std::vector<std::string> made;
  try {
    for (const StoredProject& stored : projects) {
      Project* project = mApplication->create_project(stored.classType.c_str(), stored.name.c_str(),
                                                      stored.label.c_str(), stored.id);
      if (!project) continue;
      made.push_back(stored.name);
      project->resume(reader, "/Tree/" + stored.member);
    }
  } catch (...) {
    std::string reason = "an unknown error";
    try {
      throw;
    } catch (const Viraz::ExceptionHandler& error) {
      reason = error.what();
    } catch (const std::exception& error) {
      reason = error.what();
    } catch (const std::string& text) {
      reason = text;
    } catch (const char* text) {
      reason = text ? text : reason;
    } catch (...) {
    }
    for (const std::string& name : made) mApplication->close_project(name.c_str());
    unitsBefore.restore();
    return fail("The project file " + path + " cannot be read: " + reason);
  }
  // The projects that stay open hold their values in the units they had before: the file's
  // units are now the session's, so they go over to them as on any change of unit system.
  if (unitsBefore.changed()) {
    for (Project* project : open) project->onUnitsChanged(kvUnit::UnitsHub::_pcSingleton->systems);
  }
  return true;
}

}  // namespace Obj
