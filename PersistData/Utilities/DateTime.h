#pragma once

#include <string>

// The date-and-time interface. The application layer implements it; this library declares it
// so that dates convert to and from text without linking the application.
class DateTime
{
public:
  virtual std::string getFormattedLocal(const std::string& format) const = 0;
  // The stamp as broken-down UTC time, formatted with a strftime format.
  virtual std::string getFormattedUtc(const std::string& format) const = 0;
  // Seconds since 1970-01-01 00:00:00 UTC.
  virtual long getStructured() const = 0;
  virtual double getSecondsSince(const DateTime& other) const = 0;
  virtual void setToCurrentTime() = 0;
  virtual void setStructured(long time) = 0;
  // False for a date or time that does not exist (month 0, for instance), and the value is then
  // not set: isValid() is false. Copies of a date that is not set rely on this.
  virtual bool set(unsigned short year, unsigned short month, unsigned short day,
                   unsigned short hour, unsigned short minute, unsigned short second) = 0;
  // A calendar date without a time of day.
  virtual bool set(unsigned short year, unsigned short month, unsigned short day) = 0;
  // "Y-M-D" or "Y-M-DTh:m:sZ" (any single separator bytes).
  virtual bool set(const std::string& text) = 0;
  virtual bool isTimeValid() const = 0;
  virtual bool isValid() const = 0;
  virtual ~DateTime() = default;
};
