/*
 * Gives the readers bounded line input, number parsing that ignores the process's locale, a guard
 * against opening anything but a regular file, and the translation of FrontISTR labels into
 * component names. The number parsers take a whole token or refuse it, and fortranNumber rewrites
 * its token before passing it to wholeNumber. The two line readers keep one buffer per thread that
 * grows to the largest limit asked for, and differ in what they do with the rest of an overlong
 * line.
 */
#include "ReaderTools.h"

#include "PathKind.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <limits>

#include <locale.h>

#include <cerrno>

namespace kvRst {
namespace ReaderTools {

std::string notARegularFile(const std::string& path) {
  const std::string what = Viraz::not_a_regular_file(path);
  return what.empty() ? what : "is " + what;
}

bool openRegular(std::ifstream& is, const std::string& path, std::ios::openmode mode) {
  if (!notARegularFile(path).empty()) {
    // The failbit makes a caller that tests only the stream see the refusal as well.
    is.setstate(std::ios::failbit);
    return false;
  }
  is.open(path, mode);
  return is.is_open();
}

bool wholeNumber(std::string_view token, double& value) {
  const char* first = token.data();
  const char* last = first + token.size();
  // std::from_chars accepts a minus sign but no leading plus, so the plus is stepped over here.
  if (first != last && *first == '+') ++first;
  if (first == last) return false;
  const auto [end, ec] = std::from_chars(first, last, value);
  // Trailing characters are refused: "1.5x" parses as 1.5 but stops before the end. In that case
  // `value` has already been written.
  return ec == std::errc() && end == last;
}

bool fortranNumber(std::string_view token, double& value) {
  std::string text(token);
  for (char& c : text)
    if (c == 'D' || c == 'd') c = 'E';
  // In "1.0000-120" the last sign follows a digit and has only digits after it, so the text
  // becomes "1.0000E-120". In "1.5E+03" the sign follows the E, and in "-5" it stands first, so
  // neither is changed.
  const std::size_t sign = text.find_last_of("+-");
  if (sign != std::string::npos && sign > 0 && std::isdigit(static_cast<unsigned char>(text[sign - 1])) &&
      sign + 1 < text.size() && text.find_first_not_of("0123456789", sign + 1) == std::string::npos &&
      text.find_first_not_of("+-.0123456789") == std::string::npos)
    text.insert(sign, 1, 'E');
  // wholeNumber can write a parsed prefix and still return false; the local keeps the caller's
  // value unchanged on failure.
  double v = 0.0;
  if (!wholeNumber(text, v)) return false;
  value = v;
  return true;
}

bool lineUpTo(std::istream& is, std::string& line, std::size_t limit) {
  thread_local std::vector<char> buffer;
  // Room for limit + 1 characters and the terminator that getline writes.
  if (buffer.size() < limit + 2) buffer.resize(limit + 2);
  line.clear();
  is.getline(buffer.data(), static_cast<std::streamsize>(limit + 2));
  const auto got = static_cast<std::size_t>(is.gcount());
  if (is.bad()) return false;
  // A full buffer sets the failbit too, and only the count tells it from the end of the file. With
  // limit 4, "abcdefgh" gives "abcde", and once the failbit is cleared the next read goes on at
  // "f".
  if (is.fail() && got == limit + 1) {
    // No line end among the first limit + 1 characters: they stand for the line.
    is.clear(is.rdstate() & ~std::ios::failbit);
    line.assign(buffer.data(), got);
    return true;
  }
  // Nothing was extracted, so the file is at its end. An empty line does not come here, because
  // its line end counts as extracted.
  if (is.fail()) return false;
  // The count holds the line end when one was read.
  line.assign(buffer.data(), is.eof() ? got : got - 1);
  return true;
}

bool logLine(std::istream& is, std::string& line, bool* cut, std::size_t limit) {
  thread_local std::vector<char> buffer;
  if (buffer.size() < limit + 1) buffer.resize(limit + 1);
  line.clear();
  if (cut) *cut = false;
  is.getline(buffer.data(), static_cast<std::streamsize>(limit + 1));
  const auto got = static_cast<std::size_t>(is.gcount());
  if (is.bad()) return false;
  // A line of exactly `limit` characters is not cut: getline looks for the line end and the end of
  // the file before it gives up for lack of room.
  if (is.fail() && got == limit) {
    // The first `limit` characters hold no line end and more follow: the rest of the line is
    // passed over, its line end with it.
    is.clear(is.rdstate() & ~std::ios::failbit);
    line.assign(buffer.data(), got);
    is.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    if (cut) *cut = true;
    return true;
  }
  if (is.fail()) return false;
  // The count holds the line end when one was read.
  line.assign(buffer.data(), is.eof() ? got : got - 1);
  return true;
}

double strtodC(const char* text, char** end) {
  // Created once, on first use, and kept for the life of the process, so that later calls cost no
  // locale setup.
  static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
  return ::strtod_l(text, end, cLocale);
}

bool sameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Label and count must both match a row: "DISPLACEMENT" gives three names for 3 and six for 6, but
// none for 4. One trailing comma on the label is ignored.
std::vector<std::string> frontNamesOf(const std::string& rawLabel, short count) {
  struct Row {
    const char* label;
    short count;
    std::vector<std::string> names;
  };
  static const std::vector<Row> rows = {
      {"DISPLACEMENT", 2, {"U", "V"}},
      {"DISPLACEMENT", 3, {"U", "V", "W"}},
      {"DISPLACEMENT", 6, {"U", "V", "W", "ROTX", "ROTY", "ROTZ"}},
      {"ROTATION", 2, {"ROTX", "ROTY"}},
      {"ROTATION", 3, {"ROTX", "ROTY", "ROTZ"}},
      {"REACTION_FORCE", 3, {"RFX", "RFY", "RFZ"}},
      {"REACTION_FORCE", 6, {"RFX", "RFY", "RFZ", "RMX", "RMY", "RMZ"}},
      {"NodalSTRAIN", 6, {"EPS00", "EPS11", "EPS22", "EPS01", "EPS12", "EPS02"}},
      {"NodalSTRESS", 6, {"SIG00", "SIG11", "SIG22", "SIG01", "SIG12", "SIG02"}},
      {"NodalMISES", 1, {"SIGVM"}},
      {"NodalPrincipalSTRESS", 3, {"PSIG0", "PSIG1", "PSIG2"}},
      {"NodalPrincipalSTRAIN", 3, {"PEPS0", "PEPS1", "PEPS2"}},
      {"VELOCITY", 3, {"V1", "V2", "V3"}},
      {"ACCELERATION", 3, {"A1", "A2", "A3"}},
      {"TEMPERATURE", 1, {"TEMP"}},
  };
  std::string label = rawLabel;
  if (!label.empty() && label.back() == ',') label.pop_back();
  for (const Row& r : rows)
    if (label == r.label && count == r.count) return r.names;
  return {};
}

double frontValueScale(const std::string& name) {
  for (const char* shear : {"EPS01", "EPS12", "EPS02", "E12", "E23", "E13"})
    if (name == shear) return 0.5;
  return 1.0;
}

void renameFrontSolutions(const std::vector<std::string>& labels, const std::vector<short>& counts,
                          std::vector<std::string>& names) {
  names.clear();
  // An unknown label adds nothing, so names do not line up with labels by index: DISPLACEMENT with
  // 3, an unknown label and NodalMISES with 1 give U, V, W, SIGVM.
  for (std::size_t i = 0; i < counts.size() && i < labels.size(); ++i)
    for (const std::string& n : frontNamesOf(labels[i], counts[i])) names.push_back(n);
}

}  // namespace ReaderTools
}  // namespace kvRst
