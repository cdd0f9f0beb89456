#include "ReleaseTypeText.h"

#include "ConversionServices.h"

namespace
{
const char* const kReleaseTexts[] = {"Developer Release", "Demonstration Mode", "Training Mode",
                                     "Testing Mode",      "Prototype Product",  "R&D Mode"};
const int kReleaseCount = 6;

void setError(bool* error, bool value)
{
  if (error != nullptr)
  {
    *error = value;
  }
}
} // namespace

std::string StringUtilities::releaseTypeDisplayText(bool isValid, int value, bool* error)
{
  setError(error, false);
  if (!isValid || value < 0 || value >= kReleaseCount)
  {
    setError(error, true);
    return std::string();
  }
  if (value == 0)
  {
    ConversionServices* services = ConversionServices::get();
    if (services != nullptr && services->isProductionRelease())
    {
      return std::string();
    }
  }
  return kReleaseTexts[value];
}

bool StringUtilities::releaseTypeFromDisplayText(const std::string& text, int& value, bool* error)
{
  setError(error, false);
  if (text.empty())
  {
    value = 0;
    return true;
  }
  for (int i = 0; i < kReleaseCount; ++i)
  {
    if (text == kReleaseTexts[i])
    {
      value = i;
      return true;
    }
  }
  value = 0;
  setError(error, true);
  return false;
}
