/*
 * Lists the pictures of the flag folder and puts the one clicked on the flag tool. The page builds
 * its own widgets instead of using a control table, and leaves finding the tool, marking changes,
 * redrawing and Apply To All to m_policy. FillFlagList keeps m_files and the list rows in the same
 * order, so a row number indexes both; SelectRow and SelectedPath depend on that. m_current is the
 * path selected again after a refill. Import and delete change the folder and then refill the list
 * from disk.
 */
#include "prefs/pages/tools/ControlTabPrefsFlag.h"

#include "controls/PictureList.h"
#include "foundation/PreferenceStore.h"
#include "platform/framework/FileDialogService.h"
#include "platform/framework/HelpService.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "platform/framework/TextCodec.h"
#include "prefs/ToolPages.h"
#include "tools/DrawingTool_Rectangle.h"
#include "tools/FlagPictures.h"
#include "tools/ToolType.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace prefs {

namespace {

constexpr const char* kPathKey = "TOOL_PATH";
constexpr const char* kImportTitle = "Select graphics file to import";
// Only the kinds of picture a flag can show (no Windows metafiles, which the
// picture reader cannot draw).
constexpr const char* kImportFilter =
    "All Graphics Formats |*.BMP;*.RLE;*.DIB;*.GIF;*.JPG;*.JPEG|Bitmap Files "
    "(*.BMP;*.RLE;*.DIB)|*.BMP;*.RLE;*.DIB|Graphics Interchange Format (*.GIF)|*.GIF|Joint Picture Experts "
    "Group (*.JPG;*.JPEG)|*.JPG;*.JPEG|All Files (*.*)|*.*||";
constexpr const char* kDeleteText = "Warning! This will delete this flag file form the directory.\nDo you wish to continue?\n";
constexpr const char* kDeleteCaption = "Deleting File";

// Gives null for a null tool, another tool type or another class, so callers need just one test.
// The type is checked as well because the class alone does not prove that the tool is a flag.
DrawingTool_Rectangle* AsFlag(DrawingTool* tool)
{
    return tool && tool->GetToolType() == TOOL_FLAG ? dynamic_cast<DrawingTool_Rectangle*>(tool) : nullptr;
}

// Every flag tool the page's Apply To All reaches, the target too, takes the
// target's picture.
ToolPageExtras FlagExtras()
{
    ToolPageExtras extras;
    extras.scope = ApplyScope::Everything;
    extras.applyToAll = [](const DrawingTool& from, DrawingTool& to) {
        const auto* source = dynamic_cast<const DrawingTool_Rectangle*>(&from);
        DrawingTool_Rectangle* flag = AsFlag(&to);
        if (!source || !flag)
            return;
        // The path is set before the picture is loaded, the order kept wherever this page changes
        // a picture.
        flag->SetPicturePath(source->GetPicturePath());
        flag->LoadFlagPicture();
    };
    return extras;
}

// Copies source to target through a temporary file beside the target, so a
// failed copy leaves the old file as it was.
bool CopyReplacing(const fs::path& source, const fs::path& target, std::string& error)
{
    std::error_code ec;
    // A temporary in the same folder lets the rename replace the target without copying between
    // file systems. For flag.bmp it is flag.bmp.importing, an extension IsPictureName rejects, so
    // a leftover is not listed.
    const fs::path temporary = target.parent_path() / (target.filename().string() + ".importing");
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec);
    // The rename runs only after a full copy, and ec then holds the error of whichever step
    // failed.
    if (!ec)
        fs::rename(temporary, target, ec);
    if (ec) {
        // The clean-up has its own error code so that it cannot overwrite the one reported below.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        error = ec.message();
        return false;
    }
    return true;
}

} // namespace

// Members are initialised in declaration order, so m_book must be declared before m_policy: it
// copies book, which m_policy then moves from.
ControlTabPrefsFlag::ControlTabPrefsFlag(BookSource book)
    : CScrollDialog(nullptr), m_book(book), m_policy(std::move(book), TOOL_FLAG, FlagExtras())
{
    setObjectName(QStringLiteral("ControlTabPrefsFlag"));
    // The page starts from the path kept by SaveAsMyDefaults, or from the first flag picture if
    // none is kept.
    GetPrefString(kPathKey, m_current);
    if (m_current.empty())
        m_current = FirstFlagPicture();
}

ControlTabPrefsFlag::~ControlTabPrefsFlag() = default;

bool ControlTabPrefsFlag::Create(int, QWidget* parent)
{
    // m_list also marks the page as built: a second call skips the widgets and the new parent, and
    // just hides the page and refills the list.
    if (!m_list) {
        setParent(parent, Qt::Widget);
        // The controls stand in a scroll area filling the page: in a pane
        // shorter than they need, the area scrolls rather than squeezing
        // the buttons below the height of their texts.
        auto* area = new QScrollArea(this);
        area->setObjectName(QStringLiteral("FlagPageArea"));
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget(area);
        area->setWidget(content);
        auto* page = new QVBoxLayout(this);
        page->setContentsMargins(0, 0, 0, 0);
        page->addWidget(area);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(6, 6, 6, 6);
        auto* top = new QHBoxLayout;
        auto* help = new QPushButton(QStringLiteral("Help"), content);
        help->setObjectName(QStringLiteral("ctl_%1").arg(kHelp));
        // Without this, Enter in a surrounding dialog could press the button.
        help->setAutoDefault(false);
        top->addWidget(help);
        top->addStretch();
        column->addLayout(top);
        // The title with its separator line beside it, as on the other pages.
        auto* heading = new QHBoxLayout;
        heading->addWidget(new QLabel(QString::fromUtf8(ToolPageOfKind(TOOL_FLAG)->title), content));
        auto* line = new QFrame(content);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        heading->addWidget(line, 1);
        column->addLayout(heading);
        m_import = new QPushButton(QStringLiteral("Import Image..."), content);
        m_import->setObjectName(QStringLiteral("ctl_%1").arg(kImport));
        m_import->setAutoDefault(false);
        column->addWidget(m_import, 0, Qt::AlignRight);
        m_list = new PictureList(content);
        m_list->setObjectName(QStringLiteral("ctl_%1").arg(kList));
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->setContextMenuPolicy(Qt::CustomContextMenu);
        m_list->InitColumns();
        column->addWidget(m_list, 1);

        connect(help, &QPushButton::clicked, this, [this] { ShowHelpTopic(ToolPageOfKind(TOOL_FLAG)->helpContext, this); });
        connect(m_import, &QPushButton::clicked, this, [this] { OnImport(); });
        // The signal comes from a mouse click, not from a changed selection, so SelectRow can move
        // the selection without writing to the tool.
        connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex&) { OnListClick(); });
        connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            PrefsBook* book = m_book ? m_book() : nullptr;
            if (!book)
                return;
            QMenu menu(this);
            QAction* remove = menu.addAction(QStringLiteral("Delete"));
            remove->setData(kDeleteCommand);
            // The point is in viewport coordinates, so it is mapped from the viewport. A dismissed
            // menu returns null and deletes nothing.
            if (menu.exec(m_list->viewport()->mapToGlobal(at)) == remove)
                OnDelete();
        });
    }
    hide();
    // This runs on repeated calls too, so the list follows the folder each time.
    FillFlagList(GetFlagFolder());
    return true;
}

bool ControlTabPrefsFlag::IsPictureName(const std::string& name)
{
    // Windows metafiles (.wmf, .emf) are not listed: the picture reader
    // refuses them, so such a flag could only show the built-in picture.
    static const char* const kExtensions[] = {".bmp", ".rle", ".dib", ".gif", ".jpg", ".jpeg"};
    // The extension is compared in lower case, so Flag.JPG passes as .jpg, while a name without an
    // extension is refused.
    std::string extension = fs::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(std::begin(kExtensions), std::end(kExtensions), extension) != std::end(kExtensions);
}

void ControlTabPrefsFlag::FillFlagList(const std::string& folder)
{
    if (!m_list)
        return;
    m_list->DeleteAllItemRecords();
    m_files.clear();
    // Joining an empty name adds the trailing separator, so the prefix ends where the file name
    // begins.
    m_list->SetFolderPrefix((fs::path(folder) / "").string());
    std::error_code ec;
    // The error codes keep a missing or unreadable folder from throwing: the loop ends and the
    // list shows what was found so far, perhaps nothing. Subfolders are not entered.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_regular_file(kind) && IsPictureName(it->path().filename().string()))
            m_files.push_back(it->path().string());
    }
    // Directory order is unspecified, so the paths are sorted before the rows are added; row 3 is
    // then m_files[3].
    std::sort(m_files.begin(), m_files.end());
    for (const std::string& file : m_files)
        m_list->AddFile(file);
    // If the current picture is no longer in the folder, no row is selected here.
    const auto current = std::find(m_files.begin(), m_files.end(), m_current);
    if (current != m_files.end())
        SelectRow(static_cast<int>(current - m_files.begin()));
    update();
}

void ControlTabPrefsFlag::SelectRow(int row)
{
    // A row out of range, or a call before Create, is ignored.
    if (!m_list || row < 0 || row >= static_cast<int>(m_files.size()))
        return;
    const QModelIndex index = m_list->model()->index(row, 0);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(index);
}

std::string ControlTabPrefsFlag::SelectedPath() const
{
    if (!m_list)
        return {};
    const QModelIndexList rows = m_list->selectionModel()->selectedIndexes();
    // An empty result means that nothing is selected; callers test for it before using the path.
    if (rows.isEmpty() || rows.back().row() >= static_cast<int>(m_files.size()))
        return {};
    return m_files[static_cast<std::size_t>(rows.back().row())];
}

DrawingTool* ControlTabPrefsFlag::Target(Op op) const
{
    std::shared_ptr<CChart> chart;
    return m_policy.FindTarget(op, chart);
}

void ControlTabPrefsFlag::Redraw() const { m_policy.RedrawActive(); }

void ControlTabPrefsFlag::RefreshFlagFiles() { FillFlagList(GetFlagFolder()); }

void ControlTabPrefsFlag::LoadSettings(int) { LoadSettings(); }

void ControlTabPrefsFlag::LoadSettings()
{
    DrawingTool_Rectangle* flag = AsFlag(Target(Op::Load));
    if (!flag)
        return;
    // Paths are compared as text, so the flag's path must be spelled as the folder scan gave it.
    // If none matches, the selection stays as it was.
    const auto shown = std::find(m_files.begin(), m_files.end(), flag->GetPicturePath());
    if (shown != m_files.end())
        SelectRow(static_cast<int>(shown - m_files.begin()));
}

void ControlTabPrefsFlag::OnListClick()
{
    // The flag is looked up at each click, and without one m_current stays unchanged.
    DrawingTool_Rectangle* flag = AsFlag(Target(Op::Handler));
    if (!flag)
        return;
    m_current = SelectedPath();
    if (m_current.empty())
        return;
    flag->SetPicturePath(m_current);
    flag->LoadFlagPicture();
    m_policy.MarkModified();
    Redraw();
}

void ControlTabPrefsFlag::OnDelete()
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    // The path is copied before the question is asked, so a selection changed meanwhile cannot
    // redirect the deletion.
    const std::string path = SelectedPath();
    if (!book || path.empty())
        return;
    // This keeps the deletion to pictures that count as belonging to the flag folder, before the
    // user is asked.
    if (!IsFlagPicturePath(path)) {
        MessageBox("Only pictures of the flag folder can be deleted here.", kDeleteCaption, MB_OK | MB_ICONWARNING, this);
        return;
    }
    if (MessageBox(kDeleteText, kDeleteCaption, MB_YESNO | MB_ICONWARNING, this) != IDYES)
        return;
    std::error_code ec;
    // remove returns false without an error when the file is already gone, so both results are
    // tested. The refill below runs either way and shows what is on disk.
    if (!fs::remove(path, ec) || ec)
        MessageBox("The flag picture could not be deleted:\n" + path + "\n" + ec.message(), kDeleteCaption,
                   MB_OK | MB_ICONERROR, this);
    FillFlagList(GetFlagFolder());
}

void ControlTabPrefsFlag::OnImport()
{
    // The file dialog may change the current directory, so it is put back at the end; keep early
    // returns out of the code between.
    const QString previousDir = QDir::currentPath();
    FileDialogRequest request;
    request.title = kImportTitle;
    request.filter = kImportFilter;
    request.owner = this;
    const std::optional<std::string> chosen = Services::FileDialog().Choose(request);
    if (chosen) {
        const fs::path source(*chosen);
        const fs::path folder(GetFlagFolder());
        const fs::path target = folder / source.filename();
        std::error_code ec;
        // The result is not tested here: if the folder cannot be made, the copy below fails and
        // its error is shown.
        fs::create_directories(folder, ec);
        std::string error;
        // copy and error together decide the outcome: copy false with no error ends quietly, as
        // when the user declines, while an error skips the copy and is reported.
        bool copy = true;
        if (fs::exists(target, ec)) {
            // equivalent compares the files themselves, not their names, so a source reached by
            // another path to the same file is recognised.
            if (fs::equivalent(source, target, ec)) {
                copy = false;  // already in the folder: copying it onto itself could only harm it
            } else if (!fs::is_regular_file(target, ec)) {
                error = "a folder or another kind of file of that name is in the way";
            } else {
                copy = MessageBox("A flag picture named " + source.filename().string() +
                                      " is already in the flag folder.\nDo you want to replace it?",
                                  "Import Image", MB_YESNO | MB_ICONWARNING, this) == IDYES;
            }
        }
        if (copy && error.empty() && !fs::is_regular_file(source, ec))
            error = "the chosen file cannot be read";
        if (copy && error.empty())
            CopyReplacing(source, target, error);
        if (!error.empty())
            MessageBox("The picture could not be imported into the flag folder:\n" + source.string() + "\n" + error,
                       "Import Image", MB_OK | MB_ICONERROR, this);
        // The refill selects m_current again, not the imported file; the flag changes only when a
        // row is clicked.
        FillFlagList(GetFlagFolder());
    }
    QDir::setCurrent(previousDir);
}

void ControlTabPrefsFlag::LoadFactoryDefaults()
{
    DrawingTool_Rectangle* flag = AsFlag(Target(Op::Button));
    if (!flag)
        return;
    flag->SetFactoryDefaults();
    // The picture is chosen after the defaults are set and loaded before LoadSettings, which
    // selects the row matching the flag's new path.
    flag->ChooseFlagFile();
    flag->LoadFlagPicture();
    LoadSettings();
    Redraw();
}

void ControlTabPrefsFlag::LoadMyDefaults()
{
    DrawingTool_Rectangle* flag = AsFlag(Target(Op::Button));
    if (!flag)
        return;
    // Cleared first, so that the former path cannot pass for a saved one if the read writes
    // nothing. With no saved path the flag keeps its picture.
    m_current.clear();
    GetPrefString(kPathKey, m_current);
    if (m_current.empty())
        return;
    flag->SetPicturePath(m_current);
    flag->LoadFlagPicture();
    LoadSettings();
    Redraw();
}

void ControlTabPrefsFlag::SaveAsMyDefaults()
{
    if (!AsFlag(Target(Op::Button)))
        return;
    // What is saved is the row selected in the list, not the flag's own path. With no selection
    // the saved path is empty, which the constructor and LoadMyDefaults treat as none.
    m_current = SelectedPath();
    SetPrefString(kPathKey, m_current);
}

void ControlTabPrefsFlag::ApplyToAll() { m_policy.ApplyToAll(); }

} // namespace prefs
