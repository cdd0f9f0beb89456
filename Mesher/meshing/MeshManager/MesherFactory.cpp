#include "MesherFactory.h"

namespace kvMsh {

namespace {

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
}

MesherFactory::~MesherFactory() { RemoveAll(); }

void MesherFactory::Register(MesherType type, IMesher* mesher) {
  // A back end that is replaced is not deleted: whoever replaces it takes it back (fetch it
  // with CreateMesher first).
  mMeshers[type] = mesher;
}

void MesherFactory::Remove(MesherType type) {
  auto it = mMeshers.find(type);
  if (it == mMeshers.end()) return;
  delete it->second;
  mMeshers.erase(it);
}

void MesherFactory::RemoveAll() {
  for (auto& [type, mesher] : mMeshers) delete mesher;
  mMeshers.clear();
}

IMesher* MesherFactory::CreateMesher(MesherType type) const {
  auto it = mMeshers.find(type);
  return it == mMeshers.end() ? nullptr : it->second;
}

}  // namespace kvMsh
