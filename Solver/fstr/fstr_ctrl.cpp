/*
 * Reads an FSTR control file into an FstrControl, one card at a time. A card is a keyword line
 * plus the data rows up to the next keyword line; the main loop collects those rows first and then
 * picks a branch by the keyword, and many branches hand the rows to a shared row reader. Malformed
 * input stops the reading with an error that names the line, whereas well-formed cards for
 * analyses the solver lacks are noted in an "unsupported" list or text and reading goes on. The
 * material cards depend on order, since they fill the entry opened by the latest !MATERIAL.
 */
#include "fstr_ctrl.h"

#include "fstr_text.h"
#include "hecmw_ctrl.h"

#include <algorithm>
#include <limits>

namespace {

// Holds references only, so the control, the error text and the reader must outlive it. Its bool
// methods return false to stop the reading; either fail() has then set the error, or the reader
// itself has failed and holds the message.
struct Parser {
  FstrControl& c;
  std::string& error;
  fstr::CardReader& in;
  // The line a refusal names: the row or card line at hand (the reader itself is past the
  // card's rows by then), else the reader's last line.
  const fstr::Line* place = nullptr;

  // Returns false in every case, so a caller can refuse and leave in one statement, "return
  // fail(...)". Whoever moves on to another line must set place first, or the message names the
  // wrong one.
  bool fail(const std::string& what) {
    error = (place ? fstr::where(*place) : in.where()) + ": " + what;
    return false;
  }

  // Collects the data rows that follow a keyword line. It can only see the end of a card by
  // reading the next keyword, which it hands back so that the loop in run() meets it as a card of
  // its own. Returns false if the reader failed, not if there are simply no rows.
  bool data(std::vector<fstr::Line>& rows) {
    rows.clear();
    fstr::Line l;
    while (in.next(l)) {
      if (l.keyword) {
        in.unread(l);
        break;
      }
      rows.push_back(l);
    }
    return in.ok();
  }

  bool number(const std::string& f, double& v, const std::string& what) {
    if (!fstr::to_double(f, v)) return fail(what + ": \"" + f + "\" is no number");
    return true;
  }

  bool integer(const std::string& f, long long& v, const std::string& what) {
    if (!fstr::to_long(f, v)) return fail(what + ": \"" + f + "\" is no integer");
    return true;
  }

  // Reads the group id of a card line; a missing GRPID means group 0. The upper bound lies within
  // the range of a 32-bit int, so the narrowing below keeps the value.
  bool grpid(const fstr::Line& l, int& g) {
    place = &l;
    const std::string s = fstr::param(l, "GRPID");
    g = 0;
    if (s.empty()) return true;
    long long v;
    if (!integer(s, v, "GRPID") ) return false;
    if (v < 0 || v > 1000000000) return fail("GRPID out of range");
    g = int(v);
    return true;
  }

  // Cards "target, numbers..." with `dofs` leading integer fields and at least `reals` reals.
  bool cards(const fstr::Line& l, const std::vector<fstr::Line>& rows, std::vector<FstrCard>& out, int dofs, int reals,
             bool typed) {
    // The group id belongs to the card line, so it is read once and copied into each row's record.
    // Records are appended to out: a repeated card adds to the earlier ones, and a card without
    // rows adds nothing.
    int g;
    if (!grpid(l, g)) return false;
    for (const fstr::Line& r : rows) {
      place = &r;
      std::vector<std::string> f;
      for (const std::string& x : r.fields) f.push_back(x);
      FstrCard card;
      card.grpid = g;
      card.amp = hecmw::upper(fstr::param(l, "AMP"));
      // A film or a radiation names one amplitude per value.
      if (card.amp.empty()) card.amp = hecmw::upper(fstr::param(l, "AMP1"));
      card.amp2 = hecmw::upper(fstr::param(l, "AMP2"));
      if (f.empty() || f[0].empty()) return fail(l.key + ": a line without a target");
      card.target = f[0];
      std::size_t at = 1;
      if (typed) {
        if (f.size() < 2) return fail(l.key + ": a line without its load type");
        card.type = hecmw::upper(f[1]);
        // With a load type in the second field the numbers start one field later. For a typed row
        // "G, S, 5" the target is G, the type S and the values {5}.
        at = 2;
      }
      // Degree-of-freedom fields are mandatory once dofs asks for them. With dofs = 2 the row
      // "FIX, 1, 3, 0.5" gives dof1 = 1, dof2 = 3 and values {0.5}.
      for (int d = 0; d < dofs; ++d, ++at) {
        long long v;
        if (at >= f.size()) return fail(l.key + ": a line without its degree of freedom");
        if (!integer(f[at], v, l.key)) return false;
        if (v < 1 || v > 6) return fail(l.key + ": degree of freedom " + f[at] + " out of 1 to 6");
        (d == 0 ? card.dof1 : card.dof2) = int(v);
      }
      // A single degree of freedom is stored as a range of one, so both ends are set whenever the
      // card has any: "N, 3, 10" gives dof1 = dof2 = 3.
      if (dofs == 1) card.dof2 = card.dof1;
      // Blank fields are skipped without leaving a gap, so "N, 3, , 10" also ends with values
      // {10}. The minimum below counts the numbers found, not the fields.
      for (; at < f.size(); ++at) {
        if (f[at].empty()) continue;
        double v;
        if (!number(f[at], v, l.key)) return false;
        card.values.push_back(v);
      }
      if (int(card.values.size()) < reals) return fail(l.key + ": a line with too few values");
      out.push_back(card);
    }
    return true;
  }

  // Every number of the rows, in order.
  bool numbers(const std::vector<fstr::Line>& rows, std::vector<double>& v, const std::string& what) {
    for (const fstr::Line& r : rows) {
      place = &r;
      for (const std::string& f : r.fields) {
        if (f.empty()) continue;
        double x;
        if (!number(f, x, what)) return false;
        v.push_back(x);
      }
    }
    return true;
  }

  // Reads rows of "value, temperature" and appends them as pairs in that order. A row without a
  // temperature gets 0, so "50" becomes (50, 0); a row whose first field is blank is skipped.
  bool table(const std::vector<fstr::Line>& rows, std::vector<std::pair<double, double>>& t, const std::string& what) {
    for (const fstr::Line& r : rows) {
      place = &r;
      if (r.fields.empty() || r.fields[0].empty()) continue;
      double v, T = 0;
      if (!number(r.fields[0], v, what)) return false;
      if (r.fields.size() > 1 && !r.fields[1].empty() && !number(r.fields[1], T, what)) return false;
      t.emplace_back(v, T);
    }
    return true;
  }

  // The loop that takes the cards in file order. It returns true at "!END" or at the end of the
  // input, and false on a refusal or a reader failure.
  bool run() {
    fstr::Line l;
    std::vector<fstr::Line> rows;
    FstrMaterialCnt* material = nullptr;
    while (in.next(l)) {
      place = &l;
      if (!l.keyword) return fail("a data line outside a card: " + hecmw::trim(l.text));
      const std::string k = l.key;
      // Nothing after this card is read. The test comes before the rows are collected, so whatever
      // follows the end is not checked either.
      if (k == "!END") break;
      if (k == "!VISUAL") {
        // The visualisation block runs to its own "!END", which ends the block and not the file;
        // its lines are kept as they are.
        std::vector<std::string> block = {hecmw::trim(l.text)};
        fstr::Line v;
        // Keyword lines inside the block are taken as text too, so cards placed before its "!END"
        // do not reach the branches below. Without an "!END" the block takes the rest of the file.
        while (in.next(v)) {
          if (v.keyword && v.key == "!END") break;
          block.push_back(hecmw::trim(v.text));
        }
        c.visual_blocks.push_back(block);
        continue;
      }
      // A reader failure leaves the loop with no error text set; the check after the loop turns it
      // into false and fstr_read_control() fetches the reader's message.
      if (!data(rows)) break;
      place = &l;
      if (k == "!VERSION") {
      } else if (k == "!SOLUTION") {
        c.solution_keyword = hecmw::upper(fstr::param(l, "TYPE"));
        c.solution = fstr_solution_code(c.solution_keyword);
        if (c.solution < 0) return fail("unknown solution type " + c.solution_keyword);
        // The flag is only ever raised here, so a nonlinear keyword and a "YES" on the card line
        // both lead to it, and a later !SOLUTION does not take it back.
        if (c.solution == kNlStatic) c.nonlinear = true;
        // The control writer puts "!NONLINEAR=YES" on the solution line.
        for (const auto& [name, value] : l.params)
          if ((name == "!NONLINEAR" || name == "NONLINEAR") && hecmw::upper(value) == "YES") c.nonlinear = true;
      } else if (k == "!ECHO") {
        c.echo = 1;
      } else if (k == "!WRITE") {
        long long f = 1;
        if (!fstr::param(l, "FREQUENCY").empty() && !integer(fstr::param(l, "FREQUENCY"), f, "FREQUENCY")) return false;
        if (f < 1) return fail("FREQUENCY must be at least 1");
        // One beyond the integers is beyond any count of increments too: the last one alone is
        // written, where the integer would have turned negative.
        f = std::min<long long>(f, std::numeric_limits<int>::max());
        if (l.params.count("RESULT")) {
          c.result_frequency = int(f);
          c.write_result = true;
        }
        if (l.params.count("LOG")) c.log_frequency = int(f);
        if (l.params.count("VISUAL")) c.write_visual = true;
      } else if (k == "!OUTPUT_RES") {
        for (const fstr::Line& r : rows) {
          place = &r;
          const std::string item = hecmw::upper(r.fields[0]);
          const std::string value = r.fields.size() >= 2 ? hecmw::upper(r.fields[1]) : std::string();
          // Any other word would switch the item off unseen.
          if (value != "ON" && value != "OFF")
            return fail("!OUTPUT_RES: " + item + " is switched by ON or OFF, not " + (value.empty() ? "nothing" : r.fields[1]));
          c.output_res[item] = value == "ON";
        }
      } else if (k == "!OUTPUT_VIS") {
      } else if (k == "!EIGEN") {
        if (rows.empty() || rows[0].fields.empty()) return fail("!EIGEN needs the number of modes");
        place = &rows[0];
        const auto& f = rows[0].fields;
        long long n;
        if (!integer(f[0], n, "!EIGEN")) return false;
        if (n < 1 || n > 100000) return fail("!EIGEN: the number of modes must be from 1 to 100000");
        c.nget = int(n);
        if (f.size() > 1 && !f[1].empty() && !number(f[1], c.lctol, "!EIGEN")) return false;
        if (f.size() > 2 && !f[2].empty()) {
          long long m;
          if (!integer(f[2], m, "!EIGEN")) return false;
          // Unlike the number of modes, this limit is clamped rather than refused: 0 becomes 1 and
          // 500000 becomes 100000. Clamping happens before the cast, so the cast cannot overflow.
          c.lczmax = int(std::max(1LL, std::min(m, 100000LL)));
        }
      } else if (k == "!HEAT") {
        c.has_heat = true;
        if (!rows.empty()) {
          place = &rows[0];
          const auto& f = rows[0].fields;
          // Maps a field's position in the first row to its destination. A null entry marks a
          // field with no destination here: position 4 is an integer with its own branch, while 2
          // and 3 are checked to be numbers and then dropped. "0.1, 10, , , 50, 1e-6" sets heat_dt
          // 0.1, heat_etime 10, heat_itmax 50 and heat_eps 1e-6. A blank field leaves the value as
          // it was.
          double* reals[] = {&c.heat_dt, &c.heat_etime, nullptr, nullptr, nullptr, &c.heat_eps};
          for (std::size_t i = 0; i < f.size() && i < 6; ++i) {
            if (f[i].empty()) continue;
            if (i == 4) {
              long long it;
              if (!integer(f[i], it, "!HEAT")) return false;
              if (it < 1) return fail("!HEAT: the iteration limit must be at least 1");
              c.heat_itmax = int(std::min(it, 100000LL));
            } else if (reals[i]) {
              if (!number(f[i], *reals[i], "!HEAT")) return false;
              // Records that the field was present, which the value alone cannot tell apart from a
              // default.
              if (i == 1) c.heat_etime_given = true;
            } else {
              double ignored;
              if (!number(f[i], ignored, "!HEAT")) return false;
            }
          }
        }
      } else if (k == "!STATIC" || k == "!NONLINEAR") {
      } else if (k == "!SOLVER") {
        c.solver_method = hecmw::upper(fstr::param(l, "METHOD", "CG"));
      } else if (k == "!STEP") {
        FstrStepCnt s;
        // A viscoelastic step, whose first line holds its time increment and duration, is refused
        // once the file is read, as an analysis this solver does not have.
        if (hecmw::upper(fstr::param(l, "TYPE")) == "VISCO") {
          c.unsupported.push_back("viscoelastic steps");
          // The step is still stored, without groups, so the list keeps one entry per !STEP card.
          // Its rows are not parsed, since they would be refused as unknown step entries.
          c.steps.push_back(s);
          continue;
        }
        for (const fstr::Line& r : rows) {
          place = &r;
          if (r.fields.size() < 2) return fail("a step line needs a kind and a group id");
          const std::string kind = hecmw::upper(r.fields[0]);
          long long g;
          if (!integer(r.fields[1], g, "!STEP")) return false;
          // The range of GRPID: a larger number is no group, nor one of the groups it wraps to.
          if (g < 0 || g > 1000000000) return fail("!STEP: group id " + r.fields[1] + " out of range");
          if (kind == "BOUNDARY" || kind == "LOAD") {
            (kind == "BOUNDARY" ? s.boundary_groups : s.load_groups).insert(int(g));
            // Set only by a BOUNDARY or LOAD row. A step without such rows keeps two empty sets,
            // and this flag is what distinguishes it from one that selects groups.
            s.has_groups = true;
          } else if (kind == "CONTACT") {
            c.unsupported.push_back("contact (a step with CONTACT)");
          } else {
            return fail("unknown step entry " + kind);
          }
        }
        c.steps.push_back(s);
      } else if (k == "!BOUNDARY") {
        if (!cards(l, rows, c.boundary, 2, 0, false)) return false;
        // The value may be left out and then means zero. The loop runs over the whole list, but
        // entries from earlier cards already have a value and stay unchanged.
        for (FstrCard& b : c.boundary)
          if (b.values.empty()) b.values.push_back(0.0);
      } else if (k == "!CLOAD") {
        if (!cards(l, rows, c.cload, 1, 1, false)) return false;
      } else if (k == "!SPRING") {
        if (!cards(l, rows, c.spring, 1, 1, false)) return false;
      } else if (k == "!DLOAD") {
        // A minimum of zero reals lets a row with only a target and a load type through, with
        // values left empty.
        if (!cards(l, rows, c.dload, 0, 0, true)) return false;
      } else if (k == "!FIXTEMP") {
        if (!cards(l, rows, c.fixtemp, 0, 1, false)) return false;
      } else if (k == "!CFLUX") {
        if (!cards(l, rows, c.cflux, 0, 1, false)) return false;
      } else if (k == "!SFLUX") {
        // The insulated form carries group and flux on the card line itself.
        if (rows.empty()) {
          std::vector<std::string> parts;
          // Takes the text after the first comma, or nothing if there is none, and splits it by
          // hand. "!SFLUX, SURF1, 100" gives the fields "SURF1" and "100", which then go through
          // cards() like an ordinary row.
          std::string t = l.text.substr(l.text.find(',') == std::string::npos ? l.text.size() : l.text.find(',') + 1);
          fstr::Line fake;
          fake.fields = {};
          std::size_t start = 0;
          while (start <= t.size()) {
            std::size_t e = t.find(',', start);
            if (e == std::string::npos) e = t.size();
            fake.fields.push_back(hecmw::trim(t.substr(start, e - start)));
            start = e + 1;
          }
          // A first field with "=" is a parameter such as GRPID=1, not a target. Such a card line
          // without rows adds no flux and is no error.
          if (fake.fields.size() >= 2 && fake.fields[0].find('=') == std::string::npos) {
            fstr::Line bare = l;
            // With the parameters cleared, cards() finds neither a group id nor an amplitude, so a
            // flux given this way has group 0 and no amplitude.
            bare.params.clear();
            // The made-up row takes the position of the card line, so that a refusal inside
            // cards() names a real line of the file.
            fake.file = l.file;
            fake.number = l.number;
            if (!cards(bare, {fake}, c.sflux, 0, 1, false)) return false;
          }
        } else if (!cards(l, rows, c.sflux, 0, 1, false)) {
          return false;
        }
      } else if (k == "!SFILM") {
        if (!cards(l, rows, c.sfilm, 0, 2, false)) return false;
      } else if (k == "!DFLUX") {
        if (!cards(l, rows, c.dflux, 0, 1, true)) return false;
      } else if (k == "!REFTEMP") {
        if (!rows.empty()) place = &rows[0];
        if (!rows.empty() && !rows[0].fields.empty() && !number(rows[0].fields[0], c.reftemp, "!REFTEMP")) return false;
      } else if (k == "!INITIAL_CONDITION" || k == "!INITIAL CONDITION") {
        const std::string type = hecmw::upper(fstr::param(l, "TYPE"));
        for (const fstr::Line& r : rows) {
          place = &r;
          if (r.fields.size() < 2) return fail("an initial condition needs a target and a value");
          double v;
          // The value is the last field, not the second, so further fields may stand between the
          // target and the value. It must be a number whatever the TYPE.
          if (!number(r.fields.back(), v, k)) return false;
          if (type == "TEMPERATURE") c.initial_temperature.emplace_back(r.fields[0], v);
        }
      } else if (k == "!MATERIAL") {
        FstrMaterialCnt m;
        // Names are stored in upper case, so the duplicate check below treats "steel" and "STEEL"
        // as the same material.
        m.name = hecmw::upper(fstr::param(l, "NAME"));
        if (m.name.empty()) return fail("!MATERIAL without NAME");
        for (const FstrMaterialCnt& o : c.materials)
          if (o.name == m.name) return fail("material " + m.name + " twice");
        c.materials.push_back(m);
        // Taken after the push_back, which may move the elements. No other branch adds a material,
        // so the pointer holds until the next !MATERIAL sets it again; code that grows the list
        // elsewhere would have to renew it.
        material = &c.materials.back();
      } else if (k == "!ELASTIC" || k == "!DENSITY" || k == "!CONDUCTIVITY" || k == "!SPECIFIC_HEAT" ||
                 k == "!EXPANSION_COEFF" || k == "!PLASTIC" || k == "!HYPERELASTIC" || k == "!VISCOELASTIC" ||
                 k == "!CREEP" || k == "!TRS" || k == "!USER_MATERIAL" || k == "!FLUID") {
        // The material stays current across unrelated cards, so a property card need not follow
        // its !MATERIAL directly.
        if (!material) return fail(k + " outside a material");
        if (k == "!ELASTIC") {
          const std::string type = hecmw::upper(fstr::param(l, "TYPE", "ISOTROPIC"));
          if (type == "ORTHOTROPIC") {
            // Nine constants, on one line or more; a tenth column would be a temperature.
            std::vector<double> v;
            if (!numbers(rows, v, k)) return false;
            if (v.size() != 9) {
              // The first reason is kept and later ones do not overwrite it. This is a mark on the
              // material rather than a failure, so the rest of the file is still read.
              if (material->unsupported.empty()) material->unsupported = "!ELASTIC, TYPE=ORTHOTROPIC other than one row of nine constants";
            } else {
              // The count was checked just above, which keeps the copy within the nine places of
              // the array.
              std::copy(v.begin(), v.end(), material->ortho);
              material->orthotropic = material->has_elastic = true;
            }
          } else if (type != "ISOTROPIC") {
            if (material->unsupported.empty()) material->unsupported = "!ELASTIC, TYPE=" + type;
          } else {
            if (rows.empty() || rows[0].fields.size() < 2) {
              if (material->unsupported.empty()) material->unsupported = "!ELASTIC without Young's modulus and Poisson's ratio";
            } else if (rows.size() > 1) {
              // The number of rows decides: a second row means a table over temperature, and
              // neither modulus is then stored.
              if (material->unsupported.empty()) material->unsupported = "temperature-dependent !ELASTIC";
            } else {
              place = &rows[0];
              if (!number(rows[0].fields[0], material->E, k) || !number(rows[0].fields[1], material->nu, k)) return false;
              material->has_elastic = true;
            }
          }
        } else if (k == "!DENSITY") {
          if (!rows.empty() && !rows[0].fields.empty()) {
            place = &rows[0];
            if (!number(rows[0].fields[0], material->density, k)) return false;
            material->has_density = true;
            // A table over temperature: its first row is one end of it, not the density.
            for (std::size_t r = 1; r < rows.size(); ++r) {
              double other = 0;
              place = &rows[r];
              if (rows[r].fields.empty()) continue;
              if (!number(rows[r].fields[0], other, k)) return false;
              // A table whose rows all repeat the first density counts as constant. With 7800 and
              // 7800 the flag stays off; with 7800 and 7700 it is set, while density keeps 7800.
              if (other != material->density) material->density_over_temperature = true;
            }
          }
        } else if (k == "!CONDUCTIVITY") {
          if (!table(rows, material->conductivity, k)) return false;
        } else if (k == "!SPECIFIC_HEAT") {
          if (!table(rows, material->specific_heat, k)) return false;
        } else if (k == "!EXPANSION_COEFF") {
          const std::string type = hecmw::upper(fstr::param(l, "TYPE", "ISOTROPIC"));
          if (type == "ORTHOTROPIC") {
            std::vector<double> v;
            if (!numbers(rows, v, k)) return false;
            if (v.size() != 3) {
              if (material->unsupported.empty()) material->unsupported = "!EXPANSION_COEFF, TYPE=ORTHOTROPIC other than one row of three coefficients";
            } else {
              std::copy(v.begin(), v.end(), material->expansion3);
              material->orthotropic_expansion = true;
            }
          } else if (type != "ISOTROPIC") {
            if (material->unsupported.empty()) material->unsupported = "!EXPANSION_COEFF, TYPE=" + type;
          } else if (!table(rows, material->expansion, k)) {
            return false;
          }
        } else if (material->unsupported.empty()) {
          // Reached by the material cards without a branch above, such as !PLASTIC or !CREEP.
          // Their rows have been consumed but are not parsed.
          material->unsupported = k;
        }
      } else if (k == "!CONTACT" || k == "!CONTACT_ALGO" || k == "!CONTACT_PARAM") {
        c.unsupported.push_back("contact (" + k + ")");
      } else if (k == "!SRADIATE") {
        if (!cards(l, rows, c.sradiate, 0, 2, false)) return false;
      } else if (k == "!RADIATE") {
        c.unsupported.push_back("radiation (" + k + ")");
      } else if (k == "!TEMPERATURE" && l.params.empty()) {
        // The temperature field of the thermal strains: node or node group, temperature.
        for (const fstr::Line& r : rows) {
          place = &r;
          if (r.fields.size() < 2 || r.fields[0].empty()) return fail("!TEMPERATURE needs a node or group and a temperature");
          double v;
          if (!number(r.fields[1], v, k)) return false;
          c.temperature.emplace_back(r.fields[0], v);
        }
      } else if (k == "!DYNAMIC" || k == "!VELOCITY" || k == "!ACCELERATION" || k == "!EIGENREAD" || k == "!COUPLE" ||
                 k == "!COUPLE_TYPE" || k == "!RESTART" || k == "!MPC" || k == "!TEMPERATURE" || k == "!AUTOINC_PARAM" ||
                 k == "!TIME_POINTS") {
        // !TEMPERATURE arrives here only when its card line has parameters; the plain form was
        // taken by the branch before. These cards are listed and reading continues, unlike an
        // unknown keyword, which is refused.
        c.unsupported.push_back(k);
      } else if (k == "!SECTION" || k == "!OUTPUT_VIS" || k == "!ULOAD" || k == "!INITIAL") {
        c.unsupported.push_back(k);
      } else {
        return fail("unknown card " + k);
      }
    }
    // The loop ends in the same way at the end of the input and on a reader failure, so only this
    // check separates the two.
    if (!in.ok()) return false;
    return true;
  }
};

}  // namespace

// Returns the position of the keyword in the table, ignoring case, or -1: "static" gives 1. run()
// compares the result with kNlStatic, so the order of the names must agree with the solution
// constants, and a new name also needs the loop bound raised.
int fstr_solution_code(const std::string& keyword) {
  static const char* names[] = {"ELEMCHECK", "STATIC", "EIGEN", "HEAT", "DYNAMIC", "NLSTATIC", "STATICEIGEN", "NZPROF"};
  for (int i = 0; i < 8; ++i)
    if (hecmw::upper(keyword) == names[i]) return i;
  return -1;
}

// Returns 1 on success, 0 when the reader failed, on opening or later, and -1 when the content was
// refused. ctrl is reset first, so nothing from an earlier read survives; after a failure it holds
// whatever was parsed up to that point.
int fstr_read_control(const std::string& file, FstrControl& ctrl, std::string& error) {
  ctrl = FstrControl();
  fstr::CardReader in(file);
  if (!in.ok()) {
    error = in.error();
    return 0;
  }
  Parser p{ctrl, error, in};
  if (!p.run()) {
    // run() leaves the text empty when it stopped because of the reader, whose own message is used
    // instead.
    if (error.empty()) error = in.error();
    return in.ok() ? -1 : 0;
  }
  return 1;
}
