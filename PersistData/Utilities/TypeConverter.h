#pragma once

// Fixed type names of the value types that the plug-in framework passes between components,
// independent of how the compiler names them: TypeConverter::toString<T>() returns a constant
// text that lives for the whole run. The rules: built-in types as written ("unsigned int"),
// std::string as "string", EnumWrapper<FooEnum> as "Foo" (an enclosing class kept in front,
// "Point::PointSymbolType"), classes by their class name; T* has the name of T, and
// std::vector<T> and std::vector<T*> are "vector<" name ">".
//
// A type outside the table has no definition, so asking for it fails when the program is linked.
// KV_DECLARE_TYPE_NAME(T) declares the names of T, std::vector<T> and std::vector<T*>;
// KV_DECLARE_CLASS_TYPE_NAME(T) also that of T*. KV_DEFINE_TYPE_NAME(T, "Name") and
// KV_DEFINE_CLASS_TYPE_NAME(T, "Name") define them, in one source file of this library.

#include "EnumWrapper.h"
#include "Location.h"

#include <string>
#include <vector>

namespace TypeConverter
{
template <typename T>
const char* toString();
} // namespace TypeConverter

#define KV_DECLARE_TYPE_NAME(Type)                                                              \
  namespace TypeConverter                                                                       \
  {                                                                                             \
  template <>                                                                                   \
  const char* toString<Type>();                                                                 \
  template <>                                                                                   \
  const char* toString<std::vector<Type>>();                                                    \
  template <>                                                                                   \
  const char* toString<std::vector<Type*>>();                                                   \
  }

#define KV_DECLARE_CLASS_TYPE_NAME(Type)                                                        \
  KV_DECLARE_TYPE_NAME(Type)                                                                    \
  namespace TypeConverter                                                                       \
  {                                                                                             \
  template <>                                                                                   \
  const char* toString<Type*>();                                                                \
  }

#define KV_DEFINE_TYPE_NAME(Type, Name)                                                         \
  namespace TypeConverter                                                                       \
  {                                                                                             \
  template <>                                                                                   \
  const char* toString<Type>()                                                                  \
  {                                                                                             \
    return Name;                                                                                \
  }                                                                                             \
  template <>                                                                                   \
  const char* toString<std::vector<Type>>()                                                     \
  {                                                                                             \
    return "vector<" Name ">";                                                                  \
  }                                                                                             \
  template <>                                                                                   \
  const char* toString<std::vector<Type*>>()                                                    \
  {                                                                                             \
    return "vector<" Name ">";                                                                  \
  }                                                                                             \
  }

#define KV_DEFINE_CLASS_TYPE_NAME(Type, Name)                                                   \
  KV_DEFINE_TYPE_NAME(Type, Name)                                                               \
  namespace TypeConverter                                                                       \
  {                                                                                             \
  template <>                                                                                   \
  const char* toString<Type*>()                                                                 \
  {                                                                                             \
    return Name;                                                                                \
  }                                                                                             \
  }

class Int64;
class UInt64;
typedef Roverov::Location<int, 2> PixelLocationType;

KV_DECLARE_TYPE_NAME(bool)
KV_DECLARE_TYPE_NAME(char)
KV_DECLARE_TYPE_NAME(unsigned char)
KV_DECLARE_TYPE_NAME(signed char)
KV_DECLARE_TYPE_NAME(short)
KV_DECLARE_TYPE_NAME(unsigned short)
KV_DECLARE_TYPE_NAME(int)
KV_DECLARE_TYPE_NAME(unsigned int)
KV_DECLARE_TYPE_NAME(long)
KV_DECLARE_TYPE_NAME(unsigned long)
KV_DECLARE_TYPE_NAME(float)
KV_DECLARE_TYPE_NAME(double)
KV_DECLARE_TYPE_NAME(void)
KV_DECLARE_TYPE_NAME(std::string)
KV_DECLARE_TYPE_NAME(Int64)
KV_DECLARE_TYPE_NAME(UInt64)
KV_DECLARE_TYPE_NAME(LocationType)
KV_DECLARE_TYPE_NAME(PixelLocationType)

// The classes that travel as values, by pointer or in lists.
#define KV_TYPE_NAME_CLASSES(X)                                                                 \
  X(AebInstallTransaction) X(Animation) X(AnimationController) X(AnnotationElement)             \
  X(AnnotationLayer) X(Any) X(AoiElement) X(AoiLayer) X(ApplicationWindow) X(BadValues)         \
  X(BitMask) X(Blob) X(CartesianPlot) X(Classification) X(ClassificationLayer) X(ColorType)     \
  X(CustomLayer) X(DataDescriptor) X(DataElement) X(DataElementGroup) X(DataRequest)            \
  X(DataVariantAnyData) X(DateTime) X(DimensionDescriptor) X(DynamicObject) X(ExecutableAgent)  \
  X(ExportAgent) X(FileDescriptor) X(FileFinder) X(Filename) X(FloatComplex) X(Font)            \
  X(GcpLayer) X(GcpList) X(GeoreferenceDescriptor) X(GraphicElement) X(GraphicLayer)            \
  X(HistogramPlot) X(ImportAgent) X(IntegerComplex) X(LatLonLayer) X(Layer)                     \
  X(MeasurementLayer) X(OrthographicView) X(PerspectiveView) X(PlotView) X(PlotWidget)          \
  X(PolarPlot) X(ProductView) X(ProductWindow) X(Progress) X(PseudocolorLayer)                  \
  X(RasterDataDescriptor) X(RasterElement) X(RasterFileDescriptor) X(RasterLayer)               \
  X(SessionItem) X(SettableSessionItem) X(Signature) X(SignatureDataDescriptor)                 \
  X(SignatureFileDescriptor) X(SignatureLibrary) X(SignaturePlot) X(SignatureSet)               \
  X(SpatialDataView) X(SpatialDataWindow) X(ThresholdLayer) X(TiePointLayer) X(TiePointList)    \
  X(Units) X(View) X(Wavelengths) X(Window) X(WizardObject) X(WorkspaceWindow)

#define KV_FORWARD_DECLARE_CLASS(Name) class Name;
#define KV_DECLARE_CLASS_NAME(Name) KV_DECLARE_CLASS_TYPE_NAME(Name)
KV_TYPE_NAME_CLASSES(KV_FORWARD_DECLARE_CLASS)
KV_TYPE_NAME_CLASSES(KV_DECLARE_CLASS_NAME)
#undef KV_FORWARD_DECLARE_CLASS
#undef KV_DECLARE_CLASS_NAME
