#include "MeshInputScript.h"
#include "PathKind.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "BoundedJsonFile.h"
#include "Console.h"
#include "ExceptionHandler.h"
#include "JsonReader.h"
#include "JsonWriter.h"
#include "MeshFileSave.h"
#include "MeshSettingsJson.h"

namespace kvMsh {

MeshInputScript::MeshInputScript(const std::string& directory, const std::string& fileName)
    : _directory(directory), _fileName(fileName) {
  _data.directory = directory;
}

MeshInputScript::MeshInputScript(unsigned int dim, unsigned int meshId,
                                 const std::string& directory, const std::string& s2mFile,
                                 const std::string& lengthUnit, ShapeFileType shapeType,
                                 MeshFileFormat meshFormat, bool binary,
                                 const MapPartId2MeshSettings& settings)
    : _directory(directory) {
  std::vector<MeshHypSettings*> list;
  for (const auto& entry : settings) {
    if (!entry.second)
      throw Viraz::ExceptionHandler(
          "kvMsh::MeshInputScript::MeshInputScript(...): no settings for part " +
          std::to_string(entry.first) + " (Mesher/MeshRep/MeshInputScript)");
    list.push_back(entry.second);
  }
  _data.setAllSettings(dim, meshId, list, shapeType, meshFormat, directory, s2mFile, lengthUnit,
                       binary);
}

bool MeshInputScript::WriteJson(const char* path) const {
  Viraz::MsgConsoleSingleton& console = Viraz::MsgConsoleSingleton::Instance();
  Json::Value root(Json::objectValue);
  root["info"] = "Korvan mesh input script";
  root["ver"] = "3.4";
  if (!_data.WriteJson(root)) {
    console.Error("Error: The mesh input script %s is not written: the mesh has no regions.\n",
                  path ? path : "");
    return false;
  }
  // JSON has no NaN and no infinity: a NaN would go out as null and read back as the
  // setting's default, an infinity as a number the reader refuses.
  if (std::string member; MeshSettingsJson::nonFiniteMember(root, member)) {
    console.Error("Error: The mesh input script %s is not written: \"%s\" holds a value that is "
                  "not a finite number.\n",
                  path ? path : "", member.c_str());
    return false;
  }
  // JSON text is UTF-8: a name in another encoding would go out with other characters in
  // place of its own.
  if (std::string member; MeshSettingsJson::nonUtf8Member(root, member)) {
    console.Error(
        "Error: The mesh input script %s is not written: \"%s\" holds text that is "
        "not UTF-8.\n",
        path ? path : "", member.c_str());
    return false;
  }
  MeshFileSave save(path ? path : "");
  if (!save.open()) {
    console.Error("Error: %s\n", save.getError().c_str());
    return false;
  }
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "   ";
  save.stream() << Viraz::jsonText(builder, root) << "\n";
  if (!save.commit()) {
    console.Error("Error: %s\n", save.getError().c_str());
    return false;
  }
  return true;
}

bool MeshInputScript::ReadJson(const char* path) {
  _readError.clear();
  auto refuse = [this](const std::string& reason) {
    _readError = reason;
    return false;
  };
  if (!path) return refuse("no file name");
  if (!isBoundedRegularFile(path)) {
    std::error_code error;
    // A script path whose folder is a file names no script in a folder.
    if (const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        !folder.empty() && std::filesystem::exists(folder, error) &&
        !std::filesystem::is_directory(folder, error))
      return refuse(folder.string() + " is not a folder");
    if (!std::filesystem::exists(path, error)) return refuse(std::string(path) + " is not there");
    if (const std::string what = Viraz::not_a_regular_file(path); !what.empty())
      return refuse(std::string(path) + " is " + what);
    return refuse(std::string(path) + " is larger than a script can be");
  }
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in) return refuse(std::string(path) + " cannot be opened");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Viraz::JsonParseOptions options;
  // One script a file: what follows it makes the file damaged, not a script to read in part.
  options.failIfExtra = true;
  options.what = "the script";
  Json::Value root;
  std::string errors;
  if (!Viraz::parseJson(text, root, errors, options)) {
    while (!errors.empty() && (errors.back() == '\n' || errors.back() == ' ')) errors.pop_back();
    for (char& c : errors)
      if (c == '\n') c = ' ';
    return refuse("it is no JSON document: " + errors);
  }
  return _data.ReadJson(root, &_readError);
}

FemMeshErrorType MeshInputScript::readMeshInputScript(MeshInputData& out) {
  if (_fileName.empty()) return FEM_MESH_READ_SCRIPT_FAILED;
  const std::string path = _directory + "/" + _fileName;
  if (!ReadJson(path.c_str())) return FEM_MESH_READ_SCRIPT_FAILED;
  // The run works in the folder the script lies in: a copied project must not write into
  // the folder it was copied from.
  _data.directory = _directory;
  out = _data;
  return FEM_MESH_OK;
}

}  // namespace kvMsh
