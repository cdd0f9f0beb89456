/*
 * Moves reference-counted handles over a shared cursor that points into one page of raster data.
 * Copies of a handle share position as well as page, so moving one moves them all. Row moves end
 * in updateIfNeeded(), which asks the raster element for another page once the row leaves the
 * current one; column moves alone never do.
 */
#include "DataAccessor.h"

#include "RasterElement.h"

#include <stdexcept>

void DataAccessorImpl::updateIfNeeded()
{
  // The cast turns a negative row into a huge number, so one test catches both ends. With a page
  // starting at row 200 and holding 100 rows, row 250 gives 50 and stays; row 150 gives -50 and
  // fetches.
  if (static_cast<uint64_t>(mCurrentRow) < mRowsInPage)
  {
    return;
  }
  if (mpRasterElement == nullptr)
  {
    throw std::logic_error("DataAccessor back-pointer to data cube has become corrupted");
  }
  mpRasterElement->incrementDataAccessor(*this);
  // Reset only after the call, so the raster element still receives the row that left the page.
  mCurrentRow = 0;
  mRowOffset = 0;
}

DataAccessor::DataAccessor(DataAccessorDeleter* deleter, DataAccessorImpl* cursor)
  : mpDeleter(deleter), mpImpl(cursor)
{
  incrementRefCount();
}

DataAccessor::DataAccessor(const DataAccessor& other)
  : mpDeleter(other.mpDeleter), mpImpl(other.mpImpl)
{
  incrementRefCount();
}

DataAccessor::~DataAccessor()
{
  decrementRefCount();
}

DataAccessor& DataAccessor::operator=(const DataAccessor& other)
{
  if (this != &other)
  {
    // If both handles share one cursor, the count is at least 2 here, so this cannot free the
    // cursor taken over below.
    decrementRefCount();
    mpDeleter = other.mpDeleter;
    mpImpl = other.mpImpl;
    incrementRefCount();
  }
  return *this;
}

bool DataAccessor::isValid() const
{
  return mpImpl != nullptr && mpImpl->isValid();
}

void DataAccessor::incrementRefCount()
{
  if (mpImpl != nullptr)
  {
    mpImpl->mRefCount.fetch_add(1, std::memory_order_relaxed);
  }
}

void DataAccessor::decrementRefCount()
{
  if (mpImpl == nullptr)
  {
    return;
  }
  // Only the handle that takes the count to zero sees zero, so the cursor goes exactly once.
  if (mpImpl->mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1 && mpDeleter != nullptr)
  {
    (*mpDeleter)(mpImpl);
    mpImpl = nullptr;
    mpDeleter = nullptr;
  }
}

void DataAccessor::moveToPixel(int64_t row, int64_t column)
{
  if (mpImpl == nullptr)
  {
    return;
  }
  mpImpl->mCurrentRow = row - mpImpl->mPageStartRow;
  mpImpl->mCurrentColumn = column - mpImpl->mPageStartColumn;
  mpImpl->mRowOffset = mpImpl->mCurrentRow * mpImpl->mRowSize;
  mpImpl->mColumnOffset = mpImpl->mCurrentColumn * mpImpl->mColumnSize;
  mpImpl->updateIfNeeded();
}

void DataAccessor::advanceRow()
{
  if (mpImpl == nullptr)
  {
    return;
  }
  ++mpImpl->mCurrentRow;
  mpImpl->mRowOffset += mpImpl->mRowSize;
  mpImpl->mColumnOffset = 0;
  mpImpl->mCurrentColumn = 0;
  mpImpl->updateIfNeeded();
}

void DataAccessor::advanceColumn()
{
  if (mpImpl == nullptr)
  {
    return;
  }
  ++mpImpl->mCurrentColumn;
  mpImpl->mColumnOffset += mpImpl->mColumnSize;
}

void* DataAccessor::rowAddress() const
{
  if (mpImpl == nullptr)
  {
    return nullptr;
  }
  return mpImpl->mpPage + mpImpl->mRowOffset;
}

void* DataAccessor::pixelAddress() const
{
  if (mpImpl == nullptr)
  {
    return nullptr;
  }
  return mpImpl->mpPage + mpImpl->mRowOffset + mpImpl->mColumnOffset;
}
