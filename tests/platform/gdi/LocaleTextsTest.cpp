/*
 * Checks the built-in English date and time texts, the picture strings they are formatted with,
 * and the service that hands them out. The formatting tests work on their own EnglishLocaleTexts;
 * the last one swaps the shared service, and so has to leave a usable one behind.
 */
#include "platform/gdi/LocaleTexts.h"

#include <gtest/gtest.h>

using gdi::EnglishLocaleTexts;

TEST(LocaleTexts, EnglishNames)
{
    const EnglishLocaleTexts en;
    EXPECT_EQ(en.AbbrevMonthName(1), "Jan");
    EXPECT_EQ(en.AbbrevMonthName(3), "Mar");
    EXPECT_EQ(en.MonthName(12), "December");
    // Months and days count from 1, with Sunday as day 1; numbers outside the range give an empty
    // name.
    EXPECT_EQ(en.AbbrevDayName(1), "Sun");
    EXPECT_EQ(en.AbbrevDayName(2), "Mon");
    EXPECT_EQ(en.DayName(7), "Saturday");
    EXPECT_EQ(en.AbbrevMonthName(0), "");
    EXPECT_EQ(en.AbbrevMonthName(13), "");
    EXPECT_EQ(en.AbbrevDayName(8), "");
}

TEST(LocaleTexts, ShortDateAndTimeFormats)
{
    const EnglishLocaleTexts en;
    EXPECT_EQ(en.FormatShortDate(2011, 1, 4), "1/4/2011");
    EXPECT_EQ(en.FormatTime(14, 5, 9, true), "2:05:09 PM");
    EXPECT_EQ(en.FormatTime(14, 5, 9, false), "2:05 PM");
    // Hour 0 is shown as 12 on the twelve-hour clock.
    EXPECT_EQ(en.FormatTime(0, 30, 0, false), "12:30 AM");
    EXPECT_EQ(en.TimePictureWithoutSeconds(), "h:mm tt");
}

TEST(LocaleTexts, PicturesCoverEveryField)
{
    const EnglishLocaleTexts en;
    // 2011-01-03 was a Monday (day 2).
    EXPECT_EQ(en.FormatPicture("ddd, yyyy-MMM-dd", 2011, 1, 3, 0, 0, 0, 2), "Mon, 2011-Jan-03");
    EXPECT_EQ(en.FormatPicture("dddd d MMMM yy", 2011, 1, 3, 0, 0, 0, 2), "Monday 3 January 11");
    EXPECT_EQ(en.FormatPicture("HH:mm:ss t", 2011, 1, 3, 9, 7, 5, 2), "09:07:05 A");
    // Quoted text is copied as it stands, and a doubled quote inside it gives one apostrophe.
    EXPECT_EQ(en.FormatPicture("'at' h 'o''clock'", 2011, 1, 3, 15, 0, 0, 2), "at 3 o'clock");
}

TEST(LocaleTexts, QtFormatsBecomePictures)
{
    EXPECT_EQ(gdi::PictureFromQtFormat("M/d/yy"), "M/d/yy");
    // Qt's AP becomes tt, while its time zone mark t is dropped with the blank before it.
    EXPECT_EQ(gdi::PictureFromQtFormat("h:mm:ss AP t"), "h:mm:ss tt");
    EXPECT_EQ(gdi::PictureFromQtFormat("HH:mm:ss.zzz"), "HH:mm:ss.");
    EXPECT_EQ(gdi::PictureFromQtFormat("dd.MM.yyyy"), "dd.MM.yyyy");
}

TEST(LocaleTexts, TheServiceCanBeReplaced)
{
    class Fixed : public EnglishLocaleTexts {
    public:
        // FormatShortDate goes through this virtual, so overriding the picture alone changes the
        // output.
        std::string ShortDatePicture() const override { return "yyyy-MM-dd"; }
    };
    gdi::SetLocaleTexts(std::make_shared<Fixed>());
    EXPECT_EQ(gdi::GetLocaleTexts()->FormatShortDate(2011, 1, 4), "2011-01-04");
    gdi::SetLocaleTexts(std::make_shared<EnglishLocaleTexts>());
    EXPECT_EQ(gdi::GetLocaleTexts()->FormatShortDate(2011, 1, 4), "1/4/2011");
    // Null must still leave a service that knows its names, so callers can use the pointer
    // unchecked.
    gdi::SetLocaleTexts(nullptr);
    EXPECT_FALSE(gdi::GetLocaleTexts()->AbbrevMonthName(3).empty());
}
