#pragma once

// The writers of the "Boundary Condition" sections of the Elmer solver input file, one class per
// field. A section is written whole or not at all: a step-1 row that lacks what its kind needs
// gives no section and a warning, and one whose value is left blank or is not a number refuses
// the file. Values are written in the deck's units, temperatures in kelvin.

#include "CalculiXCtrlBase.h"
#include "FrontCtrlBase.h"
#include "MatPropertyType.h"

#include <fstream>
#include <string>
#include <vector>

namespace kvCAE {

class CAEBC;
class CAEDC;

class ElmerCtrlBase {
 public:
  ElmerCtrlBase() = default;
  ~ElmerCtrlBase() = default;
  /// The context of the file being written (units, warnings); the writers need one.
  void setContext(CcxDeckContext* context) { ctx = context; }

 protected:
  /// The step-1 row of the condition, or null.
  static const class BCEntry* firstRow(const CAEBC* bc);
  /// Writes the head lines, `lines` and "End".
  static void section(std::ofstream& out, unsigned number, unsigned key, const CAEBC* bc,
                      const std::vector<std::string>& lines);
  /// Leaves the section out with a warning.
  void skip(const CAEBC* bc, const std::string& why);
  /// Refuses the file: the section would leave out a value the condition imposes.
  void refuse(const CAEBC* bc, const std::string& why);
  CcxDeckContext* ctx = nullptr;
};

class ElmerCtrlThermal : public ElmerCtrlBase {
 public:
  void writeBCTemperature(unsigned number, unsigned key, CAEBC* bc, std::ofstream& out);
  void writeBCHeatFlux(unsigned number, unsigned key, CAEBC* bc, std::ofstream& out);
};

class ElmerCtrlEM : public ElmerCtrlBase {
 public:
  void writeBCEmGround(unsigned number, unsigned key, CAEBC* bc, std::ofstream& out);
  void writeBCVoltage(unsigned number, unsigned key, CAEBC* bc, std::ofstream& out);
  void writeBCMagneticPotential(unsigned number, unsigned key, CAEBC* bc, std::ofstream& out);
};

class ElmerCtrlCFD : public ElmerCtrlBase {
 public:
  void writeBCVelocity(int number, unsigned key, CAEBC* bc, std::ofstream& out);
  void writeBCEulerWall(int number, unsigned key, CAEBC* bc, std::ofstream& out);
  void writeBCInlet(int number, unsigned key, CAEBC* bc, std::ofstream& out);
};

class ElmerCtrlEigen : public ElmerCtrlBase {};

/// Material sections come from the materials themselves; these entries write nothing.
class ElmerCtrlMaterial : public FrontCtrlBase {
 public:
  int MaterialControlStructrual(unsigned, CAEDC*, std::ofstream&) { return 0; }
  int MaterialControlThermal(unsigned, CAEDC*, std::ofstream&) { return 0; }
  int writeCreepCommands(kvMat::MatPropertyType, CAEDC*, std::ofstream&) { return 0; }
  /// A blank, then the values separated by ", ", then a line feed after the last value.
  void writeParameterLine(const std::vector<double>& values, std::ofstream& out);
};

}  // namespace kvCAE
