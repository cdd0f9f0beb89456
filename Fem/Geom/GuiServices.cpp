/*
 * Answers host requests for a program without a GUI: shape files are written and read directly,
 * and view requests do nothing. Callers go through instance(), which returns the installed
 * services or, with none installed, one shared fallback.
 */
#include "GuiServices.h"

#include "Console.h"
#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "Geom/ShapeFeature.h"

namespace Geom {

namespace {

GuiServices* installed = nullptr;

}  // namespace

GuiServices::~GuiServices() {
  // Services that were already replaced leave their successor installed when they are destroyed.
  if (installed == this) installed = nullptr;
}

bool GuiServices::hasApplication() const { return false; }

void GuiServices::exportShapeFile(const ShapeFeature& feature, ShapeFileType type, const std::string& path) {
  const char* extension = type == StepFile ? "step" : "brep";
  std::string target = path;
  // The extension is appended, not substituted: "part.brep" exported as StepFile becomes
  // "part.brep.step".
  if (!Viraz::DocumentInfo(path).has_extension(extension)) target += std::string(".") + extension;
  feature.Shape.get_shape().write(target.c_str());
}

bool GuiServices::importShapeFile(ShapeFeature& feature, const std::string& path) {
  // Reading into a local shape keeps the feature's Shape unchanged on failure; exceptions other
  // than ExceptionHandler pass on to the caller.
  GeometryShape loaded;
  try {
    loaded.read(path.c_str());
  } catch (const Viraz::ExceptionHandler& error) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: The shape file %s of %s cannot be read: %s\n",
                                                 path.c_str(), feature.Label.get_value(), error.what());
    return false;
  }
  feature.Shape.set_value(loaded.getShape());
  return true;
}

void GuiServices::expandObject(const Obj::ProjectObject&, TreeItemMode) {}

void GuiServices::reloadProperties(const Obj::ProjectObject&) {}

GuiServices& GuiServices::instance() {
  static GuiServices fallback;
  return installed ? *installed : fallback;
}

// Replaces the previous pointer without taking ownership; null brings the fallback back.
void GuiServices::install(GuiServices* services) { installed = services; }

}  // namespace Geom
