// The user's locale texts the chart shows: month and day names and the short
// date and time formats. One service answers them; the program uses the
// system locale, tests install the fixed English texts.
#pragma once

#include "platform/core/OleDateTime.h"

#include <memory>
#include <string>

namespace gdi {

class LocaleTexts {
public:
    virtual ~LocaleTexts() = default;

    // month 1..12, dayOfWeek 1 (Sunday) .. 7 (Saturday); empty outside.
    virtual std::string MonthName(int month) const = 0;
    virtual std::string AbbrevMonthName(int month) const = 0;
    virtual std::string DayName(int dayOfWeek) const = 0;
    virtual std::string AbbrevDayName(int dayOfWeek) const = 0;
    virtual std::string AmDesignator() const = 0;
    virtual std::string PmDesignator() const = 0;

    // Pictures in the classic notation: d dd ddd dddd, M MM MMM MMMM, y yy yyyy,
    // h hh (12-hour), H HH, m mm, s ss, t tt (AM/PM), 'quoted text'.
    virtual std::string ShortDatePicture() const = 0;
    virtual std::string TimePicture() const = 0;
    // The time picture with its seconds (and their separator) left out.
    std::string TimePictureWithoutSeconds() const;

    std::string FormatPicture(const std::string& picture, int year, int month, int day, int hour, int minute,
                              int second, int dayOfWeek) const;
    std::string FormatShortDate(int year, int month, int day) const;
    std::string FormatTime(int hour, int minute, int second, bool withSeconds) const;
    // A moment's short date, followed by its time without the seconds when
    // `withTime` ("11/20/2026 9:30 AM", "20.11.26 09:30"). A date that is
    // not valid reads as the calendar's day 0, 12/30/1899.
    std::string FormatDateAndTime(const COleDateTime& moment, bool withTime) const;
};

// United States English: "M/d/yyyy" and "h:mm:ss tt".
class EnglishLocaleTexts : public LocaleTexts {
public:
    std::string MonthName(int month) const override;
    std::string AbbrevMonthName(int month) const override;
    std::string DayName(int dayOfWeek) const override;
    std::string AbbrevDayName(int dayOfWeek) const override;
    std::string AmDesignator() const override { return "AM"; }
    std::string PmDesignator() const override { return "PM"; }
    std::string ShortDatePicture() const override { return "M/d/yyyy"; }
    std::string TimePicture() const override { return "h:mm:ss tt"; }
};

// The system's locale (read once, when the object is made).
class SystemLocaleTexts : public LocaleTexts {
public:
    SystemLocaleTexts();
    // The texts of a named locale ("de_DE") instead of the system's.
    explicit SystemLocaleTexts(const std::string& localeName);
    ~SystemLocaleTexts() override;
    std::string MonthName(int month) const override;
    std::string AbbrevMonthName(int month) const override;
    std::string DayName(int dayOfWeek) const override;
    std::string AbbrevDayName(int dayOfWeek) const override;
    std::string AmDesignator() const override;
    std::string PmDesignator() const override;
    std::string ShortDatePicture() const override;
    std::string TimePicture() const override;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// A Qt date or time format turned into the classic picture notation.
std::string PictureFromQtFormat(const std::string& qtFormat);

// The service in use (the system locale unless another was installed).
std::shared_ptr<const LocaleTexts> GetLocaleTexts();
// Installs a service; null goes back to the system locale.
void SetLocaleTexts(std::shared_ptr<const LocaleTexts> texts);

} // namespace gdi
