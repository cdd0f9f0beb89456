#pragma once

#include <QString>
#include <unordered_map>
#include <vector>

#include "CAEEnums.h"
#include "MatTypes.h"

namespace kvMat {

class MyMaterial;
class MyMaterialProperty;
class MaterialWriter;

struct MatTypeHash {
  std::size_t operator()(MaterialType type) const { return static_cast<std::size_t>(type); }
};
struct MatPropTypeHash {
  std::size_t operator()(MatPropertyType kind) const { return static_cast<std::size_t>(kind); }
};

/// The material framework's entry point: starts the material type system, keeps the material
/// and property libraries with one shared prototype per type, makes new materials and
/// properties, knows which kinds exclude one another and writes material files.
class MaterialHub {
 public:
  /// Makes the hub once; a second call while a hub exists does nothing.
  static void initialize(unsigned);
  static void destruct();
  static MaterialHub* _pcSingleton;

  explicit MaterialHub(unsigned);
  MaterialHub(const MaterialHub&) = delete;
  MaterialHub& operator=(const MaterialHub&) = delete;
  ~MaterialHub();

  void initMatLib();
  void initPropLib();
  bool isSupportedMatProperty(MatPropertyType kind) const;
  std::vector<MatPropertyType> getExclusionPropertyList(MatPropertyType kind) const;
  MyMaterialProperty* CreateMaterialProperty(MatPropertyType kind);
  MyMaterialProperty* GetMaterialProperty(MatPropertyType kind);
  MyMaterial* CreateMaterial(MaterialType type);
  MyMaterial* GetMaterial(MaterialType type);
  /// Gives `target` the properties and type of the library material `type`, keeping its own id,
  /// name and library data, and answers `target`. Without a library material of that type the
  /// target is left as it was and the answer is null.
  MyMaterial* loadPredefinedMaterial(MaterialType type, MyMaterial* target);
  bool exportScript(kvCAE::eSolverType solver, const QString& path,
                    const std::vector<MyMaterial*>& materials);
  MaterialWriter* getWriter() const { return _pcWriter; }

  std::vector<MaterialType> _vecMatLib;
  std::vector<MatPropertyType> _vecPropLib;

 private:
  std::unordered_map<MaterialType, MyMaterial*, MatTypeHash> _mapMaterials;
  std::unordered_map<MatPropertyType, MyMaterialProperty*, MatPropTypeHash> _mapMatProperties;
  MaterialWriter* _pcWriter = nullptr;
};

}  // namespace kvMat
