#include "GuiServices.h"

#include "Application.h"
#include "Console.h"
#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "Geom/PropertyTopoShape.h"
#include "Project.h"
#include "ProjectObject.h"

namespace Geom {

namespace {

GuiServices* installed = nullptr;

/// The shape property of an object of an open project, or null (reported on the console).
PropertyTopoShape* shapeOf(const std::string& projectName, unsigned int objectId) {
  Obj::Project* project =
      Obj::Application::_pcSingleton ? Obj::Application::_pcSingleton->get_project(projectName.c_str()) : nullptr;
  Obj::ProjectObject* object = project ? project->get_object(objectId) : nullptr;
  auto* shape = object ? dynamic_cast<PropertyTopoShape*>(object->get_property_by_name("Shape")) : nullptr;
  if (!shape)
    Viraz::MsgConsoleSingleton::Instance().Error("Error: Object %u of project '%s' holds no shape.\n", objectId,
                                                 projectName.c_str());
  return shape;
}

}  // namespace

GuiServices::~GuiServices() {
  if (installed == this) installed = nullptr;
}

bool GuiServices::hasApplication() const { return false; }

bool GuiServices::exportShapeFile(ShapeFileType type, const std::string& path, const std::string& projectName,
                                  unsigned int objectId) {
  PropertyTopoShape* shape = shapeOf(projectName, objectId);
  if (!shape) return false;
  const char* extension = type == StepFile ? "step" : "brep";
  std::string target = path;
  if (!Viraz::DocumentInfo(path).has_extension(extension)) target += std::string(".") + extension;
  try {
    shape->get_shape().write(target.c_str());
    return true;
  } catch (const Viraz::ExceptionHandler& e) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: Cannot write the shape file %s: %s\n", target.c_str(), e.what());
    return false;
  }
}

bool GuiServices::importShapeFile(const std::string& path, const std::string& projectName, const std::string&,
                                  unsigned int objectId) {
  PropertyTopoShape* shape = shapeOf(projectName, objectId);
  if (!shape) return false;
  try {
    GeometryShape read;
    read.read(path.c_str());
    shape->set_value(read.getShape());
    return true;
  } catch (const Viraz::ExceptionHandler& e) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: Cannot read the shape file %s: %s\n", path.c_str(), e.what());
    return false;
  }
}

void GuiServices::expandObject(const Obj::ProjectObject&, TreeItemMode) {}

GuiServices& GuiServices::instance() {
  static GuiServices fallback;
  return installed ? *installed : fallback;
}

void GuiServices::install(GuiServices* services) { installed = services; }

}  // namespace Geom
