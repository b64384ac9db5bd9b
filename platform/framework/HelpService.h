// Help topics by context number. Each topic is a page: by default a local
// file "<folder>/<number>.html"; the shell may install its own mapping
// (for example to pages of a web site). The page opens in the browser.
#pragma once

#include "platform/core/WinTypes.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QWidget;

class IHelp {
public:
    virtual ~IHelp() = default;
    // False when the context has no page or the page could not be opened.
    virtual bool ShowContext(DWORD contextId) = 0;
    // The page address of a context; nullopt when there is none or the
    // service does not tell.
    virtual std::optional<std::string> TopicUrl(DWORD /*contextId*/) const { return std::nullopt; }
};

// Shows the help of a context; when its page exists but cannot be opened, a
// box over `owner` tells so and shows the page's address.
bool ShowHelpTopic(DWORD contextId, QWidget* owner);

class TopicHelp : public IHelp {
public:
    using Resolver = std::function<std::optional<std::string>(DWORD contextId)>;

    // Local pages in `folder` (none when empty).
    explicit TopicHelp(std::string folder = {});
    void SetResolver(Resolver resolver);
    // The page address of a context; nullopt when there is none.
    std::optional<std::string> TopicUrl(DWORD contextId) const override;
    bool ShowContext(DWORD contextId) override;

private:
    mutable std::mutex m_lock;
    std::string m_folder;
    Resolver m_resolver;
};

class RecordingHelp : public IHelp {
public:
    bool ShowContext(DWORD contextId) override;
    std::vector<DWORD> Contexts() const;

private:
    mutable std::mutex m_lock;
    std::vector<DWORD> m_contexts;
};
