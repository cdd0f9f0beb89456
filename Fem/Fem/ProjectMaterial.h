#pragma once

#include <QString>
#include <map>
#include <string>

#include "Project.h"

namespace kvCAE {
class CAESet;
}
namespace kvMat {
class MyMaterial;
}

namespace Fem {

/// The material library of an open project file: a project whose objects are material
/// objects. The project file holds their headers; their properties go into the material file
/// "material.kvmat" in the "MAT" folder of the application folder, written whole at every save.
/// A project file of several libraries has one material file for all of them: each library
/// writes the materials of every library of the application (their ids are distinct), and
/// takes back those of its own objects' ids.
class ProjectMaterial : public Obj::Project {
  KV_PROPERTY_HEADER()

 public:
  ProjectMaterial();
  explicit ProjectMaterial(const std::string& name);
  ~ProjectMaterial() override;

  /// The headers of the material objects, the project's attributes, then the material file;
  /// a material file that cannot be written fails the save (throws its reason), as does one
  /// that could not be read at the opening and still cannot be read while materials wait for
  /// their properties from it.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederProjectMaterial"; }
  void ExecuteAfterResume() override { check_input(); }
  int check_input() override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  bool collect_frontend_data() override { return true; }

  kvMat::MyMaterial* getMaterial(unsigned int id) const;
  bool check_material_input(unsigned int id);
  bool check_all_objects();
  void load_cae_set(kvCAE::CAESet* set);
  /// Exports every material by the file's suffix (xml, rad, inp, cnt); true only when the
  /// writer wrote the file.
  bool exportToFile(const QString& path);
  bool exportToJsonFile(const std::string&, char, char, char) { return false; }
  /// Writes the material file; its path, or empty when there is no folder or it cannot be
  /// written.
  QString saveMaterialToXML();
  /// Writes the material file into `directory` (made when missing) with the materials of every
  /// library, as a save does; its path, or empty. While a material file that could not be read
  /// at the opening still cannot be read, nothing is written (reported).
  QString saveMaterialFile(const std::string& directory);

 private:
  void initializeClass();
  std::vector<kvMat::MyMaterial*> materials() const;
  /// The materials of every material library of the application, in its order; this
  /// library's alone when the application does not hold it.
  std::vector<kvMat::MyMaterial*> materialsOfEveryLibrary() const;
  /// Empties the plies of the open projects' parts that name a material this library removes.
  void releasePliesOf(const Obj::ProjectObject& removed);
  /// Gives the materials that came back without properties because their material file could
  /// not be read at the opening, and that have none of their own yet, their records from that
  /// file; false, with the file and the materials named in `failure`, when it still cannot be
  /// read.
  bool takeBackUnreadProperties(std::string& failure);
  /// takeBackUnreadProperties of every material library of the application (this one's alone
  /// when the application does not hold it); the failures of all in `failure`.
  void takeBackUnreadPropertiesOfEveryLibrary(std::string& failure);

  /// The material file each material came back without its properties from, by material id,
  /// because the file was there at the opening but could not be read then.
  std::map<unsigned int, std::string> mUnreadFrom;

  boost::signals2::scoped_connection mMaterialRemoved;
};

}  // namespace Fem
