#include "FemSolutionInformation.h"

#include <json/json.h>

KV_PROPERTY_SOURCE(Fem::FemSolutionInformation, Obj::ProjectObject)

namespace Fem {

void FemSolutionInformation::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::FemSolutionInformation";
  value["label"] = Label.get_value();
}

}  // namespace Fem
