#pragma once

namespace kvUnit {

/// The Stefan-Boltzmann constant in W/(m²·K⁴): 2π⁵k⁴/(15h³c²) with the Boltzmann and Planck
/// constants and the speed of light that define the SI, to ten digits. Every radiation term of
/// the system (the units hub's constant, the radiation coefficients and the solver decks) takes
/// this one value.
inline constexpr double kStefanBoltzmann = 5.670374419e-8;

}  // namespace kvUnit
