/*
 * Splits a universal file into lines and tokens and finds its datasets. UNVLineReader gives lines
 * as views into its block buffer, or into a carry string when a line crosses blocks; the token
 * functions cut further views from them, so a caller must copy what has to outlive the next call
 * of next(). find_dataset and skip_dataset move the same reader over the frames of "-1" lines.
 * Number parsing does not depend on the locale.
 */
#include "UNV_Utilities.h"

#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace unvMesh {

int UNVCounter::myCounter = 0;

void write_dataset_start(std::ostream& out, const char* number) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%6d\n%6s\n", -1, number);
  out << buffer;
}

void write_dataset_end(std::ostream& out) { out << "    -1\n"; }

double read_real(std::string_view token) {
  // A local copy, as the view's characters cannot be changed; a token longer than 64 characters is
  // cut there.
  char t[64];
  const std::size_t size = token.size() < sizeof t ? token.size() : sizeof t;
  std::memcpy(t, token.data(), size);
  // Fortran writes its exponent with a D, also in a short number such as "2.5D+3".
  for (std::size_t i = 1; i < size; ++i)
    if (t[i] == 'D' || t[i] == 'd') {
      t[i] = 'e';
      break;
    }
  double v = 0.0;
  const char* b = t;
  const char* e = b + size;
  while (b < e && (*b == ' ' || *b == '\t')) ++b;
  if (b < e && *b == '+') ++b;
  const std::from_chars_result r = std::from_chars(b, e, v);
  // A token with no number at its front, such as "abc", or one beyond the range of double gives 0;
  // text after a number, as in "2.5x", is ignored.
  if (r.ec != std::errc()) return 0.0;
  return v;
}

bool read_real(std::string_view token, double& value) {
  std::size_t b = 0, e = token.size();
  while (b < e && (token[b] == ' ' || token[b] == '\t')) ++b;
  while (e > b && (token[e - 1] == ' ' || token[e - 1] == '\t')) --e;
  std::string t(token.substr(b, e - b));
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty() || t[0] == '+') return false;
  // Fortran writes its exponent with a D.
  for (std::size_t i = 1; i < t.size(); ++i)
    if (t[i] == 'D' || t[i] == 'd') {
      t[i] = 'e';
      break;
    }
  double v = 0.0;
  const std::from_chars_result r = std::from_chars(t.data(), t.data() + t.size(), v);
  // The end pointer test refuses "2.5,"; the finite test is needed because from_chars accepts
  // "nan" and "inf".
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

UNVLineReader::UNVLineReader(std::istream& in) : myIn(in), myBuffer(1 << 16) {}

bool UNVLineReader::fill() {
  if (myEof) return false;
  // Overwrites the buffer, so next() calls this only when the last block is used up. The stream's
  // own position runs ahead of the lines given.
  myIn.read(myBuffer.data(), std::streamsize(myBuffer.size()));
  const std::streamsize n = myIn.gcount();
  if (n <= 0) {
    myEof = true;
    return false;
  }
  myBegin = 0;
  myEnd = std::size_t(n);
  return true;
}

bool UNVLineReader::next(std::string_view& line) {
  if (myPushed) {
    myPushed = false;
    line = myLast;
    ++myLine;
    return true;
  }
  myCarry.clear();
  bool carried = false;
  for (;;) {
    if (myBegin >= myEnd && !fill()) {
      // A last line without a line feed is still given; a file that ends in one gives no extra
      // empty line.
      if (!carried) return false;
      break;
    }
    const char* start = myBuffer.data() + myBegin;
    const void* nl = std::memchr(start, '\n', myEnd - myBegin);
    if (nl) {
      const std::size_t len = std::size_t(static_cast<const char*>(nl) - start);
      if (carried) {
        myCarry.append(start, len);
        myBegin += len + 1;
        break;
      }
      myBegin += len + 1;
      std::string_view v(start, len);
      if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
      myLast = v;
      line = v;
      ++myLine;
      return true;
    }
    myCarry.append(start, myEnd - myBegin);
    carried = true;
    myBegin = myEnd;
  }
  std::string_view v(myCarry);
  // Stripped after joining, so a carriage return that ends one block is dropped even when its line
  // feed starts the next.
  if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
  myLast = v;
  line = v;
  ++myLine;
  return true;
}

bool is_delimiter(std::string_view line) {
  std::size_t b = 0, e = line.size();
  while (b < e && (line[b] == ' ' || line[b] == '\t')) ++b;
  while (e > b && (line[e - 1] == ' ' || line[e - 1] == '\t')) --e;
  return line.substr(b, e - b) == "-1";
}

std::string_view first_token(std::string_view line) {
  std::size_t b = 0;
  while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
  std::size_t e = b;
  while (e < line.size() && line[e] != ' ' && line[e] != '\t') ++e;
  return line.substr(b, e - b);
}

void line_tokens(std::string_view line, std::vector<std::string_view>& tokens) {
  tokens.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t b = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > b) tokens.push_back(line.substr(b, i - b));
  }
}

namespace {
bool parseInt(std::string_view t, long long& v) {
  std::size_t b = 0, e = t.size();
  while (b < e && (t[b] == ' ' || t[b] == '\t')) ++b;
  while (e > b && (t[e - 1] == ' ' || t[e - 1] == '\t')) --e;
  if (b == e) return false;
  if (t[b] == '+') ++b;
  // Up to 18 digits cannot overflow: read without from_chars, which takes the rest.
  {
    std::size_t d = b < e && t[b] == '-' ? b + 1 : b;
    // The sign is not counted. A lone "-" has no digits, fails this test and is refused by
    // from_chars below.
    if (d < e && e - d <= 18) {
      long long x = 0;
      for (; d < e && t[d] >= '0' && t[d] <= '9'; ++d) x = x * 10 + (t[d] - '0');
      if (d == e) {
        v = t[b] == '-' ? -x : x;
        return true;
      }
      return false;
    }
  }
  const std::from_chars_result r = std::from_chars(t.data() + b, t.data() + e, v);
  return r.ec == std::errc() && r.ptr == t.data() + e;
}
}  // namespace

bool line_integers(std::string_view line, std::vector<long long>& values) {
  // A blank line gives true with no values, so callers check the count. After false, values may
  // hold part of the line.
  values.clear();
  // One pass over the tokens; a token that is no integer decides only when no token is
  // longer than 10 characters.
  bool touching = false, bad = false;
  const char* p = line.data();
  const char* const end = p + line.size();
  while (p < end) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    const char* const b = p;
    while (p < end && *p != ' ' && *p != '\t') ++p;
    if (p == b) continue;
    if (p - b > 10) {
      // Longer than one field, so numbers touch and the line is read again by columns: a 7 in
      // column 10 run into 1000000000 becomes 7 and 1000000000.
      touching = true;
      break;
    }
    long long v;
    // Scanning goes on after a bad token, as a later long one still switches to columns.
    if (bad || !parseInt(std::string_view(b, std::size_t(p - b)), v))
      bad = true;
    else
      values.push_back(v);
  }
  if (!touching) return !bad;
  values.clear();
  for (std::size_t c = 0; c < line.size(); c += 10) {
    const std::string_view field = line.substr(c, 10);
    if (field.find_first_not_of(" \t") == std::string_view::npos) continue;
    long long v;
    if (!parseInt(field, v)) return false;
    values.push_back(v);
  }
  return true;
}

bool find_dataset(UNVLineReader& reader, const std::string& number) {
  std::string_view line;
  bool inside = false;
  while (reader.next(line)) {
    if (!is_delimiter(line)) continue;
    if (inside) {
      // Without this toggle the closing line of a passed-over dataset would be taken for an
      // opening one.
      inside = false;
      continue;
    }
    std::string_view head;
    if (!reader.next(head)) return false;
    if (is_delimiter(head)) {
      // An empty dataset frame, or the end of one and the start of the next.
      reader.push_back();
      continue;
    }
    // The reader now stands before the dataset's first record; the search only goes forward.
    if (first_token(head) == number) return true;
    inside = true;
  }
  return false;
}

// The reader must be inside a dataset, or the next opening line is taken for the end.
void skip_dataset(UNVLineReader& reader) {
  std::string_view line;
  while (reader.next(line))
    if (is_delimiter(line)) return;
}

}  // namespace unvMesh
