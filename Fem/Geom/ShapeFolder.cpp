#include "ShapeFolder.h"

#include <hdf5.h>

#include <unistd.h>

#include <cctype>
#include <vector>

#include "Application.h"
#include "ExceptionHandler.h"
#include "Hdf5File.h"
#include "Hdf5FileSave.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"

namespace Geom {

namespace {

// A project file is written under a temporary name and renamed when complete: the target is
// the name its save was given (a symbolic link stays beside its own shape folder, and a long
// name is cut in the temporary one), else the name before a "<target>.tmp<pid>-<n>" suffix.
std::string targetOfTemporary(const std::string& name) {
  const std::string saved = Hdf5FileSave::targetOfTemporary(name);
  if (!saved.empty()) return saved;
  const std::size_t tmp = name.rfind(".tmp");
  if (tmp == std::string::npos) return name;
  const std::string suffix = name.substr(tmp + 4);
  const std::size_t dash = suffix.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == suffix.size()) return name;
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (i != dash && !std::isdigit(static_cast<unsigned char>(suffix[i]))) return name;
  return name.substr(0, tmp);
}

// The name of the file that the writer writes, as its handle names it; empty without one.
std::string fileNameOf(const Hdf5FileWriter& writer) {
  const hid_t file = writer.getFileHandle();
  if (file < 0) return std::string();
  const ssize_t size = H5Fget_name(file, nullptr, 0);
  if (size <= 0) return std::string();
  std::vector<char> name(static_cast<std::size_t>(size) + 1, '\0');
  H5Fget_name(file, name.data(), name.size());
  return name.data();
}

std::string applicationShapeFolder() {
  Obj::Application* application = Obj::Application::_pcSingleton;
  return application ? application->getShapeDirectory() : std::string();
}

}  // namespace

std::string shapeFolderOfFile(const std::string& projectFile) {
  if (projectFile.empty()) return std::string();
  const std::string stem = Obj::Application::stripFileSuffix(projectFile);
  return stem == projectFile ? std::string() : stem + "/SHAPE";
}

std::string shapeFolderOf(const Hdf5FileWriter& writer) {
  const std::string name = fileNameOf(writer);
  if (!name.empty()) {
    const std::string folder = shapeFolderOfFile(targetOfTemporary(name));
    if (!folder.empty()) return folder;
  }
  return applicationShapeFolder();
}

std::string stagedBesideProject(const Hdf5FileWriter& writer, const std::string& file) {
  const std::string staged = Hdf5FileSave::stageFile(fileNameOf(writer), file);
  return staged.empty() ? file : staged;
}

void holdBesideProject(const std::string& staged) {
  if (!Hdf5FileSave::holdStaged(staged))
    throw Viraz::ExceptionHandler("Error: The file " + staged + " was removed by another save while it was saved.");
}

void removeBesideProject(const Hdf5FileWriter& writer, const std::string& file) {
  if (!Hdf5FileSave::removeOnCommit(fileNameOf(writer), file)) ::unlink(file.c_str());
}

std::string shapeFolderOf(const Hdf5FileReader& reader) {
  if (const Hdf5Group* root = reader.getRootGroup()) {
    if (const Hdf5File* file = root->getFile()) {
      const std::string folder = shapeFolderOfFile(file->getFilename());
      if (!folder.empty()) return folder;
    }
  }
  return applicationShapeFolder();
}

}  // namespace Geom
