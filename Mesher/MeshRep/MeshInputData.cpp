/*
 * Gathers the input of one mesher run and converts it to and from the JSON script. Regions are raw
 * pointers keyed by part id and owned here, so a region replaced under its id has to be deleted
 * first. Assignment and ReadJson share one pattern: they build a second object and then swap it
 * in, which leaves this one untouched if building fails. WriteJson puts the region count beside
 * the list, and ReadJson refuses a script where the two differ.
 */
#include "MeshInputData.h"

#include <QString>
#include <memory>

#include "ExceptionHandler.h"
#include "MeshSettingsJson.h"
#include "MeshTools.h"

namespace kvMsh {

using namespace MeshSettingsJson;

namespace {

// Threads a mesher may be given.
constexpr unsigned int kMaxThreads = 4096;

}  // namespace

MeshInputData::MeshInputData(unsigned int meshId, const std::vector<MeshHypSettings*>& settings)
    : meshId(meshId) {
  for (const MeshHypSettings* s : settings) {
    if (!s) continue;
    auto* e = new MeshInputEntry(s);
    // For a new id the map supplies a null pointer, whose delete does nothing; for a repeated id
    // the earlier entry is freed.
    auto& slot = regions[s->id];
    delete slot;
    slot = e;
  }
}

MeshInputData::MeshInputData(const MeshInputData& other)
    : dim(other.dim),
      meshId(other.meshId),
      inputShape(other.inputShape),
      outputMesh(other.outputMesh),
      binary(other.binary),
      directory(other.directory),
      lengthUnit(other.lengthUnit),
      s2mfile(other.s2mfile),
      nThreads(other.nThreads),
      msgImportance(other.msgImportance),
      mesher(other.mesher),
      logFile(other.logFile) {
  for (const auto& [id, e] : other.regions) regions[id] = new MeshInputEntry(*e);
}

MeshInputData& MeshInputData::operator=(const MeshInputData& other) {
  if (this != &other) {
    // Copying comes first, so an exception leaves this object unchanged; the old entries end up in
    // the copy and are freed with it.
    MeshInputData copy(other);
    swap(copy);
  }
  return *this;
}

MeshInputData::~MeshInputData() { clear(); }

// Must name each data member: assignment and ReadJson both deliver their result through it, so a
// member left out would silently keep its old value.
void MeshInputData::swap(MeshInputData& other) {
  std::swap(dim, other.dim);
  std::swap(meshId, other.meshId);
  regions.swap(other.regions);
  std::swap(inputShape, other.inputShape);
  std::swap(outputMesh, other.outputMesh);
  std::swap(binary, other.binary);
  directory.swap(other.directory);
  lengthUnit.swap(other.lengthUnit);
  s2mfile.swap(other.s2mfile);
  std::swap(nThreads, other.nThreads);
  std::swap(msgImportance, other.msgImportance);
  std::swap(mesher, other.mesher);
  logFile.swap(other.logFile);
}

bool MeshInputData::check(std::string* why) const {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  // A default-constructed input has dimension 0 and is refused here until one is set.
  if (dim < 1 || dim > 3) return refuse("the dimension " + std::to_string(dim) + " is not 1, 2 or 3");
  if (nThreads < 1 || nThreads > kMaxThreads)
    return refuse("the thread count " + std::to_string(nThreads) + " is not 1 to " + std::to_string(kMaxThreads));
  for (const std::string* name : {&s2mfile, &logFile})
    if (!isPlainFileName(*name)) return refuse("the file name \"" + *name + "\" is not a plain file name");
  for (const auto& [id, entry] : regions) {
    if (!entry) return refuse("part " + std::to_string(id) + " has no settings");
    // The entry is given why itself, so its reason is passed on as it stands.
    if (!entry->check(why)) return false;
  }
  return true;
}

// Drops the regions alone; dimension, formats and names stay, which ReadJson depends on for absent
// keys.
void MeshInputData::clear() {
  for (auto& entry : regions) delete entry.second;
  regions.clear();
}

void MeshInputData::setAllSettings(unsigned int dim_, unsigned int meshId_,
                                   const std::vector<MeshHypSettings*>& settings,
                                   ShapeFileType shapeType, MeshFileFormat meshFormat,
                                   const std::string& directory_, const std::string& s2mFile,
                                   const std::string& lengthUnit_, bool binary_) {
  // Looked up before clear(), so if a lookup throws the old contents are still in place.
  const std::string meshSuffix = "." + MeshTools::getSuffixByMeshFileFormat(meshFormat);
  const std::string shapeSuffix = "." + MeshTools::getSuffixByShapeFileFormat(shapeType);
  clear();
  dim = dim_;
  meshId = meshId_;
  inputShape = shapeType;
  outputMesh = meshFormat;
  binary = binary_;
  directory = directory_;
  s2mfile = s2mFile;
  lengthUnit = lengthUnit_;
  for (MeshHypSettings* s : settings) {
    if (!s)
      throw Viraz::ExceptionHandler(
          "void kvMsh::MeshInputData::setAllSettings(...): a null settings object "
          "(Mesher/MeshRep/MeshInputData)");
    // These two topologies get .stl whatever shapeType says: region 3 becomes Geom3.stl, while its
    // mesh name still follows meshFormat.
    const bool stl = s->topoType == MeshTopoStl3d || s->topoType == MeshTopoStlShell;
    // The names go onto the caller's settings before the entry is made, because the entry takes a
    // deep copy and would miss later changes.
    s->shapeFile = "Geom" + std::to_string(s->id) + (stl ? ".stl" : shapeSuffix);
    s->meshFile = "Mesh" + std::to_string(s->id) + meshSuffix;
    auto* e = new MeshInputEntry(s);
    auto& slot = regions[s->id];
    delete slot;
    slot = e;
  }
}

// The caller passes its own signature so that the exception names the query that was called, not
// this helper.
const MeshInputEntry& MeshInputData::entry(unsigned int partId, const char* signature) const {
  const auto it = regions.find(partId);
  if (it == regions.end())
    throw Viraz::ExceptionHandler(std::string(signature) + ": no region " + std::to_string(partId) +
                                  " (Mesher/MeshRep/MeshInputData)");
  return *it->second;
}

double MeshInputData::getMaxSize(unsigned int partId) const {
  return entry(partId, "double kvMsh::MeshInputData::getMaxSize(unsigned int) const").getMaxSize();
}

MeshSettingInflation* MeshInputData::getInflation(unsigned int partId, unsigned int id) const {
  return entry(partId,
               "kvMsh::MeshSettingInflation* kvMsh::MeshInputData::getInflation(unsigned int, "
               "unsigned int) const")
      .getInflation(id);
}

// The map belongs to the region, so the reference ends with it: clear(), setAllSettings, an
// assignment or a successful ReadJson frees the old regions.
const std::map<unsigned int, MeshSettingInflation*>& MeshInputData::getInflations(
    unsigned int partId) const {
  return entry(partId, "kvMsh::MeshInputData::getInflations(unsigned int) const").getInflations();
}

std::vector<int> MeshInputData::getCurvesList(unsigned int partId) const {
  return entry(partId, "std::vector<int> kvMsh::MeshInputData::getCurvesList(unsigned int) const")
      .getCurvesList();
}

std::vector<unsigned int> MeshInputData::getPartIds() const {
  std::vector<unsigned int> ids;
  for (const auto& entry : regions) ids.push_back(entry.first);
  return ids;
}

// Follows the same ascending id order as getPartIds(), so equal positions in the two lists mean
// the same region.
std::vector<std::string> MeshInputData::getPartNames() const {
  std::vector<std::string> names;
  for (const auto& entry : regions) names.push_back(entry.second->getSettings().name);
  return names;
}

bool MeshInputData::WriteJson(Json::Value& root) const {
  if (regions.empty()) return false;
  root["mesher"] = static_cast<int>(mesher);
  root["dim"] = dim;
  root["meshId"] = meshId;
  root["nRegions"] = static_cast<unsigned int>(regions.size());
  root["inputShape"] = MeshTools::getSuffixByShapeFileFormat(inputShape);
  root["outputMesh"] = MeshTools::getSuffixByMeshFileFormat(outputMesh);
  root["binary"] = binary;
  root["directory"] = directory;
  root["s2mfile"] = s2mfile;
  root["lengthUnit"] = lengthUnit;
  root["nThreads"] = nThreads;
  Json::Value list(Json::arrayValue);
  for (const auto& entry : regions) {
    Json::Value item(Json::objectValue);
    entry.second->WriteJson(item);
    list.append(item);
  }
  root["regions"] = list;
  return true;
}

bool MeshInputData::ReadJson(const Json::Value& root, std::string* why) {
  auto refuse = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  // Starts from a copy so that absent keys keep their present values, then drops the copied
  // regions, which the script replaces as a whole. An early return destroys the copy with whatever
  // entries it has gained.
  MeshInputData read(*this);
  read.clear();
  try {
    if (!root.isObject()) return refuse("the script is not a JSON object");
    // The range test below treats MesherStandard as the lowest and MesherGmsh as the highest
    // number; a back end numbered outside them would be refused.
    int mesherNumber = read.mesher;
    readInt(root, "mesher", mesherNumber);
    // A number that names no mesher back end makes the script unreadable.
    if (mesherNumber < MesherStandard || mesherNumber > MesherGmsh)
      return refuse("\"mesher\" is " + std::to_string(mesherNumber) + ", which names no mesher");
    read.mesher = static_cast<MesherType>(mesherNumber);
    readUInt(root, "dim", read.dim, 3);
    readUInt(root, "meshId", read.meshId);
    // Stays 0 when the key is absent, which then agrees only with a missing or empty list.
    unsigned int count = 0;
    readUInt(root, "nRegions", count);
    // The formats: an unknown or absent suffix makes the script unreadable.
    std::string shape, mesh;
    readString(root, "inputShape", shape);
    readString(root, "outputMesh", mesh);
    if (!has(root, "inputShape")) return refuse("\"inputShape\" is missing");
    if (!has(root, "outputMesh")) return refuse("\"outputMesh\" is missing");
    // Caught here so that the reason names the key and the suffix; the handler at the end would
    // give just the exception's own text.
    try {
      read.inputShape = MeshTools::getShapeFileFormatBySuffix(QString::fromStdString(shape));
    } catch (const Viraz::ExceptionHandler&) {
      return refuse("\"inputShape\" is \"" + shape + "\", which names no geometry file kind");
    }
    try {
      read.outputMesh = MeshTools::getMeshFileFormatBySuffix(QString::fromStdString(mesh));
    } catch (const Viraz::ExceptionHandler&) {
      return refuse("\"outputMesh\" is \"" + mesh + "\", which names no mesh file format");
    }
    readBool(root, "binary", read.binary);
    readString(root, "directory", read.directory);
    readFileName(root, "s2mfile", read.s2mfile);
    readString(root, "lengthUnit", read.lengthUnit);
    readUInt(root, "nThreads", read.nThreads, kMaxThreads);
    if (read.nThreads < 1) return refuse("\"nThreads\" is 0");
    readFileName(root, "logFile", read.logFile);
    const Json::Value* list = array(root, "regions");
    const Json::Value::ArrayIndex size = list ? list->size() : 0;
    if (size != count)
      return refuse("\"regions\" holds " + std::to_string(size) + " regions, \"nRegions\" says " +
                    std::to_string(count));
    // Where each id was first listed: a second region of an id would take the place of the
    // first, which would then be neither meshed nor written.
    std::map<unsigned int, Json::Value::ArrayIndex> listedAt;
    for (Json::Value::ArrayIndex i = 0; i < size; ++i) {
      const Json::Value& item = (*list)[i];
      unsigned int id = 0;
      try {
        readUInt(item, "id", id);
      } catch (const BadValue& bad) {
        return refuse("region " + std::to_string(i + 1) + " of \"regions\": " + badValueText(bad));
      }
      // For the ids 5, 8, 5 the third region finds position 0 and is refused as regions 1 and 3.
      if (const auto [at, first] = listedAt.emplace(id, i); !first)
        return refuse("regions " + std::to_string(at->second + 1) + " and " + std::to_string(i + 1) +
                      " of \"regions\" both have the id " + std::to_string(id));
      // The unique_ptr frees the entry on a refusal. Being new, the entry gives absent keys its
      // defaults, not the values of a region held before under that id.
      auto e = std::make_unique<MeshInputEntry>();
      e->getSettings().id = id;
      if (std::string reason; !e->ReadJson(item, &reason))
        return refuse("region " + std::to_string(i + 1) + " of \"regions\" (id " +
                      std::to_string(id) + "): " + reason);
      auto& slot = read.regions[id];
      delete slot;
      // Released once the slot exists, so a failed map insertion does not leak the entry.
      slot = e.release();
    }
  } catch (const BadValue& bad) {
    return refuse(badValueText(bad));
  } catch (const Viraz::ExceptionHandler& e) {
    return refuse(e.what());
  } catch (const std::exception& e) {
    return refuse(e.what());
  }
  // Reached after the last possible refusal; the old regions move into read and are freed on
  // return.
  swap(read);
  return true;
}

}  // namespace kvMsh
