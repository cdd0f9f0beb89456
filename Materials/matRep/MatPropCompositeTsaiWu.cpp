#include "MatPropCompositeTsaiWu.h"

#include <array>
#include <cstring>

#include "DeckUnits.h"
#include "EnergyDensityByVolume.h"
#include "MatPropOrthotropicElasticity.h"
#include "MyMaterial.h"
#include "PerTime.h"
#include "Pressure.h"
#include "UnitsHub.h"

namespace kvMat {

KV_MAT_PROPERTY_SOURCE(CompositeTsaiWu, "kvMat::CompositeTsaiWu")

namespace {

enum Family { None, Stress, Energy, PerTimeUnit };
struct Row {
  const char* name;
  int quantity;
  Family family;
  double initial;
};
const Row rows[CompositeTsaiWu::Count] = {
    {"Maximum Tensile Strain in Direction 1", 923, None, 1.2e20},
    {"Maximum Tensile Strain in Direction 2", 927, None, 1.2e20},
    {"Tensile Failure Strain in Direction 1", 921, None, 1e20},
    {"Tensile Failure Strain in Direction 2", 925, None, 1e20},
    {"Maximum Tensile Strain for Zero Stress in Direction 1", 922, None, 1.1e20},
    {"Maximum Tensile Strain for Zero Stress in Direction 2", 926, None, 1.1e20},
    {"Maximum Damage Factor", 941, None, 0.999},
    {"Maximum Plastic Work", 1057, Energy, 1e20},
    {"Reference Plastic Work", 1058, Energy, 1.0},
    {"Ratio of Elements Deletion", 344, None, 1.0},
    {"Plastic Hardening Parameter", 522, None, 0.0},
    {"Plastic Hardening Exponent", 523, None, 1.0},
    {"Maximum Tsai-Wu Criterion Limit", 1059, Stress, 1e20},
    {"Yield Stress in Tension in Direction 1", 750, Stress, 0.0},
    {"Yield Stress in Tension in Direction 2", 751, Stress, 0.0},
    {"Yield Stress in Compression in Direction 1", 753, Stress, 0.0},
    {"Yield Stress in Compression in Direction 2", 754, Stress, 0.0},
    {"Yield Stress in Compression in 45 Degree of Fiber Direction", 757, Stress, 0.0},
    {"Yield Stress in Tension in 45 Degree of Fiber Direction", 758, Stress, 0.0},
    {"Strain Rate Coefficient", 755, None, 0.0},
    {"Reference Strain Rate", 527, PerTimeUnit, 0.0},
    {"Initial Out-of-Plane Shear Strain for Delamination", 1054, None, 1e20},
    {"Maximum Out-of-Plane Shear Strain for Delamination", 1055, None, 1.1e20},
    // Like the in-plane damage factor.
    {"Maximum Delamination Damage Factor", 1056, None, 0.999}};
const char* const separatorNames[3] = {"Composite Plasticity Hardening", "Composite Yield Stress", "Delamination"};
const char* const separatorTexts[3] = {"Hardening Parameters", "Yield Stress", "Delamination Parameters"};

}  // namespace

CompositeTsaiWu::CompositeTsaiWu() { initialize(); }

CompositeTsaiWu::~CompositeTsaiWu() {
  for (auto* list : {&_vecEnergyNames, &_vecPerTimeNames})
    for (const char* n : *list) delete[] n;
  delete _pcEnergy;
  delete _pcPerTime;
}

void CompositeTsaiWu::initialize() {
  _uiCategory = 6;
  _eMatPropType = MatPropertyType::CompositeTsaiWu;
  _eCellType = Group;
  _pcName = "Composite Tsai-Wu";
  _pcTooltip = "This law describes the composite shel and solid material using the Tsai-Wu formation.";
  for (auto* list : {&_vecEnergyNames, &_vecPerTimeNames}) {
    for (const char* n : *list) delete[] n;
    list->clear();
  }
  delete _pcEnergy;
  delete _pcPerTime;
  _pcEnergy = new kvUnit::Utilities::EnergyDensityByVolume;
  _pcPerTime = new kvUnit::Utilities::PerTime;
  _vecEnergyNames = _pcEnergy->getUnitEnums();
  _vecPerTimeNames = _pcPerTime->getUnitEnums();
  _propSeparator.setValueNoEvent(unsetValue());
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(Group);
  propertyData2.addProperty(this, _pcName, _pcTooltip, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  propertyData2.addProperty(this, _pcName, nullptr, &_propSuppress, _eMatPropType, matApp::Prop_Suppression);
  auto separator = [&](int k) {
    _separators[k].setValueNoEvent(separatorTexts[k]);
    _separators[k].setContainer(this);
    _separators[k].setMatPropType(MatPropertyType(2009));
    _separators[k].setCellTypeNoEvent(Label);
    propertyData2.addProperty(this, separatorNames[k], _pcTooltip, &_separators[k], MatPropertyType(2009), matApp::Prop_None);
  };
  for (int i = 0; i < Count; ++i) {
    if (i == WpMax) separator(0);
    if (i == SigT1Y) separator(1);
    if (i == GammaIni) separator(2);
    ParameterSlot& s = _slots[i];
    s.name = rows[i].name;
    s.dbQuantity = kvUnit::kvQuantity(rows[i].quantity);
    const std::vector<const char*>* names = nullptr;
    switch (rows[i].family) {
      case Stress: s.unitClass = _pcPressureUnit; s.quantity = kvUnit::kvQuantity(13); names = &_vecPressureUnitNames; break;
      case Energy: s.unitClass = _pcEnergy; s.quantity = kvUnit::kvQuantity(101); names = &_vecEnergyNames; break;
      case PerTimeUnit: s.unitClass = _pcPerTime; s.quantity = kvUnit::kvQuantity(108); names = &_vecPerTimeNames; break;
      case None: s.unitClass = nullptr; break;
    }
    s.setup(this, propertyData2, rows[i].initial, kvUnit::UNIT_NONE, names);
    if (i >= WpMax) s.value.setMatPropType(MatPropertyType(2010));
  }
}

bool CompositeTsaiWu::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                                             std::vector<double>& xs, std::vector<double>& ys) {
  value = 0;
  xs.clear();
  ys.clear();
  if (!subName) return false;
  for (int i = 0; i < Count; ++i)
    if (std::strcmp(subName, rows[i].name) == 0) {
      cellType = _slots[i].value.getCellType();
      if (cellType != Float) return false;
      value = _slots[i].current();
      return true;
    }
  return false;
}

bool CompositeTsaiWu::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                                           kvGph::TableChangePropAspect aspect, SeparatorVariantType, double value,
                                           kvUnit::UnitType) {
  if (int(quantity) == 8) return false;
  if (!subName || std::strcmp(subName, _pcName) == 0) return int(aspect) == 1 || int(aspect) == 2;
  // Every parameter takes a value edit, the delamination group's too.
  for (int i = 0; i < Count; ++i)
    if (std::strcmp(subName, rows[i].name) == 0) {
      _bTableSync = false;
      if (int(aspect) == 2) _slots[i].value.setValueNoEvent(value);
      _bTableSync = true;
      return true;
    }
  return false;
}

void CompositeTsaiWu::setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) {
  for (ParameterSlot& s : _slots)
    if (int(s.dbQuantity) == int(quantity)) {
      s.assign(value, s.unitClass ? unit : kvUnit::UNIT_DIMENSIONLESS);
      return;
    }
}

void CompositeTsaiWu::savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids, unsigned& count) {
  QDomElement data = doc.createElement("Data");
  data.setAttribute("format", "string");
  data.appendChild(doc.createTextNode("-"));
  element.appendChild(data);
  for (ParameterSlot& s : _slots)
    saveMetaPropParameter(doc, element, s.dbQuantity, s.value.getValue(), s.selectedUnit(), ids, count);
}

void CompositeTsaiWu::onChanged(const matApp::Property* changed) {
  if (changed == &_propSuppress && !_propSuppress.getValue()) {
    if (!_pcParentMat) return;
    _pcParentMat->checkMutualExclusion(_eMatPropType);
  }
  for (ParameterSlot& s : _slots)
    if (s.unitClass && changed == &s.unit) onUnitsChanged(changed, s.value, s.unit, s.unitClass, nullptr, -1);
  MyMaterialProperty::onChanged(changed);
}

void CompositeTsaiWu::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const CompositeTsaiWu*>(&other))
    for (int i = 0; i < Count; ++i) _slots[i].copyFrom(o->_slots[i]);
  MyMaterialProperty::deepCopy(other);
}

bool CompositeTsaiWu::writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) {
  // A card with E = 0 or density 0 is no material: both are required.
  double rho = 0;
  if (!_pcParentMat || !materialConstant(*this, MatPropertyType::Density, "Density", rho))
    return writerError(data, *this, "the composite law needs a constant density");
  // The nine constants, in the order of the orthotropic elasticity. The card takes seven of them;
  // the two ratios it leaves out only join the check of the texts below, as 0 when not given.
  using O = OrthotropicElasticity;
  const char* names[O::Count] = {"Young's Modulus X direction", "Young's Modulus Y direction", "Young's Modulus Z direction",
                                 "Poisson's Ratio XY",          "Poisson's Ratio YZ",          "Poisson's Ratio XZ",
                                 "Shear Modulus XY",            "Shear Modulus YZ",            "Shear Modulus XZ"};
  double c[O::Count];
  for (int i = 0; i < O::Count; ++i)
    if (!materialConstant(*this, MatPropertyType::OrthotropicElasticity, names[i], c[i])) {
      if (i != O::NuYZ && i != O::NuXZ)
        return writerError(data, *this, "the composite law needs the orthotropic elasticity of the material");
      c[i] = 0.0;
    }
  // Constants just inside the bound (nu12 just below sqrt(E11 / E22)) keep inside it in the card.
  const std::array<std::string, O::Count> e = O::deckTexts(c);
  // A parameter that the deck's unit system has no unit for would go out as the marker its
  // conversion gives (7.9e-31).
  for (const ParameterSlot& s : _slots)
    if (!s.hasCurrentUnit())
      return writerError(data, *this, std::string("the ") + s.name + " has no unit in the deck's unit system");
  // A parameter left blank goes out as a blank field, which the starter reads as its default,
  // not as the unset marker's 7.9e-31.
  auto v = [&](Parameter p, int width = 20) {
    return isUnset(_slots[p].value.getValue()) ? field("", width) : field(_slots[p].current(), width);
  };
  out << "/MAT/COMPSH/" << data.materialId << "/" << data.unitId << "\n" << DeckText::cleanName(data.materialName) << "\n";
  out << "#              RHO_I\n" << field(rho) << "\n";
  out << "#                E11                 E22                NU12     Iform                           E33\n";
  out << field(e[O::EX]) << field(e[O::EY]) << field(e[O::NuXY]) << field("0", 10) << field(e[O::EZ], 30) << "\n";
  out << "#                G12                 G23                 G31              EPS_f1              EPS_f2\n";
  out << field(e[O::GXY]) << field(e[O::GYZ]) << field(e[O::GXZ]) << v(EpsF1) << v(EpsF2) << "\n";
  out << "#             EPS_t1              EPS_m1              EPS_t2              EPS_m2                dmax\n";
  out << v(EpsT1) << v(EpsM1) << v(EpsT2) << v(EpsM2) << v(DMax) << "\n";
  out << "#              Wpmax               Wpref      Ioff                         ratio\n";
  out << v(WpMax) << v(WpRef) << field("0", 10) << v(Ratio, 30) << "\n";
  out << "#                  b                   n                fmax\n";
  out << v(B) << v(N) << v(FMax) << "\n";
  out << "#            sig_1yt             sig_2yt             sig_1yc             sig_2yc               alpha\n";
  out << v(SigT1Y) << v(SigT2Y) << v(SigC1Y) << v(SigC2Y) << field("0") << "\n";
  out << "#           sig_12yc            sig_12yt                c_12          Eps_rate_0       ICC\n";
  out << v(Sig12YC) << v(Sig12YT) << v(C12) << v(EpsRate0) << field("0", 10) << "\n";
  out << "#          GAMMA_ini           GAMMA_max               d3max\n";
  out << v(GammaIni) << v(GammaMax) << v(D3Max) << "\n";
  out.flush();
  return true;
}

}  // namespace kvMat
