/*
 * Holds the list of published fit kinds and maps the number of a kind to its display name and its
 * presentation group. The three are kept separately and nothing ties them together, so a new kind
 * needs its own entry in each: the list, the name switch and the number ranges. The two lookups
 * work from the number alone and do not consult the list, so kinds that are not published still
 * have a group, and nearly all of them a name.
 */
#include "CurveFitDefinition.h"

namespace kvNum {

// The list is a subset of the enumeration: the splines, the Ogden foams, BlatzKo and
// SchulzFlory7th, among others, are not in it. It is public and not const, so a change made
// anywhere is seen by every reader. It is filled during dynamic initialization, so a static
// initializer in another source file may run before it has any entries.
std::vector<CurveFitType> CurveFitDefinition::_vecCurveFitTypes = {
    Polynomial1st,
    LogE,
    Exponential,
    Power,
    GaussianBell,
    Polynomial2nd,
    Polynomial3rd,
    Polynomial4th,
    Polynomial5th,
    Curve4PL,
    Curve5PL,
    MichaelisMenten,
    ExponentialBasic,
    ExponentialHalfLife,
    ExponentialProportionalRate,
    JohnsonCook,
    Swift,
    Voce,
    SwiftVoce,
    ArrudaBoyce,
    Gent,
    MooneyRivlin2,
    MooneyRivlin3,
    MooneyRivlin5,
    MooneyRivlin9,
    NeoHookean,
    Ogden1,
    Ogden2,
    Ogden3,
    Polynomial1,
    Polynomial2,
    Polynomial3,
    Yeoh1,
    Yeoh2,
    Yeoh3,
    ElectricalSteel,
    PowerFerrite,
    SchulzFlory1st,
    SchulzFlory2nd,
    SchulzFlory3rd,
    SchulzFlory4th,
    SchulzFlory5th,
    SchulzFlory6th,
};

// The type can hold any 32-bit number, so a value cast from a stored integer may match no case;
// name then stays null and the fallback text is returned.
QString CurveFitDefinition::getCurveFitName(CurveFitType type) {
  const char* name = nullptr;
  switch (type) {
    case ArrudaBoyce:
      name = "Arruda-Boyce";
      break;
    case BlatzKo:
      name = "Blatz-Ko";
      break;
    case MooneyRivlin2:
      name = "Mooney-Rivlin 2 Parameters";
      break;
    case MooneyRivlin3:
      name = "Mooney-Rivlin 3 Parameters";
      break;
    case MooneyRivlin5:
      name = "Mooney-Rivlin 5 Parameters";
      break;
    case MooneyRivlin9:
      name = "Mooney-Rivlin 9 Parameters";
      break;
    case NeoHookean:
      name = "Neo-Hookean";
      break;
    case Ogden1:
      name = "Ogden 1st Order";
      break;
    case Ogden2:
      name = "Ogden 2nd Order";
      break;
    case Ogden3:
      name = "Ogden 3rd Order";
      break;
    case OgdenFoam1:
      name = "Ogden Foam 1st Order";
      break;
    case OgdenFoam2:
      name = "Ogden Foam 2nd ORder";
      break;
    case OgdenFoam3:
      name = "Ogden Foam 3rd Order";
      break;
    // This is kind 14 of the hyperelastic group; the plain curve of first order is Polynomial1st,
    // number 202, with another text.
    case Polynomial1:
      name = "Polynomial 1st Order";
      break;
    case Polynomial2:
      name = "Polynomial 2nd Order";
      break;
    case Polynomial3:
      name = "Polynomial 3rd Order";
      break;
    case Yeoh1:
      name = "Yeoh 1st Order";
      break;
    case Yeoh2:
      name = "Yeoh 2nd Order";
      break;
    case Yeoh3:
      name = "Yeoh 3rd Order";
      break;
    case ExtendedTube:
      name = "Extended Tube";
      break;
    case Gent:
      name = "Gent";
      break;
    case MooneyRivlin5SR1:
      name = "Mooney-Rivlin 5 Strain Rate 1";
      break;
    case ElectricalSteel:
      name = "Electrical Steel";
      break;
    case PowerFerrite:
      name = "Power Ferrite";
      break;
    case CoreLoss:
      name = "Core Loss";
      break;
    // From here on several texts differ from the enumerator, such as "Symmetrical Sigmoidal" for
    // Curve4PL, so a kind cannot be found by comparing its text with the enumerator name.
    case Polynomial1st:
      name = "Straight Line";
      break;
    case Polynomial2nd:
      name = "2nd Order Polynomial";
      break;
    case Polynomial3rd:
      name = "3rd Order Polynomial";
      break;
    case Polynomial4th:
      name = "4th Order Polynomial";
      break;
    case Polynomial5th:
      name = "5th Order Polynomial";
      break;
    case Curve4PL:
      name = "Symmetrical Sigmoidal";
      break;
    case Curve5PL:
      name = "Asymmetrical Sigmoidal";
      break;
    case MichaelisMenten:
      name = "Rectangular Hyperbola";
      break;
    case ExponentialBasic:
      name = "Basic Exponential";
      break;
    case ExponentialHalfLife:
      name = "Half-Life Exponential";
      break;
    case ExponentialProportionalRate:
      name = "Proportional Rate Growth or Decrease";
      break;
    case Power:
      name = "Power";
      break;
    case LogE:
      name = "Natural Logarithm";
      break;
    case Exponential:
      name = "Exponential";
      break;
    case GaussianBell:
      name = "Gaussian";
      break;
    case LogNormalDistribution:
      name = "Log-Normal Size Distribution";
      break;
    case JohnsonCook:
      name = "Johnson-Cook";
      break;
    case Swift:
      name = "Swift";
      break;
    case Voce:
      name = "Voce";
      break;
    case SwiftVoce:
      name = "Swift-Voce";
      break;
    case NaturalCubicSpline:
      name = "Natural Cubic Spline";
      break;
    case AkimaCubicSpline:
      name = "Akima Cubic Spline";
      break;
    case SmoothedCubicSpline:
      name = "Smoothed Cubic Spline";
      break;
    case AutoSmoothedSpline:
      name = "Auto-Smoothed Spline";
      break;
    case SchulzFlory1st:
      name = "1st Order Schulz-Flory";
      break;
    case SchulzFlory2nd:
      name = "2nd Order Schulz-Flory";
      break;
    case SchulzFlory3rd:
      name = "3rd Order Schulz-Flory";
      break;
    case SchulzFlory4th:
      name = "4th Order Schulz-Flory";
      break;
    case SchulzFlory5th:
      name = "5th Order Schulz-Flory";
      break;
    case SchulzFlory6th:
      name = "6th Order Schulz-Flory";
      break;
    case SchulzFlory7th:
      name = "7th Order Schulz-Flory";
      break;
    default:
      break;  // Basic (201) has no name of its own
  }
  return QString::fromUtf8(name ? name : "Unknown CurveFit Type");
}

CurveFitGroupType CurveFitDefinition::getCurveFitGroupType(CurveFitType type) {
  // The ranges below compare the numeric values and do not overlap, so the order of the tests does
  // not affect the result.
  const std::int32_t t = type;
  // Polynomial1 to Polynomial3 are 14 to 16 and therefore land here, not in GroupPolynomial.
  if ((t >= 1 && t <= 21) || t == 31) return GroupHyperelastic;
  if (t >= 101 && t <= 103) return GroupCoreLoss;
  // Number 218 is no kind and is left out, so it falls through to GroupNone.
  if (t == 202 || t == 217 || t == 219 || t == 220 || t == 221) return GroupBasic;
  // Starts at 203 because the straight line, 202, has already been put in GroupBasic.
  if (t >= 203 && t <= 206) return GroupPolynomial;
  // The gap between the two ranges holds the basic kinds 217 and 219 to 221; Swift, 224, falls in
  // the second range.
  if ((t >= 211 && t <= 216) || (t >= 222 && t <= 226)) return GroupSpecial;
  if (t >= 301 && t <= 304) return GroupSpline;
  if (t >= 311 && t <= 317) return GroupSchulzFlory;
  // Basic itself, 201, ends here too, as do numbers between the ranges such as 22 or 104.
  return GroupNone;
}

}  // namespace kvNum
