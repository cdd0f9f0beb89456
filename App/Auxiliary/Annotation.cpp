/*
 * Implements the markup objects of the project. Saving, resuming, state checking and copying sit
 * in AnnotationMarkup, and the three kinds differ only in the kind name they pass to its
 * constructor and the view feeder they name. A run goes through execute to check_input, which sets
 * the state.
 */
#include "Annotation.h"

#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"

// AnnotationMarkup has no type entry of its own, so the three kinds are registered directly under
// AnnotationBase although they derive from it through AnnotationMarkup.
KV_PROPERTY_SOURCE(Obj::AnnotationBase, Obj::ProjectObject)
KV_PROPERTY_SOURCE(Obj::AnnotationFiducial, Obj::AnnotationBase)
KV_PROPERTY_SOURCE(Obj::AnnotationROI, Obj::AnnotationBase)
KV_PROPERTY_SOURCE(Obj::AnnotationRuler, Obj::AnnotationBase)

namespace Obj {

// --- AnnotationBase --------------------------------------------------------------------

AnnotationBase::AnnotationBase() = default;

AnnotationBase::~AnnotationBase() = default;

const char* AnnotationBase::get_viewfeeder_name() const { return "Gui::ViewFeederAnnotationBase"; }

ProjectObjectExecReturn* AnnotationBase::execute() { return StdReturn; }

// --- AnnotationMarkup ------------------------------------------------------------------

AnnotationMarkup::AnnotationMarkup(const char* kindName) : mKindName(kindName) {
  mVersion = 1;
  // Stays Undefined until check_input first runs on an unsuppressed markup.
  mObjectState = Interface::Undefined;
}

AnnotationMarkup::~AnnotationMarkup() = default;

void AnnotationMarkup::save(Hdf5FileWriter& writer, const std::string& path) {
  // mKindName is a kept pointer, not a copy; the kinds pass string literals, which outlive the
  // object. The common attributes then go below the returned path, not the parent's.
  const std::string own = prepare_own_group(writer, path, mKindName);
  ProjectObject::save(writer, own);
}

void AnnotationMarkup::resume(Hdf5FileReader& reader, const std::string& path) {
  ProjectObject::resume(reader, path);
}

int AnnotationMarkup::check_input() {
  if (isSuppressed()) return Interface::Suppressed;
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

ProjectObjectExecReturn* AnnotationMarkup::execute() {
  // The result is dropped: a suppressed markup also returns StdReturn, and only its unchanged
  // state tells the difference.
  check_input();
  return StdReturn;
}

void AnnotationMarkup::deepCopy(const ProjectObject& other) {
  // mKindName is not copied, so the target keeps saving under its own kind.
  if (&other != this) ProjectObject::deepCopy(other);
}

// --- the three kinds -------------------------------------------------------------------

AnnotationFiducial::AnnotationFiducial() : AnnotationMarkup("AnnotationFiducial") {}
AnnotationFiducial::~AnnotationFiducial() = default;
const char* AnnotationFiducial::get_viewfeeder_name() const {
  return "Gui::ViewFeederAnnotationFiducial";
}

AnnotationROI::AnnotationROI() : AnnotationMarkup("AnnotationROI") {}
AnnotationROI::~AnnotationROI() = default;
const char* AnnotationROI::get_viewfeeder_name() const { return "Gui::ViewFeederAnnotationROI"; }

AnnotationRuler::AnnotationRuler() : AnnotationMarkup("AnnotationRuler") {}
AnnotationRuler::~AnnotationRuler() = default;
const char* AnnotationRuler::get_viewfeeder_name() const { return "Gui::ViewFeederAnnotationRuler"; }

}  // namespace Obj
