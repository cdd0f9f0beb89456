#pragma once

#include "Fem/FemResultObject.h"

namespace Md {

/// The result of a molecular-dynamics solution: the atom vector that the result hub reads from
/// the LAMMPS dump of the run. One read-only "Type" entry; every project gets the base check.
class MdRstAtomVector : public Fem::FemResultObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* VectorEnums[];

  MdRstAtomVector();
  ~MdRstAtomVector() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdRstAtomVector"; }
  bool always_run() const override { return false; }
  int check_input() override { return Fem::FemResultObject::check_input(); }
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { Fem::FemResultObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

}  // namespace Md
