#include "ParticleHub.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>

#include "ANSYSMesh2.h"
#include "ExceptionHandler.h"
#include "AirBody.h"
#include "BodyStatesRecordingToVtp2.h"
#include "FEDisplayMesh.h"
#include "GhostCreationFromMesh2.h"
#include "IOParticleVtp.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshFileHelpers.h"
#include "MeshParticleGenerator.h"
#include "MeshTools.h"
#include "ParticleFileOutput.h"
#include "TemporaryFiles.h"
#include "ParticleHubHelper.h"
#include "SPHBodies.h"
#include "SPHSystem.h"

namespace kvSPH {

namespace {

constexpr std::uint64_t kMaxParticles = kMaxInt32Value;

/// The reason of the last refusal on this thread, for callers that name it to the user.
thread_local std::string lastRefusalText;

bool refuse(const std::string& message) {
  lastRefusalText = message;
  std::cerr << "Error: " << message << std::endl;
  return false;
}

/// a * b, or kMaxParticles + 1 when that is larger.
std::uint64_t cappedProduct(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > (kMaxParticles + 1) / a) return kMaxParticles + 1;
  return std::min<std::uint64_t>(a * b, kMaxParticles + 1);
}

std::uint64_t cappedSum(std::uint64_t a, std::uint64_t b) {
  return std::min<std::uint64_t>(a + b, kMaxParticles + 1);
}

/// What one lattice particle takes at least in a display mesh (its node, its point element and
/// their index entries: 384 bytes measured); a lattice is refused when this much per particle
/// exceeds the memory left, since the rest of the machine's memory would go before the lattice
/// is complete.
constexpr std::uint64_t kLatticeParticleBytes = 384;

/// A value of /proc/meminfo in bytes, or false when it is not there.
bool memInfo(const std::string& field, std::uint64_t& bytes) {
  std::ifstream in("/proc/meminfo");
  std::string name, unit;
  std::uint64_t value = 0;
  while (in >> name >> value) {
    std::getline(in, unit);
    if (name == field + ":") {
      bytes = unit.find("kB") != std::string::npos ? value * 1024 : value;
      return true;
    }
  }
  return false;
}

/// The memory the process can still get: what the system has available (swap included),
/// within what its address-space limit leaves; the largest value when neither is known.
std::uint64_t memoryLeft() {
  std::uint64_t left = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t available = 0;
  if (memInfo("MemAvailable", available)) {
    std::uint64_t swap = 0;
    if (memInfo("SwapFree", swap)) available += swap;
    left = available;
  } else {
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) left = std::uint64_t(pages) * std::uint64_t(pageSize);
  }
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    unsigned long long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    const std::uint64_t inUse = pages * std::uint64_t(::sysconf(_SC_PAGESIZE));
    const std::uint64_t cap = std::uint64_t(limit.rlim_cur);
    left = std::min(left, cap > inUse ? cap - inUse : 0);
  }
  return left;
}

/// What preparing a particle body takes at least per cell of its mesh: the cell's particle
/// and the eleven ghost slots reserved behind it, each of five variables and a sorted index
/// (96 bytes, 1152 in all), and the face-table entries of the cell and of the ghost of each of
/// its boundary faces, some 330 bytes each: four ghosts for a tetrahedron, one for a triangle
/// (2985 and 1880 bytes measured).
constexpr std::uint64_t kBodyBytesPerTetrahedron = 2816;
constexpr std::uint64_t kBodyBytesPerTriangle = 1792;

std::uint64_t bodyBytes(std::uint64_t cells, bool triangles) {
  return cells * (triangles ? kBodyBytesPerTriangle : kBodyBytesPerTetrahedron);
}

/// Refuses (false, with the reason on the standard error) particles of `cells` cells, which
/// take `bytes`, that the memory left cannot hold.
bool bodiesFitMemory(std::uint64_t cells, std::uint64_t bytes, const std::string& what) {
  const std::uint64_t left = memoryLeft();
  if (bytes <= left) return true;
  return refuse("the particles of " + what + " (" + std::to_string(cells) + " cells, " +
                std::to_string(bytes >> 20) + " MiB) need more than the " +
                std::to_string(left >> 20) + " MiB of memory left");
}

/// Refuses (false, with the reason on the standard error) a prepared part whose smallest face
/// length is 0, which would leave its particle system without a resolution: a part without
/// cells, or one with a cell face of zero area.
bool hasLengthScale(const SPH::ANSYSMesh2& data, const std::string& part) {
  if (data.minNodeDistance > 0.0) return true;
  if (data.elementCenters.empty())
    return refuse("part " + part + " has no cells to make particles of");
  return refuse("part " + part +
                " has a cell face of zero area (corners on a line), which leaves its particles "
                "no length scale");
}

std::size_t hardwareThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

SPH::BoundingBox toBounds(const std::vector<double>& box) {
  return {SPH::Vecd(box[0], box[1], box[2]), SPH::Vecd(box[3], box[4], box[5])};
}

/// A particle body of the part in the particle layer: shape, material, particles from the
/// mesh container with ghost slots behind them, ghosts at the boundary faces; marked newly
/// updated.
struct PreparedBody {
  std::unique_ptr<SPH::Ghost<SPH::ReserveSizeFactor>> ghost;
  std::unique_ptr<SPH::FluidBody> body;
};

PreparedBody prepareBody(SPH::SPHSystem& system, const std::string& name, SPH::ANSYSMesh2& data) {
  if (data.elementCenters.size() > kMaxParticles)
    throw std::runtime_error("part " + name + " has more than 2147483647 cells");
  PreparedBody prepared;
  auto shape = std::make_shared<SPH::AirBody>(name);
  prepared.body = std::make_unique<SPH::FluidBody>(system, shape);
  SPH::FluidBody& body = *prepared.body;
  body.defineMaterial<SPH::Closure<SPH::WeaklyCompressibleFluid, SPH::Viscosity>>(1.0, 10.0, 0.0);
  prepared.ghost = std::make_unique<SPH::Ghost<SPH::ReserveSizeFactor>>(11.0);
  SPH::BaseParticles& particles = body.defineBaseParticles();
  {
    SPH::ParticleGenerator<SPH::BaseParticles, SPH::Ghost<SPH::ReserveSizeFactor>,
                           SPH::UnstructuredMesh2>
        generator(body, particles, *prepared.ghost, data);
    generator.generateParticlesWithGeometricVariables();
  }
  particles.initializeBasicParticleVariables();
  body.initializeAdaptationVariables(particles);
  body.getMaterial()->initializeLocalParameters(system, &particles);
  { SPH::GhostCreationFromMesh2 ghosts(body, data, *prepared.ghost); }
  body.setNewlyUpdated();
  return prepared;
}

/// Removes a private folder with its content when the scope ends. The folder is held while it
/// is in use: the folders that exports killed meanwhile left in the same parent go when the next
/// one is made, never one of an export that still runs.
class PrivateFolder {
 public:
  explicit PrivateFolder(const QString& parent) {
    const std::string folder = QDir(parent).absolutePath().toStdString();
    _path = QString::fromStdString(Viraz::TemporaryFiles::makeHeldFolder(folder, kPrefix, _hold));
  }
  ~PrivateFolder() {
    if (!_path.isEmpty()) QDir(_path).removeRecursively();
    if (_hold >= 0) ::close(_hold);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const QString& path() const { return _path; }

 private:
  static constexpr const char* kPrefix = "korvan-particles-";
  QString _path;
  int _hold = -1;
};

}  // namespace

const std::string& ParticleHub::lastRefusal() {
  return lastRefusalText;
}

ParticleHub::ParticleHub() : _helper(new ParticleHubHelper(this)) {}

ParticleHub::~ParticleHub() { delete _helper; }

// --- Lattices ----------------------------------------------------------------------------

bool ParticleHub::generateParticles(kvCAE::LatticeStyle style, const std::vector<double>& box,
                                    double spacing, kvMsh::FEDisplayMesh* mesh) {
  switch (static_cast<int>(style)) {
    case 1: return generateParticles_SC(box, spacing, mesh);
    case 2: return generateParticles_BCC(box, spacing, mesh);
    case 3: return generateParticles_FCC(box, spacing, mesh);
    case 8: return generateParticles_Hex(box, spacing, mesh);
    default:
      return refuse("lattice style " + std::to_string(static_cast<int>(style)) +
                    " has no particle generator (simple, body-centred and face-centred cubic "
                    "only)");
  }
}

bool ParticleHub::generateParticles_SC(const std::vector<double>& box, double spacing,
                                       kvMsh::FEDisplayMesh* mesh) {
  return generateLattice(1, box, spacing, mesh);
}

bool ParticleHub::generateParticles_BCC(const std::vector<double>& box, double spacing,
                                        kvMsh::FEDisplayMesh* mesh) {
  return generateLattice(2, box, spacing, mesh);
}

bool ParticleHub::generateParticles_FCC(const std::vector<double>& box, double spacing,
                                        kvMsh::FEDisplayMesh* mesh) {
  return generateLattice(3, box, spacing, mesh);
}

bool ParticleHub::generateParticles_Hex(const std::vector<double>&, double,
                                        kvMsh::FEDisplayMesh*) {
  return refuse("the hexagonal lattice has no particle generator");
}

bool ParticleHub::generateLattice(int style, const std::vector<double>& box, double spacing,
                                  kvMsh::FEDisplayMesh* mesh) {
  if (!mesh) return refuse("no display mesh for the lattice particles");
  if (box.size() != 6)
    return refuse("a lattice box needs six values, not " + std::to_string(box.size()));
  for (double v : box)
    if (!std::isfinite(v)) return refuse("the lattice box has a value that is not finite");
  double length[3];
  for (int a = 0; a < 3; ++a) {
    length[a] = box[a + 3] - box[a];
    if (!std::isfinite(length[a])) return refuse("the lattice box is too large");
    if (length[a] < 0.0) return refuse("the lattice box's maximum lies below its minimum");
  }
  const double smallest = std::min({length[0], length[1], length[2]});
  if (!(smallest > 0.0)) return refuse("the lattice box is flat");
  const double s = (spacing > 0.0 && spacing < smallest) ? spacing : smallest;

  // Plane counts in 64 bits, with a relative tolerance so that an edge that is a whole
  // multiple of the spacing counts its last plane whatever the unit system, widened by a few
  // roundings of the corners, which far from the origin shorten an edge by more than that.
  std::uint64_t n[3];
  for (int a = 0; a < 3; ++a) {
    const double corner = std::max(std::abs(box[a]), std::abs(box[a + 3]));
    const double tolerance =
        std::min(1e-9 + 8.0 * std::numeric_limits<double>::epsilon() * corner / s, 0.5);
    const double planes = length[a] / s + tolerance;
    if (!(planes < double(kMaxParticles))) return refuse("the lattice needs more than 2147483647 particles");
    n[a] = static_cast<std::uint64_t>(std::floor(planes)) + 1;
  }
  std::uint64_t total = cappedProduct(cappedProduct(n[0], n[1]), n[2]);
  if (style == 2)
    total = cappedSum(total, cappedProduct(cappedProduct(n[0] - 1, n[1] - 1), n[2] - 1));
  if (style == 3) {
    total = cappedSum(total, cappedProduct(cappedProduct(n[0] - 1, n[1] - 1), n[2]));
    total = cappedSum(total, cappedProduct(cappedProduct(n[0], n[1] - 1), n[2] - 1));
    total = cappedSum(total, cappedProduct(cappedProduct(n[0] - 1, n[1]), n[2] - 1));
  }
  const std::uint64_t first = mesh->getNodes().size();
  if (cappedSum(first, total) > kMaxParticles)
    return refuse("the lattice needs " +
                  (total > kMaxParticles ? std::string("more than 2147483647")
                                         : std::to_string(total)) +
                  " particles; a particle mesh holds at most 2147483647");
  const std::uint64_t left = memoryLeft();
  if (total > left / kLatticeParticleBytes)
    return refuse("the lattice needs " + std::to_string(total) + " particles, more than the " +
                  std::to_string(left >> 20) + " MiB of memory left can hold");

  const double lo[3] = {box[0], box[1], box[2]};
  const double hi[3] = {box[3], box[4], box[5]};
  // Offset t in half spacings from the minimum, the last plane clamped to the maximum.
  auto at = [&](int axis, std::uint64_t halves) {
    return std::min(lo[axis] + 0.5 * double(halves) * s, hi[axis]);
  };
  unsigned int id = static_cast<unsigned int>(first);
  // A lattice that stops on the way takes its particles back: an empty mesh is cleared again,
  // one that held particles before gets its earlier content back.
  std::unique_ptr<kvMsh::FEDisplayMesh> earlier;
  try {
    if (first > 0) earlier = std::make_unique<kvMsh::FEDisplayMesh>(*mesh);
  } catch (const std::bad_alloc&) {
    return refuse("not enough memory to keep the display mesh's earlier particles");
  }
  try {
    auto add = [&](std::uint64_t hx, std::uint64_t hy, std::uint64_t hz) {
      kvMsh::FEDisplayNode* node = mesh->addNode(id, at(0, hx), at(1, hy), at(2, hz));
      node->setWeight(1.0);
      if (!mesh->addElement(15, id, kvMsh::VecFEDisplayNodes{node}, 1))
        throw std::runtime_error("the display mesh refused a point element");
      ++id;
    };
    for (std::uint64_t i = 0; i < n[0]; ++i)
      for (std::uint64_t j = 0; j < n[1]; ++j)
        for (std::uint64_t k = 0; k < n[2]; ++k) add(2 * i, 2 * j, 2 * k);
    if (style == 2) {
      for (std::uint64_t i = 0; i + 1 < n[0]; ++i)
        for (std::uint64_t j = 0; j + 1 < n[1]; ++j)
          for (std::uint64_t k = 0; k + 1 < n[2]; ++k) add(2 * i + 1, 2 * j + 1, 2 * k + 1);
    }
    if (style == 3) {
      for (std::uint64_t i = 0; i + 1 < n[0]; ++i)
        for (std::uint64_t j = 0; j + 1 < n[1]; ++j)
          for (std::uint64_t k = 0; k < n[2]; ++k) add(2 * i + 1, 2 * j + 1, 2 * k);
      for (std::uint64_t j = 0; j + 1 < n[1]; ++j)
        for (std::uint64_t k = 0; k + 1 < n[2]; ++k)
          for (std::uint64_t i = 0; i < n[0]; ++i) add(2 * i, 2 * j + 1, 2 * k + 1);
      for (std::uint64_t i = 0; i + 1 < n[0]; ++i)
        for (std::uint64_t k = 0; k + 1 < n[2]; ++k)
          for (std::uint64_t j = 0; j < n[1]; ++j) add(2 * i + 1, 2 * j, 2 * k + 1);
    }
  } catch (const std::exception& e) {
    const std::uint64_t made = id - first;
    const double scale = mesh->getDisplayScale();
    mesh->clear();
    bool restored = true;
    try {
      if (earlier) *mesh = *earlier;
    } catch (const std::bad_alloc&) {
      mesh->clear();
      restored = false;
    }
    mesh->setDisplayScale(scale);
    return refuse(std::string("lattice particles stopped after ") + std::to_string(made) + ": " +
                  e.what() +
                  (restored ? "; the display mesh keeps what it held before"
                            : "; the display mesh's earlier particles could not be restored"));
  }
  mesh->setParticleMesh(true);
  return true;
}

// --- Meshes ------------------------------------------------------------------------------

bool ParticleHub::fillMeshData(kvMsh::KorvanMesh* part, SPH::ANSYSMesh2* data) {
  if (!part) return refuse("no part mesh to make particles of");
  if (!data) return refuse("no mesh container to fill");
  if (!part->kmesh) return refuse("part " + part->getPartName() + " has no mesh");
  KMESHDataMesh* dm = part->kmesh->get_data_mesh();
  if (!dm) return refuse("part " + part->getPartName() + " has no mesh data");
  const int dimension = part->kmesh->get_dimension();

  // Node table indexed by node number. The node ids are the numbers, so that ids with gaps
  // fit, while the table they need stays within twice the node count (or 2^20 entries); the
  // nodes of sparser ids (a part numbered from 1000000000 on) are numbered 1, 2, ... in the
  // mesh's node order instead, so that the table follows the node count, not the largest id.
  long maxId = 0;
  std::size_t nodeCount = 0;
  for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(false); it->more(); ++nodeCount) {
    const long nodeId = it->next()->get_id();
    if (nodeId <= 0) return refuse("part " + part->getPartName() + " has a node without id");
    maxId = std::max(maxId, nodeId);
  }
  const bool byId = std::uint64_t(maxId) <= std::max<std::uint64_t>(2 * nodeCount, 1u << 20);
  std::vector<SPH::Vecd> coordinates;
  std::vector<char> present;                         // by id, when the ids are the numbers
  std::unordered_map<long, std::uint64_t> numbers;  // id to number, for sparse ids
  try {
    coordinates.assign((byId ? std::size_t(maxId) : nodeCount) + 1, SPH::Vecd::Zero());
    if (byId)
      present.assign(coordinates.size(), 0);
    else
      numbers.reserve(nodeCount);
  } catch (const std::bad_alloc&) {
    return refuse("not enough memory for the node table of part " + part->getPartName() +
                  " (" + std::to_string(nodeCount) + " nodes)");
  }
  std::uint64_t next = 0;
  for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* node = it->next();
    const std::uint64_t number = byId ? std::uint64_t(node->get_id()) : ++next;
    if (byId)
      present[number] = 1;
    else
      numbers.emplace(node->get_id(), number);
    coordinates[number] = SPH::Vecd(node->X(), node->Y(), node->Z());
  }
  // The number of the node of that id; 0 when the mesh holds no such node.
  const auto numberOf = [&](long nodeId) -> std::uint64_t {
    if (byId)
      return nodeId > 0 && nodeId <= maxId && present[std::size_t(nodeId)] ? std::uint64_t(nodeId)
                                                                           : 0;
    const auto found = numbers.find(nodeId);
    return found == numbers.end() ? 0 : found->second;
  };

  bool volume = false, surface = false, line = false;
  try {
    kvMsh::MeshTools::getPrimaryElementType(part->topoType, dimension, volume, surface, line);
  } catch (const Viraz::ExceptionHandler& e) {
    return refuse("part " + part->getPartName() + ": " + e.what());
  }
  if (line) return refuse("part " + part->getPartName() + " has a line mesh: no particles");
  if (!volume && !surface)
    return refuse("part " + part->getPartName() + " has no volume or surface mesh");
  const std::size_t cells =
      std::size_t(std::max(0, volume ? dm->get_volumes_count() : dm->get_number_of_faces()));
  // The hand-over is made for the particles: a part whose particles cannot fit is refused
  // before its tables take memory.
  if (!bodiesFitMemory(cells, bodyBytes(cells, surface), "part " + part->getPartName()))
    return false;

  std::vector<std::vector<std::vector<std::uint64_t>>> faces;
  std::vector<std::vector<std::uint64_t>> cellNodes;
  // Faces of five values (neighbour, kind, three corners) whatever the mesh dimension.
  ParticleHubHelper::dataStruct(faces, cellNodes, cells, 4, 3);
  for (auto& face : faces[0]) face = {0, 3, 0, 0, 0};

  std::size_t k = 0;
  for (KMDataElemIteratorPtr it = dm->get_element_iterator(KMDataElem_All); it->more();) {
    const KMDataMeshElem* element = it->next();
    const KMDataElemType kind = element->get_element_type();
    if (volume ? kind != KMDataElem_Volume : kind != KMDataElem_Face) continue;
    const int entity = element->GetEntityType();
    if (volume && entity != KMDataEntity_Tetrahedron && entity != KMDataEntity_QuadraticTetrahedron)
      return refuse("part " + part->getPartName() + " has volume element " +
                    std::to_string(element->get_id()) + " that is not a tetrahedron");
    if (surface && entity != KMDataEntity_Triangle && entity != KMDataEntity_QuadraticTriangle)
      return refuse("part " + part->getPartName() + " has face element " +
                    std::to_string(element->get_id()) + " that is not a triangle");
    std::vector<std::uint64_t> ids;
    for (KMDataElemIteratorPtr nodes = element->get_nodes_iterator(); nodes->more();) {
      const long nodeId = nodes->next()->get_id();
      const std::uint64_t number = numberOf(nodeId);
      if (number == 0)
        return refuse("element " + std::to_string(element->get_id()) + " of part " +
                      part->getPartName() + " refers to node " + std::to_string(nodeId) +
                      ", which the mesh does not hold");
      // A corner that is no finite point would put its particle there, with no warning.
      if (!coordinates[number].allFinite())
        return refuse("element " + std::to_string(element->get_id()) + " of part " +
                      part->getPartName() + " refers to node " + std::to_string(nodeId) +
                      ", whose coordinates are not all finite numbers");
      ids.push_back(number);
    }
    const std::size_t corners = volume ? 4 : 3;
    if (ids.size() < corners)
      return refuse("element " + std::to_string(element->get_id()) + " of part " +
                    part->getPartName() + " has too few nodes");
    ++k;
    if (k >= faces.size()) {
      faces.resize(k + 1, std::vector<std::vector<std::uint64_t>>(4, std::vector<std::uint64_t>(5, 0)));
      cellNodes.resize(k + 1);
    }
    const std::uint64_t a = ids[0], b = ids[1], c = ids[2];
    if (volume) {
      const std::uint64_t d = ids[3];
      faces[k] = {{0, 3, a, b, c}, {0, 3, a, b, d}, {0, 3, b, c, d}, {0, 3, a, c, d}};
    } else {
      faces[k][0] = {0, 3, a, b, c};
    }
    cellNodes[k] = std::move(ids);
  }
  faces.resize(k + 1);
  cellNodes.resize(k + 1);
  faces.erase(faces.begin());

  data->clear();
  data->nodeCoordinates = std::move(coordinates);
  data->elementNodeLists = std::move(cellNodes);
  data->elementFaceLists = std::move(faces);
  return true;
}

bool ParticleHub::convertMesh2Particles(kvMsh::KorvanMesh* part, kvMsh::FEDisplayMesh* mesh,
                                        const QString& directory) {
  if (!part) return refuse("no part mesh to make particles of");
  if (!mesh) return refuse("no display mesh for the particles of part " + part->getPartName());
  if (part->boundingBox.size() != 6)
    return refuse("part " + part->getPartName() + " has no bounding box");
  try {
    SPH::ANSYSMesh2 data;
    if (!fillMeshData(part, &data)) return false;
    data.updateDataForParticleGen();
    if (!hasLengthScale(data, part->getPartName())) return false;
    if (data.elementCenters.size() > kMaxParticles)
      return refuse("part " + part->getPartName() + " has more than 2147483647 cells");
    {
      SPH::SPHSystem system(toBounds(part->boundingBox), data.minNodeDistance,
                            directory.toStdString(), hardwareThreads());
      PreparedBody body = prepareBody(
          system, part->getPartName() + "_" + std::to_string(part->getPartObjId()), data);
    }
    // Every step succeeded: only now does the display mesh change.
    mesh->clear();
    mesh->setId(part->getPartObjId());
    for (std::size_t i = 0; i < data.elementCenters.size(); ++i) {
      const SPH::Vecd& c = data.elementCenters[i];
      const unsigned int id = static_cast<unsigned int>(i);
      kvMsh::FEDisplayNode* node = mesh->addNode(id, c[0], c[1], c[2]);
      node->setWeight(data.elementVolumes[i]);
      mesh->addElement(15, id, kvMsh::VecFEDisplayNodes{node}, 1);
    }
    mesh->setParticleMesh(true);
    return true;
  } catch (const std::bad_alloc&) {
    return refuse("not enough memory for the particles of part " + part->getPartName());
  } catch (const std::exception& e) {
    return refuse(std::string("particles of part ") + part->getPartName() + ": " + e.what());
  } catch (const Viraz::ExceptionHandler& e) {
    return refuse(std::string("particles of part ") + part->getPartName() + ": " + e.what());
  } catch (...) {
    return refuse("Exception of unknown type!");
  }
}

// --- Export ------------------------------------------------------------------------------

bool ParticleHub::exportParticles(const kvMsh::FEDisplayMesh* mesh, ParticleFileFormat format,
                                  const QString& filePath) {
  if (format != PARTICLE_FORMAT_VTP)
    return refuse("particle file format " + std::to_string(int(format)) + " is not known (VTP only)");
  if (!mesh) return refuse("no particles to export");
  IOParticleVtp writer;
  return writer.writeParticles(mesh, filePath);
}

bool ParticleHub::exportParticles(const kvMsh::MapPartSMesh& parts, ParticleFileFormat format,
                                  bool, const QString& filePath, const std::vector<double>& box) {
  if (format != PARTICLE_FORMAT_VTP)
    return refuse("particle file format " + std::to_string(int(format)) + " is not known (VTP only)");
  return exportParticlesVtp(parts, filePath, box);
}

bool ParticleHub::exportParticlesVtp(const kvMsh::MapPartSMesh& parts, const QString& filePath,
                                     const std::vector<double>& box) {
  if (parts.empty()) return refuse("no parts to export as particles");
  if (box.size() != 6)
    return refuse("the export box needs six values, not " + std::to_string(box.size()));
  const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  if (temp.isEmpty()) {
    std::cout << "Could not determine temporary directory path." << std::endl;
    return false;
  }
  // The particle layer's I/O root: a private folder (0700) made for this export alone.
  PrivateFolder root(temp);
  if (root.path().isEmpty())
    return refuse("cannot make a private folder in " + temp.toStdString());
  try {
    std::vector<std::unique_ptr<SPH::ANSYSMesh2>> meshes;
    double resolution = std::numeric_limits<double>::max();
    std::uint64_t cells = 0, bytes = 0;
    for (const auto& [id, part] : parts) {
      if (!part) return refuse("part " + std::to_string(id) + " has no mesh");
      auto data = std::make_unique<SPH::ANSYSMesh2>();
      if (!fillMeshData(part, data.get())) return false;
      data->updateDataForParticleGen();
      if (!hasLengthScale(*data, part->getPartName())) return false;
      resolution = std::min(resolution, data->minNodeDistance);
      const std::size_t corners =
          data->elementNodeLists.empty() ? 4 : data->elementNodeLists.front().size();
      const bool triangles = corners == 3 || corners == 6;
      cells += data->elementCenters.size();
      bytes += bodyBytes(data->elementCenters.size(), triangles);
      meshes.push_back(std::move(data));
    }
    if (!bodiesFitMemory(cells, bytes, "the group's parts")) return false;
    SPH::SPHSystem system(toBounds(box), resolution, root.path().toStdString(), hardwareThreads());
    if (!createPathIfNeed(filePath))
      return refuse("cannot create the folder of " + filePath.toStdString());
    system.getIOEnvironment().resetOutputFolder(extractFolderFromName(filePath).toStdString());
    std::vector<PreparedBody> bodies;
    std::size_t index = 0;
    for (const auto& [id, part] : parts)
      bodies.push_back(prepareBody(system, part->getPartName() + "_" + std::to_string(id),
                                   *meshes[index++]));
    SPH::BodyStatesRecordingToVtp2 recording(system);
    recording.writeToFile(0);
    return recording.getFailedCount() == 0;
  } catch (const std::bad_alloc&) {
    return refuse("not enough memory for the particle export");
  } catch (const std::exception& e) {
    return refuse(std::string("particle export: ") + e.what());
  } catch (const Viraz::ExceptionHandler& e) {
    return refuse(std::string("particle export: ") + e.what());
  } catch (...) {
    return refuse("Exception of unknown type!");
  }
}

QString ParticleHub::extractFolderFromName(const QString& filePath) {
  return QFileInfo(filePath).absolutePath();
}

bool ParticleHub::createPathIfNeed(const QString& filePath) {
  if (filePath.isEmpty()) return false;
  const QString folder = extractFolderFromName(filePath);
  if (folder.isEmpty()) return false;
  if (QFileInfo(folder).isDir()) return true;
  return QDir().mkpath(folder);
}

}  // namespace kvSPH
