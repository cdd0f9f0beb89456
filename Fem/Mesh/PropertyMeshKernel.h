#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "PropertyAdvancedTopoData.h"
#include "Mesh/MeshObject.h"
#include "Property.h"
#include "ReferenceHandled.h"
#include "Vector3.h"

namespace Viraz {
class FileWriter;
class FileReader;
class XMLFileReader;
}  // namespace Viraz

namespace Mesh {

/// The triangle mesh of a project object, held by counted reference: copies and assignments
/// share the mesh; set_value and Paste copy its data. The property always holds a mesh.
class PropertyMeshKernel : public Obj::PropertyAdvancedTopoData {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyMeshKernel();
  PropertyMeshKernel(const PropertyMeshKernel& other);
  PropertyMeshKernel& operator=(const PropertyMeshKernel& other);
  ~PropertyMeshKernel() override;

  const MeshObject& get_value() const { return *_meshObject; }
  MeshObject& get_value() { return *_meshObject; }
  const MeshObject* get_valuePtr() const { return _meshObject.get(); }
  MeshObject* get_valuePtr() { return _meshObject.get(); }
  /// The held mesh becomes a copy of `mesh` (placement, kernel and segments).
  void set_value(const MeshObject& mesh);
  /// New points and facets; segments cleared, placement kept.
  void set_value(const MeshCore::MeshKernel& kernel);
  /// Holds `mesh` from now on; a null mesh is refused with Viraz::ExceptionHandler.
  void set_valuePtr(MeshObject* mesh);
  void swapMesh(MeshObject& mesh);
  void swapMesh(MeshCore::MeshKernel& kernel);
  /// Announces a change and hands out the mesh for changes in place; finishEditing reports it.
  MeshObject* startEditing();
  void finishEditing();
  /// Stored (unplaced) positions of the listed points; an index beyond the mesh is refused
  /// before anything changes.
  void setPointIndices(const std::vector<std::pair<unsigned long, Viraz::Vector3<float>>>& points);

  std::uint32_t get_memory_usage() const override { return 1; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_editor_name() const override;
  /// No copy: null.
  Obj::Property* Copy() const override;
  /// Copies another mesh property's mesh; std::bad_cast, before any announcement, otherwise.
  void Paste(const Obj::Property& from) override;
  void transform_topology(const Viraz::Matrix4D& matrix) override;
  std::vector<double> get_bounding_box() const override;
  const Data::AdvancedTopoData* get_advanced_topo_data() const override { return _meshObject.get(); }
  void get_faces(std::vector<Viraz::Vector3<double>>& points, std::vector<Data::AdvancedTopoData::Facet>& facets,
                 float accuracy, std::uint16_t flags) const override;
  virtual unsigned int get_objects_size() const;

  void Save(Viraz::FileWriter& writer) const;
  void Load(Viraz::XMLFileReader& reader);
  /// The kernel in its binary form on the writer's stream; nothing reads it back.
  void save_to_file(Viraz::FileWriter& writer) const;
  void load_from_file(Viraz::FileReader& reader);

 private:
  Viraz::ReferenceCount<MeshObject> _meshObject;
};

/// Single-precision normals.
class PropertyNormalList : public Obj::PropertyLists {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyNormalList();
  ~PropertyNormalList() override;

  int get_size() const override { return static_cast<int>(_normals.size()); }
  void set_size(int count) override;
  void set_value(float x, float y, float z);
  void set_value(const Viraz::Vector3<float>& normal);
  void set_values(const std::vector<Viraz::Vector3<float>>& normals);
  const std::vector<Viraz::Vector3<float>>& get_values() const { return _normals; }
  /// Turns every normal by the rotation of the matrix (rows divided by their lengths).
  void transform(const Viraz::Matrix4D& matrix);

  std::uint32_t get_memory_usage() const override { return 1; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  Obj::Property* Copy() const override;
  void Paste(const Obj::Property& from) override;
  void Save(Viraz::FileWriter& writer) const;
  void Load(Viraz::XMLFileReader& reader);
  void save_to_file(Viraz::FileWriter& writer) const;
  void load_from_file(Viraz::FileReader& reader);
  virtual unsigned int get_objects_size() const;

 private:
  std::vector<Viraz::Vector3<float>> _normals;
};

/// The principal curvatures of a point and their directions.
struct CurvatureInfo {
  float fMaxCurvature = 0.0f;
  float fMinCurvature = 0.0f;
  Viraz::Vector3<float> cMaxCurvDir;
  Viraz::Vector3<float> cMinCurvDir;
};

/// Per-point curvature records.
class PropertyCurvatureList : public Obj::PropertyLists {
  KV_TYPESYSTEM_HEADER()

 public:
  enum { MeanCurvature = 0, GaussCurvature = 1, MaxCurvature = 2, MinCurvature = 3, AbsCurvature = 4 };

  PropertyCurvatureList();
  ~PropertyCurvatureList() override;

  int get_size() const override { return static_cast<int>(_curvInfo.size()); }
  void set_size(int count) override;
  void set_value(const CurvatureInfo& info);
  void set_values(const std::vector<CurvatureInfo>& infos);
  const std::vector<CurvatureInfo>& get_values() const { return _curvInfo; }
  /// One value per record: mean (0), Gaussian (1), first (2), second (3) or the larger in
  /// magnitude (4); nothing for another mode.
  std::vector<float> getCurvature(int mode) const;
  void transform(const Viraz::Matrix4D& matrix);

  std::uint32_t get_memory_usage() const override { return 1; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  /// No copy: null.
  Obj::Property* Copy() const override;
  /// Takes nothing.
  void Paste(const Obj::Property& from) override;
  void Save(Viraz::FileWriter& writer) const;
  void Load(Viraz::XMLFileReader& reader);
  void save_to_file(Viraz::FileWriter& writer) const;
  void load_from_file(Viraz::FileReader& reader);
  virtual unsigned int get_objects_size() const;

 private:
  std::vector<CurvatureInfo> _curvInfo;
};

}  // namespace Mesh
