/*
 * Holds one process-wide pointer, atomic so that install and get may run on different threads.
 */
#include "ConversionServices.h"

#include <atomic>

namespace
{
std::atomic<ConversionServices*> gServices{nullptr};
}

ConversionServices::~ConversionServices() = default;

void ConversionServices::install(ConversionServices* services)
{
  gServices.store(services);
}

ConversionServices* ConversionServices::get()
{
  return gServices.load();
}
