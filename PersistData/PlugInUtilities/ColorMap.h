#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ColorType.h"

class QIODevice;

// A named lookup table of colours, optionally defined by a gradient of control points from which
// the table is computed. It reads and writes the colour-table text format ("Roverov Color Table",
// versions 1 to 3) and the colour-gradient text format ("Roverov Color Gradient", version 4).
//
// Colour-map files come from users: every reader checks what it reads against the table it
// describes, returns false on anything it cannot take, leaves the map as it was and keeps the
// reason in lastError().
class ColorMap
{
public:
  class Gradient
  {
  public:
    struct Control
    {
      ColorType mColor;
      int mPosition = 0; // an index of the table

      bool operator==(const Control& other) const
      {
        return mColor == other.mColor && mPosition == other.mPosition;
      }
    };

    bool operator==(const Gradient& other) const
    {
      return mControls == other.mControls && mStartPosition == other.mStartPosition &&
             mStopPosition == other.mStopPosition && mNumIndices == other.mNumIndices;
    }

    std::vector<Control> mControls;
    int mStartPosition = 0;
    int mStopPosition = 0;
    int mNumIndices = 0;
  };

  // Limits of a gradient that yields a table.
  static constexpr int sMinControls = 2;
  static constexpr int sMaxControls = 20;
  // The largest table a map may have. A gradient's number of indices is a claim that no data
  // backs, and a table file may be of any length: a hostile file must not make the reader
  // allocate at will.
  static constexpr int sMaxIndices = 1 << 20;
  // The longest name line a reader takes.
  static constexpr int sMaxNameLength = 1 << 16;

  // The default grayscale map.
  ColorMap();
  // Throws std::runtime_error "Bad ColorMap file in Colormap constructor" when loading fails.
  explicit ColorMap(const std::string& filename);
  // Throw std::runtime_error "Bad Color Table in ColorMap constructor" for an invalid table.
  ColorMap(const std::string& name, const std::vector<ColorType>& table);
  ColorMap(const std::string& name, const Gradient& gradient);

  // A copy takes table, name and default flag, but not the gradient definition; an assignment
  // takes the gradient definition too.
  ColorMap(const ColorMap& other);
  ColorMap& operator=(const ColorMap& other);
  ~ColorMap();

  // Names, default flags and tables; gradient definitions are not compared.
  bool operator==(const ColorMap& other) const;
  bool operator!=(const ColorMap& other) const { return !(*this == other); }

  const std::string& getName() const { return mName; }
  const std::vector<ColorType>& getTable() const { return mTable; }
  // Null when the map was not built from a gradient.
  const Gradient* getGradientDefinition() const { return mpGradient.get(); }

  // No bounds check: the index must be below the table's size.
  ColorType& operator[](int index) { return mTable[index]; }
  const ColorType& operator[](int index) const { return mTable[index]; }

  bool isDefault() const { return mIsDefault; }
  bool isFullyOpaque() const;

  // False for an empty table or one with a component outside 0 to 255.
  static bool tableIsValid(const std::vector<ColorType>& table);

  // False, changing nothing, for an invalid table. Clears the default flag; a gradient
  // definition stays.
  bool setTable(const std::string& name, const std::vector<ColorType>& table);
  // 256 grays named "Default Grayscale"; a gradient definition stays.
  void resetToDefault();

  // Empty when the gradient yields no table: fewer than 2 or more than 20 controls, fewer than 2
  // or more than sMaxIndices indices, control positions decreasing or outside the table,
  // or a start or stop index outside the table.
  static std::vector<ColorType> tableFromGradient(const Gradient& gradient);

  bool loadFromFile(const std::string& filename);          // the name in UTF-8
  bool loadFromBuffer(const std::string& buffer);          // the text up to its first zero byte
  bool saveToFile(const std::string& filename) const;      // replaces the file only when complete
  bool saveToBuffer(std::string& buffer) const;            // buffer changes only on success

  // The gradient format when there is a gradient definition and the table is the one it yields,
  // else the table format (a gradient map whose table was set, read or changed since). False when
  // the device refuses to write, when the name holds a line feed or a zero byte (the format
  // keeps the name on one line), or when the name or the table is longer than a reader takes.
  bool serialize(QIODevice& device) const;
  // False when there is no gradient definition.
  bool serializeGradient(QIODevice& device) const;
  bool deserialize(QIODevice& device);
  // The part of a gradient file after its name line.
  bool deserializeGradient(QIODevice& device, int version);

  // Why the last failed read or write of this map failed.
  const std::string& lastError() const { return mLastError; }

private:
  bool serializeTable(QIODevice& device) const;
  // False, with the reason, for a name or table that no file could be read back with.
  bool writable() const;
  bool fail(const std::string& reason) const;

  std::vector<ColorType> mTable;
  std::string mName;
  bool mIsDefault = false;
  std::unique_ptr<Gradient> mpGradient;
  mutable std::string mLastError;
};
