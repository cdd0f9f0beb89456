#include "PlotObjectTypeEnum.h"

const StringUtilities::EnumMapping<PlotObjectTypeEnum>& StringUtilities::getPlotObjectTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<PlotObjectTypeEnum> rows = {
    {PLOT_OBJECT_TYPE_CURVE,               "Curve",               "Curve"},
    {PLOT_OBJECT_TYPE_CURVE_COLLECTION,    "Curve Collection",    "CurveCollection"},
    {PLOT_OBJECT_TYPE_HISTOGRAM,           "Histogram",           "Histogram"},
    {PLOT_OBJECT_TYPE_LOCATOR,             "Locator",             "Locator"},
    {PLOT_OBJECT_TYPE_REGION,              "Region",              "Region"},
    {PLOT_OBJECT_TYPE_POINT,               "Point",               "Point"},
    {PLOT_OBJECT_TYPE_POINT_SET,           "Point Set",           "PointSet"},
    {PLOT_OBJECT_TYPE_ARROW,               "Arrow",               "Arrow"},
    {PLOT_OBJECT_TYPE_AXIS,                "Axis",                "Axis"},
    {PLOT_OBJECT_TYPE_CARTESIAN_GRIDLINES, "Cartesian Gridlines", "CartesianGridlines"},
    {PLOT_OBJECT_TYPE_TEXT,                "Text",                "Text"},
    {PLOT_OBJECT_TYPE_PLOT_GROUP,          "Plot Group",          "PlotGroup"},
    {PLOT_OBJECT_TYPE_POLAR_GRIDLINES,     "Polar Gridlines",     "PolarGridlines"},
    {PLOT_OBJECT_TYPE_POLYGON,             "Polygon",             "Polygon"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<PlotObjectTypeEnum>, "PlotObjectType")
