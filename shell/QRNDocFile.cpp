// The book's file commands: a new book, opening one through the open dialog,
// saving under its path or a new one, and the question before a modified book
// is closed or replaced.
#include "shell/QRNDoc.h"

#include "foundation/Log.h"
#include "platform/framework/FileDialogService.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"

#include <filesystem>

namespace {

// Pairs of shown text and pattern, parted by single bars and closed by a double one.
constexpr const char* kBookFilter = "QRNKV Files (*.QRNKV)|*.QRNKV|All Files (*.*)|*.*||";
constexpr const char* kBookExtension = "QRNKV";
constexpr const char* kUntitled = "Untitled";

FileDialogRequest BookDialog(bool save, const std::string& path)
{
    FileDialogRequest request;
    request.save = save;
    request.title = save ? "Save As" : "Open";
    request.initialPath = path;
    request.filter = kBookFilter;
    request.defaultExtension = kBookExtension;
    return request;
}

} // namespace

// While a book is read, written or reset no other book may start: the
// commands that would switch or write it are refused quietly.
bool QRNDoc::RefusedWhileBusy(const char* command) const
{
    if (!m_busy)
        return false;
    QRN_LOG_DEBUG("QRNDoc::%s refused while the book is being read or written\n", command);
    return true;
}

// Does not ask about unsaved changes, so a caller must run SaveModified first, as OnFileNew does;
// otherwise the modified flag is cleared and the changes are gone.
bool QRNDoc::OnNewDocument()
{
    if (RefusedWhileBusy("OnNewDocument"))
        return false;
    if (m_chartsLoading) {
        MessageBox("A book cannot be created or opened while charts are loading.\n", "Charts Loading...", MB_OK);
        return false;
    }
    m_pathName.clear();
    SetModifiedFlag(false);
    return ResetBook(false);
}

// True means the caller may close or replace the book: it was unmodified, was saved, or the user
// answered No and gives up the changes.
bool QRNDoc::SaveModified()
{
    if (!IsModified())
        return true;
    const std::string name =
        m_pathName.empty() ? std::string(kUntitled) : std::filesystem::path(m_pathName).filename().string();
    const int answer = MessageBox("Save changes to " + name + "?", "QRN KV", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL) {
        m_closeAllowed = false;
        return false;
    }
    // A save that fails, or a Save As dialog that is cancelled, counts like Cancel, so the changes
    // are not lost. m_closeAllowed is lowered in both cases.
    if (answer == IDYES && !OnFileSave()) {
        m_closeAllowed = false;
        return false;
    }
    return true;
}

bool QRNDoc::OnFileNew()
{
    if (RefusedWhileBusy("OnFileNew"))
        return false;
    return SaveModified() && OnNewDocument();
}

// A cancelled dialog gives no path and ends here. The busy and loading checks and the question
// about changes are left to OpenDocumentFile.
bool QRNDoc::OnFileOpen()
{
    const std::optional<std::string> path = Services::FileDialog().Choose(BookDialog(false, m_pathName));
    return path && OpenDocumentFile(*path);
}

bool QRNDoc::OpenDocumentFile(const std::string& path)
{
    if (RefusedWhileBusy("OpenDocumentFile"))
        return false;
    if (m_chartsLoading) {
        MessageBox("A book cannot be created or opened while charts are loading.\n", "Charts Loading...", MB_OK);
        return false;
    }
    // The order matters: the old book is saved before OpenBook can replace it. The busy scope of
    // that save has ended by then, so OpenBook can enter its own.
    return SaveModified() && OpenBook(path);
}

bool QRNDoc::OnFileSave()
{
    if (RefusedWhileBusy("OnFileSave"))
        return false;
    // The path is empty for a new book, and also after OpenBook has read one with skipped records
    // of an older version.
    if (m_pathName.empty())
        return OnFileSaveAs();
    return SaveBook(m_pathName);
}

bool QRNDoc::OnFileSaveAs()
{
    if (RefusedWhileBusy("OnFileSaveAs"))
        return false;
    std::string proposed = m_pathName;
    // A book without a path is proposed as "Untitled.QRNKV", with the folder and a slash in front
    // if m_bookFolder is set and gives a folder that is not empty.
    if (proposed.empty()) {
        proposed = std::string(kUntitled) + "." + kBookExtension;
        if (const std::string folder = m_bookFolder ? m_bookFolder() : std::string(); !folder.empty())
            proposed = folder + "/" + proposed;
    }
    const std::optional<std::string> path = Services::FileDialog().Choose(BookDialog(true, proposed));
    if (!path)
        return false;
    QRN_LOG_DEBUG("QRNDoc::OnFileSaveAs %s\n", path->c_str());
    // The path comes from the user's choice, so the extension is seen to before saving; SaveBook
    // then makes the result the document's path.
    return SaveBook(ApplyDefaultExtension(*path, kBookExtension));
}
