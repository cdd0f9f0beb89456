#pragma once

// The value a typed reader/writer works on, and who owns it: a value the reader made (and has
// not handed out yet) is deleted with it or when another value takes its place; a caller's
// value to write is never deleted.
template <typename V>
class Hdf5HeldValue
{
protected:
  Hdf5HeldValue() = default;
  ~Hdf5HeldValue()
  {
    if (mOwnsValue)
    {
      delete mValue;
    }
  }
  Hdf5HeldValue(const Hdf5HeldValue&) = delete;
  Hdf5HeldValue& operator=(const Hdf5HeldValue&) = delete;

  // Holds a value this reader made.
  void holdOwnValue(V* value)
  {
    dropOwnValue();
    mValue = value;
    mOwnsValue = true;
  }
  // Holds the caller's value, which stays the caller's.
  void holdCallersValue(V* value)
  {
    dropOwnValue();
    mValue = value;
  }
  // The value, from now on the caller's.
  V* handOutValue() const
  {
    mOwnsValue = false;
    return mValue;
  }

  V* mValue = nullptr;

private:
  void dropOwnValue()
  {
    if (mOwnsValue)
    {
      delete mValue;
      mOwnsValue = false;
    }
  }

  mutable bool mOwnsValue = false;
};
