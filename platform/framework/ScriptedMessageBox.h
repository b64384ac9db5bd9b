// Message boxes for tests: answers come from a script, every box shown is
// recorded (caption, text, type), and a box nobody scripted is a failure,
// reported through the failure handler. The default handler throws
// UnscriptedMessageBox, which fails the test that showed the box.
#pragma once

#include "platform/framework/MessageBoxService.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

class UnscriptedMessageBox : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct MessageBoxRecord {
    std::string caption;
    std::string text;
    UINT type = 0;
};

class ScriptedMessageBox : public IMessageBox {
public:
    using FailureHandler = std::function<void(const std::string& description)>;

    explicit ScriptedMessageBox(FailureHandler onFailure = {});

    // The next box gets `result`, whatever it says.
    ScriptedMessageBox& Answer(int result);
    // The next box must have this caption and gets `result`.
    ScriptedMessageBox& AnswerCaption(const std::string& caption, int result);

    int Show(const MessageBoxRequest& request) override;

    std::vector<MessageBoxRecord> Shown() const;
    std::size_t ShownCount() const;
    std::size_t AnswersLeft() const;

private:
    struct Step {
        std::optional<std::string> caption;
        int result;
    };
    void Fail(const std::string& description);

    FailureHandler m_onFailure;
    mutable std::mutex m_lock;
    std::deque<Step> m_script;
    std::vector<MessageBoxRecord> m_shown;
};
