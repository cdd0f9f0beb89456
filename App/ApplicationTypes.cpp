// The registration of kvApp's model classes in the type registry, every class after its
// parent. New property and object classes of kvApp are registered here, in this one list.

#include "Application.h"
#include "DataPersistence.h"
#include "ExceptionHandler.h"
#include "Project.h"
#include "ProjectObject.h"
#include "ProjectObjectGroup.h"
#include "PropertyBoolean.h"
#include "PropertyCouple.h"
#include "PropertyDS.h"
#include "PropertyDataset.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"
#include "PropertyQuantity.h"
#include "PropertySelection.h"
#include "PropertySpaceLocation.h"
#include "PropertyString.h"
#include "PropertyVector.h"
#include "RootClass.h"
#include "TopologyFeature.h"
#include "TypeInfo.h"

namespace Obj {

void Application::initTypes() {
  Viraz::TypeInfo::init();
  Viraz::RootClass::init();
  Viraz::ExceptionHandler::init();
  Viraz::DataPersistence::init();

  // Properties and their container.
  Property::init();
  PropertyDS::init();
  PropertyLists::init();
  PropertyBoolean::init();
  PropertyDecimal::init();
  PropertyDecimalRange::init();
  PropertyQuantity::init();
  PropertyDistance::init();
  PropertyQuantityConstraint::init();
  PropertyAngle::init();
  PropertyTime::init();
  PropertyFrequency::init();
  PropertyLength::init();
  PropertyArea::init();
  PropertyVolume::init();
  PropertyVelocity::init();
  PropertyAcceleration::init();
  PropertyPressure::init();
  PropertyMass::init();
  PropertyVectorBool::init();
  PropertyVector::init();
  PropertyPosition::init();
  PropertyDirection::init();
  PropertyVectorList::init();
  PropertyQuantityVector::init();
  PropertyVectorLength::init();
  PropertyTemperature::init();
  PropertyThermalConvection::init();
  PropertyHeatFlow::init();
  PropertySurfaceHeatFlux::init();
  PropertyVolumeHeatFlux::init();
  PropertyInteger::init();
  PropertyIntegerRange::init();
  PropertyPercentage::init();
  PropertyEnumType::init();
  PropertyDataset::init();
  PropertyString::init();
  PropertyUUID::init();
  PropertyFontInfo::init();
  PropertyCouple::init();
  PropertySpaceLocationCouple::init();
  PropertyCoupleSub::init();
  PropertyCoupleArray::init();
  PropertyCoupleSubArray::init();
  PropertySpaceLocation::init();
  PropertyTopology::init();
  PropertyDirectory::init();
  PropertySelection::init();
  PropertyFloatScientific::init();
  PropertyVectorRange::init();
  PropertyRangeSlider::init();
  PropertyExpression::init();
  PropertyCSGeometry::init();

  // Project objects and projects.
  ProjectObject::init();
  TopologyFeature::init();
  Project::init();
  ProjectObjectGroup::init();
}

}  // namespace Obj
