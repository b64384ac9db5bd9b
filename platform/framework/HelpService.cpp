/*
 * Maps a help context number to a page address and opens it through the URL service. ShowHelpTopic
 * tries the installed help service first and asks it for the address only after a failure, to show
 * it to the user.
 */
#include "platform/framework/HelpService.h"

#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "platform/framework/UrlOpener.h"

#include <QUrl>

#include <filesystem>

TopicHelp::TopicHelp(std::string folder) : m_folder(std::move(folder)) {}

void TopicHelp::SetResolver(Resolver resolver)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_resolver = std::move(resolver);
}

std::optional<std::string> TopicHelp::TopicUrl(DWORD contextId) const
{
    // Copies are taken so that the resolver runs without the lock and may call SetResolver itself.
    Resolver resolver;
    std::string folder;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        resolver = m_resolver;
        folder = m_folder;
    }
    // An installed resolver decides alone: its nullopt does not lead to the folder lookup.
    if (resolver)
        return resolver(contextId);
    if (folder.empty())
        return std::nullopt;
    const std::string page = folder + "/" + std::to_string(contextId) + ".html";
    std::error_code error;
    // With the error code, a failed check counts as no page instead of throwing.
    if (!std::filesystem::is_regular_file(page, error))
        return std::nullopt;
    return QUrl::fromLocalFile(QString::fromStdString(page)).toString().toStdString();
}

bool TopicHelp::ShowContext(DWORD contextId)
{
    const auto url = TopicUrl(contextId);
    return url && Services::Urls().OpenUrl(*url);
}

bool RecordingHelp::ShowContext(DWORD contextId)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_contexts.push_back(contextId);
    return true;
}

std::vector<DWORD> RecordingHelp::Contexts() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_contexts;
}

bool ShowHelpTopic(DWORD contextId, QWidget* owner)
{
    IHelp& help = Services::Help();
    if (help.ShowContext(contextId))
        return true;
    if (const auto address = help.TopicUrl(contextId))
        MessageBox(UnopenedPageText(*address), "Cannot Open Page", MB_OK | MB_ICONINFORMATION, owner);
    return false;
}
