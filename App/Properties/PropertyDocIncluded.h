#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DocumentInfo.h"
#include "PropertyString.h"

namespace Viraz {
class FileReader;
class FileWriter;
}  // namespace Viraz

namespace Obj {

/// A private, read-only copy of a user's file in the transient directory of the owning
/// object's project, so that the file travels with the project. Including a file copies it
/// there (or moves it when it already lies there and may be written); the new copy is in
/// place before the previous one is deleted, and destroying the property deletes its copy.
///
/// A document is included only into a project with a transient directory, and under a plain
/// file name: ".", ".." and a name holding "/" or "\" are refused. In the project file the
/// document is stored in its object's group, its name as the attribute "FileName" and its bytes
/// as the 8-bit dataset "FileData" (save and resume), and recreated in the transient directory.
class PropertyDocIncluded : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  static constexpr const char* nameAttribute = "FileName";
  static constexpr const char* dataDataset = "FileData";

  PropertyDocIncluded();
  /// Deletes the included copy; a failure is ignored.
  ~PropertyDocIncluded() override;
  PropertyDocIncluded(const PropertyDocIncluded&) = delete;
  PropertyDocIncluded& operator=(const PropertyDocIncluded&) = delete;

  /// The path of the included copy; empty when there is no document.
  const char* get_value() const { return _path.c_str(); }
  /// The name under which the document goes into a transient directory.
  const std::string& get_document_name() const { return _name; }

  /// Includes `file` under `name` (its own file name when none is given), notified. A null or
  /// empty file changes nothing. Throws Viraz::ExceptionHandler, before anything changes, for
  /// the file already included, a missing source, a source that is no regular file or cannot be
  /// copied (its bytes are copied beside their place first), a name that is no plain file name
  /// and a project without transient directory; after the announcement (without report, the
  /// previous document kept) only when the move into place fails.
  void set_value(const char* file, const char* name);

  /// The transient directory of the owning object's project ('/' separated; a project whose
  /// host set none makes one of its own), or empty outside a project.
  std::string get_file_transient_dir() const;
  /// dir + "/" + name when nothing exists there, else that path followed by "." and a new UUID
  /// (the name cut at its end where it would pass the system's limit of 255 bytes).
  static std::string get_unique_document_name(const std::string& dir, const std::string& name);
  /// A new empty file in the transient directory (made when missing) named after the included
  /// copy; an empty path, and no file, without a transient directory.
  Viraz::DocumentInfo get_switch_temp_file() const;
  /// Whether `name` may name a document in a transient directory: not empty, neither "." nor
  /// "..", and holding no "/" or "\" (dots inside a name, as in "notes..v2.txt", lead nowhere).
  static bool is_plain_document_name(const std::string& name);

  /// Announces the change with the change-in-progress bit set during the announcement.
  void before_set_value();

  /// A new detached property holding its own copy of the file (moved aside instead when taken
  /// during this property's own announcement).
  Property* Copy() const override;
  /// Takes over the document of another included-document property: a detached copy in the
  /// same transient directory is moved into place, any other document is copied, so that a
  /// property held by an object keeps its own.
  void Paste(const Property& from) override;

  /// Writes "FileName" and "FileData" on the group at `path` when there is a document; throws
  /// "Unable to write FileName." or "Unable to write FileData." as a std::string.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// Recreates a stored document in the transient directory, silently. A refused name, bytes
  /// of another type or shape, or a project without transient directory restore nothing and
  /// warn on the console. A document that cannot be written there (or has no transient
  /// directory to go to) is kept as it was stored, and `save` writes it again until a new one
  /// is included: the project file never loses it by being saved.
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  /// The plain-file forms write and read nothing.
  using Property::load_from_file;
  using Property::save_to_file;
  virtual void save_to_file(Viraz::FileWriter& writer) const;
  virtual void load_from_file(Viraz::FileReader& reader);

  std::uint32_t get_memory_usage() const override;
  const char* get_editor_name() const override;

 private:
  /// Puts `source` at `target` by moving or copying it, then makes it read-only; false when
  /// that fails. A read-only file already at `target` is replaced.
  static bool placeDocument(const std::string& source, const std::string& target, bool move);
  /// Deletes the previous copy unless it is the current one.
  static void dropDocument(const std::string& previous, const std::string& current);

  /// A stored document that could not be restored: its name and bytes.
  struct Unrestored {
    std::string name;
    std::vector<unsigned char> bytes;
  };

  std::string _path;
  std::string _name;
  std::shared_ptr<const Unrestored> _unrestored;
};

/// The path of a document elsewhere; a text property whose editor chooses a file.
class PropertyDocument : public PropertyString {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyDocument();
  PropertyDocument(const PropertyDocument& other) = default;
  PropertyDocument& operator=(const PropertyDocument& other) = default;
  ~PropertyDocument() override;

  const char* get_editor_name() const override;
};

}  // namespace Obj
