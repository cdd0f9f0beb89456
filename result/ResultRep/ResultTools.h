#pragma once

#include <string>

#include <QString>

#include "ResultFormat.h"

namespace kvRst {

/// Stateless helpers shared by the result readers and the hub.
class ResultTools {
 public:
  ResultTools() = delete;
  /// The system's name of an OpenRadioss animation field (a scalar name, or a vector name with
  /// "_x", "_y", "_z" or "_t"); "UnknownResult" for a name the table does not hold.
  static std::string convertRstType_Radioss2Korvan(const std::string& name);
  /// The set number a visual file carries in its name (formats 11, 12 and 32); 4294967295 for
  /// any other format, 0 for a name without a number.
  static unsigned getSetNumberByVisualFileName(const QString& path, ResultFormat format);
  /// Lines 5, triangles 4, tetrahedra 1 (the display mesh's kinds); 0 otherwise.
  static int getPrimaryElemTypeByElemType(int mshType);
  /// The text with "_" for each byte that starts no character XML may carry (a text of another
  /// encoding than UTF-8, such as Latin-1, would make an XML file no XML).
  static std::string xmlText(const std::string& text);
  /// The text as an XML attribute value between double quotes: markup characters as entities,
  /// tabs and line ends as character references, other control characters and bytes that start
  /// no character as "_".
  static std::string xmlAttribute(const std::string& text);
  /// Saves `text` as the file at `path` through a temporary file beside it, which replaces the
  /// file only once the whole text is in it (Viraz::DocumentInfo::commit_save). False where any
  /// of it failed (a full disk, a folder without the right to write), the earlier file then as it
  /// was and `reason`, when given, the system's reason.
  static bool saveText(const QString& path, const std::string& text, std::string* reason = nullptr);
};

}  // namespace kvRst
