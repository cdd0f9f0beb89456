#pragma once

#include <string>

namespace Obj {
class ProjectObject;
}

namespace Geom {

/// What the model asks of the GUI application: whether there is one, writing and reading the
/// shape file of an object, and opening or closing an object's item in the project tree (the
/// property view's reload is one of the model services, ModelServices). The GUI library installs its own at start-up; without it (the
/// batch host, the tests) the default reads and writes the shape files itself and leaves the
/// views alone, so headless hosts keep their shapes.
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
  /// Writes the "Shape" of object `objectId` of project `projectName` to `path`, with the
  /// type's extension appended when the path's suffix differs. Failures are reported on the
  /// console ("Error: ...") and answered false.
  virtual bool exportShapeFile(ShapeFileType type, const std::string& path, const std::string& projectName,
                               unsigned int objectId);
  /// Loads `path` (of the given suffix) into the "Shape" of the object; false, reported on the
  /// console, when the file cannot be read or the object holds no shape.
  virtual bool importShapeFile(const std::string& path, const std::string& projectName, const std::string& format,
                               unsigned int objectId);
  /// Opens, closes or toggles the object's item in the project tree; nothing by default.
  virtual void expandObject(const Obj::ProjectObject& object, TreeItemMode mode);

  /// The services in use: the installed ones, or the default.
  static GuiServices& instance();
  /// Installs services owned by the caller (null: back to the default).
  static void install(GuiServices* services);
};

}  // namespace Geom
