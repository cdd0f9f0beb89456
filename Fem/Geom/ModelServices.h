#pragma once

#include <TopoDS_Face.hxx>
#include <vector>

namespace Obj {
class Project;
class ProjectObject;
}  // namespace Obj

namespace Geom {

/// What the shape features ask of the model libraries above them: the FEM and
/// molecular-dynamics model (analysis dimension, geometry groups), the material and the
/// cross-section objects. Those libraries install an implementation at start-up; the default
/// answers as a host without them (a 3-D analysis, no geometry group, no material data). What
/// the model asks of the GUI application is in GuiServices.
class ModelServices {
 public:
  virtual ~ModelServices();

  /// The analysis dimension of a FEM project (2 for a 2-D analysis).
  virtual int analysisDimension(const Obj::Project& project) const;
  /// The geometry group of a FEM project (the object whose "Member" list holds its parts), or
  /// null.
  virtual Obj::ProjectObject* geometryGroup(const Obj::Project& project) const;
  /// A geometry group updates its mesh group's status from its unsuppressed parts.
  virtual void updateMeshGroupStatus(Obj::ProjectObject& group) const;
  /// Whether the material of that id in the material project holds a property of the type:
  /// 1 yes, 0 no, -1 when the project holds no usable material of that id.
  virtual int materialHasProperty(const Obj::Project& materialProject, unsigned int materialId,
                                  int propertyType) const;
  /// The eight section values of a cross-section object (area, Ixx, Iyy, Xc, Yc, Sxx, Syy, J);
  /// false when it has none.
  virtual bool crossSectionData(Obj::ProjectObject& section, std::vector<double>& values) const;
  /// The profile of a cross-section object as a face, or a null face.
  virtual TopoDS_Face crossSectionFace(Obj::ProjectObject& section) const;

  /// The installed services (the default ones until an upper library installs its own).
  static const ModelServices& instance();
  /// Installs `services` (not owned; null restores the default); services that are destroyed
  /// while installed uninstall themselves.
  static void install(const ModelServices* services);
};

}  // namespace Geom
