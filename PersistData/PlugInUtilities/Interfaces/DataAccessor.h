#pragma once

#include "DataAccessorImpl.h"

// Destroys a cursor once the last handle to it goes away.
class DataAccessorDeleter
{
public:
  virtual void operator()(DataAccessorImpl* cursor) = 0;

protected:
  virtual ~DataAccessorDeleter() {}
};

// A reference-counted handle to a cursor into the pixel data of a raster element. Copies share
// one cursor; when the last handle goes, the deleter (when there is one) destroys the cursor.
// The count is a plain integer: handles of one cursor belong to one thread. On a handle without
// a cursor the moves do nothing and the addresses are null.
class DataAccessor
{
public:
  DataAccessor(DataAccessorDeleter* deleter, DataAccessorImpl* cursor);
  DataAccessor(const DataAccessor& other);
  ~DataAccessor();
  DataAccessor& operator=(const DataAccessor& other);

  // False without a cursor, else whether the cursor has data.
  bool isValid() const;

  void incrementRefCount();
  // At zero, the deleter destroys the cursor and the handle lets go of both pointers.
  void decrementRefCount();

  // Moves to an absolute row and column.
  void moveToPixel(int64_t row, int64_t column);
  // To the first column of the next row, loading the next page when the row leaves this one.
  void advanceRow();
  // To the next column of the row; columns are not paged.
  void advanceColumn();
  // The first byte of the current row, and of the current pixel.
  void* rowAddress() const;
  void* pixelAddress() const;

  DataAccessorImpl* operator->() const { return mpImpl; }

private:
  DataAccessorDeleter* mpDeleter;
  DataAccessorImpl* mpImpl;
};
