// The material's blocks in solver decks and material files: FrontISTR, Abaqus (also read by
// CalculiX) and Elmer. OpenRadioss cards are in MyMaterialRadioss.cpp.

#include <QDebug>
#include <cmath>
#include <string>
#include <vector>

#include "Console.h"
#include "DeckUnits.h"
#include "MatPropAleLocal.h"
#include "MatPropIsotropicExpansion.h"
#include "MatPropOrthotropicElasticity.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "MyMaterialProperty.h"
#include "ScalarProperty.h"
#include "UnitsHub.h"
#include "material_utilities.h"

namespace kvMat {

namespace {

using Utilities::Constants;

void endLine(std::ofstream& out) {
  out << '\n';
  out.flush();
}

void line(std::ofstream& out, const std::string& text) {
  out << text;
  endLine(out);
}

std::string joined(const std::vector<double>& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text += ", ";
    text += DeckText::number(values[i]);
  }
  return text;
}

std::string nameOf(const MyMaterial& m) { return DeckText::cleanName(m.getName().toStdString()); }

bool refuse(const MyMaterial& m, const std::string& reason) {
  Viraz::MsgConsoleSingleton::Instance().Error("Error: material \"%s\": %s\n", nameOf(m).c_str(),
                                               reason.c_str());
  return false;
}

// A card or keyword of a solver file that several property kinds write, one of them per material.
struct SharedCard {
  const char* name;
  std::vector<int> kinds;
};

// The first of the cards that two active properties of the material would both write, with the
// two properties' names; no card when each card has one property at most. A block that gives a
// card twice leaves the solver one of two values without a word.
struct CardClash {
  std::string card, first, second;
};

CardClash clashOf(const MyMaterial& m, const std::vector<SharedCard>& cards) {
  for (const SharedCard& card : cards) {
    std::vector<std::string> names;
    for (int kind : card.kinds) {
      if (!m.hasUnsuppressedProperty(toKind(kind))) continue;
      const MyMaterialProperty* p = m.getMatProperty(toKind(kind));
      names.push_back(p && p->getName() ? std::string(p->getName()) : "kind " + std::to_string(kind));
    }
    if (names.size() > 1) return {card.name, names[0], names[1]};
  }
  return {};
}

// An active isotropic and an active orthotropic elasticity, of which a block that carries one
// elasticity (FrontISTR's, Elmer's) would write the isotropic one and leave the other out without
// a word, as CalculiX would take the last of their two cards. (An anisotropic stiffness has no
// card in any of these decks and stays beside an isotropic one, as in the CalculiX block.)
CardClash twoElasticities(const MyMaterial& m) { return clashOf(m, {{"elasticity", {514, 549}}}); }

// The unit system a block is written in: the deck's, or the hub's current one.
unsigned deckSystem(unsigned unitId) {
  if (unitId) return unitId;
  return kvUnit::UnitsHub::_pcSingleton ? unsigned(kvUnit::UnitsHub::_pcSingleton->systems.system)
                                        : 0;
}

struct Query {
  bool ok = false;
  SeparatorVariantType cellType{};
  double value = 0.0;
  std::vector<double> first, second;
};

Query query(MyMaterialProperty* p, const char* name) {
  Query q;
  if (p) q.ok = p->getPropertyValueByName(name, q.cellType, q.value, q.first, q.second);
  return q;
}

// The name of an active property whose constants are given along the material's own axes, when
// the material's active local coordinates turn those axes away from the global ones; empty
// otherwise. The blocks of these decks give the constants along the global axes alone.
std::string turnedDirectionalProperty(const MyMaterial& m) {
  auto* local = dynamic_cast<LocalCoordinates*>(m.getMatProperty(MatPropertyType::LocalCoordinates));
  if (!local || local->isSuppressed()) return {};
  bool global = true;
  for (int axis = 0; axis < 3; ++axis) {
    double v[3], length = 0.0;
    for (int j = 0; j < 3; ++j) {
      v[j] = local->component(3 * axis + j).getValue();
      length += v[j] * v[j];
    }
    length = std::sqrt(length);
    // A positive multiple of the global axis is that axis.
    for (int j = 0; j < 3; ++j) {
      const double along = length > 0.0 && std::isfinite(length) ? v[j] / length : std::nan("");
      if (!(std::abs(along - (j == axis ? 1.0 : 0.0)) <= 1e-12)) global = false;
    }
  }
  if (global) return {};
  for (MatPropertyType kind : {MatPropertyType::OrthotropicElasticity, MatPropertyType::OrthotropicThermalExpansion,
                               MatPropertyType::OrthotropicInstantaneousThermalExpansion,
                               MatPropertyType::OrthotropicThermalConductivity, MatPropertyType::AnisotropicElasticity})
    if (m.hasUnsuppressedProperty(kind)) return m.getMatProperty(kind)->getName();
  return {};
}

// A hyperelastic, plasticity, creep or viscoelastic model: a part of the material's mechanical
// behaviour beyond its elasticity, which a structural deck cannot leave out.
bool isStructuralModel(MatPropertyType kind) {
  return Utilities::contains(Constants::_vecHyperProps, kind) || Utilities::contains(Constants::_vecPlasticProps, kind) ||
         Utilities::contains(Constants::_vecCreepProps, kind) || Utilities::contains(Constants::_vecViscoProps, kind);
}

}  // namespace

bool MyMaterial::writeToSolver(std::ofstream& out, kvCAE::eSolverType solver,
                               kvCAE::ePhysicsType physics, unsigned materialId, unsigned unitId) {
  const auto system = kvUnit::UnitSystemType(deckSystem(unitId));
  switch (solver) {
    case kvCAE::SOLVER_FRONTISTR: return writeToFrontISTR(out, physics, materialId, unitId);
    case kvCAE::SOLVER_SU2: return writeToSu2(out, physics, materialId);
    case kvCAE::SOLVER_OPENRADIOSS: return writeToRadioss(out, system);
    case kvCAE::SOLVER_LSDYNA: return writeToLsDyna(out, system);
    case kvCAE::SOLVER_ABAQUS:
    case kvCAE::SOLVER_CALCULIX:
      // A structural study needs a constitutive card, which only these groups give: without one
      // the block would hold no card and the solver stop on "no elastic constants".
      if (physics == kvCAE::PHYSICS_STRUCTURAL) {
        const int group = getPrimaryStructuralPropGrp();
        if (group == 0)
          return refuse(*this, "it has no active elastic, hyperelastic, plastic or creep property, which a "
                               "structural study needs; no material block is written.");
        bool elasticCard = false;
        std::string uncarded;
        if (!writeAbaqusBlock(out, system, materialId, elasticCard, &uncarded)) return false;
        // An elasticity without a card of its own (an anisotropic stiffness) leaves the block
        // without one, and so does a plasticity or a creep law beside no elasticity: ccx reads a
        // *Plastic or *Creep card only after elastic constants, and stops on none.
        if (!elasticCard)
          return refuse(*this, "none of its elastic or hyperelastic properties has a card in this deck, which a "
                               "structural study needs; the material block is not complete.");
        // A plasticity, creep, hyperelastic or viscoelastic model without a card would leave the
        // solver a material that only its elastic card describes: no creep, no yield, no
        // relaxation.
        if (!uncarded.empty())
          return refuse(*this, "its property \"" + uncarded + "\" has no card in this deck, and the solver would "
                               "take the material without it; the material block is not complete.");
        return true;
      }
      {
        // The heat and flow studies take the block whatever mechanical models it leaves out.
        bool elasticCard = false;
        return writeAbaqusBlock(out, system, materialId, elasticCard);
      }
    case kvCAE::SOLVER_OPENFOAM: return writeToOpenFoam(out, physics, materialId);
    case kvCAE::SOLVER_APDL: return writeToAnsys(out, system);
    case kvCAE::SOLVER_ELMER: {
      // The orthotropic forms have no keywords in the material section: left out, a heated body
      // would not expand (or the heat would flow by no conductivity) without a word.
      if (physics == kvCAE::PHYSICS_STRUCTURAL &&
          hasUnsuppressedProperty({MatPropertyType::OrthotropicThermalExpansion,
                                   MatPropertyType::OrthotropicInstantaneousThermalExpansion}))
        return refuse(*this, "Elmer's material section takes no orthotropic thermal expansion, which the "
                             "structural study would leave out; no material section is written.");
      if (physics == kvCAE::PHYSICS_THERMAL && hasUnsuppressedProperty(MatPropertyType::OrthotropicThermalConductivity))
        return refuse(*this, "Elmer's material section takes no orthotropic thermal conductivity, which the heat "
                             "study would leave out; no material section is written.");
      if (physics == kvCAE::PHYSICS_STRUCTURAL && !elmerTakesTheElasticity()) return false;
      bool elasticity = false;
      std::string unwritten;
      if (!writeElmerBlock(out, system, materialId, elasticity, &unwritten)) return false;
      // The stress solver takes the body's stiffness from the section's Youngs Modulus: without
      // one it would stop, or solve the body with a stiffness of its own choosing.
      if (physics == kvCAE::PHYSICS_STRUCTURAL && !elasticity)
        return refuse(*this, "none of its properties gives Elmer a Youngs Modulus (only an active isotropic "
                             "elasticity does), which a structural study needs; the material section is not complete.");
      // Nor does a creep law, a plasticity or a relaxation without keywords leave the section:
      // the stress solver would take the material as a plain elastic one.
      if (physics == kvCAE::PHYSICS_STRUCTURAL && !unwritten.empty())
        return refuse(*this, "its property \"" + unwritten + "\" has no keywords in Elmer's material section, "
                             "and the stress solver would take the material without it; the material section is "
                             "not complete.");
      return true;
    }
    default: return false;
  }
}

bool MyMaterial::writeToLsDyna(std::ofstream&, kvUnit::UnitSystemType) {
  qWarning("MyMaterial::writeToLsDyna: LS-DYNA material export is not ported to Linux yet.");
  return false;
}

bool MyMaterial::writeToAnsys(std::ofstream&, kvUnit::UnitSystemType) {
  qWarning("MyMaterial::writeToAnsys: Ansys/APDL material export is not ported to Linux yet.");
  return false;
}

void MyMaterial::writeParameterLine(const std::vector<double>& values, std::ofstream& out) {
  out << ' ';
  if (values.empty()) return;
  out << joined(values);
  endLine(out);
}

bool MyMaterial::getMatPropertyValue(MatPropertyType kind, const char* subName, double& value) {
  Query q = query(getMatProperty(kind), subName);
  if (!q.ok || q.cellType != Float) return false;
  value = q.value;
  return true;
}

namespace {
const char* const orthoNames[9] = {"Young's Modulus X direction", "Young's Modulus Y direction",
                                   "Young's Modulus Z direction", "Poisson's Ratio XY",
                                   "Poisson's Ratio YZ",          "Poisson's Ratio XZ",
                                   "Shear Modulus XY",            "Shear Modulus YZ",
                                   "Shear Modulus XZ"};
}

bool MyMaterial::getElastiticyCoefficient(MatPropertyType kind, std::vector<double>& coefficients) {
  coefficients.clear();
  if (!getMatProperty(kind)) return false;
  if (kind == MatPropertyType::IsotropicElasticity) {
    double e = 0, nu = 0;
    if (!getMatPropertyValue(kind, "Young's Modulus", e) ||
        !getMatPropertyValue(kind, "Poisson's Ratio", nu))
      return false;
    coefficients = {e, nu};
    return true;
  }
  if (kind == MatPropertyType::OrthotropicElasticity) {
    std::vector<double> values(9);
    for (int i = 0; i < 9; ++i)
      if (!getMatPropertyValue(kind, orthoNames[i], values[i])) return false;
    coefficients = values;
    return true;
  }
  return kind != MatPropertyType::AnisotropicElasticity;
}

// ---- FrontISTR

bool MyMaterial::writeToFrontISTR(std::ofstream& out, kvCAE::ePhysicsType physics,
                                  unsigned blockNumber, unsigned unitId) {
  if (physics == kvCAE::PHYSICS_THERMAL) return true;
  if (physics != kvCAE::PHYSICS_STRUCTURAL) return false;
  Interface::eKVObjectState state = checkInputs();
  if (state != Interface::Valid)
    return refuse(*this, "its properties are not complete or not valid (state " +
                             std::to_string(int(state)) + "); no FrontISTR block is written.");
  const int group = getPrimaryStructuralPropGrp();
  if (group == 0)
    return refuse(*this, "it has no active elastic, hyperelastic, plastic or creep property; "
                         "no FrontISTR block is written.");
  // Models that FrontISTR cannot read are refused before anything is written.
  if (group == 3) {
    MatPropertyType hyper = filterMatProp(Constants::_vecHyperProps);
    const int k = toNumber(hyper);
    if (k != 541 && k != 534 && k != 30)
      return refuse(*this, "FrontISTR knows the hyperelastic models Neo-Hookean, Mooney-Rivlin "
                           "and Arruda-Boyce only (kind " + std::to_string(k) + ").");
  }
  if (group == 17 && filterMatProp(Constants::_vecCreepProps) != MatPropertyType::Norton)
    return refuse(*this, "FrontISTR knows the Norton creep law only (kind " +
                             std::to_string(toNumber(filterMatProp(Constants::_vecCreepProps))) +
                             ").");
  // The block holds the models of its group alone (a hyperelastic model with its relaxation, an
  // elasticity with its plasticity, its creep law or its relaxation): an active model of another
  // group would be left out without a word, and FrontISTR would solve the material without it.
  {
    std::vector<const std::vector<MatPropertyType>*> leftOut;
    if (group == 3) leftOut = {&Constants::_vecElasticProps, &Constants::_vecPlasticProps, &Constants::_vecCreepProps};
    if (group == 2) leftOut = {&Constants::_vecCreepProps, &Constants::_vecViscoProps};
    if (group == 17) leftOut = {&Constants::_vecViscoProps};
    for (MatPropertyType kind : orderedKinds()) {
      MyMaterialProperty* p = _mapProperties.at(kind);
      if (p->isSuppressed()) continue;
      for (const std::vector<MatPropertyType>* family : leftOut)
        if (Utilities::contains(*family, kind))
          return refuse(*this, "its property \"" +
                                   (p->getName() ? std::string(p->getName()) : "kind " + std::to_string(toNumber(kind))) +
                                   "\" cannot go into its FrontISTR block beside its " +
                                   (group == 3 ? "hyperelastic model" : group == 2 ? "plasticity" : "creep law") +
                                   ", which the block is written for; no FrontISTR block is written.");
    }
  }

  if (const std::string turned = turnedDirectionalProperty(*this); !turned.empty())
    return refuse(*this, "its local coordinates turn the axes of its property \"" + turned +
                             "\", which the FrontISTR block gives along the global axes only; no FrontISTR block is "
                             "written.");
  // The block has one expansion command: of two active expansions it would carry one and leave
  // the other out without a word.
  if (const CardClash c = clashOf(*this, {{"!EXPANSION_COEFF", {531, 530, 551, 550}}}); !c.card.empty())
    return refuse(*this, "its properties \"" + c.first + "\" and \"" + c.second +
                             "\" both give the material's thermal expansion, of which the FrontISTR block would "
                             "carry only one; suppress all but one. No FrontISTR block is written.");
  if (const CardClash c = twoElasticities(*this); !c.card.empty())
    return refuse(*this, "its properties \"" + c.first + "\" and \"" + c.second +
                             "\" are both active elasticities, of which the FrontISTR block would carry only one; "
                             "suppress all but one. No FrontISTR block is written.");
  DeckUnitScope units(unitId);
  resetFuncTableIDs();
  line(out, "!MATERIAL, NAME=ID_" + std::to_string(blockNumber));
  bool ok = true;
  switch (group) {
    case 2:
      ok = writeElasticCommand(out) && writePlasticCommand(out);
      break;
    case 3:
      ok = writeHyperelasticCommand(out);
      if (ok && hasUnsuppressedProperty(Constants::_vecViscoProps)) ok = writeViscoCommand(out);
      if (ok && hasUnsuppressedProperty(MatPropertyType::Density)) {
        // Density belongs to the block whatever the structural model.
        Query q = query(getMatProperty(MatPropertyType::Density), nullptr);
        ok = q.ok;
        if (ok && q.cellType == Table) {
          const std::string problem = deckRowsProblem(q.first, q.second);
          if (!problem.empty()) ok = refuse(*this, "its density table cannot be written: " + problem + ".");
        }
        if (ok) {
          if (q.cellType == Table) {
            line(out, "!DENSITY, DEPENDENCIES=1");
            for (std::size_t i = 0; i < q.first.size() && i < q.second.size(); ++i)
              line(out, " " + DeckText::number(q.second[i]) + ", " + DeckText::number(q.first[i]));
          } else {
            line(out, "!DENSITY");
            line(out, " " + DeckText::number(q.value));
          }
        }
      }
      break;
    case 17:
      ok = writeElasticCommand(out) && writeCreepCommands(out);
      break;
    case 1:
      ok = writeElasticCommand(out);
      if (ok && hasUnsuppressedProperty(Constants::_vecViscoProps)) ok = writeViscoCommand(out);
      break;
  }
  if (ok) ok = writeExpansionCommand(out);
  if (!units.overflow().empty()) return refuse(*this, units.overflow() + "; its FrontISTR block is not complete.");
  if (!ok) return refuse(*this, "its FrontISTR block could not be written completely.");
  return true;
}

bool MyMaterial::writeToFrontISTR(std::ofstream& out, kvCAE::ePhysicsType physics,
                                  const std::vector<unsigned>& partIds, unsigned unitId) {
  for (unsigned part : partIds)
    if (!writeToFrontISTR(out, physics, part, unitId)) return false;
  return true;
}

bool MyMaterial::writeElasticCommand(std::ofstream& out) {
  std::vector<double> c;
  if (hasUnsuppressedProperty(MatPropertyType::IsotropicElasticity)) {
    line(out, "!ELASTIC");
    if (!getElastiticyCoefficient(MatPropertyType::IsotropicElasticity, c))
      return refuse(*this, "the isotropic elasticity gives no Young's modulus and Poisson's ratio.");
    line(out, " " + DeckText::number(c[0]) + ", " + DeckText::poissonNumber(c[1]));
  } else if (hasUnsuppressedProperty(MatPropertyType::OrthotropicElasticity)) {
    line(out, "!ELASTIC, TYPE=ORTHOTROPIC");
    if (!getElastiticyCoefficient(MatPropertyType::OrthotropicElasticity, c))
      return refuse(*this, "the orthotropic elasticity gives not all nine constants.");
    for (int i : {0, 1, 2, 6, 7, 8})
      if (!(c[i] > 0))
        return refuse(*this, "FrontISTR needs positive orthotropic Young's and shear moduli.");
    // E1, E2, E3, nu12, nu13, nu23, G12, G13, G23.
    const auto texts = OrthotropicElasticity::deckTexts(c.data());
    std::string row;
    for (int i : {0, 1, 2, 3, 5, 4, 6, 8, 7}) row += (row.empty() ? " " : ", ") + texts[std::size_t(i)];
    line(out, row);
  } else {
    line(out, "!ELASTIC");
    return refuse(*this, "it has no active elasticity.");
  }
  if (hasUnsuppressedProperty(MatPropertyType::Density)) {
    Query q = query(getMatProperty(MatPropertyType::Density), nullptr);
    if (q.ok && q.cellType == Table) {
      const std::string problem = deckRowsProblem(q.first, q.second);
      if (!problem.empty()) return refuse(*this, "its density table cannot be written: " + problem + ".");
      line(out, "!DENSITY, DEPENDENCIES=1");
      for (std::size_t i = 0; i < q.first.size(); ++i)
        line(out, " " + DeckText::number(q.second[i]) + ", " + DeckText::number(q.first[i]));
    } else if (q.ok && q.cellType == Float) {
      line(out, "!DENSITY");
      line(out, " " + DeckText::number(q.value));
    } else {
      return refuse(*this, "its density gives no value.");
    }
  }
  return true;
}

bool MyMaterial::writePlasticCommand(std::ofstream& out) {
  MatPropertyType kind = filterMatProp(Constants::_vecPlasticProps);
  MyMaterialProperty* p = getMatProperty(kind);
  if (!p) {
    line(out, "# ERROR: No material property: " + nameOf(*this) + ".");
    return refuse(*this, "it has no plasticity model that FrontISTR can be given.");
  }
  MaterialWriterDS record(getId(), nameOf(*this), deckSystem(0), false);
  if (!p->writeToFrontISTR(out, record))
    return refuse(*this, "its plasticity model (kind " + std::to_string(toNumber(kind)) +
                             ") has no FrontISTR form.");
  return true;
}

bool MyMaterial::writeHyperelasticCommand(std::ofstream& out) {
  MatPropertyType kind = filterMatProp(Constants::_vecHyperProps);
  MyMaterialProperty* p = getMatProperty(kind);
  if (!p) return false;
  struct Form {
    int kind;
    const char* header;
    const char* name;
    std::size_t count;
  };
  static const Form forms[] = {{541, "!HYPERELASTIC, TYPE=NEOHOOKE", "Neo-Hookean", 2},
                               {534, "!HYPERELASTIC, TYPE=MOONEY-RIVLIN", "Mooney-Rivlin 2", 3},
                               {30, "!HYPERELASTIC, TYPE=ARRUDA-BOYCE", "Arruda-Boyce", 3}};
  const Form* form = nullptr;
  for (const Form& f : forms)
    if (f.kind == toNumber(kind)) form = &f;
  if (!form) return refuse(*this, "FrontISTR does not know its hyperelastic model.");
  Query q = query(p, form->name);
  if (!q.ok || q.cellType != Table || q.first.size() != form->count)
    return refuse(*this, std::string("its ") + form->name + " model gives no complete parameters.");
  std::vector<double> values = q.first;
  // Each of the three laws ends in D, of the volume term (J - 1)^2 / D: a D of 0 (or below) has
  // no meaning there and stops FrontISTR's reader.
  if (!(values.back() > 0))
    return refuse(*this, std::string("FrontISTR needs a positive ") + form->name + " D1.");
  // FrontISTR's NEOHOOKE takes C10 = mu / 2 and D.
  if (form->kind == 541) values[0] = values[0] / 2.0;
  line(out, form->header);
  line(out, " " + joined(values));
  return true;
}

bool MyMaterial::writeViscoCommand(std::ofstream& out) {
  MatPropertyType kind = filterMatProp(Constants::_vecViscoProps);
  MyMaterialProperty* p = getMatProperty(kind);
  if (!p) return false;
  switch (toNumber(kind)) {
    case 555: {
      Query q = query(p, "Prony Shear Relaxation");
      if (!q.ok || q.first.size() != q.second.size())
        return refuse(*this, "its Prony shear series gives columns of different lengths.");
      for (double tau : q.second)
        if (!(tau > 0)) return refuse(*this, "FrontISTR needs positive Prony relaxation times.");
      line(out, "!VISCOELASTIC");
      for (std::size_t i = 0; i < q.first.size(); ++i)
        line(out, " " + DeckText::number(q.first[i]) + ", " + DeckText::number(q.second[i]));
      // The time-temperature shift belongs to the series: it follows it.
      if (hasUnsuppressedProperty(MatPropertyType::WilliamLandelFerryShiftFunction)) {
        Query w = query(getMatProperty(MatPropertyType::WilliamLandelFerryShiftFunction),
                        "WLF Shift Function");
        if (!w.ok || w.first.size() != 3)
          return refuse(*this, "its WLF shift function gives not exactly three values.");
        line(out, "!TRS, DEFINITION=WLF");
        line(out, " " + joined(w.first));
      }
      return true;
    }
    case 556:
      return refuse(*this, "FrontISTR has no volumetric Prony relaxation; it would be read as a "
                           "shear series.");
    case 596: {
      line(out, "!TRS, DEFINITION=WLF");
      Query w = query(p, "WLF Shift Function");
      if (!w.ok || w.first.size() != 3)
        return refuse(*this, "its WLF shift function gives not exactly three values.");
      line(out, " " + joined(w.first));
      return true;
    }
    default:
      return refuse(*this, "FrontISTR has no form of its viscoelastic model (kind " +
                               std::to_string(toNumber(kind)) + ").");
  }
}

bool MyMaterial::writeCreepCommands(std::ofstream& out) {
  MatPropertyType kind = filterMatProp(Constants::_vecCreepProps);
  MyMaterialProperty* p = getMatProperty(kind);
  if (!p) return false;
  if (kind != MatPropertyType::Norton)
    return refuse(*this, "FrontISTR knows the Norton creep law only.");
  Query q = query(p, nullptr);
  if (!q.ok) return refuse(*this, "its Norton law gives no constants.");
  // The constants are entered in the stress unit of the law's header row and in seconds: A
  // carries the stress to the power -n and the time to the power -(m + 1) (strain rate =
  // A sigma^n t^m), and the deck counts time in its own unit (microseconds in the g-cm-us
  // system, nanoseconds in the kg-mm-ns system).
  const kvUnit::UnitType stressUnit = p->getUnitType();
  const double s = stressUnit == kvUnit::UNIT_NONE
                       ? 1.0
                       : DeckUnits::convert(kvUnit::kvqPressure, 1.0, stressUnit, deckSystem(0));
  const double perSecond = DeckUnits::convert(kvUnit::kvqTime, 1.0, kvUnit::UnitType(241), deckSystem(0));
  // The powers of the unit factors alone can leave the range of a double where A in the deck's
  // units does not (n = 15 in the kg-mm-ns system is a factor of 1e315): A is then taken in
  // logarithms. An A that the deck's units cannot hold is refused, not written as inf or 0.
  bool fits = true;
  auto deckA = [&](double a, double n, double m) {
    double deck = a * std::pow(s, -n) * std::pow(perSecond, -(m + 1.0));
    if (a != 0.0 && !(std::isfinite(deck) && deck != 0.0))
      deck = std::copysign(std::exp(std::log(std::abs(a)) - n * std::log(s) - (m + 1.0) * std::log(perSecond)), a);
    if (std::isfinite(a) && a != 0.0 && !(std::isfinite(deck) && deck != 0.0)) fits = false;
    return deck;
  };
  const std::string outOfRange = "its Norton constant A leaves the range of a double in the deck's units (it overflows "
                                 "in the deck's units, or comes to 0); no FrontISTR block is written.";
  if (q.second.empty()) {
    if (q.first.size() != 3) return refuse(*this, "its Norton law gives not three constants.");
    const double a = deckA(q.first[0], q.first[1], q.first[2]);
    if (!fits) return refuse(*this, outOfRange);
    line(out, "!CREEP, TYPE=NORTON");
    line(out, " " + joined({a, q.first[1], q.first[2]}));
    return true;
  }
  const std::size_t n = q.first.size() / 2;
  if (n == 0 || q.first.size() != 2 * n || q.second.size() != 2 * n)
    return refuse(*this, "its Norton temperature table has columns of different lengths.");
  // FrontISTR interpolates between rows of rising temperature, as the other tables of the block
  // are checked for.
  const std::vector<double> temperatures(q.first.begin(), q.first.begin() + long(n)),
      constants(q.first.begin() + long(n), q.first.end());
  if (const std::string problem = deckRowsProblem(temperatures, constants); !problem.empty())
    return refuse(*this, "its Norton temperature table: " + problem + ".");
  std::vector<double> as;
  for (std::size_t i = 0; i < n; ++i) as.push_back(deckA(q.first[n + i], q.second[i], q.second[n + i]));
  if (!fits) return refuse(*this, outOfRange);
  line(out, "!CREEP, TYPE=NORTON, DEPENDENCIES=1");
  for (std::size_t i = 0; i < n; ++i) {
    const double t = q.first[i], exponent = q.second[i], m = q.second[n + i];
    line(out, " " + joined({as[i], exponent, m, t}));
  }
  return true;
}

bool MyMaterial::writeExpansionCommand(std::ofstream& out) {
  // Secant coefficients, as FrontISTR takes them.
  if (hasUnsuppressedProperty(MatPropertyType::IsotropicThermalExpansion) ||
      hasUnsuppressedProperty(MatPropertyType::IsotropicInstantaneousThermalExpansion)) {
    const bool secant = hasUnsuppressedProperty(MatPropertyType::IsotropicThermalExpansion);
    MyMaterialProperty* p = getMatProperty(secant ? MatPropertyType::IsotropicThermalExpansion
                                                  : MatPropertyType::IsotropicInstantaneousThermalExpansion);
    Query q = query(p, "Coefficient of Thermal Expansion");
    if (!q.ok) return refuse(*this, "its thermal expansion gives no coefficient.");
    if (q.cellType == Float) {
      line(out, "!EXPANSION_COEFF");
      line(out, " " + DeckText::number(q.value));
      return true;
    }
    const std::string problem = deckRowsProblem(q.first, q.second);
    if (!problem.empty()) return refuse(*this, "its thermal expansion table cannot be written: " + problem + ".");
    // FrontISTR strains by alpha(T) (T - Tref) - alpha(T0) (T0 - Tref), Tref being its reference
    // temperature: the coefficients go out as secant ones about that temperature, the case's
    // stress-free one. Without it they stay about the property's own reference (a secant table)
    // or the first temperature of the table (an instantaneous one).
    const std::vector<double>& t = q.first;
    const double stressFree = _dStressFreeTemperature;
    const bool rebase = std::isfinite(stressFree);
    std::vector<double> alpha = q.second, rows = t;
    if (!secant) {
      double tref = stressFree;
      if (!rebase) {
        Query r = query(p, "Zero-Thermal-Strain Reference Temperature");
        if (!r.ok || r.cellType != Float)
          return refuse(*this, "its instantaneous thermal expansion gives no reference temperature.");
        tref = r.value;
      }
      // FrontISTR interpolates the secant linearly between the rows, which past a bend it is not,
      // and holds the last row's beyond the table, where the coefficient is held.
      std::vector<double> a;
      Expansion::rowsForSecant(t, q.second, tref, rows, a, _dLowestTemperature, _dHighestTemperature);
      alpha = Expansion::secantFromInstantaneous(rows, a, tref);
    } else if (rebase) {
      Query r = query(p, IsotropicThermalExpansion::sReferenceTemperature);
      if (!r.ok || r.cellType != Float || !ScalarProperty::usable(r.value))
        return refuse(*this, "its thermal expansion gives no reference temperature.");
      const double own = r.value;
      // The strain from the property's reference, with the coefficient linear between the rows
      // and constant beyond them.
      auto alphaAt = [&](double x) {
        if (x <= t.front()) return q.second.front();
        if (x >= t.back()) return q.second.back();
        for (std::size_t i = 1; i < t.size(); ++i)
          if (x <= t[i]) return q.second[i - 1] + (q.second[i] - q.second[i - 1]) * (x - t[i - 1]) / (t[i] - t[i - 1]);
        return q.second.back();
      };
      auto strain = [&](double x) { return alphaAt(x) * (x - own); };
      const double atStressFree = strain(stressFree);
      const double h = 1e-6 * std::max(1.0, std::abs(stressFree));
      // FrontISTR interpolates the secant linearly between the rows, which about the stress-free
      // temperature it is not everywhere.
      std::vector<double> s;
      Expansion::rowsForRebasedSecant(t, q.second, own, stressFree, rows, s, _dLowestTemperature,
                                      _dHighestTemperature);
      alpha.assign(rows.size(), 0.0);
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const double dt = rows[i] - stressFree;
        alpha[i] = std::abs(dt) <= h ? (strain(stressFree + h) - strain(stressFree - h)) / (2.0 * h)
                                     : (strain(rows[i]) - atStressFree) / dt;
      }
    }
    line(out, "!EXPANSION_COEFF, DEPENDENCIES=1");
    for (std::size_t i = 0; i < alpha.size(); ++i)
      line(out, " " + DeckText::number(alpha[i]) + ", " + DeckText::number(rows[i]));
    return true;
  }
  if (hasUnsuppressedProperty(MatPropertyType::OrthotropicThermalExpansion) ||
      hasUnsuppressedProperty(MatPropertyType::OrthotropicInstantaneousThermalExpansion)) {
    MyMaterialProperty* p = getMatProperty(
        hasUnsuppressedProperty(MatPropertyType::OrthotropicThermalExpansion)
            ? MatPropertyType::OrthotropicThermalExpansion
            : MatPropertyType::OrthotropicInstantaneousThermalExpansion);
    std::vector<double> a(3);
    const char* names[3] = {"Coefficient of Thermal Expansion X direction",
                            "Coefficient of Thermal Expansion Y direction",
                            "Coefficient of Thermal Expansion Z direction"};
    for (int i = 0; i < 3; ++i) {
      Query q = query(p, names[i]);
      if (!q.ok || q.cellType != Float)
        return refuse(*this, "FrontISTR takes constant orthotropic expansion coefficients only.");
      a[i] = q.value;
    }
    line(out, "!EXPANSION_COEFF, TYPE=ORTHOTROPIC");
    line(out, " " + joined(a));
  }
  return true;
}

// ---- Abaqus (and CalculiX)

bool MyMaterial::writeToAbaqus(std::ofstream& out, kvUnit::UnitSystemType unitSystem,
                               unsigned blockNumber) {
  // A material file's block is the whole material, for whatever study reads it.
  bool elasticCard = false;
  std::string uncarded;
  if (!writeAbaqusBlock(out, unitSystem, blockNumber, elasticCard, &uncarded)) return false;
  if (!uncarded.empty())
    return refuse(*this, "its property \"" + uncarded + "\" has no card in this file, which would give the material "
                         "without it; the material block is not complete.");
  return true;
}

bool MyMaterial::writeAbaqusBlock(std::ofstream& out, kvUnit::UnitSystemType unitSystem, unsigned blockNumber,
                                  bool& elasticCard, std::string* uncarded) {
  elasticCard = false;
  if (uncarded) uncarded->clear();
  Interface::eKVObjectState state = checkInputs();
  if (state != Interface::Valid)
    return refuse(*this, "its properties are not complete or not valid (state " +
                             std::to_string(int(state)) + "); no material block is written.");
  // Kinds that write the same keyword exclude each other: of two cards in one block CalculiX
  // silently takes the last, whichever property the case means.
  if (const CardClash c = clashOf(*this, {{"*Elastic", {514, 549}},
                                          {"*Expansion", {530, 531, 550, 551}},
                                          {"*Conductivity", {570, 571}},
                                          {"*Specific heat", {202, 203, 205}}});
      !c.card.empty())
    return refuse(*this, "its properties \"" + c.first + "\" and \"" + c.second + "\" both give the " + c.card +
                             " card, of which the solver would take only the last; suppress all but one. No "
                             "material block is written.");
  if (const std::string turned = turnedDirectionalProperty(*this); !turned.empty())
    return refuse(*this, "its local coordinates turn the axes of its property \"" + turned +
                             "\", which the material block gives along the global axes only; no material block is "
                             "written.");
  DeckUnitScope units{unsigned(unitSystem)};
  resetFuncTableIDs();
  line(out, DeckText::commentLine("** ", getName().toStdString()));
  line(out, "*Material, Name=ID_" + std::to_string(blockNumber ? blockNumber : getId()));
  MaterialWriterDS record(getId(), nameOf(*this), units.unitId(), false);
  record.lowestTemperature = _dLowestTemperature;
  record.highestTemperature = _dHighestTemperature;
  // The elastic and hyperelastic cards give the one elasticity of the material: of an *Elastic and
  // a *Hyperelastic card (or two of the latter) CalculiX takes the last without a word.
  std::vector<std::string> elasticities;
  for (MatPropertyType kind : orderedKinds()) {
    MyMaterialProperty* p = _mapProperties.at(kind);
    if (p->isSuppressed()) continue;
    const bool wrote = p->writeToAbaqus(out, record);
    if (wrote && (Utilities::contains(Constants::_vecElasticProps, kind) ||
                  Utilities::contains(Constants::_vecHyperProps, kind))) {
      elasticCard = true;
      elasticities.push_back(p->getName() ? std::string(p->getName()) : "kind " + std::to_string(toNumber(kind)));
    }
    if (!wrote && uncarded && uncarded->empty() && isStructuralModel(kind))
      *uncarded = p->getName() ? std::string(p->getName()) : "kind " + std::to_string(toNumber(kind));
  }
  if (!units.overflow().empty()) return refuse(*this, units.overflow() + "; no material block is complete.");
  if (record.failed) return refuse(*this, "a property could not be written; no material block is complete.");
  if (elasticities.size() > 1)
    return refuse(*this, "its properties \"" + elasticities[0] + "\" and \"" + elasticities[1] +
                             "\" both give the material's elasticity, of which the solver would take only the last "
                             "card; suppress all but one. No material block is complete.");
  if (idOverflow()) return refuse(*this, "its table numbers run out (1000 per material).");
  return true;
}

// ---- Elmer

bool MyMaterial::elmerTakesTheElasticity() {
  // The section takes the isotropic constants alone ("Youngs Modulus").
  if (const CardClash c = twoElasticities(*this); !c.card.empty())
    return refuse(*this, "its properties \"" + c.first + "\" and \"" + c.second +
                             "\" are both active elasticities, of which Elmer's material section would carry only "
                             "the isotropic one; suppress all but one. No material section is written.");
  return true;
}

bool MyMaterial::writeToElmer(std::ofstream& out, kvUnit::UnitSystemType unitSystem, unsigned sectionNumber) {
  // A material file's section is the whole material, for whatever study reads it.
  if (!elmerTakesTheElasticity()) return false;
  bool elasticity = false;
  std::string unwritten;
  if (!writeElmerBlock(out, unitSystem, sectionNumber, elasticity, &unwritten)) return false;
  if (!unwritten.empty())
    return refuse(*this, "its property \"" + unwritten + "\" has no keywords in Elmer's material section, which "
                         "would give the material without it; the material section is not complete.");
  return true;
}

bool MyMaterial::writeElmerBlock(std::ofstream& out, kvUnit::UnitSystemType unitSystem, unsigned sectionNumber,
                                 bool& elasticity, std::string* unwritten) {
  elasticity = false;
  if (unwritten) unwritten->clear();
  Interface::eKVObjectState state = checkInputs();
  if (state != Interface::Valid)
    return refuse(*this, "its properties are not complete or not valid (state " +
                             std::to_string(int(state)) + "); no material section is written.");
  // Kinds that write the same keyword exclude each other, as in the CalculiX block.
  if (const CardClash c =
          clashOf(*this, {{"Heat Capacity", {202, 203, 205}}, {"Heat Expansion Coefficient", {530, 531}}});
      !c.card.empty())
    return refuse(*this, "its properties \"" + c.first + "\" and \"" + c.second + "\" both give the " + c.card +
                             " keyword, of which the solver would take only one; suppress all but one. No "
                             "material section is written.");
  DeckUnitScope units{unsigned(unitSystem)};
  line(out, "Material " + std::to_string(sectionNumber ? sectionNumber : getId()));
  line(out, "  Name = \"" + DeckText::elmerString(getName().toStdString()) + "\"");
  MaterialWriterDS record(getId(), nameOf(*this), units.unitId(), false);
  record.stressFreeTemperature = _dStressFreeTemperature;
  record.lowestTemperature = _dLowestTemperature;
  record.highestTemperature = _dHighestTemperature;
  record.tableTemperature = _dTableTemperature;
  for (MatPropertyType kind : orderedKinds()) {
    MyMaterialProperty* p = _mapProperties.at(kind);
    if (p->isSuppressed()) continue;
    const bool wrote = p->writeToElmer(out, record);
    if (wrote && Utilities::contains(Constants::_vecElasticProps, kind)) elasticity = true;
    if (!wrote && unwritten && unwritten->empty() && isStructuralModel(kind))
      *unwritten = p->getName() ? std::string(p->getName()) : "kind " + std::to_string(toNumber(kind));
  }
  line(out, "End");
  if (!units.overflow().empty()) return refuse(*this, units.overflow() + "; the material section is not complete.");
  if (record.failed) return refuse(*this, "a property could not be written; the material section is not complete.");
  return true;
}

// ---- OpenRadioss

bool MyMaterial::writeToRadioss(std::ofstream& out, MatPropertyType kind, const MaterialWriterDS& record) {
  if (MyMaterialProperty* p = getMatProperty(kind)) return p->writeToRadioss(out, record);
  // A card the deck needs is missing: the line marks the place, and the material's write fails.
  record.failed = true;
  MyMaterialProperty* prototype =
      MaterialHub::_pcSingleton ? MaterialHub::_pcSingleton->GetMaterialProperty(kind) : nullptr;
  line(out, std::string("# ERROR: No material property: ") +
                (prototype ? std::string(prototype->getName()) : "kind " + std::to_string(toNumber(kind))) + ".");
  return false;
}

bool MyMaterial::writeToRadioss(std::ofstream& out, kvUnit::UnitSystemType unitSystem) {
  Interface::eKVObjectState state = checkInputs();
  if (state != Interface::Valid)
    return refuse(*this, "its properties are not complete or not valid (state " +
                             std::to_string(int(state)) + "); no OpenRadioss cards are written.");
  // No card of these decks takes an orthotropic expansion: left out, the body would not expand.
  if (hasUnsuppressedProperty({MatPropertyType::OrthotropicThermalExpansion,
                               MatPropertyType::OrthotropicInstantaneousThermalExpansion}))
    return refuse(*this, "OpenRadioss takes no orthotropic thermal expansion, which its cards would leave out; "
                         "no OpenRadioss cards are written.");
  // Nor does any card here carry a creep law or a relaxation series: left out, the body would
  // neither creep nor relax.
  for (MatPropertyType kind : orderedKinds()) {
    MyMaterialProperty* p = _mapProperties.at(kind);
    if (p->isSuppressed() || !(Utilities::contains(Constants::_vecCreepProps, kind) ||
                               Utilities::contains(Constants::_vecViscoProps, kind)))
      continue;
    return refuse(*this, "its property \"" +
                             (p->getName() ? std::string(p->getName()) : "kind " + std::to_string(toNumber(kind))) +
                             "\" has no OpenRadioss card, and the cards would leave it out; no OpenRadioss cards are "
                             "written.");
  }
  // Kinds that write the same card exclude each other: a material's deck would define its heat
  // or its thermal strain twice, with two different values.
  if (const CardClash c = clashOf(*this, {{"/HEAT/MAT", {202, 203, 205}}, {"/THERM_STRESS/MAT", {530, 531}}});
      !c.card.empty())
    return refuse(*this, "its properties \"" + c.first + "\" and \"" + c.second + "\" both give the " + c.card +
                             " card, which would define it twice; suppress all but one. No OpenRadioss cards are "
                             "written.");
  DeckUnitScope units{unsigned(unitSystem)};
  resetFuncTableIDs();
  std::vector<MatPropertyType> plastic, hyper, elastic, fluid, eos, failure, thermal;
  queryMatPropStatics(plastic, hyper, elastic, fluid, eos, failure, thermal);
  // The name goes onto the title lines of the cards.
  MaterialWriterDS record(getId(), DeckText::radiossTitle(getName().toStdString()), units.unitId(), !eos.empty());
  // The properties whose cards gave a material law: the starter's parts name the material by
  // it, and a second law would define the material again.
  std::vector<std::string> laws;
  auto lawCard = [&](MatPropertyType kind) {
    if (writeToRadioss(out, kind, record)) {
      MyMaterialProperty* p = getMatProperty(kind);
      laws.push_back(p && p->getName() ? std::string(p->getName()) : "kind " + std::to_string(toNumber(kind)));
    }
  };
  if (plastic.empty()) {
    for (MatPropertyType kind : hyper) lawCard(kind);
    for (MatPropertyType kind : elastic) lawCard(kind);
  } else {
    record.hasGeneralDamage = hasUnsuppressedProperty(MatPropertyType::FailureGeneralDamage);
    record.hasOrthBrittleFailure = hasUnsuppressedProperty(MatPropertyType::FailureOrthBrittle);
    for (MatPropertyType kind : plastic) lawCard(kind);
  }
  // The ALE card only marks the material for the ALE method; the material's law comes from
  // another card.
  for (MatPropertyType kind : fluid) {
    if (kind == MatPropertyType::ALE) writeToRadioss(out, kind, record);
    else lawCard(kind);
  }
  // An equation of state goes with the material's law; it is no second one.
  bool eosCard = false;
  for (MatPropertyType kind : eos) eosCard = writeToRadioss(out, kind, record) || eosCard;
  const bool law = !laws.empty() || eosCard;
  if (!units.overflow().empty()) return refuse(*this, units.overflow() + "; its cards are not complete.");
  if (laws.size() > 1)
    return refuse(*this, "its properties \"" + laws[0] + "\" and \"" + laws[1] +
                             "\" both give the material's OpenRadioss law, which would define the material twice; "
                             "suppress all but one. Its cards are not complete.");
  // A material without one would be one that the parts name and the deck never defines. A
  // plastic material is taken by its plasticity's law alone (a plasticity model may have no law
  // card here); of the elasticities, an anisotropic stiffness has none.
  if (!law && !record.failed && !plastic.empty())
    return refuse(*this, "its plasticity model (kind " + std::to_string(toNumber(plastic.front())) +
                             ") has no OpenRadioss law, and its parts would name a material the deck does not "
                             "define; no OpenRadioss cards are written.");
  if (!law && !record.failed)
    return refuse(*this, "none of its properties gives an OpenRadioss material law (an anisotropic stiffness has no "
                         "card here), and its parts would name a material the deck does not define; no OpenRadioss "
                         "cards are written.");
  for (MatPropertyType kind : failure)
    if (kind != MatPropertyType::FailureOrthBrittle && kind != MatPropertyType::FailureGeneralDamage)
      writeToRadioss(out, kind, record);
  for (MatPropertyType kind : thermal) writeToRadioss(out, kind, record);
  line(out, "#---1----|----2----|----3----|----4----|----5----|----6----|----7----|----8----|----9----|---10----|");
  if (!units.overflow().empty()) return refuse(*this, units.overflow() + "; its cards are not complete.");
  if (record.failed) return refuse(*this, "a property could not be written; its cards are not complete.");
  if (idOverflow()) return refuse(*this, "its function and table numbers run out (1000 per material).");
  return true;
}

}  // namespace kvMat
