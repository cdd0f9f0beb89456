#include "ShapeFolder.h"

#include <cctype>
#include <vector>

#include <hdf5.h>

#include "Application.h"
#include "Hdf5File.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"

namespace Geom {

namespace {

std::string applicationShapeFolder() {
  return Obj::Application::_pcSingleton ? Obj::Application::_pcSingleton->getShapeDirectory() : std::string();
}

std::string folderOfFile(const std::string& file) {
  if (file.empty()) return applicationShapeFolder();
  const std::string base = Obj::Application::stripFileSuffix(file);
  return base == file ? applicationShapeFolder() : base + "/SHAPE";
}

/// The target of a save that writes to "<target>.tmp<process>-<count>" first.
std::string withoutSaveSuffix(const std::string& name) {
  const std::size_t tmp = name.rfind(".tmp");
  if (tmp == std::string::npos) return name;
  const std::string rest = name.substr(tmp + 4);
  const std::size_t dash = rest.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size()) return name;
  for (std::size_t i = 0; i < rest.size(); ++i)
    if (i != dash && !std::isdigit(static_cast<unsigned char>(rest[i]))) return name;
  return name.substr(0, tmp);
}

}  // namespace

std::string shapeFolderOf(const Hdf5FileWriter& writer) {
  const ssize_t length = H5Fget_name(writer.getFileHandle(), nullptr, 0);
  if (length <= 0) return applicationShapeFolder();
  std::vector<char> name(static_cast<std::size_t>(length) + 1, '\0');
  if (H5Fget_name(writer.getFileHandle(), name.data(), name.size()) <= 0) return applicationShapeFolder();
  return folderOfFile(withoutSaveSuffix(name.data()));
}

std::string shapeFolderOf(const Hdf5FileReader& reader) {
  const Hdf5Group* root = reader.getRootGroup();
  const Hdf5File* file = root ? root->getFile() : nullptr;
  return folderOfFile(file ? file->getFilename() : std::string());
}

}  // namespace Geom
