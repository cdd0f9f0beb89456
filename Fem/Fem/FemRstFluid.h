/*
 * Declares the fluid result objects as thin classes over FemResultObject, or over FemRstVector for
 * the two that show a whole vector field. Each class overrides the same hooks for HDF5 storage,
 * JSON, input checks, copying and execution, so callers can work through the base interface. Short
 * fixed answers are given inline, while the work that goes through the shared kind helpers is
 * defined in the source file. Component names are kept in null-terminated arrays shared by all
 * objects of a kind.
 */
#pragma once

// The fluid result kinds.

#include "Fem/FemRstKinds.h"

namespace Fem {


// Declared without a length, so sizeof cannot be applied to it through this declaration; walk it
// up to the nullptr. It sits at namespace level, while the other name lists are class members.
extern const char* VelocityEnums[];

// Scalar result of type 401, checked with Flow::Any. The class declares no data members of its
// own, so copying and reading can be left to the base.
class FemRstCfdPressure : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstCfdPressure();
  ~FemRstCfdPressure() override;

  // A fixed answer, not a measurement: it stays 0 however much data the base object holds.
  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  // Link to the display side by name alone: the class name without its leading Fem, after
  // FemGui::ViewFeeder. FemRstCfdPressure thus gives FemGui::ViewFeederRstCfdPressure. The
  // compiler does not notice if one of the two is renamed, so change them together.
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstCfdPressure"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  // Leaves the object as it is, whatever the JSON holds; the parameter has no name because it is
  // not read.
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Velocity by component or in total, with the choice open to editing. Its names come from the
// namespace-level VelocityEnums, so editing that array changes this kind.
class FemRstCfdVelocity : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstCfdVelocity();
  ~FemRstCfdVelocity() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstCfdVelocity"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Scalar result of type 406. Its execute also runs check_input, which most of the other kinds
// leave out.
class FemRstCfdDensity : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstCfdDensity();
  ~FemRstCfdDensity() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstCfdDensity"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Momentum by component or in total, for compressible flow. Like the density kind, it runs
// check_input from execute.
class FemRstCfdMomentum : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  // Hides the namespace-level array of the same name inside this class. The entries are momentum
  // names, despite the identifier.
  static const char* VelocityEnums[];
  FemRstCfdMomentum();
  ~FemRstCfdMomentum() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstCfdMomentum"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Scalar result that asks for incompressible flow, unlike FemRstCfdPressure, which takes any
// regime. The two also have separate type numbers, 411 and 401.
class FemRstCfdPressureCoefficient : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstCfdPressureCoefficient();
  ~FemRstCfdPressureCoefficient() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstCfdPressureCoefficient"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Scalar result that asks for compressible flow, like the two momentum kinds.
class FemRstMachNumber : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstMachNumber();
  ~FemRstMachNumber() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstMachNumber"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Velocity as one vector field, not as a chosen component. It derives from FemRstVector, and its
// check_input ends in that base's check; FemRstCfdVelocity is the kind to use for a single
// component.
class FemRstVectorVelocity : public FemRstVector {
  KV_PROPERTY_HEADER()

 public:
  // Holds a single entry before the nullptr. The same identifier in FemRstVectorMomentum is a
  // separate array with its own text.
  static const char* EFieldEnums[];
  FemRstVectorVelocity();
  ~FemRstVectorVelocity() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstVectorVelocity"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  // Names FemResultObject explicitly, which calls that version directly and not through virtual
  // dispatch.
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// The compressible counterpart of FemRstVectorVelocity, built the same way: one fixed entry,
// TypeReadOnly and the vector base's check. Only the type number, names, unit kind and regime
// differ.
class FemRstVectorMomentum : public FemRstVector {
  KV_PROPERTY_HEADER()

 public:
  static const char* EFieldEnums[];
  FemRstVectorMomentum();
  ~FemRstVectorMomentum() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstVectorMomentum"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Scalar result for the viscosity of the fluid itself; the turbulent contribution has its own
// kind, FemRstEddyViscosity.
class FemRstLaminarViscosity : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstLaminarViscosity();
  ~FemRstLaminarViscosity() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstLaminarViscosity"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Skin friction by axis or in total. It takes any flow regime and lets the type be edited, as
// FemRstCfdVelocity does.
class FemRstSkinFrictionCoefficient : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  // Four choices and a terminator. The order is X, Y, Z, Total, the same as in the velocity and
  // momentum lists, so an index means the same component in all three.
  static const char* SkinEnums[];
  FemRstSkinFrictionCoefficient();
  ~FemRstSkinFrictionCoefficient() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstSkinFrictionCoefficient"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Scalar wall measure without a unit, type 422, usable in any regime.
class FemRstCfdYPlus : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstCfdYPlus();
  ~FemRstCfdYPlus() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstCfdYPlus"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Working variable of the Spalart-Allmaras turbulence model, held as a kinematic viscosity. It is
// not the eddy viscosity itself.
class FemRstCfdNuTilde : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstCfdNuTilde();
  ~FemRstCfdNuTilde() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstCfdNuTilde"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

// Turbulent viscosity in dynamic form, type 424. Convert with the density before comparing it with
// the kinematic values of FemRstCfdNuTilde.
class FemRstEddyViscosity : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  FemRstEddyViscosity();
  ~FemRstEddyViscosity() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederRstEddyViscosity"; }
  // False like in the other kinds here: none of them asks to be run every time.
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

}  // namespace Fem
