#include "DataVariant.h"

#include "AppVerify.h"

// The value layer reports its soft checks here; one place to route them.
void VariantDetail::reportVerification(const char* expression, const char* file,
                                       unsigned int line, const char* message)
{
  LogVerificationErrorProc(expression, file, line, message);
}
