#pragma once

// The bodies of a case: its parts (domain conditions), the contacts between them and the body
// conditions, each keyed by id.

#include "CAEBase.h"
#include "CAEBodyC.h"
#include "CAEContact.h"
#include "CAEDC.h"

#include <fstream>
#include <map>
#include <vector>

namespace kvCAE {

namespace Radioss {
class CurveNumbers;
}


class CAEICS;
class CAESolve;
class DeckUnitSystem;

/// The Initial Condition or Body Force sections of an Elmer input file. ElmerSolver takes one
/// section of each of these per body: a body's section holds the first of its conditions of each
/// kind (its temperature, its velocity, ...; its rotation) or, for loads that add up, all of them
/// (its heat sources, its body forces), and bodies that take the same conditions share one section.
struct ElmerBodySections {
  /// The condition ids of section n + 1, ascending.
  std::vector<std::vector<unsigned>> sections;
  /// The section number of each body that takes one, by part id.
  std::map<unsigned, unsigned> sectionOfPart;
  /// A condition that reaches a body and is not applied there: (part id, condition left out,
  /// the condition of the same kind that the body takes).
  struct LeftOut {
    unsigned partId, condition, taken;
  };
  std::vector<LeftOut> leftOut;
  /// The conditions with a section that reach no body.
  std::vector<unsigned> unreached;
};
using ElmerInitialSections = ElmerBodySections;

class CAEDCS : public CAEBase {
 public:
  CAEDCS() = default;
  ~CAEDCS() override;

  const char* getName() const override { return "CAEDCS"; }
  void write(Json::Value& object) override;
  void read(Json::Value& object) override;

  void add(unsigned id, CAEDC* dc);
  void add(unsigned id, CAEContact* contact);
  void add(unsigned id, CAEBodyC* bodyCondition);
  void clear();
  CAEDC* get_active_dc() const { return getDcById(activeId); }
  CAEDC* getDcById(unsigned id) const;
  const std::map<unsigned, CAEDC*>& getDCs() const { return domainConditions; }
  const std::map<unsigned, CAEContact*>& getContacts() const { return contacts; }
  const std::map<unsigned, CAEBodyC*>& getBodyConditions() const { return bodyConditions; }
  void setQuadraticMesh(bool quadratic);

  bool hasNonlinearity() const;
  bool hasNonBondedContact() const;
  bool hasViscosity() const;
  bool hasTopo(unsigned topo) const;
  double getCfdDensity() const;
  double getSpecificHeat() const;
  double getViscosityConstant(eViscosityType type) const;
  double getPrandtlNumber(ePrandtlNumberType type) const;
  double getThermalCondConstant() const;
  bool getBodyForce(double& x, double& y, double& z) const;
  bool getFreeStreamValues(std::vector<double>& values) const;
  bool hasThermal() const;

  /// `unitId` is the number of the deck's unit card, the case's unit system.
  /// False when a part's region, lattice or units cannot be written: its atoms would be
  /// missing from the run. The mass of the atoms (all of type 1) follows the parts: that of
  /// the simulation box part, set on the atoms with `perAtomMass` (an atom style whose atoms
  /// carry their own mass), else on the type. `planar` and `reducedUnits` as for the parts
  /// (CAEDC::writeToLammps). When false, `why` (where given) names the first part at fault and
  /// its fault.
  bool writeToLammps_CreateAtoms(std::ofstream& deck, double lengthFactor, bool perAtomMass = false,
                                 bool planar = false, bool reducedUnits = false, std::string* why = nullptr);
  void writeToLammps_BodyCondition(std::ofstream& deck, double lengthFactor, bool planar = false);
  /// The ensembles whose temperature or pressure ramps, defined again for the span of the
  /// study's time from the fraction `from` to `to`, with their targets at those times (a load
  /// step run in a time step of its own, over which LAMMPS ramps by the steps it counts).
  void writeToLammps_Span(std::ofstream& deck, double from, double to);
  /// Whether an ensemble's temperature or pressure target changes over the study.
  bool hasLammpsRamps() const;
  /// The body accelerations and gravities whose row of load step `step` differs from that of
  /// the step before, defined again with it before the step's run.
  void writeToLammps_Step(std::ofstream& deck, unsigned step, bool planar = false);
  /// With a pouring of particles, the gravity it falls under where that pulls otherwise at a
  /// later load step of the first `steps`, `step` that step; LAMMPS pours only under the pull
  /// the pouring was made with. The pouring itself, `step` 1, where no gravity pulls in load
  /// step 1, LAMMPS pouring under none; that gravity, `step` 1, where it pulls along another
  /// direction than -z (-y with `planar`), LAMMPS pouring down that axis only. Null (and `step`
  /// 0) otherwise.
  const CAEBodyC* pouringGravityChange(unsigned steps, bool planar, unsigned& step) const;
  /// With a pouring of particles under a gravity down its axis, the pouring where LAMMPS pours
  /// its first batch only: the fall through its region, in time steps of `timeStep`, is its
  /// insertion interval, which overflows LAMMPS's integer under a gravity tiny enough, and the
  /// pouring has more particles than one batch holds; `batch` the particles of a batch and
  /// `interval` the time steps between batches, in the first load step's time steps of `solve`.
  /// `units` is the LAMMPS unit style's code (1 lj, 2 real, ...). Null where LAMMPS pours them
  /// all, or where the region's size is not known here.
  /// `batch` and `interval` are also given (above 0) where LAMMPS pours batch after batch.
  const CAEBodyC* pouringOneBatchOnly(const CAESolve& solve, unsigned units, double lengthFactor, bool planar,
                                      double& batch, double& interval) const;
  /// The pouring whose batches, every `interval` time steps as pouringOneBatchOnly counts them,
  /// pour fewer of its `asked` particles than asked by the study's last time step (`steps` of
  /// `solve` in all): `poured` those poured by then. Null where it pours them all, or where the
  /// batches are not known here.
  const CAEBodyC* pouringLeftUnpoured(const CAESolve& solve, unsigned units, double lengthFactor, bool planar,
                                      double& poured, double& asked, unsigned long long& steps) const;
  void writeToLammps(std::ofstream& deck, double lengthFactor);
  /// The bodies and their Body Force sections (elmerBodyForceSections); the bodies name the
  /// Initial Condition sections of `initialConditions` (elmerInitialSections).
  /// `densities` holds, by body-condition id, the mass density a heat source is divided by.
  void writeToElmer(std::ofstream& deck, const CAEICS* initialConditions = nullptr, const DeckUnitSystem* units = nullptr,
                    const std::map<unsigned, ElmerMassDensity>* densities = nullptr);
  /// The same with the Body Force sections `forces` (elmerBodyForceSections) given.
  void writeToElmer(std::ofstream& deck, const ElmerBodySections& forces, const CAEICS* initialConditions,
                    const DeckUnitSystem* units, const std::map<unsigned, ElmerMassDensity>* densities);
  /// The domain conditions (by part id) of the bodies that the Elmer body of a body condition
  /// reaches: those whose part lists it, and those it is scoped to or all bodies.
  std::vector<std::pair<unsigned, const CAEDC*>> elmerBodiesOf(unsigned bodyConditionId) const;
  /// The Initial Condition sections of the bodies: a body takes the conditions its part lists,
  /// then those scoped to its part or to all bodies, the first of each kind.
  ElmerInitialSections elmerInitialSections(const CAEICS& initialConditions) const;
  /// The Body Force sections of the bodies, of the body conditions that write one: a body takes
  /// those its part lists, then those scoped to its part or to all bodies, all its heat sources
  /// and body forces and the first of another kind.
  ElmerBodySections elmerBodyForceSections() const;
  /// The numbers of the Elmer Material sections: 1, 2, ... over the materials of the parts, in
  /// part-id order and, within a part, in the part's order, each material once. ElmerSolver
  /// takes Material sections numbered 1 to their count, whatever the materials' ids.
  std::map<unsigned, unsigned> getElmerMaterialNumbers() const;
  /// The property cards of the parts; the reason of a refusal in `why` as for
  /// CAEDC::writePropToRadioss.
  bool writePropToRadioss(std::ofstream& deck, unsigned unitId, const DeckUnitSystem* units = nullptr,
                          std::string* why = nullptr);
  bool writeRigidBodyToRadioss(std::ofstream& deck);
  bool write_palace_json(eAnalysisType analysis, nlohmann::json& document);
  bool write_ngsolve_json(nlohmann::json& document);
  /// False when a material cannot be written; one refused for a value that overflows in the
  /// deck's units is named with it in `overflow`, where one is passed.
  bool writeMatToRadioss(std::ofstream& deck, unsigned unitId = 0, std::string* overflow = nullptr);
  /// The gravity and adaptive-meshing cards; the reason of a refusal in `why` as for
  /// CAEBodyC::writeToRadioss.
  bool writeBodyCToRadioss(std::ofstream& deck, const Radioss::CurveNumbers* curves = nullptr,
                           std::string* why = nullptr);
  /// The interface cards of the contacts; `lengthUnit` and `massUnit` as for
  /// CAEContact::writeToRadioss, as is `why`.
  bool writeContactToRadioss(std::ofstream& deck, double lengthUnit = 0.001, double massUnit = 1000.0,
                             std::string* why = nullptr);
  /// The contact cards of an Abaqus or CalculiX deck whose lengths are in units of
  /// `lengthScale` metres; false for a scale that is not positive. `modulus` as for
  /// CAEContact::writeToAbaqus, as is `why`.
  bool writeToAbaqus(std::ofstream& deck, double lengthScale, double modulus = 0.0, std::string* why = nullptr);

 private:
  /// A condition that may reach a body: its kind, and the parts it is scoped to.
  struct ElmerScoped {
    int kind = 0;
    bool allBodies = false;
    const std::vector<unsigned>* partIds = nullptr;
  };
  /// The sections of `conditions` (by id, those that write one), each body taking those its part
  /// lists in `listed`, then those scoped to it, the first of each kind.
  ElmerBodySections elmerSections(std::vector<unsigned> CAEDC::*listed,
                                  const std::map<unsigned, ElmerScoped>& conditions) const;
  CAEDC* firstDC() const { return domainConditions.empty() ? nullptr : domainConditions.begin()->second; }
  std::map<unsigned, CAEDC*> domainConditions;
  std::map<unsigned, CAEContact*> contacts;
  std::map<unsigned, CAEBodyC*> bodyConditions;
  unsigned activeId = 0;
};

}  // namespace kvCAE
