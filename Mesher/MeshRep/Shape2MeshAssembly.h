#pragma once

#include <map>
#include <string>
#include <vector>

#include "MeshEnums.h"
#include "ParticleByType.h"
#include "Shape2MeshRegion.h"

namespace kvMsh {

/// The shape-to-mesh mapping of one mesh group: one region per part, owned and keyed by
/// part id, and the format of the part mesh files. It is stored as "s2m.h5" (HDF5) or as
/// JSON. Copies are deep.
class Shape2MeshAssembly {
 public:
  Shape2MeshAssembly() = default;
  Shape2MeshAssembly(unsigned int dim, unsigned int idMeshGrp, const std::string& mformat,
                     bool binary);
  Shape2MeshAssembly(const Shape2MeshAssembly& other);
  Shape2MeshAssembly& operator=(const Shape2MeshAssembly& other);
  ~Shape2MeshAssembly() { clear(); }

  /// Takes ownership of region and stores it under id, releasing a region stored there
  /// before (unless it is the same one); a null region is refused (false).
  bool AddRegion(unsigned int id, Shape2MeshRegion* region);
  Shape2MeshRegion* getRegion(unsigned int id) const;
  void remove(const std::vector<unsigned int>& ids);
  void clear();
  const std::map<unsigned int, Shape2MeshRegion*>& getRegions() const { return _regions; }

  const std::string& getMeshFormat() const { return mformat; }
  void setMeshFormat(const std::string& format) { mformat = format; }
  bool getBinary() const { return binary; }
  void setBinary(bool on) { binary = on; }
  /// Fields of the region under id, which must be present (refused with a
  /// Viraz::ExceptionHandler).
  MeshTopoType getMeshTopoByRegionId(unsigned int id) const;
  kvCAE::ParticleByType getParticleTypeByRegionId(unsigned int id) const;
  const std::vector<double>& getBoundingBox(unsigned int id) const;
  bool getS2mConnectionByPartId(unsigned int id, std::vector<unsigned int>& first,
                                std::vector<unsigned int>& second) const;
  bool getElemIdsBySubshapeIdx(unsigned int id, kvShapeType kind, unsigned int index,
                               std::vector<unsigned int>& out) const;
  /// "Mesh" followed by each region's part id, in ascending order.
  std::vector<std::string> getMeshFileNames() const;
  void getRegionIdsNames(std::vector<unsigned int>& ids, std::vector<std::string>& names) const;

  /// By the suffix of the file name: "h5" (HDF5) or "json"; any other is refused. The file
  /// is written beside the target and renamed over it when complete; false, with an error
  /// on the console and any old file kept, on failure.
  bool Write(const char* path) const;
  /// By the suffix as for Write. Adds the file's regions (replacing those of the same ids);
  /// false, the assembly unchanged, when the file cannot be read. Never throws.
  bool Read(const char* path);
  bool WriteS2MHdf5(const char* path) const;
  bool ReadS2MHdf5(const char* path);
  bool WriteS2MJson(const char* path) const;
  bool ReadS2MJson(const char* path);
  /// Not provided: refused.
  bool WriteS2MXml(const char* path) const;
  bool ReadS2MXml(const char* path);

  double ver = 1.0;
  unsigned int dim = 0;
  unsigned int idMeshGrp = 0;
  std::string doc = "shape2mesh table";
  std::string mformat = "unknownFormat";
  bool binary = false;

 private:
  const Shape2MeshRegion& region(unsigned int id, const char* signature) const;
  void swap(Shape2MeshAssembly& other);
  // Takes the scalars and the regions of a complete read; regions of other ids stay.
  void adopt(Shape2MeshAssembly& read);

  std::map<unsigned int, Shape2MeshRegion*> _regions;
};

}  // namespace kvMsh
