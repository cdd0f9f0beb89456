/*
 * Turns a type name and an untyped pointer into a value wrapper that holds its own copy, by
 * looking the name up in a map of creator functions. instance() builds the single factory and has
 * initializeMaps() fill the map before the pointer is published. Registration goes through small
 * templates that end in registerType(), which stores function pointers and makes no values.
 * createWrapper() then only reads the map. Once destroy() has run, the factory cannot be made
 * again.
 */
#include "DataVariantFactoryImp.h"

#include "DataVariantDynamicObject.h"
#include "DataVariantPointer.h"
#include "DataVariantValue.h"

#include "AnimationCycleEnum.h"
#include "AnimationStateEnum.h"
#include "ArcRegionEnum.h"
#include "ComplexComponentEnum.h"
#include "DataOriginEnum.h"
#include "DisplayModeEnum.h"
#include "DistanceUnitsEnum.h"
#include "DmsFormatTypeEnum.h"
#include "EncodingTypeEnum.h"
#include "EndianTypeEnum.h"
#include "FillStyleEnum.h"
#include "GcpSymbolEnum.h"
#include "GeocoordTypeEnum.h"
#include "GraphicObjectTypeEnum.h"
#include "InsetZoomModeEnum.h"
#include "InterleaveFormatTypeEnum.h"
#include "InterpolationTypeEnum.h"
#include "LatLonStyleEnum.h"
#include "LayerTypeEnum.h"
#include "LineStyleEnum.h"
#include "LinkTypeEnum.h"
#include "PanLimitTypeEnum.h"
#include "PassAreaEnum.h"
#include "PlotObjectTypeEnum.h"
#include "PointSymbolTypeEnum.h"
#include "PositionTypeEnum.h"
#include "ProcessingLocationEnum.h"
#include "RasterChannelTypeEnum.h"
#include "RegionUnitsEnum.h"
#include "ReleaseTypeEnum.h"
#include "SessionSaveTypeEnum.h"
#include "StretchTypeEnum.h"
#include "SymbolTypeEnum.h"
#include "UnitSystemEnum.h"
#include "UnitTypeEnum.h"
#include "WavelengthUnitsTypeEnum.h"
#include "WindowSizeTypeEnum.h"
#include "WindowTypeEnum.h"

#include <memory>
#include <stdexcept>

DataVariantFactoryImp* DataVariantFactoryImp::spInstance = nullptr;
// Kept apart from spInstance because a null pointer alone could mean either "not made yet" or
// "already destroyed", and only the first may lead to a new factory.
bool DataVariantFactoryImp::mDestroyed = false;

DataVariantFactoryImp* DataVariantFactoryImp::instance()
{
  if (mDestroyed)
  {
    throw std::logic_error("Attempting to use DataVariantFactory after destroying it.");
  }
  if (spInstance == nullptr)
  {
    DataVariantFactoryImp* factory = new DataVariantFactoryImp;
    try
    {
      // The maps are filled while spInstance is still null, so nothing called from here may go
      // through instance(): it would start building a second factory.
      factory->initializeMaps();
    }
    catch (...)
    {
      // A factory with half-filled maps is dropped and spInstance stays null, so the next call to
      // instance() starts again from nothing.
      delete factory;
      throw;
    }
    spInstance = factory;
  }
  return spInstance;
}

// Also works when instance() was never called: deleting null does nothing, and the flag still bars
// any later creation.
void DataVariantFactoryImp::destroy()
{
  if (mDestroyed)
  {
    throw std::logic_error("Attempting to destroy DataVariantFactory after destroying it.");
  }
  delete spInstance;
  spInstance = nullptr;
  mDestroyed = true;
}

DataVariantFactoryImp::DataVariantFactoryImp() {}

DataVariantFactoryImp::~DataVariantFactoryImp() {}

// The caller must pass a value that really points to the type named, since the creator casts the
// void pointer without a check. Null can come back for two reasons: the name is unknown, or the
// creator could make no object, as with a Filename when no conversion services are installed.
// strict only decides whether an unknown name is reported; the result is null either way.
DataValueWrapper* DataVariantFactoryImp::createWrapper(const void* value, const std::string& type,
                                                       bool strict)
{
  auto found = mCreators.find(type);
  if (found == mCreators.end())
  {
    if (strict)
    {
      const std::string message =
        "DataVariantFactory::createWrapper given unknown object type: '" + type + "'";
      VariantDetail::reportVerification("false", "PersistData/Utilities/DataVariantFactoryImp",
                                        798, message.c_str());
    }
    return nullptr;
  }
  return found->second(value);
}

void DataVariantFactoryImp::registerType(std::string name, Creator creator)
{
  // emplace leaves an existing entry alone. Where the run-time name equals the readable one, as
  // "int" does with Visual C++, the second registration of the pair simply has no effect.
  mCreators.emplace(std::move(name), creator);
}

namespace
{
// For X = std::string this adds the string itself and "vector<string>", each also under its
// run-time name.
template <typename X>
void registerScalarAndVector(DataVariantFactoryImp& factory)
{
  factory.registerType<DataVariantValue<X>>();
  factory.registerType<DataVariantVectorValue<X>>();
}

// The held type is EnumWrapper<E>, not the bare E, so both registered names are those of the
// wrapper, and a value pointer must point to an EnumWrapper<E>.
template <typename E>
void registerEnum(DataVariantFactoryImp& factory)
{
  factory.registerType<DataVariantValue<EnumWrapper<E>>>();
}
} // namespace

void DataVariantFactoryImp::initializeMaps()
{
  // Should two types in this list share a name, for instance where Int64 is an alias of long, the
  // earlier line wins and the later one changes nothing.
  registerScalarAndVector<char>(*this);
  registerScalarAndVector<signed char>(*this);
  registerScalarAndVector<unsigned char>(*this);
  registerScalarAndVector<short>(*this);
  registerScalarAndVector<unsigned short>(*this);
  registerScalarAndVector<int>(*this);
  registerScalarAndVector<unsigned int>(*this);
  registerScalarAndVector<Int64>(*this);
  registerScalarAndVector<UInt64>(*this);
  registerScalarAndVector<long>(*this);
  registerScalarAndVector<unsigned long>(*this);
  registerScalarAndVector<float>(*this);
  registerScalarAndVector<double>(*this);
  registerScalarAndVector<bool>(*this);
  registerScalarAndVector<std::string>(*this);

  registerEnum<AnimationCycleEnum>(*this);
  registerEnum<AnimationStateEnum>(*this);
  registerEnum<ArcRegionEnum>(*this);
  registerEnum<ComplexComponentEnum>(*this);
  registerEnum<DataOriginEnum>(*this);
  registerEnum<DisplayModeEnum>(*this);
  registerEnum<DistanceUnitsEnum>(*this);
  registerEnum<DmsFormatTypeEnum>(*this);
  registerEnum<EncodingTypeEnum>(*this);
  registerEnum<EndianTypeEnum>(*this);
  registerEnum<FillStyleEnum>(*this);
  registerEnum<GcpSymbolEnum>(*this);
  registerEnum<GeocoordTypeEnum>(*this);
  registerEnum<GraphicObjectTypeEnum>(*this);
  registerEnum<InsetZoomModeEnum>(*this);
  registerEnum<InterleaveFormatTypeEnum>(*this);
  registerEnum<InterpolationTypeEnum>(*this);
  registerEnum<LatLonStyleEnum>(*this);
  registerEnum<LayerTypeEnum>(*this);
  registerEnum<LineStyleEnum>(*this);
  registerEnum<LinkTypeEnum>(*this);
  registerEnum<PanLimitTypeEnum>(*this);
  registerEnum<PassAreaEnum>(*this);
  registerEnum<PlotObjectTypeEnum>(*this);
  registerEnum<PositionTypeEnum>(*this);
  registerEnum<ProcessingLocationEnum>(*this);
  registerEnum<RasterChannelTypeEnum>(*this);
  registerEnum<SessionSaveTypeEnum>(*this);
  registerEnum<ReleaseTypeEnum>(*this);
  registerEnum<StretchTypeEnum>(*this);
  registerEnum<SymbolTypeEnum>(*this);
  registerEnum<Point::PointSymbolTypeEnum>(*this);
  registerEnum<RegionUnitsEnum>(*this);
  registerEnum<UnitSystemEnum>(*this);
  registerEnum<UnitTypeEnum>(*this);
  registerEnum<WavelengthUnitsTypeEnum>(*this);
  registerEnum<WindowSizeTypeEnum>(*this);
  registerEnum<WindowTypeEnum>(*this);

  registerType<DataVariantValue<Blob>>();
  registerType<DataVariantValue<ColorType>>();
  registerType<DataVariantValue<LocationType>>();

  // Only the addresses of the creators are stored here, so the conversion services that file names
  // and dates need may be installed after the factory is built, as long as they are there when a
  // value is made.
  registerType<DataVariantPointerSupportString<Filename>>();
  registerType<DataVariantPointerSupportString<DateTime>>();
  registerType<DataVariantVectorPtr<Filename>>();
  // A vector of const pointers is a different type from a vector of plain ones, so it needs a
  // creator that casts to exactly that type. The wrapper it makes still holds a
  // std::vector<Filename*> and reports that type. Only the run-time name is added.
  registerType(typeid(std::vector<const Filename*>).name(),
               &DataVariantVectorPtr<Filename>::createWrapperFromConst);
  registerType<DataVariantDynamicObject>();
}
