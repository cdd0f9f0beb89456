#pragma once

// Holders of HDF5 identifiers. Each closes its identifier once, when it is destroyed or at
// destroyIfOwned(), unless ownership passed to a copy. A holder of a negative identifier (a
// failed call) closes nothing; dereferencing gives the identifier, to be tested for < 0.

#include "kvResource.h"

#include <hdf5.h>

#include <string>

struct Hdf5NoArgs
{
};

class Hdf5FileObject
{
public:
  struct Args
  {
    Args() = default;
    Args(const std::string& name, unsigned int flags, hid_t accessList)
      : mFilename(name), mAccessFlags(flags), mAccessList(accessList)
    {
    }
    std::string mFilename;
    unsigned int mAccessFlags = H5F_ACC_RDONLY;
    hid_t mAccessList = H5P_DEFAULT;
  };
  // Opens the file only when the library recognises it as HDF5.
  hid_t obtainResource(Args& args) const;
  void releaseResource(Args& args, hid_t id) const;
};

class Hdf5GroupObject
{
public:
  typedef Hdf5NoArgs Args;
  hid_t obtainResource(Args&) const { return -1; }
  void releaseResource(Args&, hid_t id) const;
};

class Hdf5DataSetObject
{
public:
  struct Args
  {
    Args() = default;
    Args(hid_t location, const std::string& name) : mLocation(location), mName(name) {}
    hid_t mLocation = -1;
    std::string mName;
  };
  hid_t obtainResource(Args&) const { return -1; }
  void releaseResource(Args&, hid_t id) const;
};

class Hdf5DataSpaceObject
{
public:
  typedef Hdf5NoArgs Args;
  hid_t obtainResource(Args&) const { return -1; }
  void releaseResource(Args&, hid_t id) const;
};

class Hdf5AttributeObject
{
public:
  typedef Hdf5NoArgs Args;
  hid_t obtainResource(Args&) const { return -1; }
  void releaseResource(Args&, hid_t id) const;
};

class Hdf5TypeObject
{
public:
  typedef Hdf5NoArgs Args;
  hid_t obtainResource(Args&) const { return -1; }
  // Closes the member types of a compound (at any depth) before the type itself.
  void releaseResource(Args&, hid_t id) const;
};

class Hdf5ErrorHandlerObject
{
public:
  struct Args
  {
    Args() = default;
    Args(H5E_auto2_t handler, void* clientData) : mHandler(handler), mClientData(clientData) {}
    H5E_auto2_t mHandler = nullptr;
    void* mClientData = nullptr;
    H5E_auto2_t mOldHandler = nullptr;
    void* mOldClientData = nullptr;
  };
  // Saves the handler in place and installs the new one; the result only marks "installed".
  int obtainResource(Args& args) const;
  void releaseResource(Args& args, int) const;
};

class Hdf5FileResource : public kvResource<hid_t, Hdf5FileObject>
{
public:
  Hdf5FileResource(const std::string& name, unsigned int flags, hid_t accessList)
    : kvResource(Args(name, flags, accessList))
  {
  }
  explicit Hdf5FileResource(hid_t id) : kvResource(id) {}
};

class Hdf5GroupResource : public kvResource<hid_t, Hdf5GroupObject>
{
public:
  explicit Hdf5GroupResource(hid_t id = -1) : kvResource(id) {}
};

class Hdf5DataSetResource : public kvResource<hid_t, Hdf5DataSetObject>
{
public:
  explicit Hdf5DataSetResource(hid_t id = -1, hid_t location = -1,
                               const std::string& name = std::string())
    : kvResource(id, Args(location, name))
  {
  }
};

class Hdf5DataSpaceResource : public kvResource<hid_t, Hdf5DataSpaceObject>
{
public:
  explicit Hdf5DataSpaceResource(hid_t id = -1) : kvResource(id) {}
};

class Hdf5AttributeResource : public kvResource<hid_t, Hdf5AttributeObject>
{
public:
  explicit Hdf5AttributeResource(hid_t id = -1) : kvResource(id) {}
};

class Hdf5TypeResource : public kvResource<hid_t, Hdf5TypeObject>
{
public:
  explicit Hdf5TypeResource(hid_t id = -1) : kvResource(id) {}
};

// Switches the library's automatic error printing (process-wide) to the given handler for the
// holder's lifetime, and reinstates the previous handler afterwards. A null handler silences it.
class Hdf5ErrorHandlerResource : public kvResource<int, Hdf5ErrorHandlerObject>
{
public:
  Hdf5ErrorHandlerResource(H5E_auto2_t handler = nullptr, void* clientData = nullptr)
    : kvResource(Args(handler, clientData))
  {
  }
};
