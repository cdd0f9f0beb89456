#include "LayerTypeEnum.h"

const StringUtilities::EnumMapping<LayerTypeEnum>& StringUtilities::getLayerTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<LayerTypeEnum> rows = {
    {LAYER_TYPE_ANNOTATION,  "Annotation",          "AnnotationLayer"},
    {LAYER_TYPE_AOI,         "AOI",                 "AoiLayer"},
    {LAYER_TYPE_CONTOUR_MAP, "Contour Map",         "ContourMapLayer"},
    {LAYER_TYPE_GCP,         "GCP List",            "GcpLayer"},
    {LAYER_TYPE_GRAPHIC,     "Graphic",             "GraphicLayer"},
    {LAYER_TYPE_LAT_LONG,    "Latitude/Longtitude", "LatitudeLongitudeLayer"},
    {LAYER_TYPE_PSEUDOCOLOR, "Pseudocolor",         "PseudocolorLayer"},
    {LAYER_TYPE_RASTER,      "Raster",              "RasterLayer"},
    {LAYER_TYPE_THRESHOLD,   "Threshold",           "ThresholdLayer"},
    {LAYER_TYPE_TIEPOINT,    "Tie Point List",      "TiePointLayer"},
    {LAYER_TYPE_CUSTOM,      "Custom Layer",        "CustomLayer"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<LayerTypeEnum>, "LayerType")
