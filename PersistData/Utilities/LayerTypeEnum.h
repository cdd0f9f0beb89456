#pragma once

// The kind of a layer of a spatial view.
// The display text of the latitude/longitude layer is spelled "Longtitude" and is matched as
// it stands; its XML text is spelled "Longitude".

#include "EnumConversion.h"
#include "TypeConverter.h"

enum LayerTypeEnum : int
{
  LAYER_TYPE_ANNOTATION = 0,
  LAYER_TYPE_AOI = 1,
  LAYER_TYPE_CONTOUR_MAP = 2,
  LAYER_TYPE_GCP = 3,
  LAYER_TYPE_GRAPHIC = 4,
  LAYER_TYPE_LAT_LONG = 5,
  LAYER_TYPE_RASTER = 6,
  LAYER_TYPE_PSEUDOCOLOR = 7,
  LAYER_TYPE_THRESHOLD = 8,
  LAYER_TYPE_TIEPOINT = 9,
  LAYER_TYPE_CUSTOM = 10,
};

KV_ENUM_TABLE(LayerTypeEnum, getLayerTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<LayerTypeEnum>)
