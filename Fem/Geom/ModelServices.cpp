/*
 * Holds one process-wide pointer to the services in force and answers through it, or through
 * built-in defaults while none is installed.
 */
#include "ModelServices.h"

namespace Geom {

namespace {

const ModelServices& defaultServices() {
  static const ModelServices services;
  return services;
}

// Constant-initialised, so install may run even during another file's static initialisation.
const ModelServices* installed = nullptr;

}  // namespace

ModelServices::~ModelServices() {
  // Destroying an implementation that has already been replaced leaves its successor installed.
  if (installed == this) installed = nullptr;
}

int ModelServices::analysisDimension(const Obj::Project&) const { return 3; }

Obj::ProjectObject* ModelServices::geometryGroup(const Obj::Project&) const { return nullptr; }

void ModelServices::updateMeshGroupStatus(Obj::ProjectObject&) const {}

int ModelServices::materialHasProperty(const Obj::Project&, unsigned int, int) const { return -1; }

bool ModelServices::crossSectionData(Obj::ProjectObject&, std::vector<double>& values) const {
  // Cleared so that no earlier values survive a false answer.
  values.clear();
  return false;
}

TopoDS_Face ModelServices::crossSectionFace(Obj::ProjectObject&) const { return TopoDS_Face(); }

const ModelServices& ModelServices::instance() {
  return installed != nullptr ? *installed : defaultServices();
}

void ModelServices::install(const ModelServices* services) { installed = services; }

}  // namespace Geom
