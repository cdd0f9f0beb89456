#include "FemMeshControls.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Console.h"
#include "ExceptionHandler.h"
#include "Fem/FemMeshFace.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemMeshInflation.h"
#include "Fem/FemMeshMethod.h"
#include "Fem/FemMeshRefinement.h"
#include "Fem/FemMeshSettings.h"
#include "Fem/FemMeshSizing.h"
#include "Fem/FemUtilities.h"
#include "Geom/ShapeFeature.h"
#include "Mesh/MeshFeature.h"
#include "MeshHypSettings.h"
#include "MeshSettingInflation.h"
#include "MeshSettingSizing.h"
#include "MeshTools.h"
#include "Project.h"

namespace Fem {

bool isMeshControl(const Obj::ProjectObject* object) {
  return dynamic_cast<const FemMeshMethod*>(object) || dynamic_cast<const FemMeshSizing*>(object) ||
         dynamic_cast<const FemMeshFace*>(object) || dynamic_cast<const FemMeshRefinement*>(object) ||
         dynamic_cast<const FemMeshInflation*>(object);
}

namespace {

/// Whether every entity a control names is one of its part's shape; false, with the control, the
/// entity and the part on the console, for one the shape does not have (the shape changed after
/// the control was scoped: a box cut into a prism keeps no "Face6") or a name that is no entity.
/// The mesher would skip the missing tag without a word and mesh the part as if the control
/// were not there.
bool namesExistingEntities(const Obj::ProjectObject& control,
                           const std::map<unsigned int, std::vector<std::string>>& scoped) {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  const Obj::Project* project = control.get_project();
  for (const auto& [partId, names] : scoped) {
    const Obj::ProjectObject* part = project ? project->get_object(partId) : nullptr;
    if (!part) continue;
    // Only a shape tells how many entities there are; a name that is none is refused on any part.
    const auto* shaped = dynamic_cast<const Geom::ShapeFeature*>(part);
    if (shaped && shaped->Shape.get_value().IsNull()) shaped = nullptr;
    for (const std::string& name : names) {
      if (name == "Body1") continue;
      kvMsh::kvShapeType shape = kvMsh::kvShapeSolid;
      unsigned index = 0;
      bool named = false;
      try {
        named = kvMsh::MeshTools::decipherSubname(name, shape, index);
      } catch (const Viraz::ExceptionHandler&) {
        named = false;
      }
      const bool entity = shape == kvMsh::kvShapeFace || shape == kvMsh::kvShapeEdge || shape == kvMsh::kvShapeVertex;
      if (!named || !entity) {
        console.Error("Error: the mesh control \"%s\" is applied to \"%s\" of the part \"%s\", which names no face, "
                      "edge or vertex. Scope the control again.\n",
                      control.Label.get_value(), name.c_str(), part->Label.get_value());
        return false;
      }
      unsigned long count = 0;
      const char* plural = nullptr;
      if (!shaped || !FemUtilities::entityCount(*shaped, shape, count, plural)) continue;
      if (index >= 1 && index <= count) continue;
      console.Error("Error: the mesh control \"%s\" is applied to %s of the part \"%s\", which has %lu %s only: "
                    "its geometry changed after the control was scoped. Scope the control again.\n",
                    control.Label.get_value(), name.c_str(), part->Label.get_value(), count, plural);
      return false;
    }
  }
  return true;
}

/// Whether a sizing or inflation names the body alone of every triangle-surface part (an STL
/// part) it reaches; false, with the control, the name and the part on the console, otherwise.
/// Such a part has no faces, edges or vertices of its own for the meshers: netgen meshes its
/// surface as one and left a size on "Face1" out without a word, and the standard mesher took
/// the name for one of the surfaces it makes of the triangles, which a size or layer control
/// then never reached (a unit cube sized at 0.1 on "Face1" came out with 295 tetrahedra, fewer
/// than the 1105 of no sizing).
bool namesBodiesOfSurfaceParts(const Obj::ProjectObject& control,
                               const std::map<unsigned int, std::vector<std::string>>& scoped) {
  const Obj::Project* project = control.get_project();
  for (const auto& [partId, names] : scoped) {
    const Obj::ProjectObject* part = project ? project->get_object(partId) : nullptr;
    if (!dynamic_cast<const Mesh::MeshFeature*>(part)) continue;
    for (const std::string& name : names) {
      if (name == "Body1") continue;
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: the mesh control \"%s\" is applied to %s of the part \"%s\", a triangle surface, which has no "
          "faces, edges or vertices of its own for the mesher; scope the control to the part's body.\n",
          control.Label.get_value(), name.c_str(), part->Label.get_value());
      return false;
    }
  }
  return true;
}

/// Whether the names a sizing gives each part are of one kind (whole bodies, faces, edges or
/// vertices); false, with the sizing and the part on the console, for a mix. The mesher's size
/// control takes the kind of its first name for all its numbers: a sizing on "Face1" and "Edge3"
/// sized the third face in place of the edge.
bool namesOneKind(const Obj::ProjectObject& sizing, const std::map<unsigned int, std::vector<std::string>>& scoped) {
  const Obj::Project* project = sizing.get_project();
  for (const auto& [partId, names] : scoped) {
    if (names.empty()) continue;
    const std::string kind = names.front().substr(0, 4);
    for (const std::string& name : names) {
      if (name.substr(0, 4) == kind) continue;
      const Obj::ProjectObject* part = project ? project->get_object(partId) : nullptr;
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: the mesh control \"%s\" is applied to %s and to %s of the part \"%s\" together, which one size "
          "control of the mesher cannot hold; scope each kind of entity by a control of its own.\n",
          sizing.Label.get_value(), names.front().c_str(), name.c_str(), part ? part->Label.get_value() : "");
      return false;
    }
  }
  return true;
}

/// Whether every name an inflation gives a part that is meshed now is an edge; false, with the
/// inflation, the name and the part on the console, for a face, vertex or body. The standard
/// mesher, the one that makes boundary layers, grows them from curves and reads every name as a
/// curve number: a layer on "Face1" or "Vert3" of a plate grew from its first or third edge, an
/// edge the user never picked, and the run ended as a success.
bool namesEdgesOnly(const Obj::ProjectObject& inflation, const std::map<unsigned int, std::vector<std::string>>& scoped,
                    const std::map<unsigned int, kvMsh::MeshHypSettings*>& settings) {
  const Obj::Project* project = inflation.get_project();
  for (const auto& [partId, names] : scoped) {
    const auto found = settings.find(partId);
    if (found == settings.end() || !found->second) continue;
    const Obj::ProjectObject* part = project ? project->get_object(partId) : nullptr;
    // Every edge of a solid lies between two of its faces, where the mesher grows no layers:
    // it gave up on them in its log, and the run failed with no word of the control.
    const kvMsh::MeshTopoType topo = found->second->topoType;
    if (topo == kvMsh::MeshTopoSolid || topo == kvMsh::MeshTopoFluid3d) {
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: the mesh control \"%s\" is applied to the solid part \"%s\", but the mesher grows boundary "
          "layers in faces only, never into the volume of a solid; remove the control or mesh the part as a "
          "shell.\n",
          inflation.Label.get_value(), part ? part->Label.get_value() : "");
      return false;
    }
    for (const std::string& name : names) {
      if (name.compare(0, 4, "Edge") == 0) continue;
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: the mesh control \"%s\" is applied to %s of the part \"%s\", but the mesher grows boundary "
          "layers from edges only; scope the control to edges.\n",
          inflation.Label.get_value(), name.c_str(), part ? part->Label.get_value() : "");
      return false;
    }
  }
  return true;
}

/// Whether a part meshed now is in the control's scope.
bool reachesMeshedPart(const std::map<unsigned int, std::vector<std::string>>& scoped,
                       const std::map<unsigned int, kvMsh::MeshHypSettings*>& settings) {
  for (const auto& entry : scoped) {
    const auto found = settings.find(entry.first);
    if (found != settings.end() && found->second) return true;
  }
  return false;
}

/// Whether the values an inflation's option grows its layers by are numbers above zero, and it
/// asks for a layer at least; false, with the control and the value on the console, otherwise.
/// The script holds no number that is not finite: the mesher took its own defaults in place of
/// a first height or growth rate that was no number and reported a success, and a count of no
/// layers gave a mesh without them.
bool layersCanBeGrown(const FemMeshInflation& inflation, const kvMsh::MeshSettingInflation& record) {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  const long layers = inflation.NumberOfLayers.get_value();
  if (layers < 1) {
    console.Error("Error: the mesh control \"%s\" has %ld layers; it must have one at least.\n",
                  inflation.Label.get_value(), layers);
    return false;
  }
  const std::pair<const char*, double> used[] = {
      {"growth rate", record.growthRate},
      record.option == 0   ? std::pair<const char*, double>{"maximum thickness", record.maxHeightOverBase}
      : record.option == 1 ? std::pair<const char*, double>{"first layer height", record.firstLayerHeight}
                           : std::pair<const char*, double>{"transition ratio", record.transitionRatio}};
  for (const auto& [what, value] : used) {
    if (std::isfinite(value) && value > 0) continue;
    console.Error("Error: the mesh control \"%s\" has the %s %g; it must be a number above zero.\n",
                  inflation.Label.get_value(), what, value);
    return false;
  }
  return true;
}

}  // namespace

bool applyMeshControls(const FemMeshGroup& group, std::map<unsigned int, kvMsh::MeshHypSettings*>& settings) {
  // One walk in member order gives what a walk per kind gives: sizings and inflations are kept
  // by control id, and the refinement met last wins.
  // The inflation that grows layers from each edge of a part, by part id and edge name.
  std::map<unsigned int, std::map<std::string, const FemMeshInflation*>> layered;
  // The refinement that each part is meshed at, by part id.
  std::map<unsigned int, const FemMeshRefinement*> refinedBy;
  // The entities go to the mesher under the names they were picked by: the mesher numbers the
  // sub-shapes of the shape file it is handed as the part's shape does, box primitives too, as
  // the shape-to-mesh tables of the conditions show. Renaming a box's edges and vertices here
  // put a sizing of "Edge2" on the box's fourth edge.
  for (Obj::ProjectObject* member : group.Member.get_values()) {
    if (!member || member->isSuppressed()) continue;
    std::map<unsigned int, std::vector<std::string>> scoped;
    // A control scoped by a named selection reaches no part (the project holds no named
    // selection for it to resolve): the parts were meshed as without it, the run a success.
    if (auto* control = dynamic_cast<FemConditionBase*>(member);
        control && isMeshControl(member) && control->getScopingMethod() != 1) {
      if (!settings.empty())
        Viraz::MsgConsoleSingleton::Instance().Warning(
            "Warning: the mesh control \"%s\" is left out: it is scoped by a named selection, which reaches no "
            "part; scope it by geometry selection to have it.\n",
            control->Label.get_value());
      continue;
    }
    if (auto* mesh = dynamic_cast<FemMeshSettings*>(member)) {
      // The mesh settings' density, optimisation and, for the density of their own, growth and
      // segment counts are those of every part (their size and order are the group's): they put
      // the mesh out of date when changed and reached no mesher.
      const long density = mesh->MeshDensity.get_value();
      // The script holds no number that is not finite: a growth rate that was no number went in
      // as none and the mesher took its own, segment counts that were none went in as 1.
      if (density == 5 && !settings.empty() && group.getMesherType() != kvMsh::MesherGmsh) {
        // Segment counts below 1 are taken as 1.
        const struct {
          const char* what;
          double value;
          bool positive;
        } used[] = {{"growth rate", mesh->GrowthRate.get_value(), true},
                    {"segments per edge", mesh->SegmentsPerEdge.get_value(), false},
                    {"segments per radius", mesh->SegmentsPerRadius.get_value(), false}};
        for (const auto& u : used) {
          if (std::isfinite(u.value) && (u.value > 0 || !u.positive)) continue;
          Viraz::MsgConsoleSingleton::Instance().Error(
              "Error: the mesh control \"%s\" has the %s %g; it must be %s.\n", mesh->Label.get_value(), u.what,
              u.value, u.positive ? "a number above zero" : "a number");
          return false;
        }
      }
      // The gmsh program's command line carries no density: it meshes as at "Regular", which
      // is said, or the same mesh would come back for another density without a word. Of the
      // other meshers only netgen takes a density level; the standard one takes a density of
      // the settings' own alone.
      if (group.getMesherType() == kvMsh::MesherGmsh && density != 2 && !settings.empty())
        Viraz::MsgConsoleSingleton::Instance().Warning(
            "Warning: the mesh control \"%s\" is left out: the gmsh program takes no mesh density; choose the "
            "%s mesher of the mesh group to have it.\n",
            mesh->Label.get_value(), density == 5 ? "standard or the netgen" : "netgen");
      // The standard mesher takes of a density only the segments per edge of one of its own: a
      // level such as "Very Fine" gave the mesh of "Regular" without a word.
      if (group.getMesherType() == kvMsh::MesherStandard && density != 2 && density != 5 && !settings.empty())
        Viraz::MsgConsoleSingleton::Instance().Warning(
            "Warning: the mesh control \"%s\" is left out: the standard mesher takes no mesh density level; choose "
            "the netgen mesher of the mesh group to have it.\n",
            mesh->Label.get_value());
      // The size and the order of every part are the mesh group's: a size or an order of the
      // mesh settings' own, which put the mesh out of date when changed, was meshed as the
      // group's without a word (quadratic elements asked for here gave linear ones).
      if (!settings.empty()) {
        const double own = mesh->MaximumSize.get_value(), groups = group.MaximumSize.get_value();
        if (!(std::abs(own - groups) <= 1e-9 * std::max(std::abs(own), std::abs(groups))))
          Viraz::MsgConsoleSingleton::Instance().Warning(
              "Warning: the maximum size %g of the mesh control \"%s\" is left out: the parts are meshed at the "
              "maximum size %g of the mesh group \"%s\"; set it there to have it.\n",
              own, mesh->Label.get_value(), groups, group.Label.get_value());
        if (mesh->Quadratic.get_value() != group.Quadratic.get_value())
          Viraz::MsgConsoleSingleton::Instance().Warning(
              "Warning: the %s elements of the mesh control \"%s\" are left out: the parts are meshed with %s "
              "elements, as the mesh group \"%s\" asks; set \"Quadratic\" there to have them.\n",
              mesh->Quadratic.get_value() ? "quadratic" : "linear", mesh->Label.get_value(),
              group.Quadratic.get_value() ? "quadratic" : "linear", group.Label.get_value());
      }
      // Held to its range before rounding: a count beyond a long's range has no rounding. One
      // that is no number (the gmsh program's run does not refuse it) is 1, as it was.
      const auto count = [](double value) {
        return static_cast<unsigned int>(std::lround(value >= 1.0 ? std::min(value, 1000000.0) : 1.0));
      };
      for (auto& [part, s] : settings) {
        if (!s) continue;
        s->fineness = density >= 0 && density <= 5 ? static_cast<unsigned int>(density) : 2u;
        s->optimize = mesh->Optimize.get_value();
        if (s->fineness != 5) continue;
        s->growthRate = mesh->GrowthRate.get_value();
        s->segPerEdge = count(mesh->SegmentsPerEdge.get_value());
        s->segPerRadius = count(mesh->SegmentsPerRadius.get_value());
      }
    } else if (auto* sizing = dynamic_cast<FemMeshSizing*>(member)) {
      sizing->getScopedShapeEntities(scoped, false);
      if (!namesExistingEntities(*sizing, scoped) || !namesBodiesOfSurfaceParts(*sizing, scoped) ||
          !namesOneKind(*sizing, scoped))
        return false;
      kvMsh::MeshSettingSizing record(sizing->getObjectId());
      sizing->getSizingOptions(record);
      // The mesh input script reads a local size of 0 as one never set: a sizing left at 0 (or
      // at no number) would be meshed without, and the run would end as a success.
      if (!scoped.empty() && !(std::isfinite(record.sizeMax) && record.sizeMax > 0)) {
        Viraz::MsgConsoleSingleton::Instance().Error(
            "Error: the mesh control \"%s\" has the maximum size %g; it must be a number above zero.\n",
            sizing->Label.get_value(), record.sizeMax);
        return false;
      }
      for (const auto& [part, names] : scoped) {
        record.setEntities(names);
        const auto found = settings.find(part);
        if (found != settings.end() && found->second) found->second->setSizing(sizing->getObjectId(), record);
      }
    } else if (auto* refinement = dynamic_cast<FemMeshRefinement*>(member)) {
      refinement->getScopedShapeEntities(scoped, false);
      if (!namesExistingEntities(*refinement, scoped)) return false;
      // The script holds no number that is not finite: a refinement that was no number was
      // meshed as none, the run ending as a success.
      const double ratio = refinement->Refinement.get_value();
      if (reachesMeshedPart(scoped, settings) && !(std::isfinite(ratio) && ratio > 0)) {
        Viraz::MsgConsoleSingleton::Instance().Error(
            "Error: the mesh control \"%s\" has the refinement %g; it must be a number above zero.\n",
            refinement->Label.get_value(), ratio);
        return false;
      }
      // The mesher takes one refinement of a part, the last one given: an earlier control of
      // another ratio on the same part is said to be left out, or the part would be meshed at
      // the other ratio without a word.
      for (const auto& entry : scoped) {
        const auto found = settings.find(entry.first);
        if (found == settings.end() || !found->second) continue;
        const FemMeshRefinement*& earlier = refinedBy[entry.first];
        if (earlier && earlier != refinement && earlier->Refinement.get_value() != ratio) {
          const Obj::Project* project = refinement->get_project();
          const Obj::ProjectObject* part = project ? project->get_object(entry.first) : nullptr;
          Viraz::MsgConsoleSingleton::Instance().Warning(
              "Warning: the mesh control \"%s\" is left out on the part \"%s\": \"%s\", later in the mesh group, "
              "refines it too, and the mesher takes one refinement of a part, %g in place of %g.\n",
              earlier->Label.get_value(), part ? part->Label.get_value() : "", refinement->Label.get_value(), ratio,
              earlier->Refinement.get_value());
        }
        earlier = refinement;
        found->second->refinement = ratio;
      }
    } else if (auto* inflation = dynamic_cast<FemMeshInflation*>(member)) {
      inflation->getScopedShapeEntities(scoped, false);
      if (!namesExistingEntities(*inflation, scoped) || !namesBodiesOfSurfaceParts(*inflation, scoped)) return false;
      kvMsh::MeshSettingInflation record(inflation->getObjectId());
      inflation->getInflationOptions(record);
      // Only the standard mesher reads boundary layers; the others mesh without them, which is
      // said, or the mesh would be taken for one with its layers.
      if (group.getMesherType() == kvMsh::MesherStandard) {
        if (!namesEdgesOnly(*inflation, scoped, settings)) return false;
        if (reachesMeshedPart(scoped, settings) && !layersCanBeGrown(*inflation, record)) return false;
        // The mesher grows an edge's layers once for each inflation on it: two on one edge
        // broke the face's edge mesh, and most of the face was left without elements.
        for (const auto& [part, names] : scoped) {
          const auto found = settings.find(part);
          if (found == settings.end() || !found->second) continue;
          for (const std::string& name : names) {
            const FemMeshInflation*& owner = layered[part][name];
            if (!owner || owner == inflation) {
              owner = inflation;
              continue;
            }
            const Obj::ProjectObject* shape = inflation->get_project() ? inflation->get_project()->get_object(part)
                                                                       : nullptr;
            Viraz::MsgConsoleSingleton::Instance().Error(
                "Error: the mesh controls \"%s\" and \"%s\" are both applied to %s of the part \"%s\", but the "
                "mesher grows the boundary layers of an edge from one control only; scope each edge by one "
                "inflation.\n",
                owner->Label.get_value(), inflation->Label.get_value(), name.c_str(),
                shape ? shape->Label.get_value() : "");
            return false;
          }
        }
      } else {
        for (const auto& entry : scoped) {
          const auto found = settings.find(entry.first);
          if (found == settings.end() || !found->second) continue;
          Viraz::MsgConsoleSingleton::Instance().Warning(
              "Warning: the mesh control \"%s\" is left out: only the standard mesher makes boundary layers; "
              "choose it as the mesher of the mesh group to have them.\n",
              inflation->Label.get_value());
          break;
        }
      }
      for (const auto& [part, names] : scoped) {
        record.entities = names;
        const auto found = settings.find(part);
        if (found != settings.end() && found->second) found->second->setInflation(inflation->getObjectId(), record);
      }
    } else if (auto* method = dynamic_cast<FemMeshMethod*>(member)) {
      // Every mesher makes tetrahedra, triangles on a shell, whatever the method: a hex-dominant
      // or sweep method gave a tetrahedral mesh without a word.
      const long chosen = method->Method.get_value();
      method->getScopedShapeEntities(scoped, false);
      if (chosen >= 2 && chosen <= 6 && reachesMeshedPart(scoped, settings))
        Viraz::MsgConsoleSingleton::Instance().Warning(
            "Warning: the mesh control \"%s\" is left out: the meshers make no %s mesh; the parts it scopes are "
            "meshed with tetrahedra, or triangles on shells.\n",
            method->Label.get_value(), FemMeshMethod::MethodEnums[chosen]);
    } else if (auto* face = dynamic_cast<FemMeshFace*>(member)) {
      face->getScopedShapeEntities(scoped, false);
      if (reachesMeshedPart(scoped, settings))
        Viraz::MsgConsoleSingleton::Instance().Warning(
            "Warning: the mesh control \"%s\" is left out: the meshers take no face-meshing control; the faces "
            "it scopes are meshed freely.\n",
            face->Label.get_value());
    }
    // Method and face-meshing controls hand nothing else to the mesher.
  }
  return true;
}

}  // namespace Fem
