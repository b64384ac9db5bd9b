/*
 * Routes the book's questions to one process-wide box, or to a plain one while none is installed.
 * The installed box is not owned here, so it must live as long as questions may be asked.
 */
#include "shell/BookQuestions.h"

#include "foundation/PreferenceStore.h"
#include "platform/framework/MessageBoxService.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<BookQuestions*> g_installed{nullptr};

} // namespace

void InstallBookQuestions(BookQuestions* questions)
{
    g_installed.store(questions);
}

BookQuestions& InstalledBookQuestions()
{
    static PlainBookQuestions plain;
    BookQuestions* installed = g_installed.load();
    return installed ? *installed : plain;
}

int RememberedAnswer(const std::string& key)
{
    if (key.empty())
        return 0;
    std::string stored;
    GetPrefString(key, stored);
    // Empty or non-hex text parses to 0 and counts as no answer. "01000006" comes back as
    // 0x01000006, bit included, so a caller masks the bit to get the button.
    const unsigned long value = std::strtoul(stored.c_str(), nullptr, 16);
    return (value & kRememberedAnswerBit) ? static_cast<int>(value) : 0;
}

int PlainBookQuestions::Ask(const std::string& text, const std::string& caption, UINT type, int,
                            const std::string& key)
{
    if (type & kAskWithRememberedAnswer) {
        if (const int remembered = RememberedAnswer(key))
            return remembered;
    }
    return MessageBox(text, caption, type & 0xFFFFu);
}
