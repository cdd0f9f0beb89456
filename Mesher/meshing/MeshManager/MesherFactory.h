#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "IMesher.h"
#include "MeshEnums.h"

namespace kvMsh {

/// The process-wide registry of mesher back ends, one per mesher type, owned by the factory.
///
/// The back ends register themselves: a back end's source file holds one static
///   static const kvMsh::MesherFactory::Builtin reg(kvMsh::MesherStandard,
///                                                  [] { return new kvMsh::MyMesher; });
/// and the factory, when it is made (the first Get()), creates one back end from every such
/// maker and registers it under its type, in ascending type order. A type without a maker
/// (2, the external gmsh program) has no back end. Register/Remove change the registry later
/// (tests register fakes this way).
///
/// The netgen back end lives in a library of its own beside this one (it maps netgen, Python
/// and MPI): when no maker of it is known at construction, the first CreateMesher of its type
/// loads that library, whose static maker then makes the back end. The library is tried once.
class MesherFactory {
 public:
  using Maker = std::function<IMesher*()>;

  /// Records the maker of the built-in back end of `type` (a later maker for the same type
  /// replaces an earlier one). Used through static objects, before the factory exists.
  struct Builtin {
    Builtin(MesherType type, Maker maker);
  };

  /// The factory, made on the first call and destroyed at process exit.
  static MesherFactory& Get();

  MesherFactory();
  ~MesherFactory();
  MesherFactory(const MesherFactory&) = delete;
  MesherFactory& operator=(const MesherFactory&) = delete;

  /// Stores `mesher` under `type` (owned from now on). A back end it replaces is no longer
  /// the factory's: the caller that replaces it takes it back.
  void Register(MesherType type, IMesher* mesher);
  /// Deletes the back end of `type` and removes the entry; nothing for an absent type.
  void Remove(MesherType type);
  /// Deletes every back end.
  void RemoveAll();
  /// The back end of `type` (the same object on every call, still owned by the factory), or
  /// null. Creates nothing, except the back end of a library loaded on demand, on the first
  /// call for its type (null, with the loader's reason on the console, when it cannot load).
  IMesher* CreateMesher(MesherType type) const;
  /// The back end of `type` if there is one now; never loads a library.
  IMesher* FindMesher(MesherType type) const;

 private:
  IMesher* loadOnDemand(MesherType type) const;

  mutable std::map<MesherType, IMesher*> mMeshers;
  /// Types whose back end comes from a library not loaded yet, with the library's file name.
  mutable std::map<MesherType, std::string> mOnDemand;
  mutable std::mutex mLoading;
};

}  // namespace kvMsh
