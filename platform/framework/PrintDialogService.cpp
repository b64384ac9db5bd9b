/*
 * Answers both kinds of dialog from one queue of prepared replies, taken in call order, and leaves
 * the printer and page range as the caller passed them.
 */
#include "platform/framework/PrintDialogService.h"

ScriptedPrintDialog& ScriptedPrintDialog::Answer(bool accept)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_script.push_back(accept);
    return *this;
}

bool ScriptedPrintDialog::Next(Kind kind)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Logged before the script is checked, so a request that finds no reply and counts as
    // cancelled is still listed.
    m_requests.push_back(kind);
    if (m_script.empty())
        return false;
    const bool answer = m_script.front();
    m_script.pop_front();
    return answer;
}

bool ScriptedPrintDialog::Print(QPrinter&, PrintRequest&, QWidget*)
{
    return Next(Kind::Print);
}

bool ScriptedPrintDialog::PageSetup(QPrinter&, QWidget*)
{
    return Next(Kind::PageSetup);
}

std::vector<ScriptedPrintDialog::Kind> ScriptedPrintDialog::Requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}
