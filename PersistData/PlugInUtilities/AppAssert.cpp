/*
 * Builds the message for a failed assertion and throws it as an AssertException, so control never
 * returns to the caller normally.
 */
#include "AppAssert.h"

#include <string>

void AppAssert(const char* expression, const char* file, unsigned int line)
{
  std::string text = "Internal ";
  text += "KORVAN";
  text += " Error: Assertion Failed\n\nAssert(";
  text += expression != nullptr ? expression : "";
  text += ")\n   File: ";
  text += file != nullptr ? file : "";
  text += "\n   Line: ";
  text += std::to_string(line);
  throw AssertException(std::move(text));
}
