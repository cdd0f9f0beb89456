/*
 * Maps each fit type to a function that creates its fit, so callers choose a curve by its enum
 * value without knowing the class. The single instance fills its table while it is constructed, on
 * the first call of Get. CreateCurveFitting then looks the type up and calls the stored function,
 * which makes a new object for every request.
 */
#include "CurveFittingFactory.h"

#include "CurveFitting4PL.h"
#include "CurveFitting5PL.h"
#include "CurveFittingAkimaCubicSpline.h"
#include "CurveFittingAutoSmoothedSpline.h"
#include "CurveFittingBasic.h"
#include "CurveFittingElectricalSteel.h"
#include "CurveFittingExponential.h"
#include "CurveFittingExponentialBasic.h"
#include "CurveFittingExponentialHalfLife.h"
#include "CurveFittingExponentialProportionalRate.h"
#include "CurveFittingGaussianBell.h"
#include "CurveFittingJohnsonCook.h"
#include "CurveFittingLogE.h"
#include "CurveFittingLogNormalDistribution.h"
#include "CurveFittingMichaelisMenten.h"
#include "CurveFittingNaturalCubicSpline.h"
#include "CurveFittingPolynomial1st.h"
#include "CurveFittingPolynomial2nd.h"
#include "CurveFittingPolynomial3rd.h"
#include "CurveFittingPolynomial4th.h"
#include "CurveFittingPolynomial5th.h"
#include "CurveFittingPower.h"
#include "CurveFittingPowerFerrite.h"
#include "CurveFittingSchulzFlory1st.h"
#include "CurveFittingSchulzFlory2nd.h"
#include "CurveFittingSchulzFlory3rd.h"
#include "CurveFittingSchulzFlory4th.h"
#include "CurveFittingSchulzFlory5th.h"
#include "CurveFittingSchulzFlory6th.h"
#include "CurveFittingSmoothedCubicSpline.h"
#include "CurveFittingSwift.h"
#include "CurveFittingSwiftVoce.h"
#include "CurveFittingVoce.h"

namespace kvNum {

// A new fit needs its own line here, or lookups of its type return null.
CurveFittingFactory::CurveFittingFactory() {
  Register(ElectricalSteel, &CurveFittingElectricalSteel::Create);
  Register(PowerFerrite, &CurveFittingPowerFerrite::Create);
  Register(Basic, &CurveFittingBasic::Create);
  Register(Polynomial1st, &CurveFittingPolynomial1st::Create);
  Register(Polynomial2nd, &CurveFittingPolynomial2nd::Create);
  Register(Polynomial3rd, &CurveFittingPolynomial3rd::Create);
  Register(Polynomial4th, &CurveFittingPolynomial4th::Create);
  Register(Polynomial5th, &CurveFittingPolynomial5th::Create);
  Register(Curve4PL, &CurveFitting4PL::Create);
  Register(Curve5PL, &CurveFitting5PL::Create);
  Register(MichaelisMenten, &CurveFittingMichaelisMenten::Create);
  Register(ExponentialBasic, &CurveFittingExponentialBasic::Create);
  Register(ExponentialHalfLife, &CurveFittingExponentialHalfLife::Create);
  Register(ExponentialProportionalRate, &CurveFittingExponentialProportionalRate::Create);
  Register(Power, &CurveFittingPower::Create);
  Register(LogE, &CurveFittingLogE::Create);
  Register(Exponential, &CurveFittingExponential::Create);
  Register(GaussianBell, &CurveFittingGaussianBell::Create);
  Register(LogNormalDistribution, &CurveFittingLogNormalDistribution::Create);
  Register(JohnsonCook, &CurveFittingJohnsonCook::Create);
  Register(Swift, &CurveFittingSwift::Create);
  Register(Voce, &CurveFittingVoce::Create);
  Register(SwiftVoce, &CurveFittingSwiftVoce::Create);
  Register(NaturalCubicSpline, &CurveFittingNaturalCubicSpline::Create);
  Register(AkimaCubicSpline, &CurveFittingAkimaCubicSpline::Create);
  Register(SmoothedCubicSpline, &CurveFittingSmoothedCubicSpline::Create);
  Register(AutoSmoothedSpline, &CurveFittingAutoSmoothedSpline::Create);
  Register(SchulzFlory1st, &CurveFittingSchulzFlory1st::Create);
  Register(SchulzFlory2nd, &CurveFittingSchulzFlory2nd::Create);
  Register(SchulzFlory3rd, &CurveFittingSchulzFlory3rd::Create);
  Register(SchulzFlory4th, &CurveFittingSchulzFlory4th::Create);
  Register(SchulzFlory5th, &CurveFittingSchulzFlory5th::Create);
  Register(SchulzFlory6th, &CurveFittingSchulzFlory6th::Create);
  // Runs last, so a type it shares with the list above would take its producer. It must work
  // through the reference passed in: calling Get from here would re-enter the static that is still
  // being initialised.
  registerHyperelasticProducers(*this);
}

// The language makes the initialisation of a local static happen once, even when several threads
// arrive together.
CurveFittingFactory& CurveFittingFactory::Get() {
  static CurveFittingFactory factory;
  return factory;
}

// A second registration of a type replaces the first. Nothing here locks the map, so late
// registrations must not overlap lookups on other threads.
void CurveFittingFactory::Register(CurveFitType type, Producer producer) {
  _mapProducers[type] = producer;
}

// The factory keeps no pointer to what it creates, so the caller must delete the result; the
// virtual destructor of the base allows that through this pointer.
CurveFittingBase* CurveFittingFactory::CreateCurveFitting(CurveFitType type) const {
  const auto it = _mapProducers.find(type);
  // Uses find because indexing would insert an entry. An unknown type and a null producer both
  // give nullptr, which callers must test for.
  return it != _mapProducers.end() && it->second ? it->second() : nullptr;
}

}  // namespace kvNum
