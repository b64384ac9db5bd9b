/*
 * Dates and times become text here by filling in a picture, a pattern of field letters, with names
 * and designators from a LocaleTexts object. The public Format functions fetch a picture from the
 * virtual methods and hand it to FormatPicture, which calls back for names. SystemLocaleTexts
 * takes its pictures from Qt and rewrites them with PictureFromQtFormat first. GetLocaleTexts and
 * SetLocaleTexts share one service pointer guarded by a mutex.
 */
#include "platform/gdi/LocaleTexts.h"

#include <QLocale>
#include <QString>

#include <array>
#include <cctype>
#include <cstdio>
#include <mutex>

namespace gdi {

namespace {

const std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
// Starts with Sunday, so dayOfWeek 1 is index 0.
const std::array<const char*, 7> kDays = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

bool ValidMonth(int month) { return month >= 1 && month <= 12; }
bool ValidDay(int dayOfWeek) { return dayOfWeek >= 1 && dayOfWeek <= 7; }

// The width is a minimum: 7 at width 2 gives "07", and 12 at width 1 still gives "12".
std::string Number(int value, int width)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

bool IsFieldLetter(char c)
{
    return c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 't' ||
           c == 'g';
}

// Qt's day of the week is 1 (Monday) .. 7 (Sunday).
int QtDayOf(int dayOfWeek) { return dayOfWeek == 1 ? 7 : dayOfWeek - 1; }

std::mutex& ServiceMutex()
{
    static std::mutex m;
    return m;
}

// Read or write this pointer only while holding ServiceMutex.
std::shared_ptr<const LocaleTexts>& Service()
{
    static std::shared_ptr<const LocaleTexts> service;
    return service;
}

} // namespace

// Removes the first unquoted run of s together with the separator before it. In "h:mm:ss tt" the
// run covers positions 5 and 6, start moves back to the colon at 4, and three characters go,
// leaving "h:mm tt".
std::string LocaleTexts::TimePictureWithoutSeconds() const
{
    std::string p = TimePicture();
    bool quoted = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '\'')
            quoted = !quoted;
        if (quoted || p[i] != 's')
            continue;
        std::size_t end = i;
        while (end < p.size() && p[end] == 's')
            ++end;
        // Take away the separator in front of the seconds as well.
        std::size_t start = i;
        // Stops at a field letter or a quote, so neither the preceding field nor quoted text is
        // damaged.
        while (start > 0 && !IsFieldLetter(p[start - 1]) && p[start - 1] != '\'')
            --start;
        p.erase(start, end - start);
        break;
    }
    return p;
}

// Walks the picture once; each branch moves i itself, which is why the loop header has no
// increment. With hour 9, "h 'o''clock'" gives "9 o'clock". The values are not range-checked here.
std::string LocaleTexts::FormatPicture(const std::string& picture, int year, int month, int day, int hour,
                                       int minute, int second, int dayOfWeek) const
{
    std::string out;
    for (std::size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {
            // Quoted text; a doubled quote stands for one quote, inside or outside.
            ++i;
            if (i < picture.size() && picture[i] == '\'') {
                out += '\'';
                ++i;
                continue;
            }
            // Copies up to the closing quote. If that is missing, the rest of the picture counts
            // as quoted text.
            while (i < picture.size()) {
                if (picture[i] == '\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        out += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += picture[i++];
            }
            continue;
        }
        // The length of a run of equal letters selects the form of the field, so the whole run is
        // taken at once.
        std::size_t n = 1;
        while (i + n < picture.size() && picture[i + n] == c)
            ++n;
        const int count = static_cast<int>(n);
        switch (c) {
        case 'd':
            if (count == 1 || count == 2)
                out += Number(day, count);
            else if (count == 3)
                out += AbbrevDayName(dayOfWeek);
            else
                out += DayName(dayOfWeek);
            break;
        case 'M':
            if (count == 1 || count == 2)
                out += Number(month, count);
            else if (count == 3)
                out += AbbrevMonthName(month);
            else
                out += MonthName(month);
            break;
        case 'y':
            // The double remainder keeps negative years in 0 to 99: -5 gives 95. For 2005, y
            // prints "5" and yy prints "05".
            if (count <= 2)
                out += Number(((year % 100) + 100) % 100, count == 1 ? 1 : 2);
            else
                out += Number(year, 4);
            break;
        // Hours 0 and 12 both show as 12, and 13 shows as 1. Runs longer than two are treated as
        // two.
        case 'h': out += Number(hour % 12 == 0 ? 12 : hour % 12, std::min(count, 2)); break;
        case 'H': out += Number(hour, std::min(count, 2)); break;
        case 'm': out += Number(minute, std::min(count, 2)); break;
        case 's': out += Number(second, std::min(count, 2)); break;
        case 't': {
            const std::string designator = hour < 12 ? AmDesignator() : PmDesignator();
            out += count == 1 ? designator.substr(0, 1) : designator;
            break;
        }
        case 'g': break; // era: not shown
        // Separators are copied as often as they occur. Bytes of multi-byte characters pass
        // through here unchanged too.
        default: out.append(n, c); break;
        }
        i += n;
    }
    return out;
}

std::string LocaleTexts::FormatShortDate(int year, int month, int day) const
{
    // Day of the week by Sakamoto's method (Sunday = 1).
    static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as part of the previous year, so that a leap day falls at the end
    // of the counted year.
    int y = month < 3 ? year - 1 : year;
    // For 11/20/2026 the sum is 2026 + 506 - 20 + 5 + 2 + 20 = 2539, and 2539 % 7 = 5, a Friday;
    // the call below passes 6. An invalid month skips the table, which it would index out of
    // range.
    const int dow = ValidMonth(month) ? (y + y / 4 - y / 100 + y / 400 + offsets[month - 1] + day) % 7 : 0;
    // Adding 7 before the second remainder brings a negative result back into 0 to 6.
    return FormatPicture(ShortDatePicture(), year, month, day, 0, 0, 0, (dow + 7) % 7 + 1);
}

std::string LocaleTexts::FormatTime(int hour, int minute, int second, bool withSeconds) const
{
    // The date arguments are fillers, as a time picture is expected to hold only time fields.
    return FormatPicture(withSeconds ? TimePicture() : TimePictureWithoutSeconds(), 0, 1, 1, hour, minute, second,
                         1);
}

std::string LocaleTexts::FormatDateAndTime(const COleDateTime& moment, bool withTime) const
{
    // These values stand when the moment is not valid. With the time, the English texts then give
    // "12/30/1899 12:00 AM".
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0;
    if (moment.GetStatus() == COleDateTime::valid) {
        year = moment.GetYear();
        month = moment.GetMonth();
        day = moment.GetDay();
        hour = moment.GetHour();
        minute = moment.GetMinute();
    }
    std::string text = FormatShortDate(year, month, day);
    if (withTime)
        text.append(1, ' ').append(FormatTime(hour, minute, 0, false));
    return text;
}

std::string EnglishLocaleTexts::MonthName(int month) const
{
    return ValidMonth(month) ? kMonths[month - 1] : "";
}

std::string EnglishLocaleTexts::AbbrevMonthName(int month) const
{
    // Takes the first three characters, so "September" becomes "Sep".
    return ValidMonth(month) ? std::string(kMonths[month - 1], 3) : "";
}

std::string EnglishLocaleTexts::DayName(int dayOfWeek) const
{
    return ValidDay(dayOfWeek) ? kDays[dayOfWeek - 1] : "";
}

std::string EnglishLocaleTexts::AbbrevDayName(int dayOfWeek) const
{
    return ValidDay(dayOfWeek) ? std::string(kDays[dayOfWeek - 1], 3) : "";
}

// Rewrites the fields whose letters differ between the notations and copies the rest. "h:mm:ss AP
// t" becomes "h:mm:ss tt" once the time zone and the blank before it are gone.
std::string PictureFromQtFormat(const std::string& qtFormat)
{
    std::string out;
    for (std::size_t i = 0; i < qtFormat.size();) {
        const char c = qtFormat[i];
        if (c == '\'') {
            // Quoted parts are copied with their quotes, so letters inside are not taken for
            // fields. A doubled quote survives as two quotes, which FormatPicture reads as one.
            const std::size_t close = qtFormat.find('\'', i + 1);
            const std::size_t end = close == std::string::npos ? qtFormat.size() : close + 1;
            out.append(qtFormat, i, end - i);
            i = end;
            continue;
        }
        if (c == 'A' || c == 'a') {
            // AP, ap, A, a: the AM/PM designator.
            out += "tt";
            i += (i + 1 < qtFormat.size() && (qtFormat[i + 1] == 'P' || qtFormat[i + 1] == 'p')) ? 2 : 1;
            continue;
        }
        // A Qt t has to go: left in, FormatPicture would print it as an AM/PM designator.
        if (c == 't' || c == 'z') {
            // Time zone and milliseconds: not part of these texts.
            while (i < qtFormat.size() && qtFormat[i] == c)
                ++i;
            continue;
        }
        out += c;
        ++i;
    }
    // Drop blanks left at the ends by removed fields.
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back())))
        out.pop_back();
    return out;
}

// Kept out of the header so that users of the class need not include QLocale.
struct SystemLocaleTexts::Data {
    QLocale locale = QLocale::system();
};

SystemLocaleTexts::SystemLocaleTexts() : d(std::make_unique<Data>()) {}
SystemLocaleTexts::SystemLocaleTexts(const std::string& localeName) : d(std::make_unique<Data>())
{
    d->locale = QLocale(QString::fromStdString(localeName));
}
// Defaulted here because unique_ptr needs the complete Data type to delete it.
SystemLocaleTexts::~SystemLocaleTexts() = default;

std::string SystemLocaleTexts::MonthName(int month) const
{
    return ValidMonth(month) ? d->locale.monthName(month, QLocale::LongFormat).toStdString() : "";
}

std::string SystemLocaleTexts::AbbrevMonthName(int month) const
{
    return ValidMonth(month) ? d->locale.monthName(month, QLocale::ShortFormat).toStdString() : "";
}

std::string SystemLocaleTexts::DayName(int dayOfWeek) const
{
    // The range is checked in this class's numbering, before the conversion to Qt's.
    return ValidDay(dayOfWeek) ? d->locale.dayName(QtDayOf(dayOfWeek), QLocale::LongFormat).toStdString() : "";
}

std::string SystemLocaleTexts::AbbrevDayName(int dayOfWeek) const
{
    return ValidDay(dayOfWeek) ? d->locale.dayName(QtDayOf(dayOfWeek), QLocale::ShortFormat).toStdString() : "";
}

std::string SystemLocaleTexts::AmDesignator() const { return d->locale.amText().toStdString(); }
std::string SystemLocaleTexts::PmDesignator() const { return d->locale.pmText().toStdString(); }

std::string SystemLocaleTexts::ShortDatePicture() const
{
    return PictureFromQtFormat(d->locale.dateFormat(QLocale::ShortFormat).toStdString());
}

std::string SystemLocaleTexts::TimePicture() const
{
    // The long format is asked for because it carries seconds; TimePictureWithoutSeconds removes
    // them where they are not wanted.
    return PictureFromQtFormat(d->locale.timeFormat(QLocale::LongFormat).toStdString());
}

// Makes the system service on first use, or on the first call after null was installed. The caller
// gets its own shared reference, so the texts stay alive even if another service is installed
// meanwhile.
std::shared_ptr<const LocaleTexts> GetLocaleTexts()
{
    std::lock_guard<std::mutex> lock(ServiceMutex());
    auto& service = Service();
    if (!service)
        service = std::make_shared<SystemLocaleTexts>();
    return service;
}

void SetLocaleTexts(std::shared_ptr<const LocaleTexts> texts)
{
    std::lock_guard<std::mutex> lock(ServiceMutex());
    Service() = std::move(texts);
}

} // namespace gdi
