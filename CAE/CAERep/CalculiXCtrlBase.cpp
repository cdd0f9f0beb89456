#include "CalculiXCtrlBase.h"

#include "DeckUnits.h"

namespace kvCAE {

const std::string _AbaSpaces = "    ";
const std::string _AbaSpaces2 = "        ";

namespace CcxText {

std::string number(double value) { return kvMat::DeckText::number(value); }

void line(std::ofstream& out, const std::string& text) { out << text << '\n' << std::flush; }

std::string setName(unsigned id) { return "ID_" + std::to_string(id); }

std::string comment(const std::string& name) { return kvMat::DeckText::cleanName(name); }

}  // namespace CcxText

}  // namespace kvCAE
