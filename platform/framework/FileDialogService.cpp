/*
 * Turns filter strings into labelled pattern lists, completes file names, and plays back prepared
 * dialog answers in the order they were added.
 */
#include "platform/framework/FileDialogService.h"

#include <filesystem>

namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        // Empty parts are kept, so "a||" gives "a", "" and "", and an empty text gives one empty
        // part.
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

std::vector<FileFilter> ParseFileFilter(const std::string& filter)
{
    std::vector<FileFilter> filters;
    const std::vector<std::string> parts = Split(filter, '|');
    // Reads label and patterns in pairs: "Books|*.qrn||" splits into four parts, the first two
    // make a filter and the empty pair at i = 2 ends the loop.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty())
            break; // the "||" ending
        FileFilter f{parts[i], {}};
        for (auto& pattern : Split(parts[i + 1], ';'))
            if (!pattern.empty())
                f.patterns.push_back(pattern);
        filters.push_back(std::move(f));
    }
    return filters;
}

std::string ApplyDefaultExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty() || path.empty())
        return path;
    // Looks at the last path component alone: "a.b/book" with "qrn" becomes "a.b/book.qrn", while
    // "book.v2" stays as it is.
    if (std::filesystem::path(path).has_extension())
        return path;
    return path + "." + extension;
}

ScriptedFileDialog& ScriptedFileDialog::Answer(std::optional<std::string> path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_script.push_back(std::move(path));
    return *this;
}

std::optional<std::string> ScriptedFileDialog::Choose(const FileDialogRequest& request)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.push_back(request);
    if (m_script.empty())
        return std::nullopt;
    auto answer = std::move(m_script.front());
    m_script.pop_front();
    return answer;
}

std::vector<FileDialogRequest> ScriptedFileDialog::Requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}
