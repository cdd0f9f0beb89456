#pragma once

#include <cstdint>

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
