#pragma once

// A holder of one resource that is obtained and released through a policy class Obj.
//
// Obj supplies a record of arguments (Obj::Args), and the two steps
//   Resource obtainResource(Args& args) const;
//   void releaseResource(Args& args, Resource resource) const;
// For an integral T (an HDF5 identifier) the holder keeps the value itself, a negative value
// meaning "nothing held"; for any other T it keeps a T*, null meaning "nothing held".
//
// Copying a holder moves the ownership: the copy takes the resource and the owns flag, the
// source keeps the resource but no longer releases it.

#include <type_traits>
#include <utility>

template <typename T, typename Obj>
class kvResource
{
public:
  typedef typename Obj::Args Args;
  typedef std::conditional_t<std::is_integral_v<T>, T, T*> Resource;

  explicit kvResource(const Args& args = Args()) : mArgs(args), mOwns(true), mResource(nothing())
  {
    mResource = Obj().obtainResource(mArgs);
  }

  // Adopts a resource that the caller obtained.
  explicit kvResource(Resource resource, const Args& args = Args())
    : mArgs(args), mOwns(true), mResource(resource)
  {
  }

  kvResource(const kvResource& other)
    : mArgs(other.mArgs), mOwns(other.mOwns), mResource(other.mResource)
  {
    other.mOwns = false;
  }

  kvResource& operator=(const kvResource& other)
  {
    if (this != &other)
    {
      destroyIfOwned();
      mArgs = other.mArgs;
      mOwns = other.mOwns;
      mResource = other.mResource;
      other.mOwns = false;
    }
    return *this;
  }

  virtual ~kvResource() { destroyIfOwned(); }

  Resource get() const { return mResource; }
  Resource operator*() const { return mResource; }
  operator Resource() const { return mResource; }

  // Gives up ownership without releasing; the caller becomes the owner.
  Resource release()
  {
    mOwns = false;
    return mResource;
  }

  void destroyIfOwned()
  {
    if (mOwns && isSet(mResource))
    {
      Obj().releaseResource(mArgs, mResource);
    }
    mResource = nothing();
    mOwns = false;
  }

protected:
  Args& getArgs() { return mArgs; }

private:
  static Resource nothing()
  {
    if constexpr (std::is_integral_v<T>)
    {
      return static_cast<Resource>(-1);
    }
    else
    {
      return nullptr;
    }
  }

  static bool isSet(Resource resource)
  {
    if constexpr (std::is_integral_v<T>)
    {
      return resource >= 0;
    }
    else
    {
      return resource != nullptr;
    }
  }

  Args mArgs;
  mutable bool mOwns;
  Resource mResource;
};
