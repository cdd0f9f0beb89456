// Boolean set operations of two meshes, in placed coordinates. They run the mesh library's set
// operations once it carries them (KV_MESH_SET_OPERATIONS, set by Fem/CMakeLists.txt).

#include "ExceptionHandler.h"
#include "Mesh/MeshObject.h"

#ifdef KV_MESH_SET_OPERATIONS
#include "MeshCore/SetOperations.h"
#endif

namespace Mesh {

MeshObject* MeshObject::booleanWith(const MeshObject& other, int type) const {
#ifdef KV_MESH_SET_OPERATIONS
  MeshCore::MeshKernel first(_kernel);
  first.Transform(_Mtrx);
  MeshCore::MeshKernel second(other._kernel);
  second.Transform(other._Mtrx);
  MeshCore::MeshKernel result;
  MeshCore::SetOperations(first, second, result, static_cast<MeshCore::SetOperations::OperationType>(type), Epsilon)
      .Do();
  return new MeshObject(result);
#else
  (void)other;
  (void)type;
  throw Viraz::ExceptionHandler("Mesh set operations are not available in this build");
#endif
}

MeshObject* MeshObject::unite(const MeshObject& other) const { return booleanWith(other, 0); }
MeshObject* MeshObject::intersect(const MeshObject& other) const { return booleanWith(other, 1); }
MeshObject* MeshObject::subtract(const MeshObject& other) const { return booleanWith(other, 2); }
MeshObject* MeshObject::inner(const MeshObject& other) const { return booleanWith(other, 3); }
MeshObject* MeshObject::outer(const MeshObject& other) const { return booleanWith(other, 4); }

}  // namespace Mesh
