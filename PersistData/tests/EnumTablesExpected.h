/*
 * Holds the expected table contents as plain data, one vector for each enumeration, and two macro
 * lists that tie them to the enumeration types. Code that expands KV_EXPECTED_ENUM_TABLES gets the
 * type, a case name, the vector and a flag for the source of the display texts;
 * KV_EXPECTED_ENUM_TYPE_NAMES pairs types with wrapper names. A vector takes part only through its
 * entry in the first list, so a new enumeration needs both. File types, compression kinds and
 * distance units are not listed here; EnumConversionTest.cpp spells out their texts itself.
 */
#pragma once

// The expected rows of every enumeration table, in table order: value, display text,
// XML text, written out apart from the tables so that the tests read the tables only through
// the conversions.

#include "AoiAddModeEnum.h"
#include "AnimationCycleEnum.h"
#include "AnimationStateEnum.h"
#include "ArcRegionEnum.h"
#include "ArrowStyleEnum.h"
#include "ComplexComponentEnum.h"
#include "DataOriginEnum.h"
#include "DisplayModeEnum.h"
#include "DmsFormatTypeEnum.h"
#include "EncodingTypeEnum.h"
#include "EndianTypeEnum.h"
#include "FillStyleEnum.h"
#include "FrameTypeEnum.h"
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
#include "LocatorStyleEnum.h"
#include "ModeTypeEnum.h"
#include "OrientationTypeEnum.h"
#include "PanLimitTypeEnum.h"
#include "PassAreaEnum.h"
#include "PlotObjectTypeEnum.h"
#include "PlotTypeEnum.h"
#include "PointSymbolTypeEnum.h"
#include "PositionTypeEnum.h"
#include "ProcessingLocationEnum.h"
#include "RasterChannelTypeEnum.h"
#include "RegionUnitsEnum.h"
#include "ScaleTypeEnum.h"
#include "SessionSaveTypeEnum.h"
#include "StretchTypeEnum.h"
#include "SymbolTypeEnum.h"
#include "TextureModeEnum.h"
#include "UnitSystemEnum.h"
#include "UnitTypeEnum.h"
#include "ViewTypeEnum.h"
#include "WavelengthUnitsTypeEnum.h"
#include "WindowSizeTypeEnum.h"
#include "WindowTypeEnum.h"
#include "ReleaseTypeEnum.h"

#include <string>
#include <vector>

// Filled by position, and both texts have the same type, so swapping them still compiles. Keep the
// order value, display text, XML text.
struct ExpectedRow
{
  // A plain number instead of an enumerator: renumbering an enumeration then shows up as a
  // difference instead of changing the expectation along with it.
  long long value;
  // May be empty, as in kExpectedReleaseType, where the display texts do not come from the table.
  std::string display;
  std::string xml;
};

// Both columns are equal here, so these rows cannot show whether a conversion used the right one.
inline const std::vector<ExpectedRow> kExpectedAoiAddMode = {
  {0, "Append", "Append"},
  {1, "Replace", "Replace"},
  {2, "New", "New"},
};

// XML texts are in lower case with underscores, as in "Play Once" and "play_once". Other tables
// follow other styles, so take the XML text from the row and do not derive it from the display
// text.
inline const std::vector<ExpectedRow> kExpectedAnimationCycle = {
  {0, "Play Once", "play_once"},
  {1, "Repeat", "repeat"},
  {2, "Bounce", "bounce"},
};

// Pausing has one value for each direction, so the direction is part of the stored text: 3 is
// "pause_forward" and 4 is "pause_backward".
inline const std::vector<ExpectedRow> kExpectedAnimationState = {
  {0, "Stop", "stop"},
  {1, "Play Forward", "play_forward"},
  {2, "Play Backward", "play_backward"},
  {3, "Pause Forward", "pause_forward"},
  {4, "Pause Backward", "pause_backward"},
};

inline const std::vector<ExpectedRow> kExpectedArcRegion = {
  {0, "Center", "Center"},
  {1, "Chord", "Chord"},
  {2, "Open", "Open"},
};

// The word order differs between the columns: "Small Filled Triangle" is stored as
// "triangleSmallFill". Value 0 shows "No Arrow" but is stored as "none".
inline const std::vector<ExpectedRow> kExpectedArrowStyle = {
  {0, "No Arrow", "none"},
  {1, "Small", "small"},
  {2, "Large", "large"},
  {3, "Small Triangle", "triangleSmall"},
  {4, "Large Triangle", "triangleLarge"},
  {5, "Small Filled Triangle", "triangleSmallFill"},
  {6, "Large Filled Triangle", "triangleLargeFill"},
  {7, "Diamond", "diamond"},
  {8, "Filled Diamond", "diamondFill"},
};

// Only value 2 differs between the columns: the XML text drops the hyphen and the capital P.
inline const std::vector<ExpectedRow> kExpectedComplexComponent = {
  {0, "Magnitude", "Magnitude"},
  {1, "Phase", "Phase"},
  {2, "In-Phase", "Inphase"},
  {3, "Quadrature", "Quadrature"},
};

// Even the display texts are written without a space, so both columns are equal.
inline const std::vector<ExpectedRow> kExpectedDataOrigin = {
  {0, "LowerLeft", "LowerLeft"},
  {1, "UpperLeft", "UpperLeft"},
};

// The columns differ in letter case alone, which is enough to keep them apart where lookup is
// exact.
inline const std::vector<ExpectedRow> kExpectedDisplayMode = {
  {0, "Grayscale", "grayscale"},
  {1, "RGB", "rgb"},
};

// The degree sign is given as its two UTF-8 bytes, so the result does not depend on the encoding
// of the source. A hex escape takes in every hex digit that follows it; here a space ends it. The
// XML texts are plain words without any symbols.
inline const std::vector<ExpectedRow> kExpectedDmsFormatType = {
  {0, "DD\xC2\xB0 MM' SS.SS\"", "Full"},
  {1, "DD.ddd", "DecimalDegrees"},
  {2, "DD\xC2\xB0 MM.MM'", "DegreesMinutes"},
};

// Rows are not in order of value: the first holds 1 and the second 0, with unsigned before signed
// for each integer size. Code that compares rows must go by position in the list and must not use
// the value as an index.
inline const std::vector<ExpectedRow> kExpectedEncodingType = {
  {1, "Unsigned 1 Byte", "INT1UBYTE"},
  {0, "Signed 1 Byte", "INT1SBYTE"},
  {3, "Unsigned 2 Bytes", "INT2UBYTES"},
  {2, "Signed 2 Bytes", "INT2SBYTES"},
  {6, "Unsigned 4 Bytes", "INT4UBYTES"},
  {5, "Signed 4 Bytes", "INT4SBYTES"},
  {4, "Integer Complex", "INT4SCOMPLEX"},
  {7, "Float 4 Bytes", "FLT4BYTES"},
  {8, "Float Complex", "FLT8COMPLEX"},
  {9, "Float 8 Bytes", "FLT8BYTES"},
};

// Only the capital letter separates the two forms.
inline const std::vector<ExpectedRow> kExpectedEndianType = {
  {0, "Big", "big"},
  {1, "Little", "little"},
};

inline const std::vector<ExpectedRow> kExpectedFillStyle = {
  {0, "Solid", "Solid"},
  {1, "Hatch", "Hatch"},
  {2, "Empty", "Empty"},
};

// XML texts begin in lower case and join words by capitals: "Elapsed Time" becomes "elapsedTime",
// while "ID" becomes "id".
inline const std::vector<ExpectedRow> kExpectedFrameType = {
  {0, "ID", "id"},
  {1, "Time", "time"},
  {2, "Elapsed Time", "elapsedTime"},
};

// "NoDraw" is one word in both columns, including the one shown to the user.
inline const std::vector<ExpectedRow> kExpectedGcpSymbol = {
  {0, "X", "X"},
  {1, "Plus", "Plus"},
  {2, "NoDraw", "NoDraw"},
};

// Value 0 shows the long form and stores the short one, "Lat/Lon". In kExpectedGraphicObjectType
// the long form "Latitude/Longitude" is an XML text, so neither spelling belongs to one column
// throughout.
inline const std::vector<ExpectedRow> kExpectedGeocoordType = {
  {0, "Latitude/Longitude", "Lat/Lon"},
  {1, "UTM", "UTM"},
  {2, "MGRS", "MGRS"},
};

// The values run from 0 to 30 without a gap but in mixed order, beginning with 8, 3, 25. The XML
// texts keep their spaces. The columns differ in three rows: 19 is "Lat/Lon Insert" and
// "Latitude/Longitude", 23 is "Point" and "Multipoint", and 18 is "Plot Image" and "Widget Image".
inline const std::vector<ExpectedRow> kExpectedGraphicObjectType = {
  {8, "Arc", "Arc"},
  {3, "Arrow", "Arrow"},
  {25, "Bitmask", "Bitmask"},
  {15, "CGM", "CGM"},
  {29, "Column", "Column"},
  {21, "East Arrow", "East Arrow"},
  {6, "Ellipse", "Ellipse"},
  {17, "File Image", "File Image"},
  {2, "Frame Label", "Frame Label"},
  {12, "Group", "Group"},
  {26, "Horizontal Line", "Horizontal Line"},
  {19, "Lat/Lon Insert", "Latitude/Longitude"},
  {0, "Line", "Line"},
  {24, "Measurement", "Measurement"},
  {9, "Move", "Move"},
  {23, "Point", "Multipoint"},
  {20, "North Arrow", "North Arrow"},
  {14, "Polygon", "Polygon"},
  {13, "Polyline", "Polyline"},
  {16, "Image", "Image"},
  {4, "Rectangle", "Rectangle"},
  {10, "Rotate", "Rotate"},
  {7, "Rounded Rectangle", "Rounded Rectangle"},
  {28, "Row", "Row"},
  {11, "Scale Bar", "Scale Bar"},
  {1, "Text", "Text"},
  {30, "Trail", "Trail"},
  {5, "Triangle", "Triangle"},
  {22, "View", "View"},
  {27, "Vertical Line", "Vertical Line"},
  {18, "Plot Image", "Widget Image"},
};

inline const std::vector<ExpectedRow> kExpectedInsetZoomMode = {
  {0, "Absolute", "Absolute"},
  {1, "Relative", "Relative"},
};

// Listed by descending value, 2 to 0, which puts the texts in alphabetical order.
inline const std::vector<ExpectedRow> kExpectedInterleaveFormatType = {
  {2, "BIL", "BIL"},
  {1, "BIP", "BIP"},
  {0, "BSQ", "BSQ"},
};

// "Nearest Neighbor" keeps its space even as XML text, unlike "NearestNeighbor" in
// kExpectedTextureMode. The two spellings cannot be exchanged between the enumerations.
inline const std::vector<ExpectedRow> kExpectedInterpolationType = {
  {0, "Nearest Neighbor", "Nearest Neighbor"},
  {1, "Bilinear", "Bilinear"},
  {2, "Bicubic", "Bicubic"},
  {3, "Area", "Area"},
  {4, "Lanczos4", "Lanczos4"},
};

// Value 3 stands second, directly after 0, so sorting these rows by value would change the
// expected order.
inline const std::vector<ExpectedRow> kExpectedLatLonStyle = {
  {0, "Solid", "Solid"},
  {3, "Dashed", "Dashed"},
  {1, "Crosshair", "Crosshair"},
  {2, "None", "None"},
};

// XML texts end in "Layer" and are not always the display text plus that ending: "GCP List" is
// stored as "GcpLayer" and "Tie Point List" as "TiePointLayer". Value 7 comes before 6 in the
// table order.
inline const std::vector<ExpectedRow> kExpectedLayerType = {
  {0, "Annotation", "AnnotationLayer"},
  {1, "AOI", "AoiLayer"},
  {2, "Contour Map", "ContourMapLayer"},
  {3, "GCP List", "GcpLayer"},
  {4, "Graphic", "GraphicLayer"},
  {5, "Latitude/Longtitude", "LatitudeLongitudeLayer"},
  {7, "Pseudocolor", "PseudocolorLayer"},
  {6, "Raster", "RasterLayer"},
  {8, "Threshold", "ThresholdLayer"},
  {9, "Tie Point List", "TiePointLayer"},
  {10, "Custom Layer", "CustomLayer"},
};

// The XML texts drop the hyphens: "Dash-Dot-Dot" becomes "DashDotDot".
inline const std::vector<ExpectedRow> kExpectedLineStyle = {
  {0, "Solid", "Solid"},
  {1, "Dashed", "Dashed"},
  {2, "Dot", "Dot"},
  {3, "Dash-Dot", "DashDot"},
  {4, "Dash-Dot-Dot", "DashDotDot"},
};

// The XML text is the display text without its space in all four rows.
inline const std::vector<ExpectedRow> kExpectedLinkType = {
  {0, "No Link", "NoLink"},
  {1, "Automatic Link", "AutomaticLink"},
  {2, "Mirrored Link", "MirroredLink"},
  {3, "Geocoord Link", "GeocoordLink"},
};

// Values start at 1, so 0 has no row here and a zero-initialised value has no text to expect. The
// type is nested in Locator, and it has no entry in the list of wrapper type names.
inline const std::vector<ExpectedRow> kExpectedLocatorStyle = {
  {1, "Horizontal", "horizontal"},
  {2, "Vertical", "vertical"},
  {3, "Crosshair", "crosshair"},
};

// "AOIMove" keeps the capitals of the abbreviation, whereas kExpectedLayerType stores "AoiLayer".
inline const std::vector<ExpectedRow> kExpectedModeType = {
  {0, "Draw", "Draw"},
  {1, "Erase", "Erase"},
  {2, "Toggle", "Toggle"},
  {3, "AOI Move", "AOIMove"},
};

inline const std::vector<ExpectedRow> kExpectedOrientationType = {
  {0, "Horizontal", "horizontal"},
  {1, "Vertical", "vertical"},
};

// The XML texts cannot be worked out from the display texts: "Limit To Extents of All Layers" is
// stored as "MaxExtents".
inline const std::vector<ExpectedRow> kExpectedPanLimitType = {
  {0, "No Limit", "NoLimit"},
  {1, "Limit To Cube Extents", "CubeExtents"},
  {2, "Limit To Extents of All Layers", "MaxExtents"},
};

// The display texts describe a comparison and the XML texts a position: "Less Than" is "Lower",
// "Greater Than" is "Upper" and "Between" is "Middle". Only "Outside" is the same in both.
inline const std::vector<ExpectedRow> kExpectedPassArea = {
  {0, "Less Than", "Lower"},
  {1, "Greater Than", "Upper"},
  {2, "Between", "Middle"},
  {3, "Outside", "Outside"},
};

// Each XML text is the display text with its spaces removed, for example "Point Set" and
// "PointSet".
inline const std::vector<ExpectedRow> kExpectedPlotObjectType = {
  {0, "Curve", "Curve"},
  {1, "Curve Collection", "CurveCollection"},
  {2, "Histogram", "Histogram"},
  {3, "Locator", "Locator"},
  {4, "Region", "Region"},
  {5, "Point", "Point"},
  {6, "Point Set", "PointSet"},
  {7, "Arrow", "Arrow"},
  {8, "Axis", "Axis"},
  {9, "Cartesian Gridlines", "CartesianGridlines"},
  {10, "Text", "Text"},
  {11, "Plot Group", "PlotGroup"},
  {12, "Polar Gridlines", "PolarGridlines"},
  {13, "Polygon", "Polygon"},
};

// "Histogram" is value 1 here but 2 in kExpectedPlotObjectType, so a text has a meaning only
// together with its enumeration.
inline const std::vector<ExpectedRow> kExpectedPlotType = {
  {0, "Cartesian", "Cartesian"},
  {1, "Histogram", "Histogram"},
  {2, "Signature", "Signature"},
  {3, "Polar", "Polar"},
};

// Values 0 to 15 repeat the rows of kExpectedSymbolType in all three columns; keep the two in step
// if a shared row changes. Display texts show the mark itself where XML uses a word, so "+" is
// stored as "crosshair". For values 1 to 7, adding 8 gives the bordered form: 2 is "crosshair" and
// 10 is "boxCrosshair". "\\" in the source is a single backslash in the text.
inline const std::vector<ExpectedRow> kExpectedPointSymbolType = {
  {0, "Solid", "solid"},
  {1, "X", "x"},
  {2, "+", "crosshair"},
  {3, "*", "asterisk"},
  {4, "-", "horizontalLine"},
  {5, "|", "verticalLine"},
  {6, "/", "forwardSlash"},
  {7, "\\", "backSlash"},
  {8, "Border", "box"},
  {9, "Bordered X", "boxX"},
  {10, "Bordered +", "boxCrosshair"},
  {11, "Bordered *", "boxAsterisk"},
  {12, "Bordered -", "boxHorizontalLine"},
  {13, "Bordered |", "boxVerticalLine"},
  {14, "Bordered /", "boxForwardSlash"},
  {15, "Bordered \\", "boxBackSlash"},
  {16, "Diamond", "diamond"},
  {17, "Filled Diamond", "filledDiamond"},
  {18, "Diamond +", "diamondCrosshair"},
  {19, "Triangle", "triangle"},
  {20, "Filled Triangle", "filledTriangle"},
  {21, "Right Triangle", "rightTriangle"},
  {22, "Filled Right Triangle", "filledRightTriangle"},
  {23, "Left Triangle", "leftTriangle"},
  {24, "Filled Left Triangle", "filledLeftTriangle"},
  {25, "Down Triangle", "downTriangle"},
  {26, "Filled Down Triangle", "filledDownTriangle"},
  {27, "Circle", "circle"},
  {28, "Filled Circle", "filledCircle"},
  {29, "Octagon", "octagon"},
  {30, "Filled Octagon", "filledOctagon"},
  {31, "Octagon +", "octagonCrosshair"},
};

// Value 4 stands third, between 1 and 2. Its XML text is just "Center", while the other four spell
// out both positions.
inline const std::vector<ExpectedRow> kExpectedPositionType = {
  {0, "Top Left/Bottom Left", "TopLeftBottomLeft"},
  {1, "Top Left/Bottom Right", "TopLeftBottomRight"},
  {4, "Top Center/Bottom Center", "Center"},
  {2, "Top Right/Bottom Left", "TopRightBottomLeft"},
  {3, "Top Right/Bottom Right", "TopRightBottomRight"},
};

// The read-only form has the lower value of the two disk rows: 1 is "onDiskReadOnly" and 2 is
// "onDisk".
inline const std::vector<ExpectedRow> kExpectedProcessingLocation = {
  {0, "In Memory", "inMemory"},
  {1, "On Disk (Read-Only)", "onDiskReadOnly"},
  {2, "On Disk", "onDisk"},
};

inline const std::vector<ExpectedRow> kExpectedRasterChannelType = {
  {0, "Gray", "gray"},
  {1, "Red", "red"},
  {2, "Green", "green"},
  {3, "Blue", "blue"},
};

// Two XML texts are shortened: "Raw Value" to "Raw" and "Standard Deviation" to "StdDev".
inline const std::vector<ExpectedRow> kExpectedRegionUnits = {
  {0, "Raw Value", "Raw"},
  {1, "Percentage", "Percentage"},
  {2, "Percentile", "Percentile"},
  {3, "Standard Deviation", "StdDev"},
};

// The XML texts are in lower case, whereas kExpectedStretchType stores "Linear" and "Logarithmic"
// with capitals for the same display texts.
inline const std::vector<ExpectedRow> kExpectedScaleType = {
  {0, "Linear", "linear"},
  {1, "Logarithmic", "logarithmic"},
};

// "Don't Save" loses both its apostrophe and its space in the XML text.
inline const std::vector<ExpectedRow> kExpectedSessionSaveType = {
  {0, "Auto", "Auto"},
  {1, "Don't Save", "DontSave"},
  {2, "Query", "Query"},
};

// Value 3 is stored as "Equalization" alone, without the first word of its display text.
inline const std::vector<ExpectedRow> kExpectedStretchType = {
  {0, "Linear", "Linear"},
  {1, "Logarithmic", "Logarithmic"},
  {2, "Exponential", "Exponential"},
  {3, "Histogram Equalization", "Equalization"},
};

// The same sixteen rows open kExpectedPointSymbolType, but this is a separate enumeration with its
// own table, so both lists must be checked.
inline const std::vector<ExpectedRow> kExpectedSymbolType = {
  {0, "Solid", "solid"},
  {1, "X", "x"},
  {2, "+", "crosshair"},
  {3, "*", "asterisk"},
  {4, "-", "horizontalLine"},
  {5, "|", "verticalLine"},
  {6, "/", "forwardSlash"},
  {7, "\\", "backSlash"},
  {8, "Border", "box"},
  {9, "Bordered X", "boxX"},
  {10, "Bordered +", "boxCrosshair"},
  {11, "Bordered *", "boxAsterisk"},
  {12, "Bordered -", "boxHorizontalLine"},
  {13, "Bordered |", "boxVerticalLine"},
  {14, "Bordered /", "boxForwardSlash"},
  {15, "Bordered \\", "boxBackSlash"},
};

inline const std::vector<ExpectedRow> kExpectedTextureMode = {
  {0, "Linear", "Linear"},
  {1, "NearestNeighbor", "NearestNeighbor"},
};

// Values start at 100, so they cannot serve as positions in the list. The XML texts are
// abbreviations, such as "f-kft" for "feet/kilofeet".
inline const std::vector<ExpectedRow> kExpectedUnitSystem = {
  {100, "meters/kilometers", "m-km"},
  {101, "feet/kilofeet", "f-kft"},
  {102, "feet/miles", "f-mi"},
};

// Both columns are equal, so the XML texts contain spaces, as in "Digital Number".
inline const std::vector<ExpectedRow> kExpectedUnitType = {
  {0, "Radiance", "Radiance"},
  {1, "Reflectance", "Reflectance"},
  {2, "Emissivity", "Emissivity"},
  {3, "Digital Number", "Digital Number"},
  {4, "Custom", "Custom"},
  {5, "Reflectance Factor", "Reflectance Factor"},
  {6, "Transmittance", "Transmittance"},
  {7, "Absorptance", "Absorptance"},
  {8, "Absorbance", "Absorbance"},
  {9, "Distance", "Distance"},
};

// The XML texts keep their spaces here, while kExpectedWindowType removes them: "Product View"
// against "ProductWindow".
inline const std::vector<ExpectedRow> kExpectedViewType = {
  {0, "Spatial Data View", "Spatial Data View"},
  {1, "Product View", "Product View"},
  {2, "Plot View", "Plot View"},
};

// Only value 2 differs between the columns, by the space that its XML text drops.
inline const std::vector<ExpectedRow> kExpectedWavelengthUnitsType = {
  {0, "Microns", "Microns"},
  {1, "Nanometers", "Nanometers"},
  {2, "Inverse Centimeters", "InverseCentimeters"},
};

inline const std::vector<ExpectedRow> kExpectedWindowSizeType = {
  {0, "Fixed", "Fixed"},
  {1, "Maximized", "Maximized"},
  {2, "Percentage", "Percentage"},
};

// Two XML texts carry more than the display text: "Dock Window" is stored as "ICEDockWindow" and
// "Toolbar" as "ToolbarWindow".
inline const std::vector<ExpectedRow> kExpectedWindowType = {
  {0, "Workspace Window", "WorkspaceWindow"},
  {1, "Spatial Data Window", "SpatialDataWindow"},
  {2, "Product Window", "ProductWindow"},
  {3, "Dock Window", "ICEDockWindow"},
  {4, "Toolbar", "ToolbarWindow"},
};

// The display column is empty on purpose of the comparison: this is the one entry marked false in
// KV_EXPECTED_ENUM_TABLES, so its display texts do not come from the table and must not be checked
// against these rows. The XML texts are checked as usual, for example 5 with "rd".
inline const std::vector<ExpectedRow> kExpectedReleaseType = {
  {0, "", "normal"},
  {1, "", "demo"},
  {2, "", "training"},
  {3, "", "testing"},
  {4, "", "prototype"},
  {5, "", "rd"},
};

// X(enumeration, case name, expected rows, display texts come from the table)
#define KV_EXPECTED_ENUM_TABLES(X) \
  X(AoiAddModeEnum, AoiAddMode, kExpectedAoiAddMode, true) \
  X(AnimationCycleEnum, AnimationCycle, kExpectedAnimationCycle, true) \
  X(AnimationStateEnum, AnimationState, kExpectedAnimationState, true) \
  X(ArcRegionEnum, ArcRegion, kExpectedArcRegion, true) \
  X(ArrowStyleEnum, ArrowStyle, kExpectedArrowStyle, true) \
  X(ComplexComponentEnum, ComplexComponent, kExpectedComplexComponent, true) \
  X(DataOriginEnum, DataOrigin, kExpectedDataOrigin, true) \
  X(DisplayModeEnum, DisplayMode, kExpectedDisplayMode, true) \
  X(DmsFormatTypeEnum, DmsFormatType, kExpectedDmsFormatType, true) \
  X(EncodingTypeEnum, EncodingType, kExpectedEncodingType, true) \
  X(EndianTypeEnum, EndianType, kExpectedEndianType, true) \
  X(FillStyleEnum, FillStyle, kExpectedFillStyle, true) \
  X(FrameTypeEnum, FrameType, kExpectedFrameType, true) \
  X(GcpSymbolEnum, GcpSymbol, kExpectedGcpSymbol, true) \
  X(GeocoordTypeEnum, GeocoordType, kExpectedGeocoordType, true) \
  X(GraphicObjectTypeEnum, GraphicObjectType, kExpectedGraphicObjectType, true) \
  X(InsetZoomModeEnum, InsetZoomMode, kExpectedInsetZoomMode, true) \
  X(InterleaveFormatTypeEnum, InterleaveFormatType, kExpectedInterleaveFormatType, true) \
  X(InterpolationTypeEnum, InterpolationType, kExpectedInterpolationType, true) \
  X(LatLonStyleEnum, LatLonStyle, kExpectedLatLonStyle, true) \
  X(LayerTypeEnum, LayerType, kExpectedLayerType, true) \
  X(LineStyleEnum, LineStyle, kExpectedLineStyle, true) \
  X(LinkTypeEnum, LinkType, kExpectedLinkType, true) \
  X(Locator::LocatorStyleEnum, LocatorStyle, kExpectedLocatorStyle, true) \
  X(ModeTypeEnum, ModeType, kExpectedModeType, true) \
  X(OrientationTypeEnum, OrientationType, kExpectedOrientationType, true) \
  X(PanLimitTypeEnum, PanLimitType, kExpectedPanLimitType, true) \
  X(PassAreaEnum, PassArea, kExpectedPassArea, true) \
  X(PlotObjectTypeEnum, PlotObjectType, kExpectedPlotObjectType, true) \
  X(PlotTypeEnum, PlotType, kExpectedPlotType, true) \
  X(Point::PointSymbolTypeEnum, PointSymbolType, kExpectedPointSymbolType, true) \
  X(PositionTypeEnum, PositionType, kExpectedPositionType, true) \
  X(ProcessingLocationEnum, ProcessingLocation, kExpectedProcessingLocation, true) \
  X(RasterChannelTypeEnum, RasterChannelType, kExpectedRasterChannelType, true) \
  X(RegionUnitsEnum, RegionUnits, kExpectedRegionUnits, true) \
  X(ScaleTypeEnum, ScaleType, kExpectedScaleType, true) \
  X(SessionSaveTypeEnum, SessionSaveType, kExpectedSessionSaveType, true) \
  X(StretchTypeEnum, StretchType, kExpectedStretchType, true) \
  X(SymbolTypeEnum, SymbolType, kExpectedSymbolType, true) \
  X(TextureModeEnum, TextureMode, kExpectedTextureMode, true) \
  X(UnitSystemEnum, UnitSystem, kExpectedUnitSystem, true) \
  X(UnitTypeEnum, UnitType, kExpectedUnitType, true) \
  X(ViewTypeEnum, ViewType, kExpectedViewType, true) \
  X(WavelengthUnitsTypeEnum, WavelengthUnitsType, kExpectedWavelengthUnitsType, true) \
  X(WindowSizeTypeEnum, WindowSizeType, kExpectedWindowSizeType, true) \
  X(WindowTypeEnum, WindowType, kExpectedWindowType, true) \
  X(ReleaseTypeEnum, ReleaseType, kExpectedReleaseType, false)

// X(enumeration, type name of its wrapper), for the enumerations whose wrapper has one
#define KV_EXPECTED_ENUM_TYPE_NAMES(X) \
  X(AnimationCycleEnum, "AnimationCycle") \
  X(AnimationStateEnum, "AnimationState") \
  X(ArcRegionEnum, "ArcRegion") \
  X(ComplexComponentEnum, "ComplexComponent") \
  X(DataOriginEnum, "DataOrigin") \
  X(DisplayModeEnum, "DisplayMode") \
  X(DmsFormatTypeEnum, "DmsFormatType") \
  X(EncodingTypeEnum, "EncodingType") \
  X(EndianTypeEnum, "EndianType") \
  X(FillStyleEnum, "FillStyle") \
  X(GcpSymbolEnum, "GcpSymbol") \
  X(GeocoordTypeEnum, "GeocoordType") \
  X(GraphicObjectTypeEnum, "GraphicObjectType") \
  X(InsetZoomModeEnum, "InsetZoomMode") \
  X(InterleaveFormatTypeEnum, "InterleaveFormatType") \
  X(InterpolationTypeEnum, "InterpolationType") \
  X(LatLonStyleEnum, "LatLonStyle") \
  X(LayerTypeEnum, "LayerType") \
  X(LineStyleEnum, "LineStyle") \
  X(LinkTypeEnum, "LinkType") \
  X(PanLimitTypeEnum, "PanLimitType") \
  X(PassAreaEnum, "PassArea") \
  X(PlotObjectTypeEnum, "PlotObjectType") \
  X(Point::PointSymbolTypeEnum, "Point::PointSymbolType") \
  X(PositionTypeEnum, "PositionType") \
  X(ProcessingLocationEnum, "ProcessingLocation") \
  X(RasterChannelTypeEnum, "RasterChannelType") \
  X(RegionUnitsEnum, "RegionUnits") \
  X(SessionSaveTypeEnum, "SessionSaveType") \
  X(StretchTypeEnum, "StretchType") \
  X(SymbolTypeEnum, "SymbolType") \
  X(UnitSystemEnum, "UnitSystem") \
  X(UnitTypeEnum, "UnitType") \
  X(WavelengthUnitsTypeEnum, "WavelengthUnitsType") \
  X(WindowSizeTypeEnum, "WindowSizeType") \
  X(WindowTypeEnum, "WindowType") \
  X(ReleaseTypeEnum, "ReleaseType")
