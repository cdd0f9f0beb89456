#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace kvNum {

/// The number of a fit kind. The numbers are part of the interface (material properties and the
/// table editor pass them as integers); numbers not listed are no kinds.
enum CurveFitType : std::int32_t {
  ArrudaBoyce = 1,
  BlatzKo = 2,
  MooneyRivlin2 = 3,
  MooneyRivlin3 = 4,
  MooneyRivlin5 = 5,
  MooneyRivlin9 = 6,
  NeoHookean = 7,
  Ogden1 = 8,
  Ogden2 = 9,
  Ogden3 = 10,
  OgdenFoam1 = 11,
  OgdenFoam2 = 12,
  OgdenFoam3 = 13,
  Polynomial1 = 14,
  Polynomial2 = 15,
  Polynomial3 = 16,
  Yeoh1 = 17,
  Yeoh2 = 18,
  Yeoh3 = 19,
  ExtendedTube = 20,
  Gent = 21,
  MooneyRivlin5SR1 = 31,
  ElectricalSteel = 101,
  PowerFerrite = 102,
  CoreLoss = 103,
  Basic = 201,
  Polynomial1st = 202,
  Polynomial2nd = 203,
  Polynomial3rd = 204,
  Polynomial4th = 205,
  Polynomial5th = 206,
  Curve4PL = 211,
  Curve5PL = 212,
  MichaelisMenten = 213,
  ExponentialBasic = 214,
  ExponentialHalfLife = 215,
  ExponentialProportionalRate = 216,
  Power = 217,
  LogE = 219,
  Exponential = 220,
  GaussianBell = 221,
  LogNormalDistribution = 222,
  JohnsonCook = 223,
  Swift = 224,
  Voce = 225,
  SwiftVoce = 226,
  NaturalCubicSpline = 301,
  AkimaCubicSpline = 302,
  SmoothedCubicSpline = 303,
  AutoSmoothedSpline = 304,
  SchulzFlory1st = 311,
  SchulzFlory2nd = 312,
  SchulzFlory3rd = 313,
  SchulzFlory4th = 314,
  SchulzFlory5th = 315,
  SchulzFlory6th = 316,
  SchulzFlory7th = 317,
};

/// The presentation group of a fit kind.
enum CurveFitGroupType : std::int32_t {
  GroupNone = 0,
  GroupBasic = 1,
  GroupPolynomial = 2,
  GroupSpecial = 3,
  GroupSpline = 4,
  GroupSchulzFlory = 5,
  GroupHyperelastic = 11,
  GroupCoreLoss = 12,
};

/// The solver library a fit uses.
enum CurveSolverType : std::int32_t {
  Lmfit = 1,
  Ceres = 2,
};

/// The result of every solve call. An lmfit run answers LmOutcomeBase plus the outcome code of
/// the Levenberg-Marquardt layer (0 to 12, see lmmin.h).
enum CurveFitSolveState : std::int32_t {
  NotSolved = 0,
  InvalidInput = 1,
  NotImplemented = 2,
  Solved = 3,
  CopyFailed = 4,
  SolverNotSpecified = 5,
  NotUsable = 7,
  LmOutcomeBase = 1000,
};

/// Names and groups of the fit kinds, and the list of kinds the library publishes.
class CurveFitDefinition {
 public:
  /// The 43 published kinds, in presentation order.
  static std::vector<CurveFitType> _vecCurveFitTypes;

  /// The display name; "Unknown CurveFit Type" for a number without one (201 included).
  static QString getCurveFitName(CurveFitType type);
  /// The presentation group; GroupNone for numbers not listed.
  static CurveFitGroupType getCurveFitGroupType(CurveFitType type);
};

}  // namespace kvNum
