#pragma once

#include <string>

// The exception of a failed hard assertion. It carries the complete report text and has no base
// class: it is not meant to be caught by handlers of std::exception.
class AssertException
{
public:
  explicit AssertException(std::string text) : mText(std::move(text)) {}

  const std::string& getText() const { return mText; }
  const char* what() const { return mText.c_str(); }

private:
  std::string mText;
};

// A hard assertion: formats the report of the failed expression and throws AssertException.
// Never returns.
[[noreturn]] void AppAssert(const char* expression, const char* file, unsigned int line);
