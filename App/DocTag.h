#pragma once

#include <cstdint>

// The case model declares the same enumeration among its own; a library that sees both takes
// the case model's, so that one definition holds.
#if __has_include("CAEEnums.h")
#include "CAEEnums.h"
#else
namespace kvCAE {

/// The kind of a project (document). The model library's project classes set it; the case
/// model records it with every case set.
enum DocTag : std::int32_t {
  DOC_GENERIC = 0,   // a plain project
  DOC_FEM = 1,       // FEM project
  DOC_MATERIAL = 2,  // material library project
  DOC_MD = 3,        // molecular-dynamics project
  DOC_SECTION = 5    // cross-section and coordinate-system projects
};

}  // namespace kvCAE
#endif
