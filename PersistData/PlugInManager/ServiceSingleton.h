#pragma once

#include <stdexcept>

// The life of every service singleton of the framework: not created, alive, destroyed (final).
//
//   FooImp* FooImp::instance()
//   {
//     return ServiceSingleton::instance(spInstance, mDestroyed,
//                                       "Attempting to use Foo after destroying it.",
//                                       [] { return new FooImp; });
//   }
//   void FooImp::destroy()
//   {
//     ServiceSingleton::destroy(spInstance, mDestroyed,
//                               "Attempting to destroy Foo after destroying it.");
//   }
//
// The instance is stored only once its construction has completed, so a constructor that
// throws leaves the class not created (new frees the memory itself). destroy without an
// instance still moves the class to the destroyed state, so a later instance() throws.
namespace ServiceSingleton
{
template <typename T, typename Create>
T* instance(T*& spInstance, bool destroyed, const char* useMessage, Create create)
{
  if (spInstance != nullptr)
  {
    return spInstance;
  }
  if (destroyed)
  {
    throw std::logic_error(useMessage);
  }
  T* created = create();
  spInstance = created;
  return spInstance;
}

template <typename T>
void destroy(T*& spInstance, bool& destroyed, const char* destroyMessage)
{
  if (destroyed)
  {
    throw std::logic_error(destroyMessage);
  }
  delete spInstance;
  spInstance = nullptr;
  destroyed = true;
}
} // namespace ServiceSingleton
