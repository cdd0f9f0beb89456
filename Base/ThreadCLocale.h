#pragma once

#include <locale.h>

namespace Viraz {

/// The C locale for the calling thread while it lives, whatever the process's locale: the C
/// library's printf and strtod then write and read numbers with a decimal point. Other threads
/// keep their locale.
class ThreadCLocale {
 public:
  ThreadCLocale() : own(newlocale(LC_ALL_MASK, "C", locale_t(nullptr))) {
    if (own) previous = uselocale(own);
  }
  ~ThreadCLocale() {
    if (!own) return;
    uselocale(previous);
    freelocale(own);
  }
  ThreadCLocale(const ThreadCLocale&) = delete;
  ThreadCLocale& operator=(const ThreadCLocale&) = delete;

 private:
  locale_t own;
  locale_t previous = locale_t(nullptr);
};

}  // namespace Viraz
