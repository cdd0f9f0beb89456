#include "ReferenceHandled.h"

namespace Viraz {

ReferenceHandled::ReferenceHandled() : counter(new std::atomic<int>(0)) {}

// A copy is a new object with a count of its own.
ReferenceHandled::ReferenceHandled(const ReferenceHandled&) : counter(new std::atomic<int>(0)) {}

ReferenceHandled::~ReferenceHandled() { delete counter; }

void ReferenceHandled::ref() const { counter->fetch_add(1, std::memory_order_seq_cst); }

void ReferenceHandled::unref() const {
  if (counter->fetch_sub(1, std::memory_order_seq_cst) == 1) delete this;
}

int ReferenceHandled::getReferenceCount() const {
  return counter->load(std::memory_order_relaxed);
}

}  // namespace Viraz
