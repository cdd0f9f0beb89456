/*
 * Maps a file suffix to a particle format by exact comparison.
 */
#include "ParticleTools.h"

namespace kvSPH {

ParticleFileFormat ParticleTools::getParticleFormatBySuffix(const QString& suffix) {
  return suffix == QLatin1String("vtp") ? PARTICLE_FORMAT_VTP : PARTICLE_FORMAT_NONE;
}

}  // namespace kvSPH
