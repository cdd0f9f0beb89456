#pragma once

// Reads the header and the sections of a project file (or of a shape-to-mesh table file) from
// its loaded tree, and gives every model object its group by path. It neither owns the tree
// nor closes the file, except through closeFile().

#include "EnumWrapper.h"
#include "FileTypeEnum.h"
#include "KVDBFormatDescriptor.h"

#include <hdf5.h>

#include <string>
#include <vector>

class Hdf5Element;
class Hdf5File;
class Hdf5Group;
class ImportDescriptor;
class RasterElement;

class Hdf5FileReader
{
public:
  enum FileValidityEnum
  {
    VALID = 0,
    VERSION_UNSUPPORTED = 1,
    INVALID = 2,
    UNITS_MISSING = 3
  };

  explicit Hdf5FileReader(Hdf5File& file);

  EnumWrapper<FileValidityEnum> getIceFileValidity() const { return mValidity; }
  // The file type of a valid header; invalid when the header is not (or was not found).
  EnumWrapper<kvHdf5Utils::FileTypeEnum> getFileType() const;
  const std::vector<std::string>& getWarnings() const { return mWarnings; }
  const std::vector<std::string>& getErrors() const { return mErrors; }
  const KVDBFormatDescriptor& getFormatDescriptor() const { return mDescriptor; }

  // Reads the header: VALID when it is a valid one, INVALID otherwise.
  void parseFileHeader();
  // The same, and then the format version: VERSION_UNSUPPORTED (with an error text) for a
  // version no longer loaded, VALID (with a warning for a deprecated one) otherwise.
  void readFormatDescriptor();
  // The sections "Units" and "Tree" of the root (path is not used). A file whose header is
  // not a valid one has no sections: both give INVALID.
  EnumWrapper<FileValidityEnum> parseUnitsHeader(const std::string& path);
  EnumWrapper<FileValidityEnum> parseTreeHeader(const std::string& path);

  Hdf5Group* getRootGroup() const;
  Hdf5Element* getElementByPath(const std::string& path) const;
  // The children of the group at path, or null when it is missing or not a group.
  const std::vector<Hdf5Element*>* getElements(const std::string& path);
  herr_t closeFile();

  bool getSupportedFeature(EnumWrapper<KVDBFormatDescriptor::FeatureTypeEnum> feature) const;

  // Import descriptors of the file, made through the framework's model services; the caller
  // owns them.
  std::vector<ImportDescriptor*> getImportDescriptors();
  ImportDescriptor* getImportDescriptor(const Hdf5Group* group);
  bool loadCubeStatistics(RasterElement* raster);

private:
  bool headerIsValid() const;
  void setValidity(FileValidityEnum validity) { mValidity = validity; }

  Hdf5File& mFile;
  EnumWrapper<FileValidityEnum> mValidity;
  KVDBFormatDescriptor mDescriptor;
  std::vector<std::string> mWarnings;
  std::vector<std::string> mErrors;
};
