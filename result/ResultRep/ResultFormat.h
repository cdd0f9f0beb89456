#pragma once

namespace kvRst {

/// Result and visual file kinds, by the numbers the model passes across libraries.
enum ResultFormat : int {
  RST_PLAIN_TEXT = 2,
  RST_TECPLOT = 3,
  RST_AVS = 11,
  RST_AVS_REORDER = 12,
  RST_FRONT_BIN = 13,
  RST_FRONT_ASCII = 14,
  RST_FRONT_ASCII_SETS = 15,
  RST_VTK_LEGACY = 21,
  RST_SU2_VTU = 22,
  RST_PVTU = 23,
  RST_PVD_BINARY = 24,
  RST_PVD_ASCII = 25,
  RST_MFEM_ROOT = 31,
  RST_MFEM_VISUAL = 32,
  RST_RADIOSS_ANIM = 33,
  RST_CALCULIX = 34,
  RST_ELMER = 35,
  RST_LAMMPS_DUMP = 36,
};

/// Solver log kinds.
enum LogFormatType : int {
  LOG_FRONTISTR = 1,
  LOG_SOLVER1 = 2,
  LOG_SU2 = 3,
  LOG_RADIOSS = 4,
  LOG_NGSOLVE = 5,
  LOG_PALACE = 6,
  LOG_CALCULIX = 7,
  LOG_ELMER = 8,
  LOG_LAMMPS = 9,
};

/// Kinds of result objects; the solutions pass RESULT_OBJECT_SOLUTION.
enum ResultObjectType : int {
  RESULT_OBJECT_UNDEFINED = 0,
  RESULT_OBJECT_SOLUTION = 2,
};

}  // namespace kvRst
