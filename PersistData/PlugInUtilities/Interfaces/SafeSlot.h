#pragma once

#include "Slot.h"

// The form in which a subject stores a slot in its lists. An entry becomes empty when its slot
// is detached during a delivery of its signal, and is removed once no delivery runs.
class SafeSlot : public Slot
{
public:
  // An optional second interface of a slot wrapper: the subject records in the returned field
  // where the wrapper's entry is stored (and clears it on detach).
  class SafeSlotWrapper
  {
  public:
    virtual SafeSlot** entrySlotAddress() = 0;

  protected:
    virtual ~SafeSlotWrapper() {}
  };

  SafeSlot() {}
  SafeSlot(const Slot& slot) : Slot(slot) {}

  void clear() { reset(); }
};
