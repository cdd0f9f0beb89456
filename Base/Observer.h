#pragma once

#include <set>

namespace Viraz {

template <class T>
class ObserverPattern;

/// A subject notifies the observers linked to it. Links exist on both sides and either side
/// unlinks itself when destroyed.
template <class T>
class Subject {
 public:
  using ObserverType = ObserverPattern<T>;

  Subject() = default;
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;
  virtual ~Subject() {
    if (_destroyedFlag) *_destroyedFlag = true;
    for (ObserverType* o : _ObserverSet) o->_subjects.erase(this);
    _ObserverSet.clear();
    ++_generation;
  }

  void add_observer(ObserverType* observer) {
    if (!observer) return;
    _ObserverSet.insert(observer);
    observer->_subjects.insert(this);
    ++_generation;
  }

  void remove_observer(ObserverType* observer) {
    if (_ObserverSet.erase(observer) == 0) return;
    observer->_subjects.erase(this);
    ++_generation;
  }

  /// Calls on_modify once on each linked observer, in address order. An observer may link or
  /// unlink observers (itself included) while it is notified: an observer unlinked before its
  /// turn is not called, and one linked during the walk waits for the next notification.
  void Notify(T value) {
    if (_ObserverSet.empty()) return;
    const std::set<ObserverType*> snapshot = _ObserverSet;
    const unsigned long start = _generation;
    // Set by the destructor should an observer destroy this subject while it is notified.
    bool destroyed = false;
    bool* outer = _destroyedFlag;
    _destroyedFlag = &destroyed;
    for (ObserverType* o : snapshot) {
      if (_generation != start && _ObserverSet.find(o) == _ObserverSet.end()) continue;
      o->on_modify(*this, value);
      if (destroyed) {
        if (outer) *outer = true;
        return;
      }
    }
    _destroyedFlag = outer;
  }

  const std::set<ObserverType*>& get_observers() const { return _ObserverSet; }

 private:
  friend class ObserverPattern<T>;
  std::set<ObserverType*> _ObserverSet;
  unsigned long _generation = 0;
  bool* _destroyedFlag = nullptr;
};

/// An observer of subjects with values of type T.
template <class T>
class ObserverPattern {
 public:
  using SubjectType = Subject<T>;

  ObserverPattern() = default;
  ObserverPattern(const ObserverPattern&) = delete;
  ObserverPattern& operator=(const ObserverPattern&) = delete;
  virtual ~ObserverPattern() {
    for (SubjectType* s : _subjects) {
      s->_ObserverSet.erase(this);
      ++s->_generation;
    }
    _subjects.clear();
  }

  virtual void on_modify(SubjectType& subject, T value) = 0;
  virtual void OnRemove(SubjectType&) {}
  virtual const char* Name() { return nullptr; }

  const std::set<SubjectType*>& get_subjects() const { return _subjects; }

 private:
  friend class Subject<T>;
  std::set<SubjectType*> _subjects;
};

}  // namespace Viraz
