/*
 * Fills each preset colour map with its stops from a shared set of constants. The constructors
 * hand their colours to setStops(), which stores them and keeps the count equal to the list's
 * size. Low and High maps of a family meet in one colour, so two fields laid side by side join
 * without a jump at zero.
 */
#include "ColorBarModel.h"

namespace Obj {

namespace {

const Color kBlue(0, 0, 1), kCyan(0, 1, 1), kGreen(0, 1, 0), kYellow(1, 1, 0), kRed(1, 0, 0),
    kBlack(0, 0, 0), kWhite(1, 1, 1), kGrey(0.5f, 0.5f, 0.5f);

}  // namespace

ColorBarModel::ColorBarModel(std::uint16_t stops) : count(stops), colors(stops) {}

ColorBarModel::~ColorBarModel() = default;

// The list is replaced before the count is read from it, so the two agree; code that changes
// colors directly must update count too.
void ColorBarModel::setStops(std::initializer_list<Color> stops) {
  colors.assign(stops);
  count = static_cast<std::uint16_t>(colors.size());
}

ColorBarModelRainbow::ColorBarModelRainbow() { setStops({kBlue, kCyan, kGreen, kYellow, kRed}); }
// Starts at green, the third of the five rainbow stops, where the Low map ends.
ColorBarModelRainbowHigh::ColorBarModelRainbowHigh() { setStops({kGreen, kYellow, kRed}); }
ColorBarModelRainbowLow::ColorBarModelRainbowLow() { setStops({kBlue, kCyan, kGreen}); }
ColorBarModelReversedRainbow::ColorBarModelReversedRainbow() {
  setStops({kRed, kYellow, kGreen, kCyan, kBlue});
}
ColorBarModelReversedRainbowHigh::ColorBarModelReversedRainbowHigh() { setStops({kGreen, kCyan, kBlue}); }
ColorBarModelReversedRainbowLow::ColorBarModelReversedRainbowLow() { setStops({kRed, kYellow, kGreen}); }
ColorBarModelGray::ColorBarModelGray() { setStops({kBlack, kWhite}); }
ColorBarModelGrayHigh::ColorBarModelGrayHigh() { setStops({kGrey, kWhite}); }
ColorBarModelGrayLow::ColorBarModelGrayLow() { setStops({kBlack, kGrey}); }
ColorBarModelReversedGray::ColorBarModelReversedGray() { setStops({kWhite, kBlack}); }
ColorBarModelReversedGrayHigh::ColorBarModelReversedGrayHigh() { setStops({kGrey, kBlack}); }
ColorBarModelReversedGrayLow::ColorBarModelReversedGrayLow() { setStops({kWhite, kGrey}); }

}  // namespace Obj
