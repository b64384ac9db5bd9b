// Questions the book asks with a remembered answer ("Don't ask me again"):
// the widget floor answers them with its template message box; the default
// here shows a plain box and only honours an answer remembered earlier.
#pragma once

#include "platform/core/WinTypes.h"

#include <string>

// The bit of a result given with "Don't ask me again" ticked.
constexpr int kRememberedAnswerBit = 0x01000000;
// The type bit that asks for the check box and the remembered answer.
constexpr UINT kAskWithRememberedAnswer = 0x01000000;

class BookQuestions {
public:
    virtual ~BookQuestions() = default;
    // The pressed button (IDYES ...), with kRememberedAnswerBit when ticked.
    virtual int Ask(const std::string& text, const std::string& caption, UINT type, int helpContext,
                    const std::string& key) = 0;
};

class PlainBookQuestions : public BookQuestions {
public:
    int Ask(const std::string& text, const std::string& caption, UINT type, int helpContext,
            const std::string& key) override;
};

// The questions of every book that has none of its own: the widget floor
// installs its template message box when the program starts; null puts the
// plain boxes back.
void InstallBookQuestions(BookQuestions* questions);
BookQuestions& InstalledBookQuestions();

// The answer stored under the key ("%08X"), when it carries the remembered bit; 0 otherwise.
int RememberedAnswer(const std::string& key);
