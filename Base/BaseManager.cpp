#include "BaseManager.h"
