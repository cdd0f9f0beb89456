/*
 * Answers whether a format version has a feature by finding it in a list chosen per feature.
 * Versions match exactly and are never ordered, so a new version must join the SUPPORTED_VERSION
 * list to be accepted.
 */
#include "KVDBFormatDescriptor.h"

#include "Hdf5Utilities.h"

#include <algorithm>
#include <vector>

// The version starts as 0.0, so getSupportedFeature answers as for the pre-release format until
// setVersion is called.
KVDBFormatDescriptor::KVDBFormatDescriptor() : mValid(false) {}

bool KVDBFormatDescriptor::getSupportedFeature(EnumWrapper<FeatureTypeEnum> feature) const
{
  static const KVDBVersion v0_0{0, 0}, v0_70{0, 70}, v0_90{0, 90}, v1_0{1, 0}, v1_10{1, 10},
    v1_20{1, 20}, v1_30{1, 30}, v3_4{3, 4};
  // Per feature: the versions listed, and whether being listed means having the feature.
  std::vector<KVDBVersion> versions;
  bool listedHasIt = true;
  if (feature.isValid())
  {
    switch (static_cast<FeatureTypeEnum>(feature))
    {
    case PRE_RELEASE_FORMAT:
      versions = {v0_0};
      break;
    case SUPPORTED_VERSION:
      // The format written today is loaded as well as the older ones.
      versions = {v0_0, v0_70, v0_90, v1_0, v1_10, v1_20, v1_30, v3_4};
      break;
    case DEPRECATED_VERSION:
      versions = {v0_0, v0_70, v0_90};
      break;
    // The since-features list the versions that lack them, so later versions need no entry here.
    case FEATURE_SINCE_0_70:
      versions = {v0_0};
      listedHasIt = false;
      break;
    case FEATURE_SINCE_0_90:
      versions = {v0_0, v0_70};
      listedHasIt = false;
      break;
    case FEATURE_SINCE_1_0_A:
    case FEATURE_SINCE_1_0_B:
    case FEATURE_SINCE_1_0_C:
      versions = {v0_0, v0_70, v0_90};
      listedHasIt = false;
      break;
    case FEATURE_SINCE_1_30:
      versions = {v0_0, v0_70, v0_90, v1_0, v1_10, v1_20};
      listedHasIt = false;
      break;
    default:
      break;
    }
  }
  if (versions.empty())
  {
    HdfUtilities::reportVerificationError(
      "false", "PersistData/kvHdf5Adapter/kvHdf5Utils", 118,
      "Missing condition in the KVDBFormatDescriptor::getSupportedFeature function");
    return false;
  }
  const bool listed = std::find(versions.begin(), versions.end(), mVersion) != versions.end();
  // For FEATURE_SINCE_1_30, version 1.10 is listed, and true == false gives false; 3.4 is not
  // listed, and false == false gives true.
  return listed == listedHasIt;
}
