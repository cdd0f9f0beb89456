#pragma once

#include <atomic>
#include <cstdint>

class RasterElement;

// The cursor of a data accessor: a position in the page of raster data that it holds. The
// element that owns the data fills the page fields when it loads a page (see
// RasterElement::incrementDataAccessor); current row and column count from the page's first row
// and column, the offsets are in bytes.
class DataAccessorImpl
{
public:
  DataAccessorImpl() = default;
  virtual ~DataAccessorImpl() {}

  DataAccessorImpl(const DataAccessorImpl&) = delete;
  DataAccessorImpl& operator=(const DataAccessorImpl&) = delete;

  bool isValid() const { return mValid; }

  // Has the element load the page that holds the current position once the current row lies
  // outside the page (also before it). Throws std::logic_error when the cursor has no element.
  void updateIfNeeded();

  bool mValid = false;
  char* mpPage = nullptr;
  RasterElement* mpRasterElement = nullptr;
  uint64_t mRowsInPage = 0;
  int64_t mCurrentRow = 0;
  int64_t mCurrentColumn = 0;
  int64_t mRowSize = 0;
  int64_t mColumnSize = 0;
  int64_t mRowOffset = 0;
  int64_t mColumnOffset = 0;
  int64_t mPageStartColumn = 0;
  int64_t mPageStartRow = 0;
  // The handles that share this cursor; they are copied and dropped on several threads.
  std::atomic<int> mRefCount{0};
};
