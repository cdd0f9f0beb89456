/*
 * Writes each amplitude table as a header line and rows of value then time, gathered in one string
 * before they reach the stream.
 */
#include "DriverISTRContactDS.h"

#include "MeshVaultUtils.h"

#include <algorithm>

namespace istrAmp {

void write_stream(std::ofstream& out, const std::map<std::string, IstrRecordData>& amplitudes) {
  if (!out.good()) MESHVAULT_THROW("-=*Error: bad output file");
  std::string text;
  for (const auto& [key, a] : amplitudes) {
    (void)key;
    if (a.times.empty()) continue;
    text += "!AMPLITUDE, NAME=" + a.name + "\n";
    // The shorter list sets the row count: 3 times and 2 values give 2 rows.
    const std::size_t n = std::min(a.times.size(), a.amps.size());
    for (std::size_t i = 0; i < n; ++i) text += MeshVaultUtils::real(a.amps[i]) + ", " + MeshVaultUtils::real(a.times[i]) + "\n";
  }
  out << text;
  out.flush();
}

}  // namespace istrAmp
