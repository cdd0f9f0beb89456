/*
 * Keeps one named, typed argument with a default and an actual value, and moves it to and from a
 * QDataStream. Each value lives in a slot: a pointer to hand out, a DataVariant that owns a copy
 * when one could be made, and a flag saying the value was set. The setters go through setValue,
 * setType carries both slots over with convertValue, and updateSettings and fromSettings pair
 * writeValue with readValue. The type names are shared by all arguments, and an unknown name is
 * added to them rather than refused.
 */
#include "PlugInArgImp.h"

#include "PlugInStream.h"

#include <QtCore/QDataStream>

#include <algorithm>
#include <memory>

namespace
{
// Names are matched as exact text, so both spellings of a type, such as "Int64" and "int64_t",
// need their own entry.
const char* const sInitialTypes[] = {
  "char", "signed char", "unsigned char", "short", "unsigned short", "int", "unsigned int", "long",
  "unsigned long", "Int64", "int64_t", "UInt64", "uint64_t", "float", "double", "bool", "string",
  "vector<char>", "vector<signed char>", "vector<unsigned char>", "vector<short>",
  "vector<unsigned short>", "vector<int>", "vector<unsigned int>", "vector<long>",
  "vector<unsigned long>", "vector<Int64>", "vector<int64_t>", "vector<UInt64>", "vector<uint64_t>",
  "vector<float>", "vector<double>", "vector<bool>", "vector<string>", "vector<Filename>",
  "Animation", "AnimationController", "AnnotationElement", "AnnotationLayer", "Any", "AoiElement",
  "AoiLayer", "CartesianPlot", "ClassificationLayer", "ColorType", "CustomLayer", "DataDescriptor",
  "DataElement", "DateTime", "DisplayMode", "DynamicObject", "EncodingType", "EndianType",
  "FileDescriptor", "Filename", "GcpLayer", "GcpList", "GeocoordType", "GeoreferenceDescriptor",
  "GraphicElement", "GraphicLayer", "HistogramPlot", "InterleaveFormatType", "InterpolationType",
  "LatLonLayer", "Layer", "LayerType", "MeasurementLayer", "OrthographicView", "PassArea",
  "PerspectiveView", "PlotView", "PlotWidget", "PolarPlot", "ProcessingLocation", "ProductView",
  "ProductWindow", "Progress", "PseudocolorLayer", "RasterDataDescriptor", "RasterChannelType",
  "RasterElement", "RasterFileDescriptor", "RasterLayer", "RegionUnits", "Signature",
  "SignatureDataDescriptor", "SignatureFileDescriptor", "SignatureLibrary", "SignaturePlot",
  "SignatureSet", "SpatialDataView", "SpatialDataWindow", "SymbolType", "ThresholdLayer",
  "TiePointList", "TiePointLayer", "UnitType", "View", "Wavelengths", "WavelengthUnitsType", "Window",
  "WizardObject"};
} // namespace

// The list is a function-local static, so it exists from the first call on, even when that call
// comes from another static object's constructor.
std::vector<std::string>& PlugInArgImp::argTypes()
{
  static std::vector<std::string> types;
  return types;
}

// Returns the live shared list, which is empty until initArgTypes has run and grows as arguments
// bring in new names.
const std::vector<std::string>& PlugInArgImp::getArgTypes()
{
  return argTypes();
}

void PlugInArgImp::initArgTypes()
{
  std::vector<std::string>& types = argTypes();
  // Filling only an empty list keeps the names that arguments added since the first call.
  if (types.empty())
  {
    types.assign(std::begin(sInitialTypes), std::end(sInitialTypes));
  }
}

bool PlugInArgImp::isArgType(const std::string& type)
{
  const std::vector<std::string>& types = argTypes();
  return std::find(types.begin(), types.end(), type) != types.end();
}

PlugInArgImp::PlugInArgImp()
{
  initArgTypes();
}

PlugInArgImp::PlugInArgImp(const std::string& type, const std::string& name) :
  mName(name)
{
  // This must come before the push_back below: a list already holding the new name would no longer
  // be empty, and the initial types would never be filled in.
  initArgTypes();
  if (!isArgType(type))
  {
    argTypes().push_back(type);
  }
  mType = type;
}

PlugInArgImp::PlugInArgImp(const std::string& type, const std::string& name, const void* pDefaultValue) :
  PlugInArgImp(type, name)
{
  // A null default still counts as set, because setValue raises the flag whatever the pointer is.
  setDefaultValue(pDefaultValue, true);
}

PlugInArgImp::PlugInArgImp(const std::string& type, const std::string& name, const void* pDefaultValue,
                           const void* pActualValue) :
  PlugInArgImp(type, name, pDefaultValue)
{
  setActualValue(pActualValue, true);
}

PlugInArgImp::~PlugInArgImp() = default;

std::string PlugInArgImp::getObjectType() const
{
  return "PlugInArgImp";
}

bool PlugInArgImp::isKindOf(const std::string& className) const
{
  return className == "PlugInArgImp" || className == "PlugInArg";
}

const std::string& PlugInArgImp::getName() const
{
  return mName;
}

const std::string& PlugInArgImp::getType() const
{
  return mType;
}

// The pointer leads either into the slot's own copy or to the caller's object. Don't keep it
// across a later setDefaultValue or setType, which may replace the value. Null is possible even
// when isDefaultSet is true.
const void* PlugInArgImp::getDefaultValue() const
{
  return mDefault.mpValue;
}

bool PlugInArgImp::isDefaultSet() const
{
  return mDefault.mSet;
}

const void* PlugInArgImp::getActualValue() const
{
  return mActual.mpValue;
}

bool PlugInArgImp::isActualSet() const
{
  return mActual.mSet;
}

void PlugInArgImp::setDefaultValue(const void* pValue, bool tryDeepCopy)
{
  setValue(mDefault, pValue, tryDeepCopy);
}

void PlugInArgImp::setActualValue(const void* pValue, bool tryDeepCopy)
{
  setValue(mActual, pValue, tryDeepCopy);
}

void PlugInArgImp::setValue(ValueSlot& slot, const void* pValue, bool tryDeepCopy)
{
  // Handing a slot its own pointer back must change nothing but the flag: the holder is cleared
  // before the copy is made, so the source would be gone by then.
  if (pValue != slot.mpValue)
  {
    slot.mpValue = nullptr;
    slot.mHolder = DataVariant();
    if (pValue != nullptr && tryDeepCopy)
    {
      DataVariant copy(mType, pValue, false);
      if (copy.isValid())
      {
        slot.mHolder.swap(copy);
        // Taken after the swap, so that it refers to the slot's holder and not to the local copy,
        // which ends with this block.
        slot.mpValue = slot.mHolder.getPointerToValueAsVoid();
      }
    }
    // Reached with a null slot pointer when no copy was asked for or DataVariant could not hold
    // the type; the slot then borrows the caller's object.
    if (pValue != nullptr && slot.mpValue == nullptr)
    {
      slot.mpValue = pValue;
    }
  }
  slot.mSet = true;
}

void PlugInArgImp::setName(const std::string& name)
{
  mName = name;
}

bool PlugInArgImp::setType(const std::string& type)
{
  if (!isArgType(type))
  {
    argTypes().push_back(type);
  }
  // Both conversions need the old type in mType to interpret a borrowed pointer, so mType is
  // assigned only after them.
  if (type != mType)
  {
    // A value of the old type must never be handed out (or stored) as one of the new type.
    convertValue(mDefault, type);
    convertValue(mActual, type);
  }
  mType = type;
  return true;
}

// Carries a value over to the new type through its XML text when both types can be held and
// the text reads as the new type; any other value is dropped and the slot is no longer set.
void PlugInArgImp::convertValue(ValueSlot& slot, const std::string& newType)
{
  // A slot set to null has nothing to convert and keeps its flag.
  if (slot.mpValue == nullptr)
  {
    return;
  }
  DataVariant converted;
  // A borrowed value has no valid holder, so a copy is tried from its pointer. If that fails too,
  // converted stays empty and the code below clears pointer, holder and flag.
  const DataVariant source = slot.mHolder.isValid() ? slot.mHolder : DataVariant(mType, slot.mpValue, false);
  if (source.isValid())
  {
    DataVariant::Status status;
    const std::string text = source.toXmlString(&status);
    if (status == DataVariant::STATUS_OK && converted.fromXmlString(newType, text) != DataVariant::STATUS_OK)
    {
      // Discards whatever a failed read may have left, so that the validity test below sees no
      // value.
      converted = DataVariant();
    }
  }

  slot.mHolder.swap(converted);
  slot.mpValue = slot.mHolder.isValid() ? slot.mHolder.getPointerToValueAsVoid() : nullptr;
  if (slot.mpValue == nullptr)
  {
    slot.mSet = false;
  }
}

void PlugInArgImp::setDescription(const std::string& description)
{
  mDescription = description;
}

const std::string& PlugInArgImp::getDescription() const
{
  return mDescription;
}

void PlugInArgImp::writeValue(QDataStream& stream, const ValueSlot& slot, const std::string& type)
{
  // A value that has no text (a list of texts whose items hold the list separator) is recorded
  // as no value: its empty text would read back as another value of the type.
  DataVariant::Status status(DataVariant::STATUS_OK);
  std::string text;
  bool present = slot.mpValue != nullptr && slot.mHolder.isValid();
  if (present)
  {
    text = slot.mHolder.toXmlString(&status);
    present = !status.isValid() || status == DataVariant::STATUS_OK;
  }
  // Layout: the present flag, then type and text only if it is true, then the set flag. A borrowed
  // value goes out as just two flags, false followed by mSet.
  stream << present;
  if (present)
  {
    PlugInStream::writeString(stream, type);
    PlugInStream::writeString(stream, text);
  }
  stream << slot.mSet;
}

// The order of name, type, description, default and actual is the format that fromSettings reads;
// change both together.
bool PlugInArgImp::updateSettings(QDataStream& stream) const
{
  PlugInStream::writeString(stream, mName);
  PlugInStream::writeString(stream, mType);
  PlugInStream::writeString(stream, mDescription);
  writeValue(stream, mDefault, mType);
  writeValue(stream, mActual, mType);
  return true;
}

// False means that the stream failed. A value with another type or unreadable text is dropped
// without failing, so the rest of the record can still be read.
bool PlugInArgImp::readValue(QDataStream& stream, ValueSlot& slot, const std::string& argType)
{
  bool present = false;
  stream >> present;
  if (!PlugInStream::ok(stream))
  {
    return false;
  }
  if (present)
  {
    std::string type;
    std::string text;
    // Both strings are read before the type is compared, which leaves the stream at the set flag
    // even when the value is then ignored.
    if (!PlugInStream::readString(stream, type) || !PlugInStream::readString(stream, text))
    {
      return false;
    }
    // The value is read as the argument's own type: a record that names another type for it
    // would otherwise hand out an object of one type as one of another.
    if (type == argType)
    {
      // A text that does not read as the type is a damaged value: it gives no value, never
      // the empty value of the type in its place.
      DataVariant holder(type, nullptr, false);
      if (holder.isValid() && holder.fromXmlString(type, text) == DataVariant::STATUS_OK)
      {
        slot.mHolder.swap(holder);
        slot.mpValue = slot.mHolder.getPointerToValueAsVoid();
      }
    }
  }
  stream >> slot.mSet;
  return PlugInStream::ok(stream);
}

// Returns a new argument that the caller owns, or null when the stream ends early or fails; a
// half-read argument is freed by the unique_ptr.
PlugInArgImp* PlugInArgImp::fromSettings(QDataStream& stream)
{
  std::string name;
  std::string type;
  if (!PlugInStream::readString(stream, name) || !PlugInStream::readString(stream, type))
  {
    return nullptr;
  }
  // The type has to be read first, since the constructor registers it and both readValue calls
  // check against it.
  std::unique_ptr<PlugInArgImp> pArg(new PlugInArgImp(type, name));
  if (!PlugInStream::readString(stream, pArg->mDescription) || !readValue(stream, pArg->mDefault, type) ||
      !readValue(stream, pArg->mActual, type))
  {
    return nullptr;
  }
  return pArg.release();
}
