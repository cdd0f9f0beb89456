// The object methods of the engine: list, add, remove, inspect, change and recompute the
// objects of one project, and the JSON form of their properties.

#include <algorithm>
#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QLocale>

#include "EngineModelConsole.h"
#include "EngineReplies.h"
#include "MemberRules.h"
#include "Project.h"
#include "ProjectObject.h"
#include "PropertyAdvEnum.h"
#include "PropertyBCQuantity.h"
#include "PropertyBoolean.h"
#include "PropertyCouple.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"
#include "PropertyQuantity.h"
#include "PropertyString.h"
#include "TypeInfo.h"
#include "kvUnitSentinel.h"

namespace KvEngine {

namespace {

enum class Kind { Enum, String, Number, Boolean, Integer, Unknown };

Kind kindOf(const Obj::Property* property) {
  if (dynamic_cast<const Obj::PropertyEnumType*>(property)) return Kind::Enum;
  if (dynamic_cast<const Obj::PropertyString*>(property)) return Kind::String;
  if (dynamic_cast<const Obj::PropertyDecimal*>(property)) return Kind::Number;
  // A number shown in scientific notation (a friction coefficient, a solver's tolerance, the
  // scale of an imported shape) is a number all the same, though its class is no decimal's.
  if (dynamic_cast<const Obj::PropertyFloatScientific*>(property)) return Kind::Number;
  if (dynamic_cast<const Obj::PropertyBoolean*>(property)) return Kind::Boolean;
  if (dynamic_cast<const Obj::PropertyInteger*>(property)) return Kind::Integer;
  return Kind::Unknown;
}

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Enum: return "enum";
    case Kind::String: return "string";
    case Kind::Number: return "number";
    case Kind::Boolean: return "boolean";
    case Kind::Integer: return "integer";
    case Kind::Unknown: break;
  }
  return "unknown";
}

/// A number as the shortest text that reads back to it, whatever the locale.
std::string roundTrip(double number) {
  return QString::number(number, 'g', QLocale::FloatingPointShortest).toStdString();
}

/// The range record the editor bounds a number's input by, when the property has one: that of
/// a number shown in scientific notation, of a decimal range or of a constrained quantity (a
/// length or a time of 0 or more, an angle within one turn).
template <typename Record>
bool boundsOf(const Record* record, double& lower, double& upper) {
  if (!record) return false;
  lower = static_cast<double>(record->LowerBound);
  upper = static_cast<double>(record->UpperBound);
  return true;
}

bool numberBounds(const Obj::Property* property, double& lower, double& upper) {
  if (const auto* scientific = dynamic_cast<const Obj::PropertyFloatScientific*>(property)) {
    return boundsOf(scientific->get_ranges(), lower, upper);
  }
  if (const auto* range = dynamic_cast<const Obj::PropertyDecimalRange*>(property)) {
    return boundsOf(range->get_ranges(), lower, upper);
  }
  if (const auto* quantity = dynamic_cast<const Obj::PropertyQuantityConstraint*>(property)) {
    return boundsOf(quantity->getConstraints(), lower, upper);
  }
  return false;
}

/// The refusal of a value outside the range the editor bounds its input by, naming the range.
std::string outsideRange(const std::string& prop, const std::string& lower, const std::string& upper) {
  return "obj.set: value outside the range of property: " + prop + " (" + lower + " to " + upper + ")";
}

/// The number a property of the kind "number" holds.
double numberOf(const Obj::Property* property) {
  if (const auto* scientific = dynamic_cast<const Obj::PropertyFloatScientific*>(property)) {
    return scientific->get_value();
  }
  return static_cast<const Obj::PropertyDecimal*>(property)->get_value();
}

/// A JSON number truncated toward zero, when it fits a long. A whole number is taken as it
/// was written: beyond 2^53 a double would change it.
bool truncated(const QJsonValue& value, long& result) {
  if (!value.isDouble()) return false;
  // Two different defaults tell a whole number from none: every 64-bit value, the smallest
  // included, is a whole number that one default could stand for.
  const qint64 whole = value.toInteger(0);
  if (whole == value.toInteger(1)) {
    result = static_cast<long>(whole);
    return true;
  }
  const double number = std::trunc(value.toDouble());
  if (!std::isfinite(number) || number < -9.2e18 || number > 9.2e18) return false;
  result = static_cast<long>(number);
  return true;
}

Obj::ProjectObject* findObject(Obj::Project* project, const std::string& label) {
  for (Obj::ProjectObject* object : project->get_objects()) {
    const char* name = object->getObjectName();
    if (name && label == name) return object;
  }
  return nullptr;
}

Obj::PropertyCoupleArray* membersOf(Obj::ProjectObject* object) {
  if (!object) return nullptr;
  return dynamic_cast<Obj::PropertyCoupleArray*>(object->get_property_by_name("Member"));
}

QString label(const Obj::ProjectObject* object) {
  const char* name = object ? object->getObjectName() : nullptr;
  return QString::fromUtf8(name ? name : "");
}

}  // namespace

int EngineHost::runObjectMethod(const std::string& method, Obj::Project* project,
                                const QJsonObject& args, std::string& out) {
  if (method == "obj.list") {
    const std::string type = reply::text(args, "type");
    const std::vector<Obj::ProjectObject*> objects =
        type.empty()              ? project->get_objects()
        : reply::holds_zero(type) ? std::vector<Obj::ProjectObject*>()
                                  : project->get_objects_of_type_string(type.c_str());
    QJsonArray list;
    for (Obj::ProjectObject* object : objects) {
      QJsonObject item;
      item.insert("name", label(object));
      item.insert("type", QString::fromUtf8(object->getTypeId().get_name()));
      item.insert("id", static_cast<qint64>(object->getObjectId()));
      item.insert("parent", label(object->getParent()));
      list.append(item);
    }
    QJsonObject result;
    result.insert("objects", list);
    return reply::success(out, result);
  }
  if (method == "obj.add") {
    const std::string type = reply::text(args, "type");
    if (type.empty()) return reply::error(out, 3, "obj.add: 'type' required");
    if (reply::holds_zero(type)) {
      return reply::error(out, 2, "obj.add: cannot create object of type: " + type);
    }
    Obj::ProjectObject* group = nullptr;
    std::string attach = "root";
    if (args.contains("parent")) {
      const std::string parent = reply::text(args, "parent");
      if (parent.empty()) {
        return reply::error(out, 3, "'parent' must be a non-empty string ('<none>' to force root)");
      }
      if (parent == "<none>") {
        attach = "<none>";
      } else {
        group = findObject(project, parent);
        if (!membersOf(group)) return reply::error(out, 2, "parent group not found: " + parent);
        attach = parent;
      }
    }
    // The project reduces a label to the characters labels allow, but takes it as a C text: a
    // zero character is reduced here, as it would be there, instead of ending it.
    std::string name = reply::text(args, "name");
    std::replace(name.begin(), name.end(), '\0', '_');
    Obj::ProjectObject* object =
        project->add_object(type.c_str(), name.empty() ? nullptr : name.c_str());
    if (!object) return reply::error(out, 2, "obj.add: cannot create object of type: " + type);
    // A name the caller gave is its own, as one given in the editor: an object that names
    // itself after its settings (a mesh method after its method) keeps it, and the calls that
    // follow find it under the name the reply gives.
    if (!name.empty()) {
      const std::string given = object->getObjectName() ? object->getObjectName() : "";
      object->setObjectName(given);
    }
    if (group) {
      Obj::PropertyCoupleArray* members = membersOf(group);
      if (!members || group == object) {
        const QString groupLabel = label(group);
        project->removeObject(object->getObjectId());
        return reply::error(out, 2, "parent has no Member property: " + groupLabel.toStdString());
      }
      // A group that reads back objects of some kinds only would leave any other outside it
      // once the project is saved and opened again, where it is now one of its members.
      if (!Obj::member_rules::holds(*group, *object)) {
        const std::string refused =
            "parent group holds no object of type: " + type + " (" + label(group).toStdString() + ")";
        project->removeObject(object->getObjectId());
        return reply::error(out, 2, refused);
      }
      members->add_value(object);
      object->setParent(group);
    }
    QJsonObject result;
    result.insert("name", label(object));
    result.insert("type", QString::fromUtf8(object->getTypeId().get_name()));
    result.insert("parent", label(group));
    result.insert("attach", QString::fromStdString(attach));
    return reply::success(out, result);
  }

  const std::string name = reply::text(args, "name");
  if (name.empty()) return reply::error(out, 3, "'name' required");
  Obj::ProjectObject* object = findObject(project, name);
  if (!object) return reply::error(out, 2, "object not found: " + name);

  if (method == "obj.remove") {
    // The project drops the removed object from every member list and sends its members back to
    // the root. It keeps an object that is inside its own recompute or addition, and says why on
    // the console only: the object, and its members' places, stay as they were.
    const unsigned int id = object->getObjectId();
    ModelConsole console;
    project->removeObject(id);
    if (project->get_object(id)) {
      return reply::error(out, 2, console.explain("obj.remove: the project kept the object: " + name));
    }
    QJsonObject result;
    result.insert("removed", QString::fromStdString(name));
    return reply::success(out, result);
  }
  if (method == "obj.props") {
    std::vector<Obj::Property*> properties;
    object->get_property_array(properties);
    QJsonArray list;
    for (Obj::Property* property : properties) {
      const char* propertyName = object->get_property_name(property);
      QJsonObject item;
      item.insert("name", QString::fromUtf8(propertyName ? propertyName : ""));
      item.insert("type", kindName(kindOf(property)));
      item.insert("readonly", object->is_read_only(property));
      list.append(item);
    }
    QJsonObject result;
    result.insert("properties", list);
    return reply::success(out, result);
  }
  if (method == "obj.get" || method == "obj.set") {
    const std::string prop = reply::text(args, "prop");
    if (prop.empty()) return reply::error(out, 3, "obj.get/set: 'prop' required");
    Obj::Property* property =
        reply::holds_zero(prop) ? nullptr : object->get_property_by_name(prop.c_str());
    if (!property) return reply::error(out, 2, "property not found: " + prop);
    const Kind kind = kindOf(property);
    const bool readonly = object->is_read_only(property);
    if (method == "obj.get") {
      QJsonValue value;
      switch (kind) {
        case Kind::Enum:
        case Kind::Integer:
          // A choice of an object (of a library, or of the same study) keeps the object's id;
          // its integer is only the position in a list that the editor fills.
          if (const auto* choice = dynamic_cast<const Obj::ObjectIdChoice*>(property)) {
            value = static_cast<qint64>(choice->chosen_id());
          } else {
            value = static_cast<qint64>(static_cast<Obj::PropertyInteger*>(property)->get_value());
          }
          break;
        case Kind::String:
          value = QString::fromUtf8(static_cast<Obj::PropertyString*>(property)->get_value());
          break;
        case Kind::Number: {
          // JSON has no number for NaN and the infinities: written out, all three would read
          // as null, which says there is no value.
          const double number = numberOf(property);
          // A free component of a condition prescribes nothing, and a number holding the units'
          // marker of a value that is not set has none: both show as null, where the free
          // component showed the marker itself (7.888609052210118e-31), which a script takes for
          // a prescribed value next to 0.
          const auto* load = dynamic_cast<const Obj::PropertyBCQuantity*>(property);
          if ((load && load->getLoadValueType() == kvGph::Free) || kvUnit::isInvalidValue(number)) {
            value = QJsonValue::Null;
            break;
          }
          if (!std::isfinite(number)) {
            const char* shown = std::isnan(number) ? "nan" : number > 0 ? "inf" : "-inf";
            return reply::error(out, 6,
                                "obj.get: value has no JSON form for: " + prop + " (" + shown + ")");
          }
          value = number;
          break;
        }
        case Kind::Boolean:
          value = static_cast<Obj::PropertyBoolean*>(property)->get_value();
          break;
        case Kind::Unknown:
          return reply::error(out, 6, "unsupported property type for: " + prop);
      }
      QJsonObject result;
      result.insert("value", value);
      result.insert("type", kindName(kind));
      result.insert("readonly", readonly);
      return reply::success(out, result);
    }
    if (readonly) return reply::error(out, 2, "property is read-only: " + prop);
    const QJsonValue value = args.value("value");
    const std::string misfit = "obj.set: value type does not fit property: " + prop;
    long whole = 0;
    // Whether the property holds the value asked for once the object's change reaction ran:
    // an object puts back a value it refuses (a count outside its range, say).
    bool taken = true;
    switch (kind) {
      case Kind::Enum: {
        auto* choice = static_cast<Obj::PropertyEnumType*>(property);
        if (value.isString()) {
          // The property would take a name outside its list as the first entry.
          const std::string wanted = value.toString().toStdString();
          if (reply::holds_zero(wanted) || !choice->isPartOf(wanted.c_str())) {
            return reply::error(out, 3, misfit);
          }
          choice->set_value(wanted.c_str());
          taken = choice->isValue(wanted.c_str());
        } else if (truncated(value, whole)) {
          // An index outside the list would select nothing that can be shown or saved. An
          // enumeration without a list offers no choice at all: a result kind fixed to one
          // quantity keeps one for its type, and its change reaction would take the missing
          // name for the quantity it shows.
          const int count = choice->get_enum_count();
          if (whole < 0 || whole >= count) return reply::error(out, 3, misfit);
          choice->set_value(whole);
          taken = choice->get_value() == whole;
        } else {
          return reply::error(out, 3, misfit);
        }
        break;
      }
      case Kind::String: {
        if (!value.isString()) return reply::error(out, 3, misfit);
        // The property hands its text out as a C text: one holding a zero character would be
        // read back, shown and saved cut short.
        const std::string text = value.toString().toStdString();
        if (reply::holds_zero(text)) return reply::error(out, 3, misfit);
        auto* textProperty = static_cast<Obj::PropertyString*>(property);
        textProperty->set_value(text);
        taken = textProperty->get_string() == text;
        break;
      }
      case Kind::Number:
        if (!value.isDouble()) return reply::error(out, 3, misfit);
        // A component whose load comes from its condition's step table holds a number that is
        // no load: the editor edits the value only of a constant component, and the solve would
        // go on with the table's loads.
        if (const auto* load = dynamic_cast<const Obj::PropertyBCQuantity*>(property);
            load && load->getLoadValueType() == kvGph::Tabular) {
          return reply::error(out, 3, "obj.set: the load of the property comes from its condition's step table: " + prop);
        }
        if (auto* load = dynamic_cast<Obj::PropertyBCQuantity*>(property);
            load && load->getLoadValueType() == kvGph::Free) {
          // A condition's component that is free prescribes nothing, whatever number it holds:
          // the number given is the constant value the caller prescribes.
          load->setBCData(kvGph::Constant, value.toDouble());
        } else {
          // A range is the one the editor bounds its input by (a friction coefficient or a
          // length of 0 or more, a tolerance up to 1, a growth rate above 0): a value outside it
          // is refused here as there. The property itself takes any value.
          const double number = value.toDouble();
          double lower = 0.0;
          double upper = 0.0;
          if (numberBounds(property, lower, upper) && !(number >= lower && number <= upper)) {
            return reply::error(out, 3, outsideRange(prop, roundTrip(lower), roundTrip(upper)));
          }
          if (auto* scientific = dynamic_cast<Obj::PropertyFloatScientific*>(property)) {
            scientific->set_value(number);
          } else {
            static_cast<Obj::PropertyDecimal*>(property)->set_value(number);
          }
        }
        taken = numberOf(property) == value.toDouble();
        break;
      case Kind::Boolean:
        if (!value.isBool()) return reply::error(out, 3, misfit);
        static_cast<Obj::PropertyBoolean*>(property)->set_value(value.toBool());
        taken = static_cast<Obj::PropertyBoolean*>(property)->get_value() == value.toBool();
        break;
      case Kind::Integer:
        if (!truncated(value, whole)) return reply::error(out, 3, misfit);
        if (auto* choice = dynamic_cast<Obj::ObjectIdChoice*>(property)) {
          // The choice's own setter stores the object id that the model reads and saves.
          if (whole < 0 || whole > static_cast<long>(std::numeric_limits<unsigned int>::max())) {
            return reply::error(out, 3, misfit);
          }
          // A choice of a library's object offers that library's objects, as its editor lists
          // them, or none (0): an id of no such object would be held and saved as the part's
          // material, say, that no solve finds.
          if (const auto* listed = dynamic_cast<const Obj::PropertyAdvEnumBase*>(property); listed && whole != 0) {
            const Obj::Project* library = Obj::PropertyAdvEnumBase::library_of(listed->source_kind());
            const Obj::ProjectObject* chosen = library ? library->get_object(static_cast<unsigned int>(whole)) : nullptr;
            if (!chosen || chosen->isSuppressed()) {
              return reply::error(out, 3, "obj.set: no object of the library of " + prop + " has the id " +
                                              std::to_string(whole));
            }
          }
          choice->choose_id(static_cast<unsigned int>(whole));
          taken = static_cast<long>(choice->chosen_id()) == whole;
        } else {
          // A count's range (a number of sub-steps from 1, a percentage up to 100) bounds what
          // the editor offers, and so what is set here.
          if (const auto* range = dynamic_cast<const Obj::PropertyIntegerRange*>(property);
              range && range->get_ranges() &&
              (whole < range->get_ranges()->LowerBound || whole > range->get_ranges()->UpperBound)) {
            return reply::error(out, 3, outsideRange(prop, std::to_string(range->get_ranges()->LowerBound),
                                                     std::to_string(range->get_ranges()->UpperBound)));
          }
          static_cast<Obj::PropertyInteger*>(property)->set_value(whole);
          taken = static_cast<Obj::PropertyInteger*>(property)->get_value() == whole;
        }
        break;
      case Kind::Unknown:
        return reply::error(out, 3, misfit);
    }
    if (!taken) return reply::error(out, 3, "obj.set: the object kept another value for: " + prop);
    QJsonObject result;
    result.insert("set", QString::fromStdString(prop));
    return reply::success(out, result);
  }
  if (method == "obj.refresh") {
    project->refresh_feature(object);
    QJsonObject result;
    result.insert("refreshed", QString::fromStdString(name));
    const char* detail = project->get_error_detail(object);
    if (detail && *detail) result.insert("error", QString::fromUtf8(detail));
    return reply::success(out, result);
  }
  return reply::error(out, 6, "method not implemented: " + method);
}

}  // namespace KvEngine
