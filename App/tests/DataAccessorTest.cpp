#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "DataAccessor.h"
#include "Endian.h"
#include "RasterFakes.h"

TEST(EndianTest, Orders)
{
  EXPECT_TRUE(Endian().isBigEndian());
  EXPECT_FALSE(Endian().isLittleEndian());
  EXPECT_TRUE(Endian(EnumWrapper<EndianTypeEnum>(ENDIAN_TYPE_LITTLE)).isLittleEndian());
  const Endian invalid{EnumWrapper<EndianTypeEnum>()};
  EXPECT_FALSE(invalid.isBigEndian());
  EXPECT_FALSE(invalid.isLittleEndian());
  EXPECT_FALSE(invalid.getEndian().isValid());
  EXPECT_EQ(Endian::getSystemEndian(), EnumWrapper<EndianTypeEnum>(ENDIAN_TYPE_LITTLE));
}

namespace
{
struct CountingDeleter : public DataAccessorDeleter
{
  void operator()(DataAccessorImpl* cursor) override
  {
    ++calls;
    last = cursor;
    delete cursor;
  }
  int calls = 0;
  DataAccessorImpl* last = nullptr;
};
} // namespace

TEST(DataAccessorTest, LastHandleDestroysTheCursorOnce)
{
  CountingDeleter deleter;
  DataAccessorImpl* cursor = new DataAccessorImpl;
  cursor->mValid = true;
  {
    DataAccessor first(&deleter, cursor);
    EXPECT_EQ(cursor->mRefCount, 1);
    {
      DataAccessor second(first);
      DataAccessor third(second);
      EXPECT_EQ(cursor->mRefCount, 3);
      third = third; // self-assignment changes nothing
      EXPECT_EQ(cursor->mRefCount, 3);
      EXPECT_TRUE(third.isValid());
    }
    EXPECT_EQ(deleter.calls, 0);
    EXPECT_EQ(cursor->mRefCount, 1);
  }
  EXPECT_EQ(deleter.calls, 1);
  EXPECT_EQ(deleter.last, cursor);
}

// Worker threads copy and drop handles of one cursor at once (each walking its own copy of the
// data): the count never loses a step, so the cursor goes exactly once, with the last handle.
TEST(DataAccessorTest, HandlesCopiedOnSeveralThreadsCountExactly)
{
  struct AtomicDeleter : public DataAccessorDeleter
  {
    void operator()(DataAccessorImpl* cursor) override
    {
      ++calls;
      delete cursor;
    }
    std::atomic<int> calls{0};
  } deleter;
  DataAccessorImpl* cursor = new DataAccessorImpl;
  cursor->mValid = true;
  {
    DataAccessor first(&deleter, cursor);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
    {
      workers.emplace_back([&first] {
        for (int i = 0; i < 20000; ++i)
        {
          DataAccessor copy(first);
          DataAccessor other(copy);
          other = copy;
          EXPECT_TRUE(other.isValid());
        }
      });
    }
    for (std::thread& worker : workers)
    {
      worker.join();
    }
    EXPECT_EQ(cursor->mRefCount, 1);
    EXPECT_EQ(deleter.calls.load(), 0);
  }
  EXPECT_EQ(deleter.calls.load(), 1);
}

TEST(DataAccessorTest, AssignmentLetsGoOfTheOldCursor)
{
  CountingDeleter deleter;
  DataAccessorImpl* a = new DataAccessorImpl;
  DataAccessorImpl* b = new DataAccessorImpl;
  DataAccessor handleA(&deleter, a);
  DataAccessor handleB(&deleter, b);
  handleA = handleB; // a loses its only handle
  EXPECT_EQ(deleter.calls, 1);
  EXPECT_EQ(deleter.last, a);
  EXPECT_EQ(b->mRefCount, 2);

  // Without a deleter the creator keeps the cursor.
  DataAccessorImpl kept;
  {
    DataAccessor handle(nullptr, &kept);
    EXPECT_EQ(kept.mRefCount, 1);
  }
  EXPECT_EQ(kept.mRefCount, 0);

  // A handle without a cursor is invalid and inert.
  DataAccessor empty(&deleter, nullptr);
  EXPECT_FALSE(empty.isValid());
  empty.incrementRefCount();
  empty.decrementRefCount();
  empty.moveToPixel(3, 3);
  empty.advanceRow();
  empty.advanceColumn();
  EXPECT_EQ(empty.pixelAddress(), nullptr);
  EXPECT_EQ(empty.rowAddress(), nullptr);
  EXPECT_EQ(deleter.calls, 1);
}

TEST(DataAccessorTest, WalksPagesOfTheElement)
{
  // 10 rows of 4 one-byte pixels, three rows to a page; element (r, c) holds 10 r + c.
  fakes::FakeRasterElement element(10, 4, 1, 1, INTERLEAVE_FORMAT_TYPE_BIP, 3);
  for (unsigned int r = 0; r < 10; ++r)
  {
    for (unsigned int c = 0; c < 4; ++c)
    {
      *element.element(r, c, 0) = static_cast<unsigned char>(10 * r + c);
    }
  }
  {
    DataAccessor accessor = element.getDataAccessor(new fakes::FakeDataRequest);
    ASSERT_TRUE(accessor.isValid());
    EXPECT_EQ(element.mPageLoads, 0);
    for (unsigned int r = 0; r < 10; ++r)
    {
      ASSERT_TRUE(accessor.isValid()) << r;
      for (unsigned int c = 0; c < 4; ++c)
      {
        EXPECT_EQ(*static_cast<unsigned char*>(accessor.pixelAddress()), 10 * r + c);
        accessor.advanceColumn();
      }
      EXPECT_EQ(*static_cast<unsigned char*>(accessor.rowAddress()), 10 * r);
      accessor.advanceRow();
      if (r % 3 == 2)
      {
        EXPECT_EQ(accessor->mCurrentRow, 0); // a new page starts at the current row
      }
    }
    EXPECT_EQ(element.mPageLoads, 4); // pages at rows 3, 6, 9 and the end
    EXPECT_FALSE(accessor.isValid());

    // Moving back before the page start loads the page that holds the row.
    accessor.moveToPixel(1, 2);
    EXPECT_EQ(element.mPageLoads, 5);
    ASSERT_TRUE(accessor.isValid());
    EXPECT_EQ(*static_cast<unsigned char*>(accessor.pixelAddress()), 12);
    // Within the page nothing is loaded.
    accessor.moveToPixel(3, 1);
    EXPECT_EQ(element.mPageLoads, 5);
    EXPECT_EQ(*static_cast<unsigned char*>(accessor.pixelAddress()), 31);
  }
  EXPECT_EQ(element.mDeleter.mDeleted, 1);
}

TEST(DataAccessorTest, CursorWithoutElementCannotLoad)
{
  DataAccessorImpl cursor;
  cursor.mRowsInPage = 2;
  cursor.mCurrentRow = 1;
  EXPECT_NO_THROW(cursor.updateIfNeeded());
  cursor.mCurrentRow = 2;
  cursor.mRowOffset = 17;
  try
  {
    cursor.updateIfNeeded();
    ADD_FAILURE() << "no exception";
  }
  catch (const std::logic_error& e)
  {
    EXPECT_STREQ(e.what(), "DataAccessor back-pointer to data cube has become corrupted");
  }
  EXPECT_EQ(cursor.mCurrentRow, 2);
  EXPECT_EQ(cursor.mRowOffset, 17);
}
