#include "PropertyMeshKernel.h"

#include <cmath>
#include <typeinfo>

#include "ExceptionHandler.h"
#include "FileWriter.h"

KV_TYPESYSTEM_SOURCE(Mesh::PropertyMeshKernel, Obj::PropertyAdvancedTopoData)
KV_TYPESYSTEM_SOURCE(Mesh::PropertyNormalList, Obj::PropertyLists)
KV_TYPESYSTEM_SOURCE(Mesh::PropertyCurvatureList, Obj::PropertyLists)

namespace Mesh {

using Vector3f = Viraz::Vector3<float>;

namespace {

/// The rotation of a matrix: the rows of its linear part divided by their own lengths.
struct Rotation {
  explicit Rotation(const Viraz::Matrix4D& m) {
    for (unsigned short i = 0; i < 3; ++i) {
      const double length = std::sqrt(m[i][0] * m[i][0] + m[i][1] * m[i][1] + m[i][2] * m[i][2]);
      for (unsigned short j = 0; j < 3; ++j) r[i][j] = m[i][j] / length;
    }
  }
  Vector3f operator()(const Vector3f& v) const {
    return Vector3f(static_cast<float>(r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z),
                    static_cast<float>(r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z),
                    static_cast<float>(r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z));
  }
  double r[3][3];
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Mesh

PropertyMeshKernel::PropertyMeshKernel() : _meshObject(new MeshObject()) {}
PropertyMeshKernel::PropertyMeshKernel(const PropertyMeshKernel& other)
    : Obj::PropertyAdvancedTopoData(), _meshObject(other._meshObject) {}
PropertyMeshKernel& PropertyMeshKernel::operator=(const PropertyMeshKernel& other) {
  _meshObject = other._meshObject;
  return *this;
}
PropertyMeshKernel::~PropertyMeshKernel() = default;

void PropertyMeshKernel::set_value(const MeshObject& mesh) {
  before_set_value();
  *_meshObject = mesh;
  done_value_set();
}

void PropertyMeshKernel::set_value(const MeshCore::MeshKernel& kernel) {
  before_set_value();
  _meshObject->setKernel(kernel);
  done_value_set();
}

void PropertyMeshKernel::set_valuePtr(MeshObject* mesh) {
  if (!mesh) throw Viraz::ExceptionHandler("A mesh property cannot hold a null mesh");
  before_set_value();
  _meshObject = mesh;
  done_value_set();
}

void PropertyMeshKernel::swapMesh(MeshObject& mesh) {
  before_set_value();
  _meshObject->swap(mesh);
  done_value_set();
}

void PropertyMeshKernel::swapMesh(MeshCore::MeshKernel& kernel) {
  before_set_value();
  _meshObject->swap(kernel);
  done_value_set();
}

MeshObject* PropertyMeshKernel::startEditing() {
  before_set_value();
  return _meshObject.get();
}

void PropertyMeshKernel::finishEditing() { done_value_set(); }

void PropertyMeshKernel::setPointIndices(const std::vector<std::pair<unsigned long, Vector3f>>& points) {
  const unsigned long count = _meshObject->countPoints();
  for (const auto& entry : points)
    if (entry.first >= count) throw Viraz::ExceptionHandler("Index out of range");
  before_set_value();
  MeshCore::MeshKernel& kernel = const_cast<MeshCore::MeshKernel&>(_meshObject->getKernel());
  // The box takes every point set, as the grids of later searches are laid over it.
  for (const auto& [index, position] : points) {
    kernel.SetPoint(index, MeshCore::MeshPoint(position));
    kernel.WidenBoundBox(position);
  }
  done_value_set();
}

void PropertyMeshKernel::save(Hdf5FileWriter&, const std::string&) {}
void PropertyMeshKernel::resume(Hdf5FileReader&, const std::string&) {}
const char* PropertyMeshKernel::get_editor_name() const { return "MeshGui::PropertyMeshKernelItem"; }
Obj::Property* PropertyMeshKernel::Copy() const { return nullptr; }

void PropertyMeshKernel::Paste(const Obj::Property& from) {
  const auto& source = dynamic_cast<const PropertyMeshKernel&>(from);
  before_set_value();
  if (source._meshObject != _meshObject) *_meshObject = *source._meshObject;
  done_value_set();
}

void PropertyMeshKernel::transform_topology(const Viraz::Matrix4D& matrix) {
  before_set_value();
  _meshObject->transform_topology(matrix);
  done_value_set();
}

std::vector<double> PropertyMeshKernel::get_bounding_box() const {
  const Data::AdvancedTopoData::BoundingBox box = _meshObject->get_boundingbox();
  return {box.minimum.x, box.minimum.y, box.minimum.z, box.maximum.x, box.maximum.y, box.maximum.z};
}

void PropertyMeshKernel::get_faces(std::vector<Viraz::Vector3<double>>& points,
                                   std::vector<Data::AdvancedTopoData::Facet>& facets, float accuracy,
                                   std::uint16_t flags) const {
  _meshObject->get_faces(points, facets, accuracy, flags);
}

unsigned int PropertyMeshKernel::get_objects_size() const { return _meshObject->get_objects_size(); }
void PropertyMeshKernel::Save(Viraz::FileWriter&) const {}
void PropertyMeshKernel::Load(Viraz::XMLFileReader&) {}
void PropertyMeshKernel::save_to_file(Viraz::FileWriter& writer) const { _meshObject->save(writer.Stream()); }
void PropertyMeshKernel::load_from_file(Viraz::FileReader&) {}

// ---------------------------------------------------------------------------------------------
// Normals

PropertyNormalList::PropertyNormalList() = default;
PropertyNormalList::~PropertyNormalList() = default;

void PropertyNormalList::set_size(int count) { _normals.resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }
void PropertyNormalList::set_value(float x, float y, float z) { set_value(Vector3f(x, y, z)); }
void PropertyNormalList::set_value(const Vector3f& normal) { set_values({normal}); }

void PropertyNormalList::set_values(const std::vector<Vector3f>& normals) {
  before_set_value();
  _normals = normals;
  done_value_set();
}

void PropertyNormalList::transform(const Viraz::Matrix4D& matrix) {
  const Rotation rotate(matrix);
  before_set_value();
  for (Vector3f& n : _normals) n = rotate(n);
  done_value_set();
}

void PropertyNormalList::save(Hdf5FileWriter&, const std::string&) {}
void PropertyNormalList::resume(Hdf5FileReader&, const std::string&) {}

Obj::Property* PropertyNormalList::Copy() const {
  auto* copy = new PropertyNormalList();
  copy->_normals = _normals;
  return copy;
}

void PropertyNormalList::Paste(const Obj::Property& from) {
  set_values(dynamic_cast<const PropertyNormalList&>(from)._normals);
}

void PropertyNormalList::Save(Viraz::FileWriter&) const {}
void PropertyNormalList::Load(Viraz::XMLFileReader&) {}
void PropertyNormalList::save_to_file(Viraz::FileWriter&) const {}
void PropertyNormalList::load_from_file(Viraz::FileReader&) {}
unsigned int PropertyNormalList::get_objects_size() const {
  return static_cast<unsigned int>(_normals.size() * sizeof(Vector3f));
}

// ---------------------------------------------------------------------------------------------
// Curvatures

PropertyCurvatureList::PropertyCurvatureList() = default;
PropertyCurvatureList::~PropertyCurvatureList() = default;

void PropertyCurvatureList::set_size(int count) { _curvInfo.resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }
void PropertyCurvatureList::set_value(const CurvatureInfo& info) { set_values({info}); }

void PropertyCurvatureList::set_values(const std::vector<CurvatureInfo>& infos) {
  before_set_value();
  _curvInfo = infos;
  done_value_set();
}

std::vector<float> PropertyCurvatureList::getCurvature(int mode) const {
  std::vector<float> values;
  if (mode < MeanCurvature || mode > AbsCurvature) return values;
  values.reserve(_curvInfo.size());
  for (const CurvatureInfo& c : _curvInfo) {
    const float k1 = c.fMaxCurvature, k2 = c.fMinCurvature;
    switch (mode) {
      case MeanCurvature: values.push_back((k1 + k2) * 0.5f); break;
      case GaussCurvature: values.push_back(k1 * k2); break;
      case MaxCurvature: values.push_back(k1); break;
      case MinCurvature: values.push_back(k2); break;
      default: values.push_back(std::fabs(k1) > std::fabs(k2) ? k1 : k2); break;
    }
  }
  return values;
}

void PropertyCurvatureList::transform(const Viraz::Matrix4D& matrix) {
  const Rotation rotate(matrix);
  before_set_value();
  for (CurvatureInfo& c : _curvInfo) {
    c.cMaxCurvDir = rotate(c.cMaxCurvDir);
    c.cMinCurvDir = rotate(c.cMinCurvDir);
  }
  done_value_set();
}

void PropertyCurvatureList::save(Hdf5FileWriter&, const std::string&) {}
void PropertyCurvatureList::resume(Hdf5FileReader&, const std::string&) {}
Obj::Property* PropertyCurvatureList::Copy() const { return nullptr; }
void PropertyCurvatureList::Paste(const Obj::Property&) {}
void PropertyCurvatureList::Save(Viraz::FileWriter&) const {}
void PropertyCurvatureList::Load(Viraz::XMLFileReader&) {}
void PropertyCurvatureList::save_to_file(Viraz::FileWriter&) const {}
void PropertyCurvatureList::load_from_file(Viraz::FileReader&) {}
unsigned int PropertyCurvatureList::get_objects_size() const {
  return static_cast<unsigned int>(_curvInfo.size() * sizeof(CurvatureInfo));
}

}  // namespace Mesh
