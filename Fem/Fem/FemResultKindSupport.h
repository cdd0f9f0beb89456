#pragma once

// What the result kinds share: the set-up of their "Type" and "Elemental" declarations, units
// and table, the storage of their own group, and the refusal of a project their quantity does
// not belong to.

#include <string>

#include "CAEResultTables.h"

class Hdf5FileWriter;
namespace Obj {
class PropertyCoreData;
}

namespace Fem {

class FemResultObject;

namespace kinds {

/// How a kind declares "Type".
enum TypeAccess : int {
  TypeEditable = 0,
  TypeReadOnly = 1,
  TypeNoRecompute = 8,
  TypeHidden = -1,  ///< declared without entries and hidden in the editor
  TypeNone = -2     ///< not declared
};

struct KindSetup {
  kvRst::ResultGroupType group;
  kvRst::ResultType type;
  const char** entries;
  int access;      ///< a TypeAccess
  int index;       ///< the first "Type" entry; -1: the helper's index of the pair
  int elemental;   ///< -1: not declared; else its value
  int quantity;    ///< the quantity of the value properties; -1: none
  bool table;      ///< whether the kind installs a result table
};

/// The constructor's steps after the base: result pair, "Type", "Elemental", units, table.
void setupKind(FemResultObject& result, Obj::PropertyCoreData& table, const KindSetup& setup);

/// Creates the kind's group `path`/Obj<id>, writes its "ClassType" (a failed write throws
/// the text `failure`) and lets the base write the rest into it.
void saveKind(FemResultObject& result, Hdf5FileWriter& writer, const std::string& path, const std::string& failure);

/// The physics, analysis and compressibility of the FEM project holding the result; false when
/// the result is in no FEM project.
bool femProject(const FemResultObject& result, int& physics, int& analysis, bool& compressible);

/// A refusal: the message with the label on the console's error level (none for a null
/// message), state Error, result 2.
int refuse(FemResultObject& result, const char* message);

/// What a fluid kind asks of the flow study's compressibility.
enum class Flow { Any, Compressible, Incompressible };
/// The gate of the fluid kinds: the refusal's result when the result lies in no FEM flow project
/// or in one whose compressibility the kind does not take; 0 when the kind may go on to its base's
/// check.
int refuseOutsideFlow(FemResultObject& result, Flow need);

extern const char* const kNotForAnalysis;
extern const char* const kNotForPhysics;
extern const char* const kNotForIncompressible;
extern const char* const kNotForCompressible;

}  // namespace kinds
}  // namespace Fem
