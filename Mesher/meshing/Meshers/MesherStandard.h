#pragma once

// The standard mesher: one region of a mesh input script meshed with the gmsh library through
// its public interface, the result copied into a mesh of the mesh database.
//
// The library is opened and closed around every region, so options, models and fields never
// carry over. It never ends the process, reads no user configuration files and leaves the
// environment (PATH, PYTHONPATH) and the locale as it found them once it is closed.

#include <TopoDS_Shape.hxx>

#include <string>
#include <vector>

#include "IMesher.h"
#include "MeshEnums.h"

class KMDataMeshNode;
class KMESHMesh;
class KMESHMesherHelper;

namespace kvMsh {

class MeshInputEntry;
class MeshRepBase;

class MesherStandard : public IMesher {
 public:
  MesherStandard();
  ~MesherStandard() override;
  MesherStandard(const MesherStandard&) = delete;
  MesherStandard& operator=(const MesherStandard&) = delete;

  virtual const char* getName() const { return "MesherStandard"; }
  /// A running batch cannot be stopped: does nothing.
  void terminate_mesh() override {}
  void removeAllMeshData(int meshId) override;

  /// Meshes the region of `entry` as the part mesh of (meshId, part id) in `repository` (a
  /// MeshRepository): 8 without one or when no mesh can be made, else the result of meshEntry.
  /// The part's record stays in the repository whatever the result.
  int run_mesh(unsigned meshId, const std::string& directory, bool binary, int dim,
               MeshFileFormat format, unsigned nThreads, const std::string& logFile,
               const MeshInputEntry& entry, MeshRepBase* repository) override;

  /// Meshes one region into `mesh` (a new, empty mesh of the mesh database): opens the
  /// library, sets the region's parameters, runs the batch and closes the library again.
  /// 1 on success, 0 when meshing or the transfer failed (an error the library logged while
  /// meshing and a quadratic element left with a non-positive Jacobian included), 8 without a mesh, 9 for settings the library cannot
  /// take (a refinement that is not positive). With a log name, the library writes its
  /// messages to "<directory>/<logFile>_<part id>.log".
  int meshEntry(unsigned meshId, const std::string& directory, bool binary, int dim,
                MeshFileFormat format, unsigned nThreads, const std::string& logFile,
                const MeshInputEntry& entry, KMESHMesh* mesh);

  /// Opens the library for one run; 1. A second call before GmshFinalize does nothing.
  /// User configuration files are never read and the library never ends the process, whatever
  /// the flags say.
  int GmshInitialize(bool readConfigFiles, bool exitOnError);
  /// Closes the library (and with it the log file of the run) and gives the environment and
  /// locale back; 1.
  int GmshFinalize();
  void GoodbyeMessage();
  /// "Running kvMesher 3.4(10330) [max. n thread(s)]".
  std::string startupMessage() const;
  bool isInitialised() const { return initialised; }

  /// Transfers the region's settings into the open library. False (nothing further set) for
  /// a refinement that is not a positive finite number.
  bool setParametersFromInputScript(const std::string& directory, bool binary, int dim,
                                    MeshFileFormat format, unsigned nThreads,
                                    const MeshInputEntry& entry);
  /// The batch on the open library: geometry, size fields, meshing, the check and repair of
  /// quadratic elements, transfer into `mesh`.
  int GmshBatch(const MeshInputEntry& entry, KMESHMesh* mesh);

  /// Copies the library's current model, meshed on `shape` (whose sub-shapes carry the model's
  /// entity tags in TopExp::MapShapes order), into `mesh`. 0 on success, -1 when an element
  /// cannot be transferred (a refused element or a kind the database does not take). The
  /// library's arrays are copied first and its mesh is then cleared: the model keeps its
  /// geometry but no mesh.
  int FillSMesh(const TopoDS_Shape& shape, KMESHMesh& mesh,
                std::vector<const KMDataMeshNode*>& nodes, KMESHMesherHelper* helper);
  /// The same for a model made from a classified STL surface; nothing is bound to shapes (the
  /// library's mesh is cleared as well).
  int FillSMesh_STL(KMESHMesh& mesh, std::vector<const KMDataMeshNode*>& nodes,
                    KMESHMesherHelper* helper);

  /// gmsh format number of a mesh file format: unv 2, vtk 16, pvtu 45, vtu 58, else 10.
  static int getGmshFormatByType(MeshFileFormat format);
  /// gmsh format number of a suffix (exact, three characters): unv 2, vtk 16, vtu 58, else 10.
  static int getGmshFormatByType(const std::string& suffix);
  /// Directory (with its separator), base name and suffix (with its dot) of a path.
  static std::vector<std::string> SplitFileName(const std::string& path);
  /// Whether the three corners of `triangle` are the corners of one face of the tetrahedron
  /// (faces 0 = 012, 1 = 013, 2 = 023, 3 = 123); `face` gets its number, -1 when none.
  static bool isTriFaceOfTet(const std::size_t tet[4], const std::size_t triangle[3],
                             unsigned& face);
  /// The same for a quadrangle and the faces of a hexahedron (0 = 0123, 1 = 4567, 2 = 0473,
  /// 3 = 1562, 4 = 0154, 5 = 3267).
  static bool isQuadFaceOfHex(const std::size_t hex[8], const std::size_t quad[4],
                              unsigned& face);

  /// Writes the library's current model to `fileName` in gmsh format `format` (10: by the
  /// file's extension) through the library's writer. False when the library refuses it or
  /// has no writer of that format here; an earlier file of that name is then left as it was.
  bool CreateOutputFile2(const std::string& fileName, int format, bool status);
  /// Reads an STL file into a triangle-mesh object: 7 when it cannot be read, else 1.
  int runMeshSTLFileWS(const std::string& path);

  // Values of the last setParametersFromInputScript, for the batch.
  int getBatchMode() const { return batchMode; }
  double getBatchArgument() const { return batchArgument; }
  const std::vector<std::string>& getFileList() const { return fileList; }
  const std::string& getOutputFile() const { return outputFile; }
  const std::string& getHomeDirectory() const { return homeDirectory; }

 protected:
  bool initialised = false;
  unsigned meshId = 0;

 private:
  struct SavedEnvironment;
  SavedEnvironment* saved = nullptr;
  std::string logFileName;
  int batchMode = 3;
  double batchArgument = 0.0;
  double sizeDivisor = 1.0;  // the refinement, where the region's sizes are divided by it here
  std::vector<std::string> fileList;
  std::string outputFile;
  std::string homeDirectory;
  std::string modelFileName;
  int topoType = 0;
};

}  // namespace kvMsh
