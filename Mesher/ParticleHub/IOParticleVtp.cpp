/*
 * Exports the nodes of a display mesh as particles. Everything that can rule the file out, a
 * missing mesh, too many nodes or a coordinate beyond Float32, is tested before the writer opens
 * its temporary file, and the success message appears only after the commit.
 */
#include "IOParticleVtp.h"

#include <iostream>
#include <string>

#include "FEDisplayMesh.h"
#include "ParticleFileOutput.h"

namespace kvSPH {

namespace {

void appendSortedIds(std::string& b, std::size_t n) {
  b += "    <DataArray Name=\"SortedParticle_ID\" type=\"Int32\" Format=\"ascii\">\n    ";
  for (std::size_t i = 0; i < n; ++i) {
    appendInteger(b, i);
    b += ' ';
  }
  b += "\n    </DataArray>\n";
}

}  // namespace

// A null mesh counts as zero nodes and gives an array without numbers.
void IOParticleVtp::writeParticlesToVtk(std::ostream& os, const kvMsh::FEDisplayMesh* mesh) {
  std::string b;
  appendSortedIds(b, mesh ? mesh->getNodes().size() : 0);
  os << b;
}

bool IOParticleVtp::writeParticles(const kvMsh::FEDisplayMesh* mesh, const QString& filePath) {
  const std::string path = filePath.toStdString();
  if (!mesh) {
    std::cerr << "Error: no particles to write to " << path << std::endl;
    return false;
  }
  const kvMsh::VecFEDisplayNodes& nodes = mesh->getNodes();
  if (nodes.size() > kMaxInt32Value) {
    std::cerr << "Error: " << nodes.size() << " particles do not fit a VTP file's Int32 arrays ("
              << path << ")" << std::endl;
    return false;
  }
  // Holds the node list by reference and is called twice per node, once for the range check and
  // once for the output, so the mesh must not change in between.
  const auto position = [&nodes](std::size_t i, double& x, double& y, double& z) {
    x = nodes[i]->x();
    y = nodes[i]->y();
    z = nodes[i]->z();
  };
  std::string error = positionsBeyondFloat32(nodes.size(), position);
  if (!error.empty()) {
    std::cerr << "Error: " << error << " (" << path << ")" << std::endl;
    return false;
  }
  // Opened with the default link handling: a symbolic link at the path stays and the file it leads
  // to is replaced.
  SafeFileWriter w(path);
  if (!w.open(error)) {
    std::cerr << "Error: " << error << std::endl;
    return false;
  }
  // The empty callback adds no arrays, so the point data holds the sorted ids alone.
  writeVtpSkeleton(w, mesh->getName(), nodes.size(), position, [](std::string&) {});
  if (!w.commit(error)) {
    std::cerr << "Error: " << error << std::endl;
    return false;
  }
  std::cout << "Particle data has been save to " << path << std::endl;
  return true;
}

}  // namespace kvSPH
