#include "PersistenceHelpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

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

void removeTree(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(name.constData(), &info) != 0) return;
  if (!S_ISDIR(info.st_mode)) {
    ::unlink(name.constData());
    return;
  }
  ::chmod(name.constData(), info.st_mode | S_IRWXU);
  QDirIterator folders(path, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
  while (folders.hasNext()) {
    const QByteArray entry = QFile::encodeName(folders.next());
    if (::lstat(entry.constData(), &info) == 0 && S_ISDIR(info.st_mode))
      ::chmod(entry.constData(), info.st_mode | S_IRWXU);
  }
  QDir(path).removeRecursively();
}

}  // namespace Obj::persist
