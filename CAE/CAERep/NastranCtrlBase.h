#pragma once

// The helpers of the Nastran deck: the case-control subcase blocks, and card writers of the
// FrontISTR family that take one step row; the latter are the FrontISTR writers themselves, fed
// a condition holding that row as its load step 1, so they write the same cards and the same
// group ids, which they append to the caller's list.

#include "CalculiXCtrlBase.h"
#include "CAETypes.h"
#include "FrontCtrlStructural.h"

#include <fstream>
#include <memory>
#include <vector>

namespace kvCAE {

class BCEntry;
class CAEBC;
class CAEBodyC;
class CAEDC;

class NastranCtrlBase {
 public:
  NastranCtrlBase();
  ~NastranCtrlBase();
  NastranCtrlBase(const NastranCtrlBase&) = delete;
  NastranCtrlBase& operator=(const NastranCtrlBase&) = delete;
  /// The context of the deck being written (units, warnings); without one, SI values pass as they are.
  void setContext(CcxDeckContext* context) { ctx = context; }

 protected:
  CcxDeckContext* context() { return ctx ? ctx : own.get(); }
  /// A condition of kind `type` whose load step 1 is a copy of `row` (row 0 empty); null for a null row.
  static std::unique_ptr<CAEBC> oneStep(unsigned key, BCType type, const BCEntry* row);
  static std::unique_ptr<CAEBodyC> oneStepBody(unsigned key, BCType type, const BCEntry* row);
  /// A writer handed no row writes nothing and says so.
  bool skipped(unsigned key);
  /// Appends the group ids the writer recorded for step 1.
  static void collect(const GroupMap& groups, std::vector<unsigned>& list);

 private:
  CcxDeckContext* ctx = nullptr;
  std::unique_ptr<CcxDeckContext> own;
};

/// Materials belong to the mesh file; this writer writes nothing.
class NastranCtrlMaterial : public NastranCtrlBase {
 public:
  bool MaterialControlStructrual(unsigned, CAEDC*, std::ofstream&) { return false; }
};

}  // namespace kvCAE
