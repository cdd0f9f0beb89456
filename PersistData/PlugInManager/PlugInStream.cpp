#include "PlugInStream.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QString>

namespace PlugInStream
{
void writeString(QDataStream& stream, const std::string& text)
{
  stream << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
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
    text = value.toStdString();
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
  text = value.toStdString();
  return true;
}
} // namespace PlugInStream
