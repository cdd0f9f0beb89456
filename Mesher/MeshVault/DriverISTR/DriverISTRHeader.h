#pragma once

#include <fstream>

/// The "!HEADER" and "!ZERO" sections of a FrontISTR mesh deck.
namespace istrMeshHeader {

struct ISTRRecordData {
  ISTRRecordData() = default;
  /// The absolute zero of the temperature scale, written under "!ZERO".
  double temperature_zero = 273.15;
};

/// "!HEADER", the banner line, "!ZERO" and the zero temperature (read back bit for bit).
/// Throws when the stream is not good.
void write_stream(std::ofstream& out, const ISTRRecordData& data);

}  // namespace istrMeshHeader
