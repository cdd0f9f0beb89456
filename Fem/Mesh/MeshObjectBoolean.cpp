// Boolean set operations of two meshes, in placed coordinates, by the mesh library's set
// operations.

#include "Mesh/MeshObject.h"
#include "TriangleMesh/MeshObject.h"

namespace Mesh {

MeshObject* MeshObject::booleanWith(const MeshObject& other, int type) const {
  MeshCore::MeshKernel result;
  kvMsh::MeshObject::setOperation(_kernel, _Mtrx, other._kernel, other._Mtrx, type, Epsilon, result);
  return new MeshObject(result);
}

MeshObject* MeshObject::unite(const MeshObject& other) const { return booleanWith(other, 0); }
MeshObject* MeshObject::intersect(const MeshObject& other) const { return booleanWith(other, 1); }
MeshObject* MeshObject::subtract(const MeshObject& other) const { return booleanWith(other, 2); }
MeshObject* MeshObject::inner(const MeshObject& other) const { return booleanWith(other, 3); }
MeshObject* MeshObject::outer(const MeshObject& other) const { return booleanWith(other, 4); }

}  // namespace Mesh
