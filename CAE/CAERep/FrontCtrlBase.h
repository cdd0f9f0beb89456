#pragma once

// The empty root of the FrontISTR card writers and of the CalculiX material card writer.

namespace kvCAE {

class FrontCtrlBase {
 public:
  FrontCtrlBase() = default;
  ~FrontCtrlBase() = default;
};

}  // namespace kvCAE
