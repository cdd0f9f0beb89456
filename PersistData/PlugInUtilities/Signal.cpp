#include "Signal.h"

#include "DataVariant.h"
#include "Subject.h"
#include "SubjectImp.h"
#include "SubjectImpPrivate.h"

void Signal::SignalValue::update(Subject&, const std::string& signal,
                                 const boost::any& data) const
{
  SubjectImp* target = dynamic_cast<SubjectImp*>(mpTarget);
  if (target == nullptr)
  {
    VariantDetail::reportVerification("pSubjectImp != __null", "PersistData/PlugInUtilities/Signal",
                                      __LINE__, nullptr);
    return;
  }
  const std::string& name = mName.empty() ? signal : mName;
  // Straight to the target's state: its own enable flag, delivery and forwarding rules apply.
  target->mpImpPrivate->notify(*mpTarget, name, name, data);
}

bool Signal::SignalValue::matches(const SlotWrapper& other) const
{
  if (other.getType() != typeid(SignalValue))
  {
    return false;
  }
  const SignalValue& theirs = static_cast<const SignalValue&>(other);
  return theirs.mpTarget == mpTarget && theirs.mName == mName;
}
