#include "GraphicObjectTypeEnum.h"

const StringUtilities::EnumMapping<GraphicObjectTypeEnum>&
StringUtilities::getGraphicObjectTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<GraphicObjectTypeEnum> rows = {
    {GRAPHIC_OBJECT_TYPE_ARC,               "Arc",               "Arc"},
    {GRAPHIC_OBJECT_TYPE_ARROW,             "Arrow",             "Arrow"},
    {GRAPHIC_OBJECT_TYPE_BITMASK,           "Bitmask",           "Bitmask"},
    {GRAPHIC_OBJECT_TYPE_CGM,               "CGM",               "CGM"},
    {GRAPHIC_OBJECT_TYPE_COLUMN,            "Column",            "Column"},
    {GRAPHIC_OBJECT_TYPE_EAST_ARROW,        "East Arrow",        "East Arrow"},
    {GRAPHIC_OBJECT_TYPE_ELLIPSE,           "Ellipse",           "Ellipse"},
    {GRAPHIC_OBJECT_TYPE_FILE_IMAGE,        "File Image",        "File Image"},
    {GRAPHIC_OBJECT_TYPE_FRAME_LABEL,       "Frame Label",       "Frame Label"},
    {GRAPHIC_OBJECT_TYPE_GROUP,             "Group",             "Group"},
    {GRAPHIC_OBJECT_TYPE_HORIZONTAL_LINE,   "Horizontal Line",   "Horizontal Line"},
    {GRAPHIC_OBJECT_TYPE_LATLON_INSERT,     "Lat/Lon Insert",    "Latitude/Longitude"},
    {GRAPHIC_OBJECT_TYPE_LINE,              "Line",              "Line"},
    {GRAPHIC_OBJECT_TYPE_MEASUREMENT,       "Measurement",       "Measurement"},
    {GRAPHIC_OBJECT_TYPE_MOVE,              "Move",              "Move"},
    {GRAPHIC_OBJECT_TYPE_MULTIPOINT,        "Point",             "Multipoint"},
    {GRAPHIC_OBJECT_TYPE_NORTH_ARROW,       "North Arrow",       "North Arrow"},
    {GRAPHIC_OBJECT_TYPE_POLYGON,           "Polygon",           "Polygon"},
    {GRAPHIC_OBJECT_TYPE_POLYLINE,          "Polyline",          "Polyline"},
    {GRAPHIC_OBJECT_TYPE_RASTER_IMAGE,      "Image",             "Image"},
    {GRAPHIC_OBJECT_TYPE_RECTANGLE,         "Rectangle",         "Rectangle"},
    {GRAPHIC_OBJECT_TYPE_ROTATE,            "Rotate",            "Rotate"},
    {GRAPHIC_OBJECT_TYPE_ROUNDED_RECTANGLE, "Rounded Rectangle", "Rounded Rectangle"},
    {GRAPHIC_OBJECT_TYPE_ROW,               "Row",               "Row"},
    {GRAPHIC_OBJECT_TYPE_SCALE_BAR,         "Scale Bar",         "Scale Bar"},
    {GRAPHIC_OBJECT_TYPE_TEXT,              "Text",              "Text"},
    {GRAPHIC_OBJECT_TYPE_TRAIL,             "Trail",             "Trail"},
    {GRAPHIC_OBJECT_TYPE_TRIANGLE,          "Triangle",          "Triangle"},
    {GRAPHIC_OBJECT_TYPE_VIEW,              "View",              "View"},
    {GRAPHIC_OBJECT_TYPE_VERTICAL_LINE,     "Vertical Line",     "Vertical Line"},
    {GRAPHIC_OBJECT_TYPE_WIDGET_IMAGE,      "Plot Image",        "Widget Image"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<GraphicObjectTypeEnum>, "GraphicObjectType")
