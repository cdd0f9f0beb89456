#include "Hdf5FileReader.h"

#include "Hdf5Attribute.h"
#include "Hdf5File.h"
#include "Hdf5Group.h"
#include "Hdf5Resource.h"
#include "Hdf5Utilities.h"
#include "ImportDescriptorResource.h"
#include "kvHdf5Utils.h"

namespace
{
std::string replaceAll(std::string text, const std::string& placeholder, const std::string& value)
{
  size_t at = 0;
  while ((at = text.find(placeholder, at)) != std::string::npos)
  {
    text.replace(at, placeholder.size(), value);
    at += value.size();
  }
  return text;
}

std::string withVersion(const std::string& text, const KVDBVersion& version)
{
  return replaceAll(replaceAll(text, "%1", std::to_string(version.mMajor)), "%2",
                    std::to_string(version.mMinor));
}

// A non-empty "Msg" text on the section group.
bool hasMessage(const Hdf5Element* section)
{
  const Hdf5Attribute* message = section->getAttribute("Msg");
  if (message == nullptr)
  {
    return false;
  }
  const std::string* text = message->getVariant().getPointerToValue<std::string>();
  return text != nullptr && !text->empty();
}
} // namespace

Hdf5FileReader::Hdf5FileReader(Hdf5File& file) : mFile(file) {}

EnumWrapper<kvHdf5Utils::FileTypeEnum> Hdf5FileReader::getFileType() const
{
  if (mValidity == INVALID || !mDescriptor.isValidKVDBFile())
  {
    return EnumWrapper<kvHdf5Utils::FileTypeEnum>();
  }
  return mDescriptor.getFileType();
}

void Hdf5FileReader::parseFileHeader()
{
  const Hdf5Group* root = getRootGroup();
  if (root == nullptr)
  {
    setValidity(INVALID);
    return;
  }
  mDescriptor = KVDBUtilities::createKVDBFormatDescriptor(root);
  setValidity(mDescriptor.isValidKVDBFile() ? VALID : INVALID);
}

void Hdf5FileReader::readFormatDescriptor()
{
  parseFileHeader();
  if (mValidity != VALID)
  {
    return;
  }
  const KVDBVersion& version = mDescriptor.getVersion();
  if (!mDescriptor.getSupportedFeature(KVDBFormatDescriptor::SUPPORTED_VERSION))
  {
    mErrors.push_back(withVersion(
      "KVDB files that are version %1.%2 are no longer supported by this importer.  Please use "
      "an earlier version of the application to load and then re-export this file in KVDB "
      "format.",
      version));
    setValidity(VERSION_UNSUPPORTED);
    return;
  }
  if (mDescriptor.getSupportedFeature(KVDBFormatDescriptor::DEPRECATED_VERSION))
  {
    mWarnings.push_back(withVersion(
      "KVDB files that are version %1.%2 are deprecated by this importer.  This file will still "
      "be loaded. In the future this importer may stop loading version %1.%2 KVDB files. Please "
      "re-export this file using the KVDB Exporter in order to create a newer KVDB file.",
      version));
  }
  setValidity(VALID);
}

bool Hdf5FileReader::headerIsValid() const
{
  return KVDBUtilities::createKVDBFormatDescriptor(getRootGroup()).isValidKVDBFile();
}

EnumWrapper<Hdf5FileReader::FileValidityEnum> Hdf5FileReader::parseUnitsHeader(const std::string&)
{
  setValidity(INVALID);
  const Hdf5Group* root = getRootGroup();
  if (root == nullptr || !headerIsValid())
  {
    return mValidity;
  }
  const Hdf5Element* units = root->getElement("Units");
  if (units == nullptr)
  {
    setValidity(UNITS_MISSING);
    return mValidity;
  }
  if (units->getAttribute("Msg") == nullptr)
  {
    return EnumWrapper<FileValidityEnum>(UNITS_MISSING);
  }
  setValidity(hasMessage(units) ? VALID : INVALID);
  return mValidity;
}

EnumWrapper<Hdf5FileReader::FileValidityEnum> Hdf5FileReader::parseTreeHeader(const std::string&)
{
  setValidity(INVALID);
  const Hdf5Group* root = getRootGroup();
  if (root == nullptr || !headerIsValid())
  {
    return mValidity;
  }
  const Hdf5Element* tree = root->getElement("Tree");
  if (tree != nullptr && hasMessage(tree))
  {
    setValidity(VALID);
  }
  return mValidity;
}

Hdf5Group* Hdf5FileReader::getRootGroup() const
{
  return mFile.getRootGroup();
}

Hdf5Element* Hdf5FileReader::getElementByPath(const std::string& path) const
{
  const Hdf5Group* root = getRootGroup();
  return root == nullptr ? nullptr : root->getElementByPath(path);
}

const std::vector<Hdf5Element*>* Hdf5FileReader::getElements(const std::string& path)
{
  const Hdf5Group* root = getRootGroup();
  if (root == nullptr)
  {
    setValidity(INVALID);
    return nullptr;
  }
  const Hdf5Group* group = dynamic_cast<const Hdf5Group*>(root->getElementByPath(path));
  return group == nullptr ? nullptr : &group->getElements();
}

herr_t Hdf5FileReader::closeFile()
{
  const hid_t handle = mFile.getFileHandle();
  if (handle < 0)
  {
    return -1;
  }
  Hdf5ErrorHandlerResource quiet(nullptr, nullptr);
  return H5Fclose(handle);
}

bool Hdf5FileReader::getSupportedFeature(
  EnumWrapper<KVDBFormatDescriptor::FeatureTypeEnum> feature) const
{
  return mDescriptor.getSupportedFeature(feature);
}

std::vector<ImportDescriptor*> Hdf5FileReader::getImportDescriptors()
{
  std::vector<ImportDescriptor*> descriptors;
  ImportDescriptor* descriptor = nullptr;
  const Hdf5Group* root = getRootGroup();
  const Hdf5Group* datasets =
    root == nullptr ? nullptr : dynamic_cast<const Hdf5Group*>(root->getElement("Datasets"));
  const Hdf5Group* cube =
    datasets == nullptr ? nullptr : dynamic_cast<const Hdf5Group*>(datasets->getElement("Cube1"));
  if (cube != nullptr)
  {
    descriptor = getImportDescriptor(cube);
  }
  else
  {
    mErrors.push_back("KVDB file is improperly formatted, cannot locate cube data.");
  }
  if (descriptor == nullptr)
  {
    ImportDescriptorResource resource(mFile.getFilename(), "RasterElement", nullptr, true);
    descriptor = resource.release();
  }
  descriptors.push_back(descriptor);
  return descriptors;
}

ImportDescriptor* Hdf5FileReader::getImportDescriptor(const Hdf5Group*)
{
  ImportDescriptorResource resource(mFile.getFilename(), "RasterElement", nullptr, true);
  if (resource.get() == nullptr)
  {
    HdfUtilities::reportVerificationError("pImportDescriptor.get() != __null",
                                          "PersistData/kvHdf5Adapter/Hdf5FileReader", 186,
                                          nullptr);
    return nullptr;
  }
  return resource.release();
}

bool Hdf5FileReader::loadCubeStatistics(RasterElement*)
{
  return true;
}
