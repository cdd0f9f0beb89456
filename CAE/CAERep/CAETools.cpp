/*
 * Turns stored numbers into the words of the solver formats and filters user text before it goes
 * into a deck. The lookups answer a number outside their table with a fallback instead of failing,
 * and the name filters return a changed copy. Nothing here keeps state, so the calls can come in
 * any order.
 */
#include "CAETools.h"

#include "DeckUnits.h"

#include <algorithm>
#include <cctype>

namespace kvCAE {

std::string CAETools::getCalculiXStepOption(int option) {
  switch (option) {
    case 0: return "None";
    case 1: return "Perturbation";
    case 2: return "Large Deformation";
    case 3: return "Thermal Network";
    case 4: return "Amplitude";
    case 5: return "Shock Smoothing";
    default: return "Unknown";
  }
}

std::string CAETools::getCalculiXAnalysisType(int type) {
  static const char* const words[] = {"Static",       "Frequency",
                                      "Buckle",       "Green",
                                      "Modal Dynamic", "Steady State Dynamics",
                                      "Complex Frequency", "Heat Transfer",
                                      "CFD"};
  // The type is signed, so a negative number must be stopped before it is used as an index.
  if (type < 0 || type > 8) return "Unknown";
  return words[type];
}

std::string CAETools::getXYZByIndex(unsigned index) {
  static const char* const words[] = {"X", "Y", "Z", "XX", "YY", "ZZ"};
  return index < 6 ? words[index] : "";
}

std::string CAETools::getDirectionByValue(unsigned value) {
  static const char* const words[] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z", "+R", "-R"};
  return value < 8 ? words[value] : "Unknown";
}

// Several coordinate kinds share a count: 4 and 8 give 2, and 5 to 7 give 3. 0 means the value has
// no dimension.
unsigned CAETools::getDimByCoordinates(DimensionType dimension) {
  switch (dimension) {
    case 1: return 1;
    case 2: case 4: case 8: return 2;
    case 3: case 5: case 6: case 7: return 3;
    default: return 0;
  }
}

std::string CAETools::getTHNameInRadiossByType(TimeHistoryType type) {
  switch (type) {
    case TH_PART: return "PART";
    case TH_NODE: return "NODE";
    case TH_SHELL3: return "SH3N";
    case TH_BRICK: return "BRIC";
    case TH_RIGID_BODY: return "RBODY";
    case TH_INTERFACE: return "INTER";
    default: return "Unknown";
  }
}

void CAETools::stringToUpper(std::string& text) {
  // The character is taken as unsigned because toupper is undefined for negative values, which
  // bytes above 0x7F can be in a plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
}

std::string CAETools::cleanName(const std::string& name, const char* alsoDrop) {
  return kvMat::DeckText::cleanName(name, alsoDrop);
}

std::string CAETools::quotedName(const std::string& name) { return kvMat::DeckText::quotedText(name); }

std::string CAETools::elmerQuoted(const std::string& name) { return quotedName(name); }

std::string CAETools::lammpsId(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  // Works byte by byte: "a b-1" becomes "a_b_1", and a UTF-8 letter of two bytes becomes two
  // underscores. The test against 0x80 keeps the result independent of the locale.
  for (unsigned char c : name)
    out.push_back((std::isalnum(c) && c < 0x80) || c == '_' ? static_cast<char>(c) : '_');
  return out.empty() ? std::string("_") : out;
}

// An empty folder passes, so callers that need one must test for that themselves.
bool CAETools::isQuotableFolder(const std::string& folder) {
  for (unsigned char c : folder)
    if (c == '"' || c < 0x20 || c == 0x7F) return false;
  return true;
}

bool isKnownBCType(std::int64_t v) {
  static const int kinds[] = {0,   1,   2,   3,   4,   5,   6,   7,   10,  11,  13,  14,  15,  16,
                              17,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  40,  41,  42,
                              43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,
                              61,  62,  64,  65,  66,  67,  68,  69,  70,  87,  88,  89,  90,  91,
                              92,  93,  94,  95,  96,  97,  98,  102, 201, 202, 203, 204, 205, 206,
                              301, 302, 303, 304, 305, 306, 307, 308, 402, 403, 404};
  // A number missing from the list, such as 8 or 12, is unknown. A new condition kind must be
  // added here as well as to BCType.
  return std::find(std::begin(kinds), std::end(kinds), v) != std::end(kinds);
}

// The constant answer lets a writer report and leave in one statement; a null `why` just drops the
// reason.
bool CAETools::refuse(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return false;
}

}  // namespace kvCAE
