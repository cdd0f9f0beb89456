#include "PropertyDocIncluded.h"
#include "PathKind.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "ExceptionHandler.h"
#include "Hdf5CustomReader.h"
#include "Hdf5Dataset.h"
#include "Hdf5File.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"
#include "PersistenceHelpers.h"
#include "Project.h"
#include "ProjectObject.h"
#include "Uuid.h"

KV_TYPESYSTEM_SOURCE(Obj::PropertyDocIncluded, Obj::Property)
KV_TYPESYSTEM_SOURCE(Obj::PropertyDocument, Obj::PropertyString)

namespace Obj {

namespace {

constexpr unsigned int kChanging = Property::DocumentChanging;

bool fileExists(const std::string& path) { return !path.empty() && Viraz::DocumentInfo(path).exists(); }

std::string forwardSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

/// The first of dir/pure1.ext, dir/pure2.ext, ... where no file exists; `free` counts as
/// free although it may still exist (the copy that the new document replaces).
std::string numberedFreeName(const std::string& path, const std::string& free) {
  const Viraz::DocumentInfo info(path);
  const std::string dir = info.directory_path();
  const std::string pure = info.document_name_pure();
  const std::string extension = info.extension();
  for (unsigned long k = 1;; ++k) {
    // A name as long as a name can be gives way at the end of its stem to the number.
    const std::string candidate = Viraz::DocumentInfo::temporary_beside(
        dir + "/" + pure, "", std::to_string(k) + (extension.empty() ? std::string() : "." + extension));
    if (candidate == free || !fileExists(candidate)) return candidate;
  }
}

/// Whether the file's mode lets its owner write it (what marks a copy that is not included
/// already; the access test alone says yes to every file for a superuser).
bool ownerWritable(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(Viraz::DocumentInfo::stringToPath(path), error);
  return !error && (status.permissions() & std::filesystem::perms::owner_write) != std::filesystem::perms::none &&
         Viraz::DocumentInfo(path).isWritable();
}


void makeWritable(const std::string& path) {
  Viraz::DocumentInfo(path).set_permission(Viraz::DocumentInfo::ReadWrite);
}

void deleteFile(const std::string& path) {
  if (path.empty()) return;
  Viraz::DocumentInfo file(path);
  file.set_permission(Viraz::DocumentInfo::ReadWrite);
  file.removeDocument();
}

/// Makes sure the transient directory exists (a failure shows when the copy fails).
void ensureFolder(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(Viraz::DocumentInfo::stringToPath(dir), error);
}

bool readBytes(const std::string& path, std::vector<unsigned char>& bytes) {
  std::ifstream in(Viraz::DocumentInfo::stringToPath(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  {
    std::ofstream out(Viraz::DocumentInfo::stringToPath(path), std::ios::binary | std::ios::trunc);
    if (out) {
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      out.close();
      if (out) return true;
    }
  }
  Viraz::DocumentInfo(path).removeDocument();
  return false;
}

/// The bytes of the dataset "FileData" of `group`: a one-dimensional list of unsigned 8-bit
/// values no longer than the file that holds it. False for anything else.
bool storedBytes(const Hdf5Group* group, std::vector<unsigned char>& bytes) {
  const auto* dataset = dynamic_cast<const Hdf5Dataset*>(group->getElement(PropertyDocIncluded::dataDataset));
  if (!dataset || dataset->getTypeName() != "unsigned char") return false;
  const std::vector<unsigned long long>& sizes = dataset->getDimensionSizes();
  if (sizes.size() != 1) return false;
  // A size that the file cannot hold is refused before anything is allocated for it.
  const Hdf5File* file = dataset->getFile();
  std::error_code error;
  const auto fileSize =
      file ? std::filesystem::file_size(Viraz::DocumentInfo::stringToPath(file->getFilename()), error) : 0;
  if (!file || error || sizes[0] > fileSize) return false;
  if (sizes[0] == 0) {
    bytes.clear();
    return true;
  }
  std::unique_ptr<Hdf5Data::DataReader> reader(dataset->createReader());
  if (!reader) return false;
  std::unique_ptr<Hdf5CustomReader> values(createHdf5CustomReader<std::vector<unsigned char>>(reader->getType()));
  std::unique_ptr<std::vector<unsigned char>> read(
      static_cast<std::vector<unsigned char>*>(reader->readData(values.get())));
  if (!read || read->size() != sizes[0]) return false;
  bytes = std::move(*read);
  return true;
}

}  // namespace

PropertyDocIncluded::PropertyDocIncluded() = default;

PropertyDocIncluded::~PropertyDocIncluded() { deleteFile(_path); }

bool PropertyDocIncluded::is_plain_document_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

std::string PropertyDocIncluded::get_file_transient_dir() const {
  const auto* owner = dynamic_cast<const ProjectObject*>(get_container());
  if (!owner || !owner->get_project()) return std::string();
  // A project whose host set no transient directory makes one of its own here.
  return forwardSlashes(owner->get_project()->get_transient_dir());
}

std::string PropertyDocIncluded::get_unique_document_name(const std::string& dir, const std::string& name) {
  const std::string path = dir + "/" + name;
  if (!fileExists(path)) return path;
  // A name as long as a name can be gives way at its end to the identifier.
  return Viraz::DocumentInfo::temporary_beside(path, "", "." + Viraz::Uuid::generate_uuid());
}

Viraz::DocumentInfo PropertyDocIncluded::get_switch_temp_file() const {
  const std::string dir = get_file_transient_dir();
  // Without a transient directory the name would start at the file-system root: no file then.
  if (dir.empty()) return Viraz::DocumentInfo();
  // The folder of a project is made with its first document; the switch file may come first.
  ensureFolder(dir);
  const std::string prefix = Viraz::DocumentInfo(_path).document_name();
  return Viraz::DocumentInfo(Viraz::DocumentInfo::getTempFileName(prefix.c_str(), dir.c_str()));
}

void PropertyDocIncluded::before_set_value() {
  setStatus(kChanging, true);
  try {
    Property::before_set_value();
  } catch (...) {
    setStatus(kChanging, false);
    throw;
  }
  setStatus(kChanging, false);
}

bool PropertyDocIncluded::placeDocument(const std::string& source, const std::string& target, bool move) {
  // A read-only copy at the target (the one the new document replaces) gives way only to the
  // complete new file: renaming and copying both replace it in one step.
  if (fileExists(target)) makeWritable(target);
  const bool placed = move ? Viraz::DocumentInfo(source).rename_document(target.c_str())
                           : Viraz::DocumentInfo(source).copy_to(target.c_str());
  if (fileExists(target)) Viraz::DocumentInfo(target).set_permission(Viraz::DocumentInfo::ReadOnly);
  return placed;
}

void PropertyDocIncluded::dropDocument(const std::string& previous, const std::string& current) {
  if (!previous.empty() && previous != current && fileExists(previous)) deleteFile(previous);
}

void PropertyDocIncluded::set_value(const char* file, const char* name) {
  if (!file || !*file) return;
  if (_path == file) throw Viraz::ExceptionHandler("-=*Error: cannot set the identical file.");
  const bool named = name && *name;
  if (named && !is_plain_document_name(name)) {
    throw Viraz::ExceptionHandler(std::string("-=*Error: the document name '") + name +
                                  "' is not a plain file name.");
  }
  const std::string transient = get_file_transient_dir();
  const std::string source = forwardSlashes(file);
  const Viraz::DocumentInfo sourceInfo(source);
  if (!sourceInfo.exists()) throw Viraz::ExceptionHandler("File " + source + " does not exist!");
  // Only a file's bytes are taken in, and that is told before anything is announced: a pipe or
  // a device inside the transient directory would be moved into place as the document itself.
  if (const Viraz::PathKind kind = Viraz::path_kind(source); kind != Viraz::PathKind::Regular)
    throw Viraz::ExceptionHandler("File " + source + " is not a regular file (it is " + Viraz::path_kind_words(kind) +
                                  ")!");
  // Without a transient directory every path would start at the file-system root.
  if (transient.empty()) {
    throw Viraz::ExceptionHandler("-=*Error: the project has no transient directory to include " +
                                  source + " into.");
  }

  const std::string previous = _path;
  std::string path = _path;
  std::string docName = _name;
  if (named) {
    path = transient + "/" + name;
    docName = name;
    if (path != previous && fileExists(path)) {
      path = numberedFreeName(path, previous);
      docName = Viraz::DocumentInfo(path).document_name();
    }
  } else if (Viraz::DocumentInfo(_path).document_name().empty()) {
    docName = sourceInfo.document_name();
    path = transient + "/" + docName;
  }
  ensureFolder(transient);

  const bool move = sourceInfo.directory_path() == transient && ownerWritable(source);
  // A copy is made beside its place before anything is announced: a source whose bytes cannot
  // be read (or a disk that cannot hold them) is refused while the document is untouched, where
  // an undo copy taken during the announcement moves the document aside.
  std::string staged;
  if (!move) {
    if (path != previous && fileExists(path)) {
      path = numberedFreeName(path, previous);
      docName = Viraz::DocumentInfo(path).document_name();
    }
    // A short name of its own: the document's name may be as long as a name can be.
    staged = Viraz::DocumentInfo::getTempFileName("incoming-", transient.c_str());
    if (staged.empty() || !sourceInfo.copy_to(staged.c_str())) {
      deleteFile(staged);
      throw Viraz::ExceptionHandler("Cannot copy file from " + source + " to " + path);
    }
  }

  // An observer may refuse the change (its undo copy failing, say): the staged copy goes then.
  try {
    before_set_value();
  } catch (...) {
    deleteFile(staged);
    throw;
  }
  if (!placeDocument(move ? source : staged, path, true)) {
    deleteFile(staged);
    throw Viraz::ExceptionHandler(move ? "Cannot rename file " + source + " to " + path
                                       : "Cannot copy file from " + source + " to " + path);
  }
  dropDocument(previous, path);
  _path = path;
  _name = docName;
  _unrestored.reset();
  done_value_set();
}

Property* PropertyDocIncluded::Copy() const {
  auto copy = std::make_unique<PropertyDocIncluded>();
  copy->_name = _name;
  if (!fileExists(_path)) {
    copy->_unrestored = _unrestored;
    return copy.release();
  }
  const Viraz::DocumentInfo info(_path);
  const std::string target = get_unique_document_name(info.directory_path(), info.document_name());
  if (testStatus(kChanging)) {
    if (!Viraz::DocumentInfo(_path).rename_document(target.c_str())) {
      throw Viraz::ExceptionHandler("Renaming the file '" + _path + "' to '" + target + "' failed.");
    }
  } else if (!info.copy_to(target.c_str())) {
    throw Viraz::ExceptionHandler("Copying the file '" + _path + "' to '" + target + "' failed.");
  }
  Viraz::MsgConsoleSingleton::Instance().Log("Copy '%s' to '%s'\n", _path.c_str(), target.c_str());
  copy->_path = target;
  makeWritable(target);
  return copy.release();
}

void PropertyDocIncluded::Paste(const Property& from) {
  // The document of a property an object holds is copied; that copy is made before anything is
  // announced, as an include's: a document whose bytes cannot be read (or a disk that cannot hold
  // them) is refused while this one is untouched, where an undo copy taken during the
  // announcement moves it aside.
  const auto* source = dynamic_cast<const PropertyDocIncluded*>(&from);
  std::string transient, target, name, staged;
  bool move = false;
  if (source && source->_path != _path && fileExists(source->_path)) {
    transient = get_file_transient_dir();
    if (transient.empty()) {
      throw Viraz::ExceptionHandler("-=*Error: the project has no transient directory to include " +
                                    source->_path + " into.");
    }
    name = source->_name.empty() ? Viraz::DocumentInfo(source->_path).document_name() : source->_name;
    target = transient + "/" + name;
    if (target != _path) target = get_unique_document_name(transient, name);
    ensureFolder(transient);
    // A detached copy (what Copy returns) is moved into place; the document of a property
    // that an object holds stays with it and is copied.
    move = !source->get_container() && Viraz::DocumentInfo(source->_path).directory_path() == transient;
    if (!move) {
      staged = Viraz::DocumentInfo::getTempFileName("incoming-", transient.c_str());
      if (staged.empty() || !Viraz::DocumentInfo(source->_path).copy_to(staged.c_str())) {
        deleteFile(staged);
        throw Viraz::ExceptionHandler("Copying the file '" + source->_path + "' to '" + target + "' failed.");
      }
    }
  }
  try {
    before_set_value();
  } catch (...) {
    deleteFile(staged);
    throw;
  }
  const auto& other = dynamic_cast<const PropertyDocIncluded&>(from);
  if (other._path == _path) {
    // Neither has a document in place: a kept one goes with the value.
    if (_path.empty()) _unrestored = other._unrestored;
    done_value_set();
    return;
  }
  const std::string previous = _path;
  std::string path;
  if (name.empty()) name = other._name;
  if (!target.empty()) {
    if (!placeDocument(move ? other._path : staged, target, true)) {
      deleteFile(staged);
      throw Viraz::ExceptionHandler((move ? "Renaming the file '" : "Copying the file '") + other._path +
                                    "' to '" + target + "' failed.");
    }
    path = target;
  }
  dropDocument(previous, path);
  _path = path;
  _name = name;
  _unrestored = path.empty() ? other._unrestored : nullptr;
  done_value_set();
}

void PropertyDocIncluded::save(Hdf5FileWriter& writer, const std::string& path) {
  std::vector<unsigned char> bytes;
  std::string name;
  if (fileExists(_path)) {
    if (!readBytes(_path, bytes)) throw std::string("Unable to write FileData.");
    name = _name.empty() ? Viraz::DocumentInfo(_path).document_name() : _name;
  } else if (_unrestored) {
    // The document read with the project that could not be restored goes back as it came.
    bytes = _unrestored->bytes;
    name = _unrestored->name;
  } else {
    if (!_path.empty()) {
      // The copy was deleted from outside: the document is gone already, and refusing the save
      // would lose the rest of the project too. The rest is saved, and the loss is told.
      const auto* owner = dynamic_cast<const ProjectObject*>(get_container());
      const char* property = get_name();
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: '%s' is saved without the document of \"%s\": its included copy %s no longer exists.\n",
          owner ? owner->Label.get_value() : path.c_str(), property ? property : "", _path.c_str());
    }
    return;
  }
  Hdf5GroupResource group = persist::openGroup(writer, path);
  persist::writeAttributeOrThrow(*group, nameAttribute, name, "Unable to write FileName.");
  if (*group < 0 || !HdfUtilities::writeDataset(*group, dataDataset, bytes)) {
    throw std::string("Unable to write FileData.");
  }
}

void PropertyDocIncluded::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = persist::groupAt(reader, path);
  std::string name;
  if (!group || !ApplicationDPImporter::resumeAttribute(group, nameAttribute, name)) return;
  Viraz::MsgConsoleSingleton& console = Viraz::MsgConsoleSingleton::Instance();
  if (!is_plain_document_name(name)) {
    console.Warning("Warning: the included document of %s is not restored: '%s' is not a plain file name.\n",
                    path.c_str(), name.c_str());
    return;
  }
  std::vector<unsigned char> bytes;
  if (!storedBytes(group, bytes)) {
    console.Warning("Warning: the included document '%s' of %s is not restored: its stored bytes are unreadable.\n",
                    name.c_str(), path.c_str());
    return;
  }
  // A document that cannot be put in place is kept for the next save.
  auto keep = [&] { _unrestored = std::make_shared<const Unrestored>(Unrestored{name, bytes}); };
  const std::string transient = get_file_transient_dir();
  if (transient.empty()) {
    console.Warning("Warning: the included document '%s' of %s is not restored: the project has no transient "
                    "directory.\n",
                    name.c_str(), path.c_str());
    keep();
    return;
  }
  ensureFolder(transient);
  std::string target = transient + "/" + name;
  if (target != _path && fileExists(target)) target = numberedFreeName(target, _path);
  if (fileExists(target)) makeWritable(target);
  if (!writeBytes(target, bytes)) {
    console.Warning("Warning: the included document '%s' of %s is not restored: %s cannot be written.\n",
                    name.c_str(), path.c_str(), target.c_str());
    keep();
    return;
  }
  Viraz::DocumentInfo(target).set_permission(Viraz::DocumentInfo::ReadOnly);
  dropDocument(_path, target);
  _path = target;
  _name = Viraz::DocumentInfo(target).document_name();
  _unrestored.reset();
}

void PropertyDocIncluded::save_to_file(Viraz::FileWriter&) const {}

void PropertyDocIncluded::load_from_file(Viraz::FileReader&) {}

std::uint32_t PropertyDocIncluded::get_memory_usage() const {
  return static_cast<std::uint32_t>(_path.size() + _name.size() + 16);
}

const char* PropertyDocIncluded::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyTransientDocItem";
}

// --- PropertyDocument ------------------------------------------------------------------

PropertyDocument::PropertyDocument() = default;

PropertyDocument::~PropertyDocument() = default;

const char* PropertyDocument::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyDocumentItem";
}

}  // namespace Obj
