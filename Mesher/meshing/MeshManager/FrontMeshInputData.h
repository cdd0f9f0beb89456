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
  /// Parts by topology and particle settings only; accepted when the topologies match the
  /// parts one to one (otherwise the object holds no part). The second argument is not used.
  FrontMeshInputData(unsigned int dimension, unsigned int unused,
                     const std::vector<unsigned int>& partIds,
                     const std::vector<MeshTopoType>& topoTypes,
                     const std::vector<std::vector<double>>& boundingBoxes,
                     const std::vector<bool>& createParticles,
                     const std::vector<kvCAE::ParticleByType>& particleTypes);
  /// The full description; accepted when material ids, names, topologies and boxes match the
  /// parts one to one (otherwise the object holds no part). Missing particle flags and kinds
  /// are none; the shell lists start at zero for every part, the cross-sections empty.
  FrontMeshInputData(unsigned int dimension, const std::vector<unsigned int>& partIds,
                     const std::vector<unsigned int>& materialIds,
                     const std::vector<std::string>& partNames,
                     const std::vector<std::string>& materialNames,
                     const std::vector<KMESHDataMaterial*>& materialItems,
                     const std::vector<MeshTopoType>& topoTypes,
                     const std::vector<std::vector<double>>& boundingBoxes,
                     const std::vector<bool>& createParticles,
                     const std::vector<kvCAE::ParticleByType>& particleTypes);

  /// The shell settings of the part at `index`; nothing for an index outside the lists.
  void setShellInfo(unsigned int index, int layerType, double thickness,
                    unsigned int integrationPoints);
  void setBeamCrossSectionInfo(unsigned int index, const std::vector<double>& values);
  /// Absolute zero in the temperature unit: -273.15 for degrees Celsius (32), -459.67 for
  /// degrees Fahrenheit (34), 0 otherwise.
  double getTemperatureZero() const;
  /// The position of the first part whose shell thickness or beam section (area and second
  /// moments), finite as given, lengthFactor takes beyond the range of a double, -1 for none;
  /// `shell` tells which of the two.
  int overflowingSection(bool& shell) const;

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
  /// Deck lengths per model length: a deck written in another length unit than the model's
  /// (an SI deck of a model in centimetres or inches) gets its node coordinates and shell
  /// thicknesses multiplied by it, the general assembly (writeAssemblySMesh) its node
  /// coordinates. 1 leaves them as the model holds them.
  double lengthFactor = 1.0;
};

/// The reduced descriptions of the Abaqus and Nastran meshes: parts, names, material items,
/// topologies and shell data.
class AbaMeshInputData {
 public:
  AbaMeshInputData() = default;
  AbaMeshInputData(const std::vector<unsigned int>& partIds, const std::vector<std::string>& partNames,
                   const std::vector<std::string>& materialNames,
                   const std::vector<KMESHDataMaterial*>& materialItems,
                   const std::vector<MeshTopoType>& topoTypes);
  void setShellInfo(unsigned int index, double thickness, unsigned int integrationPoints);

  std::vector<unsigned int> partIds;
  std::vector<std::string> partNames;
  std::vector<std::string> materialNames;
  std::vector<KMESHDataMaterial*> materialItems;
  std::vector<MeshTopoType> topoTypes;
  std::vector<double> shellThicknesses;
  std::vector<unsigned int> shellIntegrationPoints;
};

class NasMeshInputData : public AbaMeshInputData {
 public:
  using AbaMeshInputData::AbaMeshInputData;
};

}  // namespace kvMsh
