/*
 * Declares the acceleration class, whose named converters each tie a function name to the id of a
 * row in the table of Acceleration.cpp.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Linear acceleration; base unit 421, m/s².
class Acceleration : public TableUnit {
 public:
  Acceleration();

  KV_UNIT_CONVERTER(ms2_To_kms2, 427)
  KV_UNIT_CONVERTER(ms2_To_cms2, 422)
  KV_UNIT_CONVERTER(ms2_To_mms2, 423)
  KV_UNIT_CONVERTER(ms2_To_ums2, 424)
  KV_UNIT_CONVERTER(ms2_To_ins2, 425)
  KV_UNIT_CONVERTER(ms2_To_fts2, 426)
  KV_UNIT_CONVERTER(ms2_To_cmus2, 428)
  KV_UNIT_CONVERTER(ms2_To_mmns2, 429)
};

}  // namespace kvUnit::Utilities
