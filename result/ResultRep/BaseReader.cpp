/*
 * Stateless helpers for readers of text results. Some move a stream over whole lines, some cut up
 * or rename text, and two static ones query the file system by path. Stream helpers report trouble
 * only through the stream's own state, so callers check that afterwards.
 */
#include "BaseReader.h"

#include <limits>
#include <sys/stat.h>

namespace kvRst {

QString BaseReader::convertFromSu2ResultType(const char* name) const {
  const QString n = QString::fromUtf8(name);
  if (n == QLatin1String("Temperature")) return QStringLiteral("TEMP");
  // Looked up as "Heat_Flux", a "Total Heat Flux" of an SU2 run found nothing.
  if (n == QLatin1String("Heat_Flux")) return QStringLiteral("HFLUT");
  return n;
}

void BaseReader::skip_comment_lines(std::istream& is, char c) const {
  for (;;) {
    const int ch = is.get();
    if (ch == std::char_traits<char>::eof()) return;
    // get() returns bytes as 0 to 255, so a negative char has to be converted likewise to match.
    if (ch != static_cast<unsigned char>(c)) {
      is.unget();
      return;
    }
    is.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    if (!is) return;
  }
}

void BaseReader::strip_slash(std::string& text) const {
  const auto pos = text.rfind('/');
  // A text ending in '/' becomes empty.
  if (pos != std::string::npos) text = text.substr(pos + 1);
}

bool BaseReader::contain_substring(const std::string& text, const std::string& part) const {
  return text.find(part) != std::string::npos;
}

std::ifstream& BaseReader::GotoLine(std::ifstream& is, unsigned n) const {
  // seekg fails while failbit is set, as after an earlier read to the end.
  is.clear();
  is.seekg(0, std::ios::beg);
  for (unsigned i = 1; i < n && is; ++i) is.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  return is;
}

std::vector<std::string> BaseReader::parseToStringVector(const std::string& line,
                                                         const std::string& delimiter) const {
  std::vector<std::string> fields;
  // An empty delimiter is found at once at start, so the loop below would never advance.
  if (delimiter.empty()) {
    if (!line.empty()) fields.push_back(line);
    return fields;
  }
  std::string::size_type pos = 0;
  for (;;) {
    const auto start = line.find_first_not_of(delimiter, pos);
    if (start == std::string::npos) break;
    // With two spaces as delimiter, "TOT TIME  STEP TIME" gives "TOT TIME" and "STEP TIME": a
    // single space stays inside its field.
    const auto end = line.find(delimiter, start);
    fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    pos = end;
  }
  return fields;
}

bool BaseReader::pathExists(const QString& path) {
  struct stat st;
  return !path.isEmpty() && ::stat(path.toUtf8().constData(), &st) == 0;
}

long long BaseReader::fileSize(const QString& path) {
  struct stat st;
  if (path.isEmpty() || ::stat(path.toUtf8().constData(), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

}  // namespace kvRst
