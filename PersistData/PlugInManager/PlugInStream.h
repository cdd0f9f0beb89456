#pragma once

#include <QtCore/QDataStream>

#include <cstdint>
#include <string>

// Reading and writing the positional records of the plug-in machinery. Streams hold outside
// input (the plug-in list cache): every length and count is checked against what the stream
// can still deliver before anything is allocated for it.
namespace PlugInStream
{
// A Qt string, converted from and to UTF-8; bytes that are no UTF-8 come back unchanged.
void writeString(QDataStream& stream, const std::string& text);
bool readString(QDataStream& stream, std::string& text);

// Whether the stream can still deliver count items of at least minimumBytes each. Streams over
// sequential devices, whose size is unknown, always can; a failed check marks the stream as
// having read past its end.
bool canHold(QDataStream& stream, uint64_t count, uint64_t minimumBytes);

inline bool ok(const QDataStream& stream)
{
  return stream.status() == QDataStream::Ok;
}
} // namespace PlugInStream
