#pragma once

#include "DataDescriptor.h"
#include "DimensionDescriptor.h"
#include "EncodingTypeEnum.h"
#include "InterleaveFormatTypeEnum.h"

#include <vector>

class BadValues;
class Units;

// The descriptor of a raster data set: its rows, columns and bands as loaded, its data type,
// layout, bad values, pixel sizes and units.
class RasterDataDescriptor : public DataDescriptor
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

  // The band with that original number, or a default descriptor when there is none.
  virtual DimensionDescriptor getOriginalBand(unsigned int originalNumber) const = 0;
  // The band at that active position, or a default descriptor when there is none.
  virtual DimensionDescriptor getActiveBand(unsigned int activeNumber) const = 0;

  virtual void setDataType(EnumWrapper<EncodingTypeEnum> dataType) = 0;
  virtual EnumWrapper<EncodingTypeEnum> getDataType() const = 0;
  virtual void setValidDataTypes(const std::vector<EnumWrapper<EncodingTypeEnum>>& types) = 0;
  virtual std::vector<EnumWrapper<EncodingTypeEnum>> getValidDataTypes() const = 0;
  virtual unsigned int getBytesPerElement() const = 0;

  virtual void setBadValues(const std::vector<int>& values) = 0;
  // May be null; when there is one, it holds the bad values.
  virtual BadValues* getBadValues() = 0;

  virtual void setInterleaveFormat(EnumWrapper<InterleaveFormatTypeEnum> format) = 0;
  virtual EnumWrapper<InterleaveFormatTypeEnum> getInterleaveFormat() const = 0;

  virtual double getXPixelSize() const = 0;
  virtual double getYPixelSize() const = 0;
  virtual Units* getUnits() = 0;
  virtual const Units* getUnits() const = 0;
};
