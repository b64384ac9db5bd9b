/*
 * Converts between calendar parts, stored day counts and text, and does date arithmetic. Calendar
 * parts, clock time and parsed text pass through SetDateTime, which validates them before
 * composing the double; the getters and formatting go the other way through PartsFromDate, which
 * rounds to seconds. Date arithmetic first maps stored values with ToLinear, because the stored
 * form does not rise steadily before day 0. Parsing runs Tokenize, ParseTokens and AssignDate, and
 * leaves the range checks to SetDateTime. Failures show in the status, and an operand that is not
 * valid makes the result of date arithmetic invalid.
 */
#include "platform/core/OleDateTime.h"

#include "platform/core/CivilDate.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr long kSecondsPerDay = 86400;
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

// Broken-down time of a valid date.
struct Parts {
    // The defaults describe day 0: 1899-12-30, a Saturday and the 364th day of its year.
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    int dayOfWeek = 7; // 1 Sunday ... 7 Saturday
    int dayOfYear = 364;
};

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The table is indexed without a check, so the month must already be 1 to 12. ValidDate tests the
// month first and relies on && stopping there.
int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool ValidDate(int year, int month, int day)
{
    return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool ValidTime(int hour, int minute, int second)
{
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// The stored value of a day number and a time of day: the time counts
// forward from the day's start, so it is subtracted on negative days.
double ComposeDate(long day, long secondsOfDay)
{
    const double time = static_cast<double>(secondsOfDay) / kSecondsPerDay;
    // On day -1, 18:00 gives -1 - 0.75 = -1.75. Adding the time would give -0.25, which reads back
    // as 06:00 on day 0.
    return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

// Does no checks of its own: SetDateTime validates the parts before calling.
double DateFromParts(int year, int month, int day, int hour, int minute, int second)
{
    const long days = static_cast<long>(qrn::DayNumberFromCivil(year, month, day));
    return ComposeDate(days, hour * 3600L + minute * 60L + second);
}

// Splits a stored value into its day and its second of day, rounded to the
// nearest second. False for values outside the supported years.
bool SplitDate(double dt, long& day, long& secondsOfDay)
{
    // This test has to come before the cast below, which is undefined for NaN and for values too
    // large for the integer. The margin of one day is deliberately wider than the valid range;
    // PartsFromDate settles the exact limit by the year.
    if (!std::isfinite(dt) || dt < COleDateTime::kMinDate - 1.0 || dt > COleDateTime::kMaxDate + 1.0)
        return false;
    // The value is rounded as a whole, not just its time, so that a positive value can carry into
    // the next day: 1.999999 is 172799.9 seconds, rounds to 172800 and becomes day 2 at 00:00,
    // never 24:00.
    const long long total = static_cast<long long>(std::fabs(dt) * kSecondsPerDay + 0.5);
    day = static_cast<long>(total / kSecondsPerDay);
    secondsOfDay = static_cast<long>(total % kSecondsPerDay);
    if (dt < 0)
        day = -day;
    return true;
}

// On false, p may already hold some parts of the refused date, so callers use it only after true.
bool PartsFromDate(double dt, Parts& p)
{
    long day = 0, seconds = 0;
    if (!SplitDate(dt, day, seconds))
        return false;
    const qrn::CivilDate date = qrn::CivilFromDayNumber(day);
    p.year = date.year;
    p.month = date.month;
    p.day = date.day;
    if (p.year < kMinYear || p.year > kMaxYear)
        return false;
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    // In C++ day % 7 lies between -6 and 6; adding 13 makes it positive before the second
    // remainder. Day 0 gives 13 % 7 + 1 = 7, Saturday, and day -1 gives 12 % 7 + 1 = 6, Friday.
    p.dayOfWeek = static_cast<int>(((day % 7) + 13) % 7) + 1; // day 0 was a Saturday
    p.dayOfYear = static_cast<int>(day - qrn::DayNumberFromCivil(p.year, 1, 1)) + 1;
    return true;
}

// Maps a stored value onto a line where later means greater (the stored form
// runs backwards within each day before 1899-12-30).
double ToLinear(double dt)
{
    if (dt >= 0)
        return dt;
    // For -1.25 the day is -1 and the result -1 + 0.25 = -0.75, a quarter of a day after the start
    // of day -1. Both -0.25 and 0.25 mean 06:00 on day 0, and both map to 0.25.
    const double day = std::ceil(dt);
    return day + (day - dt);
}

double FromLinear(double x)
{
    if (x >= 0)
        return x;
    // Undoes ToLinear: -0.75 has the floor -1, and -1 - 0.25 gives -1.25 again. Here floor is
    // needed, where ToLinear uses ceil, because on the line the time runs forward from the day's
    // start.
    const double day = std::floor(x);
    return day - (x - day);
}

std::tm TmFromParts(const Parts& p)
{
    std::tm tm{};
    // A tm counts years from 1900, and months, weekdays and days of the year from 0.
    tm.tm_year = p.year - 1900;
    tm.tm_mon = p.month - 1;
    tm.tm_mday = p.day;
    tm.tm_hour = p.hour;
    tm.tm_min = p.minute;
    tm.tm_sec = p.second;
    tm.tm_wday = p.dayOfWeek - 1;
    tm.tm_yday = p.dayOfYear - 1;
    // A negative value marks daylight saving as unknown; the stored date does not carry it.
    tm.tm_isdst = -1;
    return tm;
}

// One strftime conversion (or a short pattern) as text.
std::string Strftime(const char* pattern, const std::tm& tm)
{
    // The trailing blank tells an empty result from a failure.
    const std::string withBlank = std::string(pattern) + " ";
    // strftime returns 0 when the text does not fit. The buffer then grows from 128 to 512, 2048
    // and 8192 bytes, and if the last is still too small the result is empty. On success n - 1
    // drops the added blank.
    std::vector<char> buffer(128);
    for (;;) {
        const std::size_t n = std::strftime(buffer.data(), buffer.size(), withBlank.c_str(), &tm);
        if (n > 0)
            return std::string(buffer.data(), n - 1);
        if (buffer.size() > 4096)
            return {};
        buffer.resize(buffer.size() * 4);
    }
}

std::string StripLeadingZeros(const std::string& text)
{
    std::size_t i = 0;
    // Stops at the last digit of a run, so "007" becomes "7" but "00" becomes "0" and never an
    // empty text.
    while (i + 1 < text.size() && text[i] == '0' && std::isdigit(static_cast<unsigned char>(text[i + 1])))
        ++i;
    return text.substr(i);
}

// A 12-hour pattern ("%I" with "%p") in a locale that has no AM/PM marker
// would read the afternoon as the morning: there the hour is written in 24
// hours ("%H") and the marker, with the blanks before it, is left out.
std::string UnambiguousHours(const char* format, const std::tm& tm)
{
    const std::string pattern = format;
    if (pattern.find("%p") == std::string::npos || !Strftime("%p", tm).empty())
        return pattern;
    std::string out;
    bool twelveHours = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 >= pattern.size()) {
            out += pattern[i];
            continue;
        }
        // A '#' stands between the percent sign and the code, which then lies one place further
        // on. Taking sign and code together also keeps "%%p" a literal percent sign followed by p.
        const std::size_t code = pattern[i + 1] == '#' && i + 2 < pattern.size() ? i + 2 : i + 1;
        if (pattern[code] == 'p') {
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
        } else {
            twelveHours = twelveHours || pattern[code] == 'I';
            // Copies the percent sign and a '#' if there is one, so "%#I" turns into "%#H".
            out.append(pattern, i, code - i);
            out += pattern[code] == 'I' ? 'H' : pattern[code];
        }
        i = code;
    }
    return twelveHours ? out : pattern;
}

std::string FormatParts(const char* requested, const Parts& p)
{
    // The codes handed to strftime. Others are kept as written, so "%Q" prints as "%Q" and does
    // not depend on what the C library makes of it.
    static constexpr const char* kCodes = "aAbBcdHIjmMpSUwWxXyYzZ";
    const std::tm tm = TmFromParts(p);
    const std::string pattern = UnambiguousHours(requested, tm);
    const char* format = pattern.c_str();
    std::string out;
    for (const char* s = format; *s; ++s) {
        if (*s != '%') {
            out += *s;
            continue;
        }
        const char* start = s;
        bool noZeros = false;
        if (s[1] == '#') {
            noZeros = true;
            ++s;
        }
        // This may be the terminating null when the pattern ends in '%'. It is tested below before
        // strchr, which would find the null at the end of kCodes and count it as a match.
        const char code = s[1];
        if (code == '%') {
            out += '%';
            ++s;
        } else if (code != '\0' && std::strchr(kCodes, code)) {
            ++s;
            // With %c and %x the '#' asks for the long form of the date; with other codes it
            // strips leading zeros.
            if (noZeros && code == 'c')
                out += Strftime("%A, %B %d, %Y %X", tm);
            else if (noZeros && code == 'x')
                out += Strftime("%A, %B %d, %Y", tm);
            else {
                const char pattern[3] = {'%', code, '\0'};
                const std::string text = Strftime(pattern, tm);
                out += noZeros ? StripLeadingZeros(text) : text;
            }
        } else {
            // Not a conversion: kept as written.
            out.append(start, s + 1);
        }
    }
    return out;
}

// ---- Parsing ----------------------------------------------------------------

struct Token {
    enum Kind { Number, Word, Colon } kind;
    // Holds the digits as written, because their count decides whether a number is a year, a
    // yyyymmdd date or a day. Words are stored in lower case.
    std::string text;
    long value = 0;
};

// Sets ok to false, and returns no tokens, for a character it does not know or a number of more
// than nine digits. Empty text also gives no tokens but leaves ok true, so the caller has to test
// both.
std::vector<Token> Tokenize(const char* text, bool& ok)
{
    std::vector<Token> tokens;
    ok = true;
    for (const char* s = text; *s;) {
        const unsigned char c = static_cast<unsigned char>(*s);
        if (std::isdigit(c)) {
            Token t{Token::Number, {}, 0};
            // Nine digits fit even a 32-bit long, so stol below cannot overflow.
            while (std::isdigit(static_cast<unsigned char>(*s)) && t.text.size() < 9)
                t.text += *s++;
            if (std::isdigit(static_cast<unsigned char>(*s))) {
                ok = false;
                return {};
            }
            t.value = std::stol(t.text);
            tokens.push_back(t);
        } else if (std::isalpha(c)) {
            Token t{Token::Word, {}, 0};
            while (std::isalpha(static_cast<unsigned char>(*s)) || *s == '.')
                t.text += static_cast<char>(std::tolower(static_cast<unsigned char>(*s++)));
            // Points inside a word stay and those at its end go: "Mar." becomes "mar" and "p.m."
            // becomes "p.m", the spelling MeridianFromWord compares with.
            while (!t.text.empty() && t.text.back() == '.')
                t.text.pop_back();
            tokens.push_back(t);
        } else if (c == ':') {
            tokens.push_back({Token::Colon, ":", 0});
            ++s;
        } else if (std::isspace(c) || c == '/' || c == '-' || c == '.' || c == ',' || c == '\'') {
            // Separators leave no token, so "3/15/2008" and "3-15-2008" read the same. A '-' is
            // never a sign, and token values are never negative.
            ++s;
        } else {
            ok = false;
            return {};
        }
    }
    return tokens;
}

int MonthFromWord(const std::string& word)
{
    static constexpr std::array<const char*, 12> kMonths = {"january", "february", "march",     "april",
                                                            "may",     "june",     "july",      "august",
                                                            "september", "october", "november", "december"};
    // Three letters are the shortest start that tells all twelve names apart: "jun" gives 6 and
    // "jul" gives 7, while "ju" and "ma" would fit two months each.
    if (word.size() < 3)
        return 0;
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        const std::string name = kMonths[i];
        if (word.size() <= name.size() && name.compare(0, word.size(), word) == 0)
            return static_cast<int>(i) + 1;
    }
    if (word == "sept")
        return 9;
    return 0;
}

bool IsDayName(const std::string& word)
{
    static constexpr std::array<const char*, 7> kDays = {"sunday", "monday", "tuesday", "wednesday",
                                                         "thursday", "friday", "saturday"};
    // Two letters are enough, because the caller needs to know only that the word is a day name.
    // Which day it names is not compared with the date.
    if (word.size() < 2)
        return false;
    for (const char* day : kDays) {
        const std::string name = day;
        if (word.size() <= name.size() && name.compare(0, word.size(), word) == 0)
            return true;
    }
    return word == "tues" || word == "thur" || word == "thurs";
}

// 0 for AM, 12 for PM, -1 for neither.
int MeridianFromWord(const std::string& word)
{
    if (word == "am" || word == "a" || word == "a.m")
        return 0;
    if (word == "pm" || word == "p" || word == "p.m")
        return 12;
    return -1;
}

int ExpandYear(const Token& t)
{
    // The number of digits decides, not the value: "29" gives 2029 and "30" gives 1930, while
    // "0029" stays year 29, which ValidDate refuses later.
    if (t.text.size() <= 2)
        return t.value < 30 ? 2000 + static_cast<int>(t.value) : 1900 + static_cast<int>(t.value);
    return static_cast<int>(t.value);
}

// The defaults are midnight on day 0, so text with only a time becomes a bare time of day, and
// text with only a date gets 00:00:00.
struct ParsedText {
    bool hasDate = false, hasTime = false;
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

// Gives the collected numbers their meaning by how many there are and how many digits they have.
// False means that no known form fits; impossible values such as month 13 pass here and are
// refused by SetDateTime.
bool AssignDate(const std::vector<Token>& numbers, int wordMonth, ParsedText& r)
{
    // No date at all is a success: the text held only a time, and r keeps day 0.
    if (numbers.empty() && wordMonth == 0)
        return true;
    r.hasDate = true;
    if (wordMonth != 0) {
        r.month = wordMonth;
        if (numbers.size() == 2) {
            const Token* dayToken = &numbers[0];
            const Token* yearToken = &numbers[1];
            // Three or more digits, or a value above 31, cannot be a day, so this number must be
            // the year.
            if (numbers[0].text.size() >= 3 || numbers[0].value > 31)
                std::swap(dayToken, yearToken); // "2008 Mar 15"
            r.day = static_cast<int>(dayToken->value);
            r.year = ExpandYear(*yearToken);
            return true;
        }
        if (numbers.size() == 1) {
            // "Mar 2008" means the first of March 2008, while "Mar 15" means that day in the
            // current year.
            if (numbers[0].text.size() >= 3 || numbers[0].value > 31) {
                r.year = ExpandYear(numbers[0]);
                r.day = 1;
            } else {
                r.day = static_cast<int>(numbers[0].value);
                r.year = COleDateTime::GetCurrentTime().GetYear();
            }
            return true;
        }
        // A month name with no number beside it, or with three, is refused.
        return false;
    }
    if (numbers.size() == 3) {
        if (numbers[0].text.size() >= 3) { // year first
            r.year = ExpandYear(numbers[0]);
            r.month = static_cast<int>(numbers[1].value);
            r.day = static_cast<int>(numbers[2].value);
        } else { // month / day / year
            r.month = static_cast<int>(numbers[0].value);
            r.day = static_cast<int>(numbers[1].value);
            r.year = ExpandYear(numbers[2]);
        }
        return true;
    }
    // For 20080315 the divisions give 2008, then 200803 % 100 = 3, and 20080315 % 100 = 15.
    if (numbers.size() == 1 && numbers[0].text.size() == 8) { // yyyymmdd
        r.year = static_cast<int>(numbers[0].value / 10000);
        r.month = static_cast<int>(numbers[0].value / 100 % 100);
        r.day = static_cast<int>(numbers[0].value % 100);
        return true;
    }
    // Two numbers are a month and a day, in that order, in the current year.
    if (numbers.size() == 2) {
        r.month = static_cast<int>(numbers[0].value);
        r.day = static_cast<int>(numbers[1].value);
        r.year = COleDateTime::GetCurrentTime().GetYear();
        return true;
    }
    return false;
}

// Sorts the tokens into at most one time, three date numbers, one month name and one AM/PM marker;
// the date may stand before or after the time. Date numbers are only collected, since their
// meaning depends on how many there are in the end.
bool ParseTokens(const std::vector<Token>& tokens, ParsedText& r)
{
    std::vector<Token> dateNumbers;
    int wordMonth = 0;
    int meridian = -1;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Number) {
            // A number is an hour when a colon and another number follow, or when an AM/PM marker
            // does, as in "5 pm". Any other number belongs to the date.
            const bool timeFollows = i + 2 < tokens.size() && tokens[i + 1].kind == Token::Colon &&
                                     tokens[i + 2].kind == Token::Number;
            const bool meridianFollows = i + 1 < tokens.size() && tokens[i + 1].kind == Token::Word &&
                                         MeridianFromWord(tokens[i + 1].text) >= 0;
            if (timeFollows || meridianFollows) {
                if (r.hasTime)
                    return false;
                r.hasTime = true;
                r.hour = static_cast<int>(t.value);
                if (timeFollows) {
                    r.minute = static_cast<int>(tokens[i + 2].value);
                    // Moves to the minute token; the loop's own step then passes it. With
                    // "10:30:15" the index goes from 10 to 30 and, in the branch below, on to 15.
                    i += 2;
                    if (i + 2 < tokens.size() && tokens[i + 1].kind == Token::Colon &&
                        tokens[i + 2].kind == Token::Number) {
                        r.second = static_cast<int>(tokens[i + 2].value);
                        i += 2;
                    }
                }
                continue;
            }
            if (dateNumbers.size() >= 3)
                return false;
            dateNumbers.push_back(t);
        } else if (t.kind == Token::Word) {
            const int m = MeridianFromWord(t.text);
            // A marker counts only once and only after a time. Otherwise the word still has to
            // pass as a month or day name.
            if (m >= 0 && r.hasTime && meridian < 0) {
                meridian = m;
            } else if (const int month = MonthFromWord(t.text); month != 0 && wordMonth == 0) {
                wordMonth = month;
            } else if (!IsDayName(t.text) && t.text != "t") {
                // Day names and the single "t" between date and time, as in "2008-03-15T10:30",
                // are passed over; a word that fits nothing refuses the whole text.
                return false;
            }
        } else {
            return false; // a colon that does not belong to a time
        }
    }
    if (meridian >= 0) {
        // With a marker the hour must be on the 12-hour clock, so "13:00 pm" is refused. The
        // remainder below turns 12 am into 0, 12 pm into 12 and 5 pm into 17.
        if (r.hour < 1 || r.hour > 12)
            return false;
        r.hour = r.hour % 12 + meridian;
    }
    return AssignDate(dateNumbers, wordMonth, r);
}

} // namespace

// ---- COleDateTime ------------------------------------------------------------

bool COleDateTime::InRange(DATE value)
{
    // The value is judged after rounding to seconds: 2958465.999999 rounds up into year 10000 and
    // is refused.
    Parts p;
    return PartsFromDate(value, p);
}

// A refused value stays in m_dt, and only the status tells that it is not usable. SetDateTime, by
// contrast, resets m_dt to 0 when it fails.
COleDateTime::COleDateTime(DATE value) : m_dt(value)
{
    Parts p;
    if (!PartsFromDate(value, p))
        m_status = invalid;
}

COleDateTime::COleDateTime(std::time_t seconds)
{
    std::tm tm{};
    // localtime_r writes to the caller's own tm, so threads do not overwrite each other's result;
    // it returns null when the year cannot be represented.
    if (!localtime_r(&seconds, &tm)) {
        m_status = invalid;
        return;
    }
    SetDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    return COleDateTime(std::time(nullptr));
}

// The old value is lost either way: bad parts leave 0.0 with the status invalid, and good ones
// also clear an earlier invalid or null status. Success is 0, not true, which is why ParseDateTime
// compares the result with 0.
int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (!ValidDate(year, month, day) || !ValidTime(hour, minute, second)) {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    m_dt = DateFromParts(year, month, day, hour, minute, second);
    m_status = valid;
    return 0;
}

int COleDateTime::SetDate(int year, int month, int day)
{
    return SetDateTime(year, month, day, 0, 0, 0);
}

// Replaces the date as well: on day 0 the stored value is the time alone, so 18:00 is 0.75.
int COleDateTime::SetTime(int hour, int minute, int second)
{
    return SetDateTime(1899, 12, 30, hour, minute, second);
}

// Forms the whole body of a getter, returns included. The parts are worked out anew at each call,
// so a direct change of the public m_dt shows at once.
#define QRN_DATE_PART(field)                                                                                 \
    Parts p;                                                                                                 \
    if (m_status != valid || !PartsFromDate(m_dt, p))                                                        \
        return -1;                                                                                           \
    return p.field;

int COleDateTime::GetYear() const { QRN_DATE_PART(year) }
int COleDateTime::GetMonth() const { QRN_DATE_PART(month) }
int COleDateTime::GetDay() const { QRN_DATE_PART(day) }
int COleDateTime::GetHour() const { QRN_DATE_PART(hour) }
int COleDateTime::GetMinute() const { QRN_DATE_PART(minute) }
int COleDateTime::GetSecond() const { QRN_DATE_PART(second) }
int COleDateTime::GetDayOfWeek() const { QRN_DATE_PART(dayOfWeek) }
int COleDateTime::GetDayOfYear() const { QRN_DATE_PART(dayOfYear) }

#undef QRN_DATE_PART

std::string COleDateTime::Format(const char* format) const
{
    if (m_status == null)
        return {};
    Parts p;
    if (m_status != valid || !PartsFromDate(m_dt, p))
        return "Invalid DateTime";
    return FormatParts(format ? format : "", p);
}

std::string COleDateTime::Format(DWORD flags) const
{
    if (m_status == null)
        return {};
    Parts p;
    if (m_status != valid || !PartsFromDate(m_dt, p))
        return "Invalid DateTime";
    // Day 0 stands for "no date", so midnight of 1899-12-30 itself also prints as a time unless
    // the date is asked for by flag.
    const bool bareTime = p.year == 1899 && p.month == 12 && p.day == 30;
    const bool midnight = p.hour == 0 && p.minute == 0 && p.second == 0;
    // Tested first, so the time wins when both flags are set.
    if (flags & VAR_TIMEVALUEONLY || (bareTime && !(flags & VAR_DATEVALUEONLY)))
        return FormatParts("%X", p);
    if (flags & VAR_DATEVALUEONLY || midnight)
        return FormatParts("%x", p);
    return FormatParts("%x %X", p);
}

// Takes forms such as "3/15/2008 5:30 pm", "15 Mar 2008", "2008-03-15T10:30", "20080315" and
// "10:30". Text that cannot be read leaves m_dt as it was, while parts out of range reset it to 0
// in SetDateTime.
bool COleDateTime::ParseDateTime(const char* text, DWORD flags)
{
    bool ok = text != nullptr;
    const std::vector<Token> tokens = ok ? Tokenize(text, ok) : std::vector<Token>{};
    ParsedText r;
    if (!ok || tokens.empty() || !ParseTokens(tokens, r)) {
        m_status = invalid;
        return false;
    }
    // The flags act after parsing, so an unreadable date still fails a time-only call. One that is
    // merely out of range does not: "13/45 10:00" passes, since month and day are replaced here.
    if (flags & VAR_TIMEVALUEONLY) {
        r.year = 1899, r.month = 12, r.day = 30;
    }
    if (flags & VAR_DATEVALUEONLY) {
        r.hour = r.minute = r.second = 0;
    }
    return SetDateTime(r.year, r.month, r.day, r.hour, r.minute, r.second) == 0;
}

bool COleDateTime::EarlierOnTheLine(const COleDateTime& other) const
{
    // As doubles -1.75 is less than -1.25, yet it is 18:00 against 06:00 on the same day; on the
    // line they are -0.25 and -0.75. The status plays no part.
    return ToLinear(m_dt) < ToLinear(other.m_dt);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    COleDateTime result;
    if (m_status != valid || span.m_status != COleDateTimeSpan::valid) {
        result.m_status = invalid;
        return result;
    }
    // Adding half a day to -1.25 gives -0.75 + 0.5 = -0.25 on the line, stored as -1.75: 18:00 on
    // the same day. The constructor checks the range again, so a sum outside the supported years
    // is invalid.
    return COleDateTime(FromLinear(ToLinear(m_dt) + span.m_span));
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    return *this + (-span);
}

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span)
{
    return *this = *this + span;
}

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span)
{
    return *this = *this - span;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    // From -1.25 to 0.25 is 0.25 - (-0.75) = 1 day; subtracting the stored values would give 1.5.
    COleDateTimeSpan result(ToLinear(m_dt) - ToLinear(other.m_dt));
    if (m_status != valid || other.m_status != valid)
        result.m_status = COleDateTimeSpan::invalid;
    return result;
}

COleDateTime& COleDateTime::operator=(DATE value)
{
    // Going through the constructor sets the status anew from the value, whatever it was before.
    return *this = COleDateTime(value);
}

// ---- COleDateTimeSpan --------------------------------------------------------

COleDateTimeSpan::COleDateTimeSpan(double days) : m_span(days)
{
    if (!std::isfinite(days))
        m_status = invalid;
}

COleDateTimeSpan::COleDateTimeSpan(long days, int hours, int minutes, int seconds)
{
    SetDateTimeSpan(days, hours, minutes, seconds);
}

void COleDateTimeSpan::SetDateTimeSpan(long days, int hours, int minutes, int seconds)
{
    // The parts are summed without range checks: 36 hours make 1.5 days, and negative parts
    // subtract.
    m_span = static_cast<double>(days) + static_cast<double>(hours) / 24.0 +
             static_cast<double>(minutes) / 1440.0 + static_cast<double>(seconds) / 86400.0;
    m_status = valid;
}

long long COleDateTimeSpan::RoundedSeconds() const
{
    // At the limit, 1e12 days are 8.64e16 seconds, well within a long long. Beyond it, or for NaN
    // and infinity, the cast could be undefined, so the span counts as 0 seconds.
    if (!std::isfinite(m_span) || std::fabs(m_span) > 1e12)
        return 0;
    const double seconds = m_span * kSecondsPerDay;
    // The cast cuts toward zero, so the half has to point away from zero: -1.6 becomes -2.1 and
    // then -2.
    return static_cast<long long>(seconds < 0 ? seconds - 0.5 : seconds + 0.5);
}

double COleDateTimeSpan::GetTotalDays() const { return static_cast<double>(RoundedSeconds() / kSecondsPerDay); }
double COleDateTimeSpan::GetTotalHours() const { return static_cast<double>(RoundedSeconds() / 3600); }
double COleDateTimeSpan::GetTotalMinutes() const { return static_cast<double>(RoundedSeconds() / 60); }
double COleDateTimeSpan::GetTotalSeconds() const { return static_cast<double>(RoundedSeconds()); }
// The remainder keeps the sign in C++: -90061 seconds give -1 day, -1 hour, -1 minute and -1
// second. Only the days are unbounded; the other parts wrap at 24 or 60.
long COleDateTimeSpan::GetDays() const { return static_cast<long>(RoundedSeconds() / kSecondsPerDay); }
long COleDateTimeSpan::GetHours() const { return static_cast<long>(RoundedSeconds() / 3600 % 24); }
long COleDateTimeSpan::GetMinutes() const { return static_cast<long>(RoundedSeconds() / 60 % 60); }
long COleDateTimeSpan::GetSeconds() const { return static_cast<long>(RoundedSeconds() % 60); }

std::string COleDateTimeSpan::Format(const char* format) const
{
    std::string out;
    for (const char* s = format ? format : ""; *s; ++s) {
        // A percent sign at the very end is kept as text, which also keeps the step to the code
        // below from reaching the terminating null.
        if (*s != '%' || s[1] == '\0') {
            out += *s;
            continue;
        }
        char buffer[32];
        switch (*++s) {
        case 'D': std::snprintf(buffer, sizeof buffer, "%ld", GetDays()); break;
        case 'H': std::snprintf(buffer, sizeof buffer, "%02ld", GetHours()); break;
        case 'M': std::snprintf(buffer, sizeof buffer, "%02ld", GetMinutes()); break;
        case 'S': std::snprintf(buffer, sizeof buffer, "%02ld", GetSeconds()); break;
        case '%': std::snprintf(buffer, sizeof buffer, "%%"); break;
        default: std::snprintf(buffer, sizeof buffer, "%%%c", *s); break;
        }
        out += buffer;
    }
    return out;
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    // The constructor marks a sum that has run to infinity as invalid; the test below adds the
    // operands' status, and a null operand also gives invalid.
    COleDateTimeSpan result(m_span + other.m_span);
    if (m_status != valid || other.m_status != valid)
        result.m_status = invalid;
    return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const
{
    return *this + (-other);
}

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    COleDateTimeSpan result(-m_span);
    // Copied so that a null span stays null when negated; the constructor alone would make it
    // valid.
    result.m_status = m_status;
    return result;
}

COleDateTimeSpan& COleDateTimeSpan::operator+=(const COleDateTimeSpan& other)
{
    return *this = *this + other;
}

COleDateTimeSpan& COleDateTimeSpan::operator-=(const COleDateTimeSpan& other)
{
    return *this = *this - other;
}
