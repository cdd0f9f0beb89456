#pragma once

// The abstract part of a case set: every part names itself and writes and reads its own members
// of the case file.

namespace Json {
class Value;
}

namespace kvCAE {

class CAEBase {
 public:
  CAEBase() = default;
  virtual ~CAEBase() = default;
  CAEBase(const CAEBase&) = delete;
  CAEBase& operator=(const CAEBase&) = delete;

  /// The class name without namespace, for example "CAESystem".
  virtual const char* getName() const = 0;
  /// Adds the part's members to the object of its case set in the case file.
  virtual void write(Json::Value& object) = 0;
  /// Reads the part's members from such an object. A member of the wrong type throws
  /// `kvCAE::CaseFileError`; the case repository then keeps what it held.
  virtual void read(Json::Value& object) = 0;
};

}  // namespace kvCAE
