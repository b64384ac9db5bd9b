// The book file as the document opens and saves it. Opening reads the whole
// file first; only a book read to its end replaces the open one, so a file
// that is no book, or a damaged one, leaves the document and its path as they
// were. Saving goes through a temporary file renamed over the book.
#include "shell/QRNDoc.h"

#include "account/Account.h"
#include "chart/Chart.h"
#include "foundation/Log.h"
#include "platform/framework/MessageBoxService.h"
#include "shell/NewChartSetup.h"
#include "shell/OldStockSymbols.h"
#include "shell/QRN.h"

#include <filesystem>

namespace {

// The document's account as the book file stores it: the account writes its
// own section between the markers and reads it back into a staging account.
class AccountSection : public BookAccount {
public:
    // Borrows the account, for saving: m_owned stays empty, so the section does not delete the
    // account and TakeAccount gives null.
    explicit AccountSection(Account* account) : m_account(account) {}
    // Owns the staging account, for opening. m_account is read from m_owned, which works because
    // m_owned is declared, and so initialised, before it.
    explicit AccountSection(std::unique_ptr<Account> owned) : m_owned(std::move(owned)), m_account(m_owned.get()) {}

    void StoreToBook(CArchive& ar, int version) const override
    {
        if (m_account)
            m_account->Serialize(ar, version);
    }
    bool LoadFromBook(CArchive& ar, int version) override
    {
        if (!m_account)
            return false;
        std::string error;
        if (m_account->Load(ar, version, error))
            return true;
        // The reason goes to the log; the caller learns of the damage from the false result alone.
        QRN_LOG_ERROR("QRNDoc: the book's account section is damaged: %s\n", error.c_str());
        return false;
    }
    std::vector<std::string> GetSymbols() const override
    {
        std::vector<std::string> symbols;
        if (m_account)
            m_account->GetSymbols(symbols);
        return symbols;
    }
    // Afterwards m_account still points at the account but the section no longer owns it, so the
    // caller must keep the result or the account is deleted.
    std::unique_ptr<Account> TakeAccount() { return std::move(m_owned); }

private:
    std::unique_ptr<Account> m_owned;
    Account* m_account;
};

} // namespace

// Marks the document busy for a read, write or reset; nested uses are refused.
class QRNDoc::BusyScope {
public:
    // m_entered is worked out before the body sets m_busy, so the outermost scope finds false
    // there and enters, while a nested one finds true.
    explicit BusyScope(QRNDoc& doc) : m_doc(doc), m_entered(!doc.m_busy) { doc.m_busy = true; }
    ~BusyScope()
    {
        // A refused scope must not clear the flag, or the document would count as free while the
        // outer read or write is still running.
        if (m_entered)
            m_doc.m_busy = false;
    }
    bool Entered() const { return m_entered; }

private:
    QRNDoc& m_doc;
    bool m_entered;
};

// Path, title and modified flag change only once SaveBookFile has succeeded. After a failure the
// book stays modified under its old path, and the false result makes SaveModified stop a close or
// a replacement.
bool QRNDoc::SaveBook(const std::string& path)
{
    BusyScope busy(*this);
    if (!busy.Entered())
        return false;
    QRN_LOG_DEBUG("QRNDoc::Serialize\n");
    SettleToolsUnderConstruction();  // what the charts show is what the book keeps
    BookContents contents;
    contents.appMode = QRNApp::GetAppMode();
    // The cell (-1, -1) stands for a chart outside the grid, so the flag beside each chart says
    // whether it has a cell.
    for (const std::shared_ptr<CChart>& chart : GetCharts())
        contents.charts.push_back({chart, chart->GetGridCell() != CPoint(-1, -1)});
    // Records put aside by ApplyStagedBook are handed on again, so saving an opened book does not
    // drop them.
    contents.skippedRecords = m_skippedRecords;
    contents.soloChartId = m_soloChartId;
    contents.activeChartId = m_activeChartId;
    contents.autofollow = GetPlaybackCommand() == ID_PLAYBACK_AUTOFOLLOW_CMD;
    // The contents hold a bare pointer to this local section, so it has to live until SaveBookFile
    // returns.
    AccountSection account(m_account.get());
    contents.account = &account;
    std::string error;
    if (!SaveBookFile(path, contents, error)) {
        QRN_LOG_ERROR("QRNDoc::Serialize cannot save %s: %s\n", path.c_str(), error.c_str());
        MessageBox("The book could not be saved:\n" + error, "Save Failed", MB_OK | MB_ICONWARNING);
        return false;
    }
    m_pathName = path;
    m_title = std::filesystem::path(path).filename().string();
    SetModifiedFlag(false);
    if (m_onPathNamed)
        m_onPathNamed(path);
    UpdateAllViews(nullptr, HINT_ACCOUNT_RELOAD);
    QRN_LOG_DEBUG("QRNDoc::Serialize finished\n");
    return true;
}

bool QRNDoc::OpenBook(const std::string& path)
{
    BusyScope busy(*this);
    if (!busy.Entered())
        return false;
    // Each section made here has an account of its own, so a read that fails halfway has not
    // touched m_account.
    BookReadResult read = ReadBookFile(path, QRNApp::GetAppMode(), [] {
        return std::make_unique<AccountSection>(std::make_unique<Account>());
    });
    if (!read.ok()) {
        MessageBox(book::kInvalidFileText, book::kInvalidFileCaption, MB_OK | MB_ICONWARNING);
        return false;
    }
    ApplyStagedBook(*read.book);
    // An empty path sends the next OnFileSave to OnFileSaveAs instead of straight over the older
    // file. The title still shows the file's name.
    m_pathName = read.book->skippedRecordsOfOlderVersion ? std::string() : path;
    m_title = std::filesystem::path(path).filename().string();
    SetModifiedFlag(false);
    if (m_onPathNamed)
        m_onPathNamed(path);
    QRN_LOG_DEBUG("QRNDoc::Serialize finished\n");
    return true;
}

void QRNDoc::ApplyStagedBook(StagedBook& book)
{
    // The reset comes first, so nothing it does can undo the values taken over from the staged
    // book below.
    ResetBook(true);
    m_bookFromFile = true;
    m_wrongPlatformCount = book.wrongPlatformCount;
    m_skippedRecords = std::move(book.skippedRecords);
    m_offlineWhileReading = false;
    std::vector<std::shared_ptr<CChart>> opened;
    for (StagedBook::Chart& staged : book.charts) {
        SetStatusText("Opening " + staged.symbol);
        // The rename has to precede AdoptBookChart, whose FillFromCache reads the cache for the
        // new symbol.
        if (!staged.oldSymbol.empty())
            RenameStockCacheFile(staged.oldSymbol, staged.symbol);
        // One entry for each staged chart, in the book's order, because RestoreSoloAndActive looks
        // charts up by their position in this list.
        opened.push_back(AdoptBookChart(staged));
        SetStatusText("Loading " + staged.symbol);
    }
    SetStatusText("Done Loading Charts");
    if (m_wrongPlatformCount > 0)
        ShowWrongPlatformMessage();
    RestoreSoloAndActive(book, opened);

    SetStatusText("Loading Accounting");
    if (auto* section = dynamic_cast<AccountSection*>(book.account.get())) {
        // Without a staged account m_account stays as the reset left it. The watch is set after
        // the move, since it concerns the account now in place.
        if (std::unique_ptr<Account> account = section->TakeAccount()) {
            m_account = std::move(account);
            WatchAccountChanges();
        }
    }
    m_accountSymbols = book.accountSymbols;
    SetStatusText("Done Loading Accounting");
    if (!book.autofollow)
        PlaybackCommand(ID_PLAYBACK_AUTOFOLLOW_CMD);
    SetStatusText("Done Loading File");
    m_bookFromFile = false;
    if (m_offlineWhileReading) {
        m_offlineWhileReading = false;
        // Asked once, after the whole book is in place, however many charts could not send their
        // request.
        OfferToConnectOnce();
    }
    UpdateAllViews(nullptr, HINT_ACCOUNT_RELOAD);
}

// The road of a typed symbol for a chart whose section the book held.
std::shared_ptr<CChart> QRNDoc::AdoptBookChart(StagedBook::Chart& staged)
{
    const std::shared_ptr<CChart>& chart = staged.chart;
    SetUpNewChart(*chart);
    FillFromCache(*chart);
    EnterChart(chart, true, staged.inGrid);
    // No question is asked here: the cached bars stand in for the data, and the flag lets
    // ApplyStagedBook ask at the end.
    if (!RequestSymbolData(staged.symbol, chart.get())) {
        m_offlineWhileReading = true;
        TakeCachedDataAsLoaded(*chart);
    }
    return chart;
}

void QRNDoc::RestoreSoloAndActive(const StagedBook& book, const std::vector<std::shared_ptr<CChart>>& opened)
{
    if (book.version < book::kFirstVersionWithSoloAndActive)
        return;
    // Turns a position in the book into a chart id: with opened ids 4, 7 and 9, position 1 gives
    // 7. The position must be below opened.size(), as operator[] does not check it.
    auto idOf = [&opened](int index) { return opened[static_cast<std::size_t>(index)]->GetChartId(); };
    // A solo chart that has no grid cell is passed over, and the solo id stays as adopting the
    // charts left it.
    if (book.solo == StagedBook::kNone)
        m_soloChartId = -1;
    else if (book.solo >= 0 && IsChartInGrid(idOf(book.solo)))
        m_soloChartId = idOf(book.solo);
    // A negative position in the book keeps the chart that is active already.
    int active = m_activeChartId;
    if (book.active >= 0)
        active = idOf(book.active);
    SetActiveChart(active, false);
    UpdateAllViews(nullptr, HINT_SELECT_CHART, &active);
}

void QRNDoc::OfferToConnectOnce()
{
    if (DataServerReconnecting())
        return;
    const int answer = Questions().Ask("You are working off-line.\n\nWould like to try to connect now?",
                                       "Want to Connect?", MB_YESNO | MB_ICONQUESTION | kAskWithRememberedAnswer | MB_HELP,
                                       101, "WORK_OFFLINE");
    // The answer's low 16 bits hold the button, so they are cut out before the comparison. On a
    // No, or when connecting fails, the charts keep their cached data.
    if ((answer & 0xFFFF) != IDYES || !ReconnectDataServer())
        return;
    for (const std::shared_ptr<CChart>& chart : GetCharts())
        chart->AwaitHistoryAgain();
}
