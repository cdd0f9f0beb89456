#pragma once

// One row, column or band of a raster data set, numbered three ways: its original number (in
// the original data set), its on-disk number (in the file) and its active number (in the data as
// loaded). Each number has a flag that says whether it is set.
class DimensionDescriptor
{
public:
  DimensionDescriptor() = default;

  unsigned int getOriginalNumber() const { return mOriginalNumber; }
  // Sets the number and marks it valid.
  void setOriginalNumber(unsigned int number)
  {
    mOriginalNumber = number;
    mOriginalNumberValid = true;
  }
  bool isOriginalNumberValid() const { return mOriginalNumberValid; }
  void setOriginalNumberValid(bool valid) { mOriginalNumberValid = valid; }

  unsigned int getOnDiskNumber() const { return mOnDiskNumber; }
  void setOnDiskNumber(unsigned int number)
  {
    mOnDiskNumber = number;
    mOnDiskNumberValid = true;
  }
  bool isOnDiskNumberValid() const { return mOnDiskNumberValid; }
  void setOnDiskNumberValid(bool valid) { mOnDiskNumberValid = valid; }

  unsigned int getActiveNumber() const { return mActiveNumber; }
  void setActiveNumber(unsigned int number)
  {
    mActiveNumber = number;
    mActiveNumberValid = true;
  }
  bool isActiveNumberValid() const { return mActiveNumberValid; }
  void setActiveNumberValid(bool valid) { mActiveNumberValid = valid; }

  // True when at least one number is valid.
  bool isValid() const { return mOriginalNumberValid || mOnDiskNumberValid || mActiveNumberValid; }

  // Equal flags, and equal numbers wherever the flag is set.
  bool operator==(const DimensionDescriptor& other) const
  {
    return mOriginalNumberValid == other.mOriginalNumberValid &&
           mOnDiskNumberValid == other.mOnDiskNumberValid &&
           mActiveNumberValid == other.mActiveNumberValid &&
           (!mOriginalNumberValid || mOriginalNumber == other.mOriginalNumber) &&
           (!mOnDiskNumberValid || mOnDiskNumber == other.mOnDiskNumber) &&
           (!mActiveNumberValid || mActiveNumber == other.mActiveNumber);
  }
  bool operator!=(const DimensionDescriptor& other) const { return !(*this == other); }

private:
  unsigned int mOriginalNumber = 0;
  unsigned int mOnDiskNumber = 0;
  unsigned int mActiveNumber = 0;
  bool mOriginalNumberValid = false;
  bool mOnDiskNumberValid = false;
  bool mActiveNumberValid = false;
};
