/*
 * Provides descriptors, requests and raster data as plain objects in memory, with public fields
 * that a test can fill or inspect without going through the interfaces. FakeRasterElement brings
 * them together: it describes its cube with a FakeRasterDataDescriptor, takes the band from a
 * FakeDataRequest and hands out a Cursor that points into its own byte block.
 * incrementDataAccessor then moves that cursor from page to page until load finds no more rows.
 * The element must outlive its accessors, since cursor and deleter both lead back to it.
 */
#pragma once

// Small in-memory implementations of the raster interfaces, enough for the raster helpers to
// work on in tests.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BadValues.h"
#include "DataAccessor.h"
#include "DataRequest.h"
#include "RasterDataDescriptor.h"
#include "RasterElement.h"
#include "RasterFileDescriptor.h"
#include "SignatureDataDescriptor.h"
#include "SignatureFileDescriptor.h"
#include "Units.h"
#include "Wavelengths.h"

namespace fakes
{
// The descriptor fakes hold units by raw pointer and never delete them, so the test owns these
// objects.
class FakeUnits : public Units
{
};

class FakeBadValues : public BadValues
{
public:
  void setBadValues(const std::vector<int>& values) override { mValues = values; }
  std::vector<int> getBadValues() const override { return mValues; }
  std::vector<int> mValues;
};

class FakeFileDescriptor : public FileDescriptor
{
public:
  void setFilename(const std::string& filename) override { mFilename = filename; }
  std::string getFilename() const override { return mFilename; }
  void setDatasetLocation(const std::string& location) override { mLocation = location; }
  std::string getDatasetLocation() const override { return mLocation; }
  void setEndian(EnumWrapper<EndianTypeEnum> endian) override { mEndian = endian; }
  EnumWrapper<EndianTypeEnum> getEndian() const override { return mEndian; }
  // The caller owns the copy; FakeDescriptorBase::setFileDescriptor puts it into a unique_ptr.
  FileDescriptor* copy() const override { return new FakeFileDescriptor(*this); }

  std::string mFilename;
  std::string mLocation;
  EnumWrapper<EndianTypeEnum> mEndian;
};

class FakeRasterFileDescriptor : public RasterFileDescriptor
{
public:
  void setFilename(const std::string& filename) override { mFilename = filename; }
  std::string getFilename() const override { return mFilename; }
  void setDatasetLocation(const std::string& location) override { mLocation = location; }
  std::string getDatasetLocation() const override { return mLocation; }
  void setEndian(EnumWrapper<EndianTypeEnum> endian) override { mEndian = endian; }
  EnumWrapper<EndianTypeEnum> getEndian() const override { return mEndian; }
  FileDescriptor* copy() const override { return new FakeRasterFileDescriptor(*this); }

  void setRows(const std::vector<DimensionDescriptor>& rows) override { mRows = rows; }
  const std::vector<DimensionDescriptor>& getRows() const override { return mRows; }
  unsigned int getRowCount() const override { return static_cast<unsigned int>(mRows.size()); }
  void setColumns(const std::vector<DimensionDescriptor>& columns) override { mColumns = columns; }
  const std::vector<DimensionDescriptor>& getColumns() const override { return mColumns; }
  unsigned int getColumnCount() const override { return static_cast<unsigned int>(mColumns.size()); }
  void setBands(const std::vector<DimensionDescriptor>& bands) override { mBands = bands; }
  const std::vector<DimensionDescriptor>& getBands() const override { return mBands; }
  unsigned int getBandCount() const override { return static_cast<unsigned int>(mBands.size()); }
  void setBitsPerElement(unsigned int bits) override { mBits = bits; }
  unsigned int getBitsPerElement() const override { return mBits; }
  unsigned int getHeaderBytes() const override { return mHeader; }
  unsigned int getTrailerBytes() const override { return mTrailer; }
  unsigned int getPrelineBytes() const override { return mPreline; }
  unsigned int getPostlineBytes() const override { return mPostline; }
  unsigned int getPrebandBytes() const override { return mPreband; }
  unsigned int getPostbandBytes() const override { return mPostband; }
  void setInterleaveFormat(EnumWrapper<InterleaveFormatTypeEnum> format) override { mInterleave = format; }
  EnumWrapper<InterleaveFormatTypeEnum> getInterleaveFormat() const override { return mInterleave; }
  std::vector<std::string> getBandFiles() const override { return mBandFiles; }
  void setUnits(const Units* units) override { mpUnits = units; }
  void setXPixelSize(double size) override { mXPixelSize = size; }
  void setYPixelSize(double size) override { mYPixelSize = size; }

  std::string mFilename;
  std::string mLocation;
  EnumWrapper<EndianTypeEnum> mEndian;
  std::vector<DimensionDescriptor> mRows, mColumns, mBands;
  // Apart from mBits these sizes have no setter here, so a test assigns the fields directly.
  unsigned int mBits = 0, mHeader = 0, mTrailer = 0, mPreline = 0, mPostline = 0, mPreband = 0,
               mPostband = 0;
  EnumWrapper<InterleaveFormatTypeEnum> mInterleave;
  std::vector<std::string> mBandFiles;
  // Not owned, and shared by the copies that copy() makes.
  const Units* mpUnits = nullptr;
  double mXPixelSize = 0.0, mYPixelSize = 0.0;
};

class FakeSignatureFileDescriptor : public SignatureFileDescriptor
{
public:
  void setFilename(const std::string& filename) override { mFilename = filename; }
  std::string getFilename() const override { return mFilename; }
  void setDatasetLocation(const std::string& location) override { mLocation = location; }
  std::string getDatasetLocation() const override { return mLocation; }
  void setEndian(EnumWrapper<EndianTypeEnum> endian) override { mEndian = endian; }
  EnumWrapper<EndianTypeEnum> getEndian() const override { return mEndian; }
  FileDescriptor* copy() const override { return new FakeSignatureFileDescriptor(*this); }
  void setUnits(const std::string& name, const Units* units) override { mUnits[name] = units; }

  std::string mFilename;
  std::string mLocation;
  EnumWrapper<EndianTypeEnum> mEndian;
  std::map<std::string, const Units*> mUnits;
};

// The parts every data descriptor fake shares.
template <typename Base>
class FakeDescriptorBase : public Base
{
public:
  DynamicObject* getMetadata() override { return mpMetadata; }
  const DynamicObject* getMetadata() const override { return mpMetadata; }
  void setProcessingLocation(EnumWrapper<ProcessingLocationEnum> location) override { mLocation = location; }
  EnumWrapper<ProcessingLocationEnum> getProcessingLocation() const override { return mLocation; }
  void setFileDescriptor(const FileDescriptor* fileDescriptor) override
  {
    // Keeps a copy of its own, so the caller's descriptor may go away afterwards; null clears the
    // held one. copy() runs before reset deletes the old object, so even the descriptor already
    // held can be passed in.
    mpFileDescriptor.reset(fileDescriptor != nullptr ? fileDescriptor->copy() : nullptr);
  }
  FileDescriptor* getFileDescriptor() override { return mpFileDescriptor.get(); }
  const FileDescriptor* getFileDescriptor() const override { return mpFileDescriptor.get(); }

  DynamicObject* mpMetadata = nullptr;
  EnumWrapper<ProcessingLocationEnum> mLocation;
  std::unique_ptr<FileDescriptor> mpFileDescriptor;
};

class FakeRasterDataDescriptor : public FakeDescriptorBase<RasterDataDescriptor>
{
public:
  void setRows(const std::vector<DimensionDescriptor>& rows) override { mRows = rows; }
  const std::vector<DimensionDescriptor>& getRows() const override { return mRows; }
  unsigned int getRowCount() const override { return static_cast<unsigned int>(mRows.size()); }
  void setColumns(const std::vector<DimensionDescriptor>& columns) override { mColumns = columns; }
  const std::vector<DimensionDescriptor>& getColumns() const override { return mColumns; }
  unsigned int getColumnCount() const override { return static_cast<unsigned int>(mColumns.size()); }
  void setBands(const std::vector<DimensionDescriptor>& bands) override { mBands = bands; }
  const std::vector<DimensionDescriptor>& getBands() const override { return mBands; }
  unsigned int getBandCount() const override { return static_cast<unsigned int>(mBands.size()); }
  // Searches by original number, where getActiveBand goes by position. With two bands of original
  // numbers 4 and 7, getOriginalBand(7) and getActiveBand(1) both return the second. The first
  // match wins, and no match gives a default-constructed descriptor.
  DimensionDescriptor getOriginalBand(unsigned int number) const override
  {
    for (const DimensionDescriptor& band : mBands)
    {
      if (band.isOriginalNumberValid() && band.getOriginalNumber() == number)
      {
        return band;
      }
    }
    return DimensionDescriptor();
  }
  DimensionDescriptor getActiveBand(unsigned int number) const override
  {
    // The position in mBands decides, not the active number stored in the band. With 3 bands,
    // index 2 is the last one and 3 gives a default-constructed descriptor.
    return number < mBands.size() ? mBands[number] : DimensionDescriptor();
  }
  // Leaves mBytesPerElement alone, so a test that needs another element size sets that field as
  // well.
  void setDataType(EnumWrapper<EncodingTypeEnum> dataType) override { mDataType = dataType; }
  EnumWrapper<EncodingTypeEnum> getDataType() const override { return mDataType; }
  void setValidDataTypes(const std::vector<EnumWrapper<EncodingTypeEnum>>& types) override { mValidTypes = types; }
  std::vector<EnumWrapper<EncodingTypeEnum>> getValidDataTypes() const override { return mValidTypes; }
  unsigned int getBytesPerElement() const override { return mBytesPerElement; }
  // Stores the list apart from the object that getBadValues returns: values set here do not show
  // up in mpBadValuesObject, which is null until a test assigns it.
  void setBadValues(const std::vector<int>& values) override { mBadValues = values; }
  BadValues* getBadValues() override { return mpBadValuesObject; }
  void setInterleaveFormat(EnumWrapper<InterleaveFormatTypeEnum> format) override { mInterleave = format; }
  EnumWrapper<InterleaveFormatTypeEnum> getInterleaveFormat() const override { return mInterleave; }
  double getXPixelSize() const override { return mXPixelSize; }
  double getYPixelSize() const override { return mYPixelSize; }
  Units* getUnits() override { return mpUnits; }
  const Units* getUnits() const override { return mpUnits; }

  std::vector<DimensionDescriptor> mRows, mColumns, mBands;
  EnumWrapper<EncodingTypeEnum> mDataType;
  std::vector<EnumWrapper<EncodingTypeEnum>> mValidTypes;
  unsigned int mBytesPerElement = 1;
  std::vector<int> mBadValues;
  BadValues* mpBadValuesObject = nullptr;
  EnumWrapper<InterleaveFormatTypeEnum> mInterleave;
  double mXPixelSize = 1.0, mYPixelSize = 1.0;
  Units* mpUnits = nullptr;
};

class FakeSignatureDataDescriptor : public FakeDescriptorBase<SignatureDataDescriptor>
{
public:
  std::set<std::string> getUnitNames() const override
  {
    std::set<std::string> names;
    for (const auto& entry : mUnits)
    {
      names.insert(entry.first);
    }
    return names;
  }
  const Units* getUnits(const std::string& name) const override
  {
    // A null result means an unknown name or a name stored with a null pointer; the lookup never
    // adds an entry.
    auto found = mUnits.find(name);
    return found == mUnits.end() ? nullptr : found->second;
  }
  std::map<std::string, const Units*> mUnits;
};

// Records what was asked for. FakeRasterElement reads only mBandsSet and mBandStart; the rows,
// columns, counts and writable flag are there for a test to check and do not limit the cursor.
class FakeDataRequest : public DataRequest
{
public:
  void setRows(DimensionDescriptor start, DimensionDescriptor stop, unsigned int count) override
  {
    mRowStart = start;
    mRowStop = stop;
    mRowCount = count;
  }
  void setColumns(DimensionDescriptor start, DimensionDescriptor stop, unsigned int count) override
  {
    mColumnStart = start;
    mColumnStop = stop;
    mColumnCount = count;
  }
  void setBands(DimensionDescriptor start, DimensionDescriptor stop, unsigned int count) override
  {
    mBandStart = start;
    mBandStop = stop;
    mBandCount = count;
    // Marks mBandStart as chosen by the caller. Without it getDataAccessor takes band 0 and does
    // not read mBandStart.
    mBandsSet = true;
  }
  void setWritable(bool writable) override { mWritable = writable; }

  DimensionDescriptor mRowStart, mRowStop, mColumnStart, mColumnStop, mBandStart, mBandStop;
  unsigned int mRowCount = 0, mColumnCount = 0, mBandCount = 0;
  bool mBandsSet = false;
  bool mWritable = false;
};

class FakeWavelengths : public Wavelengths
{
public:
  // Returns the outcome the test chose and ignores its arguments; the value vectors stay as the
  // test filled them.
  bool initializeFromDynamicObject(const DynamicObject*, bool) override { return mInitializes; }
  bool isEmpty() const override { return mStart.empty() && mCenter.empty() && mEnd.empty(); }
  const std::vector<double>& getStartValues() const override { return mStart; }
  const std::vector<double>& getCenterValues() const override { return mCenter; }
  const std::vector<double>& getEndValues() const override { return mEnd; }

  bool mInitializes = true;
  std::vector<double> mStart, mCenter, mEnd;
};

// A raster element over one contiguous block of bytes, handed out in pages of a fixed number of
// rows (all columns and bands of a row in each page). Requests name a band when they set one; the
// element then pages through that band's plane of a BSQ cube, or picks the band's element out of
// each BIP pixel by its column size and offset.
class FakeRasterElement : public RasterElement
{
public:
  // Numbers rows, columns and bands from 0, with active and original numbers equal. rowsPerPage
  // has to be at least 1, since with 0 load would give a valid page without rows.
  FakeRasterElement(unsigned int rows, unsigned int columns, unsigned int bands,
                    unsigned int bytesPerElement, EnumWrapper<InterleaveFormatTypeEnum> interleave,
                    uint64_t rowsPerPage)
    : mRowsPerPage(rowsPerPage)
  {
    mDescriptor.mBytesPerElement = bytesPerElement;
    mDescriptor.mInterleave = interleave;
    mDescriptor.mRows.resize(rows);
    mDescriptor.mColumns.resize(columns);
    mDescriptor.mBands.resize(bands);
    for (unsigned int i = 0; i < rows; ++i)
    {
      mDescriptor.mRows[i].setActiveNumber(i);
      mDescriptor.mRows[i].setOriginalNumber(i);
    }
    for (unsigned int i = 0; i < columns; ++i)
    {
      mDescriptor.mColumns[i].setActiveNumber(i);
      mDescriptor.mColumns[i].setOriginalNumber(i);
    }
    for (unsigned int i = 0; i < bands; ++i)
    {
      mDescriptor.mBands[i].setActiveNumber(i);
      mDescriptor.mBands[i].setOriginalNumber(i);
    }
    // The cast comes first so that the product is computed in size_t and not in unsigned int.
    // Pages and element() point into this vector, so resizing it later would leave those pointers
    // dangling.
    mData.assign(static_cast<size_t>(rows) * columns * bands * bytesPerElement, 0);
  }

  // mHasDescriptor only hides the descriptor from callers; the element's own methods go on using
  // mDescriptor.
  RasterDataDescriptor* getDataDescriptor() override { return mHasDescriptor ? &mDescriptor : nullptr; }
  const RasterDataDescriptor* getDataDescriptor() const override
  {
    return mHasDescriptor ? &mDescriptor : nullptr;
  }

  DataAccessor getDataAccessor(DataRequest* request) override
  {
    // Takes over the request and deletes it on every way out, refusal included. fakeRequest points
    // to the same object, so it must not be kept past the return. A null request is accepted and
    // means band 0.
    std::unique_ptr<DataRequest> owned(request);
    auto* fakeRequest = dynamic_cast<FakeDataRequest*>(request);
    ++mAccessorsMade;
    if (mRefuseAccessors)
    {
      return DataAccessor(nullptr, nullptr);
    }
    auto cursor = std::make_unique<Cursor>();
    cursor->mpRasterElement = this;
    const unsigned int band =
      (fakeRequest != nullptr && fakeRequest->mBandsSet) ? fakeRequest->mBandStart.getActiveNumber() : 0;
    const uint64_t bpe = mDescriptor.mBytesPerElement;
    const uint64_t bands = mDescriptor.mBands.size();
    const uint64_t columns = mDescriptor.mColumns.size();
    const bool bip = mDescriptor.mInterleave == INTERLEAVE_FORMAT_TYPE_BIP;
    // Distances in bytes. With 4 rows, 3 columns, 2 bands and 2 bytes per element, BIP steps 4
    // bytes per column and 12 per row; otherwise the steps are 2 and 6.
    cursor->mColumnSize = static_cast<int64_t>(bip ? bpe * bands : bpe);
    cursor->mRowSize = static_cast<int64_t>(columns * bands * bpe);
    if (!bip)
    {
      cursor->mRowSize = static_cast<int64_t>(columns * bpe);
      // Whole band planes follow each other, so band 1 of that example starts at 1 * 4 * 3 * 2 =
      // 24. For BIP the base stays 0 and a page starts at the first band of its first pixel,
      // whatever band was requested. Any format other than BIP is laid out as BSQ.
      cursor->mBandBase = band * mDescriptor.mRows.size() * columns * bpe;
    }
    cursor->mPageStartRow = 0;
    cursor->mCurrentRow = 0;
    // This first page is not counted in mPageLoads.
    load(*cursor);
    // From here the cursor is freed through mDeleter. That is a member, so its address is good
    // only while the element exists.
    Cursor* raw = cursor.release();
    return DataAccessor(&mDeleter, raw);
  }
  DataAccessor getDataAccessor(DataRequest* request) const override
  {
    // Counting and the cursor's back pointer need a non-const element, so this overload forwards
    // and has the same effects.
    return const_cast<FakeRasterElement*>(this)->getDataAccessor(request);
  }
  // Allocates nothing, as mData exists from construction on; the flag lets a test play a failure.
  bool createDefaultPager() override { return mCreatesStorage; }
  bool setRawData(void* data, bool takeOwnership) override
  {
    // Only notes the arguments: cursors go on reading mData, and the element never frees the
    // pointer, even when takeOwnership is true.
    mpRawData = data;
    mTookOwnership = takeOwnership;
    return true;
  }
  void updateData() override { ++mUpdates; }

  // mCurrentRow counts from the start of the page, so adding it gives the next start row. With 10
  // rows read in full pages of 4, the calls arrive at rows 4, 8 and 10; the third finds the end,
  // so mPageLoads is 3.
  void incrementDataAccessor(DataAccessorImpl& cursor) override
  {
    ++mPageLoads;
    cursor.mPageStartRow += cursor.mCurrentRow;
    // The cast holds because getDataAccessor creates only Cursor objects; no other
    // DataAccessorImpl may be passed in.
    load(static_cast<Cursor&>(cursor));
  }

  // The bytes of element (row, column, band).
  unsigned char* element(unsigned int row, unsigned int column, unsigned int band)
  {
    const size_t bpe = mDescriptor.mBytesPerElement;
    const size_t rows = mDescriptor.mRows.size(), columns = mDescriptor.mColumns.size(),
                 bands = mDescriptor.mBands.size();
    // With 4 rows, 3 columns, 2 bands and 2 bytes, element (1, 2, 1) has BIP index (1 * 3 + 2) * 2
    // + 1 = 11, byte 22, and BSQ index (1 * 4 + 1) * 3 + 2 = 17, byte 34. A cursor reaches the
    // same 34 as 24 + 6 + 4, so this formula and the steps in getDataAccessor must change
    // together. The indices are not checked.
    const size_t index = mDescriptor.mInterleave == INTERLEAVE_FORMAT_TYPE_BIP
                           ? (static_cast<size_t>(row) * columns + column) * bands + band
                           : (static_cast<size_t>(band) * rows + row) * columns + column;
    return &mData[index * bpe];
  }

  struct Cursor : public DataAccessorImpl
  {
    uint64_t mBandBase = 0;
  };
  struct Deleter : public DataAccessorDeleter
  {
    void operator()(DataAccessorImpl* cursor) override
    {
      // Lets a test compare with the accessors made and notice a cursor that was not freed.
      ++mDeleted;
      // Deletes through the type that was created, so the Cursor part is destroyed as well.
      delete static_cast<Cursor*>(cursor);
    }
    int mDeleted = 0;
  };

  FakeRasterDataDescriptor mDescriptor;
  std::vector<unsigned char> mData;
  uint64_t mRowsPerPage;
  Deleter mDeleter;
  int mPageLoads = 0;
  int mAccessorsMade = 0;
  int mUpdates = 0;
  bool mCreatesStorage = true;
  bool mRefuseAccessors = false;
  bool mHasDescriptor = true;
  void* mpRawData = nullptr;
  bool mTookOwnership = false;

private:
  void load(Cursor& cursor)
  {
    const int64_t rows = static_cast<int64_t>(mDescriptor.mRows.size());
    // Past the last row the cursor turns invalid and has no page. A raster without rows gets here
    // on its first load.
    if (cursor.mPageStartRow < 0 || cursor.mPageStartRow >= rows)
    {
      cursor.mValid = false;
      cursor.mRowsInPage = 0;
      cursor.mpPage = nullptr;
      return;
    }
    cursor.mValid = true;
    // The last page can be short: with 10 rows and 4 per page, the page at row 8 has 2.
    cursor.mRowsInPage = std::min<uint64_t>(mRowsPerPage, static_cast<uint64_t>(rows - cursor.mPageStartRow));
    cursor.mpPage = reinterpret_cast<char*>(mData.data() + cursor.mBandBase +
                                            static_cast<uint64_t>(cursor.mPageStartRow) * cursor.mRowSize);
  }
};
} // namespace fakes
