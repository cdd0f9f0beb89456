/*
 * Turns an opened file's header group into a KVDBFormatDescriptor, and HDF5 error-stack entries
 * into plain records. Both paths replace absent texts with empty strings instead of failing. Only
 * the two version numbers decide whether a descriptor is valid; what follows them is optional
 * detail.
 */
#include "kvHdf5Utils.h"

#include "Hdf5Attribute.h"
#include "Hdf5Group.h"
#include "StringUtilities.h"

namespace
{
// Null when the attribute is missing, and otherwise whatever pointer the variant yields for T, so
// callers need a single null test.
template <typename T>
const T* attributeValue(const Hdf5Element* element, const std::string& name)
{
  const Hdf5Attribute* attribute = element->getAttribute(name);
  return attribute == nullptr ? nullptr : attribute->getVariant().getPointerToValue<T>();
}

// A negative id or a failed lookup gives an empty text. The buffer holds 511 characters and the
// terminator; HDF5 cuts longer messages.
std::string errorMessageText(hid_t number)
{
  if (number < 0)
  {
    return std::string();
  }
  H5E_type_t type;
  char text[512] = {0};
  if (H5Eget_msg(number, &type, text, sizeof(text)) < 0)
  {
    return std::string();
  }
  return text;
}
} // namespace

KVDBFormatDescriptor KVDBUtilities::createKVDBFormatDescriptor(const Hdf5Group* root)
{
  KVDBFormatDescriptor descriptor;
  if (root == nullptr)
  {
    return descriptor;
  }
  const Hdf5Element* header = root->getElement("KVDBFormatDescriptor");
  if (header == nullptr)
  {
    return descriptor;
  }
  const unsigned int* major = attributeValue<unsigned int>(header, "FormatMajorVersion");
  if (major == nullptr)
  {
    return descriptor;
  }
  const unsigned int* minor = attributeValue<unsigned int>(header, "FormatMinorVersion");
  if (minor == nullptr)
  {
    return descriptor;
  }
  // Reached only with both version numbers at hand; each earlier return leaves the descriptor as
  // constructed.
  descriptor.setIsValidKVDBFile(true);
  descriptor.setVersion(KVDBVersion{*major, *minor});

  EnumWrapper<kvHdf5Utils::FileTypeEnum> fileType(kvHdf5Utils::FILE_TYPE_UNSPECIFIED);
  if (const std::string* text = attributeValue<std::string>(header, "FileType"))
  {
    bool error = false;
    EnumWrapper<kvHdf5Utils::FileTypeEnum> converted =
      StringUtilities::fromXmlString<EnumWrapper<kvHdf5Utils::FileTypeEnum>>(*text, &error);
    // An unknown text keeps FILE_TYPE_UNSPECIFIED and does not undo the validity set above.
    if (!error && converted.isValid())
    {
      fileType = converted;
    }
  }
  descriptor.setFileType(fileType);

  auto text = [header](const char* name) {
    const std::string* value = attributeValue<std::string>(header, name);
    return value == nullptr ? std::string() : *value;
  };
  descriptor.setCreator(text("Creator"));
  descriptor.setCreatorVersion(text("CreatorVersion"));
  descriptor.setCreatorOs(text("CreatorOS"));
  descriptor.setCreatorArch(text("CreatorArch"));
  descriptor.setMessage(text("Msg"));
  return descriptor;
}

extern "C" herr_t ice_exception_walk(unsigned int, const H5E_error2_t* record, void* list)
{
  if (list == nullptr)
  {
    return 0;
  }
  // HDF5 calls this from C code, which an exception must not cross; a negative result ends the
  // walk instead.
  try
  {
    Hdf5ErrorDesc desc;
    if (record != nullptr)
    {
      // Building a std::string from a null pointer is undefined, hence the test on each text.
      desc.mDescription = record->desc == nullptr ? "" : record->desc;
      desc.mFileName = record->file_name == nullptr ? "" : record->file_name;
      desc.mFunctionName = record->func_name == nullptr ? "" : record->func_name;
      desc.mLine = record->line;
      desc.mMajorText = errorMessageText(record->maj_num);
      desc.mMinorText = errorMessageText(record->min_num);
    }
    static_cast<std::vector<Hdf5ErrorDesc>*>(list)->push_back(desc);
    return 0;
  }
  catch (...)
  {
    return -1;
  }
}
