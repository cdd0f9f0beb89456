/*
 * Keeps a list of (prescribed, value) pairs and a parallel list of display texts. Values are
 * changed first and updateStringValues then derives the texts from them, within the same notified
 * change where there is one. A free component still keeps its number, which the unit change
 * converts and the getters return, although its text reads "Free". The three-component vector
 * functions work only when the list has exactly three entries.
 */
#include "PropertyInputBC.h"

#include <locale>
#include <sstream>
#include <stdexcept>

#include "PropertyUnits.h"

KV_TYPESYSTEM_SOURCE(Obj::PropertyInputBC, Obj::Property)

namespace Obj {

PropertyInputBC::PropertyInputBC() = default;

PropertyInputBC::PropertyInputBC(const PropertyInputBC& other)
    : Property(other),
      kind(other.kind),
      unit(other.unit),
      _components(other._components),
      _texts(other._texts) {}

PropertyInputBC& PropertyInputBC::operator=(const PropertyInputBC& other) {
  if (this == &other) return *this;
  _components = other._components;
  _texts = other._texts;
  kind = other.kind;
  unit = other.unit;
  return *this;
}

PropertyInputBC::~PropertyInputBC() = default;

void PropertyInputBC::set_value(const Component& component) {
  setNotified([&] {
    // Replaces the whole list, so an input of any former size has three components afterwards.
    _components.assign(3, component);
    updateStringValues();
  });
}

void PropertyInputBC::setBCValues(std::vector<Component>& components) {
  setNotified([&] { setBCValues_NoEvent(components); });
}

void PropertyInputBC::setBCValues_NoEvent(std::vector<Component>& components) {
  _components = components;
  updateStringValues();
}

void PropertyInputBC::setBCValue(const Viraz::Vector3<double>& value) {
  // Tested before setNotified, so a list of another size causes no notification either.
  if (_components.size() != 3) return;
  setNotified([&] {
    _components[0].second = value.x;
    _components[1].second = value.y;
    _components[2].second = value.z;
    updateStringValues();
  });
}

void PropertyInputBC::setBCStateValues(const std::vector<char>& states,
                                       const std::vector<double>& values) {
  // Rejected before anything is resized. States {1, 0} with values {5, 7} give the texts "5" and
  // "Free", and the 7 is kept behind the free state.
  if (states.size() != values.size()) return;
  _components.resize(states.size());
  for (std::size_t i = 0; i < states.size(); ++i) _components[i] = {states[i] == 1, values[i]};
  updateStringValues();
}

void PropertyInputBC::getBCStateValues(std::vector<char>& states, std::vector<double>& values) const {
  states.resize(_components.size());
  values.resize(_components.size());
  for (std::size_t i = 0; i < _components.size(); ++i) {
    states[i] = _components[i].first ? 1 : 0;
    values[i] = _components[i].second;
  }
}

// The conversion runs on a copy of the values, so the members still hold the old numbers and unit
// when setNotified begins. If the unit comes back unchanged there is nothing to do and no
// notification is made. The size comparison also protects the indexing in the loop below.
void PropertyInputBC::onUnitsChanged(const kvUnit::UnitSystemsDS& system) {
  std::vector<double> values;
  values.reserve(_components.size());
  for (const Component& c : _components) values.push_back(c.second);
  kvUnit::UnitType to = unit;
  units::convert(kind, system, values, to);
  if (to == unit || values.size() != _components.size()) return;
  setNotified([&] {
    unit = to;
    for (std::size_t i = 0; i < values.size(); ++i) _components[i].second = values[i];
    updateStringValues();
  });
}

Viraz::Vector3<double> PropertyInputBC::getBCValue() const {
  if (_components.size() != 3) return Viraz::Vector3<double>(0.0, 0.0, 0.0);
  return Viraz::Vector3<double>(_components[0].second, _components[1].second, _components[2].second);
}

QString PropertyInputBC::getDisplayString() const {
  // The pattern needs three texts; missing ones show empty.
  auto text = [&](std::size_t i) {
    return i < _texts.size() ? QString::fromStdString(_texts[i]) : QString();
  };
  // The arg call with several strings fills all places in one pass, so a "%1" inside a text would
  // not be replaced again. Components (true, 1.5), (false, 0), (true, 2) show as "[1.5, Free, 2]"
  // followed by the unit symbol.
  return QStringLiteral("[%1, %2, %3] %4")
      .arg(text(0), text(1), text(2), units::symbolOf(kind, unit));
}

void PropertyInputBC::updateStringValues() {
  _texts.resize(_components.size());
  for (std::size_t i = 0; i < _components.size(); ++i) {
    if (_components[i].first) {
      std::ostringstream out;
      // The classic locale keeps the decimal point a "." and adds no digit grouping, whatever the
      // global locale is. With the stream's default precision 1234567 becomes "1.23457e+06".
      out.imbue(std::locale::classic());
      out << _components[i].second;
      _texts[i] = out.str();
    } else {
      _texts[i] = "Free";
    }
  }
}

// Only relabels: the stored values are not converted and no notification is made.
void PropertyInputBC::setDefaultQuantityUnitType(kvUnit::kvQuantity newKind) {
  kind = newKind;
  unit = units::defaultUnitOf(newKind);
}

void PropertyInputBC::set_size(int count) {
  // Checked before the cast below, which would turn -1 into a huge unsigned size.
  if (count < 0) throw std::length_error("an input cannot have a negative size");
  // Both lists are resized together to stay parallel. Growing from one to three keeps the first
  // component with its text; shrinking drops entries from the end.
  _components.resize(static_cast<std::size_t>(count), Component(false, 0.0));
  _texts.resize(static_cast<std::size_t>(count));
}

std::uint32_t PropertyInputBC::get_memory_usage() const {
  std::uint32_t total = 0;
  for (const std::string& text : _texts) total += static_cast<std::uint32_t>(text.size());
  return total;
}

const char* PropertyInputBC::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyInputBCItem";
}

Property* PropertyInputBC::Copy() const {
  // Starts from the default constructor, because the copy constructor would bring kind and unit
  // along.
  auto* copy = new PropertyInputBC();
  copy->_components = _components;
  copy->_texts = _texts;
  return copy;
}

void PropertyInputBC::Paste(const Property& from) {
  pasteFrom<PropertyInputBC>(from, [&](const PropertyInputBC& source) {
    _components = source._components;
    _texts = source._texts;
  });
}

}  // namespace Obj
