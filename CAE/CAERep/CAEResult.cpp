/*
 * Keeps the output choices of a case and turns them into the JSON member "result", the
 * time-history blocks of a Radioss deck and the thermo and dump commands of a LAMMPS deck. The
 * setters only store values that the writers pick up later, so the settings must be in place
 * before a deck or case file is written. Time histories are heap objects owned by the result part
 * and freed with it. Reading a case file replaces the stored settings together or, when a member
 * is refused, not at all.
 */
#include "CAEResult.h"

#include "CAETools.h"
#include "CaseJson.h"
#include "RadiossFormat.h"

#include <json/value.h>

#include <limits>

namespace kvCAE {

CAEResult::~CAEResult() {
  for (TimeHistory* th : timeHistories) delete th;
}

void CAEResult::setResultSetting(int format, const std::string& fileName, const std::string& path) {
  resultFormat = format;
  resultFileName = fileName;
  resultPath = path;
}

void CAEResult::getResultSetting(int& format, std::string& fileName, std::string& path) const {
  format = resultFormat;
  fileName = resultFileName;
  path = resultPath;
}

// The order of these calls matters: writeToRadioss numbers the histories from 1 by their place in
// the list.
void CAEResult::addTimeHistory(const std::string& name, TimeHistoryType type, const std::vector<unsigned>& ids) {
  timeHistories.push_back(new TimeHistory{name, type, ids});
}

std::string CAEResult::getVisualFileType_FrontISTR() const {
  static const char* const words[] = {"UnknownVisualFile",   "AVS",
                                      "BMP",                 "VTK",
                                      "COMPLETE_AVS",        "COMPLETE_REORDER_AVS",
                                      "SEPARATE_COMPLETE_AVS", "COMPLETE_MICROAVS",
                                      "BIN_COMPLETE_AVS",    "FSTR_FEMAP_NEUTRAL"};
  // The number comes from the case file without a range check, so the bound is tested here: 3
  // gives "VTK", while 12 falls back to the first word.
  return visualFileType <= 9 ? words[visualFileType] : words[0];
}

bool CAEResult::writeToRadioss(std::ofstream& deck) {
  deck << "#- TIME HISTORIES:\n" << std::flush;
  deck << Radioss::ruler << "\n" << std::flush;
  for (std::size_t p = 0; p < timeHistories.size(); ++p) {
    const TimeHistory* th = timeHistories[p];
    if (!th) continue;
    // The number is the list position plus one, so a skipped null entry leaves a gap and the later
    // histories keep their numbers.
    deck << "/TH/" << CAETools::getTHNameInRadiossByType(th->type) << "/" << p + 1 << "\n" << std::flush;
    deck << Radioss::title(th->name) << "\n" << std::flush;
    deck << "#     var1      var2      var3      var4      var5      var6      var7      var8      var9     var10\n"
         << std::flush;
    deck << "DEF\n" << std::flush;
    deck << "#     Obj1      Obj2      Obj3      Obj4      Obj5      Obj6      Obj7      Obj8      Obj9     Obj10\n"
         << std::flush;
    for (std::size_t i = 0; i < th->ids.size(); ++i) {
      deck << Radioss::w(th->ids[i], 10);
      // Ten ids fill a line. With 12 ids the line breaks after the tenth and after the last; with
      // exactly ten, both conditions meet on the same id and only one break is written.
      if (i % 10 == 9 || i + 1 == th->ids.size()) deck << "\n" << std::flush;
    }
    deck << Radioss::ruler << "\n" << std::flush;
  }
  return true;
}

bool CAEResult::writeToLammps(std::ofstream& deck, const std::string& folder) {
  // LAMMPS refuses a dump every 0 steps, and reads the frequency as a 32-bit integer.
  if (!CAETools::isQuotableFolder(folder) || outputFrequency == 0 || outputFrequency > 2147483647u) return false;
  const std::string f = std::to_string(outputFrequency);
  auto line = [&deck](const std::string& text) { deck << text << "\n" << std::flush; };
  // "time" gives each row the simulated time it stands at: the step count alone is no time once a
  // load step runs in another time step.
  line("thermo_style custom step time temp pe ke etotal press vol");
  line("thermo       " + f);
  line("");
  std::string dump = "dump        korvanDump all custom " + f + " \"" + folder + "/korvan_dump.lmps\" id type x y z vx vy vz";
  // c_ followed by an id names a compute in LAMMPS, so for these pair styles the deck must define
  // the compute with this id before the dump command.
  if (pairStyle >= 224 && pairStyle <= 227) dump += " c_" + std::to_string(computeId);
  line(dump);
  // LAMMPS does not keep atoms in a fixed order between snapshots; sorting by id makes the rows
  // comparable from one to the next.
  line("dump_modify korvanDump sort id");
  line("");
  // LAMMPS skips lines that start with #, so the image and movie dumps stand in the deck as
  // inactive templates.
  line("#dump        korvanDump1 all image " + f + " \"" + folder +
       "/korvan_image.*.jpg\" type type axes yes 0.8 0.02 view 80 -30");
  line("#dump_modify korvanDump1 pad 4");
  line("");
  line("#dump        korvanDump2 all movie " + f + " \"" + folder +
       "/korvan_movie.mpg\" type type axes yes 0.8 0.02 view 80 -30");
  line("#dump_modify korvanDump2 pad 4");
  return true;
}

void CAEResult::write(Json::Value& object) {
  Json::Value r(Json::objectValue);
  r["rst_format"] = static_cast<unsigned>(resultFormat);
  r["rst_fname"] = resultFileName;
  r["rst_path"] = resultPath;
  r["output_iter_log"] = outputIterationLog;
  r["output_time_log"] = outputTimeLog;
  r["output_freq"] = outputFrequency;
  r["monitor_trans"] = monitorTransient;
  r["thic_results"] = thicknessResults;
  r["fld_results"] = fldResults;
  r["output_visual"] = outputVisual;
  r["visual_file_type"] = visualFileType;
  r["handle_negvol"] = handleNegativeVolume;
  object["result"] = r;
}

void CAEResult::read(Json::Value& object) {
  using namespace CaseJson;
  const Json::Value& r = objectMember(object, "result");
  // Everything is read into locals first, so an exception from a bad member leaves the held
  // settings as they were. The format is stored as an int, hence the upper limit of 2147483647.
  std::uint32_t format = getUInt(r, "rst_format");
  if (format > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
    throw CaseFileError("case file member \"rst_format\" holds an unknown format");
  std::string fileName = getString(r, "rst_fname"), path = getString(r, "rst_path");
  bool iterationLog = getBool(r, "output_iter_log"), timeLog = getBool(r, "output_time_log");
  unsigned frequency = getUInt(r, "output_freq");
  bool monitor = getBool(r, "monitor_trans"), thickness = getBool(r, "thic_results");
  bool fld = getBool(r, "fld_results"), visual = getBool(r, "output_visual");
  unsigned visualType = getUInt(r, "visual_file_type");
  bool negative = getBool(r, "handle_negvol");
  resultFormat = static_cast<int>(format);
  resultFileName = fileName;
  resultPath = path;
  outputIterationLog = iterationLog;
  outputTimeLog = timeLog;
  outputFrequency = frequency;
  monitorTransient = monitor;
  thicknessResults = thickness;
  fldResults = fld;
  outputVisual = visual;
  visualFileType = visualType;
  handleNegativeVolume = negative;
}

unsigned CaeDefaults::getMultistepGroupIdForAMP(unsigned id, int step) {
  // The unsigned product wraps, which amounts to a subtraction: id 5000 with step -2 gives 3000.
  // An id smaller than the amount taken off wraps round to a very large number.
  return step < 0 ? id + static_cast<unsigned>(step) * 1000u : id;
}

}  // namespace kvCAE
