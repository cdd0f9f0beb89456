#pragma once

#include <map>
#include <string>
#include <vector>

#include "VTKEncoding.h"
#include "kvGridFunction.h"

namespace kvMsh {
class FEDisplayMesh;
}

namespace mfem {

/// A named collection of fields over one display mesh, saved cycle by cycle; the mesh and the
/// fields are the caller's.
class DataCollection {
 public:
  DataCollection(const std::string& name, const kvMsh::FEDisplayMesh* mesh = nullptr);
  virtual ~DataCollection() = default;
  void SetPrefixPath(const std::string& prefix);
  void SetMesh(const kvMsh::FEDisplayMesh* mesh) { mMesh = mesh; }
  void RegisterField(const std::string& name, kvRst::kvGridFunction* field) { mFields[name] = field; }
  void SetCycle(int cycle) { mCycle = cycle; }
  void SetTime(double time) { mTime = time; }
  void SetDataFormat(VTKFormat format) { mFormat = format; }
  void SetCompressionLevel(int level) { mCompression = level; }
  /// Forgets the mesh and the fields (they are not deleted).
  void DeleteAll();
  virtual bool Save() = 0;
  const std::string& GetCollectionName() const { return mName; }
  const std::string& GetPrefixPath() const { return mPrefix; }
  bool Error() const { return mError; }

 protected:
  std::string mName;
  std::string mPrefix;
  const kvMsh::FEDisplayMesh* mMesh = nullptr;
  std::map<std::string, kvRst::kvGridFunction*> mFields;
  int mCycle = 0;
  double mTime = 0.0;
  VTKFormat mFormat = VTKFormat::BINARY;
  int mCompression = -1;  // zlib's default level
  bool mError = false;
};

/// A ParaView collection: <prefix><name>/<name>.pvd over one folder per cycle, each holding
/// proc000000.vtu and data.pvtu. Every file is written beside its target and renamed over it;
/// the collection file lists every cycle saved so far.
class ParaViewDataCollection : public DataCollection {
 public:
  using DataCollection::DataCollection;
  /// False, with a line naming the file, when a folder or file could not be written.
  bool Save() override;

 private:
  struct Entry {
    double time;
    std::string file;
  };
  std::vector<Entry> mSaved;
};

}  // namespace mfem
