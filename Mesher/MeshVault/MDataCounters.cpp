/*
 * Adds the processor time of timed sections to a static table without locking. A chrono looks up
 * its slot only when it stops, so an index outside the table is ignored.
 */
#include "MDataCounters.h"

#include <stdexcept>

int MDataCounters::_nbChrono = 0;
std::vector<MDataCounters::Slot> MDataCounters::_ctrs;

MDataCounters::MDataCounters(int n) {
  if (n < 0) throw std::length_error("MDataCounters: negative number of slots");
  _nbChrono = n;
  _ctrs.assign(std::size_t(n), Slot());
}

MDataChrono::MDataChrono(int slot)
    : myRunning(true), mySlot(slot), myStart(std::clock()), myStop(0) {}

MDataChrono::~MDataChrono() { stop(); }

void MDataChrono::stop() {
  // Makes a second stop harmless, so the destructor after time_stop() does not count the section
  // twice.
  if (!myRunning) return;
  myRunning = false;
  myStop = std::clock();
  if (mySlot < 0 || mySlot >= int(MDataCounters::_ctrs.size())) return;
  MDataCounters::Slot& s = MDataCounters::_ctrs[std::size_t(mySlot)];
  s.count += 1;
  s.seconds += double(myStop - myStart) / double(CLOCKS_PER_SEC);
}

double MDataChrono::time_stop() {
  stop();
  if (mySlot < 0 || mySlot >= int(MDataCounters::_ctrs.size())) return 0.0;
  return MDataCounters::_ctrs[std::size_t(mySlot)].seconds;
}
