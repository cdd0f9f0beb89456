#pragma once

#include <string>
#include <vector>

#include "MeshEnums.h"
#include "ParticleByType.h"

namespace kvMsh {

class KMESHDataMaterial;

/// Which parts of a mesh group make a solver mesh, in which order, and for each part (entry i
/// of every list belongs to partIds[i]) its names, material, topology, box, particle, shell
/// and beam settings; with the project's temperature unit. The material items are borrowed.
class FrontMeshInputData {
 public:
  FrontMeshInputData() = default;
  /// The full description: every list one entry per part (materialItems may be empty).
  FrontMeshInputData(unsigned int dimension, const std::vector<unsigned int>& partIds,
                     const std::vector<unsigned int>& materialIds,
                     const std::vector<std::string>& partNames,
                     const std::vector<std::string>& materialNames,
                     const std::vector<KMESHDataMaterial*>& materialItems,
                     const std::vector<MeshTopoType>& topoTypes,
                     const std::vector<std::vector<double>>& boundingBoxes,
                     const std::vector<bool>& createParticles,
                     const std::vector<kvCAE::ParticleByType>& particleTypes,
                     const std::vector<int>& shellLayerTypes,
                     const std::vector<double>& shellThicknesses,
                     const std::vector<unsigned int>& shellIntegrationPoints,
                     const std::vector<std::vector<double>>& beamCrossSections);
  /// Parts by topology and particle settings only (no material information).
  FrontMeshInputData(unsigned int dimension, const std::vector<unsigned int>& partIds,
                     const std::vector<MeshTopoType>& topoTypes,
                     const std::vector<std::vector<double>>& boundingBoxes,
                     const std::vector<bool>& createParticles,
                     const std::vector<kvCAE::ParticleByType>& particleTypes);

  /// Absolute zero in the temperature unit: 0 for kelvin (31) and degrees Rankine (33),
  /// -273.15 for degrees Celsius (32), -459.67 for degrees Fahrenheit (34), 0 otherwise.
  double getTemperatureZero() const;

  unsigned int dimension = 3;
  bool hasMaterialInfo = false;
  std::vector<unsigned int> partIds;
  std::vector<unsigned int> materialIds;
  std::vector<std::string> partNames;
  std::vector<std::string> materialNames;
  std::vector<KMESHDataMaterial*> materialItems;
  std::vector<MeshTopoType> topoTypes;
  std::vector<bool> createParticles;
  std::vector<kvCAE::ParticleByType> particleTypes;
  std::vector<std::vector<double>> boundingBoxes;
  std::vector<int> shellLayerTypes;
  std::vector<double> shellThicknesses;
  std::vector<unsigned int> shellIntegrationPoints;
  std::vector<std::vector<double>> beamCrossSections;
  int temperatureUnit = 32;
};

}  // namespace kvMsh
