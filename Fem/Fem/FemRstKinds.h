/*
 * Declares sibling classes that add no instance fields of their own and differ mainly in component
 * list, view feeder name and check_input. A kind is described once in its constructor, then
 * restored by resume or copied by deepCopy, and its check_input tells whether the project can have
 * such a result. The concrete kinds derive from FemResultObject directly, so a change to
 * FemRstVector does not reach them. What they share is repeated in each class, and a change to one
 * of these common overrides usually has to be made in the others as well.
 */
#pragma once

// The structural, thermal and user-defined result kinds and the base of the vector kinds.

#include "Fem/FemResultObject.h"

namespace Fem {

/// The base of the vector result kinds: no result pair of its own, the base's check.
class FemRstVector : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstVector() = default;
  ~FemRstVector() override;
  // The name is plain text, so the compiler does not notice when it stops matching the FemGui
  // class; a rename there has to be repeated here.
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstVector"; }
  int check_input() override { return FemResultObject::check_input(); }
  // Returns success without running check_input, so running the object does not refresh its check.
  Obj::ProjectObjectExecReturn* execute() override { return Obj::ProjectObject::StdReturn; }
};


// Offers three directions and a total. Its gate tests one project number only, and execute runs
// the gate again.
class FemRstDeformation : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  // Declared without a size, since the array is defined in the source file. Code that sees only
  // this header cannot use sizeof on it and has to walk to the closing nullptr.
  static const char* DisplacementEnums[];
  FemRstDeformation();
  ~FemRstDeformation() override;

  // A fixed 0 whatever the object holds, so memory totals built from this method do not count it.
  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstDeformation"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  // Ignores its argument: what save_jsonDB writes is not read back here. An object is restored
  // through the HDF5 pair, save and resume.
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Passes the same gate as deformation, but execute does not run it, so a change of the project
// shows only once check_input is called.
class FemRstStrainStressEnergy : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* EnergyEnums[];
  FemRstStrainStressEnergy();
  ~FemRstStrainStressEnergy() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstStrainStressEnergy"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Behaves as deformation does, with the same gate and the same repeated check in execute; only the
// numbers and names given to the base differ.
class FemRstReactionForce : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* ReactionForceEnums[];
  FemRstReactionForce();
  ~FemRstReactionForce() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstReactionForce"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Stricter than deformation: the second project number must fit too, and check_input returns
// Interface::Error when there is no project.
class FemRstVelocity : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* VelocityEnums[];
  FemRstVelocity();
  ~FemRstVelocity() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstVelocity"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Shares velocity's condition on the project, but without a project it leaves the verdict to the
// base.
class FemRstAcceleration : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* AccEnums[];
  FemRstAcceleration();
  ~FemRstAcceleration() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstAcceleration"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Follows acceleration's gate exactly. Its component list has the same name as acceleration's, so
// outside the class it must be qualified with the right class name.
class FemRstContactForce : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* AccEnums[];
  FemRstContactForce();
  ~FemRstContactForce() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstContactForce"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Its gate refuses the projects the structural kinds accept, and the reverse. Without a project
// check_input returns Interface::Error, and execute returns without checking.
class FemRstHeatFlux : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* FluxEnums[];
  FemRstHeatFlux();
  ~FemRstHeatFlux() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstHeatFlux"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// The one kind here without a static component list. Its result hangs on Expression, which it
// inherits, and that is why it alone overrides on_changed.
class FemRstUserDefined : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstUserDefined();
  ~FemRstUserDefined() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstUserDefined"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
  // Has to pass every property on to the base's handler, also those it does not look at itself, or
  // the base would miss the change.
  void on_changed(const Obj::Property* property) override;
  // May return an empty string, when the group or type is not the user-defined one, so callers
  // must be ready for it.
  std::string getResultTypeSymbol() const override;
};

}  // namespace Fem
