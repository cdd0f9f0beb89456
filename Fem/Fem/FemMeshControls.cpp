#include "FemMeshControls.h"

#include <string>
#include <vector>

#include "Fem/FemMeshFace.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemMeshInflation.h"
#include "Fem/FemMeshMethod.h"
#include "Fem/FemMeshRefinement.h"
#include "Fem/FemMeshSizing.h"
#include "MeshHypSettings.h"
#include "MeshSettingInflation.h"
#include "MeshSettingSizing.h"

namespace Fem {

bool isMeshControl(const Obj::ProjectObject* object) {
  return dynamic_cast<const FemMeshMethod*>(object) || dynamic_cast<const FemMeshSizing*>(object) ||
         dynamic_cast<const FemMeshFace*>(object) || dynamic_cast<const FemMeshRefinement*>(object) ||
         dynamic_cast<const FemMeshInflation*>(object);
}

void applyMeshControls(const FemMeshGroup& group, std::map<unsigned int, kvMsh::MeshHypSettings*>& settings) {
  // One walk in member order gives what a walk per kind gives: sizings and inflations are kept
  // by control id, and the refinement met last wins.
  // The entities go to the mesher under the names they were picked by: the mesher numbers the
  // sub-shapes of the shape file it is handed as the part's shape does, box primitives too, as
  // the shape-to-mesh tables of the conditions show. Renaming a box's edges and vertices here
  // put a sizing of "Edge2" on the box's fourth edge.
  for (Obj::ProjectObject* member : group.Member.get_values()) {
    if (!member || member->isSuppressed()) continue;
    std::map<unsigned int, std::vector<std::string>> scoped;
    if (auto* sizing = dynamic_cast<FemMeshSizing*>(member)) {
      sizing->getScopedShapeEntities(scoped, false);
      kvMsh::MeshSettingSizing record(sizing->getObjectId());
      sizing->getSizingOptions(record);
      for (const auto& [part, names] : scoped) {
        record.setEntities(names);
        const auto found = settings.find(part);
        if (found != settings.end() && found->second) found->second->setSizing(sizing->getObjectId(), record);
      }
    } else if (auto* refinement = dynamic_cast<FemMeshRefinement*>(member)) {
      refinement->getScopedShapeEntities(scoped, false);
      for (const auto& entry : scoped) {
        const auto found = settings.find(entry.first);
        if (found != settings.end() && found->second) found->second->refinement = refinement->Refinement.get_value();
      }
    } else if (auto* inflation = dynamic_cast<FemMeshInflation*>(member)) {
      inflation->getScopedShapeEntities(scoped, false);
      kvMsh::MeshSettingInflation record(inflation->getObjectId());
      inflation->getInflationOptions(record);
      for (const auto& [part, names] : scoped) {
        record.entities = names;
        const auto found = settings.find(part);
        if (found != settings.end() && found->second) found->second->setInflation(inflation->getObjectId(), record);
      }
    }
    // Method and face-meshing controls hand nothing to the mesher.
  }
}

}  // namespace Fem
