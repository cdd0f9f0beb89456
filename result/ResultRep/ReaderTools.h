#pragma once

#include <cstddef>
#include <fstream>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace kvRst {
namespace ReaderTools {

/// FrontISTR nodal labels with their component counts to the system's component names: each
/// label gives one name per component, or none when the label or its count is not known.
void renameFrontSolutions(const std::vector<std::string>& labels, const std::vector<short>& counts,
                          std::vector<std::string>& names);
/// The names one label gives (empty when it gives none).
std::vector<std::string> frontNamesOf(const std::string& label, short count);
/// The factor that turns FrontISTR's value of a component, named as frontNamesOf names it or as
/// the log's extremes name it, into the system's: 0.5 for the shears of "NodalSTRAIN" ("EPS01",
/// "EPS12", "EPS02"; in the log "E12", "E23", "E13"), which the solver gives as engineering
/// shears (twice the tensor components that the system's strain names stand for, and that the
/// other solvers' files hold), 1 for every other name.
double frontValueScale(const std::string& name);

/// A whole token as a number in the "C" notation, a leading '+' allowed. The "inf", "-inf",
/// "nan" and "Infinity" that solvers print for the values of a run gone wrong are numbers
/// too: they stay values of their row.
bool wholeNumber(std::string_view token, double& value);

/// A whole token as a number that Fortran printed: as wholeNumber, also with the exponent
/// letter D ("1.5D+03"), and with none where the E format has no room for it because the exponent
/// has three digits ("1.0000-120" is 1.0E-120).
bool fortranNumber(std::string_view token, double& value);

/// std::getline that holds no more than `limit` + 1 characters of a line: a longer line comes
/// back as its first `limit` + 1 characters, longer than `limit` as the whole line would be, and
/// the rest of it stays unread. A file whose tail is a run of zeros without a line end (as a
/// crash leaves one) is then refused without taking its size in memory.
bool lineUpTo(std::istream& is, std::string& line, std::size_t limit);

/// No line that a solver writes into its log is longer than this.
constexpr std::size_t kLongestLogLine = std::size_t(1) << 20;

/// std::getline for the lines of a solver's log, which holds no more than `limit` characters of
/// a line: a longer one comes back as its first `limit` characters, and the rest of it is passed
/// over without being held (the stream's end state then tells, as after std::getline, whether
/// the line had a line end). A log of one endless line (a tail of zeros that a crash leaves
/// without a line end) then costs no more than the bound in memory. `cut`, when given, tells
/// whether the line was longer.
bool logLine(std::istream& is, std::string& line, bool* cut = nullptr, std::size_t limit = kLongestLogLine);

/// Why a reader must not open `path`, as the end of a sentence about it: "is " and the words of
/// Viraz::not_a_regular_file ("is a folder", "is a named pipe", "is a device", "is a link that
/// leads to nothing that is there"); empty when a regular file is there (links followed) or
/// nothing is (each reader says what it misses).
/// Opening a named pipe waits for a writer for ever, and a device such as /dev/zero never ends.
std::string notARegularFile(const std::string& path);

/// Opens `is` on `path` when a regular file is there (links followed); otherwise leaves it
/// closed and failed, as for a file that cannot be opened. Whether it opened.
bool openRegular(std::ifstream& is, const std::string& path, std::ios::openmode mode = std::ios::in);

/// std::strtod in the "C" notation whatever the process's locale (a host that takes the user's
/// locale would read "1.5" as 1): the same leading blanks, end, errno and results.
double strtodC(const char* text, char** end);

/// Two readings of one value agree: equal, or both not a number (a solver prints "nan" again
/// where it prints a node twice).
bool sameValue(double a, double b);

}  // namespace ReaderTools
}  // namespace kvRst
