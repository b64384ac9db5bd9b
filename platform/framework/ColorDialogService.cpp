/*
 * Plays back queued answers in place of a colour dialog and records the initial colour of each
 * request.
 */
#include "platform/framework/ColorDialogService.h"

ScriptedColorDialog& ScriptedColorDialog::Answer(std::optional<COLORREF> colour)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_script.push_back(colour);
    return *this;
}

std::optional<COLORREF> ScriptedColorDialog::Choose(COLORREF initial, QWidget*)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.push_back(initial);
    // With no answers left, the request counts as cancelled, though it is already recorded.
    if (m_script.empty())
        return std::nullopt;
    auto answer = m_script.front();
    m_script.pop_front();
    return answer;
}

std::vector<COLORREF> ScriptedColorDialog::Requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}
