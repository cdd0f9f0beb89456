#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Volumes; base unit 401, m³. The cubed units carry the name of their length unit alone in
/// unit XML ("m" for m³), their components the length with power 3. The US gallon (409)
/// converts but has no symbol, no XML name and no place in the list.
class Volume : public TableUnit {
 public:
  Volume();
  explicit Volume(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(mQ_To_cmQ, 402)
  KV_UNIT_CONVERTER(mQ_To_mmQ, 403)
  KV_UNIT_CONVERTER(mQ_To_umQ, 404)
  KV_UNIT_CONVERTER(mQ_To_L, 407)
  KV_UNIT_CONVERTER(mQ_To_ml, 408)
  KV_UNIT_CONVERTER(mQ_To_inchQ, 405)
  KV_UNIT_CONVERTER(mQ_To_feetQ, 406)
  KV_UNIT_CONVERTER(mQ_To_gallon, 409)
};

}  // namespace kvUnit::Utilities
