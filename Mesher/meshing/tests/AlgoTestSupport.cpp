/*
 * Runs a generated Python script in which gmsh meshes an OCC shape and writes it as STL, then
 * loads that file into a mesh kernel.
 */
#include "AlgoTestSupport.h"

#include "MeshCore/MeshInput.h"

namespace algotest {

MeshCore::MeshKernel gmshSurface(const std::string& folder, const std::string& name, const std::string& shape,
                                 double meshSize) {
  const std::string stl = folder + "/" + name + "-gmsh.stl";
  // The shape's statements run at top level, so they must not be indented. The synchronize call
  // has to follow them, as gmsh meshes only what the OCC kernel has passed to its model.
  const std::string script = "import sys, gmsh\n"
                             "gmsh.initialize()\n"
                             "gmsh.option.setNumber('General.Terminal', 0)\n"
                             "gmsh.model.add('shape')\n" +
                             shape +
                             "\n"
                             "gmsh.model.occ.synchronize()\n"
                             "gmsh.option.setNumber('Mesh.MeshSizeMax', float(sys.argv[2]))\n"
                             "gmsh.option.setNumber('Mesh.MeshSizeMin', float(sys.argv[2]))\n"
                             "gmsh.model.mesh.generate(2)\n"
                             "gmsh.option.setNumber('Mesh.Binary', 1)\n"
                             "gmsh.write(sys.argv[1])\n"
                             "gmsh.finalize()\n";
  std::string output;
  MeshCore::MeshKernel kernel;
  // std::to_string keeps six decimals: a meshSize of 0.0000004 reaches the script as 0.000000.
  if (meshtest::runPython(folder, script, output, {stl, std::to_string(meshSize)}) != 0) {
    // ADD_FAILURE marks the test failed without ending it, so the caller goes on with the empty
    // kernel.
    ADD_FAILURE() << "gmsh failed: " << output;
    return kernel;
  }
  MeshCore::MeshInput input(kernel);
  if (!input.LoadAny(stl.c_str())) ADD_FAILURE() << "cannot read gmsh's " << stl << ": " << input.GetError();
  return kernel;
}

}  // namespace algotest
