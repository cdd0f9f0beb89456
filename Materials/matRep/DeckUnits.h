#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kvQuantity.h"
#include "kvUnitTypes.h"

namespace kvMat {

/// While it lives, the units hub answers in the deck's unit system, with temperatures in kelvin:
/// the value queries of the properties ("in the default unit of the current unit system") then
/// give deck values. The previous choice comes back when the scope ends.
class DeckUnitScope {
 public:
  /// unitId 0 keeps the hub's current unit system.
  explicit DeckUnitScope(unsigned unitId);
  ~DeckUnitScope();
  DeckUnitScope(const DeckUnitScope&) = delete;
  DeckUnitScope& operator=(const DeckUnitScope&) = delete;
  /// The unit system number the deck is written in.
  unsigned unitId() const { return _unitId; }
  /// The first value of a property that overflowed on its way into the deck's units while the
  /// scope lived, within it or within a scope inside it (1e305 psi is no number of pascals): its
  /// conversion gives the unset marker, which a deck must not carry as the value, nor as a value
  /// left blank. The text names the property and its value ("the Young's Modulus (1e+305 in the
  /// property's unit) of the property \"Isotropic Elasticity\" overflows in the deck's units");
  /// empty while every value fitted.
  const std::string& overflow() const { return _overflow; }
  /// Notes `what` as the overflow of every living scope that has noted none yet.
  static void noteOverflow(const std::string& what);

 private:
  kvUnit::UnitSystemsDS _saved{};
  bool _active = false;
  unsigned _unitId = 0;
  unsigned _previousDeck = 0;
  DeckUnitScope* _outer = nullptr;
  std::string _overflow;
};

/// Unit conversions into a deck's unit system (temperatures in kelvin).
namespace DeckUnits {
kvUnit::UnitSystemsDS system(unsigned unitId);
/// The unit of the quantity in the deck's system; UNIT_NONE when the hub has no unit class, and
/// where no unit type of the hub stands for the deck's unit (the millimetre-tonne-second deck's
/// heat generation in mW/mm^3 and radiation coefficient in mW/(mm^2 K^4)).
kvUnit::UnitType unit(kvUnit::kvQuantity quantity, unsigned unitId);
/// The value converted from `from` into the deck's unit of the quantity. A deck's mechanical and
/// thermal quantities are consistent: each is in the unit that the system's own mass, length,
/// time and temperature units make of its dimensions (see massLengthTime). The
/// millimetre-tonne-second deck counts energy in mJ, so its thermal quantities are mW-based
/// (conductivity mW/(mm K), heat flux mW/mm^2, power mW, film coefficient mW/(mm^2 K), heat
/// generation mW/mm^3), not the W-based units of the hub's millimetre system; the g-cm-s deck
/// counts power in erg/s, not in the watts of the hub's g-cm-s system, and so on.
double convert(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType from, unsigned unitId);
/// A value in the hub's default unit of the quantity, in the deck's unit while a DeckUnitScope
/// lives (unchanged outside one, and for the unset marker). The two differ where the hub's unit
/// system is not consistent in itself: its millimetre-tonne-second system gives conductivities
/// in W/(mm K), while a deck whose energy is the mJ needs mW/(mm K); the same holds for the
/// other thermal quantities that convert() names, and for every quantity of the other systems
/// whose unit the hub does not build from the system's own units.
double inDeckUnit(kvUnit::kvQuantity quantity, double value);
std::vector<double> inDeckUnit(kvUnit::kvQuantity quantity, std::vector<double> values);
/// `deck`, the deck value of `given` as a property holds it, converted by `toDeck`. Where a set,
/// finite `given` left the range of a double on its way into the deck's units (the conversion
/// gave the unset marker, or a number that is not finite, where it gives a number for 1) while a
/// DeckUnitScope lives, the scope notes it as the value `valueName` of the property `property`
/// (`valueName` null or the property's own name: the property's value). A deck unit system
/// without a unit for the value, which gives the marker for 1 as well, is no overflow: the
/// property's writer names it. A `given` that left the range only on the way (through a unit the
/// hub shows, far smaller than the deck's) and fits the deck's unit comes back as its deck value.
double noted(double given, double deck, const std::function<double(double)>& toDeck, const char* property,
             const char* valueName);
std::vector<double> noted(const std::vector<double>& given, std::vector<double> deck,
                          const std::function<double(double)>& toDeck, const char* property, const char* valueName);
/// An absolute temperature in kelvin in the unit the units hub now gives temperatures in: kelvin
/// within a DeckUnitScope of a metric system, degrees Fahrenheit in the inch and foot systems and
/// degrees Rankine in US Engineering, whose temperatures (a material's tables over temperature
/// among them) are on those scales whatever the temperature unit of the choice. The unset marker
/// passes unchanged.
double fromKelvin(double value);
/// The mass, length and time units that a deck's values are consistent in, e.g. "kg, mm, s"
/// (forces in mN, pressures in kPa, energies in µJ) for the kg-mm-s system and "slinch, in, s"
/// for the inch systems; empty for an unknown system.
std::string massLengthTime(unsigned unitId);
}  // namespace DeckUnits

/// Text helpers for solver cards.
namespace DeckText {
/// A number for a card: 12 significant digits, C locale, at most 20 characters.
std::string number(double value);
/// A Poisson's ratio for a card: number(), unless its 12 digits round a ratio inside (-1, 0.5)
/// onto or past a bound (0.49999999999999 to 0.5), which the solvers refuse; such a ratio takes
/// the shortest digits that read back as itself (at most 20 characters).
std::string poissonNumber(double nu);
/// A number for a card in the shortest digits that read back as itself, where those fit 20
/// characters; otherwise in the most significant digits that fit them.
std::string fullNumber(double value);
/// The numbers of a list of instants for a free-format deck, which takes a number of any length:
/// each in number(), except where a value above the one before would read back from its 12
/// digits not above that one's text: those two go out in the shortest digits that read back as
/// themselves, so that the instants the deck reads increase where the values do.
std::vector<std::string> increasingNumbers(const std::vector<double>& values);
/// The one filter of user names for every deck: control characters (0x00-0x1F, 0x7F) are
/// dropped, so a name stays on its line and cannot start a card or command, and so is every
/// character of `alsoDrop`.
std::string cleanName(const std::string& name, const char* alsoDrop = "");
/// `head` and the cleaned `name` as the text of a comment line of an Abaqus-syntax deck, cut at
/// 256 characters (the longest line Abaqus reads; ccx reads 1319 and takes the rest of a longer
/// line as a line of its own), between characters.
std::string commentLine(const std::string& head, const std::string& name);
/// A user's name for the title line of an OpenRadioss card. OpenRadioss starts a card at a line
/// that begins with "/" and skips one that begins with "#" or "$" as a comment: such leading
/// characters are dropped, as are control characters, and the title keeps the 100 columns of a
/// line, cut between characters; `columns` is what a title of more words leaves the name.
std::string radiossTitle(const std::string& name, std::size_t columns = 100);
/// A user's name inside a quoted deck string: cleaned, and both quote characters dropped, so
/// that the string cannot end early.
std::string quotedText(const std::string& name);
/// A user's name inside an Elmer string: the quoted form.
std::string elmerString(const std::string& name);
/// The lines of an Elmer keyword given over temperature, from "  <key> = " to the table's
/// "End", as Elmer reads them back. Elmer reads a table of one row as the factor of a proportion
/// (its value times the temperature): such a table goes out as its constant. Beyond a table
/// Elmer carries on the line of its two end rows, where the material holds its end values: with
/// `holdEnds`, a row of each end value one table span beyond that end makes that line flat.
/// With a finite `readAt` the keyword goes out as the constant Elmer would read from those
/// rows at that temperature. The values are written by `valueText` (number() where it is none).
std::string elmerTable(const std::string& key, const std::vector<double>& temperatures,
                       const std::vector<double>& values, bool holdEnds = true,
                       double readAt = std::numeric_limits<double>::quiet_NaN(),
                       std::string (*valueText)(double) = nullptr);
}  // namespace DeckText

}  // namespace kvMat
