#include "MeshFeature.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "Application.h"
#include "ApplicationDPImporter.h"
#include "Console.h"
#include "ExceptionHandler.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Geom/ShapeFolder.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"
#include "PathKind.h"
#include "MeshCore/MeshBuilder.h"
#include "MeshCore/MeshCurvature.h"
#include "MeshCore/MeshOutput.h"
#include "PersistenceHelpers.h"
#include "Project.h"
#include "UnitsHub.h"

KV_PROPERTY_SOURCE(Mesh::MeshFeature, Obj::TopologyFeature)
KV_PROPERTY_SOURCE(Mesh::Curvature, Obj::ProjectObject)

namespace Mesh {

const char* MeshFeature::TopologyEnums[] = {"3D STL", "Shell STL", nullptr};

namespace {

void writeOrThrow(hid_t group, const std::string& name, std::uint32_t value, const char* failure) {
  if (group < 0 || !HdfUtilities::writeAttribute(group, name, value)) throw Viraz::ExceptionHandler(failure);
}

}  // namespace

void initMesh() {
  PropertyMeshKernel::init();
  MeshObject::init();
  MeshFeature::init();
}

// ---------------------------------------------------------------------------------------------
// Mesh feature

MeshFeature::MeshFeature() {
  Mesh.set_container(this);
  KV_ADD_PROPERTY(Mesh, "Mesh Data", "Geometry", Obj::Prop_NoRecompute, "The mesh kernel");
  Material.set_container(this);
  KV_ADD_PROPERTY(Material, "Material", "Definition", Obj::Prop_None, "Link to the corresponding material");
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  get_materials(ids, names);
  Material.set_enums(ids, names);
  if (!ids.empty()) Material.set_valueId(ids.front());
  StructureType.set_enums(TopologyEnums);
  StructureType.set_container(this);
  KV_ADD_PROPERTY(StructureType, "Structure Type", "Definition", Obj::Prop_None, "Define geometry type");
  if (kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton) mLengthUnit = hub->getDefaultUnitType(kvUnit::kvqLength);
}

MeshFeature::~MeshFeature() = default;

std::string MeshFeature::storedMeshPath(const std::string& shapeFolder) const {
  if (shapeFolder.empty()) return std::string();
  return shapeFolder + "/Geom" + std::to_string(getObjectId()) + ".stl";
}

void MeshFeature::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "MeshFeature");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    writeOrThrow(*group, "StructureType", static_cast<std::uint32_t>(StructureType.get_value()),
                 "Unable to write MeshFeature::StructureType.");
    // The material the part goes into the solver input with, by its object id.
    writeOrThrow(*group, "Material", Material.get_valueId(), "Unable to write MeshFeature::Material.");
  }
  Obj::TopologyFeature::save(writer, own);

  // The mesh goes beside the project file whatever its source, so that it comes back; an
  // empty mesh of an internal source leaves no file (nor one from an earlier save). An empty
  // mesh of a file's source is stored as an STL of no triangle: the reopened feature reads it
  // back empty, where a missing file was reported as a lost mesh. The file takes its name, or
  // goes, only once the project file is in place: a failed save leaves the project file and
  // the mesh of the save before as they were.
  const std::string file = storedMeshPath(Geom::shapeFolderOf(writer));
  if (file.empty()) return;
  std::error_code ec;
  // A stored mesh that was there at the opening but could not be read then (the process out of
  // descriptors or memory, the file unreadable for the moment) still holds the mesh: the save
  // keeps it as it is, also under a new name, and the next opening reads it again.
  // Once that file is gone (its project moved or removed), the copy an earlier save made holds it.
  const std::string source = std::filesystem::is_regular_file(mUnreadMeshFile, ec) ? mUnreadMeshFile : mUnreadMeshCopy;
  // One that still cannot be looked at may hold the mesh: a save now would write the empty mesh
  // over it or remove it.
  if (Mesh.get_value().countFacets() == 0 && !std::filesystem::is_regular_file(source, ec))
    for (const std::string& unseen : {mUnreadMeshFile, mUnreadMeshCopy})
      if (!unseen.empty() && Viraz::path_kind(unseen) == Viraz::PathKind::Unexaminable)
        throw Viraz::ExceptionHandler(std::string("Error: Cannot save the mesh of ") + getObjectName() + ": its file " +
                                      unseen + " cannot be looked at, and saving now would write the mesh it may "
                                      "hold away.");
  if (Mesh.get_value().countFacets() == 0 && !source.empty() && std::filesystem::is_regular_file(source, ec)) {
    if (std::filesystem::equivalent(source, file, ec)) return;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    if (!std::filesystem::is_directory(folder, ec) && !std::filesystem::create_directories(folder, ec))
      throw Viraz::ExceptionHandler("Error: Cannot save project files to " + folder.string() +
                                    "! Please save to another location by first.");
    const std::string staged = Geom::stagedBesideProject(writer, file);
    if (!std::filesystem::copy_file(source, staged, std::filesystem::copy_options::overwrite_existing, ec))
      throw Viraz::ExceptionHandler("Error: Cannot write the mesh file " + file + ": the stored mesh " + source +
                                    " cannot be copied (" + ec.message() + ").");
    Geom::holdBesideProject(staged);
    mUnreadMeshCopy = file;
    return;
  }
  if (Mesh.get_value().countFacets() == 0 && std::string(Source.get_value()) == "Internal") {
    Geom::removeBesideProject(writer, file);
    return;
  }
  // A corner that is not a finite number makes the stored file unreadable, and the whole mesh
  // would be gone at the next open: such a mesh fails the save, as one that cannot be written.
  const MeshCore::MeshKernel& kernel = Mesh.get_value().getKernel();
  for (const MeshCore::MeshFacet& facet : kernel.GetFacetArray())
    for (unsigned long p : facet.pointIndices) {
      const MeshCore::MeshPoint& corner = kernel.GetPoint(p);
      if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.z))
        throw Viraz::ExceptionHandler(std::string("Error: Cannot save the mesh of ") + getObjectName() +
                                      ": a triangle has a corner that is not a finite number.");
    }
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  // A mesh that cannot go beside the project file fails the save, as a shape does: a save
  // reported done would reopen without it.
  if (!std::filesystem::is_directory(folder, ec) && !std::filesystem::create_directories(folder, ec))
    throw Viraz::ExceptionHandler("Error: Cannot save project files to " + folder.string() +
                                  "! Please save to another location by first.");
  // Unplaced binary STL keeps the points bit for bit; the placement is the feature's own.
  MeshCore::MeshOutput output(Mesh.get_value().getKernel(), nullptr);
  const std::string staged = Geom::stagedBesideProject(writer, file);
  if (!output.SaveAny(staged.c_str(), MeshCore::MeshIO::BinarySTL))
    throw Viraz::ExceptionHandler("Error: Cannot write the mesh file " + file + ".");
  Geom::holdBesideProject(staged);
}

void MeshFeature::resume(Hdf5FileReader& reader, const std::string& path) {
  if (!get_project()) return;
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  Obj::ApplicationDPImporter::resumeAttribute(group, "Source", Source, false);
  Fem::resumeChoice(group, "StructureType", StructureType, Label.get_value());
  // Projects saved before the material was stored keep the part's first material.
  Obj::ApplicationDPImporter::resumeAttribute(group, "Material", Material, false);
  Obj::TopologyFeature::resume(reader, path);
  reloadStoredMesh(storedMeshPath(Geom::shapeFolderOf(reader)));
}

void MeshFeature::reloadStoredMesh(const std::string& file) {
  mUnreadMeshFile.clear();
  mUnreadMeshCopy.clear();
  if (file.empty()) return;
  std::error_code ec;
  const bool internal = std::string(Source.get_value()) == "Internal";
  // A file that cannot even be looked at for the moment (a folder on the way that may not be
  // searched) may be there still: it is kept as one that could not be read, not taken as missing.
  if (Viraz::path_kind(file) == Viraz::PathKind::Unexaminable) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: The mesh of %s cannot be looked at: %s\n", getObjectName(),
                                                 file.c_str());
    mUnreadMeshFile = file;
    return;
  }
  if (!std::filesystem::exists(file, ec)) {
    // An internal mesh of an older project has no file: it comes back empty.
    if (!internal)
      Viraz::MsgConsoleSingleton::Instance().Error("Error: The mesh of %s is missing: %s\n", getObjectName(),
                                                   file.c_str());
    return;
  }
  MeshObject loaded;
  loaded.set_tranformation(Placement.get_value().convert_to_matrix());
  bool ok = false;
  try {
    // The stored mesh holds the kernel's own points: a part of half a micrometre in metres
    // read with the readers' tolerance came back empty.
    const MeshCore::ExactCorners exact;
    ok = loaded.load(file.c_str());
  } catch (const Viraz::ExceptionHandler& e) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: Cannot read the mesh of %s: %s\n", getObjectName(), e.what());
    mUnreadMeshFile = file;
    return;
  }
  if (!ok) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: Cannot read the mesh of %s from %s\n", getObjectName(),
                                                 file.c_str());
    mUnreadMeshFile = file;
    return;
  }
  Mesh.swapMesh(loaded);
}

bool MeshFeature::importSTLFile(const QString& path) {
  const QByteArray file = path.toUtf8();
  MeshObject loaded;
  MeshCore::Material material;
  if (!loaded.load(file.constData(), &material) || loaded.countSegments() >= 2) return false;
  // A file read without a triangle left (none in it, or only ones whose corners meet, which the
  // reader drops) would empty the feature and its earlier mesh would be gone: it is refused.
  if (loaded.countFacets() == 0) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Cannot import the mesh file %s: it holds no triangle with three distinct corners; the mesh of %s "
        "is kept\n",
        file.constData(), getObjectName());
    return false;
  }
  Mesh.swapMesh(loaded);
  Source.set_value_no_event(file.constData());
  Geom::HostServices& gui = Geom::HostServices::instance();
  if (gui.hasApplication()) gui.expandObject(*this, Geom::HostServices::Expand);
  return true;
}

void MeshFeature::exportSTLFile(const QString& path) {
  Mesh.get_value().save(path.toUtf8().constData(), MeshCore::MeshIO::AsciiSTL, nullptr, getObjectName());
}

void MeshFeature::on_changed(const Obj::Property* property) {
  // The mesh group meshes the placed triangles as their structure type says, with a reference
  // node for a rigid body; the case reads the material.
  bool meshChanged = false;
  if (property == &Placement) {
    // A unit switch announces the placement without moving it.
    const Viraz::Matrix4D placed = Placement.get_value().convert_to_matrix();
    meshChanged = placed != Mesh.get_value().get_tranformation();
    Mesh.get_value().set_tranformation(placed);
  } else if (property == &Mesh) {
    // A recompute pokes the mesh the feature already has.
    meshChanged = !testStatus(Executing);
    const Viraz::SpaceLocation placed(Mesh.get_value().get_tranformation());
    if (placed != Placement.get_value()) Placement.set_value(placed);
  } else if (property == &StructureType || property == &RigidBody) {
    meshChanged = true;
  }
  // A unit switch re-expresses the triangles and the placement: the mesh groups judge their own
  // meshes, as they do for the shape parts.
  if (mProject && !mConvertingUnits && (meshChanged || property == &Material)) {
    setDirty(true);
    mProject->setSpecificObjectState(meshChanged ? Obj::MeshGroupType : Obj::SolutionGroupType,
                                     Interface::Obsolete);
  }
  Obj::TopologyFeature::on_changed(property);
}

void MeshFeature::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  Obj::TopologyFeature::onUnitsChanged(units);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub || mLengthUnit == kvUnit::UNIT_NONE) return;
  std::vector<double> values{1.0};
  kvUnit::UnitType unit = mLengthUnit;
  if (!hub->updateValueUnitBySystem(kvUnit::kvqLength, units, values, unit) || values.size() != 1) return;
  mLengthUnit = unit;
  // The old unit in the new one: the points are scaled about the origin of the mesh's own
  // frame and the placement's position with them, so the placed triangles keep their size.
  const double factor = values[0];
  if (!std::isfinite(factor) || !(factor > 0.0) || factor == 1.0) return;
  struct Converting {
    bool& flag;
    explicit Converting(bool& f) : flag(f) { flag = true; }
    ~Converting() { flag = false; }
  } converting(mConvertingUnits);
  const MeshCore::MeshKernel& kernel = Mesh.get_value().getKernel();
  std::vector<std::pair<unsigned long, Viraz::Vector3<float>>> points;
  points.reserve(kernel.CountPoints());
  for (unsigned long i = 0; i < kernel.CountPoints(); ++i) {
    const Viraz::Vector3<float>& p = kernel.GetPoint(i);
    points.emplace_back(i, Viraz::Vector3<float>(float(p.x * factor), float(p.y * factor), float(p.z * factor)));
  }
  if (!points.empty()) Mesh.setPointIndices(points);
  Viraz::SpaceLocation placement = Placement.get_value();
  const Viraz::Vector3<double>& position = placement.getPosition();
  placement.setPosition(Viraz::Vector3<double>(position.x * factor, position.y * factor, position.z * factor));
  if (placement != Placement.get_value()) Placement.set_value(placement);
}

void MeshFeature::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* feature = dynamic_cast<const MeshFeature*>(&other)) {
    Mesh.set_value(feature->Mesh.get_value());
    Source = feature->Source;
    StructureType.set_value(feature->StructureType.get_value());
  }
  Obj::TopologyFeature::deepCopy(other);
}

Obj::ProjectObjectExecReturn* MeshFeature::execute() {
  Mesh.poke();
  return Obj::ProjectObject::StdReturn;
}

int MeshFeature::getStructureType() const {
  switch (StructureType.get_value()) {
    case 0: return 6;
    case 1: return 12;
    default: return 0;
  }
}

std::vector<double> MeshFeature::getBoundingBox() const { return Mesh.get_bounding_box(); }

void MeshFeature::getCenter(double& x, double& y, double& z) const { x = y = z = 0.0; }
void MeshFeature::getMemberIds(std::vector<unsigned int>& ids) const { ids.clear(); }
void MeshFeature::checkGeometry() {}

void MeshFeature::get_materials(std::vector<unsigned int>& ids, std::vector<std::string>& names) {
  ids.clear();
  names.clear();
  if (!Obj::Application::_pcSingleton) return;
  for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects()) {
    if (project->getDocTag() != kvCAE::DOC_MATERIAL) continue;
    for (Obj::ProjectObject* object : project->get_objects()) {
      ids.push_back(object->getObjectId());
      names.emplace_back(object->getObjectName());
    }
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// Curvature

namespace {

float meanEdgeLength(const MeshCore::MeshKernel& kernel) {
  double sum = 0.0;
  for (unsigned long f = 0; f < kernel.CountFacets(); ++f) {
    const MeshCore::MeshGeomFacet t = kernel.GetFacet(f);
    for (int i = 0; i < 3; ++i) sum += (t.points[(i + 1) % 3] - t.points[i]).Length();
  }
  const double mean = kernel.CountFacets() ? sum / (3.0 * kernel.CountFacets()) : 0.0;
  return std::isfinite(mean) ? static_cast<float>(mean) : 0.0f;
}

}  // namespace

Curvature::Curvature() {
  Source.set_container(this);
  KV_ADD_PROPERTY(Source, "Source", nullptr, Obj::Prop_None, nullptr);
  CurvInfo.set_container(this);
  CurvInfo.set_size(1);
  KV_ADD_PROPERTY(CurvInfo, "Curvatuer Info", nullptr, Obj::Prop_None, nullptr);
}

Curvature::~Curvature() = default;

bool Curvature::always_run() const {
  if (Source.isTouched()) return true;
  const Obj::ProjectObject* linked = Source.get_value();
  return linked && linked->isTouched();
}

Obj::ProjectObjectExecReturn* Curvature::execute() {
  const auto* feature = dynamic_cast<const MeshFeature*>(Source.get_value());
  if (!feature || feature->testStatus(Obj::ProjectObject::Error))
    return new Obj::ProjectObjectExecReturn("No mesh object attached.");
  const MeshCore::MeshKernel& kernel = feature->Mesh.get_value().getKernel();
  MeshCore::MeshCurvature curvature(kernel);
  // The neighbourhood of each fit follows the mesh's own size, twice its mean edge length (it
  // widens where that holds too few points): a fixed radius takes in the whole of a small part.
  const float edge = meanEdgeLength(kernel);
  if (edge > 0.0f) curvature.SetRadius(2.0f * edge);
  curvature.ComputePerVertex();
  std::vector<CurvatureInfo> records;
  records.reserve(curvature.GetCurvature().size());
  for (const MeshCore::CurvatureInfo& c : curvature.GetCurvature())
    records.push_back({c.maxCurvature, c.minCurvature, c.maxDirection, c.minDirection});
  CurvInfo.set_values(records);
  return Obj::ProjectObject::StdReturn;
}

}  // namespace Mesh
