#pragma once

#include <string>
#include <vector>

#include <TopoDS_Face.hxx>

#include "Geom/SolverRun.h"

namespace Obj {
class Project;
class ProjectObject;
}  // namespace Obj

namespace Geom {

class ShapeFeature;

/// What the model asks of the libraries and the program above it: of the GUI application
/// (whether there is one, writing and reading a feature's shape file, opening an object's item
/// in the project tree, reloading the property view) and of the FEM and molecular-dynamics
/// model, the materials and the cross sections (analysis dimension, geometry groups, material
/// and section data).
///
/// Each library above the model installs its own services at start-up, overriding what it
/// answers; every call it does not override passes on to the services installed before it,
/// so the FEM library's answers stay in use once the GUI installs its view work on top. At the
/// bottom of that chain the defaults answer as a host without those libraries (the batch host
/// without a GUI, the tests): the shape files are written and read by the model itself, so
/// headless hosts keep their shapes, the views are left alone, an analysis is 3-D, there is no
/// geometry group and no material or section data. An override may call the base method to
/// pass the call on, as the GUI does for the shape-file work before its view work.
class HostServices {
 public:
  /// Item modes of the project tree.
  enum TreeItemMode { Expand = 0, Collapse = 2, Toggle = 3 };
  /// Shape-file kinds.
  enum ShapeFileType { BrepFile = 1, StepFile = 2 };

  HostServices() = default;
  /// Services destroyed while installed leave the chain.
  virtual ~HostServices();
  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;

  // --- the GUI application ---------------------------------------------------------------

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
  /// The property view reloads the project's own properties; nothing by default.
  virtual void reloadProjectProperties(const Obj::Project& project);
  /// Saves the open projects to a temporary project file, which gives the application its
  /// project file and folder; false (nothing saved) by default.
  virtual bool saveToTemporaryFile();
  /// Shows the object's view again (its GUI side is refreshed); nothing by default.
  virtual void showViewFeeder(Obj::ProjectObject& object);
  /// Whether the object is the one project object selected in the project tree; false by
  /// default.
  virtual bool isSoleSelection(const Obj::ProjectObject& object) const;

  // --- the FEM and molecular-dynamics model, materials and cross sections -----------------

  /// The analysis dimension of a FEM project (2 for a 2-D analysis); 3 by default.
  virtual int analysisDimension(const Obj::Project& project) const;
  /// The geometry group of a FEM project (the object whose "Member" list holds its parts), or
  /// null (the default).
  virtual Obj::ProjectObject* geometryGroup(const Obj::Project& project) const;
  /// A geometry group updates its mesh group's status from its unsuppressed parts; nothing by
  /// default.
  virtual void updateMeshGroupStatus(Obj::ProjectObject& group);
  /// Whether the material of that id in the material project holds a property of the type:
  /// 1 yes, 0 no, -1 (the default) when the project holds no usable material of that id.
  virtual int materialHasProperty(const Obj::Project& materialProject, unsigned int materialId,
                                  int propertyType) const;
  /// The eight section values of a cross-section object (area, Ixx, Iyy, Xc, Yc, Sxx, Syy, J);
  /// false with `values` empty when it has none (the default).
  virtual bool crossSectionData(Obj::ProjectObject& section, std::vector<double>& values) const;
  /// The profile of a cross-section object as a face; a null face by default.
  virtual TopoDS_Face crossSectionFace(Obj::ProjectObject& section) const;

  // --- solver runs -----------------------------------------------------------------------

  /// Runs a solver program and waits for its end: in its own process group, in the request's
  /// folder and environment, killed with its group on a cancel or at the time-out, its output
  /// searched line by line for the error markers and kept up to a bounded tail. The default
  /// runs headless (tests, the engine); the GUI shows it in its run dialog.
  virtual SolverRunResult runSolver(const SolverRunRequest& request);

  // --- the chain -------------------------------------------------------------------------

  /// The services in use: the last installed ones, or the defaults.
  static HostServices& instance();
  /// Puts services owned by the caller on top of the chain (once: services already in the
  /// chain move to the top); null does nothing.
  static void install(HostServices* services);
  /// Takes the services out of the chain, wherever they are in it.
  static void uninstall(HostServices* services);

 private:
  /// The services installed before these, or null for the defaults.
  HostServices* mNext = nullptr;
};

}  // namespace Geom
