#pragma once

// The netgen library around one meshing run: the library is opened and closed, netgen's output
// and the process's standard output and error go to a log file in a private folder while the
// run lasts (unless "KEEP_NETGEN_OUTPUT" is defined), and the file and folder are removed at
// the end. Also a snapshot of a netgen mesh's counts and the temporary folders of a run.

#include <iosfwd>
#include <memory>
#include <streambuf>
#include <string>

namespace kvMsh {

/// A folder made with mkdtemp (mode 0700) that is removed with its contents on destruction, or,
/// when netgen ends the process with a fatal signal while the folder exists, by the signal's
/// handler, which also says on standard error which signal ended the run (the process then
/// ends by that signal, as it would have). The folders of such a name that runs killed outright
/// left in the same place go when the next one is made.
class NgPrivateFolder {
 public:
  /// Under `parent`, or under $KORVAN_TMP_DIR (when it is a folder) or /tmp when empty.
  explicit NgPrivateFolder(const std::string& parent = std::string());
  ~NgPrivateFolder();
  NgPrivateFolder(const NgPrivateFolder&) = delete;
  NgPrivateFolder& operator=(const NgPrivateFolder&) = delete;

  bool isValid() const { return !path.empty(); }
  /// The folder, without a trailing separator; empty when it could not be made.
  const std::string& getPath() const { return path; }

 private:
  std::string path;
  int hold = -1;  // the descriptor that holds the folder while it exists, or -1
};

class NETGENPlugin_NetgenLibWrapper {
 public:
  /// Opens the library; the log goes to a private folder under `outputDirectory` (the
  /// temporary folder when empty).
  explicit NETGENPlugin_NetgenLibWrapper(const std::string& outputDirectory = std::string());
  ~NETGENPlugin_NetgenLibWrapper();
  NETGENPlugin_NetgenLibWrapper(const NETGENPlugin_NetgenLibWrapper&) = delete;
  NETGENPlugin_NetgenLibWrapper& operator=(const NETGENPlugin_NetgenLibWrapper&) = delete;

  /// The log file of this run: the private folder, "/NETGEN_LOG_", the process id, ".out";
  /// empty when netgen's output is not redirected.
  const std::string& getOutputFileName() const { return logFileName; }
  /// Gives the streams back, closes and deletes the log file and its folder.
  void removeOutputFile();
  /// Records the netgen mesh of the run (not owned).
  void setMesh(void* ngMesh) { meshHandle = ngMesh; }
  void* getMesh() const { return meshHandle; }

  bool computeOk = false;

 private:
  void* meshHandle = nullptr;
  std::string logFileName;
  std::unique_ptr<NgPrivateFolder> folder;
  std::unique_ptr<std::streambuf> logBuffer;
  std::streambuf* savedCoutBuffer = nullptr;
  std::streambuf* savedCerrBuffer = nullptr;
  std::string outputDirectory;
};

/// Counts of a netgen mesh when the snapshot was taken; a null mesh gives zeros.
class NETGENPlugin_ngMeshInfo {
 public:
  explicit NETGENPlugin_ngMeshInfo(void* ngMesh = nullptr);
  int nodeCount = 0;
  int segmentCount = 0;
  int faceCount = 0;
  int volumeCount = 0;
};

}  // namespace kvMsh
