#include "BondedContactTie.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace kvMsh {

namespace {

using TieFunction = void (*)(const BondedContactSides*, BondedContactTie*);

// The folder of the library that holds this function, or empty when the loader cannot tell.
std::filesystem::path thisLibraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&thisLibraryFolder), &info) == 0 || !info.dli_fname)
    return {};
  std::error_code error;
  const std::filesystem::path self = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path() : self.parent_path();
}

// The search's entry point, loaded once; null with the loader's reason when it cannot be had.
TieFunction contactSearch(std::string& why) {
  static std::once_flag once;
  static TieFunction function = nullptr;
  static std::string failure;
  std::call_once(once, [] {
#ifdef KORVAN_CONTACT_LIBRARY
    const std::filesystem::path folder = thisLibraryFolder();
    const std::string path =
        folder.empty() ? KORVAN_CONTACT_LIBRARY : (folder / KORVAN_CONTACT_LIBRARY).string();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!library) {
      const char* error = dlerror();
      failure = path + ": " + (error ? error : "unknown reason");
      return;
    }
    function = reinterpret_cast<TieFunction>(dlsym(library, "korvanTieBondedContact"));
    if (!function) failure = path + " has no contact search";
#else
    failure = "the contact search is not built";
#endif
  });
  why = failure;
  return function;
}

}  // namespace

bool tieBondedContact(const BondedContactSides& sides, BondedContactTie& tie,
                      std::string& loadError) {
  const TieFunction search = contactSearch(loadError);
  if (!search) return false;
  search(&sides, &tie);
  return true;
}

}  // namespace kvMsh
