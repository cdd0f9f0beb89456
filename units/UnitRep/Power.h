/*
 * Declares the power type with its named converters.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Power; base unit 381, W.
class Power : public TableUnit {
 public:
  Power();

  // Each number names a table row: 383 is kW, so 1500 W becomes 1.5.
  KV_UNIT_CONVERTER(W_To_pW, 382)
  KV_UNIT_CONVERTER(W_To_kW, 383)
  KV_UNIT_CONVERTER(W_To_BTUs1, 384)
  KV_UNIT_CONVERTER(W_To_lbin2s3, 385)
  KV_UNIT_CONVERTER(W_To_dynecms1, 386)
  KV_UNIT_CONVERTER(W_To_tmm2s3, 387)
  KV_UNIT_CONVERTER(W_To_slinchin2s3, 388)
  KV_UNIT_CONVERTER(W_To_slugft2s3, 389)
  KV_UNIT_CONVERTER(W_To_mW, 390)
};

}  // namespace kvUnit::Utilities
