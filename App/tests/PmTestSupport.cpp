#include "PmTestSupport.h"

#include <filesystem>

namespace pmtest
{
std::string scratchFolder(const std::string& name)
{
  std::filesystem::path folder = std::filesystem::path(KORVAN_TEST_SCRATCH) / ("pm-" + name);
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder);
  return std::filesystem::canonical(folder).string();
}
} // namespace pmtest
