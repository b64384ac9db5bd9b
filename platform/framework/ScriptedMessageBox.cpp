/*
 * Plays message boxes from a queue of prepared answers. Answer and AnswerCaption append steps;
 * Show records the box, takes the front step and returns its result. A missing step or a different
 * caption goes to Fail, which calls the handler or, without one, throws.
 */
#include "platform/framework/ScriptedMessageBox.h"

ScriptedMessageBox::ScriptedMessageBox(FailureHandler onFailure) : m_onFailure(std::move(onFailure)) {}

ScriptedMessageBox& ScriptedMessageBox::Answer(int result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_script.push_back({std::nullopt, result});
    return *this;
}

ScriptedMessageBox& ScriptedMessageBox::AnswerCaption(const std::string& caption, int result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_script.push_back({caption, result});
    return *this;
}

int ScriptedMessageBox::Show(const MessageBoxRequest& request)
{
    // The step is taken out so that the lock is released before Fail runs; a handler that calls
    // Shown or AnswersLeft would otherwise block on the same non-recursive mutex.
    std::optional<Step> step;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_shown.push_back({request.caption, request.text, request.type});
        if (!m_script.empty()) {
            step = m_script.front();
            m_script.pop_front();
        }
    }
    const std::string shown = "caption \"" + request.caption + "\", text \"" + request.text + "\"";
    if (!step) {
        Fail("unscripted message box: " + shown);
        return MessageBoxEscapeResult(request.type);
    }
    // The step is already used up here, so after a wrong caption the next box gets the following
    // step.
    if (step->caption && *step->caption != request.caption) {
        Fail("message box with the wrong caption (expected \"" + *step->caption + "\"): " + shown);
        return MessageBoxEscapeResult(request.type);
    }
    return step->result;
}

void ScriptedMessageBox::Fail(const std::string& description)
{
    if (m_onFailure)
        m_onFailure(description);
    else
        throw UnscriptedMessageBox(description);
}

std::vector<MessageBoxRecord> ScriptedMessageBox::Shown() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_shown;
}

std::size_t ScriptedMessageBox::ShownCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_shown.size();
}

std::size_t ScriptedMessageBox::AnswersLeft() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_script.size();
}
