#pragma once

#include "DataAccessor.h"
#include "DataElement.h"
#include "RasterDataDescriptor.h"

class DataRequest;

// An element that holds a raster data set, reached through data accessors.
class RasterElement : public DataElement
{
public:
  // May be null.
  RasterDataDescriptor* getDataDescriptor() override = 0;
  const RasterDataDescriptor* getDataDescriptor() const override = 0;

  // An accessor for the request, which the element takes over (null for the whole data set).
  virtual DataAccessor getDataAccessor(DataRequest* request) = 0;
  virtual DataAccessor getDataAccessor(DataRequest* request) const = 0;

  // Creates the storage the descriptor asks for.
  virtual bool createDefaultPager() = 0;
  // Takes caller-supplied data; with takeOwnership the element frees it.
  virtual bool setRawData(void* data, bool takeOwnership) = 0;
  // Tells the observers that the data changed.
  virtual void updateData() = 0;

  // Loads into the cursor the page that holds its current absolute position (page start row
  // plus current row, page start column plus current column): page base, rows in page, page
  // start row and column, row and column sizes. The cursor then resets its current row and row
  // offset.
  virtual void incrementDataAccessor(DataAccessorImpl& cursor) = 0;
};
