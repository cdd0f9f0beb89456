#include "kvUnitSentinel.h"
