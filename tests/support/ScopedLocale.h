// A user's locale for the length of a scope. The tests run in the locale they
// are started in, as the program does; a test that needs a fixed one (date
// texts compared with English, numbers tried in German) sets it with this, and
// the locale before comes back when the scope ends.
//
// With LC_ALL both the C library's locale (what printf and strtod would use)
// and Qt's default locale (what the widgets show) change, as they are when the
// program is started under that locale; with one category only the C library's.
#pragma once

#include <QLocale>
#include <QString>

#include <clocale>
#include <string>

namespace qrn::test {

// The locales the tests try numbers in: the plain one and two that write a
// decimal comma (scripts/setup.sh --tests generates them).
inline const char* const kNumberLocales[] = {"C", "de_DE.UTF-8", "fr_FR.UTF-8"};

class ScopedLocale {
public:
    explicit ScopedLocale(const std::string& name, int category = LC_ALL) : m_category(category)
    {
        if (const char* before = std::setlocale(category, nullptr))
            m_before = before;
        m_ok = std::setlocale(category, name.c_str()) != nullptr;
        if (m_ok && category == LC_ALL) {
            m_qtBefore = QLocale();
            m_qtChanged = true;
            // Qt's name of a locale has no code set: "de_DE", not "de_DE.UTF-8".
            QLocale::setDefault(QLocale(QString::fromStdString(name.substr(0, name.find('.')))));
        }
    }
    ~ScopedLocale()
    {
        if (!m_before.empty())
            std::setlocale(m_category, m_before.c_str());
        if (m_qtChanged)
            QLocale::setDefault(m_qtBefore);
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // Whether the system has the locale (when not, nothing changed).
    bool Ok() const { return m_ok; }

private:
    int m_category;
    std::string m_before;
    bool m_ok = false;
    bool m_qtChanged = false;
    QLocale m_qtBefore;
};

} // namespace qrn::test
