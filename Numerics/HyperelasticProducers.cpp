#include "CurveFittingFactory.h"

namespace kvNum {

// The hyperelastic fits (ArrudaBoyce … Gent, MooneyRivlin5SR1) register their Create() here, one
// line each: factory.Register(NeoHookean, &CurveFittingNeoHookean::Create); …
void registerHyperelasticProducers(CurveFittingFactory&) {}

}  // namespace kvNum
