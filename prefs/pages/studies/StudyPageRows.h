// The study kinds the indicator list shows a page for: names, page class,
// dialog, key suffix and the text of the box shown when the page's window
// cannot be created. Kind 25 (ribbon) is served by the ribbon page.
#pragma once

#include <span>
#include <string>

namespace prefs {

struct StudyPageRow {
    int kind;
    const char* shortName;
    const char* longName;
    const char* className;
    int templateId;
    int widthDlu;
    int heightDlu;
    const char* suffix;       // the study's preference keys end in it
    const char* failureText;  // the creation-failure box's text
};

constexpr int kStudyPageKinds = 26;  // kinds 0 to 25
constexpr int kRibbonKind = 25;

// The 26 rows by kind.
std::span<const StudyPageRow> StudyPageRows();
// The row of a kind; null outside 0 to 25.
const StudyPageRow* StudyPageOfKind(int kind);

// A study key: the prefix followed by the kind's suffix.
std::string StudyKeyName(const char* prefix, int kind);

} // namespace prefs
