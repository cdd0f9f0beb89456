#pragma once

#include <cstdint>
#include <string>

namespace kvRst {

/// The result group of a result type.
enum ResultGroupType : std::uint32_t {
  RstGrpUndefined = 0,
  RstGrpStructural = 1,
  RstGrpThermal = 2,
  RstGrpElectric = 3,
  RstGrpMagnetic = 4,
  RstGrpFluid = 5,
  RstGrpUserDefined = 7,
  RstGrpModalHeader = 8,
  RstGrpMolecular = 9
};

/// A result type, unique within its group (the numbers of the name tables).
enum ResultType : std::uint32_t { RstTypeUndefined = 0 };

}  // namespace kvRst

namespace kvCAE {

/// The quantity a probe reports: reaction force X, Y, Z, total (101 to 104), reaction moment
/// total, X, Y, Z (111 to 114).
enum ProbeType : std::uint32_t { ProbeUndefined = 0 };

/// The kind of a probe: 101 reaction force, 102 reaction moment.
enum ProbeClassType : std::uint32_t { ProbeClassUndefined = 0, ProbeClassReactionForce = 101, ProbeClassReactionMoment = 102 };

/// The one place that names result types: the display name of a (group, type) pair, the names
/// under which the result hub keeps its values from the solvers' logs and result files, the
/// names of the SU2 and OpenRadioss tables, the probe names, and the way back from the text of
/// a result's "Type" entry to its type. Every name is a key into the result hub and must equal
/// the name its readers give the data.
class CAEResultTables {
 public:
  static std::string resultType2String(kvRst::ResultGroupType group, kvRst::ResultType type);
  static std::string getSolverLogType(kvRst::ResultGroupType group, kvRst::ResultType type);
  static std::string getSolverResultType(kvRst::ResultGroupType group, kvRst::ResultType type, unsigned int index);
  static std::string convertToRadiossResultType(kvRst::ResultGroupType group, kvRst::ResultType type);
  static std::string convertToSu2ResultType(kvRst::ResultGroupType group, kvRst::ResultType type);
  static std::string getSolverProbeType(ProbeType probe);
  static std::string getSolverLogProbeType(ProbeType probe);
  static kvRst::ResultType resultString2Type(kvRst::ResultGroupType group, const std::string& text);

  /// The text of an unknown pair.
  static const char* const Undefined;

  /// One row of the tables, for the tests that walk them: null is "no name", kDisplayText in
  /// `text` stands for the display name.
  struct Row {
    unsigned int group;
    unsigned int type;
    const char* display;
    const char* log;
    const char* entry;
    const char* converted;
    const char* text;
  };
  static const char* const kDisplayText;
  static const Row* rows(std::size_t& count);
};

}  // namespace kvCAE
