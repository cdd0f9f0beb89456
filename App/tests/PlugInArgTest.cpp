#include "MutationSupport.h"
#include "PlugInArgImp.h"
#include "PlugInArgListImp.h"
#include "RunAloneSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDataStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
QByteArray write(const PlugInArgImp& arg)
{
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  EXPECT_TRUE(arg.updateSettings(out));
  return bytes;
}

std::unique_ptr<PlugInArgImp> readArg(const QByteArray& bytes)
{
  QDataStream in(bytes);
  return std::unique_ptr<PlugInArgImp>(PlugInArgImp::fromSettings(in));
}

// An argument that counts its destructions.
class CountedArg : public PlugInArgImp
{
public:
  CountedArg(const std::string& name, int& deaths) : PlugInArgImp("int", name), mDeaths(deaths) {}
  ~CountedArg() override { ++mDeaths; }

private:
  int& mDeaths;
};
} // namespace

TEST(PlugInArg, TypeTableFillsOnceAndGrowsByUnknownNames)
{
  // The type table fills once per process and keeps the names it grew by.
  if (testalone::ranAloneInChild())
  {
    return;
  }
  PlugInArgImp fresh;
  EXPECT_FALSE(fresh.isDefaultSet());
  EXPECT_FALSE(fresh.isActualSet());
  EXPECT_EQ(fresh.getDefaultValue(), nullptr);
  const std::vector<std::string>& types = PlugInArgImp::getArgTypes();
  ASSERT_GE(types.size(), 103u);
  EXPECT_EQ(types[0], "char");
  EXPECT_EQ(types[80], "RasterChannelType");
  EXPECT_EQ(types[96], "TiePointLayer");
  EXPECT_EQ(types[102], "WizardObject");

  const size_t before = types.size();
  PlugInArgImp first("UnheardOfTypeForArgTest", "a");
  PlugInArgImp second("UnheardOfTypeForArgTest", "b");
  EXPECT_EQ(types.size(), before + 1);
  EXPECT_EQ(types.back(), "UnheardOfTypeForArgTest");
  EXPECT_TRUE(fresh.isKindOf("PlugInArg"));
  EXPECT_FALSE(fresh.isKindOf("TypeAwareObject"));
}

TEST(PlugInArg, DeepCopiesAndCallerPointers)
{
  int value = 7;
  PlugInArgImp copied("int", "copied", &value);
  ASSERT_NE(copied.getDefaultValue(), nullptr);
  EXPECT_NE(copied.getDefaultValue(), &value);
  value = 8;
  EXPECT_EQ(*static_cast<const int*>(copied.getDefaultValue()), 7);

  // Handing back the held pointer keeps the value.
  const void* held = copied.getDefaultValue();
  copied.setDefaultValue(held);
  EXPECT_EQ(copied.getDefaultValue(), held);

  PlugInArgImp kept("int", "kept");
  kept.setDefaultValue(&value, false);
  EXPECT_EQ(kept.getDefaultValue(), &value);

  // A value not held by the argument is written as absent, but still marked as set.
  std::unique_ptr<PlugInArgImp> back = readArg(write(kept));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getDefaultValue(), nullptr);
  EXPECT_TRUE(back->isDefaultSet());

  PlugInArgImp nullDefault("int", "null", nullptr);
  EXPECT_TRUE(nullDefault.isDefaultSet());
  EXPECT_EQ(nullDefault.getDefaultValue(), nullptr);
}

TEST(PlugInArg, RecordRoundTripKeepsHeldValues)
{
  const double defaultValue = 0.1;
  const std::string actualValue = "with spaces & <markup>";
  PlugInArgImp arg("double", "Threshold", &defaultValue);
  arg.setDescription("Ratio, ünïcode");
  std::unique_ptr<PlugInArgImp> text(new PlugInArgImp("string", "Text", nullptr, &actualValue));

  std::unique_ptr<PlugInArgImp> back = readArg(write(arg));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getName(), "Threshold");
  EXPECT_EQ(back->getType(), "double");
  EXPECT_EQ(back->getDescription(), "Ratio, ünïcode");
  ASSERT_NE(back->getDefaultValue(), nullptr);
  EXPECT_EQ(*static_cast<const double*>(back->getDefaultValue()), 0.1);
  EXPECT_FALSE(back->isActualSet());

  std::unique_ptr<PlugInArgImp> textBack = readArg(write(*text));
  ASSERT_NE(textBack, nullptr);
  EXPECT_TRUE(textBack->isDefaultSet());
  EXPECT_EQ(textBack->getDefaultValue(), nullptr);
  ASSERT_NE(textBack->getActualValue(), nullptr);
  EXPECT_EQ(*static_cast<const std::string*>(textBack->getActualValue()), actualValue);
}

TEST(PlugInArg, ChangingTheTypeConvertsOrDropsTheValue)
{
  const int value = 42;
  PlugInArgImp arg("int", "n", &value, &value);
  EXPECT_TRUE(arg.setType("double"));
  ASSERT_NE(arg.getDefaultValue(), nullptr);
  EXPECT_EQ(*static_cast<const double*>(arg.getDefaultValue()), 42.0);

  // The record now carries the value as a double; it reads back as one.
  std::unique_ptr<PlugInArgImp> back = readArg(write(arg));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->getActualValue(), nullptr);
  EXPECT_EQ(*static_cast<const double*>(back->getActualValue()), 42.0);

  // A value that means nothing in the new type is dropped, never reinterpreted.
  const std::string word = "forty-two";
  PlugInArgImp textArg("string", "t", &word);
  EXPECT_TRUE(textArg.setType("int"));
  EXPECT_EQ(textArg.getDefaultValue(), nullptr);
  EXPECT_FALSE(textArg.isDefaultSet());
  back = readArg(write(textArg));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getDefaultValue(), nullptr);
}

TEST(PlugInArg, RecordWhoseValueNamesAnotherTypeGivesNoValue)
{
  // An "int" argument whose stored value claims to be a string.
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << QString("n") << QString("int") << QString("") << true << QString("string")
        << QString("a long text that is no int") << true << false << false;
  }
  std::unique_ptr<PlugInArgImp> back = readArg(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getDefaultValue(), nullptr);
  EXPECT_TRUE(back->isDefaultSet());
}

TEST(PlugInArg, RecordWhoseValueTextDoesNotReadGivesNoValue)
{
  // Damaged value texts: each reads as no value, never as the type's empty value (0, false,
  // an invalid date), while the set flag and the other fields still come back.
  const struct
  {
    const char* type;
    const char* text;
  } cases[] = {{"int", "no int"},      {"int", ""},          {"unsigned char", "300"},
               {"double", "1.5.5"},    {"bool", "maybe"},    {"DateTime", "yesterday"},
               {"vector<int>", "1, x"}};
  for (const auto& item : cases)
  {
    SCOPED_TRACE(std::string(item.type) + " <- '" + item.text + "'");
    QByteArray bytes;
    {
      QDataStream out(&bytes, QIODevice::WriteOnly);
      out << QString("n") << QString(item.type) << QString("kept") << true << QString(item.type)
          << QString(item.text) << true << false << false;
    }
    std::unique_ptr<PlugInArgImp> back = readArg(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getDefaultValue(), nullptr);
    EXPECT_TRUE(back->isDefaultSet());
    EXPECT_EQ(back->getDescription(), "kept");
    EXPECT_FALSE(back->isActualSet());
  }
}

TEST(PlugInArg, RecordOfAValueWithoutTextGivesNoValue)
{
  // Lists of texts whose text would read back as other items have no text: the record keeps
  // the argument and its set flags, but no value, where it gave the items the text reads as.
  typedef std::vector<std::string> Texts;
  for (const Texts& value : {Texts{"a, b"}, Texts{""}, Texts{"x", "1, 2"}})
  {
    SCOPED_TRACE(value.front());
    PlugInArgImp arg("vector<string>", "names", &value, &value);
    std::unique_ptr<PlugInArgImp> back = readArg(write(arg));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getName(), "names");
    EXPECT_EQ(back->getDefaultValue(), nullptr);
    EXPECT_EQ(back->getActualValue(), nullptr);
    EXPECT_TRUE(back->isDefaultSet());
    EXPECT_TRUE(back->isActualSet());
  }

  // A list that cuts back into its items keeps its value.
  const Texts fine{"a,b", "", "c"};
  PlugInArgImp arg("vector<string>", "names", &fine);
  std::unique_ptr<PlugInArgImp> back = readArg(write(arg));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->getDefaultValue(), nullptr);
  EXPECT_EQ(*static_cast<const Texts*>(back->getDefaultValue()), fine);
}

TEST(PlugInArgList, LookupsSkipNullEntriesAndCheckIndexes)
{
  PlugInArgListImp list;
  PlugInArg* pArg = nullptr;
  EXPECT_FALSE(list.getArg(0, pArg));
  const int value = 3;
  list.addArg(*new PlugInArgImp("int", "first", &value));
  list.addArg(*new PlugInArgImp("string", "third"));
  PlugInArg* pFound = reinterpret_cast<PlugInArg*>(1);
  EXPECT_FALSE(list.getArg(-1, pFound));
  EXPECT_EQ(pFound, nullptr);
  EXPECT_FALSE(list.getArg(2, pFound));
  EXPECT_TRUE(list.getArg("third", pFound));
  ASSERT_NE(pFound, nullptr);
  EXPECT_EQ(pFound->getType(), "string");
  EXPECT_FALSE(list.getArg("missing", pFound));
}

TEST(PlugInArgList, RecordRoundTripWithNullEntry)
{
  QByteArray bytes;
  {
    // A list with a null middle entry, as the reader restores one.
    QDataStream out(&bytes, QIODevice::WriteOnly);
    PlugInArgImp a("int", "a");
    PlugInArgImp c("string", "c");
    out << qint16(3) << true;
    a.updateSettings(out);
    out << false << true;
    c.updateSettings(out);
  }
  QDataStream in(bytes);
  std::unique_ptr<PlugInArgListImp> list(PlugInArgListImp::fromSettings(in));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->getCount(), 3);
  PlugInArg* pArg = nullptr;
  EXPECT_TRUE(list->getArg(1, pArg));
  EXPECT_EQ(pArg, nullptr);
  EXPECT_TRUE(list->getArg("c", pArg));
  EXPECT_EQ(pArg->getName(), "c");

  QByteArray again;
  {
    QDataStream out(&again, QIODevice::WriteOnly);
    EXPECT_TRUE(list->updateSettings(out));
  }
  EXPECT_EQ(again, bytes);
}

TEST(PlugInArgList, TruncatedAndOversizedRecordsReadAsNothing)
{
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    PlugInArgListImp list;
    list.addArg(*new PlugInArgImp("int", "a"));
    list.addArg(*new PlugInArgImp("int", "b"));
    list.updateSettings(out);
  }
  for (qsizetype cut = 1; cut < bytes.size(); ++cut)
  {
    QDataStream in(bytes.left(cut));
    std::unique_ptr<PlugInArgListImp> list(PlugInArgListImp::fromSettings(in));
    EXPECT_EQ(list, nullptr) << cut;
  }

  // Counts and string lengths far beyond the data are refused before anything is made.
  QByteArray huge;
  {
    QDataStream out(&huge, QIODevice::WriteOnly);
    out << qint16(-1) << true << quint32(0x7ffffffe);
  }
  QDataStream in(huge);
  EXPECT_EQ(PlugInArgListImp::fromSettings(in), nullptr);
  QByteArray longName;
  {
    QDataStream out(&longName, QIODevice::WriteOnly);
    out << quint32(0x7ffffffe);
  }
  QDataStream nameIn(longName);
  EXPECT_EQ(PlugInArgImp::fromSettings(nameIn), nullptr);
}

TEST(PlugInArgList, CatenatedArgumentsAreDestroyedOnce)
{
  int deaths = 0;
  {
    PlugInArgListImp source;
    PlugInArgListImp target;
    source.addArg(*new CountedArg("x", deaths));
    source.addArg(*new CountedArg("y", deaths));
    EXPECT_TRUE(target.catenateLists(source));
    EXPECT_EQ(target.getCount(), 2);
    source.emptyList();
  }
  EXPECT_EQ(deaths, 2);
}

// A list catenated onto itself would hold each of its arguments many times over and destroy
// them as often: it is refused and left as it was.
TEST(PlugInArgList, CatenatingAListOntoItselfIsRefused)
{
  int deaths = 0;
  {
    PlugInArgListImp list;
    list.addArg(*new CountedArg("x", deaths));
    list.addArg(*new CountedArg("y", deaths));
    EXPECT_FALSE(list.catenateLists(list));
    EXPECT_EQ(list.getCount(), 2);
  }
  EXPECT_EQ(deaths, 2);
}

// Damaged copies of a stored argument list, each read in a child process: read or refused,
// never a crash, hang or escaping exception; an argument read from one has a value of its type
// or none.
TEST(PlugInArgList, DamagedRecordsAreReadOrRefused)
{
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    PlugInArgListImp list;
    const int count = 7;
    const double ratio = 0.1;
    const std::string text = "with spaces & <markup>";
    const bool flag = true;
    list.addArg(*new PlugInArgImp("int", "count", &count));
    list.addArg(*new PlugInArgImp("double", "ratio", nullptr, &ratio));
    list.addArg(*new PlugInArgImp("string", "text", &text, &text));
    list.addArg(*new PlugInArgImp("bool", "flag", &flag));
    list.addArg(*new PlugInArgImp("vector<int>", "ids"));
    ASSERT_TRUE(list.updateSettings(out));
  }
  const auto read = [](const std::string& file) -> std::string {
    std::ifstream in(file, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QDataStream stream(QByteArray(data.data(), qsizetype(data.size())));
    std::unique_ptr<PlugInArgListImp> list(PlugInArgListImp::fromSettings(stream));
    if (!list) return "refused";
    for (int k = 0; k < list->getCount(); ++k)
    {
      PlugInArg* arg = nullptr;
      if (!list->getArg(k, arg) || !arg) continue;
      // What was read is there to be used.
      (void)arg->getDefaultValue();
      (void)arg->getActualValue();
      (void)arg->getType().size();
    }
    return "read";
  };
  const std::string valid(bytes.constData(), std::size_t(bytes.size()));
  const std::string file = std::string(KORVAN_TEST_SCRATCH) + "/plugin-arguments-mutant.bin";
  const MutationTest::Summary s = MutationTest::runMutants(valid, file, 91000, 300, read);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  EXPECT_GT(s.read, 0);
}
