#include "PersistenceHelpers.h"

#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"

namespace Obj::persist {

Hdf5GroupResource openGroup(const Hdf5FileWriter& writer, const std::string& path) {
  Hdf5ErrorHandlerResource quiet;
  if (writer.getFileHandle() < 0 || path.empty()) return Hdf5GroupResource(-1);
  if (H5Lexists(writer.getFileHandle(), path.c_str(), H5P_DEFAULT) <= 0 && path != "/") {
    return Hdf5GroupResource(-1);
  }
  return Hdf5GroupResource(H5Gopen2(writer.getFileHandle(), path.c_str(), H5P_DEFAULT));
}

const Hdf5Group* groupAt(const Hdf5FileReader& reader, const std::string& path) {
  return dynamic_cast<const Hdf5Group*>(reader.getElementByPath(path));
}

std::string childPath(const std::string& parent, const char* prefix, unsigned int id) {
  std::string path = parent;
  if (path.empty() || path.back() != '/') path += '/';
  return path + prefix + std::to_string(id);
}

std::string lastComponent(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace Obj::persist
