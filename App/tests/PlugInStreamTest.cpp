// Texts in the records of the plug-in machinery: every byte sequence comes back as it went in.

#include "PlugInArgImp.h"
#include "PlugInStream.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QString>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
using namespace std::string_literals;

// A device that says it cannot tell its size, as a pipe or a socket.
class SequentialDevice : public QIODevice
{
public:
  explicit SequentialDevice(const QByteArray& bytes) : mBytes(bytes) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }

protected:
  qint64 readData(char* pData, qint64 size) override
  {
    const qint64 count = std::min(size, static_cast<qint64>(mBytes.size()) - mPosition);
    std::copy_n(mBytes.constData() + mPosition, count, pData);
    mPosition += count;
    return count;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  QByteArray mBytes;
  qint64 mPosition = 0;
};

// Texts that are UTF-8, and texts holding bytes that are none (as names and descriptions in
// another encoding, or file names, may).
const struct
{
  const char* what;
  std::string text;
  bool utf8;
} sTexts[] = {
  {"empty", ""s, true},
  {"plain", "Threshold, in %"s, true},
  {"two-, three- and four-byte characters", "Stra\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80"s, true},
  {"embedded nul", "a\0b"s, true},
  {"a Latin-1 letter", "caf\xE9"s, false},
  {"bytes 0x80 and 0xFF", "\x80\xFF"s, false},
  {"a lone continuation byte", "a\xBF" "b"s, false},
  {"a cut sequence at the end", "\xE2\x82"s, false},
  {"an overlong slash", "\xC0\xAF"s, false},
  {"an encoded surrogate", "\xED\xA0\x80"s, false},
  {"above the last code point", "\xF4\x90\x80\x80"s, false},
  {"the replacement character itself", "\xEF\xBF\xBD"s, true},
  {"mixed", "\xE2\x82\xAC\xE9\xF0\x9F\x98\x80\xFE"s, false},
};
} // namespace

TEST(PlugInStream, TextsComeBackByteForByte)
{
  for (const auto& c : sTexts)
  {
    SCOPED_TRACE(c.what);
    QByteArray bytes;
    {
      QDataStream out(&bytes, QIODevice::WriteOnly);
      PlugInStream::writeString(out, c.text);
      PlugInStream::writeString(out, "after");
    }
    if (c.utf8)
    {
      // UTF-8 texts are written as the Qt strings they are.
      QByteArray plain;
      QDataStream out(&plain, QIODevice::WriteOnly);
      out << QString::fromStdString(c.text) << QStringLiteral("after");
      EXPECT_EQ(bytes, plain);
    }

    // Over a buffer of known size and over a device of unknown size.
    QDataStream random(bytes);
    SequentialDevice device(bytes);
    QDataStream sequential(&device);
    for (QDataStream* pStream : {&random, &sequential})
    {
      std::string text;
      std::string after;
      ASSERT_TRUE(PlugInStream::readString(*pStream, text));
      ASSERT_TRUE(PlugInStream::readString(*pStream, after));
      EXPECT_EQ(text, c.text);
      EXPECT_EQ(after, "after");
    }
    QString qt;
    QDataStream plainReader(bytes);
    plainReader >> qt;
    EXPECT_EQ(plainReader.status(), QDataStream::Ok); // an ordinary reader still reads the record
  }
}

// A plug-in argument whose description and text value hold bytes that are no UTF-8.
TEST(PlugInStream, ArgumentRecordsKeepTheirBytes)
{
  const std::string value = "Modul\xE9 \xFF.so";
  PlugInArgImp arg("string", "Caf\xE9", &value);
  arg.setDescription("na\xEFve \x80");
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    ASSERT_TRUE(arg.updateSettings(out));
  }
  QDataStream in(bytes);
  std::unique_ptr<PlugInArgImp> pBack(PlugInArgImp::fromSettings(in));
  ASSERT_NE(pBack, nullptr);
  EXPECT_EQ(pBack->getName(), arg.getName());
  EXPECT_EQ(pBack->getDescription(), arg.getDescription());
  ASSERT_NE(pBack->getDefaultValue(), nullptr);
  EXPECT_EQ(*static_cast<const std::string*>(pBack->getDefaultValue()), value);
}
