#pragma once

// The one consistent unit system a solver deck is written in, taken from the case: SI (m, kg,
// s, N, Pa, K) or millimetre-tonne-second (mm, t, s, N, MPa, mJ, K). Condition values are held in
// the case's unit system and are converted here; temperatures always go to kelvin.

#include "kvQuantity.h"

#include <string>

namespace kvCAE {

class CAESet;

class DeckUnitSystem {
 public:
  /// The deck system of a case; false with the reason for a case whose units are not known.
  static bool forCase(const CAESet& set, DeckUnitSystem& units, std::string& error);
  /// The same for a case of unit system `system` whose model lengths are `scale` metres.
  static bool forSystem(int system, double scale, DeckUnitSystem& units, std::string& error);

  /// SI case values into an SI deck: values pass unchanged, for card writers used on their own.
  static DeckUnitSystem si() {
    DeckUnitSystem units;
    units.caseSystem = units.deckSystem = 1;
    units.modelLength = 1.0;
    return units;
  }

  /// Values of a case of unit system `caseSystem` written in the units hub's system `deckSystem`,
  /// for a deck that declares its own mass, length and time units (OpenRadioss); the two systems
  /// share their length unit, so lengthUnit and meshScale do not apply.
  static DeckUnitSystem between(unsigned caseSystem, unsigned deckSystem) {
    DeckUnitSystem units;
    units.caseSystem = caseSystem;
    units.deckSystem = deckSystem;
    units.modelLength = 1.0;
    return units;
  }

  /// The deck's unit system number (1 SI, 3 millimetre-tonne-second).
  unsigned unitId() const { return deckSystem; }
  /// Metres per deck length unit (1 or 0.001).
  double lengthUnit() const { return deckSystem == 3 ? 0.001 : 1.0; }
  /// The factor that turns the model's mesh coordinates into deck lengths.
  double meshScale() const { return modelLength / lengthUnit(); }
  /// The factor that turns the model's mesh coordinates into metres, for a file that reads SI
  /// whatever the case (OpenFOAM).
  double metresMeshScale() const { return modelLength; }

  /// A value of the quantity, given in the case's units, in deck units.
  double value(kvUnit::kvQuantity quantity, double v) const;
  /// The same value in SI units, for a file that reads SI whatever the case (Palace).
  double siValue(kvUnit::kvQuantity quantity, double v) const;
  /// A force per volume (a body force), given in the case's units of force and length, in deck units.
  double forcePerVolume(double v) const;
  /// An absolute temperature of the case in kelvin.
  double temperature(double v) const;
  /// The Stefan-Boltzmann constant in deck units (power per area and K^4).
  double stefanBoltzmann() const;

  /// A value of the case can overflow in the deck's units (1e308 lbf is no number of newtons):
  /// its conversion gives the unset marker, a tiny number that must not go out as the value.
  /// The first such value is noted as what the living `about` names ("the condition
  /// \"Pull\""), or as "a value" where none lives; overflow() gives the reason to refuse the
  /// deck, empty when every value fitted.
  class [[nodiscard]] About {
   public:
    About(const DeckUnitSystem& units, const std::string& what) : units(units), before(units.subject) {
      units.subject = what;
    }
    ~About() { units.subject = before; }
    About(const About&) = delete;
    About& operator=(const About&) = delete;

   private:
    const DeckUnitSystem& units;
    std::string before;
  };
  About about(const std::string& what) const { return About(*this, what); }
  std::string overflow() const;
  /// `result`, made of values already in deck units (a sum of loads), noting `why` as the
  /// overflow where it left the range.
  double checked(double result, const std::string& why) const;

 private:
  double convert(kvUnit::kvQuantity quantity, double v, unsigned toSystem) const;
  /// `converted`, noting an overflow where the finite `given` left the range on its way.
  double noted(double given, double converted) const;

  unsigned caseSystem = 0;
  unsigned deckSystem = 0;
  double modelLength = 0.0;
  mutable std::string subject;
  mutable std::string overflowed;
};

}  // namespace kvCAE
