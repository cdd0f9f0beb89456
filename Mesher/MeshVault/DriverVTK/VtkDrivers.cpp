#include "VtkDrivers.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace kvMsh {

namespace {

// The folder of the library that holds this function, or empty when the loader cannot tell.
std::filesystem::path thisLibraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&thisLibraryFolder), &info) == 0 || !info.dli_fname) return {};
  std::error_code error;
  const std::filesystem::path self = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace

const VtkDriverFunctions* vtkDrivers(std::string& why) {
  static std::once_flag once;
  static const VtkDriverFunctions* functions = nullptr;
  static std::string failure;
  std::call_once(once, [] {
#ifdef KORVAN_VTK_LIBRARY
    const std::filesystem::path folder = thisLibraryFolder();
    const std::string path = folder.empty() ? KORVAN_VTK_LIBRARY : (folder / KORVAN_VTK_LIBRARY).string();
    // RTLD_GLOBAL: VTK's symbols resolve like those of a linked library, one copy each.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!library) {
      const char* error = dlerror();
      // The loader's message names the file.
      failure = "VTK's drivers cannot be loaded: " + (error ? std::string(error) : path + ": unknown reason");
      return;
    }
    using Entry = const VtkDriverFunctions* (*)();
    const Entry entry = reinterpret_cast<Entry>(dlsym(library, "korvanVtkDrivers"));
    const VtkDriverFunctions* got = entry ? entry() : nullptr;
    if (!got)
      failure = path + " holds no VTK drivers";
    else if (got->version != VtkDriverFunctionsVersion || !got->read || !got->write || !got->fillPolyData)
      failure = path + " is of another build (VTK drivers version " + std::to_string(got->version) + ", " +
                std::to_string(VtkDriverFunctionsVersion) + " expected)";
    else
      functions = got;
#else
    failure = "VTK's drivers are not built";
#endif
  });
  why = failure;
  return functions;
}

}  // namespace kvMsh
