/*
 * Makes a surface from the shapes of linked features and notices when it has gone stale. execute()
 * feeds each source's shape to the maker named by FaceMakerClass and records those shapes in
 * mBuiltFrom, which always_run() later compares with the current ones. Links are stored as object
 * ids: resume() only collects them in mStoredSources, and ExecuteAfterResume() must follow once
 * the other objects are read, to turn them into Sources and build again.
 */
#include "ShapeSurface.h"

#include <json/json.h>

#include <TopoDS.hxx>
#include <memory>

#include "ApplicationDPImporter.h"
#include "FaceMakerCheese.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Geom::ShapeSurface, Geom::ShapeFeature)

namespace Geom {

ShapeSurface::ShapeSurface() {
  Sources.set_container(this);
  KV_ADD_PROPERTY(Sources, "Sources", nullptr, Obj::Prop_None, nullptr);
  FaceMakerClass.set_value_no_event("Geom::FaceMakerCheese");
  FaceMakerClass.set_container(this);
  KV_ADD_PROPERTY(FaceMakerClass, "Face Maker Class", nullptr, Obj::Prop_None, nullptr);
  mVersion = 1;
  mPrimitiveKind = 8;
  StructureType.set_value_no_event(1);
  // Sources is still empty here, so execute() returns its "No shapes linked" result, which is
  // deleted, and sets no shape.
  delete execute();
}

ShapeSurface::~ShapeSurface() = default;

void ShapeSurface::initWithFaceMakers() {
  // The face makers are no module types of their own: the surface brings the ones it uses.
  if (SurfaceMaker::getClassTypeId().is_bad()) SurfaceMaker::init();
  if (FaceMakerCheese::getClassTypeId().is_bad()) FaceMakerCheese::init();
  init();
}

std::uint32_t ShapeSurface::get_memory_usage() const { return 0; }

Obj::ProjectObjectExecReturn* ShapeSurface::execute() {
  const std::vector<Obj::ProjectObject*> links = Sources.get_values();
  if (links.empty()) return new Obj::ProjectObjectExecReturn("No shapes linked");
  std::unique_ptr<SurfaceMaker> maker = SurfaceMaker::ConstructFromType(FaceMakerClass.get_value());
  for (Obj::ProjectObject* link : links) {
    auto* feature = dynamic_cast<ShapeFeature*>(link);
    if (!feature)
      return new Obj::ProjectObjectExecReturn("Linked object is not a Part object (has no Shape).");
    const TopoDS_Shape& shape = feature->Shape.get_value();
    if (shape.IsNull()) return new Obj::ProjectObjectExecReturn("Linked shape object is empty");
    // A lone compound is handed over whole; next to other sources it is added like any shape. One
    // compound of four edges takes the first way, the same compound plus a wire the second.
    if (links.size() == 1 && shape.ShapeType() == TopAbs_COMPOUND)
      maker->useCompound(TopoDS::Compound(shape));
    else
      maker->addShape(shape);
  }
  maker->Build();
  const TopoDS_Shape result = maker->Shape();
  if (result.IsNull())
    return new Obj::ProjectObjectExecReturn("Creating face failed (null shape result)");
  Shape.set_value(result);
  // Recorded only after success: a failed build returns earlier and leaves both Shape and
  // mBuiltFrom from the last good one. The loop above has checked every link, which makes the
  // static_cast valid.
  mBuiltFrom.clear();
  for (Obj::ProjectObject* link : links)
    mBuiltFrom.push_back(static_cast<ShapeFeature*>(link)->Shape.get_value());
  return Obj::ProjectObject::StdReturn;
}

bool ShapeSurface::always_run() const {
  if (Sources.isTouched() || FaceMakerClass.isTouched() || ShapeFeature::always_run()) return true;
  // A move of a source changes its placed shape but touches nothing that is recomputed: the
  // surface is made again when a source's shape is no longer the one it was made from.
  const std::vector<Obj::ProjectObject*>& links = Sources.get_values();
  // With two sources and no surface made yet the counts are 2 and 0: there are no pairs to
  // compare, and only the tests above can ask for a run.
  if (links.size() != mBuiltFrom.size()) return false;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const auto* source = dynamic_cast<const ShapeFeature*>(links[i]);
    // IsEqual() also compares location and orientation, so a source that was only moved counts as
    // changed.
    if (source && !source->Shape.get_value().IsEqual(mBuiltFrom[i])) return true;
  }
  return false;
}

int ShapeSurface::check_input() {
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

void ShapeSurface::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* surface = dynamic_cast<const ShapeSurface*>(&other)) {
    Sources = surface->Sources;
    FaceMakerClass = surface->FaceMakerClass;
  }
  ShapeFeature::deepCopy(other);
}

bool ShapeSurface::keepsShapeFile() const {
  if (ShapeFeature::keepsShapeFile()) return true;
  if (Shape.get_value().IsNull() && !holdsUnreadShapeFile()) return false;
  for (const Obj::ProjectObject* source : Sources.get_values())
    if (source) return false;
  return true;
}

void ShapeSurface::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "ShapeSurface");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // Null links are skipped: ids 4 and 9 with a null between them are stored as {4, 9}. With no
    // ids the attribute is left out.
    std::vector<unsigned int> ids;
    for (const Obj::ProjectObject* source : Sources.get_values())
      if (source) ids.push_back(source->getObjectId());
    if (!ids.empty()) writeAttribute(*group, "SourceIds", ids, "ShapeSurface::SourceIds");
    writeAttribute(*group, "FaceMakerClass", std::string(FaceMakerClass.get_value()),
                   "ShapeSurface::FaceMakerClass");
  }
  ShapeFeature::save(writer, own);
}

void ShapeSurface::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  mStoredSources.clear();
  Obj::ApplicationDPImporter::resumeAttribute(group, "SourceIds", mStoredSources);
  mLinksPending = !mStoredSources.empty();
  Obj::ApplicationDPImporter::resumeAttribute(group, "FaceMakerClass", FaceMakerClass, false);
  ShapeFeature::resume(reader, path);
}

void ShapeSurface::ExecuteAfterResume() {
  mLinksPending = false;
  ShapeFeature::ExecuteAfterResume();
  if (!mProject || mStoredSources.empty()) return;
  std::vector<Obj::ProjectObject*> sources;
  // Ids for which the project returns no object are dropped, and the order of the others is kept.
  for (unsigned int id : mStoredSources)
    if (Obj::ProjectObject* source = mProject->get_object(id)) sources.push_back(source);
  mStoredSources.clear();
  Sources.set_values_no_event(sources);
  // The sources are all read now: the surface is made again from them, and made at the next
  // recompute when that fails.
  try {
    Obj::ProjectObjectExecReturn* result = refresh();
    // StdReturn marks success and is not deleted; a failure result is deleted here. The Touched
    // status then makes always_run() answer true.
    if (result != Obj::ProjectObject::StdReturn) {
      delete result;
      Sources.setStatus(Obj::Property::Touched, true);
    }
  } catch (...) {
    Sources.setStatus(Obj::Property::Touched, true);
  }
}

void ShapeSurface::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = getTypeId().get_name();
  value["label"] = Label.get_value();
}

void ShapeSurface::load_jsonDB(Json::Value&) {}

}  // namespace Geom
