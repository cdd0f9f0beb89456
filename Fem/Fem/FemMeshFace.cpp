/*
 * Sets up, checks and stores a mesh control that adds no data of its own to FemConditionBase:
 * execute only reruns the check, and save passes the base class the path prepared under the name
 * FemMeshFace.
 */
#include "FemMeshFace.h"

#include "Console.h"
#include "Hdf5FileWriter.h"

KV_PROPERTY_SOURCE(Fem::FemMeshFace, Fem::FemConditionBase)

namespace Fem {

FemMeshFace::FemMeshFace() {
  mVersion = 1;
  mConditionType = 502;
  Nodes.setStatus(Obj::Property::Hidden, true);
}

FemMeshFace::~FemMeshFace() = default;

Obj::ProjectObjectExecReturn* FemMeshFace::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

void FemMeshFace::updateAfterMesh() { Viraz::MsgConsoleSingleton::Instance().Log("Loading the generated meshes...\n"); }

void FemMeshFace::save(Hdf5FileWriter& writer, const std::string& path) {
  FemConditionBase::save(writer, prepare_own_group(writer, path, "FemMeshFace"));
}

}  // namespace Fem
