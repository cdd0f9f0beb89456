#include "KvMeshFileReader.h"

#include <QFileInfo>

#include <exception>
#include <fstream>
#include <string>

#include "Console.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshComponents.h"
#include "Message_ProgressBarIndicator.h"
#include "Shape2MeshAssembly.h"
#include "Shape2MeshRegion.h"

namespace kvMsh {

int readWholePartFile(KMESHMesh& mesh, const std::string& file) {
  // The mesher writes every element of a part that the file can hold, so a record the reader
  // leaves out (a node label given twice, an element on a node the file lacks) is damage: read
  // without it, the part would be solved with a hole where its elements were.
  bool whole = false;
  if (mesh.read_unv_mesh(file.c_str(), false, &whole) != 1) return 0;
  // A part's mesh has elements: a file of nodes alone is one that its writer left after the
  // nodes (a mesher that wrote it in place and ran out of room, say).
  if (whole && mesh.get_number_of_edges() + mesh.get_number_of_faces() + mesh.get_volumes_count() == 0) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: The mesh file %s holds no elements: it is cut short or damaged, so the mesh files are not read.\n",
        file.c_str());
    return 0;
  }
  if (whole) return 1;
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: The mesh file %s does not read whole: the records named above are left out of it, "
      "so the file is damaged and the mesh files are not read.\n",
      file.c_str());
  return 0;
}

KvMeshFileReader::KvMeshFileReader() : s2mAssembly(new Shape2MeshAssembly()) {}

KvMeshFileReader::~KvMeshFileReader() {
  delete s2mAssembly;
  for (auto& [id, mesh] : partMeshes) delete mesh;
  partMeshes.clear();
}

void KvMeshFileReader::report(double value) const {
  if (progress) progress->set_value(value);
}

int KvMeshFileReader::ReadMeshFiles(const QString& dir, const QString& s2mFileName) {
  missingPartFiles.clear();
  const QString s2mPath = dir + "/" + s2mFileName;
  const std::string s2m = s2mPath.toUtf8().toStdString();
  // A regular file only: opening a named pipe to see whether it opens waits until some program
  // writes into it, for ever when none does.
  if (!QFileInfo(s2mPath).isFile()) return 16;
  std::ifstream probe(s2m, std::ios::binary);
  if (!probe) return 16;
  report(10);
  if (!s2mAssembly->Read(s2m.c_str())) return 16;
  meshGroupId = s2mAssembly->idMeshGrp;
  if (meshGroupId == 0) return 17;
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  s2mAssembly->getRegionIdsNames(ids, names);
  if (ids.empty()) return 18;
  report(20);
  const std::string format = s2mAssembly->getMeshFormat();
  const bool binary = s2mAssembly->getBinary();
  const unsigned int step = 60u / unsigned(ids.size());
  unsigned int running = 20 + step;
  for (std::size_t i = 0; i < ids.size(); ++i, running += step) {
    const unsigned int id = ids[i];
    const QString path = dir + "/Mesh" + QString::number(id) + "." + QString::fromStdString(format);
    if (!QFileInfo(path).isFile()) {
      missingPartFiles.push_back({id, names[i], path});
      continue;
    }
    // A part file of a format this reader does not read (a mesher run asked for CGNS, say) is
    // there and cannot be read: passed over, the run read as meshed with that part left bare.
    // The mesh database reads no PVTU files either: such a part file failed without a word.
    if (format != "unv" && format != "vtu") {
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: The mesh file %s is in the format \"%s\", which the mesh files are not read in (only \"unv\" "
          "and \"vtu\" are), so the mesh files are not read.\n",
          path.toUtf8().constData(), format.c_str());
      return 6;
    }
    const Shape2MeshRegion* region = s2mAssembly->getRegion(id);
    auto* mesh = new KorvanMesh();
    mesh->setPartInfo(id, 0, names[i], "unknownMatName");
    if (region) {
      mesh->particleType = region->particleType;
      mesh->topoType = region->topoType;
      mesh->boundingBox = region->boundingBox;
    }
    const std::string file = path.toUtf8().toStdString();
    int read = 0;
    try {
      if (!mesh->kmesh)
        read = 0;
      else if (format == "unv")
        read = readWholePartFile(*mesh->kmesh, file);  // part UNV files are text
      else
        read = mesh->kmesh->read_vtu_mesh(file.c_str(), binary);
    } catch (const std::exception&) {
      read = 0;
    }
    auto old = partMeshes.find(id);
    if (old != partMeshes.end() && old->second != mesh) delete old->second;
    partMeshes[id] = mesh;
    report(running);
    if (read != 1) return 6;
  }
  report(80);
  return 1;
}

int KvMeshFileReader::TransferMeshData(unsigned int groupId, std::vector<unsigned int>& partIds,
                                       MeshComponents* components) {
  partIds.clear();
  if (!components) return 23;
  if (groupId != meshGroupId) return 20;
  components->addS2MAssembly(s2mAssembly);
  for (auto& [id, mesh] : partMeshes) {
    partIds.push_back(id);
    components->add_smesh(id, mesh);
  }
  partMeshes.clear();
  report(100);
  return 1;
}

}  // namespace kvMsh
