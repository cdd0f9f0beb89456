#pragma once

#include <QString>

#include <map>
#include <string>
#include <vector>

class KMESHMesh;

namespace kvMsg {
class Message_ProgressBarIndicator;
}

namespace kvMsh {

class KorvanMesh;
class MeshComponents;
class Shape2MeshAssembly;

/// Reads back what a meshing run left in its folder: the shape-to-mesh file (the parts with
/// their topology, particles and boxes, and the format of the part files) and one mesh file
/// "Mesh<id>.<format>" per part, and hands the part meshes to a group's mesh components.
/// Reads a part's universal file into `mesh`: 1 when every record of it is read, 0 when it does
/// not read or reads only in part (a part file holds every element of its part that the file
/// can hold, so a record left out is damage), with an error that names the file.
int readWholePartFile(KMESHMesh& mesh, const std::string& file);

class KvMeshFileReader {
 public:
  KvMeshFileReader();
  ~KvMeshFileReader();
  KvMeshFileReader(const KvMeshFileReader&) = delete;
  KvMeshFileReader& operator=(const KvMeshFileReader&) = delete;

  void SetProgress(kvMsg::Message_ProgressBarIndicator* indicator) { progress = indicator; }
  /// 1; 16 for a shape-to-mesh file that does not read, 17 when it names no mesh group, 18
  /// when it lists no part, 6 for a part file that exists but does not read, a universal file
  /// that reads only in part or holds no elements, or a part file in a format other than "unv"
  /// and "vtu" (reading stops, with an error naming the file). Parts whose file is missing are
  /// skipped.
  int ReadMeshFiles(const QString& dir, const QString& s2mFileName);
  /// Hands the assembly and the part meshes read to `components`, the part ids (ascending)
  /// into partIds: 1; 23 for null components, 20 for another mesh group than the file's.
  int TransferMeshData(unsigned int meshGroupId, std::vector<unsigned int>& partIds,
                       MeshComponents* components);

  unsigned int getMeshGroupId() const { return meshGroupId; }
  const std::map<unsigned int, KorvanMesh*>& getPartMeshes() const { return partMeshes; }
  /// The parts of the last read whose mesh file is not there: part id, its name in the
  /// shape-to-mesh file and the path of the file looked for.
  struct MissingPartFile {
    unsigned int partId = 0;
    std::string partName;
    QString path;
  };
  const std::vector<MissingPartFile>& getMissingPartFiles() const { return missingPartFiles; }

 private:
  void report(double value) const;

  kvMsg::Message_ProgressBarIndicator* progress = nullptr;
  unsigned int meshGroupId = 0;
  Shape2MeshAssembly* s2mAssembly = nullptr;
  std::map<unsigned int, KorvanMesh*> partMeshes;
  std::vector<MissingPartFile> missingPartFiles;
};

}  // namespace kvMsh
