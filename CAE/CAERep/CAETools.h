#pragma once

// Word tables of the case model, and the filters that keep user names from changing the meaning
// of the decks they are written into.

#include "CAEEquation.h"
#include "CAETypes.h"

#include <string>

namespace kvCAE {

class CAETools {
 public:
  static std::string getCalculiXStepOption(int option);
  static std::string getCalculiXAnalysisType(int type);
  /// 0 "X", 1 "Y", 2 "Z", 3 "XX", 4 "YY", 5 "ZZ", otherwise empty.
  static std::string getXYZByIndex(unsigned index);
  /// 0 "+X" ... 7 "-R", otherwise "Unknown".
  static std::string getDirectionByValue(unsigned value);
  static unsigned getDimByCoordinates(DimensionType dimension);
  static std::string getTHNameInRadiossByType(TimeHistoryType type);
  void stringToUpper(std::string& text);

  static bool getEquationProcedure_Elmer(ElmerEquationType type, std::string& equation, std::string& procedure,
                                         std::string& variable, int& dofs);
  static std::string getDirectMethod_Elmer(eDirectMethodType method);
  static std::string getIterativeMethod_Elmer(eIterativeMethodType method);
  static std::string getPreconditioner_Elmer(eKrylovPreconditioner precond);

  /// The name without control characters (line feeds, carriage returns, tabs and the rest of
  /// 0x00-0x1F and 0x7F), so that it stays on its own line of a deck, and without the characters
  /// of `alsoDrop` (a deck's command separators). Every deck filters user names through this
  /// one helper or through quotedName.
  static std::string cleanName(const std::string& name, const char* alsoDrop = "");
  /// A writer's refusal: the reason goes where the caller asked for one, and the answer is false.
  static bool refuse(std::string* why, const std::string& reason);
  /// The name for a quoted deck string (Elmer, APDL, Nastran, the CFD dictionaries): cleaned,
  /// and both quote characters dropped, since the formats know no escape inside a string.
  static std::string quotedName(const std::string& name);
  /// The name for a double-quoted Elmer string: quotedName.
  static std::string elmerQuoted(const std::string& name);
  /// A LAMMPS identifier: every character outside [A-Za-z0-9_] becomes "_" (an empty name
  /// becomes "_"). Callers that need unique ids append the object id.
  static std::string lammpsId(const std::string& name);
  /// True when a folder can stand inside a double-quoted deck string: no double quote and no
  /// control character.
  static bool isQuotableFolder(const std::string& folder);
};

}  // namespace kvCAE
