// Reading an STL file into a triangle-mesh object, for both meshers' STL paths. It stays in
// MeshHub (netgen is not needed to read the file) so that the standard mesher does not load the
// netgen mesher's library.
//
// The file is the part's mesh as the mesh group wrote it, the kernel's own points with every
// shared corner the same number, so it is read joining only equal corners: the readers'
// tolerance of about a micrometre would join the corners of a part of a few micrometres in
// metres, or of any part whose triangles are smaller than that, and tear or empty its surface.

#include <exception>
#include <iostream>

#include "ExceptionHandler.h"
#include "MeshCore/MeshBuilder.h"
#include "MeshCore/MeshKernel.h"
#include "NgProxySTLMesher.h"
#include "TriangleMesh/MeshObject.h"

namespace kvMsh {

std::unique_ptr<MeshObject> NgSTLFeature::read_STL(const std::string& path) {
  auto object = std::make_unique<MeshObject>();
  try {
    const MeshCore::ExactCorners exact;
    if (!object->load(path.c_str(), nullptr)) return nullptr;
  } catch (const Viraz::ExceptionHandler& e) {
    std::cout << "Error: " << e.what() << std::endl;
    return nullptr;
  } catch (const std::exception& e) {
    std::cout << "Error: " << e.what() << std::endl;
    return nullptr;
  }
  if (object->getKernel().CountFacets() == 0) return nullptr;
  return object;
}

}  // namespace kvMsh
