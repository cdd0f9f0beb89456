#pragma once

#include <cstdint>

namespace Interface {

/// The state of a project object. Kept apart from ProjectObject.h so that libraries below the
/// application core (the beam cross-section tool) can grade their data without linking it.
enum eKVObjectState : std::int32_t {
  Undefined = 0,
  Obsolete = 1,
  Error = 2,
  Valid = 3,
  UpToDate = 4,
  Suppressed = 5  // returned by check_input of a suppressed object; never stored
};

}  // namespace Interface
