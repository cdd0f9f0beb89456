#pragma once

#include <string>
#include <vector>

#include <hdf5.h>

#include "SpaceLocation.h"
#include "Vector3.h"

class Hdf5FileReader;
class Hdf5FileResource;
class Hdf5Group;
class Hdf5Value;

namespace Obj {

class Application;
class DataPersistenceAttribute;
class Project;
class ProjectObject;
class PropertyAdvEnum;
class PropertyAdvEnum2;
class PropertyBCQuantity;
class PropertyBoolean;
class PropertyColor;
class PropertyDecimal;
class PropertyDecimalArray;
class PropertyDecimalRange;
class PropertyDecimalVector;
class PropertyEnumType;
class PropertyFloatScientific;
class PropertyGfxMaterial;
class PropertyInteger;
class PropertyIntegerArray;
class PropertyString;
class PropertyVector;
class PropertyVectorBool;

/// Reads a project file back into projects and objects, and gives every model class the
/// lenient readers of its stored attributes.
///
/// A file is refused (false, with the reason on the console, nothing created) when it is no
/// HDF5 file, has no tree, is of a newer major format, or stores project names or ids that
/// are in use, repeated, zero or so large that they leave no room for new ids. Project and object
/// groups of classes that are unknown or of the wrong kind are skipped with a warning. A read that
/// fails half-way closes the projects it made.
class ApplicationDPImporter {
 public:
  explicit ApplicationDPImporter(Application* application);

  bool resume_hdf5DB(const std::string& path);
  /// The JSON database is written only: false.
  bool resume_jsonDB(const std::string& path);

  static bool getFileHandle(const std::string& path, hid_t& handle, Hdf5FileResource& resource);
  static bool getAttributeFromGroup(const Hdf5Group* group, DataPersistenceAttribute& record);
  /// Whether a read can open the projects of the tree group `tree` ("/Tree" of a project
  /// file): false, with the reason ("it stores an id 0"), for a project without a name, a name
  /// or an id stored twice, an id 0 and an id above nsGraph::Graph::lastObjectId. The saving
  /// checks what it wrote with it.
  static bool checkTree(const Hdf5Group* tree, std::string& reason);
  /// Creates and resumes every object stored as a group directly below `path`, in id order,
  /// each from its own group; `created` (when given) receives them.
  static bool parseDocumentObjects(Hdf5FileReader& reader, const std::string& path,
                                   Project* project, std::vector<ProjectObject*>* created = nullptr);

  // --- stored attribute readers ------------------------------------------------------
  static unsigned int resumeUInt(const Hdf5Group* group, const std::string& name);
  static long resumeLong(const Hdf5Group* group, const std::string& name);
  /// A stored long, unsigned int, int or double (truncated toward zero) as a signed 64-bit
  /// value; false, `out` untouched, for a value of another type and for a double that no signed
  /// 64-bit value holds (not a number, infinite, or beyond the range).
  static bool storedLong(const Hdf5Value& value, long& out);

  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyEnumType& property, bool emit);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyInteger& property, bool emit);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name, unsigned int& value);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name, long& value);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyString& property, bool emit);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyFloatScientific& property, bool emit);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyDecimal& property, bool emit);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyDecimalRange& property, bool emit);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name, double& value);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name, bool& value);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyBoolean& property, bool emit);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyVector& property, bool emit);
  /// The flags from three or more 32-bit integers (what the property writes) or from exactly
  /// three bytes; always silent.
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyVectorBool& property, bool emit);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              Viraz::Vector3<double>& value);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              Viraz::SpaceLocation& value);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              std::vector<unsigned int>& values);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              std::vector<int>& values);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              std::vector<double>& values);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              std::vector<bool>& values);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              std::vector<std::string>& values);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name, std::string& value);

  // Readers of the list, enumeration, decimal-vector and boundary-condition properties.
  /// The selected id from an unsigned 32-bit value (id 0 for another type).
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyAdvEnum& property, bool notify);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyAdvEnum2& property, bool notify);
  /// A list of the element type, an empty one too; anything else leaves the property unchanged.
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyIntegerArray& property, bool notify);
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyDecimalArray& property, bool notify);
  /// Exactly three doubles; anything else leaves the property unchanged.
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyDecimalVector& property, bool notify);
  /// The value (a double) and the load-value kind (an integer) from two attributes; a missing
  /// attribute or one of another type leaves the property unchanged.
  static bool resumeAttribute(const Hdf5Group* group, const std::string& valueName,
                              const std::string& kindName, PropertyBCQuantity& property, bool notify);
  /// The packed form 0xRRGGBBAA from an integer (unsigned 32-bit as written, int or long: the
  /// low 32 bits); anything else leaves the property unchanged.
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyColor& property, bool notify);
  /// The stored form of PropertyGfxMaterial (its storedCount doubles); anything else leaves
  /// the property unchanged.
  static bool resumeAttribute(const Hdf5Group* group, const std::string& name,
                              PropertyGfxMaterial& property, bool notify);

 private:
  Application* mApplication;
  Hdf5FileReader* mReader = nullptr;
};

}  // namespace Obj
