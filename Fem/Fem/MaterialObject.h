#pragma once

#include <boost/signals2/connection.hpp>
#include <string>

#include "KVObjectState.h"
#include "MatTypes.h"
#include "ProjectObject.h"

namespace kvMat {
class MyMaterial;
}

namespace Fem {

/// One material of a material library: a project object that owns one material of the
/// material hub, keeps its id equal to the object id and its name equal to the label, and
/// takes the material's own check verdict as its object state. The material's properties are
/// stored in the library's material file, not in the project file. A change of the material
/// makes the solutions of the projects whose active parts take it obsolete.
class MaterialObject : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  MaterialObject();
  ~MaterialObject() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederMaterialObject"; }
  void refreshProperties(bool all) override { Obj::ProjectObject::refreshProperties(all); }
  bool always_run() const override { return false; }
  int check_input() override;
  kvGph::EditorCoreData* getCoreTableData(unsigned int type, const char* name) override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  /// A material object computes nothing: the standard result.
  Obj::ProjectObjectExecReturn* execute() override { return Obj::ProjectObject::StdReturn; }
  void on_configuring_project() override {}

  /// Merges the properties of a library material of the type into the held material.
  void initMyMaterial(kvMat::MaterialType type);
  /// Adopts the material (the object then owns it) in place of the held one. The held material
  /// itself, or null, changes nothing.
  void setMyMaterial(kvMat::MyMaterial* material);
  kvMat::MyMaterial* getMyMaterial() const { return mMaterial; }
  void slotUpdateMaterialState(Interface::eKVObjectState state) { setObjectState(state); }

  bool importFromFile(const std::string&, char, char, char) { return false; }
  bool exportToFile(const std::string&, char, char, char) const { return false; }

 private:
  void connectMaterial();
  /// Marks the object modified and, in every other open project with an active part that takes
  /// the material (as its own or as a layer's), the solution obsolete.
  void markTakersObsolete();

  kvMat::MyMaterial* mMaterial = nullptr;
  boost::signals2::scoped_connection mStateConnection;
  boost::signals2::scoped_connection mChangeConnection;
};

}  // namespace Fem
