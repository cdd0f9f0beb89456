#pragma once

// Type names of the classes that travel as values, by pointer or in lists: each is named by its
// class name, and T* by the same name. Kept apart from TypeConverter.h because it declares these
// classes in the global namespace, where some platform headers use a few of the same names
// (X11 has typedefs Window and Font): include it only where such a name is asked for.

#include "TypeConverter.h"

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
