#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvRst {
namespace ReaderTools {

/// FrontISTR nodal labels with their component counts to the system's component names: each
/// label gives one name per component, or none when the label or its count is not known.
void renameFrontSolutions(const std::vector<std::string>& labels, const std::vector<short>& counts,
                          std::vector<std::string>& names);
/// The names one label gives (empty when it gives none).
std::vector<std::string> frontNamesOf(const std::string& label, short count);

/// A whole token as a number in the "C" notation, a leading '+' allowed. The "inf", "-inf",
/// "nan" and "Infinity" that solvers print for the values of a run gone wrong are numbers
/// too: they stay values of their row.
bool wholeNumber(std::string_view token, double& value);

}  // namespace ReaderTools
}  // namespace kvRst
