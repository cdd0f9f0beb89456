/*
 * Declares the five basic result kinds as siblings over FemResultObject, all with the same set of
 * overrides. They declare no instance data of their own: the result pair, evaluated flag, extremes
 * and user range are held in the base, so an override that skips the base call also skips the
 * handling of that state. What sets a kind apart is its entry list, the constants in its
 * constructor and its input check.
 */
#pragma once

// The basic result kinds: energy, rotation, strain, stress and temperature.

#include "Fem/FemResultObject.h"

namespace Fem {


class FemResultEnergy : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  // Shared by all instances and ended by nullptr. The pointers are not const because KindSetup
  // takes the list as const char**.
  static const char* EnergyEnums[];
  FemResultEnergy();
  ~FemResultEnergy() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  // Throws a std::string when the group cannot be opened or its "ClassType" cannot be written.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  // The view class is named by text only, so the compiler does not notice when that class is
  // renamed.
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederResultEnergy"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  // The base writes the id, the label and its own class name, so the JSON entry does not tell one
  // kind from another.
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

class FemResultRotation : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* RotationEnums[];
  FemResultRotation();
  ~FemResultRotation() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederResultRotation"; }
  bool always_run() const override { return false; }
  // Besides returning a code this sets the object state, and a refusal prints a message; calling
  // it is not a mere query.
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

class FemResultStrain : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* StrainEnums[];
  FemResultStrain();
  ~FemResultStrain() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederResultStrain"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  // Reads nothing back, so the id and label written by save_jsonDB are not restored through this
  // call.
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

class FemResultStress : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* StressEnums[];
  FemResultStress();
  ~FemResultStress() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederResultStress"; }
  bool always_run() const override { return false; }
  // Takes the same physics as the strain kind but refuses without a console message.
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

class FemResultTemperature : public FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  // A single entry still needs a list: without one, setupKind would set no entries and on_changed
  // would ignore "Type".
  static const char* TempEnums[];
  FemResultTemperature();
  ~FemResultTemperature() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederResultTemperature"; }
  bool always_run() const override { return false; }
  // Stricter than the rotation, strain and stress kinds about a missing project, which is an Error
  // here before the base is asked.
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

}  // namespace Fem
