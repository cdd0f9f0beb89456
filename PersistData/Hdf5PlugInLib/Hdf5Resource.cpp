/*
 * Supplies the obtain and release steps behind the identifier holders, each release pairing with
 * the HDF5 close call for its kind. The error handler holder differs: it swaps a process-wide
 * setting and keeps the old one in its Args.
 */
#include "Hdf5Resource.h"

hid_t Hdf5FileObject::obtainResource(Args& args) const
{
  // H5Fis_hdf5 gives 0 for another format and a negative value on failure; both are refused.
  if (args.mFilename.empty() || H5Fis_hdf5(args.mFilename.c_str()) <= 0)
  {
    return -1;
  }
  return H5Fopen(args.mFilename.c_str(), args.mAccessFlags, args.mAccessList);
}

void Hdf5FileObject::releaseResource(Args&, hid_t id) const
{
  H5Fclose(id);
}

void Hdf5GroupObject::releaseResource(Args&, hid_t id) const
{
  H5Gclose(id);
}

void Hdf5DataSetObject::releaseResource(Args&, hid_t id) const
{
  H5Dclose(id);
}

void Hdf5DataSpaceObject::releaseResource(Args&, hid_t id) const
{
  H5Sclose(id);
}

void Hdf5AttributeObject::releaseResource(Args&, hid_t id) const
{
  H5Aclose(id);
}

namespace
{
void closeType(hid_t type, int depth)
{
  // A compound nested deeper than this is not something a sane file holds; stop descending
  // rather than exhaust the stack on a crafted type.
  if (depth < 64 && H5Tget_class(type) == H5T_COMPOUND)
  {
    const int members = H5Tget_nmembers(type);
    for (int i = 0; i < members; ++i)
    {
      // H5Tget_member_type opens a new identifier, which the recursive call closes.
      const hid_t member = H5Tget_member_type(type, static_cast<unsigned>(i));
      if (member >= 0)
      {
        closeType(member, depth + 1);
      }
    }
  }
  H5Tclose(type);
}
} // namespace

void Hdf5TypeObject::releaseResource(Args&, hid_t id) const
{
  closeType(id, 0);
}

int Hdf5ErrorHandlerObject::obtainResource(Args& args) const
{
  H5open();
  // The old handler must be saved before the new one replaces it, or release would have nothing to
  // reinstate.
  H5Eget_auto2(H5E_DEFAULT, &args.mOldHandler, &args.mOldClientData);
  H5Eset_auto2(H5E_DEFAULT, args.mHandler, args.mClientData);
  return 1;
}

void Hdf5ErrorHandlerObject::releaseResource(Args& args, int) const
{
  H5Eset_auto2(H5E_DEFAULT, args.mOldHandler, args.mOldClientData);
}
