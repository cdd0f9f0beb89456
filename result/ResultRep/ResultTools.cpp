/*
 * Converts names, file numbers, element types and text into the forms the result code needs, and
 * writes finished text to disk. The methods share no state and need no order of calls;
 * xmlAttribute builds on xmlText, and saveText leaves the final replacement of the target file to
 * DocumentInfo.
 */
#include "ResultTools.h"

#include "DocumentInfo.h"
#include "UtilityBox.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace kvRst {

std::string ResultTools::convertRstType_Radioss2Korvan(const std::string& name) {
  static const char* const table[][2] = {
      {"Acceleration_x", "A1"},         {"Acceleration_y", "A2"},
      {"Acceleration_z", "A3"},         {"Acceleration_t", "A123"},
      {"Displacement_x", "U"},          {"Displacement_y", "V"},
      {"Displacement_z", "W"},          {"Displacement_t", "UVW"},
      {"Velocity_x", "V1"},             {"Velocity_y", "V2"},
      {"Velocity_z", "V3"},             {"Velocity_t", "V123"},
      {"Contact Forces_x", "ContactForceX"}, {"Contact Forces_y", "ContactForceY"},
      {"Contact Forces_z", "ContactForceZ"}, {"Contact Forces_t", "ContactForceT"},
      {"GPS1 Von Mises", "SIGVM"},      {"GPS SIGXX", "SIG00"},
      {"GPS SIGYY", "SIG11"},           {"GPS SIGZZ", "SIG22"},
      {"GPS SIGXY", "SIG01"},           {"GPS SIGXZ", "SIG02"},
      {"GPS SIGZY", "SIG12"},           {"GPSTRAIN EPSXX", "EPS00"},
      {"GPSTRAIN EPSYY", "EPS11"},      {"GPSTRAIN EPSZZ", "EPS22"},
      {"GPSTRAIN EPSXY", "EPS01"},      {"GPSTRAIN EPSXZ", "EPS02"},
      {"GPSTRAIN EPSZY", "EPS12"},      {"Nodal Temperature", "TEMP"},
  };
  // The match is exact, case and blanks included: "GPS SIGZY" gives "SIG12", but "GPS SIGYZ" is
  // unknown.
  for (const auto& row : table)
    if (name == row[0]) return row[1];
  return "UnknownResult";
}

unsigned ResultTools::getSetNumberByVisualFileName(const QString& path, ResultFormat format) {
  const QFileInfo info(path);
  bool ok = false;
  int value = 0;
  if (format == RST_AVS || format == RST_AVS_REORDER) {
    // completeSuffix starts after the first dot, so "run.12.inp" gives "12.inp" and then 12, while
    // "run.a.12.inp" gives "a" and ends as 0.
    const QString suffix = info.completeSuffix();
    value = suffix.section('.', 0, 0).toInt(&ok, 10);
  } else if (format == RST_MFEM_VISUAL) {
    // The number follows the last underscore before the first dot: "part_2_0015.vtk" gives 15.
    // split returns at least one piece, so last() has an element.
    const QStringList pieces = info.baseName().split('_');
    value = pieces.last().toInt(&ok, 10);
  } else {
    return 4294967295u;
  }
  return ok ? static_cast<unsigned>(value) : 0u;
}

// Input and output numbers overlap, so a result must not be converted again: 2 gives 4, but 4
// gives 1.
int ResultTools::getPrimaryElemTypeByElemType(int t) {
  switch (t) {
    case 1:
    case 8:
      return 5;
    case 2:
    case 9:
      return 4;
    case 4:
    case 11:
      return 1;
    default:
      return 0;
  }
}

std::string ResultTools::xmlText(const std::string& text) { return Viraz::UtilityBox::xml_text(text); }

std::string ResultTools::xmlAttribute(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : xmlText(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      // A plain char may be signed; without the cast, UTF-8 bytes from 0x80 up would compare as
      // negative and turn into "_".
      default:
        // XML has no other control characters, not even as references.
        out += static_cast<unsigned char>(c) < 0x20 ? '_' : c;
    }
  }
  return out;
}

bool ResultTools::saveText(const QString& path, const std::string& text, std::string* reason) {
  QSaveFile file(path);
  const qint64 size = static_cast<qint64>(text.size());
  // Counts the bytes taken so far: if 6 of 10 go in, the next write offers the remaining 4. A
  // write that returns 0 or less ends the loop with done short of size.
  qint64 done = 0;
  if (file.open(QIODevice::WriteOnly)) {
    // A disk that takes part of a write says why only when it is asked for the rest.
    for (qint64 n = 0; done < size && (n = file.write(text.data() + done, size - done)) > 0;) done += n;
  }
  // An empty text has done equal to size even when the open failed, hence the isOpen test.
  if (file.isOpen() && done == size) return Viraz::DocumentInfo::commit_save(file, reason);
  // Read before cancelWriting, which sets an error of its own.
  if (reason) *reason = file.errorString().toStdString();
  if (file.isOpen()) file.cancelWriting();
  return false;
}

}  // namespace kvRst
