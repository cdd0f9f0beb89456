/*
 * Returns the version and revision macros from KorvanConfig.h as strings.
 */
#include "Version.h"

#include "KorvanConfig.h"

namespace Viraz {

std::string versionString() { return KORVAN_VERSION; }
std::string revisionString() { return KORVAN_REVISION; }

}  // namespace Viraz
