#include "StringUtilities.h"

#include "ConversionServices.h"

#include <algorithm>
#include <cstdlib>

namespace
{
bool isWhite(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct TokenizerState
{
  std::string source;
  size_t position = 0;
  std::string token;
};

TokenizerState& tokenizer()
{
  thread_local TokenizerState state;
  return state;
}

bool leaves(const std::vector<std::string>& kindsToLeave, char kind)
{
  const std::string letter(1, kind);
  return std::find(kindsToLeave.begin(), kindsToLeave.end(), letter) != kindsToLeave.end();
}

bool variableValue(char kind, const std::string& name, std::string& value)
{
  ConversionServices* services = ConversionServices::get();
  switch (kind)
  {
  case 'V':
    if (services == nullptr)
    {
      return false;
    }
    if (name == "APP_HOME")
    {
      value = services->getHome();
      return true;
    }
    if (name == "USER_DOCS")
    {
      value = services->getUserDocs();
      return true;
    }
    if (name == "APP_VERSION")
    {
      value = services->getVersion();
      return true;
    }
    return false;
  case 'E':
  {
    const char* env = std::getenv(name.c_str());
    if (env == nullptr)
    {
      return false;
    }
    value = env;
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    {
      value = value.substr(1, value.size() - 2);
    }
    return true;
  }
  case 'C':
  {
    // A setting whose value refers back to it (a file name holding its own "$C(key)", directly
    // or through other settings) has no value inside its own expansion: that reference stays
    // as written, where the lookup would otherwise call itself until the stack runs out.
    thread_local std::vector<std::string> settingsInExpansion;
    if (services == nullptr ||
        std::find(settingsInExpansion.begin(), settingsInExpansion.end(), name) !=
          settingsInExpansion.end())
    {
      return false;
    }
    struct InExpansion
    {
      explicit InExpansion(const std::string& key) { settingsInExpansion.push_back(key); }
      ~InExpansion() { settingsInExpansion.pop_back(); }
    } inExpansion(name);
    return services->getSettingText(name, value);
  }
  default:
    return false;
  }
}
} // namespace

std::string StringUtilities::stripRightWhitespace(const std::string& text)
{
  size_t end = text.size();
  while (end > 0 && isWhite(text[end - 1]))
  {
    --end;
  }
  return text.substr(0, end);
}

std::string StringUtilities::stripLeftWhitespace(const std::string& text)
{
  size_t begin = 0;
  while (begin < text.size() && isWhite(text[begin]))
  {
    ++begin;
  }
  return text.substr(begin);
}

std::string StringUtilities::stripWhitespace(const std::string& text)
{
  return stripLeftWhitespace(stripRightWhitespace(text));
}

bool StringUtilities::isAllBlank(const std::string& text)
{
  return text.find_first_not_of(' ') == std::string::npos;
}

std::string StringUtilities::toLower(const std::string& text)
{
  std::string result = text;
  for (char& c : result)
  {
    if (c >= 'A' && c <= 'Z')
    {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return result;
}

std::string StringUtilities::toUpper(const std::string& text)
{
  std::string result = text;
  for (char& c : result)
  {
    if (c >= 'a' && c <= 'z')
    {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return result;
}

std::string StringUtilities::join(const std::vector<std::string>& parts,
                                  const std::string& separator)
{
  std::string result;
  for (size_t i = 0; i < parts.size(); ++i)
  {
    if (i > 0)
    {
      result += separator;
    }
    result += parts[i];
  }
  return result;
}

std::vector<std::string> StringUtilities::split(const std::string& text, char delimiter)
{
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < text.size())
  {
    size_t found = text.find(delimiter, start);
    if (found == std::string::npos)
    {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, found - start));
    start = found + 1;
  }
  return pieces;
}

const char* StringUtilities::escapedToken(const std::string& text)
{
  TokenizerState& state = tokenizer();
  state.token.clear();
  if (!text.empty())
  {
    state.source = text;
    state.position = 0;
  }
  bool escaped = false;
  while (state.position < state.source.size())
  {
    const char c = state.source[state.position++];
    if (escaped)
    {
      state.token += c;
      escaped = false;
    }
    else if (c == '\\')
    {
      escaped = true;
    }
    else if (isWhite(c))
    {
      break;
    }
    else
    {
      state.token += c;
    }
  }
  if (state.token.empty())
  {
    return nullptr;
  }
  state.token = stripWhitespace(state.token);
  return state.token.c_str();
}

bool StringUtilities::readSTLString(FILE* stream, uint64_t length, std::string& value,
                                    bool oneByteAtATime)
{
  if (stream == nullptr)
  {
    return false;
  }
  if (oneByteAtATime)
  {
    for (uint64_t i = 0; i < length; ++i)
    {
      const int c = std::fgetc(stream);
      if (c == EOF)
      {
        return false;
      }
      value += static_cast<char>(c);
    }
    return true;
  }

  // Read in bounded chunks: the length may come from a damaged file.
  const size_t chunk = 1 << 16;
  std::string buffer;
  uint64_t remaining = length;
  while (remaining > 0)
  {
    const size_t want = remaining < chunk ? static_cast<size_t>(remaining) : chunk;
    const size_t old = buffer.size();
    buffer.resize(old + want);
    const size_t got = std::fread(&buffer[old], 1, want, stream);
    buffer.resize(old + got);
    remaining -= got;
    if (got < want)
    {
      break;
    }
  }
  if (buffer.empty())
  {
    return false;
  }
  const size_t zero = buffer.find('\0');
  if (zero != std::string::npos)
  {
    buffer.resize(zero);
  }
  value = buffer;
  return true;
}

std::string StringUtilities::expandVariables(const std::string& text,
                                             const std::vector<std::string>& kindsToLeave)
{
  // One scan over the text as given. Values are copied into the result as they stand and never
  // scanned again, so a value that refers to itself (or to another value) cannot grow the text.
  std::string result;
  size_t p = 0;
  while (p < text.size())
  {
    if (text[p] != '$')
    {
      result += text[p++];
      continue;
    }
    size_t run = 0;
    while (p + run < text.size() && text[p + run] == '$')
    {
      ++run;
    }
    // "$$" is an escaped "$"; a run of any length gives a single one. An odd "$" left at the
    // end of a run may still begin a variable.
    if (run >= 2)
    {
      result += '$';
    }
    p += run - (run % 2);
    if (run % 2 == 0)
    {
      continue;
    }
    // text[p] is a single "$".
    // A reference is "$", its kind and a name in parentheses: without the closing one there is
    // no reference, and the text stays as it is.
    const size_t close = p + 4 < text.size() && text[p + 2] == '(' ? text.find(')', p + 3)
                                                                   : std::string::npos;
    if (close != std::string::npos)
    {
      const char kind = text[p + 1];
      const std::string name = text.substr(p + 3, close - (p + 3));
      std::string value;
      if ((kind == 'V' || kind == 'E' || kind == 'C') && !leaves(kindsToLeave, kind) &&
          variableValue(kind, name, value))
      {
        result += value;
        p = close + 1;
        continue;
      }
    }
    if (run < 2)
    {
      result += '$';
    }
    ++p;
  }
  return result;
}

std::string StringUtilities::latLonToText(Roverov::Location<double, 2>)
{
  return "InvalidString";
}
