/*
 * Keeps argument pointers in order in one vector and writes them to, or rebuilds them from, a data
 * stream. Entries come in through addArg, addNull or catenateLists, and the destructor deletes
 * those still held. updateSettings and fromSettings mirror each other: a 16-bit count, then for
 * each entry a presence flag and, when that is set, the argument's own record.
 */
#include "PlugInArgListImp.h"

#include "PlugInArgImp.h"
#include "PlugInStream.h"

#include <QtCore/QDataStream>

#include <limits>
#include <memory>

namespace
{
// The largest number getCount() can return; addArg and addNull refuse to go past it, so the count
// never wraps.
const size_t sMaxArgs = std::numeric_limits<uint16_t>::max();
}

PlugInArgListImp::PlugInArgListImp() = default;

PlugInArgListImp::~PlugInArgListImp()
{
  for (PlugInArg* pArg : mArgs)
  {
    delete pArg;
  }
}

void PlugInArgListImp::emptyList()
{
  // Lets go of the pointers without deleting the arguments, which is what makes it possible to
  // give them up after catenateLists has put them in another list.
  mArgs.clear();
}

bool PlugInArgListImp::addArg(PlugInArg& arg)
{
  if (mArgs.size() >= sMaxArgs)
  {
    return false;
  }
  try
  {
    mArgs.push_back(&arg);
  }
  catch (const std::bad_alloc&)
  {
    return false;
  }
  return true;
}

bool PlugInArgListImp::addNull()
{
  if (mArgs.size() >= sMaxArgs)
  {
    return false;
  }
  mArgs.push_back(nullptr);
  return true;
}

bool PlugInArgListImp::getArg(const std::string& name, PlugInArg*& pArg) const
{
  pArg = nullptr;
  for (PlugInArg* pCandidate : mArgs)
  {
    if (pCandidate != nullptr && pCandidate->getName() == name)
    {
      pArg = pCandidate;
      return true;
    }
  }
  return false;
}

bool PlugInArgListImp::getArg(int index, PlugInArg*& pArg) const
{
  pArg = nullptr;
  if (index < 0 || static_cast<size_t>(index) >= mArgs.size())
  {
    return false;
  }
  pArg = mArgs[static_cast<size_t>(index)];
  return true;
}

uint16_t PlugInArgListImp::getCount() const
{
  return static_cast<uint16_t>(mArgs.size());
}

bool PlugInArgListImp::catenateLists(const PlugInArgList& other)
{
  // A list's own arguments appended to it again would be owned (and destroyed) twice.
  if (&other == static_cast<const PlugInArgList*>(this))
  {
    return false;
  }
  // On false, entries appended before the failing one stay in this list.
  for (int i = 0; i < static_cast<int>(other.getCount()); ++i)
  {
    PlugInArg* pArg = nullptr;
    if (!other.getArg(i, pArg))
    {
      return false;
    }
    // A null entry stays a null entry.
    if (pArg == nullptr ? !addNull() : !addArg(*pArg))
    {
      return false;
    }
  }
  return true;
}

bool PlugInArgListImp::updateSettings(QDataStream& stream) const
{
  stream << static_cast<qint16>(getCount());
  for (PlugInArg* pArg : mArgs)
  {
    stream << (pArg != nullptr);
    if (pArg != nullptr)
    {
      PlugInArgImp* pArgImp = dynamic_cast<PlugInArgImp*>(pArg);
      // Only a PlugInArgImp can write its record; another kind of argument ends the writing with
      // false, after the count and its flag are already in the stream.
      if (pArgImp == nullptr || !pArgImp->updateSettings(stream))
      {
        return false;
      }
    }
  }
  return true;
}

PlugInArgListImp* PlugInArgListImp::fromSettings(QDataStream& stream)
{
  qint16 storedCount = 0;
  stream >> storedCount;
  if (!PlugInStream::ok(stream))
  {
    return nullptr;
  }
  // The count is written as a signed 16-bit number and turned back here: 40,000 is stored as
  // -25,536 and comes back as 40,000.
  const uint16_t count = static_cast<uint16_t>(storedCount);
  std::unique_ptr<PlugInArgListImp> pList(new PlugInArgListImp);
  // Every entry takes at least its one-byte flag.
  if (!PlugInStream::canHold(stream, count, 1))
  {
    return nullptr;
  }
  for (uint16_t i = 0; i < count; ++i)
  {
    bool present = false;
    stream >> present;
    if (!PlugInStream::ok(stream))
    {
      return nullptr;
    }
    if (present)
    {
      PlugInArgImp* pArg = PlugInArgImp::fromSettings(stream);
      if (pArg == nullptr)
      {
        return nullptr;
      }
      pList->addArg(*pArg);
    }
    else
    {
      pList->addNull();
    }
  }
  return pList.release();
}
