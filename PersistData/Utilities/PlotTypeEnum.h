#pragma once

// The kind of a plot.

#include "EnumConversion.h"

enum PlotTypeEnum : int
{
  PLOT_TYPE_CARTESIAN = 0,
  PLOT_TYPE_HISTOGRAM = 1,
  PLOT_TYPE_SIGNATURE = 2,
  PLOT_TYPE_POLAR = 3,
};

KV_ENUM_TABLE(PlotTypeEnum, getPlotTypeMapping)
