#pragma once

#include <string>
#include <vector>

#include "ProjectObject.h"
#include "PropertyCouple.h"
#include "PropertyQuantity.h"

namespace Fem {

/// The connections key object of a FEM project: the folder of its contacts, the automatic
/// contact search over the meshed parts and the contact groups of the part meshes before a
/// solve.
class FemConnections : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  FemConnections();
  ~FemConnections() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  /// "ClassType", the detection distance and angle, "MemberIds", the common attributes, then
  /// the contacts nested.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// The nested contacts (other classes stay outside with a warning), in the stored order.
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemConnections"; }
  int check_input() override;
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override { return Obj::ProjectObject::StdReturn; }
  std::vector<Obj::ProjectObject*> get_nested_objects() const override;

  bool SearchContacts();
  /// Removes the contact groups of every part mesh and makes those of the contacts for the
  /// solver. Group names are the contacts' labels without control characters; a contact whose
  /// id does not fit a signed 32-bit group id gets no group (with a warning).
  void setupContactMesh(int solverType);
  std::vector<Obj::ProjectObject*> getContacts() const;
  /// After setupContactMesh for a solver whose deck takes the two sides of a contact as faces of
  /// solid elements (CalculiX, Abaqus): why the first bonded, frictionless or frictional contact cannot
  /// be written, a side without such a face in the meshes of its parts (a suppressed or unmeshed
  /// part, an edge or a vertex, a face that names nothing), or a side with a part that gives none
  /// beside one that does; empty when every contact has both.
  std::string contactWithoutFaces() const;
  /// After setupContactMesh for the FrontISTR or OpenRadioss deck, which names the groups of
  /// both sides of every contact it writes (of a self contact, its bodies): why the first such
  /// contact cannot be written, a side of which no element reached the meshes of its parts (it
  /// lies on suppressed parts alone); empty when every side has elements.
  std::string contactWithEmptySide(int solverType) const;
  /// Why the first contact whose sides go into the meshes of the solver's deck (as
  /// setupContactMesh puts them) cannot be written: a side names a face, edge or vertex that its
  /// part's shape no longer has, which the deck would leave out of the contact without a word;
  /// empty when every entity is there.
  std::string contactOnLostEntity(int solverType) const;
  /// Why the first contact whose sides go into the meshes of the solver's deck cannot be
  /// written: one face, edge or vertex of one part lies on both its sides, which ties its nodes
  /// to themselves (ccx stops on the tie) or presses a face on itself and joins nothing; empty
  /// when no side shares an entity with the other.
  std::string contactOnBothSides(int solverType) const;
  void addContactGroup(int kind, int id, const std::string& name, const std::vector<Obj::ProjectObject*>& objects);
  void addObject(Obj::ProjectObject* contact);
  /// Drops an object that the project removes from every side of every contact and grades the
  /// connections again when a side lost it: the selections lose it without notification.
  void releaseObject(const Obj::ProjectObject& removed);
  /// The label as a group name: control characters dropped.
  static std::string groupName(const char* label);

  Obj::PropertyLength ContactDetectionDistance;
  Obj::PropertyAngle ContactDetectionAngle;
  Obj::PropertyCoupleArray Member;

 private:
  std::vector<unsigned int> mStoredMembers;
};

}  // namespace Fem
