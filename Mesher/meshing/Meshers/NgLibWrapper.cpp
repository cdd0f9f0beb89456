#include "NgLibWrapper.h"

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

namespace nglib {
#define OCCGEOMETRY
#include <nglib.h>
}  // namespace nglib

namespace kvMsh {

NgPrivateFolder::NgPrivateFolder(const std::string& parent) {
  std::string base = parent;
  if (base.empty()) {
    const char* env = std::getenv("KORVAN_TMP_DIR");
    std::error_code ec;
    base = env && *env && std::filesystem::is_directory(env, ec) ? env : "/tmp";
  }
  std::vector<char> name(base.begin(), base.end());
  const std::string tail = "/korvan_ng_XXXXXX";
  name.insert(name.end(), tail.begin(), tail.end());
  name.push_back('\0');
  if (mkdtemp(name.data())) path = name.data();
}

NgPrivateFolder::~NgPrivateFolder() {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

NETGENPlugin_NetgenLibWrapper::NETGENPlugin_NetgenLibWrapper(const std::string& directory)
    : outputDirectory(directory) {
  nglib::Ng_Init();
  if (std::getenv("KEEP_NETGEN_OUTPUT")) return;
  folder = std::make_unique<NgPrivateFolder>(outputDirectory);
  if (!folder->isValid()) folder = std::make_unique<NgPrivateFolder>();
  int fd = -1;
  if (folder->isValid()) {
    logFileName = folder->getPath() + "/NETGEN_LOG_" + std::to_string(getpid()) + ".out";
    fd = ::open(logFileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (fd < 0) {
    // No log file: the output is discarded for the rest of the run.
    fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    logFileName.clear();
  }
  if (fd < 0) return;
  std::cout.flush();
  std::cerr.flush();
  logBuffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::out);
  savedCoutBuffer = std::cout.rdbuf(logBuffer.get());
  savedCerrBuffer = std::cerr.rdbuf(logBuffer.get());
}

NETGENPlugin_NetgenLibWrapper::~NETGENPlugin_NetgenLibWrapper() {
  meshHandle = nullptr;
  nglib::Ng_Exit();
  removeOutputFile();
}

void NETGENPlugin_NetgenLibWrapper::removeOutputFile() {
  if (savedCoutBuffer) {
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(savedCoutBuffer);
    std::cerr.rdbuf(savedCerrBuffer);
    savedCoutBuffer = savedCerrBuffer = nullptr;
  }
  logBuffer.reset();
  if (!logFileName.empty()) ::unlink(logFileName.c_str());
  logFileName.clear();
  folder.reset();
}

NETGENPlugin_ngMeshInfo::NETGENPlugin_ngMeshInfo(void* ngMesh) {
  if (!ngMesh) return;
  auto* m = static_cast<nglib::Ng_Mesh*>(ngMesh);
  nodeCount = nglib::Ng_GetNP(m);
  // The segment count of any netgen mesh, not only of a two-dimensional one.
  segmentCount = nglib::Ng_GetNSeg_2D(m);
  faceCount = nglib::Ng_GetNSE(m);
  volumeCount = nglib::Ng_GetNE(m);
}

}  // namespace kvMsh
