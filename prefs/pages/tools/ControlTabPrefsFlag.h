// The settings page of the flag tool: the pictures of the flag folder (the
// data folder's "Flags"), a click giving the tool the picture; pictures are
// imported into the folder and deleted from it; the user's default picture
// is the setting "TOOL_PATH".
#pragma once

#include "controls/CScrollDialog.h"
#include "prefs/HostedPage.h"
#include "prefs/PrefsBook.h"
#include "prefs/ToolPolicy.h"

#include <string>
#include <vector>

class PictureList;
class QPushButton;

namespace prefs {

class ControlTabPrefsFlag : public CScrollDialog, public HostedPage {
public:
    static constexpr int kList = 1209;
    static constexpr int kImport = 1210;
    static constexpr int kHelp = 1212;
    static constexpr int kDeleteCommand = 34035;

    explicit ControlTabPrefsFlag(BookSource book);
    ~ControlTabPrefsFlag() override;

    bool Create(int templateId, QWidget* parent) override;
    QWidget* Window() override { return m_list ? this : nullptr; }
    void LoadSettings(int arg) override;
    void LoadFactoryDefaults() override;
    void LoadMyDefaults() override;
    void SaveAsMyDefaults() override;
    void ApplyToAll() override;
    void RefreshFlagFiles() override;

    // The list's items from the folder; the current picture is selected.
    void FillFlagList(const std::string& folder);
    // A click on the list's selected item.
    void OnListClick();
    // "Delete" of the list's menu: the selected picture, inside the flag folder only.
    void OnDelete();
    // "Import Image...": a picture copied into the flag folder.
    void OnImport();

    PictureList* List() const { return m_list; }
    QPushButton* ImportButton() const { return m_import; }
    const std::string& CurrentPicture() const { return m_current; }
    // The full paths of the listed pictures, by row.
    const std::vector<std::string>& Files() const { return m_files; }
    void SelectRow(int row);

    // Whether a file name names a picture the list shows, by its extension:
    // the kinds a flag can show (bitmaps, GIF, JPEG).
    static bool IsPictureName(const std::string& name);

private:
    void LoadSettings();
    std::string SelectedPath() const;
    DrawingTool* Target(Op op) const;
    void Redraw() const;

    BookSource m_book;
    ToolPolicy m_policy;
    PictureList* m_list = nullptr;
    QPushButton* m_import = nullptr;
    std::string m_current;
    std::vector<std::string> m_files;
};

} // namespace prefs
