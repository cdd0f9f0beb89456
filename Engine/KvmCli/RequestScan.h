#pragma once

#include <string>
#include <string_view>

/// The text of the value of the member `key` of a line of JSON text, found by its first
/// occurrence anywhere (also inside nested values): a bracketed value whole, a string without
/// its quotes (escapes as written), a number or literal up to the next ",", "]" or "}". Empty
/// when the member is missing or its value cannot be cut out.
std::string scan_json_member(std::string_view text, std::string_view key);

/// The message escaped for a place between double quotes of a JSON text; a zero byte ends it.
std::string escape_json_text(std::string_view message);
