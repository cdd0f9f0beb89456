/*
 * Prepares Open CASCADE and the type registry for geometry work. Start-up runs in a fixed order:
 * signal handling, type registration, the STEP controller, then the exchange parameters, which end
 * with the length units. The parameters are process-wide statics of Open CASCADE, so a later call
 * of either parameter method changes them for the whole process.
 */
#include "AppGeometry.h"

#include <string>

#include <Interface_Static.hxx>
#include <OSD.hxx>
#include <STEPControl_Controller.hxx>
#include <Standard_Version.hxx>

#include "Application.h"
#include "Console.h"
#include "Geom/GeometryShape.h"
#include "Geom/Boolean.h"
#include "Geom/MultiBoolean.h"
#include "Geom/PropertyTopoShape.h"
#include "Geom/Shape2D.h"
#include "Geom/ShapeBox.h"
#include "Geom/ShapeCircle.h"
#include "Geom/ShapeCylinder.h"
#include "Geom/ShapeLine.h"
#include "Geom/ShapePlane.h"
#include "Geom/ShapeSphere.h"
#include "Geom/ShapeSurface.h"
#include "Geom/ShapeTorus.h"
#include "Geom/ShapeVertex.h"
#include "UnitsHub.h"

namespace Geom {

void AppGeometry::initGeometry() {
  Obj::Application::mConfig["OCC_VERSION"] = std::to_string(OCC_VERSION_MAJOR) + "." +
                                             std::to_string(OCC_VERSION_MINOR) + "." +
                                             std::to_string(OCC_VERSION_MAINTENANCE);
  // Installs Open CASCADE's own signal handlers; false leaves floating-point traps off, so a
  // division by zero in doubles yields an infinity or NaN rather than an exception.
  OSD::SetSignal(OSD_SignalMode_Set, false);

  // Parents before their children: the registry looks a parent up by name.
  GeometryShape::init();
  PropertyTopoShape::init();
  PropertyGeometryHistory::init();
  PropertyFilletSides::init();
  ShapeFeature::init();
  ShapeFeatureExtern::init();
  PrimitiveShape::init();
  ShapeBox::init();
  Boolean::init();
  MultiBoolean::init();
  Intersec::init();
  MultiIntersec::init();
  Diff::init();
  MultiDiff::init();
  Union::init();
  MultiUnion::init();
  Section::init();
  MultiSection::init();
  MultiFragments::init();
  ShapeVertex::init();
  ShapeLine::init();
  ShapePlane::init();
  ShapeCircle::init();
  ShapeSphere::init();
  ShapeCylinder::init();
  ShapeTorus::init();
  Shape2D::init();
  ShapeSurface::initWithFaceMakers();

  // Declares the STEP parameters. It has to precede initOCCModes, because Interface_Static refuses
  // to set a parameter that has not been declared.
  STEPControl_Controller::Init();
  // A host without preferences (the batch host) reads and writes shapes in the same units as
  // the GUI does.
  initOCCModes();
}

void AppGeometry::initOCCModes() {
  Interface_Static::SetIVal("read.surfacecurve.mode", 0);
  Interface_Static::SetIVal("write.surfacecurve.mode", 1);
  updateOCCTargetUnit();
}

void AppGeometry::updateOCCTargetUnit() {
  // Without a units hub, or with an empty unit name below, both parameters keep the values they
  // have.
  if (!kvUnit::UnitsHub::_pcSingleton) return;
  const char* unit = kvUnit::UnitsHub::_pcSingleton->getOCCTLengthUnit();
  if (!unit || !*unit) return;
  if (!Interface_Static::SetCVal("xstep.cascade.unit", unit))
    Viraz::MsgConsoleSingleton::Instance().Error("Could not set OpenCASCADE xstep.cascade.unit '%s'\n", unit);
  // Set independently of the reading unit: a refusal of one is reported and does not stop the
  // other.
  if (!Interface_Static::SetCVal("write.step.unit", unit))
    Viraz::MsgConsoleSingleton::Instance().Error("Could not set OpenCASCADE write.step.unit '%s'\n", unit);
}

}  // namespace Geom
