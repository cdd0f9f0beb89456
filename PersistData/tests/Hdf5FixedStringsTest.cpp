// Fixed-length strings of other programs: their padding goes, what they hold stays.

#include "Hdf5Attribute.h"
#include "Hdf5File.h"
#include "Hdf5Group.h"
#include "Hdf5TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

// A zero-padded string ends at its padding, not at its first zero byte: h5py and numpy write a
// byte string holding zero bytes that way and read it back whole. A zero-terminated string ends
// at its first zero byte.
TEST(Hdf5FixedStrings, ZeroPaddedTextsKeepTheirZeroBytes)
{
  if (!Hdf5Test::pythonHas("h5py, numpy"))
  {
    GTEST_SKIP() << "Python with h5py is not installed";
  }
  const std::string path = Hdf5Test::scratchFile("fixed.h5");
  const char* const script = R"(import sys, h5py, numpy as np
with h5py.File(sys.argv[1], 'w') as f:
    g = f.create_group('Strings')
    g.attrs['inner'] = np.array(b'a\x00b', dtype='S6')
    g.attrs['full'] = np.array(b'ab\x00d', dtype='S4')
    g.attrs['empty'] = np.array(b'', dtype='S3')
    g.attrs['list'] = np.array([b'a\x00b', b'xy', b'', b'\x00\x00z'], dtype='S4')
    t = h5py.h5t.C_S1.copy()
    t.set_size(5)
    t.set_strpad(h5py.h5t.STR_NULLTERM)
    s = h5py.h5s.create(h5py.h5s.SCALAR)
    a = h5py.h5a.create(g.id, b'terminated', t, s)
    a.write(np.array(b'ab\x00cd', dtype='S5'))
)";
  int status = -1;
  const std::string output = Hdf5Test::runPython("h5py-fixed.py", script, {path}, &status);
  ASSERT_EQ(status, 0) << output;

  Hdf5File file(path, -1);
  ASSERT_TRUE(file.readFileData("/")) << file.getLoadError();
  const Hdf5Group* pGroup = dynamic_cast<const Hdf5Group*>(file.getRootGroup()->getElement("Strings"));
  ASSERT_NE(pGroup, nullptr);
  const struct
  {
    const char* name;
    std::string text;
  } scalars[] = {{"inner", "a\0b"s}, {"full", "ab\0d"s}, {"empty", ""s}, {"terminated", "ab"s}};
  for (const auto& c : scalars)
  {
    const Hdf5Attribute* pAttribute = pGroup->getAttribute(c.name);
    ASSERT_NE(pAttribute, nullptr) << c.name;
    const std::string* pText = pAttribute->getVariant().getPointerToValue<std::string>();
    ASSERT_NE(pText, nullptr) << c.name;
    EXPECT_EQ(*pText, c.text) << c.name;
  }
  const Hdf5Attribute* pList = pGroup->getAttribute("list");
  ASSERT_NE(pList, nullptr);
  const auto* pTexts = pList->getVariant().getPointerToValue<std::vector<std::string>>();
  ASSERT_NE(pTexts, nullptr);
  EXPECT_EQ(*pTexts, std::vector<std::string>({"a\0b"s, "xy", "", "\0\0z"s}));
}
