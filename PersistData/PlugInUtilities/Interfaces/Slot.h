/*
 * Hides an object and its member function behind a wrapper interface, so that slots of unrelated
 * classes can be copied, compared and called alike. A slot owns its wrapper and copies it through
 * clone, while the wrapper only borrows the target object, which must outlive the calls made
 * through any copy. An update runs from the slot through the wrapper to the member function; an
 * empty slot ignores it.
 */
#pragma once

// A callable attached to a subject's signal: an object and one of its member functions
// taking the subject, the signal name and the payload.

#include "Observer.h"

#include <boost/any.hpp>

#include <string>
#include <type_traits>
#include <typeinfo>

class Subject;

class Slot
{
public:
  class SlotWrapper
  {
  public:
    virtual void update(Subject& subject, const std::string& signal,
                        const boost::any& data) const = 0;
    // The caller owns the copy; Slot deletes it with its own wrapper.
    virtual SlotWrapper* clone() const = 0;
    virtual bool matches(const SlotWrapper& other) const = 0;
    virtual const std::type_info& getType() const = 0;
    virtual void callAttachMethod(Subject&, const std::string&, const Slot&) {}
    virtual void callDetachMethod(Subject&, const std::string&, const Slot&) {}
    virtual ~SlotWrapper() {}
  };

  template <typename T>
  class SlotValue : public SlotWrapper
  {
  public:
    typedef void (T::*Method)(Subject&, const std::string&, const boost::any&);

    SlotValue(T* object, Method method) : mpObject(object), mMethod(method) {}

    void update(Subject& subject, const std::string& signal,
                const boost::any& data) const override
    {
      // The method gets a local copy of the name, which stays valid even if the caller's string is
      // changed or destroyed during the call.
      std::string name = signal;
      (mpObject->*mMethod)(subject, name, data);
    }
    SlotWrapper* clone() const override { return new SlotValue<T>(mpObject, mMethod); }
    bool matches(const SlotWrapper& other) const override
    {
      // Equal types make the static_cast below valid, so this test has to come first.
      if (other.getType() != getType())
      {
        return false;
      }
      const SlotValue<T>& theirs = static_cast<const SlotValue<T>&>(other);
      return theirs.mpObject == mpObject && theirs.mMethod == mMethod;
    }
    const std::type_info& getType() const override { return typeid(SlotValue<T>); }
    void callAttachMethod(Subject& subject, const std::string& signal, const Slot& slot) override
    {
      if (Observer* observer = asObserver())
      {
        observer->attached(subject, signal, slot);
      }
    }
    void callDetachMethod(Subject& subject, const std::string& signal, const Slot& slot) override
    {
      if (Observer* observer = asObserver())
      {
        observer->detached(subject, signal, slot);
      }
    }

  private:
    Observer* asObserver() const
    {
      // Decided at compile time: a class derived from Observer converts directly; another
      // polymorphic class is asked at run time, since the actual object may also be an Observer;
      // for the rest dynamic_cast would not compile, so the answer is null.
      if constexpr (std::is_base_of_v<Observer, T>)
      {
        return mpObject;
      }
      else if constexpr (std::is_polymorphic_v<T>)
      {
        return dynamic_cast<Observer*>(mpObject);
      }
      else
      {
        return nullptr;
      }
    }

    T* mpObject;
    Method mMethod;
  };

  // An empty slot.
  Slot() : mpWrapper(nullptr) {}
  // Takes ownership of the wrapper.
  explicit Slot(SlotWrapper* wrapper) : mpWrapper(wrapper) {}
  // A null object or method gives an empty slot, so update never calls through null.
  template <typename T>
  Slot(T* object, void (T::*method)(Subject&, const std::string&, const boost::any&))
    : mpWrapper(object != nullptr && method != nullptr ? new SlotValue<T>(object, method) : nullptr)
  {
  }
  Slot(const Slot& other) : mpWrapper(other.mpWrapper != nullptr ? other.mpWrapper->clone() : nullptr)
  {
  }
  Slot& operator=(const Slot& other)
  {
    if (this != &other)
    {
      // Cloned before the old wrapper is deleted: if clone throws, this slot keeps what it had.
      SlotWrapper* clone = other.mpWrapper != nullptr ? other.mpWrapper->clone() : nullptr;
      delete mpWrapper;
      mpWrapper = clone;
    }
    return *this;
  }
  virtual ~Slot() { delete mpWrapper; }

  bool isEmpty() const { return mpWrapper == nullptr; }
  SlotWrapper* getWrapper() const { return mpWrapper; }

  // Both empty, or the left one's wrapper matches the right one's.
  bool operator==(const Slot& other) const
  {
    if (mpWrapper == nullptr || other.mpWrapper == nullptr)
    {
      // At least one side is null here, so the pointers are equal only when both are.
      return mpWrapper == other.mpWrapper;
    }
    return mpWrapper->matches(*other.mpWrapper);
  }
  bool operator!=(const Slot& other) const { return !(*this == other); }

  void update(Subject& subject, const std::string& signal, const boost::any& data) const
  {
    if (mpWrapper != nullptr)
    {
      mpWrapper->update(subject, signal, data);
    }
  }

protected:
  // Empties the slot, destroying its wrapper.
  void reset()
  {
    delete mpWrapper;
    mpWrapper = nullptr;
  }

private:
  SlotWrapper* mpWrapper;
};
