// The per-part mesh files of a mesh group: "<dir>/Mesh<id>.<suffix>", one per meshed part.

#include <exception>
#include <iostream>
#include <memory>
#include <thread>

#include <QFileInfo>
#include <QString>

#include "Console.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "KvMeshFileReader.h"
#include "MeshComponents.h"
#include "MeshTools.h"
#include "Shape2MeshAssembly.h"

namespace kvMsh {

// Must agree with the switch in writeMeshFiles: a number accepted here without a case there
// reaches its default branch and writes nothing. The reader has its own list, which leaves out 14.
bool MeshComponents::isPartFileFormat(MeshFileFormat format) {
  switch (int(format)) {
    case 1: case 3: case 4: case 12: case 14: case 15: return true;
    default: return false;
  }
}

// Works through the parts in the given order and stops at the first failure; files already written
// for earlier parts stay on disk.
bool MeshComponents::writeMeshFiles(MeshFileFormat format, bool binary,
                                    const std::vector<unsigned int>& partIds,
                                    const std::string& dir) {
  Viraz::MsgConsoleSingleton& console = Viraz::MsgConsoleSingleton::Instance();
  if (partIds.empty()) return false;
  if (!isPartFileFormat(format)) {
    console.Error("Error: Mesh format %d cannot be written as part mesh files.\n", int(format));
    return false;
  }
  const std::string suffix = MeshTools::getSuffixByMeshFileFormat(format);
  // hardware_concurrency may return 0 when the count is unknown, and 0 or 1 halved is 0, so the
  // lower limit of 1 is needed. Eight threads give 4 pieces.
  const unsigned int pieces = std::max(1u, std::thread::hardware_concurrency() / 2);
  for (unsigned int id : partIds) {
    KorvanMesh* part = get_kmesh(id);
    // A listed part without a mesh is skipped and does not make the result false.
    if (!part || !part->kmesh) continue;
    const std::string name = partMeshFileName(dir, id, suffix);
    std::cout << "Writing mesh file: " << name << std::endl;
    const QString file = QString::fromUtf8(name.c_str());
    try {
      switch (int(format)) {
        case 1:
          // The part is read back from its file: one that leaves elements out would be meshed
          // with a hole, or with other elements, from then on.
          if (const std::string lost = part->kmesh->write_unv_file(file, false); !lost.empty()) {
            console.Error("Error: The mesh file %s cannot hold every element of part %u (%s), so the mesh files are "
                          "not written; VTU mesh files hold every kind.\n",
                          name.c_str(), id, lost.c_str());
            // A non-empty text from the writer names what was left out, so an incomplete file ends
            // the whole run.
            return false;
          }
          break;
        case 3:
        case 12: part->kmesh->writeAvsUcdFile(file, part->topoType, false); break;
        case 4: part->kmesh->ExportCGNS(file); break;
        // The caller's binary flag reaches only formats 14 and 15; the branches above do not use
        // it.
        case 14: part->kmesh->write_pvtu_mesh(file, binary, pieces); break;
        case 15: part->kmesh->write_vtu_mesh(file, binary); break;
        default: break;
      }
    } catch (const std::exception& e) {
      console.Error("Error: The mesh file %s is not written (%s).\n", name.c_str(), e.what());
      return false;
    }
    // No return value is examined for the formats other than 1, so the presence of the file is the
    // common test after every writer.
    if (!QFileInfo(file).exists()) {
      console.Error("Error: The mesh file %s is not written.\n", name.c_str());
      return false;
    }
  }
  return true;
}

bool MeshComponents::readMeshFiles(MeshFileFormat format, bool, const std::string& dir,
                                   const std::vector<unsigned int>& partIds) {
  Viraz::MsgConsoleSingleton& console = Viraz::MsgConsoleSingleton::Instance();
  if (partIds.empty()) return false;
  switch (int(format)) {
    // These formats count as success without any file being opened, and the stored meshes stay as
    // they are.
    case 3: case 4: case 12: case 15: return true;
    case 1: break;
    default: return false;
  }
  // Unlike the writer, the reader goes on after a failed part, so one bad file does not keep the
  // remaining parts from being loaded.
  bool all = true;
  for (unsigned int id : partIds) {
    const std::string name = partMeshFileName(dir, id, "unv");
    // The new mesh is held here until it has been read completely. On failure it is destroyed at
    // the end of the pass, and the stored mesh is never touched.
    auto part = std::make_unique<KorvanMesh>();
    part->setPartInfo(id, 0, "unknownMeshName", "unknownMatName");
    // The topology comes from the assembly, so the assembly has to be filled before this call. A
    // part without a region gets MeshTopoNone, and genSurfaceElementData then skips it.
    part->topoType = getMeshTopoByRegionId(id);
    // Part mesh files are written as text whatever the binary flag, so they are read as text.
    int read = 0;
    try {
      // Only a result of 1 counts as read; a missing data holder, a missing file and an exception
      // all end up as 0.
      read = part->kmesh && QFileInfo(QString::fromUtf8(name.c_str())).isFile()
                 ? readWholePartFile(*part->kmesh, name)
                 : 0;
    } catch (const std::exception&) {
      read = 0;
    }
    if (read != 1) {
      console.Error("Error: The mesh file %s cannot be read; part %u keeps its mesh.\n",
                    name.c_str(), id);
      all = false;
      continue;
    }
    // Ownership passes to the map, and add_smesh deletes the mesh held before. Display meshes are
    // not rebuilt here.
    add_smesh(id, part.release());
  }
  return all;
}

}  // namespace kvMsh
