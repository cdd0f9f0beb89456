#pragma once

// An additional equation block of an Elmer case, owned by the solve part.

#include "CAEBase.h"

namespace kvCAE {

class CAEEquation : public CAEBase {
 public:
  CAEEquation() = default;
  const char* getName() const override { return "CAEEquation"; }
  /// Equations are not stored in the case file.
  void write(Json::Value&) override {}
  void read(Json::Value&) override {}
};

}  // namespace kvCAE
