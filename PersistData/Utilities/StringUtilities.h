#pragma once

// The value and string conversions of the persistence layer live here.
namespace StringUtilities {}
