#pragma once

#include <string>

namespace Obj {
class ProjectObject;
}

namespace Geom {

class ShapeFeature;

/// What the model asks of the GUI application: whether there is one, writing and reading a
/// feature's shape file, opening or closing an object's item in the project tree and reloading
/// the property view. The GUI library installs its own at start-up and calls the default's
/// shape-file work from its own before it does its view work. Without it (the batch host, the
/// tests) the default writes and reads the shape files itself and leaves the views alone, so
/// headless hosts keep their shapes. What the model asks of the FEM, material and
/// cross-section libraries is in ModelServices.
class GuiServices {
 public:
  /// Item modes of the project tree.
  enum TreeItemMode { Expand = 0, Collapse = 2, Toggle = 3 };
  /// Shape-file kinds.
  enum ShapeFileType { BrepFile = 1, StepFile = 2 };

  GuiServices() = default;
  virtual ~GuiServices();
  GuiServices(const GuiServices&) = delete;
  GuiServices& operator=(const GuiServices&) = delete;

  /// Whether a GUI application exists; false by default.
  virtual bool hasApplication() const;
  /// Writes the feature's "Shape" to `path`, with the type's extension appended when the
  /// path's suffix differs; the file is replaced only once it is complete. A failure throws
  /// Viraz::ExceptionHandler, which fails the project save that asked for the file.
  virtual void exportShapeFile(const ShapeFeature& feature, ShapeFileType type, const std::string& path);
  /// Reads the shape file at `path` into the feature's "Shape" (the GUI then fits its views
  /// and marks its project modified). A file that cannot be read is reported on the console
  /// ("Error: ...") and answered false, with "Shape" as it was.
  virtual bool importShapeFile(ShapeFeature& feature, const std::string& path);
  /// Opens, closes or toggles the object's item in the project tree; nothing by default.
  virtual void expandObject(const Obj::ProjectObject& object, TreeItemMode mode);
  /// The property view reloads the object's properties; nothing by default.
  virtual void reloadProperties(const Obj::ProjectObject& object);

  /// The services in use: the installed ones, or the default.
  static GuiServices& instance();
  /// Installs services owned by the caller (null: back to the default); services that are
  /// destroyed while installed uninstall themselves.
  static void install(GuiServices* services);
};

}  // namespace Geom
