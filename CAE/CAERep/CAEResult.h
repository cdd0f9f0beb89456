#pragma once

// The result part of a case: the result format, files, logs and output frequency, the visual
// output, the OpenRadioss time histories and the LAMMPS output commands.

#include "CAEBase.h"
#include "CAETypes.h"

#include <fstream>
#include <string>
#include <vector>

namespace kvCAE {

struct TimeHistory {
  std::string name;
  TimeHistoryType type = TH_PART;
  std::vector<unsigned> ids;
};

class CAEResult : public CAEBase {
 public:
  CAEResult() = default;
  ~CAEResult() override;

  const char* getName() const override { return "CAEResult"; }
  void write(Json::Value& object) override;
  void read(Json::Value& object) override;

  /// `format` is the number of a result format of the result model.
  void setResultSetting(int format, const std::string& fileName, const std::string& path);
  void getResultSetting(int& format, std::string& fileName, std::string& path) const;
  void addTimeHistory(const std::string& name, TimeHistoryType type, const std::vector<unsigned>& ids);
  std::string getVisualFileType_FrontISTR() const;
  bool writeToRadioss(std::ofstream& deck);
  /// The thermo and dump commands. False, with nothing written, for a folder that cannot stand
  /// inside a double-quoted LAMMPS string.
  bool writeToLammps(std::ofstream& deck, const std::string& folder);

  int resultFormat = 0;
  std::string resultFileName = "noname_rst.dat";
  std::string resultPath;
  bool outputIterationLog = false;
  bool outputTimeLog = false;
  unsigned outputFrequency = 1;
  bool monitorTransient = false;
  bool thicknessResults = false;
  bool fldResults = false;
  bool outputVisual = false;
  unsigned visualFileType = 0;
  bool handleNegativeVolume = false;
  std::vector<TimeHistory*> timeHistories;
  unsigned computeId = 0;
  MdPairStyle pairStyle = MD_PAIR_NONE;
};

class CaeDefaults {
 public:
  /// The group id of a multi-step amplitude: id + step × 1000 for a negative step (32-bit
  /// unsigned arithmetic), the id itself otherwise.
  static unsigned getMultistepGroupIdForAMP(unsigned id, int step);
};

}  // namespace kvCAE
