#include "MesherFactory.h"

#include <dlfcn.h>

#include <filesystem>

#include "Console.h"

namespace kvMsh {

namespace {

// The back ends built as libraries of their own, loaded from the folder of this library.
const std::map<MesherType, std::string>& onDemandLibraries() {
#ifdef KORVAN_NETGEN_MESHER_LIBRARY
  static const std::map<MesherType, std::string> libraries{
      {MesherNetgen, KORVAN_NETGEN_MESHER_LIBRARY}};
#else
  static const std::map<MesherType, std::string> libraries;
#endif
  return libraries;
}

// The folder of the library that holds this function, or empty when the loader cannot tell.
std::filesystem::path thisLibraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&onDemandLibraries), &info) == 0 || !info.dli_fname)
    return {};
  std::error_code error;
  const std::filesystem::path self = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path() : self.parent_path();
}

std::map<MesherType, MesherFactory::Maker>& builtinMakers() {
  static std::map<MesherType, MesherFactory::Maker> makers;
  return makers;
}

}  // namespace

MesherFactory::Builtin::Builtin(MesherType type, Maker maker) {
  builtinMakers()[type] = std::move(maker);
}

MesherFactory& MesherFactory::Get() {
  static MesherFactory factory;
  return factory;
}

MesherFactory::MesherFactory() {
  for (const auto& [type, maker] : builtinMakers())
    if (maker)
      if (IMesher* mesher = maker()) Register(type, mesher);
  // A back end whose library is already in the process (linked by the program) has its maker
  // by now; the others are loaded when first asked for.
  for (const auto& [type, library] : onDemandLibraries())
    if (!builtinMakers().count(type)) mOnDemand[type] = library;
}

MesherFactory::~MesherFactory() { RemoveAll(); }

void MesherFactory::Register(MesherType type, IMesher* mesher) {
  // A back end that is replaced is not deleted: whoever replaces it takes it back (fetch it
  // with CreateMesher first).
  std::lock_guard<std::mutex> lock(mLoading);
  mOnDemand.erase(type);
  mMeshers[type] = mesher;
}

void MesherFactory::Remove(MesherType type) {
  std::lock_guard<std::mutex> lock(mLoading);
  mOnDemand.erase(type);
  auto it = mMeshers.find(type);
  if (it == mMeshers.end()) return;
  delete it->second;
  mMeshers.erase(it);
}

void MesherFactory::RemoveAll() {
  std::lock_guard<std::mutex> lock(mLoading);
  for (auto& [type, mesher] : mMeshers) delete mesher;
  mMeshers.clear();
}

IMesher* MesherFactory::CreateMesher(MesherType type) const {
  std::lock_guard<std::mutex> lock(mLoading);
  auto it = mMeshers.find(type);
  if (it != mMeshers.end()) return it->second;
  return mOnDemand.count(type) ? loadOnDemand(type) : nullptr;
}

IMesher* MesherFactory::FindMesher(MesherType type) const {
  std::lock_guard<std::mutex> lock(mLoading);
  auto it = mMeshers.find(type);
  return it == mMeshers.end() ? nullptr : it->second;
}

IMesher* MesherFactory::loadOnDemand(MesherType type) const {
  const std::string library = mOnDemand[type];
  mOnDemand.erase(type);  // tried once, whatever comes of it
  const std::filesystem::path folder = thisLibraryFolder();
  const std::string path = folder.empty() ? library : (folder / library).string();
  // RTLD_GLOBAL: the back end's symbols resolve like those of a linked library, one copy each.
  if (!dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
    const char* why = dlerror();
    Viraz::MsgConsoleSingleton::Instance().Error("Error: The mesher library %s cannot be loaded: %s\n",
                                                 path.c_str(), why ? why : "unknown reason");
    return nullptr;
  }
  auto maker = builtinMakers().find(type);
  IMesher* mesher = maker != builtinMakers().end() && maker->second ? maker->second() : nullptr;
  if (!mesher) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: The mesher library %s holds no mesher of type %d.\n", path.c_str(), int(type));
    return nullptr;
  }
  mMeshers[type] = mesher;
  return mesher;
}

}  // namespace kvMsh
