#pragma once

// Every value of every object of a project, to compare a project before it is saved with the
// project opened again.

#include <map>
#include <string>
#include <vector>

#include "FemProjectSupport.h"
#include "Project.h"

namespace femstand {

/// Every value of every object of the project by id and property name (those the model works
/// out and shows read-only too), and each object's class and label as "(name)".
inline std::map<unsigned int, std::map<std::string, std::string>> valuesOfEveryObject(const Obj::Project& project) {
  std::map<unsigned int, std::map<std::string, std::string>> values;
  for (const Obj::ProjectObject* object : project.get_objects()) {
    std::vector<Obj::Property*> properties;
    object->get_property_array(properties);
    auto& own = values[object->getObjectId()];
    for (const Obj::Property* property : properties)
      if (const char* name = object->get_property_name(property))
        if (const std::string value = valueOf(property); !value.empty()) own[name] = value;
    own["(name)"] = std::string(object->getTypeId().get_name()) + " " + object->Label.get_value();
  }
  return values;
}

}  // namespace femstand
