#include "TestServices.h"

int TestFilename::sLiving = 0;
std::vector<std::string> TestDateTime::sFormats;
