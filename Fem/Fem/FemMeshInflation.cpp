/*
 * Keeps the boundary-layer settings of a mesh control as properties and turns them into the record
 * the mesher reads. A change made by the user enters through on_changed, which refreshes the
 * property panel when the option changes and marks the project's mesh groups obsolete. The values
 * reach the mesher only when getInflationOptions is called, so nothing is cached between an edit
 * and a meshing run. The chosen option decides both which properties are visible and which value
 * goes on unfiltered. Saving and resuming share one set of attribute names, and each handles the
 * class's own values before the base class's.
 */
#include "FemMeshInflation.h"

#include <cmath>
#include <limits>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "MeshSettingInflation.h"
#include "PersistenceHelpers.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Fem::FemMeshInflation, Fem::FemConditionBase)

namespace Fem {

// The position in the list is the value that is stored in files and compared in the code: 0 goes
// with MaximumThickness, 1 with FirstLayerHeight, 2 with TransitionRatio. Reordering the entries
// would change the meaning of saved projects.
const char* FemMeshInflation::InflationOptionEnums[] = {"Total Thickness", "First Layer Thickness", "Smooth Transition",
                                                        nullptr};
const char* FemMeshInflation::InflationAlgorithmEnums[] = {"Post", "Pre", nullptr};

FemMeshInflation::FemMeshInflation() {
  mVersion = 1;
  mConditionType = 503;
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&InflationOption, &FirstLayerHeight, &TransitionRatio,
                                                               &NumberOfLayers, &GrowthRate, &MaximumThickness,
                                                               &InflationAlgorithm, &QuadPrismElement})
    p->set_container(this);
  // The names are set before the value, so that the index 2 (Smooth Transition) refers to an
  // existing list.
  InflationOption.set_enums(InflationOptionEnums);
  InflationOption.set_value_no_event(2);
  FirstLayerHeight.set_value_no_event(0.1);
  TransitionRatio.set_value_no_event(0.272);
  NumberOfLayers.set_value_no_event(5);
  GrowthRate.set_value_no_event(1.2);
  MaximumThickness.set_value_no_event(1.0);
  InflationAlgorithm.set_enums(InflationAlgorithmEnums);
  InflationAlgorithm.set_value_no_event(1);
  QuadPrismElement.set_value_no_event(true);
  KV_ADD_PROPERTY(InflationOption, "Inflation Option", "Definition", Obj::Prop_None, "Inflation option");
  KV_ADD_PROPERTY(FirstLayerHeight, "First Layer Height", "Definition", Obj::Prop_None,
                  "First layer height of the boundary layer mesh");
  KV_ADD_PROPERTY(TransitionRatio, "Transition Ratio", "Definition", Obj::Prop_None, "Transition ratio");
  KV_ADD_PROPERTY(NumberOfLayers, "Number of Layers", "Definition", Obj::Prop_None, "Number of layers");
  KV_ADD_PROPERTY(GrowthRate, "Growth Rate", "Definition", Obj::Prop_None, "Growth rate");
  KV_ADD_PROPERTY(MaximumThickness, "Maximum Thickness", "Definition", Obj::Prop_None,
                  "Maximum thickness of the entire boundary layer mesh");
  KV_ADD_PROPERTY(InflationAlgorithm, "Use Automatic Inflation", "Definition", Obj::Prop_None, "Use automatic inflation");
  KV_ADD_PROPERTY(QuadPrismElement, "Quad/Prism Element", "Definition", Obj::Prop_None,
                  "Quad/Prism element on the boundary layer mesh");
  Nodes.setStatus(Obj::Property::Hidden, true);
  // Runs last because it depends on the option set above; with the default 2 the transition ratio
  // is the value shown.
  updatePropertyVisibility();
}

FemMeshInflation::~FemMeshInflation() = default;

// Folds every index other than 0 and 1 into 2, so a stored value such as 7 or -1 acts as Smooth
// Transition. updatePropertyVisibility falls back the same way, which keeps the panel and the
// mesher input in agreement.
int FemMeshInflation::getInflationOption() const {
  const long option = InflationOption.get_value();
  return option == 0 || option == 1 ? static_cast<int>(option) : 2;
}

void FemMeshInflation::getInflationOptions(kvMsh::MeshSettingInflation& inflation) const {
  // Must be set before the calls of take below, which compare against it.
  inflation.option = getInflationOption();
  // The value of an option not chosen goes on only as a number above 0, which the mesh input
  // script can hold and its reader takes (it refuses a first layer height of 0 or below whatever
  // the option); any other leaves the record's own. The chosen one always goes on, to be checked
  // before the mesher runs.
  const auto take = [&](double& to, double value, int option) {
    // With option 0, a first layer height of 0 is skipped and the record keeps its own, while a
    // maximum thickness of -1 is passed on as it is. The finite test also stops infinity, which
    // would pass the comparison with 0.
    if (inflation.option == option || (std::isfinite(value) && value > 0.0)) to = value;
  };
  take(inflation.firstLayerHeight, FirstLayerHeight.get_value(), 1);
  take(inflation.transitionRatio, TransitionRatio.get_value(), 2);
  // A layer count below zero is no count: none. One beyond the record's range stays beyond it
  // (the mesher refuses it) rather than wrapping to a small count.
  const long layers = NumberOfLayers.get_value();
  inflation.maxLayers = layers <= 0 ? 0u
                        : layers > static_cast<long>(std::numeric_limits<unsigned int>::max())
                            ? std::numeric_limits<unsigned int>::max()
                            : static_cast<unsigned int>(layers);
  // The growth rate belongs to every option, so it goes on as entered, without the filter used for
  // the values tied to one option.
  inflation.growthRate = GrowthRate.get_value();
  take(inflation.maxHeightOverBase, MaximumThickness.get_value(), 0);
  // Any index other than 1 becomes 0, the same reading as getInflationAlgorithm.
  inflation.autoInflationType = InflationAlgorithm.get_value() == 1 ? 1 : 0;
  inflation.advancedOptions = false;
  inflation.quad = QuadPrismElement.get_value();
}

// Hides the values that depend on the option first, then shows the three that apply, so the
// previous option's value cannot stay visible. Option 1, for example, shows the first layer
// height, the number of layers and the growth rate. The algorithm is hidden here and not shown
// again under any option.
void FemMeshInflation::updatePropertyVisibility() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&TransitionRatio, &FirstLayerHeight, &MaximumThickness,
                                                               &InflationAlgorithm})
    p->setStatus(Obj::Property::Hidden, true);
  Obj::Property* shown[3] = {&TransitionRatio, &NumberOfLayers, &GrowthRate};
  if (InflationOption.get_value() == 0) shown[0] = &MaximumThickness;
  if (InflationOption.get_value() == 1) shown[0] = &FirstLayerHeight;
  for (Obj::Property* p : shown) p->setStatus(Obj::Property::Hidden, false);
}

void FemMeshInflation::on_changed(const Obj::Property* property) {
  if (property == &InflationOption) {
    updatePropertyVisibility();
    // Comes after the visibility update, so that a reload finds the new hidden flags.
    Geom::HostServices::instance().reloadProperties(*this);
  }
  // Every layer value goes into the mesher's input (getInflationOptions): a change of any of
  // them, like the option, leaves the mesh made with the old layers out of date.
  const bool layerValue = property == &InflationOption || property == &FirstLayerHeight ||
                          property == &TransitionRatio || property == &NumberOfLayers || property == &GrowthRate ||
                          property == &MaximumThickness || property == &InflationAlgorithm ||
                          property == &QuadPrismElement;
  // An object that is not in a project has no mesh groups to mark, so it is left alone.
  if (layerValue)
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
    }
  FemConditionBase::on_changed(property);
  // A suppression gives the mesher other values: the mesh is out of date.
  if (property == &Suppressed)
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
    }
}

// The outcome of the check is not returned: the standard return is given even when the input is
// incomplete.
Obj::ProjectObjectExecReturn* FemMeshInflation::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

void FemMeshInflation::updateAfterMesh() {
  Viraz::MsgConsoleSingleton::Instance().Log("Loading the generated meshes...\n");
}

// Only the two lengths carry a unit; the ratios and the layer count are plain numbers.
void FemMeshInflation::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  FirstLayerHeight.onUnitsChanged(units);
  MaximumThickness.onUnitsChanged(units);
}

// A source of another type still has its base part copied. Visibility is worked out again because
// the copied option may differ from the one held before.
void FemMeshInflation::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* i = dynamic_cast<const FemMeshInflation*>(&other)) {
    InflationOption = i->InflationOption;
    FirstLayerHeight = i->FirstLayerHeight;
    TransitionRatio = i->TransitionRatio;
    NumberOfLayers = i->NumberOfLayers;
    GrowthRate = i->GrowthRate;
    InflationAlgorithm = i->InflationAlgorithm;
    MaximumThickness = i->MaximumThickness;
    QuadPrismElement = i->QuadPrismElement;
    updatePropertyVisibility();
  }
  FemConditionBase::deepCopy(other);
}

void FemMeshInflation::save(Hdf5FileWriter& writer, const std::string& path) {
  // The base class saves below this group too, so the path returned here has to be passed on to
  // it. The inner block lets go of the group handle before that happens.
  const std::string own = prepare_own_group(writer, path, "FemMeshInflation");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    auto put = [&](const char* name, const auto& value) {
      // The message names the attribute that failed, as in "Unable to write
      // FemMeshInflation::GrowthRate."
      Obj::persist::writeAttributeOrThrow(*group, name, value, std::string("Unable to write FemMeshInflation::") + name + ".");
    };
    put("InflationOption", InflationOption.get_value());
    put("FirstLayerHeight", FirstLayerHeight.get_value());
    put("TransitionRatio", TransitionRatio.get_value());
    put("NumberOfLayers", NumberOfLayers.get_value());
    put("GrowthRate", GrowthRate.get_value());
    // The stored names MaxThickness and QuadPrismElem are shorter than the property names. resume
    // reads the same short names, so changing one side alone would lose the value.
    put("MaxThickness", MaximumThickness.get_value());
    put("InflationAlgorithm", InflationAlgorithm.get_value());
    put("QuadPrismElem", static_cast<char>(QuadPrismElement.get_value() ? 1 : 0));
  }
  FemConditionBase::save(writer, own);
}

// Without a project or a stored group nothing is read, not even the base part, and the object
// keeps its present values.
void FemMeshInflation::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  using Importer = Obj::ApplicationDPImporter;
  auto length = [&](const char* name, Obj::PropertyLength& property) {
    resumeNumber(group, name, property, Label.get_value());
  };
  resumeChoice(group, "InflationOption", InflationOption, Label.get_value());
  length("FirstLayerHeight", FirstLayerHeight);
  resumeNumber(group, "TransitionRatio", TransitionRatio, Label.get_value());
  Importer::resumeAttribute(group, "NumberOfLayers", NumberOfLayers, false);
  resumeNumber(group, "GrowthRate", GrowthRate, Label.get_value());
  length("MaxThickness", MaximumThickness);
  resumeChoice(group, "InflationAlgorithm", InflationAlgorithm, Label.get_value());
  Importer::resumeAttribute(group, "QuadPrismElem", QuadPrismElement, false);
  FemConditionBase::resume(reader, path);
  // The option may have come from the file, so the hidden flags set by the constructor can be out
  // of date by now.
  updatePropertyVisibility();
}

}  // namespace Fem
