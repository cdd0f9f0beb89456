// The boundary-condition sections of the Elmer solver input file.

#include "CAEBC.h"
#include "CAETools.h"
#include "ElmerCtrlStructural.h"
#include "kvUnitSentinel.h"

#include <cmath>
#include <sstream>

namespace kvCAE {

namespace {

/// A value with the digits of the case (twelve significant digits).
std::string number(double v) { return CcxText::number(v); }

/// A value the solver can take: a finite number, not left blank (the unset marker).
bool given(double v) { return std::isfinite(v) && !kvUnit::isInvalidValue(v); }

/// A value converted into the deck's units that overflowed there: the conversion gives the unset
/// marker (1e306 psi is no number of pascals), a tiny number that would pass for the value.
bool overflowed(double v) { return !given(v); }

// Only the first `count` values are tested; anything behind them is ignored. A shorter vector
// fails before the loop, so after a true result the caller may index 0 to count - 1 without a
// further size test.
bool finite(const std::vector<double>& values, std::size_t count) {
  if (values.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!given(values[i])) return false;
  return true;
}

}  // namespace

// The row of step 1, the only one the writers here read. Null for a null condition or when there
// is no such row; the writers then return without a section and without a message. A non-null row
// also proves that `bc` itself is not null, which `section`, `skip` and `refuse` rely on.
const BCEntry* ElmerCtrlBase::firstRow(const CAEBC* bc) { return bc ? bc->getBCEntry(1) : nullptr; }

// Writes one complete section for one boundary: `number` is the section's running number, `key`
// the mesh boundary it applies to. The entries of `lines` are written as they stand, so they must
// already be converted and formatted. Nothing written here can be taken back, which is why the
// writers finish all their checks before calling it.
void ElmerCtrlBase::section(std::ofstream& out, unsigned number, unsigned key, const CAEBC* bc,
                            const std::vector<std::string>& lines) {
  out << "Boundary Condition " << number << "\n" << std::flush;
  out << "  Target Boundaries(1) = " << key << "\n" << std::flush;
  // The name sits between double quotes in the deck, hence `quotedName`; the messages below use
  // `cleanName` instead.
  out << "  Name = \"" << CAETools::quotedName(bc->name) << "\"\n" << std::flush;
  for (const std::string& l : lines) out << "  " << l << "\n" << std::flush;
  out << "End\n" << std::flush;
}

// Leaves a warning in the context and nothing more. It does not stop the caller: a writer that
// gives up says `return skip(...)`, one that goes on writes the rest of the condition. Without a
// context the message is dropped.
void ElmerCtrlBase::skip(const CAEBC* bc, const std::string& why) {
  if (ctx) ctx->warn("the boundary condition \"" + CAETools::cleanName(bc->name) + "\" is not written for Elmer: " + why);
}

// For values the case demands but the deck cannot state, as opposed to the warning of `skip`. The
// boundary writers return void, so the context is the only way the caller learns of the refusal.
void ElmerCtrlBase::refuse(const CAEBC* bc, const std::string& why) {
  if (ctx) ctx->refuse("the boundary condition \"" + CAETools::cleanName(bc->name) + "\" cannot be written for Elmer: " + why);
}

// Structural -------------------------------------------------------------------------------

namespace {
/// The translations of a constraint row: StressSolver has the three components Displacement 1
/// to 3; flags and values are read only as far as the row holds them.
bool constraintLines(const BCEntry& row, bool values, const DeckUnitSystem* units, std::vector<std::string>& lines,
                     bool& rotations) {
  // `rotations` is reset here, but `lines` is only appended to, so callers pass an empty list. On
  // a false return `lines` may already hold the earlier components and must not be written.
  rotations = false;
  for (std::size_t i = 0; i < row.imposed.size(); ++i) {
    if (!row.imposed[i]) continue;
    // Components from index 3 on are rotations. They are reported through the flag before any
    // value is read, so a blank rotation cannot make the function fail. Flags set at 0, 2 and 4
    // give lines for Displacement 1 and Displacement 3 and set `rotations`.
    if (i >= 3) {
      rotations = true;
      continue;
    }
    // Without `values` a fixed component is held at zero and the row's numbers are never looked
    // at, so blanks there do no harm.
    std::string v = "0";
    if (values) {
      if (i >= row.values.size() || !given(row.values[i])) return false;
      v = number(units ? units->value(kvUnit::kvqLength, row.values[i]) : row.values[i]);
    }
    // The row counts components from 0, the solver keyword from 1.
    lines.push_back("Displacement " + std::to_string(i + 1) + " = " + v);
  }
  return true;
}
}  // namespace

void ElmerCtrlStructural::writeBCFixed(unsigned number, unsigned key, CAEBC* bc, std::ofstream& out) {
  const BCEntry* row = firstRow(bc);
  if (!row) return;
  std::vector<std::string> lines;
  bool rotations = false;
  // The result can be ignored: false comes only from a missing or blank value, and values are not
  // read here. Zero needs no conversion either, hence the null units.
  constraintLines(*row, false, nullptr, lines, rotations);  // a solid's rotations follow its translations
  section(out, number, key, bc, lines);
}

void ElmerCtrlStructural::writeBCDisplacement(unsigned number, unsigned key, CAEBC* bc, std::ofstream& out) {
  const BCEntry* row = firstRow(bc);
  if (!row) return;
  // A fixed translation left blank or not a number: the support would go without it.
  for (std::size_t i = 0; i < 3 && i < row->imposed.size() && i < row->values.size(); ++i)
    if (row->imposed[i] && !given(row->values[i])) return refuse(bc, "a fixed component is blank or not a number");
  std::vector<std::string> lines;
  bool rotations = false;
  // Blank translations were refused above, so false now means that the row has fewer values than
  // flags. With three flags set and two values, the third has none and the whole condition is left
  // out, the two good components included.
  if (!constraintLines(*row, true, ctx ? &ctx->units : nullptr, lines, rotations))
    return skip(bc, "a fixed component has no value");
  // A rotation of 0 or left blank imposes nothing.
  bool turned = false;
  // Looks for a rotation that really turns something, which alone deserves a warning: 0.1 at index
  // 4 does, 0 or a blank does not.
  for (std::size_t i = 3; rotations && i < row->imposed.size() && i < row->values.size(); ++i)
    turned = turned || (row->imposed[i] && given(row->values[i]) && row->values[i] != 0.0);
  // No return here: the warning covers the rotations only, and the section with the translations
  // still follows.
  if (turned) skip(bc, "its rotations (the solid has none; the translations are written)");
  section(out, number, key, bc, lines);
}

// Thermal ----------------------------------------------------------------------------------

void ElmerCtrlThermal::writeBCTemperature(unsigned number, unsigned key, CAEBC* bc, std::ofstream& out) {
  const BCEntry* row = firstRow(bc);
  // A temperature left free imposes nothing, as a condition without a step-1 row.
  if (!row || !row->isImposed(0)) return;
  // The flag and the value are stored in separate vectors, so an imposed component may still lack
  // a value; this keeps the index 0 below in range.
  if (row->values.empty()) return skip(bc, "it has no temperature");
  if (!given(row->values[0])) return refuse(bc, "its temperature is blank or not a number");
  // Temperatures have a conversion of their own because their scales can differ by an offset as
  // well as a factor: 20 °C is 293.15 K.
  const double T = ctx ? ctx->units.temperature(row->values[0]) : row->values[0];
  // The parameter `number` hides the formatting function of that name, so the call has to be
  // qualified with the namespace.
  section(out, number, key, bc, {"Body Id = 1", "Normal Target Body = Integer -1", "Temperature = " + kvCAE::number(T)});
}

void ElmerCtrlThermal::writeBCHeatFlux(unsigned number, unsigned key, CAEBC* bc, std::ofstream& out) {
  const BCEntry* row = firstRow(bc);
  // The imposed flag is not consulted, unlike for a temperature: a step-1 row with a value is
  // enough, and a flux of 0 is written too.
  if (!row) return;
  if (row->values.empty()) return skip(bc, "it has no heat flux");
  if (!given(row->values[0])) return refuse(bc, "its heat flux is blank or not a number");
  const double q = ctx ? ctx->units.value(kvUnit::kvqHeatFlux, row->values[0]) : row->values[0];
  // The input passed the blank test above, so an unset marker found now can only come from the
  // conversion.
  if (overflowed(q)) return refuse(bc, "its heat flux overflows in the deck's units");
  // HeatSolver reads a flux only with its switch on.
  section(out, number, key, bc,
          {"Body Id = 1", "Normal Target Body = Integer -1", "Heat Flux BC = True", "Heat Flux = " + kvCAE::number(q)});
}

// Electromagnetics -------------------------------------------------------------------------

void ElmerCtrlEM::writeBCEmGround(unsigned number, unsigned key, CAEBC* bc, std::ofstream& out) {
  // The row only has to exist; its flags and values are not read, as ground is potential zero in
  // any unit system.
  if (!firstRow(bc)) return;
  section(out, number, key, bc, {"Potential = 0", "Calculate Electric Force = True"});
}

void ElmerCtrlEM::writeBCVoltage(unsigned number, unsigned key, CAEBC* bc, std::ofstream& out) {
  const BCEntry* row = firstRow(bc);
  // A voltage left free imposes nothing, as a condition without a step-1 row.
  if (!row || !row->isImposed(0)) return;
  if (row->values.empty()) return skip(bc, "it has no voltage");
  if (!given(row->values[0])) return refuse(bc, "its voltage is blank or not a number");
  const double v = ctx ? ctx->units.value(kvUnit::kvqVoltage, row->values[0]) : row->values[0];
  if (overflowed(v)) return refuse(bc, "its voltage overflows in the deck's units");
  section(out, number, key, bc, {"Potential = " + kvCAE::number(v)});
}

void ElmerCtrlEM::writeBCMagneticPotential(unsigned number, unsigned key, CAEBC* bc, std::ofstream& out) {
  const BCEntry* row = firstRow(bc);
  if (!row) return;
  if (row->values.size() < 3) return skip(bc, "the magnetic vector potential needs three components");
  // Values beyond the third are ignored. The flags are not consulted, so all three components must
  // be usable.
  if (!finite(row->values, 3)) return refuse(bc, "a component of the magnetic vector potential is blank or not a number");
  auto deck = [&](std::size_t i) { return ctx ? ctx->units.value(kvUnit::kvqMagneticPotential, row->values[i]) : row->values[i]; };
  // All three are converted and tested before the section is begun, so an overflow in the last
  // cannot leave a half-written one.
  for (std::size_t i = 0; i < 3; ++i)
    if (overflowed(deck(i))) return refuse(bc, "a component of the magnetic vector potential overflows in the deck's units");
  auto a = [&](std::size_t i) { return kvCAE::number(deck(i)); };
  section(out, number, key, bc, {"Potential 1 = " + a(0), "Potential 2 = " + a(1), "Potential 3 = " + a(2)});
}

// Flow -------------------------------------------------------------------------------------

void ElmerCtrlCFD::writeBCVelocity(int number, unsigned key, CAEBC* bc, std::ofstream& out) {
  const BCEntry* row = firstRow(bc);
  if (!row) return;
  // Two components are enough for a plane flow; the loop below takes a third when the row has it
  // and ignores the rest.
  if (row->values.size() < 2) return skip(bc, "the velocity needs at least two components");
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < row->values.size() && i < 3; ++i) {
    // A free component gets no line, and being passed over before the blank test it may be blank.
    // Flags on, off, on give Velocity 1 and Velocity 3.
    if (!row->isImposed(i)) continue;
    if (!given(row->values[i])) return refuse(bc, "an imposed velocity component is blank or not a number");
    const double v = ctx ? ctx->units.value(kvUnit::kvqVelocity, row->values[i]) : row->values[i];
    if (overflowed(v)) return refuse(bc, "an imposed velocity component overflows in the deck's units");
    lines.push_back("Velocity " + std::to_string(i + 1) + " = " + kvCAE::number(v));
  }
  section(out, unsigned(number), key, bc, lines);
}

void ElmerCtrlCFD::writeBCEulerWall(int number, unsigned key, CAEBC* bc, std::ofstream& out) {
  const BCEntry* row = firstRow(bc);
  if (!row) return;
  // Only the presence of flags counts, not their settings. In the normal-tangential system that
  // the section switches on, Velocity 1 is the normal component.
  if (row->imposed.empty()) return skip(bc, "the wall row holds no flags");
  // An inviscid wall stops the normal velocity only: the tangential flow slips.
  section(out, unsigned(number), key, bc, {"Normal-Tangential Velocity = True", "Velocity 1 = 0"});
}

void ElmerCtrlCFD::writeBCInlet(int number, unsigned key, CAEBC* bc, std::ofstream& out) {
  const BCEntry* row = firstRow(bc);
  if (!row) return;
  // Layout of the row: 0 temperature, 1 pressure, 2 density, 3 to 5 the velocity components. The
  // size test covers every index used below.
  if (row->values.size() < 6) return skip(bc, "the inlet needs six values");
  // The pressure and the imposed velocity components are written: none of them may be blank.
  for (std::size_t i = 1; i < 6; ++i)
    if ((i == 1 || (i >= 3 && row->isImposed(i))) && !given(row->values[i]))
      return refuse(bc, "its pressure or an imposed velocity component is blank or not a number");
  // The values the section does not carry (temperature, density and free velocity components)
  // may be blank, but one that is not a number marks a broken row: it is left out, named.
  for (std::size_t i = 0; i < 6; ++i)
    if (!std::isfinite(row->values[i])) {
      // Pressure needs no label: it and the imposed velocities were proven finite above, so only
      // temperature, density or a free velocity component gets here. Index 4 is named velocity
      // component 2. A blank passes, since the unset marker is itself a finite number.
      const std::string what = i == 0   ? "its temperature"
                               : i == 2 ? "its density"
                                        : "its velocity component " + std::to_string(i - 2);
      return skip(bc, what + " is not a number");
    }
  // The quantity is an argument because the row mixes pressure and velocity, which convert
  // differently.
  auto deck = [&](std::size_t i, kvUnit::kvQuantity q) { return ctx ? ctx->units.value(q, row->values[i]) : row->values[i]; };
  for (std::size_t i = 1; i < 6; ++i)
    if ((i == 1 || (i >= 3 && row->isImposed(i))) && overflowed(deck(i, i == 1 ? kvUnit::kvqPressure : kvUnit::kvqVelocity)))
      return refuse(bc, "its pressure or an imposed velocity component overflows in the deck's units");
  auto v = [&](std::size_t i, kvUnit::kvQuantity q) { return kvCAE::number(deck(i, q)); };
  // The pressure is written whatever its flag says; the velocity components only where imposed,
  // index 5 becoming Velocity 3.
  std::vector<std::string> lines{"Pressure = " + v(1, kvUnit::kvqPressure)};
  for (std::size_t i = 3; i < 6; ++i)
    if (row->isImposed(i)) lines.push_back("Velocity " + std::to_string(i - 2) + " = " + v(i, kvUnit::kvqVelocity));
  section(out, unsigned(number), key, bc, lines);
}

// Material helper --------------------------------------------------------------------------

void ElmerCtrlMaterial::writeParameterLine(const std::vector<double>& values, std::ofstream& out) {
  // The values go out as given, without unit conversion, separated by commas with none after the
  // last.
  out << " ";
  for (std::size_t i = 0; i < values.size(); ++i) out << (i ? ", " : "") << number(values[i]);
  if (!values.empty()) out << "\n";
  out << std::flush;
}

// FrontISTR-syntax family of the structural helper ----------------------------------------

FrontCtrlStructural& ElmerCtrlStructural::front() {
  // The context is handed over on every call, so the helper reports into the one this writer holds
  // now, even if that was changed since the last call.
  frontWriter.setContext(ctx);
  return frontWriter;
}

// From here on the methods only forward and return the helper's result unchanged. They take a
// condition id and a transient flag, not the section number and boundary key of the Elmer writers
// above.
bool ElmerCtrlStructural::writeBCVelocity(unsigned id, bool transient, CAEBC* bc, std::ofstream& out) {
  return front().writeBCVelocity(id, transient, bc, out);
}
bool ElmerCtrlStructural::writeBCAcceleration(unsigned id, bool transient, CAEBC* bc, std::ofstream& out) {
  return front().writeBCAcceleration(id, transient, bc, out);
}
bool ElmerCtrlStructural::writeBCFixedRotation(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& g) {
  return front().writeBCFixedRotation(id, transient, bc, out, g);
}
bool ElmerCtrlStructural::SolnCtrlStructuralTransient(CAESet* set, std::ofstream& out) {
  return front().SolnCtrlStructuralTransient(set, out);
}
void ElmerCtrlStructural::writeReferenceTemperature(double temperature, std::ofstream& out) {
  front().writeReferenceTemperature(temperature, out);
}
// Velocity and acceleration share one helper routine and differ only in the condition type picked
// from `ics`, the card text and the quantity used for the units.
bool ElmerCtrlStructural::writeICVelocity(const std::vector<CAEIC*>& ics, std::ofstream& out) {
  return front().initial(ics, out, BC_INITIAL_VELOCITY, "*INITIAL CONDITION, TYPE=VELOCITY", kvUnit::kvqVelocity, " Nall, ");
}
bool ElmerCtrlStructural::writeICAcceleration(const std::vector<CAEIC*>& ics, std::ofstream& out) {
  return front().initial(ics, out, BC_INITIAL_ACCELERATION, "*INITIAL CONDITION, TYPE=ACCELERATION",
                         kvUnit::kvqAcceleration, " Nall, ");
}
bool ElmerCtrlStructural::writeBCForce(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& g) {
  // The force on the condition's node group, as a nodal force.
  return front().writeBCNodalForce(id, transient, bc, out, g);
}
// Same call as `writeBCForce`, so both kinds of force come out alike; a change in the helper
// affects both.
bool ElmerCtrlStructural::writeBCNodalForce(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& g) {
  return front().writeBCNodalForce(id, transient, bc, out, g);
}
bool ElmerCtrlStructural::writeBCSpring(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& g) {
  return front().writeBCSpring(id, transient, bc, out, g);
}
bool ElmerCtrlStructural::writeBCPressure(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& g) {
  return front().writeBCPressure(id, transient, bc, out, g);
}
bool ElmerCtrlStructural::writeBodyAcceleration(unsigned id, bool transient, CAEBodyC* bc, std::ofstream& out, GroupMap& g) {
  return front().writeBodyAcceleration(id, transient, bc, out, g);
}
bool ElmerCtrlStructural::writeRotationalVelocity(unsigned id, bool transient, CAEBodyC* bc, std::ofstream& out,
                                                  GroupMap& g) {
  return front().writeRotationalVelocity(id, transient, bc, out, g);
}
bool ElmerCtrlStructural::writeBodyForce(unsigned id, bool transient, CAEBodyC* bc, std::ofstream& out, GroupMap& g) {
  return front().writeBodyForce(id, transient, bc, out, g);
}

}  // namespace kvCAE
