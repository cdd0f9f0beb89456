#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Durations; base unit 241, s. The centisecond (248) converts but has no symbol, no XML name
/// and no place in the list.
class Time : public TableUnit {
 public:
  Time();

  KV_UNIT_CONVERTER(sec_To_min, 242)
  KV_UNIT_CONVERTER(sec_To_h, 243)
  KV_UNIT_CONVERTER(sec_To_centisec, 248)
  KV_UNIT_CONVERTER(sec_To_milisec, 249)
  KV_UNIT_CONVERTER(sec_To_microsec, 250)
  KV_UNIT_CONVERTER(sec_To_nanosec, 251)
};

}  // namespace kvUnit::Utilities
