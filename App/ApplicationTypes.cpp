// The registration of kvApp's model classes in the type registry, every class after its
// parent. New property and object classes of kvApp are registered here, in this one list.

#include "AdvancedTopoData.h"
#include "Annotation.h"
#include "AnnotationsGroup.h"
#include "Application.h"
#include "DataPersistence.h"
#include "ExceptionHandler.h"
#include "Project.h"
#include "ProjectObject.h"
#include "MRMLModel.h"
#include "MeasureDistance.h"
#include "ProjectObjectFileIncluded.h"
#include "ProjectObjectGroup.h"
#include "PropertyAdvEnum.h"
#include "PropertyAdvancedTopoData.h"
#include "PropertyArray.h"
#include "PropertyBCQuantity.h"
#include "PropertyBoolean.h"
#include "PropertyColor.h"
#include "PropertyCouple.h"
#include "PropertyDS.h"
#include "PropertyDataset.h"
#include "PropertyDecimal.h"
#include "PropertyDecimalVector.h"
#include "PropertyDocIncluded.h"
#include "PropertyGfxMaterial.h"
#include "PropertyInputBC.h"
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

// Fills the registry that create_project draws on when it is given a type name: it builds the
// instance through TypeInfo::build_instance_by_name and then tests
// is_inherited_from(Project::getClassTypeId()), so the class and its chain of parents have to be
// recorded before the first such call. The calls run from top to bottom with no result checked; an
// exception from one leaves the classes below it unregistered.
void Application::initTypes() {
  // TypeInfo stands ahead of the classes because it is the registry they go into. RootClass
  // follows at once: create_project casts what the registry builds to it.
  Viraz::TypeInfo::init();
  Viraz::RootClass::init();
  Viraz::ExceptionHandler::init();
  Viraz::DataPersistence::init();

  Data::AdvancedTopoData::init();

  // Properties and their container.
  Property::init();
  // The list is not alphabetical, because position follows inheritance: a class derived from
  // PropertyQuantity has to stand somewhere below the line that registers PropertyQuantity.
  // Sorting the lines would break that.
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
  // Lines here and headers do not match one to one: PropertyCoupleSub and PropertyCoupleArray have
  // no include of their own above. A class added to an existing header still needs its own line in
  // this list.
  PropertyCouple::init();
  PropertySpaceLocationCouple::init();
  PropertyCoupleSub::init();
  PropertyCoupleArray::init();
  PropertyCoupleSubArray::init();
  PropertySpaceLocation::init();
  PropertyTopology::init();
  PropertyAdvancedTopoData::init();
  PropertyDirectory::init();
  PropertySelection::init();
  PropertyFloatScientific::init();
  PropertyVectorRange::init();
  PropertyRangeSlider::init();
  PropertyExpression::init();
  PropertyCSGeometry::init();
  PropertyIntegerArray::init();
  PropertyLongArray::init();
  PropertyDecimalArray::init();
  PropertyStringArray::init();
  PropertyBooleanArray::init();
  PropertyColor::init();
  PropertyColorArray::init();
  PropertyGfxMaterial::init();
  PropertyIntegerSet::init();
  // A new class derived from PropertyBCQuantity can join anywhere below this line, but not above
  // it.
  PropertyBCQuantity::init();
  PropertyBCQuantityConstraint::init();
  PropertyBCLength::init();
  PropertyBCAngle::init();
  PropertyBCForce::init();
  PropertyBCPressure::init();
  PropertyBCVelocity::init();
  PropertyBCAcceleration::init();
  PropertyBCAngularVelocity::init();
  PropertyBCMassFlow::init();
  PropertyBCDensity::init();
  PropertyBCTemperature::init();
  PropertyBCThermalConvection::init();
  PropertyBCHeatFlux::init();
  PropertyBCVolumeHeatFlux::init();
  PropertyBCHeatFlow::init();
  PropertyBCVoltage::init();
  PropertyBCCurrent::init();
  PropertyBCCharge::init();
  PropertyBCSurfaceChargeDensity::init();
  PropertyBCSurfaceCurrent::init();
  PropertyBCElectricField::init();
  PropertyBCEmConductivity::init();
  PropertyBCEmImpedance::init();
  PropertyBCMagneticFieldIntensity::init();
  PropertyBCMagneticFluxDensity::init();
  PropertyBCMagneticPotential::init();
  PropertyBCQuantityVector::init();
  PropertyInputBC::init();
  PropertyAdvEnum::init();
  PropertyAdvEnum2::init();
  PropertyDocIncluded::init();
  PropertyDocument::init();
  PropertyDecimalVector::init();

  // Project objects and projects.
  ProjectObject::init();
  TopologyFeature::init();
  // create_project compares a built type with this entry, and deletes the instance and throws when
  // the type does not inherit from it. A further type of project therefore has to be registered
  // after this line has run.
  Project::init();
  ProjectObjectFileIncluded::init();
  ProjectObjectGroup::init();
  AnnotationsGroup::init();
  // AnnotationBase goes ahead of the ruler, fiducial and ROI classes under the same rule of
  // parents first; a new kind of annotation belongs below it.
  AnnotationBase::init();
  AnnotationRuler::init();
  AnnotationFiducial::init();
  AnnotationROI::init();
  MRMLModel::init();
  MeasureDistance::init();
}

}  // namespace Obj
