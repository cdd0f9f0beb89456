/*
 * Declares one project object per electromagnetic result, each a set of overrides on
 * FemResultObject or FemRstVector, so that general code can drive any of them through a base
 * pointer. Object state has two outlets: save and resume work on HDF5 files, while JSON goes one
 * way, with save_jsonDB forwarding to FemResultObject and load_jsonDB leaving the object as it is.
 * The string tables are static or namespace-wide, so all instances share them. Memory use and the
 * always-run flag are fixed answers that do not depend on the state of an object.
 */
#pragma once

// The electromagnetic result kinds.

#include "Fem/FemRstKinds.h"

namespace Fem {


// These tables sit at namespace scope, so several classes can use them without one owning them.
// The bounds are left open, which makes the arrays incomplete types here: sizeof and range-based
// for do not compile for code that sees only these declarations. Each table needs exactly one
// definition in the program.
extern const char* EmChargeDensityEnums[];
extern const char* EmCurrentEnums[];
extern const char* HFieldEnums[];
// Only the characters are const, not the pointers, so an assignment to an entry compiles and would
// change the text for every user of the table. Treat the entries as read-only.
extern const char* RstBFieldEnums[];
extern const char* EmMagneticPotentialEnums[];

// This class sets the pattern that the later ones repeat: a constructor and destructor, the
// storage pair, the fixed answers, then the check, copy and execute steps. A change to one of
// these virtual signatures in the base has to be carried through all the classes below, and
// override turns a missed one into a compile error.
class FemRstChargeDensity : public FemResultObject {
  // The macro is expanded inside the class body, ahead of the access label. The explicit public
  // label that follows fixes the access of the members below it, whatever access the expansion
  // ends with.
  KV_PROPERTY_HEADER()

 public:
  FemRstChargeDensity();
  // The override on the destructor compiles only because the base destructor is virtual. Deleting
  // the object through a base pointer therefore runs this destructor first and then those of the
  // bases.
  ~FemRstChargeDensity() override;

  // A constant, not a measurement: the result stays 0 however much data the object holds, so a
  // total built from these values does not reflect result objects.
  std::uint32_t get_memory_usage() const override { return 0; }
  // Neither save nor resume is const, so saving needs a mutable object. The two must agree on the
  // layout under the path: a value added to one needs its counterpart in the other, or it does not
  // survive a round trip.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  // The name is the class name without its leading Fem, behind FemGui::ViewFeeder:
  // FemRstChargeDensity gives FemGui::ViewFeederRstChargeDensity. It is plain text, so the
  // compiler does not notice when a rename breaks the match. The pointer refers to a string
  // literal and must not be freed.
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstChargeDensity"; }
  bool always_run() const override { return false; }
  int check_input() override;
  // The parameter has the general base type, so the signature does not promise that the source is
  // of the same class. The body has to establish that before it reads members specific to this
  // class.
  void deepCopy(const Obj::ProjectObject& other) override;
  // The qualified call bypasses virtual dispatch. Without the class name in front, the function
  // would call itself without end.
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  // The parameter is unnamed because it is not read. Base handling is not called either, so
  // loading JSON changes nothing in this object.
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

class FemRstElectricDisplacement : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  // A static member, shared by all instances and reached from outside as
  // FemRstElectricDisplacement::RstDFieldEnums, in contrast to the namespace-wide tables above.
  static const char* RstDFieldEnums[];
  FemRstElectricDisplacement();
  ~FemRstElectricDisplacement() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstElectricDisplacement"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

class FemRstElectricField : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  // The name EFieldEnums comes back in each class here that derives from FemRstVector. These are
  // separate arrays with separate definitions, so editing this one leaves the others as they were,
  // and code outside the classes must qualify which one it means.
  static const char* EFieldEnums[];
  FemRstElectricField();
  ~FemRstElectricField() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstElectricField"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

class FemRstElectricFieldEnergy : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  // The same table name is used in FemRstEmEnergyDensity and FemRstMagneticFieldEnergy. The three
  // are independent, so an index taken from one table is not automatically valid in another.
  static const char* RstEnergyDensityEnums[];
  FemRstElectricFieldEnergy();
  ~FemRstElectricFieldEnergy() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstElectricFieldEnergy"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
  // Forwards the change unchanged, so this class adds no reaction of its own to a property edit. A
  // reaction added here should keep the base call, or FemResultObject stops hearing about changes.
  void on_changed(const Obj::Property* property) override { FemResultObject::on_changed(property); }
};

// Has no string table of its own, and its interface is the same as that of FemRstChargeDensity.
class FemRstEmCurrent : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstEmCurrent();
  ~FemRstEmCurrent() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstEmCurrent"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// One object covers both electric and magnetic energy, where FemRstElectricFieldEnergy and
// FemRstMagneticFieldEnergy are separate classes. The choice can change during the object's life,
// so ask getEnergyType again instead of keeping an earlier answer, and handle 0 as the case where
// neither was matched.
class FemRstEmEnergyDensity : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* RstEnergyDensityEnums[];
  FemRstEmEnergyDensity();
  ~FemRstEmEnergyDensity() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstEmEnergyDensity"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
  // Defined out of line, unlike the forwarding versions in the two single-field energy classes.
  // Overriding replaces the base handler, so FemResultObject sees the change only if the body
  // calls it explicitly.
  void on_changed(const Obj::Property* property) override;
  /// The result type of the chosen energy: 210 electric, 215 magnetic, 0 otherwise.
  kvRst::ResultType getEnergyType() const;
};

class FemRstEmPoyntingVector : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstEmPoyntingVector();
  ~FemRstEmPoyntingVector() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstEmPoyntingVector"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
  // Property changes arrive here first through virtual dispatch, which makes this the place for
  // reactions specific to this result.
  void on_changed(const Obj::Property* property) override;
};

// The first of the classes built on FemRstVector instead of directly on FemResultObject. They
// remain result objects, since FemRstVector itself leads back to FemResultObject, and code that
// handles FemResultObject pointers accepts them too.
class FemRstEmVectorA : public FemRstVector {
  KV_PROPERTY_HEADER()

 public:
  static const char* EFieldEnums[];
  FemRstEmVectorA();
  ~FemRstEmVectorA() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstEmVectorA"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  // The call names FemResultObject, not the direct base FemRstVector, so the JSON output comes
  // from the FemResultObject level.
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

class FemRstEmVectorB : public FemRstVector {
  KV_PROPERTY_HEADER()

 public:
  static const char* EFieldEnums[];
  // Base construction finishes before this body runs, so the FemRstVector part is already in place
  // here. Virtual calls made during the base constructors do not reach the overrides of this
  // class.
  FemRstEmVectorB();
  ~FemRstEmVectorB() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstEmVectorB"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

class FemRstEmVectorD : public FemRstVector {
  KV_PROPERTY_HEADER()

 public:
  // Belongs to this class alone. It shares no storage with RstDFieldEnums in
  // FemRstElectricDisplacement.
  static const char* EFieldEnums[];
  FemRstEmVectorD();
  ~FemRstEmVectorD() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstEmVectorD"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Separate from FemRstElectricField, which derives directly from FemResultObject: neither class is
// a base of the other, so a cast from one to the other does not work.
class FemRstEmVectorE : public FemRstVector {
  KV_PROPERTY_HEADER()

 public:
  static const char* EFieldEnums[];
  FemRstEmVectorE();
  ~FemRstEmVectorE() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstEmVectorE"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

class FemRstEmVectorH : public FemRstVector {
  KV_PROPERTY_HEADER()

 public:
  static const char* EFieldEnums[];
  FemRstEmVectorH();
  ~FemRstEmVectorH() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstEmVectorH"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Differs from the plain pattern by also overriding the unit-change hook.
class FemRstMagneticField : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstMagneticField();
  ~FemRstMagneticField() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstMagneticField"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
  // The empty body replaces the inherited reaction, so switching the unit system leaves this
  // object untouched. Removing the override would bring the base behaviour back, which makes it
  // more than a placeholder.
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
};

class FemRstMagneticFieldEnergy : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* RstEnergyDensityEnums[];
  FemRstMagneticFieldEnergy();
  ~FemRstMagneticFieldEnergy() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstMagneticFieldEnergy"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
  // Same forwarding as in FemRstElectricFieldEnergy; the two classes share no code, so a change to
  // one has to be repeated in the other by hand.
  void on_changed(const Obj::Property* property) override { FemResultObject::on_changed(property); }
};

class FemRstMagneticFluxDensity : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstMagneticFluxDensity();
  ~FemRstMagneticFluxDensity() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstMagneticFluxDensity"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
  // Suppresses the inherited unit handling, as in FemRstMagneticField.
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
};

class FemRstMagneticPotential : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstMagneticPotential();
  ~FemRstMagneticPotential() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstMagneticPotential"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
  // The third and last class here that ignores a change of units; the remaining ones inherit
  // whatever their base does.
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
};

class FemRstSurfaceCurrentPotential : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  // The short name is scoped to this class, so it cannot clash with a TypeEnums elsewhere.
  static const char* TypeEnums[];
  FemRstSurfaceCurrentPotential();
  ~FemRstSurfaceCurrentPotential() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstSurfaceCurrentPotential"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// A vector result, unlike FemRstEmCurrent, which sits directly on FemResultObject. Code that needs
// the FemRstVector interface can take this class but not that one.
class FemRstVectorCurrentDensity : public FemRstVector {
  KV_PROPERTY_HEADER()

 public:
  static const char* EFieldEnums[];
  FemRstVectorCurrentDensity();
  ~FemRstVectorCurrentDensity() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstVectorCurrentDensity"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

class FemRstVectorMagnetization : public FemRstVector {
  KV_PROPERTY_HEADER()

 public:
  static const char* EFieldEnums[];
  FemRstVectorMagnetization();
  ~FemRstVectorMagnetization() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstVectorMagnetization"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Not related by inheritance to FemRstVectorCurrentDensity, despite the matching interface: a
// pointer to one cannot stand in for the other, and a dynamic_cast between them yields null.
class FemRstVectorSurfaceCurrentDensity : public FemRstVector {
  KV_PROPERTY_HEADER()

 public:
  static const char* EFieldEnums[];
  FemRstVectorSurfaceCurrentDensity();
  ~FemRstVectorSurfaceCurrentDensity() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstVectorSurfaceCurrentDensity"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

class FemRstVoltage : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  // Held inside the class, while the tables for charge density and current stand at namespace
  // scope. Users outside the class have to write FemRstVoltage::EmVoltageEnums.
  static const char* EmVoltageEnums[];
  FemRstVoltage();
  ~FemRstVoltage() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstVoltage"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

}  // namespace Fem
