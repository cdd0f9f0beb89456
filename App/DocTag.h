#pragma once

// The kind of a project (kvCAE::DocTag) is one of the case model's enumerations: the project
// classes set it and the case model records it with every case set, so both use one definition.
#include "CAEEnums.h"
