#pragma once

// The header of every file written through Hdf5FileWriter, in memory: the format version, the
// kind of file and the program that created it.

#include "EnumWrapper.h"
#include "FileTypeEnum.h"
#include "StringUtilities.h"

#include <string>

struct KVDBVersion
{
  unsigned int mMajor = 0;
  unsigned int mMinor = 0;

  bool operator==(const KVDBVersion& other) const
  {
    return mMajor == other.mMajor && mMinor == other.mMinor;
  }
};

class KVDBFormatDescriptor
{
public:
  // What a file of a given format version holds. SUPPORTED_VERSION marks a version that the
  // reader loads, DEPRECATED_VERSION one that it loads with a warning.
  enum FeatureTypeEnum
  {
    PRE_RELEASE_FORMAT = 0,
    SUPPORTED_VERSION = 1,
    DEPRECATED_VERSION = 2,
    FEATURE_SINCE_0_70 = 3,
    FEATURE_SINCE_0_90 = 4,
    FEATURE_SINCE_1_0_A = 5,
    FEATURE_SINCE_1_0_B = 6,
    FEATURE_SINCE_1_0_C = 7,
    FEATURE_SINCE_1_30 = 8
  };

  KVDBFormatDescriptor();

  bool isValidKVDBFile() const { return mValid; }
  void setIsValidKVDBFile(bool valid) { mValid = valid; }
  const KVDBVersion& getVersion() const { return mVersion; }
  void setVersion(const KVDBVersion& version) { mVersion = version; }
  EnumWrapper<kvHdf5Utils::FileTypeEnum> getFileType() const { return mFileType; }
  void setFileType(EnumWrapper<kvHdf5Utils::FileTypeEnum> fileType) { mFileType = fileType; }
  const std::string& getCreator() const { return mCreator; }
  void setCreator(const std::string& text) { mCreator = text; }
  const std::string& getCreatorVersion() const { return mCreatorVersion; }
  void setCreatorVersion(const std::string& text) { mCreatorVersion = text; }
  const std::string& getCreatorArch() const { return mCreatorArch; }
  void setCreatorArch(const std::string& text) { mCreatorArch = text; }
  const std::string& getCreatorOs() const { return mCreatorOs; }
  void setCreatorOs(const std::string& text) { mCreatorOs = text; }
  const std::string& getMessage() const { return mMessage; }
  void setMessage(const std::string& text) { mMessage = text; }

  // Whether a file of this descriptor's version has the feature; an invalid or unknown
  // feature is reported as a failed check and answered false.
  bool getSupportedFeature(EnumWrapper<FeatureTypeEnum> feature) const;

  // Adds the header's fields as properties of a message-log message (any class with
  // addProperty(const std::string&, unsigned int) and addProperty(const std::string&,
  // const std::string&)). Nothing happens for a null message.
  template <typename Message>
  void addToMessage(Message* message) const
  {
    if (message == nullptr)
    {
      return;
    }
    message->addProperty("FormatMajorVersion", mVersion.mMajor);
    message->addProperty("FormatMinorVersion", mVersion.mMinor);
    message->addProperty("FileType", StringUtilities::toDisplayString(mFileType));
    message->addProperty("Creator", orUnparsed(mCreator));
    message->addProperty("CreatorVersion", orUnparsed(mCreatorVersion));
    message->addProperty("CreatorOS", orUnparsed(mCreatorOs));
    message->addProperty("CreatorArch", orUnparsed(mCreatorArch));
  }

private:
  static std::string orUnparsed(const std::string& text)
  {
    return text.empty() ? std::string("Unable to parse from file") : text;
  }

  bool mValid;
  KVDBVersion mVersion;
  EnumWrapper<kvHdf5Utils::FileTypeEnum> mFileType;
  std::string mCreator;
  std::string mCreatorVersion;
  std::string mCreatorArch;
  std::string mCreatorOs;
  std::string mMessage;
};
