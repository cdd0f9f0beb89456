#pragma once

#include "DimensionDescriptor.h"

// Which rows, columns and bands a data accessor reaches, how many of each it holds at once, and
// whether it writes.
class DataRequest
{
public:
  virtual ~DataRequest() {}

  virtual void setRows(DimensionDescriptor start, DimensionDescriptor stop, unsigned int count) = 0;
  virtual void setColumns(DimensionDescriptor start, DimensionDescriptor stop,
                          unsigned int count) = 0;
  virtual void setBands(DimensionDescriptor start, DimensionDescriptor stop, unsigned int count) = 0;
  virtual void setWritable(bool writable) = 0;
};
