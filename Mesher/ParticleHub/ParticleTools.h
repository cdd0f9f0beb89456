#pragma once

#include <QString>

namespace kvSPH {

/// The particle file formats. 0 is no format (a suffix that names none).
enum ParticleFileFormat : int { PARTICLE_FORMAT_NONE = 0, PARTICLE_FORMAT_VTP = 1 };

class ParticleTools {
 public:
  /// VTP for the suffix "vtp" (case-sensitive, without the dot); no format for any other.
  static ParticleFileFormat getParticleFormatBySuffix(const QString& suffix);
};

}  // namespace kvSPH
