#include "PlugInStream.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QString>

namespace
{
// Texts are UTF-8, but names, descriptions and file names may hold bytes of another encoding.
// Each byte that is not part of a well-formed UTF-8 sequence goes into the Qt string as the lone
// low surrogate U+DC80 to U+DCFF, which no UTF-8 text can give, and comes back as that byte:
// such texts survive a record unchanged, and UTF-8 texts are written as the Qt strings they are.
QString fromBytes(const std::string& text)
{
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  const size_t size = text.size();
  size_t i = 0;
  while (i < size)
  {
    const unsigned char first = static_cast<unsigned char>(text[i]);
    if (first < 0x80)
    {
      result.append(QChar(static_cast<char16_t>(first)));
      ++i;
      continue;
    }
    size_t length = 0;
    char32_t least = 0;
    char32_t code = 0;
    if (first >= 0xC2 && first <= 0xDF)
    {
      length = 2;
      least = 0x80;
      code = first & 0x1F;
    }
    else if (first >= 0xE0 && first <= 0xEF)
    {
      length = 3;
      least = 0x800;
      code = first & 0x0F;
    }
    else if (first >= 0xF0 && first <= 0xF4)
    {
      length = 4;
      least = 0x10000;
      code = first & 0x07;
    }
    bool wellFormed = length != 0 && i + length <= size;
    for (size_t k = 1; wellFormed && k < length; ++k)
    {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      wellFormed = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    wellFormed = wellFormed && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (!wellFormed)
    {
      result.append(QChar(static_cast<char16_t>(0xDC00 + first)));
      ++i;
    }
    else if (code >= 0x10000)
    {
      result.append(QChar(QChar::highSurrogate(code)));
      result.append(QChar(QChar::lowSurrogate(code)));
      i += length;
    }
    else
    {
      result.append(QChar(static_cast<char16_t>(code)));
      i += length;
    }
  }
  return result;
}

void appendUtf8(std::string& text, char32_t code)
{
  if (code < 0x80)
  {
    text += static_cast<char>(code);
  }
  else if (code < 0x800)
  {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  else if (code < 0x10000)
  {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  else
  {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string toBytes(const QString& value)
{
  std::string result;
  result.reserve(static_cast<size_t>(value.size()));
  const qsizetype size = value.size();
  for (qsizetype i = 0; i < size; ++i)
  {
    const char16_t unit = value[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(value[i + 1].unicode()))
    {
      appendUtf8(result, QChar::surrogateToUcs4(unit, value[i + 1].unicode()));
      ++i;
    }
    else if (unit >= 0xDC80 && unit <= 0xDCFF)
    {
      result += static_cast<char>(unit - 0xDC00); // a byte that was no UTF-8
    }
    else if (QChar::isSurrogate(unit))
    {
      appendUtf8(result, 0xFFFD);
    }
    else
    {
      appendUtf8(result, unit);
    }
  }
  return result;
}
} // namespace

namespace PlugInStream
{
void writeString(QDataStream& stream, const std::string& text)
{
  stream << fromBytes(text);
}

bool canHold(QDataStream& stream, uint64_t count, uint64_t minimumBytes)
{
  QIODevice* pDevice = stream.device();
  if (pDevice == nullptr || pDevice->isSequential() || minimumBytes == 0)
  {
    return true;
  }
  const qint64 available = pDevice->bytesAvailable();
  if (available >= 0 && count <= static_cast<uint64_t>(available) / minimumBytes)
  {
    return true;
  }
  stream.setStatus(QDataStream::ReadPastEnd);
  return false;
}

bool readString(QDataStream& stream, std::string& text)
{
  if (!ok(stream))
  {
    return false;
  }
  // Qt reads strings from devices of unknown size in bounded steps itself.
  QIODevice* pDevice = stream.device();
  if (stream.version() < QDataStream::Qt_4_0 || pDevice == nullptr || pDevice->isSequential())
  {
    QString value;
    stream >> value;
    if (!ok(stream))
    {
      return false;
    }
    text = toBytes(value);
    return true;
  }

  quint32 length = 0;
  stream >> length;
  if (!ok(stream))
  {
    return false;
  }
  if (length == 0xffffffffu) // a null string
  {
    text.clear();
    return true;
  }
  if ((length & 1u) != 0)
  {
    stream.setStatus(QDataStream::ReadCorruptData);
    return false;
  }
  if (!canHold(stream, length, 1))
  {
    return false;
  }
  QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
  if (length > 0 && stream.readRawData(bytes.data(), static_cast<int>(length)) != static_cast<int>(length))
  {
    stream.setStatus(QDataStream::ReadPastEnd);
    return false;
  }
  QString value(static_cast<qsizetype>(length / 2), Qt::Uninitialized);
  const uchar* pBytes = reinterpret_cast<const uchar*>(bytes.constData());
  const bool bigEndian = stream.byteOrder() == QDataStream::BigEndian;
  for (quint32 i = 0; i < length / 2; ++i)
  {
    const uchar first = pBytes[2 * i];
    const uchar second = pBytes[2 * i + 1];
    value[static_cast<qsizetype>(i)] = bigEndian ? QChar(static_cast<char16_t>((first << 8) | second))
                                                 : QChar(static_cast<char16_t>((second << 8) | first));
  }
  text = toBytes(value);
  return true;
}
} // namespace PlugInStream
