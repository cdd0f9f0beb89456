#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "Property.h"
#include "TableEnumerations.h"
#include "Vector3.h"
#include "kvQuantity.h"
#include "kvUnitTypes.h"

namespace Obj {

/// A vector-valued boundary-condition input whose components (normally x, y and z) are each
/// prescribed with a value or left free. Beside the (state, value) pairs it keeps one display
/// text per component, rebuilt by every setter, the kind and unit of its values and a
/// load-value kind that only its owner reads. Its owner takes it into a new unit system with
/// onUnitsChanged, as the quantity properties are.
class PropertyInputBC : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  using Component = std::pair<bool, double>;

  PropertyInputBC();
  /// Components, texts, kind and unit; the load-value kind is Constant.
  PropertyInputBC(const PropertyInputBC& other);
  /// Components, texts, kind and unit; the target keeps its load-value kind.
  PropertyInputBC& operator=(const PropertyInputBC& other);
  ~PropertyInputBC() override;

  /// Notified; exactly three components, each equal to `component`.
  void set_value(const Component& component);
  /// Notified; the components become a copy of `components`.
  void setBCValues(std::vector<Component>& components);
  void setBCValues_NoEvent(std::vector<Component>& components);
  /// Notified, and only on exactly three components: their values become x, y and z, their
  /// states stay.
  void setBCValue(const Viraz::Vector3<double>& value);
  /// Silent; lists of different lengths change nothing. A state is prescribed exactly when its
  /// byte is 1.
  void setBCStateValues(const std::vector<char>& states, const std::vector<double>& values);
  void getBCStateValues(std::vector<char>& states, std::vector<double>& values) const;
  /// The three values whatever their states; the zero vector unless there are three.
  Viraz::Vector3<double> getBCValue() const;
  const std::vector<Component>& getBCValues() const { return _components; }
  const std::vector<std::string>& getStringValues() const { return _texts; }

  /// "[x, y, z] unit" from the first three component texts.
  QString getDisplayString() const;
  /// One text per component: the value in general notation with six digits, or "Free".
  void updateStringValues();

  void setDefaultQuantityUnitType(kvUnit::kvQuantity kind);
  /// Notified; every value, free ones too, goes over to the system's unit of the kind (the
  /// unset marker stays) and the texts follow. The values are saved without their unit and read
  /// back in the unit of the session, so they must always be in it.
  void onUnitsChanged(const kvUnit::UnitSystemsDS& system);
  void setLoadValueType(kvGph::LoadValueType kind) { _loadValueType = kind; }
  kvGph::LoadValueType getLoadValueType() const { return _loadValueType; }

  /// Silent; new components are free with value 0 and get empty texts (not rebuilt).
  virtual void set_size(int count);
  virtual int get_size() const { return static_cast<int>(_components.size()); }

  /// The byte lengths of the component texts added up.
  std::uint32_t get_memory_usage() const override;
  const char* get_editor_name() const override;
  /// Components and texts, with kind 0, unit 0 and the load-value kind Constant.
  Property* Copy() const override;
  /// Components and texts of another input; kind, unit and load-value kind stay.
  void Paste(const Property& from) override;

  kvUnit::kvQuantity kind = kvUnit::kvqNone;
  kvUnit::UnitType unit = kvUnit::UNIT_NONE;

 private:
  std::vector<Component> _components;
  std::vector<std::string> _texts;
  kvGph::LoadValueType _loadValueType = kvGph::Constant;
};

}  // namespace Obj
