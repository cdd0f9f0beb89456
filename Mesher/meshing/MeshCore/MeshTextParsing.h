#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace MeshCore {

/// Removes the leading blanks and tabs of a text in place and returns it.
std::string& ltrim(std::string& text);

/// Small tokenisers for the text mesh formats. Numbers are read in the C locale whatever the
/// process locale is. Every reader advances the view past what it consumed and answers false
/// (view unchanged) when the next token is not what was asked for.
namespace TextParsing {

/// Blanks, tabs, carriage returns and line feeds.
bool IsSpace(char c);
std::string_view TrimLeft(std::string_view s);
std::string_view Trim(std::string_view s);
/// Only white space is left.
bool AtEnd(std::string_view s);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);
bool EqualsNoCase(std::string_view a, std::string_view b);
/// The next run of characters that are neither white space nor one of the separators.
bool NextWord(std::string_view& s, std::string_view& word, std::string_view separators = {});
/// A finite number in any decimal notation (sign, digits, point, exponent); NaN, infinities
/// and values beyond the float range are refused. The token must end at white space, at one of
/// the separators or at the end of the view.
bool ReadFloat(std::string_view& s, float& value, std::string_view separators = {});
bool ReadDouble(std::string_view& s, double& value, std::string_view separators = {});
/// Whether a word is one of the spellings that writers give a number that is not finite: nan
/// and inf (any case, signed, "nan(ind)", "infinity") and the old "1.#QNAN", "1.#INF", "-1.#IND".
bool IsNotFiniteWord(std::string_view word);
/// A decimal integer without sign that fits in 64 bits.
bool ReadUnsigned(std::string_view& s, std::uint64_t& value, std::string_view separators = {});
/// A decimal integer with an optional sign that fits in 64 bits.
bool ReadSigned(std::string_view& s, std::int64_t& value, std::string_view separators = {});
/// A real of a Nastran card field: also "1.5-3" and "1.5+3" (exponent without E) and a D
/// exponent. The whole field must be the number (blanks around it allowed).
bool ParseNastranReal(std::string_view field, float& value);
/// An integer field of a Nastran card (blanks around it allowed).
bool ParseNastranInteger(std::string_view field, std::int64_t& value);

/// The shortest decimal text that reads back as exactly the same float.
std::string ShortestFloat(float value);

}  // namespace TextParsing

}  // namespace MeshCore
