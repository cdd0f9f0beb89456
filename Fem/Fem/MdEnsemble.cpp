/*
 * Holds the choice of integrator, thermostat and barostat for a LAMMPS run and turns it into the
 * record from which the solver input is made. An edit arrives in on_changed, which refreshes the
 * visible fields and marks the solution obsolete. check_input then refuses combinations that
 * LAMMPS cannot run, and getDCValues translates the choices into integrator codes and a row of
 * eight numbers. The indices of the three name lists tie these steps together: they are saved to
 * the project file, switched on and looked up in a code table, so lists, switches and table must
 * change together.
 */
#include "Fem/MdEnsemble.h"

#include "ApplicationDPImporter.h"
#include "BCEntry.h"
#include "CAEBodyC.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/ProjectMd.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"

#include <cmath>

KV_PROPERTY_SOURCE(Md::MdEnsemble, Md::MdDC)

namespace Md {

using Importer = Obj::ApplicationDPImporter;

// The position of a name is its meaning: save stores the index, and the switches below take 0 as
// NVT, 1 as NPT, 2 as NPH and 3 as NVE. A name inserted in the middle would give stored projects
// another ensemble.
const char* MdEnsemble::EnsembleTypeEnums[] = {"Canonical (NVT)", "Isothermal-Isobaric (NPT)", "Isenthalpic (NPH)",
                                               "Microcanonical (NVE)", nullptr};
// Runs parallel to the table nve in getEnsembleType: "Spherical particles" at index 9 stands for
// code 26 there. A new name needs a code at the same index, and the bound of 12 must grow with it.
const char* MdEnsemble::NveConditionEnums[] = {"None",
                                               "Aspherical particles",
                                               "Aspherical particles without forces",
                                               "Body particles",
                                               "Rigid-body constant energy",
                                               "Electron force field",
                                               "Limited step length",
                                               "Line segments",
                                               "No forces",
                                               "Spherical particles",
                                               "Spin system",
                                               "Triangles",
                                               nullptr};
// Here the index itself is the code that getExternalPressureType returns, with 0 for no pressure
// control.
const char* MdEnsemble::ExternalPressureTypeEnums[] = {"None", "Isotropic", "Anisotropic", "Triclinic", nullptr};

MdEnsemble::MdEnsemble() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{
           &EnsembleType, &NveCondition, &EnableTemperature, &ExternalPressureType, &StartTemperature, &EndTemperature,
           &TemperatureDamping, &StartPressure, &EndPressure, &PressureDamping})
    p->set_container(this);
  mVersion = 1;
  // The same number goes to the record in getDCValues; the two must stay equal.
  mConditionType = 402;
  EnsembleType.set_enums(EnsembleTypeEnums);
  NveCondition.set_enums(NveConditionEnums);
  ExternalPressureType.set_enums(ExternalPressureTypeEnums);
  // The canonical ensemble needs its temperature: LAMMPS refuses a bare fix nvt.
  EnableTemperature.set_value_no_event(true);
  // Any value above 0 would do as a start: 0 would make check_input refuse the temperatures and
  // damping times of a new condition until the user had filled in each of them.
  for (Obj::PropertyFloatScientific* p : {&StartTemperature, &EndTemperature, &TemperatureDamping, &StartPressure,
                                          &EndPressure, &PressureDamping})
    p->set_value_no_event(1.0);
  KV_ADD_PROPERTY(EnsembleType, "Ensemble Type", "Definition", Obj::Prop_None, "define the condition type");
  KV_ADD_PROPERTY(NveCondition, "NVE Condition", "Definition", Obj::Prop_None, "define the NVE condition type");
  KV_ADD_PROPERTY(EnableTemperature, "Enable Temperature", "Definition", Obj::Prop_None, "Enable temperature keyword");
  KV_ADD_PROPERTY(ExternalPressureType, "External Pressure Type", "Definition", Obj::Prop_None,
                  "scalar external pressure at start/end of run");
  KV_ADD_PROPERTY(StartTemperature, "Start Temperature", "Definition", Obj::Prop_None,
                  "external temperature at start of run");
  KV_ADD_PROPERTY(EndTemperature, "End Temperature", "Definition", Obj::Prop_None, "external temperature at end of run");
  KV_ADD_PROPERTY(TemperatureDamping, "Temperature Damping", "Definition", Obj::Prop_None,
                  "temperature damping parameter");
  KV_ADD_PROPERTY(StartPressure, "Start Pressure", "Definition", Obj::Prop_None, "external pressure at start of run");
  KV_ADD_PROPERTY(EndPressure, "End Pressure", "Definition", Obj::Prop_None, "external pressure at end of run");
  KV_ADD_PROPERTY(PressureDamping, "Pressure Damping", "Definition", Obj::Prop_None, "pressure damping parameter");
  // Comes after the defaults, because the hidden flags are worked out from the values: with NVT
  // and the temperature enabled, the three temperature fields start visible.
  updatePropertyVisibility();
}
MdEnsemble::~MdEnsemble() = default;

// For NVE the second list picks the variant: type 3 with index 9 gives 26, with index 0 the plain
// 14. An index outside the table gives 0 instead of reading past its end.
int MdEnsemble::getEnsembleType() const {
  static const int nve[12] = {14, 15, 16, 18, 19, 21, 22, 23, 25, 26, 28, 29};
  switch (EnsembleType.get_value()) {
    case 0: return 31;
    case 1: return 7;
    case 2: return 1;
    case 3: {
      const long index = NveCondition.get_value();
      return index >= 0 && index < 12 ? nve[index] : 0;
    }
    default: return 0;
  }
}

// Ignores the NVE variant: "Spherical particles" gives 26 in getEnsembleType but 14 here. Use this
// one to ask for the family and the other to choose the integrator.
int MdEnsemble::getEnsembleGroup() const {
  switch (EnsembleType.get_value()) {
    case 0: return 31;
    case 1: return 7;
    case 2: return 1;
    case 3: return 14;
    default: return 0;
  }
}

// An index out of range counts as no pressure control, so the callers need to test for 0 alone.
int MdEnsemble::getExternalPressureType() const {
  const long index = ExternalPressureType.get_value();
  return index >= 1 && index <= 3 ? static_cast<int>(index) : 0;
}

// Hides all the fields of the condition except the ensemble type, then shows those that the
// current choice uses. Starting from all hidden means that no field of the previous ensemble stays
// behind. NPT with the temperature enabled and the pressure type "None" shows the switch, the
// three temperature fields and the pressure type, but no pressure values.
void MdEnsemble::updatePropertyVisibility() {
  Obj::Property* temperature[] = {&StartTemperature, &EndTemperature, &TemperatureDamping};
  Obj::Property* pressure[] = {&StartPressure, &EndPressure, &PressureDamping};
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&NveCondition, &EnableTemperature, &ExternalPressureType})
    p->setStatus(Obj::Property::Hidden, true);
  for (Obj::Property* p : temperature) p->setStatus(Obj::Property::Hidden, true);
  for (Obj::Property* p : pressure) p->setStatus(Obj::Property::Hidden, true);
  const long type = EnsembleType.get_value();
  // NPH shows the temperature switch as well, although check_input refuses it there when it is on:
  // the user needs the switch in sight to turn it off.
  if (type >= 0 && type <= 2) {
    EnableTemperature.setStatus(Obj::Property::Hidden, false);
    if (EnableTemperature.get_value())
      for (Obj::Property* p : temperature) p->setStatus(Obj::Property::Hidden, false);
    ExternalPressureType.setStatus(Obj::Property::Hidden, false);
    if (getExternalPressureType() != 0)
      for (Obj::Property* p : pressure) p->setStatus(Obj::Property::Hidden, false);
  } else if (type == 3) {
    NveCondition.setStatus(Obj::Property::Hidden, false);
  }
  FemConditionBase::updatePropertyVisibility();
}

void MdEnsemble::on_changed(const Obj::Property* property) {
  // Visibility depends on these three alone. The NVE variant changes the code but no field, so it
  // needs no reload.
  if (property == &EnsembleType || property == &EnableTemperature || property == &ExternalPressureType) {
    updatePropertyVisibility();
    // The panel is reloaded after the flags are set, so that it shows the new ones. A condition
    // that is not in a project yet skips this.
    if (get_project()) Geom::HostServices::instance().reloadProperties(*this);
  }
  // Every value reaches the input script: the results no longer match it.
  for (const Obj::Property* p : std::initializer_list<const Obj::Property*>{
           &EnsembleType, &NveCondition, &EnableTemperature, &ExternalPressureType, &StartTemperature, &EndTemperature,
           &TemperatureDamping, &StartPressure, &EndPressure, &PressureDamping})
    if (property == p && mInternalChange == 0) markSolutionObsolete();
  MdDC::on_changed(property);
}

// Runs from the widest rule to the narrowest: scope, a single ensemble, the combination of
// controls, the numbers, and last the boundaries. The first rule that fails returns its message,
// so the user sees one problem at a time, and later steps may rely on the earlier ones.
int MdEnsemble::check_input() {
  if (getScopingMethod() != 2) return refuse(*this, "can act on all bodies only: LAMMPS integrates all atoms.");
  // Each ensemble integrates every atom: LAMMPS would move the atoms once for each of two.
  for (Obj::ProjectObject* member : studyMembers(*this)) {
    // The search stops at this condition, so only ensembles listed before it count. Of two active
    // ones the first passes and the second is refused, which puts the message on one of them
    // instead of both.
    if (member == this) break;
    if (dynamic_cast<MdEnsemble*>(member) && !member->isSuppressed())
      return refuse(*this, "is a second ensemble of the study: LAMMPS would integrate every atom twice in each time "
                           "step. Keep one ensemble, or suppress the others.");
  }
  // Both switches keep their values when the ensemble changes, even where their fields are hidden.
  // The cases below therefore decide for each ensemble whether a switch is required, forbidden or,
  // as for NVE, ignored.
  const bool temperature = EnableTemperature.get_value();
  const bool pressure = getExternalPressureType() != 0;
  switch (EnsembleType.get_value()) {
    case 0:
      if (!temperature) return refuse(*this, "needs \"Enable Temperature\": LAMMPS's NVT ensemble controls the temperature.");
      if (pressure) return refuse(*this, "cannot control the pressure in the NVT ensemble: choose NPT or NPH.");
      break;
    case 1:
      if (!temperature) return refuse(*this, "needs \"Enable Temperature\": LAMMPS's NPT ensemble controls the temperature.");
      if (!pressure) return refuse(*this, "needs an \"External Pressure Type\": LAMMPS's NPT ensemble controls the pressure.");
      break;
    case 2:
      if (temperature) return refuse(*this, "cannot control the temperature in the NPH ensemble: choose NPT or NVT.");
      if (!pressure) return refuse(*this, "needs an \"External Pressure Type\": LAMMPS's NPH ensemble controls the pressure.");
      break;
    case 3: {
      // fix nve/limit takes the largest distance an atom may move in a step, which is not held here.
      const int integrator = getEnsembleType();
      if (integrator == 22)
        return refuse(*this, "cannot be written with \"Limited step length\": LAMMPS needs the largest step of an "
                             "atom, which the condition does not hold.");
      // Known integrators only: their index is in the list of names.
      auto name = [this] { return std::string("\"") + NveConditionEnums[NveCondition.get_value()] + "\""; };
      // The atoms are made on lattice points without a shape, a length or a body: LAMMPS's
      // integrators of ellipsoids, line segments, triangles and bodies stop on them.
      if (integrator == 15 || integrator == 16 || integrator == 18 || integrator == 23 || integrator == 29)
        return refuse(*this, "cannot be written with " + name() +
                                 ": LAMMPS integrates such particles by their shape, which the atoms of the parts "
                                 "do not have.");
      // fix nve/sphere turns the atoms by their radii, which the atoms of other styles lack.
      const int atoms = projectAtomStyle(*this);
      // Outside a molecular-dynamics project the atom style reads as 0, so the integrator of
      // spheres is refused there too.
      if (integrator == 26 && atoms != 21 && atoms != 14)
        return refuse(*this, "cannot be written with " + name() +
                                 " for the atom style of the project: LAMMPS turns spheres by their radii, which "
                                 "need the atom style \"Sphere\" or \"Line\".");
      break;
    }
    default: break;
  }
  // LAMMPS's Nose-Hoover fixes take targets above 0 K and damping times above 0; the pressure
  // may be any number (a negative one stretches the box).
  if (EnsembleType.get_value() >= 0 && EnsembleType.get_value() <= 2) {
    // NaN fails the comparison with 0 and infinity fails isfinite, so both are refused along with
    // 0 and negative numbers.
    auto positive = [](double v) { return v > 0.0 && std::isfinite(v); };
    // Looked at only while the temperature is controlled: an NPH ensemble with a leftover start
    // temperature of 0 is not refused for a number that it does not use.
    if (temperature && (!positive(StartTemperature.get_value()) || !positive(EndTemperature.get_value())))
      return refuse(*this, "needs a \"Start Temperature\" and an \"End Temperature\" above 0: LAMMPS's thermostat "
                           "cannot aim at 0 K or below.");
    if (temperature && !positive(TemperatureDamping.get_value()))
      return refuse(*this, "needs a \"Temperature Damping\" above 0: LAMMPS's thermostat relaxes the temperature over "
                           "that time.");
    // Zero and negative pressures pass; only NaN and infinity are stopped.
    if (pressure && (!std::isfinite(StartPressure.get_value()) || !std::isfinite(EndPressure.get_value())))
      return refuse(*this, "needs a finite \"Start Pressure\" and \"End Pressure\".");
    if (pressure && !positive(PressureDamping.get_value()))
      return refuse(*this, "needs a \"Pressure Damping\" above 0: LAMMPS's barostat relaxes the pressure over that "
                           "time.");
  }
  // A barostat changes the box along every axis it couples (x and y of a 2D model), which LAMMPS
  // allows on periodic boundaries only.
  if (pressure && (EnsembleType.get_value() == 1 || EnsembleType.get_value() == 2))
    if (const auto* project = dynamic_cast<const ProjectMd*>(get_project())) {
      // A planar model leaves out z, so its z boundary may be of any type here. A 3D model must be
      // periodic on all three axes, whichever pressure type is chosen.
      const int axes = project->getDimensionType() == 2 ? 2 : 3;
      // The message names the first axis that fails: with y and z both not periodic it speaks of
      // y, and of z on the next check.
      for (int axis = 0; axis < axes; ++axis)
        if (project->getGlobalBoundaryType(axis) != 1)
          return refuse(*this, std::string("controls the pressure, which LAMMPS does on periodic boundaries only: the ") +
                                   "xyz"[axis] + " boundary of the project is not periodic.");
    }
  // Reached when no rule has refused, so it also lifts an error state left by an earlier check
  // once the user has corrected the input.
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

// Fills the record by position, so the order of the values is a contract with whoever reads it:
// temperature switch, start, end, damping, then pressure type, start, end, damping. NVT from 300
// to 350 with damping 100 and untouched pressures gives 1, 300, 350, 100, 0, 1, 1, 1. A null
// record counts as nothing to do and returns true.
bool MdEnsemble::getDCValues(kvCAE::CAEBodyC* record) {
  if (!record) return true;
  record->allBodies = getScopingMethod() == 2;
  record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(402), 1);
  // Passes the code of the variant, not the family, so that the chosen NVE integrator is kept.
  record->ensembleKind = static_cast<unsigned>(getEnsembleType());
  // Numbers of a control that is off are passed as they stand. A reader must look at the first
  // value before it uses the temperatures, and at the fifth before the pressures.
  const std::vector<double> values{EnableTemperature.get_value() ? 1.0 : 0.0,
                                   StartTemperature.get_value(),
                                   EndTemperature.get_value(),
                                   TemperatureDamping.get_value(),
                                   static_cast<double>(getExternalPressureType()),
                                   StartPressure.get_value(),
                                   EndPressure.get_value(),
                                   PressureDamping.get_value()};
  // Both steps get the same eight values, since the ramp lies in the start and end numbers and not
  // in a difference between the steps. The eight flags must match the count of the values.
  for (unsigned step : {0u, 1u})
    record->addStep(step, new kvCAE::BCEntry(getTimeByStep(step), std::vector<bool>(8, true), values,
                                             kvGph::LoadStepValueType(1)));
  return true;
}

// The short names such as "Tstart" and "Pdamp" are the file format: resume looks for the same
// ones, so a renamed property must keep its stored name.
void MdEnsemble::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "MdEnsemble";
  const std::string own = prepare_own_group(writer, path, cls);
  {
    // The block ends the life of this group handle before the base class writes into the same
    // group.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Fem::leaf::write(*group, cls, "EnsembleType", static_cast<long>(EnsembleType.get_value()));
    Fem::leaf::write(*group, cls, "NveCondition", static_cast<long>(NveCondition.get_value()));
    Fem::leaf::write(*group, cls, "EnableTemperature", static_cast<char>(EnableTemperature.get_value() ? 1 : 0));
    Fem::leaf::write(*group, cls, "Tstart", StartTemperature.get_value());
    Fem::leaf::write(*group, cls, "Tend", EndTemperature.get_value());
    Fem::leaf::write(*group, cls, "Tdamp", TemperatureDamping.get_value());
    Fem::leaf::write(*group, cls, "ExternalPressureType", static_cast<long>(ExternalPressureType.get_value()));
    Fem::leaf::write(*group, cls, "Pstart", StartPressure.get_value());
    Fem::leaf::write(*group, cls, "Pend", EndPressure.get_value());
    Fem::leaf::write(*group, cls, "Pdamp", PressureDamping.get_value());
  }
  // Gets the group of this object, not the path of its parent, so that the base data lie beside
  // the attributes above.
  FemConditionBase::save(writer, own);
}

// The path is already the group of this object, the one that save made below its parent. Without a
// project or a group nothing is read and the values stay as they are.
void MdEnsemble::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  {
    // While this guard lives, on_changed does not mark the solution obsolete: reading a project
    // back is no edit, and its stored results still match the values.
    InternalChange reading(*this);
    Fem::resumeChoice(group, "EnsembleType", EnsembleType, Label.get_value());
    Fem::resumeChoice(group, "NveCondition", NveCondition, Label.get_value());
    Importer::resumeAttribute(group, "EnableTemperature", EnableTemperature, false);
    Fem::resumeNumber(group, "Tstart", StartTemperature, Label.get_value());
    Fem::resumeNumber(group, "Tend", EndTemperature, Label.get_value());
    Fem::resumeNumber(group, "Tdamp", TemperatureDamping, Label.get_value());
    Fem::resumeChoice(group, "ExternalPressureType", ExternalPressureType, Label.get_value());
    Fem::resumeNumber(group, "Pstart", StartPressure, Label.get_value());
    Fem::resumeNumber(group, "Pend", EndPressure, Label.get_value());
    Fem::resumeNumber(group, "Pdamp", PressureDamping, Label.get_value());
  }
  FemConditionBase::resume(reader, path);
  // Needed at the end, because which fields are shown depends on several of the values just read.
  updatePropertyVisibility();
}

// A source of another class hands over the base part alone. The copy of an object onto itself is
// left out.
void MdEnsemble::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const MdEnsemble*>(&other)) {
    EnsembleType = o->EnsembleType;
    NveCondition = o->NveCondition;
    EnableTemperature = o->EnableTemperature;
    ExternalPressureType = o->ExternalPressureType;
    StartTemperature = o->StartTemperature;
    EndTemperature = o->EndTemperature;
    TemperatureDamping = o->TemperatureDamping;
    StartPressure = o->StartPressure;
    EndPressure = o->EndPressure;
    PressureDamping = o->PressureDamping;
  }
  FemConditionBase::deepCopy(other);
  // Works out the hidden flags anew from the copied values, once all of them are in place.
  updatePropertyVisibility();
}

}  // namespace Md
