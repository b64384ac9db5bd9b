// File open and save dialogs, and a scripted stand-in for tests that records
// each request and answers from its script (Cancel when the script is empty).
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QWidget;

struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string initialPath; // folder, or folder and file name
    // Filter in the form "Books (*.qrn)|*.qrn|All Files (*.*)|*.*||".
    std::string filter;
    std::string defaultExtension; // without the dot; added when the name has none
    bool promptOverwrite = true;  // save only
    bool mustExist = true;        // open only
    QWidget* owner = nullptr;
};

struct FileFilter {
    std::string label;
    std::vector<std::string> patterns;
};

// Splits a "label|patterns|label|patterns||" filter; patterns are separated
// by ";". Incomplete trailing pairs are ignored.
std::vector<FileFilter> ParseFileFilter(const std::string& filter);

// Adds ".ext" to a chosen path that has no extension of its own.
std::string ApplyDefaultExtension(const std::string& path, const std::string& extension);

class IFileDialog {
public:
    virtual ~IFileDialog() = default;
    // The chosen path, or nullopt when the user cancelled.
    virtual std::optional<std::string> Choose(const FileDialogRequest& request) = 0;
};

class ScriptedFileDialog : public IFileDialog {
public:
    ScriptedFileDialog& Answer(std::optional<std::string> path);
    std::optional<std::string> Choose(const FileDialogRequest& request) override;
    std::vector<FileDialogRequest> Requests() const;

private:
    mutable std::mutex m_lock;
    std::deque<std::optional<std::string>> m_script;
    std::vector<FileDialogRequest> m_requests;
};
