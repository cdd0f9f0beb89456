#pragma once

#include <string>

namespace Viraz {

/// "3.4" and "10330": the release and revision this build carries.
std::string versionString();
std::string revisionString();

}  // namespace Viraz
