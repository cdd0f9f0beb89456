#pragma once

#include "DimensionDescriptor.h"
#include "FileDescriptor.h"
#include "InterleaveFormatTypeEnum.h"

#include <string>
#include <vector>

class Units;

// The file layout of a raster data set: rows, columns and bands as stored, the bytes around
// lines and bands, and the band files when each band has a file of its own.
class RasterFileDescriptor : public FileDescriptor
{
public:
  virtual void setRows(const std::vector<DimensionDescriptor>& rows) = 0;
  virtual const std::vector<DimensionDescriptor>& getRows() const = 0;
  virtual unsigned int getRowCount() const = 0;
  virtual void setColumns(const std::vector<DimensionDescriptor>& columns) = 0;
  virtual const std::vector<DimensionDescriptor>& getColumns() const = 0;
  virtual unsigned int getColumnCount() const = 0;
  virtual void setBands(const std::vector<DimensionDescriptor>& bands) = 0;
  virtual const std::vector<DimensionDescriptor>& getBands() const = 0;
  virtual unsigned int getBandCount() const = 0;

  virtual void setBitsPerElement(unsigned int bits) = 0;
  virtual unsigned int getBitsPerElement() const = 0;
  virtual unsigned int getHeaderBytes() const = 0;
  virtual unsigned int getTrailerBytes() const = 0;
  virtual unsigned int getPrelineBytes() const = 0;
  virtual unsigned int getPostlineBytes() const = 0;
  virtual unsigned int getPrebandBytes() const = 0;
  virtual unsigned int getPostbandBytes() const = 0;

  virtual void setInterleaveFormat(EnumWrapper<InterleaveFormatTypeEnum> format) = 0;
  virtual EnumWrapper<InterleaveFormatTypeEnum> getInterleaveFormat() const = 0;
  // One file per band when not empty.
  virtual std::vector<std::string> getBandFiles() const = 0;

  virtual void setUnits(const Units* units) = 0;
  virtual void setXPixelSize(double size) = 0;
  virtual void setYPixelSize(double size) = 0;
};
