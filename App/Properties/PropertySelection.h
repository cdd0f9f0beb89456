#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Property.h"

namespace Viraz {
class Matrix4D;
}

namespace Obj {

class Project;
class ProjectObject;

/// Which topology a selection accepts; bits combine by OR. A name's first four letters tell
/// its kind ("Vert", "Edge", "Face", "Volu", "Node", "Elem").
enum SelectionTopoType : std::uint32_t {
  SelectionNone = 0,
  SelectionVertex = 1,
  SelectionEdge = 2,
  SelectionFace = 4,
  SelectionVolume = 8,
  SelectionNode = 16,
  SelectionElement = 32
};

/// Project objects with one sub-element name each (names[i] belongs to objects[i]), the kind
/// of topology the owner accepts, and the object ids from which the selection is rebuilt after
/// a project is read. The selection does not save itself: its owner stores the ids and names
/// (get_valueIdsAndNames) and restores them with the project-and-ids setters.
class PropertySelection : public PropertyLists {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertySelection();
  ~PropertySelection() override;

  /// Objects, names, selection type and ids; no notification.
  PropertySelection& operator=(const PropertySelection& other);

  /// Null object: nothing. Otherwise exactly one entry; notified; ids untouched.
  void set_value(ProjectObject* object, const char* name);
  void set_values(const std::vector<ProjectObject*>& objects,
                  const std::vector<std::string>& names);
  void set_values_no_event(const std::vector<ProjectObject*>& objects,
                           const std::vector<std::string>& names);
  /// Null project, or id and name lists of different lengths: nothing. Otherwise stores the
  /// ids and takes each object from the project (an id it does not hold gives a null entry).
  void set_values(const Project* project, const std::vector<unsigned int>& ids,
                  const std::vector<std::string>& names);
  void set_values_no_event(const Project* project, const std::vector<unsigned int>& ids,
                           const std::vector<std::string>& names);
  /// Rebuilds the objects from the stored ids; an id the project does not hold gives null.
  void relinkObjects(const Project* project);
  void relinkObjectsNoEvent(const Project* project);

  /// The ids of the non-null objects, in order.
  std::vector<unsigned int> get_valueIds() const;
  /// The pairs to store: the id and the name of every non-null entry, in order (a null entry
  /// and its name are left out), so that both lists keep one length.
  void get_valueIdsAndNames(std::vector<unsigned int>& ids, std::vector<std::string>& names) const;
  const std::vector<unsigned int>& get_storedIds() const { return ids; }
  /// Drops every entry of `object` and its id (no notification); true when one was dropped.
  bool remove_object_no_event(const ProjectObject* object);

  bool hasValue() const;
  bool isValidSelection() const;
  bool isSurfaceSelection() const;
  SelectionTopoType getSelectionType() const { return selectionType; }
  void setSelectionType(SelectionTopoType type) { selectionType = type; }
  void clear_previous_values_no_event();

  void set_size(int count) override;
  int get_size() const override { return static_cast<int>(objects.size()); }

  std::uint32_t get_memory_usage() const override;
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

  std::vector<ProjectObject*> objects;
  std::vector<std::string> names;
  std::vector<ProjectObject*> previousObjects;
  std::vector<std::string> previousNames;

 private:
  void takeSnapshot();
  void storeFromIds(const Project* project, const std::vector<unsigned int>& ids,
                    const std::vector<std::string>& names);
  void relink(const Project* project);

  std::vector<unsigned int> ids;
  SelectionTopoType selectionType = SelectionNone;
};

/// A selection shown with the coordinate-system editor.
class PropertyCSGeometry : public PropertySelection {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyCSGeometry();
  ~PropertyCSGeometry() override;
  using PropertySelection::operator=;
  const char* get_editor_name() const override;
};

/// Base of the properties that hold a whole geometry or mesh.
class PropertyTopology : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyTopology();
  ~PropertyTopology() override;

  /// Write or read the held data (or nothing, when the owner stores it).
  void save(Hdf5FileWriter& writer, const std::string& path) override = 0;
  void resume(Hdf5FileReader& reader, const std::string& path) override = 0;
  virtual void transform_topology(const Viraz::Matrix4D& matrix) = 0;
  /// Minimum x, y, z, then maximum x, y, z of the held data.
  virtual std::vector<double> get_bounding_box() const = 0;
};

}  // namespace Obj
