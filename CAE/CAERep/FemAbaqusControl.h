#pragma once

// The Abaqus input deck of the active case, written under the caller's file name beside the
// mesh file "mesh_korvan.inp" that it includes: header, materials, contacts, and one step per
// load step with its procedure, condition cards and output requests, in the case's deck units.
// Abaqus is given structural cases only. The deck is written through a temporary file: a deck
// that cannot be written completely leaves the previous one as it was.

#include "CAETypes.h"
#include "CalculiXCtrlBase.h"

#include <fstream>
#include <string>
#include <vector>

namespace kvCAE {

class AbaqusCtrlMaterial;
class AbaqusCtrlStructural;
class AbaqusCtrlThermal;
class CAERep;
class CAESet;
class CCaeHub;

class FemAbaqusControl {
 public:
  FemAbaqusControl();
  ~FemAbaqusControl();
  FemAbaqusControl(const FemAbaqusControl&) = delete;
  FemAbaqusControl& operator=(const FemAbaqusControl&) = delete;

  /// Writes the deck `fileName` into `directory`; false with the reason in `error()`.
  bool write(const std::string& directory, const std::string& fileName, CAERep* repository);
  bool writeControlFile(const std::string& path, CAERep* repository);
  void write_header(const std::string& jobName, std::ofstream& out);
  /// The contact cards of the case's contacts (model data, once per deck).
  bool writeControlContacts(std::ofstream& out, CAESet* set, bool flag, ePhysicsType physics);
  void write_step_begin(std::ofstream& out);
  void write_step_end(std::ofstream& out);
  void write_output(std::ofstream& out);

  const std::string& error() const { return context.error; }
  const std::vector<std::string>& warnings() const { return context.warnings; }

 private:
  bool writeMaterials(std::ofstream& out, CAESet* set);
  bool writeStep(unsigned step, CAESet* set, bool nlgeom, std::ofstream& out);
  AbaqusCtrlMaterial* materialWriter = nullptr;
  AbaqusCtrlStructural* structuralWriter = nullptr;
  AbaqusCtrlThermal* thermalWriter = nullptr;
  CcxDeckContext context;
};

/// Installs the Abaqus deck into the case hub.
void installAbaqusDeck(CCaeHub& hub);

}  // namespace kvCAE
