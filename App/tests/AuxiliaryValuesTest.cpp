// Colours and their palettes, graphics materials, colour bars, the step table of a study and
// the placement and naming rules of topology data.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "AdvancedTopoData.h"
#include "Color.h"
#include "ColorBarBanded.h"
#include "ColorBarField.h"
#include "ColorBarSmooth.h"
#include "GfxMaterial.h"
#include "SpreadsheetData.h"

using namespace Obj;

namespace {

// Compares the floats exactly. Color's own == is coarser, since it takes 0.5 and 0.501 as equal,
// and would hide small differences in a palette.
bool sameColor(const Color& c, float r, float g, float b, float a) {
  return c.r == r && c.g == g && c.b == b && c.a == a;
}

}  // namespace

TEST(Colors, PackingClampsEachChannelIntoItsOwnByte) {
  Color c(1.0f, 0.5f, 0.0f, 1.0f);
  // Red is the top byte and alpha the lowest. The half channel gives 0.5 * 255 = 127.5, which
  // rounds up to 128, or 0x80.
  EXPECT_EQ(c.getPackedValue(), 0xFF8000FFu);
  Color back;
  back.setPackedValue(0xFF8000FFu);
  // Unpacking divides by 255, so green returns as 128/255 and not as 0.5; packing it again gives
  // the same byte.
  EXPECT_TRUE(sameColor(back, 1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
  EXPECT_EQ(back.getPackedValue(), 0xFF8000FFu);
  EXPECT_EQ(Color(1, 1, 1, 1).getPackedValue(), 0xFFFFFFFFu);
  EXPECT_EQ(Color().getPackedValue(), 0u);
  // Channels outside 0..1 stay in their byte.
  EXPECT_EQ(Color(0.0f, 2.0f, -1.0f, 0.0f).getPackedValue(), 0x00FF0000u);
  // NaN passes through naive comparisons unclamped, so it needs its own outcome: it packs as 0.
  // The alpha of 1.5 is held at 0xFF.
  EXPECT_EQ(Color(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1.5f).getPackedValue(), 0x000000FFu);
  // Equality agrees with the packed bytes here: 0.501 * 255 = 127.8 also rounds to 128, while 0.51
  // * 255 = 130.05 gives 130.
  EXPECT_EQ(Color(0.5f, 0, 0, 0), Color(0.501f, 0, 0, 0));
  EXPECT_NE(Color(0.5f, 0, 0, 0), Color(0.51f, 0, 0, 0));
}

TEST(Colors, PalettesByMaterialAndColourType) {
  Color keep(0.1f, 0.2f, 0.3f, 0.0f);
  // Keeping the colour applies to red, green and blue only; alpha still goes from 0 to 1.
  keep.set_color_by_matType(Color::MatKeepColor);
  EXPECT_TRUE(sameColor(keep, 0.1f, 0.2f, 0.3f, 1.0f));
  Color grey;
  grey.set_color_by_matType(Color::MatLightGrey);
  EXPECT_TRUE(sameColor(grey, 0.7f, 0.7f, 0.7f, 1.0f));
  grey.set_color_by_matType(static_cast<Color::MaterialType>(200));
  EXPECT_TRUE(sameColor(grey, 0.7f, 0.7f, 0.7f, 1.0f));
  Color typed;
  typed.set_color_by_type(Color::ColKeepColor);
  EXPECT_TRUE(sameColor(typed, 0, 0, 0, 1.0f));
  // A number past the palette replaces the black held until now with mid grey, so it is not
  // treated like ColKeepColor.
  typed.set_color_by_type(static_cast<Color::kvColorType>(18));
  EXPECT_TRUE(sameColor(typed, 128.0f / 255, 128.0f / 255, 128.0f / 255, 1.0f));
  // Values with the top bit set lie outside both palettes as well.
  for (std::uint32_t outside : {0x80000000u, 0xFFFFFFFFu}) {
    // Read as a signed int, 0xFFFFFFFF is -1 and would pass a check against the upper bound alone,
    // then index before the table.
    grey.set_color_by_matType(static_cast<Color::MaterialType>(outside));
    EXPECT_TRUE(sameColor(grey, 0.7f, 0.7f, 0.7f, 1.0f)) << outside;
    typed.set_color_by_type(static_cast<Color::kvColorType>(outside));
    EXPECT_TRUE(sameColor(typed, 128.0f / 255, 128.0f / 255, 128.0f / 255, 1.0f)) << outside;
  }
  typed.set_color_by_type(Color::ColSeaGreen);
  EXPECT_EQ(typed.getPackedValue(), 0x2E8B57FFu);
  // The draw is random, so it is repeated, and each result must match one of the rows 0 to 16
  // exactly, with alpha 1.
  for (int i = 0; i < 50; ++i) {
    Color random;
    random.setRandomColorByType();
    bool found = false;
    for (int type = 0; type < 17 && !found; ++type) {
      Color row;
      row.set_color_by_type(static_cast<Color::kvColorType>(type));
      found = sameColor(random, row.r, row.g, row.b, 1.0f);
    }
    EXPECT_TRUE(found);
    random.setRandomColorByMatType();
    EXPECT_EQ(random.a, 1.0f);
  }
}

TEST(GraphicsMaterials, PresetsByNameNumberAndChance) {
  const GfxMaterial fresh;
  // A default material is UserDefined yet has visible colours, unlike one constructed from
  // UserDefined explicitly, which is blank further down.
  EXPECT_EQ(fresh.type, GfxMaterial::UserDefined);
  EXPECT_TRUE(sameColor(fresh.specular, 0.98f, 0.98f, 0.98f, 0.0f));
  EXPECT_EQ(fresh.shininess, 0.06f);

  GfxMaterial brass("Brass");
  EXPECT_EQ(brass.type, GfxMaterial::Brass);
  EXPECT_TRUE(sameColor(brass.diffuse, 0.7804f, 0.5686f, 0.1137f, 0.0f));
  const GfxMaterial before = brass;
  // Names are case-sensitive. An unknown one changes the type to UserDefined but leaves the
  // colours, and neither an empty nor a null name touches them; the diffuse check below covers all
  // three calls.
  brass.set("brass");
  EXPECT_EQ(brass.type, GfxMaterial::UserDefined);
  brass.set("");
  brass.set(nullptr);
  EXPECT_EQ(brass.diffuse, before.diffuse);

  GfxMaterial gold("Gold");
  // Switching an existing material to UserDefined keeps its numbers, so gold's shininess stays as
  // a starting point for editing.
  gold.set_type(GfxMaterial::UserDefined);
  EXPECT_EQ(gold.type, GfxMaterial::UserDefined);
  EXPECT_EQ(gold.shininess, 0.0625f);
  // A number beyond the presets is stored as given, while the colours fall back to a default with
  // 0.8 grey as diffuse.
  gold.set_type(static_cast<GfxMaterial::MaterialType>(23));
  EXPECT_EQ(gold.type, 23u);
  EXPECT_TRUE(sameColor(gold.diffuse, 0.8f, 0.8f, 0.8f, 0.0f));

  for (const GfxMaterial& blank : {GfxMaterial(GfxMaterial::UserDefined), GfxMaterial("unknown")}) {
    EXPECT_EQ(blank.type, GfxMaterial::UserDefined);
    EXPECT_EQ(blank.ambient.getPackedValue(), 0u);
    EXPECT_EQ(blank.shininess, 0.0f);
  }
  int emissive = 0;
  for (int t = 0; t < 22; ++t) {
    const GfxMaterial preset(static_cast<GfxMaterial::MaterialType>(t));
    // Packing turns the colour into one integer, so nonzero means that some channel reaches at
    // least one byte step. Two of the 22 presets do.
    if (preset.emissive.getPackedValue() != 0) ++emissive;
    EXPECT_EQ(preset.transparency, 0.0f);
  }
  EXPECT_EQ(emissive, 2);
  GfxMaterial random;
  random.setRandomType();
  EXPECT_LT(random.type, GfxMaterial::UserDefined);
}

TEST(ColorBars, FieldsExpandTheirMapsBetweenTheStops) {
  // The five-stop rainbow puts its stops at 0, 3, 6, 9, 12 of 13 colours and 0, 2, 4, 6, 10
  // of 11.
  ColorBarField field(1);
  EXPECT_EQ(field.colorCount, 13);
  EXPECT_EQ(field.get_color(3), Color(0, 1, 1));
  EXPECT_EQ(field.get_color(12), Color(1, 0, 0));
  // Index 6 is the fourth stop, yellow, and index 10 the last, red. Index 8 lies halfway, so green
  // has dropped from 1 to 0.5.
  field.set(ColorBarModelRainbow(), -1, 1, 11);
  EXPECT_EQ(field.get_color(6), Color(1, 1, 0));
  EXPECT_EQ(field.get_color(10), Color(1, 0, 0));
  EXPECT_EQ(field.get_color(8).r, 1.0f);
  EXPECT_FLOAT_EQ(field.get_color(8).g, 0.5f);
  // The scale is 11 colours over a span of 2, so ascent is 5.5, and offset is 5.5 because the
  // minimum of -1 must map to 0.
  EXPECT_DOUBLE_EQ(field.ascent, 5.5);
  EXPECT_DOUBLE_EQ(field.offset, 5.5);

  // A two-stop map in one colour holds the second stop; a reversed pair keeps its smaller end.
  ColorBarField single(1, ColorBarModelGray(), 0, 1, 1);
  EXPECT_EQ(single.colorCount, 2) << "the least count of countMode 1 is the stop count";
  // Count mode 0 accepts a single colour, where mode 1 raises the request to the model's two
  // stops.
  ColorBarField zeroMode(0, ColorBarModelGray(), 0, 1, 1);
  EXPECT_EQ(zeroMode.colorCount, 1);
  EXPECT_EQ(zeroMode.get_color(0), Color(1, 1, 1));
  ColorBarField reversed(1);
  // The ends are not swapped: 5 to 1 becomes a tiny range starting at 1, and the requested maximum
  // of 5 is dropped.
  reversed.set(ColorBarModelRainbow(), 5, 1, 5);
  EXPECT_EQ(reversed.minValue, 1.0);
  EXPECT_EQ(reversed.maxValue, 1.0 + 1e-12);
  // A one-value range far from zero, where adding 1e-12 changes nothing, still keeps a span
  // and a finite scale, in a field and in a smooth bar.
  for (double value : {1e5, -3e7, 1e300}) {
    ColorBarField flat(1);
    flat.set(ColorBarModelRainbow(), value, value, 13);
    EXPECT_EQ(flat.minValue, value);
    EXPECT_GT(flat.maxValue, flat.minValue) << value;
    EXPECT_TRUE(std::isfinite(flat.ascent) && std::isfinite(flat.offset)) << value;
    ColorBarSmooth bar;
    bar.set(value, value, 11, ColorBarSmooth::Flow, false);
    EXPECT_GT(bar.maxValue, bar.minValue) << value;
    EXPECT_TRUE(std::isfinite(bar.colorField1.ascent)) << value;
  }

  // The scale runs from 0 at the minimum to the colour count at the maximum, also over a range
  // whose span is more than the largest double.
  const double most = std::numeric_limits<double>::max();
  // For -1e308 to 1e308 the plain difference of 2e308 overflows to infinity, which would make the
  // ascent 0. An ordinary case is 2.5 to 7: ascent 13 / 4.5 = 2.889, offset -7.222, and 7 maps
  // back to 13.
  for (const auto& [low, high] : std::vector<std::pair<double, double>>{
           {-1, 1}, {-1e300, 1e300}, {-1e308, 1e308}, {-most, most}, {-most, 0}, {2.5, 7}}) {
    ColorBarField scaled(1);
    scaled.set(ColorBarModelRainbow(), low, high, 13);
    EXPECT_NEAR(scaled.ascent * low + scaled.offset, 0.0, 1e-9) << low << " to " << high;
    EXPECT_NEAR(scaled.ascent * high + scaled.offset, 13.0, 1e-9) << low << " to " << high;
  }

  // Assignment takes the table only, and the count follows it.
  ColorBarField small(1, ColorBarModelGray(), 0, 1, 3);
  ColorBarField large(1);
  // The grey model with its two stops stays in place although the table now holds 13 rainbow
  // colours, so count and table size must move together.
  small = large;
  EXPECT_EQ(small.colorCount, 13);
  EXPECT_EQ(small.colors.size(), 13u);
  EXPECT_EQ(small.model.count, 2);
  EXPECT_EQ(small.get_color(12), Color(1, 0, 0));
  // One past the end gives a colour that packs to 0 instead of reading outside the table.
  EXPECT_EQ(small.get_color(13).getPackedValue(), 0u);
}

TEST(ColorBars, SmoothBarStylesAndModels) {
  ColorBarSmooth bar;
  EXPECT_EQ(bar.colorCount, 11);
  EXPECT_EQ(bar.colorField1.colorCount, 11);
  EXPECT_EQ(bar.colorField3.colorCount, 10);
  EXPECT_EQ(bar.colorField2.colorCount, 13);
  EXPECT_EQ(bar.colorField2.model.count, 3);
  EXPECT_EQ(bar.colorField2.get_color(0), Color(0, 0, 1));

  bar.set_labels(2);
  // Two labels are fewer than the five stops of the rainbow, so the count is raised to 5.
  EXPECT_EQ(bar.colorField1.colorCount, 5);
  // No colours asked for: the third field, one colour short of the first, does not wrap
  // around to 65535 colours but falls back to its own least count.
  bar.set_labels(0);
  EXPECT_EQ(bar.colorField3.colorCount, 5);
  EXPECT_EQ(bar.colorField3.colors.size(), 5u);

  ColorBarSmooth zero;
  // The range straddles zero, so it is split there: field 1 covers -2 to 0, field 2 covers 0 to 6,
  // and each gets 11 / 2 = 5 colours.
  zero.set(-2, 6, 11, ColorBarSmooth::ZeroBased, false);
  EXPECT_EQ(zero.colorField1.colorCount, 5);
  EXPECT_EQ(zero.colorField1.maxValue, 0.0);
  EXPECT_EQ(zero.colorField1.get_color(0), Color(0, 0, 1)) << "the low map";
  EXPECT_EQ(zero.colorField2.colorCount, 5);
  EXPECT_EQ(zero.colorField2.minValue, 0.0);
  EXPECT_EQ(zero.colorField2.get_color(4), Color(1, 0, 0)) << "the high map";
  // With both ends above zero there is nothing to split. The first field takes all 11 colours and
  // its lower end is pulled from 1 down to 0.
  zero.set(1, 6, 11, ColorBarSmooth::ZeroBased, true);
  EXPECT_EQ(zero.colorField1.minValue, 0.0);
  EXPECT_EQ(zero.colorField1.colorCount, 11);
  EXPECT_EQ(zero.colorField1.get_color(0), Color(0, 1, 0));

  for (const char* name : {"rainbow", "Rainbow", "Blue"}) {
    // Starting from another model shows that the next call really selects Rainbow, also for the
    // lower-case and the unknown name, rather than leaving the model alone.
    bar.set_colorbar_model(std::string("Grayscale"));
    bar.set_colorbar_model(std::string(name));
    EXPECT_EQ(bar.colorModel, ColorBarSmooth::Rainbow) << name;
  }
  bar.set_colorbar_model(std::string("Reverse Grayscale"));
  EXPECT_EQ(bar.colorField1.get_color(0), Color(1, 1, 1));
  EXPECT_STREQ(ColorBarSmooth::get_model_name(7), "");
  EXPECT_STREQ(ColorBarSmooth::get_model_name(1), "Reverse Rainbow");

  // Assignment leaves the third field; the copied fields stay inside their tables.
  ColorBarSmooth target;
  target = zero;
  EXPECT_EQ(target.style, ColorBarSmooth::ZeroBased);
  EXPECT_EQ(target.colorField1.colorCount, target.colorField1.colors.size());
  EXPECT_EQ(target.colorField3.colorCount, 10);
  target.reset();
  EXPECT_EQ(target.style, ColorBarSmooth::Flow);
  EXPECT_EQ(target.minValue, 1.0) << "reset keeps the range";
}

TEST(ColorBars, BandedBarKeepsOneBoundaryMoreThanBands) {
  ColorBarBanded bands;
  // The default bar has two bands and the boundaries -1, 0 and 1, so index 2 is the last valid one
  // and index 3 reads as 0.
  EXPECT_EQ(bands.get_value(2), 1.0f);
  EXPECT_EQ(bands.get_value(3), 0.0f);
  EXPECT_EQ(bands.get_text(5), "");
  EXPECT_EQ(bands.get_condensed_color(0), 0x00FF0000u);
  EXPECT_EQ(bands.get_condensed_color(9), 0u);
  EXPECT_FALSE(bands.set_color(2, 1, 1, 1));
  // The number is split as red 0xFF, green 0x80 and blue 0x00, and alpha becomes 0.
  EXPECT_TRUE(bands.set_color(0, 0xFF8000ul));
  EXPECT_TRUE(sameColor(bands.get_color(0), 1, 128.0f / 255, 0, 0));

  ColorBarBanded added;
  // The new band goes in front, with a boundary one below the old minimum: -1 - 1 = -2.
  added.add_minimum("A");
  EXPECT_EQ(added.values, (std::deque<double>{-2, -1, 0, 1}));
  EXPECT_EQ(added.texts, (std::deque<std::string>{"A", "Min", "Max"}));
  ColorBarBanded grown;
  // Growing from two to four bands also works at the low end, adding -2 and then -3 in front.
  grown.resize(4);
  EXPECT_EQ(grown.texts, (std::deque<std::string>{"new", "new", "Min", "Max"}));
  EXPECT_EQ(grown.values, (std::deque<double>{-3, -2, -1, 0, 1}));
  const ColorBarBanded copy = grown;
  // Sizes below two are ignored, so the bar must still equal its copy.
  grown.resize(1);
  grown.resize(0);
  EXPECT_EQ(grown, copy);
  // Shrinking cuts from the high end, so the two bands added last in front survive and Min and Max
  // go.
  grown.resize(2);
  EXPECT_EQ(grown.texts, (std::deque<std::string>{"new", "new"}));

  ColorBarBanded removed;
  // The band leaves together with its lower boundary, -1, which keeps one boundary more than
  // bands.
  EXPECT_TRUE(removed.remove(0));
  EXPECT_EQ(removed.texts, std::deque<std::string>{"Max"});
  EXPECT_EQ(removed.values, (std::deque<double>{0, 1}));
  EXPECT_FALSE(removed.remove(1));
  ColorBarBanded emptied;
  emptied.delete_first();
  emptied.delete_first();
  // The third call meets a bar with no bands left and must leave the final boundary, 1, in place.
  emptied.delete_first();
  EXPECT_TRUE(emptied.colors.empty());
  EXPECT_EQ(emptied.values, std::deque<double>{1.0});
  EXPECT_NE(emptied, ColorBarBanded());
}

TEST(Spreadsheets, StepsFollowTheEndTimes) {
  SpreadsheetData table;
  int signals = 0;
  // The scoped connection is declared after the table and the counter, so it is destroyed first
  // and the lambda's reference to signals stays valid while connected.
  boost::signals2::scoped_connection connection = table.signalDataChanged.connect([&] { ++signals; });
  table.add(SSCurrentStep, "Current Step", false, true, SSIncrementPrevious, 1);
  table.add(SSEndTime, "End Time", false, true, SSIncrementPrevious, 1.0);
  table.add(SSTimeStep, "Time Step", false, true, SSCopyPrevious, 0.1);
  table.add(SSAutoTimeStepping, "Auto Time Stepping", false, true, SSCopyPrevious, true);
  table.add(SSSubsteps, new SpreadsheetDataEntry());
  EXPECT_EQ(table.getRowCount(), 5);
  EXPECT_EQ(table.getColumnCount(), 1);

  // Writing the end times neither signals nor resizes the other rows; synchronize does both, with
  // the given row as the master.
  table.setEntryValues(SSEndTime, std::vector<double>{0.5, 1.0, 2.5});
  EXPECT_EQ(signals, 0);
  table.synchronize(SSEndTime);
  EXPECT_EQ(signals, 1);
  EXPECT_EQ(table.getColumnCount(), 3);
  // New columns follow the row's own rule: incrementing turns 1 into 1, 2, 3, and copying repeats
  // 0.1.
  EXPECT_EQ(table.getEntry(SSCurrentStep)->getIntValues(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(table.getEntry(SSTimeStep)->getDblValues(), (std::vector<double>{0.1, 0.1, 0.1}));
  // No row of this type was added, yet the call still signals.
  table.synchronize(SSRelativeTolerance);
  EXPECT_EQ(signals, 2);

  SpreadsheetDataEntry ramp(SSCurrentStep, "Current Step", false, true, SSIncrementPrevious, 1);
  ramp.setValueCount(4);
  EXPECT_EQ(ramp.getIntValues(), (std::vector<int>{1, 2, 3, 4}));
  ramp.setValueCount(2);
  EXPECT_EQ(ramp.getIntValues(), (std::vector<int>{1, 2}));
  // An emptied row has no previous value to count from, so it restarts at 0 and not at the default
  // of 1.
  ramp.setIntValues({});
  ramp.setValueCount(3);
  EXPECT_EQ(ramp.getIntValues(), (std::vector<int>{0, 1, 2}));
  // A negative count is rejected with an exception instead of being converted to a huge size.
  EXPECT_THROW(ramp.setValueCount(-1), std::length_error);
  SpreadsheetDataEntry times(SSEndTime, "End Time", false, true, SSIncrementPrevious, 1.0);
  times.setValueCount(4);
  EXPECT_EQ(times.getDblValues(), (std::vector<double>{1, 2, 3, 4}));

  table.setEntryValue(SSTimeStep, 10, 0.2);
  EXPECT_EQ(signals, 3) << "an existing entry signals even out of range";
  // Without a row of this type there is nothing to write, so the counter stays.
  table.setEntryValue(SSEndMode, 0, 3);
  EXPECT_EQ(signals, 3);
  // The step is already 1, and this setter signals only on a change, unlike setEntryValue; 7 does
  // change it.
  table.setStepDataByType(SSCurrentStep, 0, 1);
  EXPECT_EQ(signals, 3);
  table.setStepDataByType(SSCurrentStep, 0, 7);
  EXPECT_EQ(signals, 4);

  // A 2 in a flag entry is no flag to getEntryValue, and true to getDataByColumn.
  table.getEntry(SSAutoTimeStepping)->setIntValues({2, 0, 1});
  bool flag = true;
  // The return value says that the column was found, not what the flag is. Starting the flag at
  // true makes the written false visible.
  EXPECT_TRUE(table.getEntryValue(SSAutoTimeStepping, 0, flag));
  EXPECT_FALSE(flag);
  std::vector<bool> flags;
  table.getDataByColumn(SSAutoTimeStepping, flags);
  EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
  // End Time holds doubles, so asking for integers clears the vector, and the old 9 must not
  // survive.
  std::vector<int> integers{9};
  table.getDataByColumn(SSEndTime, integers);
  EXPECT_TRUE(integers.empty());
  // On failure the output argument keeps its value, whether the row is absent or column 9 is out
  // of range.
  int out = 5;
  EXPECT_FALSE(table.getEntryValue(SSEndMode, 0, out));
  EXPECT_FALSE(table.getEntryValue(SSCurrentStep, 9, out));
  EXPECT_EQ(out, 5);

  // The type already has a row, so the row count must not grow.
  table.add(SSTimeStep, "Time Step", false, false, SSCopyPrevious, 0.3);
  EXPECT_EQ(table.getRowCount(), 5);
  table.setVisibility(false);
  EXPECT_FALSE(table.getEntry(SSCurrentStep)->visible);
  table.clear();
  EXPECT_EQ(table.getRowCount(), 0);
  table.synchronize(SSEndTime);
  // The counter stood at 4, so the flag write, the repeated add, the visibility change, the
  // clearing and the synchronize on an empty table raise one signal in all.
  EXPECT_EQ(signals, 5);
}

namespace {

/// Topology data with a placement only; it records the sub-elements asked for.
class PlacedData : public Data::AdvancedTopoData {
 public:
  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter&, const std::string&) override {}
  void resume(Hdf5FileReader&, const std::string&) override {}
  std::vector<const char*> get_element_types() const override { return {"Face"}; }
  unsigned long get_number_of_subelements(const char*) const override { return 0; }
  // Returns null on purpose: the tests look at how the name was split, which the recorded
  // "type#index" text shows.
  Data::Segment* get_subelement(const char* type, unsigned long index) const override {
    asked.emplace_back(std::string(type) + "#" + std::to_string(index));
    return nullptr;
  }
  void set_tranformation(const Viraz::Matrix4D& m) override { placement = m; }
  Viraz::Matrix4D get_tranformation() const override { return placement; }
  void transform_topology(const Viraz::Matrix4D&) override {}
  BoundingBox get_boundingbox() const override { return {}; }

  Viraz::Matrix4D placement;
  // Mutable because get_subelement is const and still has to record.
  mutable std::vector<std::string> asked;
};

}  // namespace

TEST(TopologyData, SubElementNamesSplitAtTheFirstDigit) {
  PlacedData data;
  for (const char* name : {"Face3", "Edge12", "Face-1", "Vertex", "7", "Face007", "Face12b", "Edge99999999999", "Edge99999999999999999999"}) {
    EXPECT_EQ(data.get_subelement_by_name(name), nullptr);
  }
  // The minus sign belongs to the type, a name without digits gets index 0, and letters after the
  // number are dropped. Eleven nines come out as their low 32 bits, 99999999999 - 23 * 4294967296
  // = 1215752191, while twenty nines end at the largest unsigned long.
  EXPECT_EQ(data.asked, (std::vector<std::string>{"Face#3", "Edge#12", "Face-#1", "Vertex#0", "#7", "Face#7",
                                                  "Face#12", "Edge#1215752191", "Edge#" + std::to_string(~0ul)}));
  EXPECT_THROW(data.get_subelement_by_name(nullptr), std::logic_error);

  std::vector<Viraz::Vector3<double>> points{{1, 2, 3}};
  std::vector<Data::AdvancedTopoData::Facet> facets(2);
  // PlacedData does not override this, so the base version runs and must leave both vectors as
  // they were.
  data.get_faces(points, facets, 0.1f, 0);
  EXPECT_EQ(points.size(), 1u);
  EXPECT_EQ(facets.size(), 2u);
  EXPECT_EQ(data.get_joint_point_from_lines({1, 1, 1}, {2, 2, 2}), Viraz::Vector3<double>(0, 0, 0));
}

TEST(TopologyData, PlacementsComposeInWorldCoordinates) {
  PlacedData data;
  data.execute_translation(Viraz::Vector3<double>(1, 2, 3));
  // Translations add up: (1, 2, 3) applied twice puts (2, 4, 6) in the last column.
  data.execute_translation(Viraz::Vector3<double>(1, 2, 3));
  EXPECT_EQ(data.placement[0][3], 2.0);
  EXPECT_EQ(data.placement[2][3], 6.0);
  // A quarter turn about z after the placement turns its translation too.
  const Viraz::SpaceRotation quarter(0, 0, std::sqrt(0.5), std::sqrt(0.5));
  // A quarter turn maps (x, y) to (-y, x), so the translation (2, 4) becomes (-4, 2). Were the
  // rotation multiplied on the other side, it would stay (2, 4).
  data.execute_rotation(quarter);
  EXPECT_NEAR(data.placement[0][3], -4.0, 1e-12);
  EXPECT_NEAR(data.placement[1][3], 2.0, 1e-12);

  const Viraz::SpaceLocation location(Viraz::Vector3<double>(5, 6, 7), quarter);
  // This replaces the placement, so nothing of the earlier turns and shifts remains.
  data.set_space_location(location);
  const Viraz::SpaceLocation back = data.get_space_location();
  EXPECT_EQ(back.getPosition(), Viraz::Vector3<double>(5, 6, 7));
  // The rotations are compared as matrices because a quaternion and its negative describe the same
  // turn.
  const Viraz::Matrix4D expected = location.convert_to_matrix(), got = back.convert_to_matrix();
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(got[i][j], expected[i][j], 1e-12) << i << "," << j;
  }
  Viraz::Matrix4D scale;
  scale[0][0] = 2;
  // The scale acts in world coordinates too, so it doubles the x position from 5 to 10.
  data.execute_transform(scale);
  EXPECT_EQ(data.placement[0][3], 10.0);
}
