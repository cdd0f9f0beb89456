#pragma once

// Text functions on byte strings, and (through the headers included at the end) the value,
// list and enumeration conversions of StringUtilities. White space is the six bytes blank, tab,
// line feed, vertical tab, form feed and carriage return; case mapping touches A-Z and a-z only.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Location.h"

namespace StringUtilities
{
std::string stripRightWhitespace(const std::string& text);
std::string stripLeftWhitespace(const std::string& text);
std::string stripWhitespace(const std::string& text);

// True when the text holds nothing but blanks (the empty text included).
bool isAllBlank(const std::string& text);

std::string toLower(const std::string& text);
std::string toUpper(const std::string& text);

std::string join(const std::vector<std::string>& parts, const std::string& separator);

// The pieces between delimiters; a text ending in the delimiter gives no empty last piece.
std::vector<std::string> split(const std::string& text, char delimiter);

// A tokenizer in the manner of strtok: white space separates tokens, a backslash makes the next
// byte part of the token. Called with a text it starts on that text, called with the empty text
// it goes on where the last call stopped. Null when there is no token; the pointer is valid
// until the next call on the same thread (every thread has a tokenizer of its own).
const char* escapedToken(const std::string& text);

// Reads length bytes from the stream. One byte at a time, the bytes are appended to value and a
// short read gives false. In one block, value is replaced by what was read (cut at the first
// zero byte) and nothing read at all gives false. Memory grows with what actually arrives, so a
// damaged length does not allocate more than the stream holds.
bool readSTLString(FILE* stream, uint64_t length, std::string& value, bool oneByteAtATime);

// Replaces the variables "$V(APP_HOME)", "$V(USER_DOCS)", "$V(APP_VERSION)", "$E(name)" (an
// environment variable) and "$C(key)" (a configuration setting) by their values; a variable
// without a value stays as written, and so does every variable of a kind ("V", "E", "C") listed
// in kindsToLeave. A value inserted is taken as it stands: it is never expanded in its turn. A
// run of two or more "$" stands for one "$".
std::string expandVariables(const std::string& text, const std::vector<std::string>& kindsToLeave);

std::string latLonToText(Roverov::Location<double, 2> location);
} // namespace StringUtilities

#include "EnumConversion.h"
#include "ValueConversion.h"
