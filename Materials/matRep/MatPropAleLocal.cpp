/*
 * Implements two material properties: a marker that carries one number, and a set of three axes
 * with nine components. Both constructors store their start values and then run initialize, which
 * registers the sub-properties with propertyData2. Edits from the table arrive through
 * changePropertyAspect, while onChanged reacts to a changed sub-property and then passes it to the
 * base class. The remaining methods move the values to and from database records or write them out
 * for a solver.
 */
#include "MatPropAleLocal.h"

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "MyMaterial.h"

namespace kvMat {

// ---- ALE (1005)

KV_MAT_PROPERTY_SOURCE(ALE, "kvMat::ALE")
const char* ALE::sALE = "ALE";

ALE::ALE() : ALE(unsetValue(), kvUnit::UNIT_NONE) {}
ALE::ALE(double value, kvUnit::UnitType unit) {
  // The defaults must be stored before initialize runs, because it copies _dDefaultValue into the
  // separator.
  _dDefaultValue = value;
  _eDefaultUnit = unit;
  initialize();
}

void ALE::initialize() {
  _uiCategory = 26;
  _pcTooltip = "Arbitrary Lagrangian-Eulerian method";
  _pcName = sALE;
  _eMatPropType = MatPropertyType::ALE;
  _eCellType = Group;
  _propSeparator.setValueNoEvent(_dDefaultValue);
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(_eCellType);
  propertyData2.addProperty(this, _pcName, _pcTooltip, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  // The suppress flag is registered under the same name as the heading; the property pointer and
  // Prop_Suppression tell the two entries apart.
  propertyData2.addProperty(this, _pcName, nullptr, &_propSuppress, _eMatPropType, matApp::Prop_Suppression);
}

bool ALE::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                                 std::vector<double>&, std::vector<double>&) {
  // A null name stands for the heading itself; only a different name is refused.
  if (subName && std::strcmp(subName, sALE) != 0) return false;
  cellType = getSeparatorCellType();
  // The number counts only while the cell type is Float. Under the Group type set by initialize
  // the call returns false and leaves value untouched, though cellType has been filled in.
  if (cellType != Float) return false;
  value = _propSeparator.getFloatValue();
  return true;
}

SeparatorVariantType ALE::getPropertyCellType(kvUnit::kvQuantity, const char* subName) const {
  return !subName || std::strcmp(subName, sALE) == 0 ? getSeparatorCellType() : SeparatorVariantType(0);
}

void ALE::deepCopy(const MyMaterialProperty& other) {
  if (&other != this) MyMaterialProperty::deepCopy(other);
}

bool ALE::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                               kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                               double value, kvUnit::UnitType) {
  if (quantity == kvUnit::kvQuantity(8)) return false;
  // _bTableSync is down only while the edit runs. Each exit after this point has to raise it
  // again, as the branch for an unknown aspect does before it returns false.
  _bTableSync = false;
  if (!subName || std::strcmp(subName, sALE) == 0) {
    // Aspect 1 replaces the cell type and aspect 2 the number.
    if (int(aspect) == 1) {
      setSeperatorCellType(cellType);
    } else if (int(aspect) == 2) {
      _propSeparator.setValue(value);
    } else {
      _bTableSync = true;
      return false;
    }
  }
  _bTableSync = true;
  return true;
}

void ALE::onChanged(const matApp::Property* changed) {
  if (changed == &_propSeparator) {
    const double v = _propSeparator.getFloatValue();
    // Written as !(v > 0) so that a NaN is marked invalid along with zero and negative numbers; v
    // <= 0 would let it through. A later change to 2.5, say, clears the bit again.
    _propSeparator.StatusBits.set(matApp::Property::InvalidValue, !(v > 0));
  }
  MyMaterialProperty::onChanged(changed);
}

void ALE::savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap&, unsigned&) {
  // With any other cell type no Data element is written, and resumePropertyMatDB then leaves the
  // property as it finds it.
  if (getSeparatorCellType() != Float) return;
  QDomElement data = doc.createElement("Data");
  data.setAttribute("format", "float");
  data.appendChild(doc.createTextNode(dbNumber(_propSeparator.getFloatValue())));
  element.appendChild(data);
}

void ALE::resumePropertyMatDB(int, const QDomDocument&, const QDomElement& element) {
  QDomElement data = element.firstChildElement("Data");
  if (data.isNull() || data.attribute("format") != "float") return;
  bool ok = false;
  const double v = readDbNumber(data.text(), &ok);
  // The cell type and value are set only after the text has been read as a number, so a malformed
  // record changes neither.
  if (!ok) return;
  setSeperatorCellType(Float);
  _propSeparator.setValueNoEvent(v);
}

bool ALE::writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) {
  out << "/EOS/ALE/" << std::to_string(data.materialId) << "\n" << data.materialName << "\n";
  out.flush();
  return true;
}

// ---- local coordinates (581)

KV_MAT_PROPERTY_SOURCE(LocalCoordinates, "kvMat::LocalCoordinates")

namespace {
// Indexed by 3 * axis + component, the order shared by _components and _dInitial: axis 1 with
// component 2 gives 5, which is "y3".
const char* const componentNames[9] = {"x1", "x2", "x3", "y1", "y2", "y3", "z1", "z2", "z3"};
const char* const axisNames[3] = {"Axis X", "Axis Y", "Axis Z"};
const char* const axisLetters[3] = {"x", "y", "z"};
}  // namespace

// The default axes are those of the global system, one unit vector per row.
LocalCoordinates::LocalCoordinates() : LocalCoordinates(1, 0, 0, 0, 1, 0, 0, 0, 1) {}

LocalCoordinates::LocalCoordinates(double x1, double x2, double x3, double y1, double y2, double y3,
                                   double z1, double z2, double z3)
    : _dInitial{x1, x2, x3, y1, y2, y3, z1, z2, z3} {
  initialize();
}

void LocalCoordinates::initialize() {
  _uiCategory = 1;
  _eMatPropType = MatPropertyType::LocalCoordinates;
  _eCellType = Group;
  _pcName = "Local Coordinates";
  _pcTooltip = _pcName;
  _propSeparator.setValueNoEvent(_dDefaultValue);
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(Group);
  propertyData2.addProperty(this, _pcName, nullptr, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  propertyData2.addProperty(this, _pcName, nullptr, &_propSuppress, _eMatPropType, matApp::Prop_Suppression);
  // Each axis is registered just ahead of its own three components, which gives the order Axis X,
  // x1, x2, x3, Axis Y and so on.
  for (int a = 0; a < 3; ++a) {
    _axes[a].setContainer(this);
    _axes[a].setMatPropType(MatPropertyType(2009));
    _axes[a].setCellTypeNoEvent(Vector);
    propertyData2.addProperty(this, axisNames[a], nullptr, &_axes[a], MatPropertyType(2009), matApp::Prop_None);
    for (int c = 0; c < 3; ++c) {
      matApp::PropertyFloat& f = _components[3 * a + c];
      f.setValueNoEvent(_dInitial[3 * a + c]);
      f.setContainer(this);
      f.setMatPropType(MatPropertyType(2010));
      f.setCellTypeNoEvent(Float);
      propertyData2.addProperty(this, componentNames[3 * a + c], nullptr, &f, MatPropertyType(2010),
                                matApp::Prop_None);
    }
    _axes[a].setValueNoEvent(axisLetters[a]);
  }
}

bool LocalCoordinates::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double&,
                                              std::vector<double>& xs, std::vector<double>&) {
  // Unlike the marker above, a null name is refused here. Any other name yields all nine
  // components in xs, from x1 to z3, whatever the name says.
  if (!subName) return false;
  cellType = Table;
  xs.clear();
  for (const matApp::PropertyFloat& f : _components) xs.push_back(f.getValue());
  return true;
}

void LocalCoordinates::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  // A source of another type contributes only what the base class copies.
  if (const auto* o = dynamic_cast<const LocalCoordinates*>(&other)) {
    for (int a = 0; a < 3; ++a) _axes[a] = o->_axes[a];
    for (int i = 0; i < 9; ++i) _components[i] = o->_components[i];
  }
  MyMaterialProperty::deepCopy(other);
}

bool LocalCoordinates::changePropertyAspect(kvUnit::kvQuantity, const char* subName,
                                            kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                                            double value, kvUnit::UnitType) {
  // Only the heading can be edited this way; a component name such as "x1" is turned down.
  if (subName && std::strcmp(subName, _pcName) != 0) return false;
  if (int(aspect) == 1) {
    setSeperatorCellType(cellType);
    return true;
  }
  if (int(aspect) == 2) {
    _propSeparator.setValue(value);
    return true;
  }
  return false;
}

void LocalCoordinates::savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                                         unsigned& count) {
  // The axes are written whatever cell type the heading was given: the heading holds no value,
  // and the decks take the axes all the same.
  QDomElement data = doc.createElement("Data");
  data.setAttribute("format", "string");
  // The Data element holds just a dash. The components follow as nine parameter records with the
  // quantities 234 (x1) to 242 (z3).
  data.appendChild(doc.createTextNode("-"));
  element.appendChild(data);
  for (int i = 0; i < 9; ++i)
    saveMetaPropParameter(doc, element, kvUnit::kvQuantity(234 + i), _components[i].getValue(),
                          kvUnit::UNIT_DIMENSIONLESS, ids, count);
}

void LocalCoordinates::setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType) {
  // Reverses the numbering used when saving: quantity 239 gives index 5, the component y3.
  // Quantities outside 234 to 242 are ignored, and so is the unit, since the components have no
  // dimension.
  const int i = int(quantity) - 234;
  if (i >= 0 && i < 9) _components[i].setValueNoEvent(value);
}

void LocalCoordinates::onChanged(const matApp::Property* changed) {
  if (changed == &_propSuppress && !_propSuppress.getValue()) {
    if (!_pcParentMat) return;
    _pcParentMat->checkMutualExclusion(_eMatPropType);
  }
  MyMaterialProperty::onChanged(changed);
}

bool LocalCoordinates::isOrthonormal() const {
  double v[3][3];
  for (int i = 0; i < 9; ++i) {
    v[i / 3][i % 3] = _components[i].getValue();
    // This test has to come before the dot products: a NaN there would compare false against the
    // tolerance and so pass as correct.
    if (!ScalarProperty::usable(v[i / 3][i % 3])) return false;
  }
  // Six products cover all pairs, as the dot product is symmetric. An axis with itself must give 1
  // and two different axes 0; an axis (1, 1, 0) gives 2 and fails. Handedness plays no part, so x,
  // y and a reversed z pass as well.
  for (int a = 0; a < 3; ++a)
    for (int b = a; b < 3; ++b) {
      const double dot = v[a][0] * v[b][0] + v[a][1] * v[b][1] + v[a][2] * v[b][2];
      if (std::abs(dot - (a == b ? 1.0 : 0.0)) > 1e-9) return false;
    }
  return true;
}

bool LocalCoordinates::writeToElmer(std::ofstream& out, const MaterialWriterDS& data) {
  // Elmer stops on a zero axis and does not orthogonalise: only orthonormal axes go out.
  if (!isOrthonormal()) return writerError(data, *this, "the axes are not unit vectors at right angles");
  for (int a = 0; a < 3; ++a) {
    // Elmer counts the vectors from 1: the second pass writes vector 2 from components 3, 4 and 5.
    out << "  Material Coordinates Unit Vector " << (a + 1) << "(3) = [" << deckNumber(_components[3 * a].getValue())
        << " " << deckNumber(_components[3 * a + 1].getValue()) << " " << deckNumber(_components[3 * a + 2].getValue())
        << "]\n";
  }
  out.flush();
  return true;
}

bool LocalCoordinates::write_palace_json(nlohmann::json& config) {
  // A null value is turned into an object first; an array, number or string is refused unchanged.
  if (config.is_null()) config = nlohmann::json::object();
  if (!config.is_object()) return false;
  nlohmann::json axes = nlohmann::json::array();
  for (int a = 0; a < 3; ++a)
    axes.push_back({_components[3 * a].getValue(), _components[3 * a + 1].getValue(), _components[3 * a + 2].getValue()});
  // Replaces an earlier "MaterialAxes" entry and keeps the other keys. The default axes give three
  // inner arrays of three numbers, one per axis.
  config["MaterialAxes"] = axes;
  return true;
}

}  // namespace kvMat
