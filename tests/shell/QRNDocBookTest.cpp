// The book document: opening and deleting charts, the grid they go into, the
// book file through the document (a failed open changes nothing), playback
// through the document, the redraw hold, tool commands, sort keys and recent
// symbols.
#include "account/Account.h"
#include "account/AccountOrder.h"
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "marketdata/KDSRequest.h"
#include "platform/framework/FileDialogService.h"
#include "platform/framework/MessageTarget.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell/QRNDocView.h"
#include "tests/chart/ChartSerializeSupport.h"
#include "tests/shell/BookFileSupport.h"
#include "tests/support/TestData.h"
#include "tools/DrawingTool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

#include <filesystem>
#include <tuple>

using namespace qrn::test;

namespace {

// Keeps hints and their arguments in two lists of equal length, so index i in one belongs to index
// i in the other; a test that clears one must clear both before using Sent. The argument arrives
// as a pointer to an int and its value is copied at once, with 0 noted for a null pointer.
// Sent(hint, 0) therefore also matches a hint that had no argument.
class RecordingDocView : public QRNDocView {
public:
    void OnUpdate(QRNDocView*, long hint, void* arg) override
    {
        hints.push_back(hint);
        args.push_back(arg ? *static_cast<int*>(arg) : 0);
    }
    void DrawChart(int chartId) override { drawn.push_back(chartId); }
    bool Sent(long hint, int arg) const
    {
        for (std::size_t i = 0; i < hints.size(); ++i) {
            if (hints[i] == hint && args[i] == arg)
                return true;
        }
        return false;
    }
    std::vector<long> hints;
    std::vector<int> args;
    std::vector<int> drawn;
};

// Answers the book's questions without a dialog. The caption is noted and `whileAsking` runs
// before anything is decided; then a remembered answer comes back at once, and only without one is
// the next scripted answer used, or Yes when the list is empty. A remembered question thus still
// counts in `asked` but takes nothing from `answers`.
class ScriptedQuestions : public BookQuestions {
public:
    int Ask(const std::string& text, const std::string& caption, UINT, int, const std::string& key) override
    {
        asked.push_back(caption);
        if (whileAsking)
            whileAsking();
        if (const int remembered = RememberedAnswer(key))
            return remembered;
        const int answer = answers.empty() ? IDYES : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        // A ticked answer is stored with its tick bit under the question's key, as eight
        // hexadecimal digits, so that RememberedAnswer finds it next time. A question without a
        // key cannot be remembered.
        if ((answer & kRememberedAnswerBit) && !key.empty()) {
            char stored[16];
            std::snprintf(stored, sizeof stored, "%08X", static_cast<unsigned>(answer));
            SetPrefString(key, stored);
        }
        (void)text;
        return answer;
    }
    std::vector<int> answers;
    std::vector<std::string> asked;
    // Runs while the question is open, before it is answered.
    std::function<void()> whileAsking;
};

// Builds a program around one empty book: data folder, application, main window, a sink for data
// requests, then the document with its view and scripted questions. The order matters, as the
// document is made with the application already there. The view and the questions are members of
// the fixture handed over by address, so the book must be gone before they are; a second book made
// in a test needs `m_questions` set again.
class QRNDocBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolderOverride(dir.Path());
        app = std::make_unique<QRNApp>();
        mainWnd = std::make_unique<MessageTarget>();
        app->SetMainWnd(mainWnd.get());
        // Requests leave (and are freed) as if the data server took them.
        app->m_bStocksViaKDS = true;
        // Returning true says the request was taken, and with it its ownership, hence the delete.
        // A sink that returns false must not delete, because the record stays with the caller.
        app->SetKDSRequestSink([](int, KDSRequest* request) {
            delete request;
            return true;
        });
        // The program's first book is behind it, unless the test is about it.
        if (!firstBookAhead)
            app->TakeFirstBook();
        doc = std::make_unique<QRNDoc>();
        QRNDoc::SetActiveDocument(doc.get());
        doc->AddView(&view);
        doc->m_questions = &questions;
    }
    void TearDown() override
    {
        // Undone in reverse: no active book, then the book itself while application and window
        // still exist, then the window is taken from the application before it is destroyed, and
        // last the folder override.
        QRNDoc::SetActiveDocument(nullptr);
        doc.reset();
        app->SetMainWnd(nullptr);
        mainWnd.reset();
        app.reset();
        SetDataFolderOverride("");
    }

    // SetUp reads this, so a derived fixture has to set it in its constructor; in the test body it
    // is too late.
    bool firstBookAhead = false;
    TempDir dir;
    std::unique_ptr<QRNApp> app;
    std::unique_ptr<MessageTarget> mainWnd;
    std::unique_ptr<QRNDoc> doc;
    RecordingDocView view;
    ScriptedQuestions questions;
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> installedBoxes{boxes};
};

// The book as the program's first one, with the main window up.
class QRNDocFirstBook : public QRNDocBook {
protected:
    QRNDocFirstBook() { firstBookAhead = true; }
    int videos = 0;
};

// `fallback` is what comes back for a key with nothing stored. To prove that a value was written,
// a caller passes the opposite: a result of false with a fallback of true can only have come from
// the settings.
bool PrefFlag(const char* key, bool fallback)
{
    bool value = fallback;
    GetPrefBool(value, key);
    return value;
}

} // namespace

TEST_F(QRNDocFirstBook, ShowsTheVideoAndOpensSpyOnlyOnce)
{
    doc->m_showHowToVideo = [this] { ++videos; };
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(videos, 1);
    ASSERT_EQ(doc->GetCharts().size(), 1u);
    EXPECT_EQ(doc->GetCharts()[0]->GetSymbolCopy(), "SPY");
    EXPECT_TRUE(doc->IsChartInGrid(doc->GetCharts()[0]->GetChartId()));
    EXPECT_FALSE(PrefFlag("ONE_TIME_LOAD_SPY", true)) << "stored as done";

    // The second call uses the same application, whose first book has been taken, so it empties
    // the book and shows neither video nor SPY.
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(videos, 1) << "only the first book";
    EXPECT_TRUE(doc->GetCharts().empty());
}

TEST_F(QRNDocFirstBook, SettingsTurnTheVideoAndSpyOff)
{
    bool off = false;
    SetPrefBool(off, "SHOW_HOWTO_VIDEO");
    SetPrefBool(off, "ONE_TIME_LOAD_SPY");
    doc->m_showHowToVideo = [this] { ++videos; };
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(videos, 0);
    EXPECT_TRUE(doc->GetCharts().empty());
}

// "SPY" is no forex symbol: a forex first book opens nothing and keeps the
// chart for the first stocks book of another run.
TEST_F(QRNDocFirstBook, ForexOpensNoSpy)
{
    app->SetAppMode(1);
    doc->m_showHowToVideo = [this] { ++videos; };
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(videos, 1);
    EXPECT_TRUE(doc->GetCharts().empty());
    EXPECT_EQ(boxes.ShownCount(), 0u) << "no \"not a supported FOREX symbol\" box";
    // Asked with true as the fallback: the chart has not been marked as done, which would have
    // used up the one opening without any chart being made.
    EXPECT_TRUE(PrefFlag("ONE_TIME_LOAD_SPY", true));
    app->SetAppMode(0);
}

// The start-up makes its first book before the frame is the main window:
// that book is the first one all the same, and no later book is.
TEST_F(QRNDocFirstBook, FirstBookWithoutTheMainWindowIsStillTheFirst)
{
    doc->m_showHowToVideo = [this] { ++videos; };
    // Without a main window the first call shows nothing, yet it uses up the turn of the first
    // book. The second call has its window but is no longer first, so the count stays 0 and the
    // SPY flag is not stored as done.
    app->SetMainWnd(nullptr);
    ASSERT_TRUE(doc->OnNewDocument());
    app->SetMainWnd(mainWnd.get());
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(videos, 0);
    EXPECT_TRUE(doc->GetCharts().empty());
    EXPECT_TRUE(PrefFlag("ONE_TIME_LOAD_SPY", true));
}

// Once per settings file every price cache file of the mode goes, at the
// first book made or read.
TEST_F(QRNDocBook, PriceCachesAreWipedOncePerSettingsFile)
{
    // Makes the folder and a small file of any content in it, and can be called again to put back
    // a file that was wiped.
    auto cacheFile = [this](const char* folder) {
        std::filesystem::create_directories(dir.File(folder));
        const std::string path = dir.File(std::string(folder) + "/IBM.tch");
        WriteFileBytes(path, "bars");
        return path;
    };
    std::string stocks = cacheFile("Cache_Stocks");
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_FALSE(std::filesystem::exists(stocks));
    EXPECT_TRUE(PrefFlag("ONE_TIME_CACHE_WIPE", false));
    stocks = cacheFile("Cache_Stocks");
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_TRUE(std::filesystem::exists(stocks)) << "only once";

    // Forex keeps its own settings file, so its caches go once too.
    app->SetAppMode(1);
    const std::string forex = cacheFile("Cache_FX");
    const std::string path = dir.File("kept.QRNKV");
    // This time the wipe comes from reading a book, not from making one. It goes through the
    // folder of the present mode, so the stocks file made earlier is still there afterwards.
    ASSERT_TRUE(doc->SaveBook(path));
    ASSERT_TRUE(doc->OpenBook(path));
    EXPECT_FALSE(std::filesystem::exists(forex));
    EXPECT_TRUE(std::filesystem::exists(stocks));
    app->SetAppMode(0);
}

// Off line, a book's charts without cached data are kept while it is read,
// and the user is asked to connect once afterwards, not chart by chart.
TEST_F(QRNDocBook, ReadingOffLineAsksOnceAfterTheReadAndDeletesNoChart)
{
    for (const char* symbol : {"IBM", "MSFT", "AAPL"})
        ASSERT_NE(doc->OpenChart(symbol, false, true), nullptr);
    const std::string path = dir.File("three.QRNKV");
    ASSERT_TRUE(doc->SaveBook(path));
    app->m_bStocksViaKDS = false;  // the web service answers nothing off line
    // One answer is enough for three charts. Any further question would be answered Yes by default
    // and show up in the list of captions.
    questions.answers = {IDNO};
    ASSERT_TRUE(doc->OpenBook(path));
    EXPECT_EQ(questions.asked, std::vector<std::string>{"Want to Connect?"});
    EXPECT_EQ(doc->GetCharts().size(), 3u);
    EXPECT_EQ(boxes.ShownCount(), 0u) << "no \"Cannot Open Symbol\" box";
}

// While the data server connects again by itself no request can leave, yet
// the program is not off line: it asks for every chart's data again once it
// is logged on. A chart opened or a book read meanwhile is kept, and the user
// is neither told "You are working off-line" nor has the chart deleted.
TEST_F(QRNDocBook, WhileTheDataServerReconnectsChartsWaitForItWithoutAQuestion)
{
    for (const char* symbol : {"IBM", "MSFT"})
        ASSERT_NE(doc->OpenChart(symbol, false, true), nullptr);
    const std::string path = dir.File("two.QRNKV");
    ASSERT_TRUE(doc->SaveBook(path));
    app->SetKDSRequestSink([](int, KDSRequest*) { return false; });  // nothing leaves
    int reconnects = 0;
    // The two hooks replace the data server: the first says whether it is connecting by itself,
    // the second counts the attempts the document asks for and reports success.
    doc->m_dataServerReconnecting = [] { return true; };
    doc->m_reconnectDataServer = [&reconnects] { return ++reconnects > 0; };
    questions.answers = {IDNO};

    const std::shared_ptr<CChart> chart = doc->OpenChart("AAPL", false, true);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(doc->OpenBook(path));
    // The streamed text is evaluated only if the check fails, that is when `asked` has a first
    // element, so front() is not called on an empty list.
    EXPECT_TRUE(questions.asked.empty()) << questions.asked.front();
    EXPECT_EQ(boxes.ShownCount(), 0u) << "no \"Cannot Open Symbol\" box";
    EXPECT_EQ(reconnects, 0) << "the client is connecting already";
    EXPECT_EQ(doc->GetCharts().size(), 2u) << "the book's charts are kept";

    // Off line the question comes, and "Yes" connects.
    doc->m_dataServerReconnecting = [] { return false; };
    questions.answers = {IDYES};
    // Reading the book replaced the earlier AAPL chart, so this one is new and its request fails
    // again. With no reconnection under way the question now comes, and Yes leads to a single
    // connection attempt.
    ASSERT_NE(doc->OpenChart("AAPL", false, true), nullptr);
    EXPECT_EQ(questions.asked, std::vector<std::string>{"Want to Connect?"});
    EXPECT_EQ(reconnects, 1);
}

TEST_F(QRNDocBook, NewBooksAreBook1AndFilesGiveTheirNames)
{
    EXPECT_EQ(doc->GetTitle(), "Book1");
    const std::string path = dir.File("kept.QRNKV");
    ASSERT_NE(doc->OpenChart("IBM", false, true), nullptr);
    ASSERT_TRUE(doc->SaveBook(path));
    EXPECT_EQ(doc->GetTitle(), "kept.QRNKV");
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(doc->GetTitle(), "Book1");
    ASSERT_TRUE(doc->OpenBook(path));
    EXPECT_EQ(doc->GetTitle(), "kept.QRNKV");
    // Deleting the last chart keeps the book's path and name.
    ASSERT_TRUE(doc->DeleteChart(doc->GetCharts()[0]->GetChartId(), 1));
    EXPECT_EQ(doc->GetTitle(), "kept.QRNKV");
}

TEST_F(QRNDocBook, SymbolOfTheOtherModeIsRefused)
{
    boxes.AnswerCaption("Invalid Symbol", IDOK);
    EXPECT_EQ(doc->OpenChart("EURUSD", false, true), nullptr);
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "EURUSD is not a supported STOCK symbol. Please try again.");
    EXPECT_TRUE(doc->GetCharts().empty());

    app->SetAppMode(1);
    boxes.AnswerCaption("Invalid Symbol", IDOK);
    EXPECT_EQ(doc->OpenChart("IBM", false, true), nullptr);
    EXPECT_EQ(boxes.Shown()[1].text, "IBM is not a supported FOREX symbol. Please try again.");
}

TEST_F(QRNDocBook, NewChartsGetTheirDigitsAndAnExistingSymbolIsBroughtForward)
{
    app->SetAppMode(1);
    app->m_bStocksViaKDS = false;
    auto usdjpy = doc->OpenChart("USDJPY", false, true);
    ASSERT_NE(usdjpy, nullptr);
    EXPECT_EQ(usdjpy->GetPriceDigits(), 3);
    // The backquote is removed before the symbol is looked up or used, so this is EURUSD.
    auto eurusd = doc->OpenChart("EUR`USD", false, true);
    ASSERT_NE(eurusd, nullptr);
    EXPECT_EQ(eurusd->GetPriceDigits(), 5);
    EXPECT_EQ(doc->GetActiveChartIndex(), eurusd->GetChartId());
    // Opening a symbol already in the book returns the same chart object and makes it active; the
    // count stays at 2.
    EXPECT_EQ(doc->OpenChart("USDJPY", false, true), usdjpy);
    EXPECT_EQ(doc->GetCharts().size(), 2u);
    EXPECT_EQ(doc->GetActiveChartIndex(), usdjpy->GetChartId());
    EXPECT_EQ(doc->FindChartBySymbol("EUR/USD"), eurusd);
    EXPECT_EQ(doc->FindChartBySymbol("eurusd"), nullptr);
    EXPECT_EQ(doc->FindChartBySymbol(""), nullptr);
}

// A slashed text finds a pair written without its slash only when no chart
// has the text itself as its symbol; opening a symbol brings forward only
// the chart of that very symbol.
TEST_F(QRNDocBook, AChartIsFoundByItsOwnSymbolBeforeTheSymbolWithoutItsSlash)
{
    auto ab = doc->OpenChart("AB", false, true);
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(doc->FindChartBySymbol("A/B"), ab) << "no chart of A/B: the text without its slash";
    EXPECT_EQ(doc->FindChartOfSymbol("A/B"), nullptr);
    // OpenChart goes by the exact symbol. Were it to use the lookup that drops the slash, it would
    // bring AB forward and A/B could not be opened beside it.
    auto slashed = doc->OpenChart("A/B", false, true);
    ASSERT_NE(slashed, nullptr);
    EXPECT_NE(slashed, ab) << "A/B is a chart of its own";
    EXPECT_EQ(doc->GetCharts().size(), 2u);
    EXPECT_EQ(doc->FindChartBySymbol("A/B"), slashed);
    EXPECT_EQ(doc->FindChartOfSymbol("A/B"), slashed);
    EXPECT_EQ(doc->FindChartBySymbol("AB"), ab);
    EXPECT_EQ(doc->FindChartOfSymbol("AB"), ab);
    EXPECT_EQ(doc->OpenChart("A/B", false, true), slashed);
    EXPECT_EQ(doc->GetCharts().size(), 2u);
}

// What the user types is opened, whatever its characters, unless a book
// could not keep it: then a box says why, and no chart is made. A book
// saved with every chart so opened reopens with all of them.
TEST_F(QRNDocBook, ATypedSymbolOpensOrIsRefusedBeforeAnyChartAndTheBookKeepsEveryOneOpened)
{
    // The rows trace how typed text is cleaned: outer blanks and backquotes go, inner blanks stay,
    // so the blanks around ^GSPC vanish while BRK B keeps its own. Text with nothing left opens
    // nothing and says nothing. The length limit lies between 32, accepted, and 33, refused, and a
    // tab, a line break or a zero character is refused as well. The last row passes a length of 3,
    // because a plain literal would end at the zero.
    const struct {
        std::string typed;
        std::string opened;  // empty: nothing is opened
        bool told;           // a box refuses it
    } cases[] = {
        {"BRK B", "BRK B", false},
        {"A/B", "A/B", false},
        {"..", "..", false},
        {"  ^GSPC ", "^GSPC", false},
        {"EURUSD=X", "EURUSD=X", false},
        {"BRK`.B", "BRK.B", false},
        {std::string(32, 'X'), std::string(32, 'X'), false},
        {"", "", false},
        {"   ", "", false},
        {"``", "", false},
        {std::string(33, 'Y'), "", true},
        {"IB\tM", "", true},
        {"IBM\nMSFT", "", true},
        {std::string("A\0B", 3), "", true},
    };
    std::vector<std::string> opened;
    for (const auto& c : cases) {
        // Boxes add up over the rows, so each row compares with the count before it. The answer is
        // scripted only where a box is due.
        const std::size_t before = boxes.ShownCount();
        if (c.told)
            boxes.AnswerCaption("Invalid Symbol", IDOK);
        const std::shared_ptr<CChart> chart = doc->OpenTypedSymbol(c.typed);
        EXPECT_EQ(chart ? chart->GetSymbolCopy() : std::string(), c.opened) << c.typed;
        EXPECT_EQ(boxes.ShownCount() - before, c.told ? 1u : 0u) << c.typed;
        if (c.told && boxes.ShownCount() > before) {
            EXPECT_EQ(boxes.Shown().back().caption, "Invalid Symbol") << c.typed;
        }
        if (chart)
            opened.push_back(chart->GetSymbolCopy());
    }
    ASSERT_EQ(doc->GetCharts().size(), opened.size()) << "no chart of a refused symbol";

    const std::string path = dir.File("every-shape.QRNKV");
    ASSERT_TRUE(doc->SaveBook(path));
    // A second book reads the file while the fixture's own stays as it was for comparison. It is
    // made the active one for the read, and the fixture's book is made active again at the end.
    QRNDoc reopened;
    QRNDoc::SetActiveDocument(&reopened);
    reopened.m_questions = &questions;
    ASSERT_TRUE(reopened.OpenBook(path));
    std::vector<std::string> read;
    for (const std::shared_ptr<CChart>& chart : reopened.GetCharts())
        read.push_back(chart->GetSymbolCopy());
    EXPECT_EQ(read, opened);
    // IsChartKept tells charts read from the file from those just typed: true for each chart here,
    // false for the same symbols in the first book, although that book has been saved too.
    for (const std::shared_ptr<CChart>& chart : reopened.GetCharts())
        EXPECT_TRUE(reopened.IsChartKept(chart->GetChartId())) << chart->GetSymbolCopy();
    for (const std::shared_ptr<CChart>& chart : doc->GetCharts())
        EXPECT_FALSE(doc->IsChartKept(chart->GetChartId())) << "just typed: " << chart->GetSymbolCopy();
    QRNDoc::SetActiveDocument(doc.get());
}

TEST_F(QRNDocBook, FiveChartsMakeThreeRowsByTwoColumns)
{
    for (const char* symbol : {"A", "B", "C", "D", "E"})
        ASSERT_NE(doc->OpenChart(symbol, false, true), nullptr);
    EXPECT_EQ(doc->GetGridRows(), 3);
    EXPECT_EQ(doc->GetGridColumns(), 2);
    // The first number is the column and the second the row. Three rows of two make six cells for
    // five charts: E has the first cell of the third row and the one beside it is empty.
    EXPECT_EQ(doc->GetChartAtCell(0, 2)->GetSymbolCopy(), "E");
    EXPECT_EQ(doc->GetChartAtCell(1, 2), nullptr);
    EXPECT_EQ(doc->GetGridSymbolList(), "A,B,C,D,E,");
}

TEST_F(QRNDocBook, DeletingTheActiveChartOfThreeActivatesTheHighestId)
{
    auto a = doc->OpenChart("A", false, true);
    auto b = doc->OpenChart("B", false, true);
    auto c = doc->OpenChart("C", false, true);
    // Opening a chart leaves it shown alone, so the solo view is ended before the first chart is
    // made active.
    doc->SetSoloChartId(-1);
    doc->SetActiveChart(a->GetChartId(), false);
    questions.answers = {IDYES};
    ASSERT_TRUE(doc->DeleteChart(a->GetChartId(), 0));
    EXPECT_EQ(doc->GetActiveChartIndex(), c->GetChartId());
    EXPECT_TRUE(view.Sent(HINT_CHART_DELETED, a->GetChartId()));
    EXPECT_EQ(doc->GetCharts().size(), 2u);
}

// The data-server response worker reads the book's charts from its own
// thread; while the delete question waits for the user it must not wait too.
TEST_F(QRNDocBook, NoLockIsHeldWhileTheDeleteQuestionIsOpen)
{
    auto a = doc->OpenChart("A", false, true);
    auto b = doc->OpenChart("B", false, true);
    // The worker outlives the question, so a lock held across it cannot hang the test.
    std::future<std::size_t> worker;
    bool workerDone = false;
    // Runs inside Ask, on the thread that called DeleteChart. The worker needs the charts lock for
    // GetCharts, so it can finish within the ten seconds only if DeleteChart let go of that lock
    // before asking. The future is declared outside because the destructor of one made by
    // std::async waits for its thread, which would block right here for good if the lock were
    // held.
    questions.whileAsking = [&] {
        worker = std::async(std::launch::async, [&] { return doc->GetCharts().size(); });
        workerDone = worker.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    };
    questions.answers = {IDYES};
    ASSERT_TRUE(doc->DeleteChart(a->GetChartId(), 0));
    EXPECT_TRUE(workerDone) << "the worker waited on the charts lock while the question was open";
    ASSERT_TRUE(worker.valid());
    EXPECT_EQ(worker.get(), 2u) << "the chart goes only after the answer";
    EXPECT_EQ(doc->GetCharts().size(), 1u);
    EXPECT_EQ(questions.asked.size(), 1u);
}

TEST_F(QRNDocBook, RememberedDeleteAnswer)
{
    auto a = doc->OpenChart("A", false, true);
    auto b = doc->OpenChart("B", false, true);
    questions.answers = {kRememberedAnswerBit | IDNO};
    EXPECT_FALSE(doc->DeleteChart(a->GetChartId(), 0));
    std::string stored;
    GetPrefString("DELETE_CHART", stored);
    // Were the ticked No kept, each later delete would be refused without a choice. The stored 0
    // is read by RememberedAnswer as no answer, so the next scripted one is used.
    EXPECT_EQ(stored, "0") << "a ticked No is forgotten";
    questions.answers = {kRememberedAnswerBit | IDYES};
    EXPECT_TRUE(doc->DeleteChart(a->GetChartId(), 0));
    const std::size_t askedBefore = questions.asked.size();
    // No answer is scripted now: the stored Yes decides, and the caption is still noted, hence one
    // more question in the list. An empty script would also give Yes, so the stored value is
    // checked separately, with the tick bit masked off.
    EXPECT_TRUE(doc->DeleteChart(b->GetChartId(), 0));
    EXPECT_EQ(questions.asked.size(), askedBefore + 1);
    EXPECT_EQ(RememberedAnswer("DELETE_CHART") & 0xFFFF, IDYES);
}

TEST_F(QRNDocBook, DeletingTheLastChartKeepsAccountAndPath)
{
    auto a = doc->OpenChart("IBM", false, true);
    const std::string path = dir.File("kept.QRNKV");
    ASSERT_TRUE(doc->SaveBook(path));
    Account* account = doc->GetAccount();
    ASSERT_TRUE(doc->DeleteChart(a->GetChartId(), 1));
    EXPECT_TRUE(doc->GetCharts().empty());
    EXPECT_EQ(doc->GetGridRows(), 0);
    EXPECT_EQ(doc->GetGridColumns(), 0);
    EXPECT_EQ(doc->GetSoloChartId(), -1);
    // Compared as pointers: the account object itself stays, not just an equal one.
    EXPECT_EQ(doc->GetAccount(), account);
    EXPECT_EQ(doc->GetPathName(), path);
}

TEST_F(QRNDocBook, BookReopensEqualAndSavesToIdenticalBytes)
{
    auto ibm = doc->OpenChart("IBM", false, true);
    auto msft = doc->OpenChart("MSFT", false, true);
    NewTool(*ibm, TOOL_LINE, 1);
    ibm->SetNotes("note");
    const std::string first = dir.File("first.QRNKV");
    ASSERT_TRUE(doc->SaveBook(first));

    QRNDoc reopened;
    QRNDoc::SetActiveDocument(&reopened);
    reopened.m_questions = &questions;
    ASSERT_TRUE(reopened.OpenBook(first));
    ASSERT_EQ(reopened.GetCharts().size(), 2u);
    auto readIbm = reopened.FindChartBySymbol("IBM");
    ASSERT_NE(readIbm, nullptr);
    EXPECT_EQ(readIbm->GetTools().size(), 1u);
    EXPECT_EQ(readIbm->GetNotes(), "note");
    EXPECT_EQ(reopened.GetPathName(), first);
    const std::string second = dir.File("second.QRNKV");
    ASSERT_TRUE(reopened.SaveBook(second));
    // Byte equality covers what the checks above do not name. It holds only if reading loses
    // nothing and writing adds nothing that changes from one save to the next, such as the time of
    // saving.
    EXPECT_EQ(ReadFileBytes(first), ReadFileBytes(second));
    QRNDoc::SetActiveDocument(doc.get());
}

TEST_F(QRNDocBook, AccountOrdersAndCashSurviveTheBook)
{
    doc->OpenChart("IBM", false, true);
    Account* account = doc->GetAccount();
    ASSERT_NE(account, nullptr);
    account->AddDeposit(COleDateTime(2024, 1, 2, 0, 0, 0), 25000.0);
    AccountOrder order;
    order.SetId(1000);
    order.SetPart(0);
    order.SetSymbol("IBM");
    order.SetOrderType(ORDER_LMT);
    order.SetBuy(true);
    order.SetUnconfirmed(false);
    order.SetGTC(false);
    order.AddEvent(OrderEvent(COleDateTime(2024, 3, 1, 10, 0, 0), 120.5, 10, ORDER_EVENT_PLACEMENT));
    order.SetCancelled(true);
    order.SetCancelDate(COleDateTime(2024, 3, 2, 15, 0, 0));
    ASSERT_TRUE(account->AddOrder(order));
    const std::string first = dir.File("account.QRNKV");
    ASSERT_TRUE(doc->SaveBook(first));

    QRNDoc reopened;
    QRNDoc::SetActiveDocument(&reopened);
    reopened.m_questions = &questions;
    ASSERT_TRUE(reopened.OpenBook(first));
    EXPECT_EQ(reopened.GetAccountSymbols(), std::vector<std::string>{"IBM"});
    Account* back = reopened.GetAccount();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCashRecordCount(), account->GetCashRecordCount());
    // A record with symbol and id filled in serves as the key; GetOrder completes the rest from
    // the account. The cancel date and the flags checked below thus come from the file.
    AccountOrder read;
    read.SetSymbol("IBM");
    read.SetId(1000);
    ASSERT_TRUE(back->GetOrder(read));
    EXPECT_TRUE(read.IsCancelled());
    EXPECT_FALSE(read.IsGTC());
    EXPECT_EQ(read.GetCancelDate(), COleDateTime(2024, 3, 2, 15, 0, 0));
    const std::string second = dir.File("again.QRNKV");
    ASSERT_TRUE(reopened.SaveBook(second));
    EXPECT_EQ(ReadFileBytes(first), ReadFileBytes(second));
    QRNDoc::SetActiveDocument(doc.get());
}

// An order placed through the account, from whichever window, leaves the
// book with something to save: a new book, and a book read from its file
// (whose account was read in place of the first one).
TEST_F(QRNDocBook, AnOrderPlacedThroughTheAccountMarksTheBookModified)
{
    // Places a limit order of 10 at 5.0 through the account, with the entry date equal to the
    // clock's play-to date. Nothing here sets the document's modified flag, so it can change only
    // if the account passes the news on.
    const auto placeIn = [](QRNDoc& book) {
        OrderChange place;
        place.kind = OrderChangeKind::Place;
        place.symbol = "IBM";
        place.clock = {COleDateTime(2020, 3, 2, 16, 0, 0), COleDateTime(2020, 3, 2, 16, 0, 0)};
        place.entries.type = ORDER_LMT;
        place.entries.quantity = 10;
        place.entries.price = 5.0;
        place.entries.date = place.clock.playTo;
        return book.GetAccount()->ChangeOrder(place).Applied();
    };
    doc->OpenChart("IBM", false, true);
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(placeIn(*doc));
    EXPECT_TRUE(doc->IsModified()) << "a new book";

    const std::string path = dir.File("orders.QRNKV");
    ASSERT_TRUE(doc->SaveBook(path));
    QRNDoc reopened;
    QRNDoc::SetActiveDocument(&reopened);
    reopened.m_questions = &questions;
    ASSERT_TRUE(reopened.OpenBook(path));
    ASSERT_FALSE(reopened.IsModified());
    ASSERT_TRUE(placeIn(reopened));
    EXPECT_TRUE(reopened.IsModified()) << "a book read from its file";
    QRNDoc::SetActiveDocument(doc.get());
}

// A Keltner overlay turned on is on again in the reopened book, and the
// book saves to the same bytes.
TEST_F(QRNDocBook, AKeltnerOverlayTurnedOnIsOnInTheReopenedBook)
{
    auto ibm = doc->OpenChart("IBM", false, true);
    auto msft = doc->OpenChart("MSFT", false, true);
    // One chart on and one off, so neither a fixed default nor a value read into the wrong chart
    // would pass.
    ibm->MutablePrefs().BOOL_OVERLAY_SHOW_KLT = true;
    msft->MutablePrefs().BOOL_OVERLAY_SHOW_KLT = false;
    const std::string first = dir.File("keltner.QRNKV");
    ASSERT_TRUE(doc->SaveBook(first));

    QRNDoc reopened;
    QRNDoc::SetActiveDocument(&reopened);
    reopened.m_questions = &questions;
    ASSERT_TRUE(reopened.OpenBook(first));
    ASSERT_NE(reopened.FindChartBySymbol("IBM"), nullptr);
    ASSERT_NE(reopened.FindChartBySymbol("MSFT"), nullptr);
    EXPECT_TRUE(reopened.FindChartBySymbol("IBM")->Prefs().BOOL_OVERLAY_SHOW_KLT);
    EXPECT_FALSE(reopened.FindChartBySymbol("MSFT")->Prefs().BOOL_OVERLAY_SHOW_KLT);
    const std::string second = dir.File("keltner-again.QRNKV");
    ASSERT_TRUE(reopened.SaveBook(second));
    EXPECT_EQ(ReadFileBytes(first), ReadFileBytes(second));
    QRNDoc::SetActiveDocument(doc.get());
}

TEST_F(QRNDocBook, FileThatIsNoBookLeavesTheBookAndItsPath)
{
    auto ibm = doc->OpenChart("IBM", false, true);
    const std::string path = dir.File("mine.QRNKV");
    ASSERT_TRUE(doc->SaveBook(path));
    WriteFileBytes(dir.File("notes.txt"), "just some text, no book at all");
    boxes.AnswerCaption("Invalid File Type!", IDOK);
    EXPECT_FALSE(doc->OpenBook(dir.File("notes.txt")));
    EXPECT_EQ(boxes.Shown().back().text, "The file you are attempting to load\ndoes not appear to be valid.");
    EXPECT_EQ(doc->GetPathName(), path);
    ASSERT_EQ(doc->GetCharts().size(), 1u);
    EXPECT_EQ(doc->GetCharts()[0], ibm);

    // A damaged book too: nothing of it is applied.
    std::string bytes = ReadFileBytes(path);
    // The five bytes are cut from the end, so nearly the whole book can be read before the damage
    // shows. For the chart to be the same object afterwards, the reading must be finished before
    // anything in the book is replaced.
    bytes.resize(bytes.size() - 5);
    WriteFileBytes(dir.File("cut.QRNKV"), bytes);
    boxes.AnswerCaption("Invalid File Type!", IDOK);
    EXPECT_FALSE(doc->OpenBook(dir.File("cut.QRNKV")));
    EXPECT_EQ(doc->GetCharts()[0], ibm);
}

TEST_F(QRNDocBook, PlaybackThroughTheDocument)
{
    doc->PlaybackCommand(ID_PLAYBACK_PLAY);
    EXPECT_EQ(doc->Clock().Timers().Period(kPlaybackTimerId), 500u);
    doc->PlaybackCommand(ID_PLAYBACK_FAST_FORWARD);
    EXPECT_EQ(doc->Clock().Timers().Period(kPlaybackTimerId), 142u);
    doc->PlaybackCommand(ID_PLAYBACK_STOP);
    EXPECT_EQ(doc->GetPlaybackCommand(), ID_PLAYBACK_STOP);
    EXPECT_FALSE(doc->Clock().Timers().IsActive(kPlaybackTimerId));
}

TEST_F(QRNDocBook, RedrawHoldPaintsNothing)
{
    auto a = doc->OpenChart("A", false, true);
    view.drawn.clear();
    doc->HoldRedraw(nullptr, true);
    doc->RedrawChart(-1);
    EXPECT_TRUE(view.drawn.empty());
    // Ending the hold does not make up for the redraw asked for meanwhile: the list is still empty
    // afterwards, and painting starts with the next request.
    doc->HoldRedraw(nullptr, false);
    doc->RedrawChart(12345);
    EXPECT_TRUE(view.drawn.empty()) << "an id that is neither a chart nor -1";
    doc->RedrawChart(-1);
    EXPECT_EQ(view.drawn, std::vector<int>{a->GetChartId()});
}

TEST_F(QRNDocBook, ToolCommandsPrepareThePendingTool)
{
    struct Case {
        int command;
        int kind;
    };
    // The rows share one document, so the order tells something: after the command that prepares
    // kind 1, the next must remove the pending tool. The view hears the kind in each case, -1
    // included.
    for (const Case& c : {Case{32854, 24}, Case{32857, 19}, Case{32836, 1}, Case{32833, -1}, Case{32856, -1}}) {
        doc->SetToolCommand(c.command);
        view.hints.clear();
        view.args.clear();
        doc->OnToolSelected();
        if (c.kind < 0) {
            EXPECT_EQ(doc->GetPendingTool(), nullptr) << c.command;
        } else {
            ASSERT_NE(doc->GetPendingTool(), nullptr) << c.command;
            EXPECT_EQ(doc->GetPendingTool()->GetToolType(), c.kind) << c.command;
        }
        EXPECT_TRUE(view.Sent(HINT_SELECTION, c.kind)) << c.command;
    }
}

TEST_F(QRNDocBook, SortKeysAndRecentSymbols)
{
    EXPECT_EQ(doc->GetChartSortKey(0), (std::pair<int, int>{0, 1}));
    EXPECT_EQ(doc->GetChartSortKey(1), (std::pair<int, int>{-1, 0}));
    doc->SetChartSortKey(0, 3, -1);
    // A key already in slot 0 is not replaced by the new pair; after the clear the slot reads {-1,
    // 0}, the value of a slot without a key.
    EXPECT_EQ(doc->GetChartSortKey(0), (std::pair<int, int>{0, 1})) << "an existing key stays";
    doc->ClearChartSortKeys(-1);
    EXPECT_EQ(doc->GetChartSortKey(0), (std::pair<int, int>{-1, 0}));

    doc->m_recentSymbols.clear();
    // Twelve symbols, S0 to S11, against slots 0 to 9: the last two are not stored, so slot 10
    // reads empty. With slot 3 then blanked, loading skips it and gives 10 - 1 = 9. The old list
    // of twelve is replaced, not added to.
    for (int i = 0; i < 12; ++i)
        doc->m_recentSymbols.push_back('S' + std::to_string(i));
    doc->SaveRecentSymbols();
    std::string eleventh;
    GetPrefString("SYBOLDROP_10", eleventh);
    EXPECT_TRUE(eleventh.empty());
    SetPrefString("SYBOLDROP_3", "");
    doc->LoadRecentSymbols();
    EXPECT_EQ(doc->m_recentSymbols.size(), 9u);
}

TEST_F(QRNDocBook, DraggingATitleBarOntoAnOccupiedCellSwapsTheCharts)
{
    auto a = doc->OpenChart("A", false, true);
    auto b = doc->OpenChart("B", false, true);
    auto c = doc->OpenChart("C", false, true);
    doc->SetSoloChartId(-1);
    // Cells are column first, then row: A, B and C stand at (0, 0), (0, 1) and (1, 0), leaving (1,
    // 1) empty.
    ASSERT_EQ(a->GetGridCell(), CPoint(0, 0));
    ASSERT_EQ(c->GetGridCell(), CPoint(1, 0));
    a->SetArea(1, CRect(0, 0, 200, 20));  // its title bar
    // The press falls inside the title bar, 200 by 20, and starts the drag. Of the press, the move
    // and the drop only the drop returns true.
    EXPECT_FALSE(doc->OnChartMouseEvent(CPoint(0, 0), QRNDoc::kMouseLeftDown, 0, CPoint(10, 10)));
    EXPECT_TRUE(doc->IsChartDragging());
    EXPECT_FALSE(doc->OnChartMouseEvent(CPoint(1, 0), QRNDoc::kMouseMove, 0, CPoint(300, 10)))
        << "moves during a drag do nothing";
    EXPECT_TRUE(doc->OnChartMouseEvent(CPoint(1, 0), QRNDoc::kMouseLeftUp, 0, CPoint(300, 10)));
    EXPECT_FALSE(doc->IsChartDragging());
    EXPECT_EQ(a->GetGridCell(), CPoint(1, 0));
    EXPECT_EQ(c->GetGridCell(), CPoint(0, 0));
    EXPECT_EQ(b->GetGridCell(), CPoint(0, 1));

    // Onto the empty cell (1, 1): the chart moves there; the grid keeps its size.
    c->SetArea(1, CRect(0, 0, 200, 20));
    doc->OnChartMouseEvent(CPoint(0, 0), QRNDoc::kMouseLeftDown, 0, CPoint(10, 10));
    // A drop on an empty cell just moves the chart; its old cell at (0, 0) is left free and the
    // two by two grid is not closed up.
    EXPECT_TRUE(doc->OnChartMouseEvent(CPoint(1, 1), QRNDoc::kMouseLeftUp, 0, CPoint(300, 300)));
    EXPECT_EQ(c->GetGridCell(), CPoint(1, 1));
    EXPECT_EQ(doc->GetGridRows(), 2);
    EXPECT_EQ(doc->GetGridColumns(), 2);
}

// ---- File commands ------------------------------------------------------------------------

namespace {

// Starts each test with one chart and unsaved changes, so a command that would drop the book has
// to ask first. The file dialog is scripted like the message boxes: its requests are kept, and an
// empty list means no name was asked for.
class QRNDocFileCommands : public QRNDocBook {
protected:
    void SetUp() override
    {
        QRNDocBook::SetUp();
        ibm = doc->OpenChart("IBM", false, true);
        ASSERT_NE(ibm, nullptr);
        doc->SetModifiedFlag(true);
    }
    std::shared_ptr<CChart> ibm;
    ScriptedFileDialog files;
    ScopedService<IFileDialog> installedFiles{files};
};

} // namespace

TEST_F(QRNDocFileCommands, CancellingTheSaveQuestionKeepsTheBookAndForbidsClosing)
{
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(doc->OnFileNew());
    ASSERT_EQ(boxes.ShownCount(), 1u);
    // A book without a path is named Untitled in the question, whereas GetTitle of a new book
    // gives Book1.
    EXPECT_EQ(boxes.Shown()[0].text, "Save changes to Untitled?");
    EXPECT_EQ(boxes.Shown()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
    ASSERT_EQ(doc->GetCharts().size(), 1u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(doc->IsCloseAllowed());
}

TEST_F(QRNDocFileCommands, NoStartsAFreshBookWithAFreshAccount)
{
    const std::string path = dir.File("kept.QRNKV");
    ASSERT_TRUE(doc->SaveBook(path));
    // A second cash record beside the opening deposit. The count falling back to 1 shows that the
    // account starts again together with the book.
    doc->GetAccount()->AddWithdrawal(COleDateTime(2024, 1, 5, 0, 0, 0), -100.0);
    doc->SetModifiedFlag(true);
    boxes.Answer(IDNO);
    EXPECT_TRUE(doc->OnFileNew());
    EXPECT_EQ(boxes.Shown()[0].text, "Save changes to kept.QRNKV?");
    EXPECT_TRUE(doc->GetCharts().empty());
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_EQ(doc->GetAccount()->GetCashRecordCount(), 1) << "only the opening deposit";
    EXPECT_TRUE(doc->IsCloseAllowed());
    EXPECT_TRUE(files.Requests().empty());
}

TEST_F(QRNDocFileCommands, YesForABookWithoutPathAsksForANameAndSavesThere)
{
    boxes.Answer(IDYES);
    // The name is given without an extension, and the file is then found under chosen.QRNKV. The
    // book is empty at the end because the new one starts only after that save.
    files.Answer(dir.File("chosen"));
    EXPECT_TRUE(doc->OnFileNew());
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_TRUE(files.Requests()[0].save);
    EXPECT_EQ(files.Requests()[0].initialPath, "Untitled.QRNKV");
    EXPECT_FALSE(ReadFileBytes(dir.File("chosen.QRNKV")).empty()) << "saved with the book extension added";
    EXPECT_TRUE(doc->GetCharts().empty());
}

TEST_F(QRNDocFileCommands, YesWhoseSaveIsCancelledKeepsTheBook)
{
    boxes.Answer(IDYES);
    // An empty answer cancels the dialog. Yes without a completed save counts as Cancel, since
    // going on would lose the changes.
    files.Answer(std::nullopt);
    EXPECT_FALSE(doc->OnFileNew());
    EXPECT_EQ(doc->GetCharts().size(), 1u);
    EXPECT_FALSE(doc->IsCloseAllowed());
}

TEST_F(QRNDocFileCommands, SaveWritesToTheBooksPathWithoutAsking)
{
    const std::string path = dir.File("mine.QRNKV");
    ASSERT_TRUE(doc->SaveBook(path));
    ibm->SetNotes("changed");
    doc->SetModifiedFlag(true);
    const std::string before = ReadFileBytes(path);
    EXPECT_TRUE(doc->OnFileSave());
    EXPECT_TRUE(files.Requests().empty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(ReadFileBytes(path), before);
}

TEST_F(QRNDocFileCommands, OpeningABookAsksAboutTheModifiedOneFirst)
{
    const std::string other = dir.File("other.QRNKV");
    ASSERT_TRUE(doc->SaveBook(other));
    doc->OpenChart("MSFT", false, true);
    doc->SetModifiedFlag(true);
    // The file chosen is the one the book was saved to before MSFT was added. No discards that
    // chart, so the book reopens with IBM alone.
    files.Answer(other);
    boxes.Answer(IDNO);
    EXPECT_TRUE(doc->OnFileOpen());
    EXPECT_EQ(boxes.ShownCount(), 1u);
    EXPECT_FALSE(files.Requests()[0].save);
    EXPECT_EQ(doc->GetPathName(), other);
    ASSERT_EQ(doc->GetCharts().size(), 1u);
    EXPECT_EQ(doc->GetCharts()[0]->GetSymbolCopy(), "IBM");
}

TEST_F(QRNDocFileCommands, NoNewBookWhileChartsAreLoading)
{
    doc->SetModifiedFlag(false);
    doc->SetChartsLoading(true);
    boxes.AnswerCaption("Charts Loading...", IDOK);
    EXPECT_FALSE(doc->OnFileNew());
    EXPECT_EQ(boxes.Shown()[0].text, "A book cannot be created or opened while charts are loading.\n");
    EXPECT_EQ(doc->GetCharts().size(), 1u);
}

TEST_F(QRNDocFileCommands, NoBookIsStartedOpenedOrWrittenWhileOneIsBeingRead)
{
    doc->OpenChart("IBM", false, true);
    doc->OpenChart("MSFT", false, true);
    const std::string path = dir.File("two.QRNKV");
    ASSERT_TRUE(doc->SaveBook(path));
    const std::string other = dir.File("other.QRNKV");
    std::vector<bool> nested;
    // The progress text lets waiting messages run mid-read; any of them
    // asking for another book or a save is refused.
    doc->m_statusPump = [&] {
        // The pump may run several times in one read; the six calls are made once. While they run
        // `nested` is still empty, as it is assigned after the whole list has been evaluated, so
        // the commands must refuse before they pump again, or this would recurse.
        if (!nested.empty())
            return;
        nested = {doc->OnNewDocument(), doc->OnFileNew(),        doc->OpenDocumentFile(path),
                  doc->OpenBook(path),  doc->OnFileSave(),       doc->SaveBook(other)};
    };
    ASSERT_TRUE(doc->OpenBook(path));
    doc->m_statusPump = nullptr;
    EXPECT_EQ(nested, std::vector<bool>(6, false));
    EXPECT_EQ(doc->GetCharts().size(), 2u);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_TRUE(doc->OnNewDocument()) << "after the read the commands work again";
}

namespace {

// A forex book of EURUSD (with a line) and GBPUSD, saved in forex mode.
void SaveForexBook(const std::string& path, QRNDoc& back)
{
    // The caller's mode is kept and put back at the end, and the caller's book is made active
    // again while the forex book still exists.
    const int mode = QRNApp::GetAppMode();
    QRNApp::Get()->SetAppMode(1);
    QRNDoc forex;
    QRNDoc::SetActiveDocument(&forex);
    for (const char* symbol : {"EURUSD", "GBPUSD"}) {
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol(symbol);
        forex.AddChart(chart);
        forex.AddChartToGrid(chart->GetChartId());
    }
    NewTool(*forex.FindChartBySymbol("EURUSD"), TOOL_LINE, 1);
    EXPECT_TRUE(forex.SaveBook(path));
    QRNDoc::SetActiveDocument(&back);
    QRNApp::Get()->SetAppMode(mode);
}

// The symbols of the charts the book at `path` opens in `mode`, each with
// its number of tools.
std::vector<std::pair<std::string, std::size_t>> ChartsOpened(const std::string& path, int mode, QRNDoc& back,
                                                              ScriptedMessageBox& boxes, bool wrongPlatform)
{
    const int before = QRNApp::GetAppMode();
    QRNApp::Get()->SetAppMode(mode);
    // A book of its own reads the file, so the caller's is left alone and the look can be
    // repeated. A file that cannot be read also gives an empty list.
    QRNDoc reader;
    QRNDoc::SetActiveDocument(&reader);
    // Set when the file also holds charts of the other mode. The answer queued here is used up by
    // the box; if the box fails to come, it stays and the AnswersLeft check at the end of a test
    // finds it.
    if (wrongPlatform)
        boxes.AnswerCaption("Wrong Platform.", IDOK);
    std::vector<std::pair<std::string, std::size_t>> charts;
    if (reader.OpenBook(path)) {
        for (const std::shared_ptr<CChart>& chart : reader.GetCharts())
            charts.emplace_back(chart->GetSymbolCopy(), chart->GetTools().size());
    }
    QRNDoc::SetActiveDocument(&back);
    QRNApp::Get()->SetAppMode(before);
    return charts;
}

using ChartList = std::vector<std::pair<std::string, std::size_t>>;

// The account section of a new account as a book of `version` holds it.
Bytes AccountRecord(int version)
{
    // Eleven bytes: the nine characters of the tag and two zero bytes after it. The closing tag is
    // built the same way with ten characters and two zeros.
    Bytes bytes(11, 0);
    std::memcpy(bytes.data(), "<Account>", 9);
    {
        // The archive adds to the bytes already there; its block ends before the closing tag is
        // appended, so everything it still holds has been written by then.
        CArchive ar(bytes, CArchive::store);
        Account().Serialize(ar, version);
    }
    const Bytes end = {'<', '/', 'A', 'c', 'c', 'o', 'u', 'n', 't', '>', 0, 0};
    bytes.insert(bytes.end(), end.begin(), end.end());
    return bytes;
}

} // namespace

// A forex book opened in stocks mode opens none of its charts; with a stock
// chart added and the book saved, by File > Save and by Yes to the question
// before a new book, the file still opens its forex charts and their tool in
// forex mode, and the stock charts in stocks mode.
TEST_F(QRNDocFileCommands, AForexBookSavedInStocksModeKeepsItsForexCharts)
{
    const std::string path = dir.File("fx1.QRNKV");
    SaveForexBook(path, *doc);
    const ChartList forexCharts{{"EURUSD", 1}, {"GBPUSD", 0}};
    ASSERT_EQ(ChartsOpened(path, 1, *doc, boxes, false), forexCharts);

    boxes.AnswerCaption("Wrong Platform.", IDOK);
    ASSERT_TRUE(doc->OpenBook(path));
    EXPECT_TRUE(doc->GetCharts().empty());
    EXPECT_EQ(boxes.Shown().back().caption, "Wrong Platform.");
    // The path is kept though no chart opened, because a save can carry the skipped charts along;
    // the older book in the last test loses its path for want of that.
    EXPECT_EQ(doc->GetPathName(), path);

    ASSERT_NE(doc->OpenChart("MSFT", false, true), nullptr);
    EXPECT_TRUE(doc->OnFileSave());
    EXPECT_TRUE(files.Requests().empty()) << "saved where it is";
    EXPECT_EQ(ChartsOpened(path, 1, *doc, boxes, true), forexCharts);
    EXPECT_EQ(ChartsOpened(path, 0, *doc, boxes, true), (ChartList{{"MSFT", 0}}));

    ASSERT_NE(doc->OpenChart("AAPL", false, true), nullptr);
    boxes.Answer(IDYES);
    EXPECT_TRUE(doc->OnFileNew());
    EXPECT_EQ(boxes.Shown().back().text, "Save changes to fx1.QRNKV?");
    EXPECT_TRUE(files.Requests().empty());
    EXPECT_EQ(ChartsOpened(path, 1, *doc, boxes, true), forexCharts);
    EXPECT_EQ(ChartsOpened(path, 0, *doc, boxes, true), (ChartList{{"MSFT", 0}, {"AAPL", 0}}));

    // The new book holds none of them.
    ASSERT_NE(doc->OpenChart("IBM", false, true), nullptr);
    const std::string fresh = dir.File("fresh.QRNKV");
    ASSERT_TRUE(doc->SaveBook(fresh));
    // The skipped charts belong to the book they were read with; had OnFileNew left them in the
    // document, they would turn up in this file.
    EXPECT_TRUE(ChartsOpened(fresh, 1, *doc, boxes, true).empty());
    EXPECT_EQ(boxes.AnswersLeft(), 0u);
}

// A forex book of two charts in a grid, EURUSD active, opened and saved in
// stocks mode with two stock charts, the second shown alone: the view the
// file keeps is the stocks one. Forex mode opens its charts in a grid with
// EURUSD active, not the last one alone; stocks mode opens its own view.
TEST_F(QRNDocFileCommands, AMixedBookSavedInStocksModeOpensInForexAsAGridWithTheFirstChartActive)
{
    const std::string path = dir.File("fx1.QRNKV");
    app->SetAppMode(1);
    {
        QRNDoc forex;
        QRNDoc::SetActiveDocument(&forex);
        for (const char* symbol : {"EURUSD", "GBPUSD"}) {
            auto chart = std::make_shared<CChart>();
            chart->SetSymbol(symbol);
            forex.AddChart(chart);
            forex.AddChartToGrid(chart->GetChartId());
        }
        forex.SetSoloChartId(-1);
        forex.SetActiveChart(forex.FindChartBySymbol("EURUSD")->GetChartId(), false);
        ASSERT_TRUE(forex.SaveBook(path));
    }
    QRNDoc::SetActiveDocument(doc.get());
    app->SetAppMode(0);

    boxes.AnswerCaption("Wrong Platform.", IDOK);
    ASSERT_TRUE(doc->OpenBook(path));
    ASSERT_NE(doc->OpenChart("MSFT", false, true), nullptr);
    const auto aapl = doc->OpenChart("AAPL", false, true);
    ASSERT_NE(aapl, nullptr);
    ASSERT_EQ(doc->GetSoloChartId(), aapl->GetChartId()) << "the new chart is shown alone, as the last one was";
    ASSERT_TRUE(doc->OnFileSave());

    // The charts opened, the one shown alone (empty: the grid) and the active one.
    using View = std::tuple<std::size_t, std::string, std::string>;
    const auto viewOpened = [&](int mode, bool wrongPlatform) {
        app->SetAppMode(mode);
        QRNDoc reader;
        QRNDoc::SetActiveDocument(&reader);
        if (wrongPlatform)
            boxes.AnswerCaption("Wrong Platform.", IDOK);
        View view{};
        if (reader.OpenBook(path)) {
            // With no solo chart the id is -1, for which GetChart gives null, hence the empty name
            // for a grid.
            const auto solo = reader.GetChart(reader.GetSoloChartId());
            const auto active = reader.GetActiveChart();
            view = {reader.GetCharts().size(), solo ? solo->GetSymbolCopy() : std::string(),
                    active ? active->GetSymbolCopy() : std::string()};
        }
        QRNDoc::SetActiveDocument(doc.get());
        app->SetAppMode(0);
        return view;
    };
    // The file's view names AAPL, which forex mode does not open, so the reader falls back to the
    // grid and its first chart. In stocks mode the same file gives AAPL alone and active.
    EXPECT_EQ(viewOpened(1, true), (View{2, "", "EURUSD"})) << "the stocks view chose a forex chart";
    EXPECT_EQ(viewOpened(0, true), (View{2, "AAPL", "AAPL"}));
    EXPECT_EQ(boxes.AnswersLeft(), 0u);
}

// A book of an older version whose forex charts stocks mode skipped cannot
// hold them once written now: it opens without its path, and Save asks for a
// name, leaving the file as it was.
TEST_F(QRNDocFileCommands, AnOlderBookWithSkippedChartsIsSavedOnlyUnderANameAskedFor)
{
    const std::string path = dir.File("old.QRNKV");
    const Bytes account = AccountRecord(39);
    const Bytes old = BookBytes(39)
                          .Count(2)
                          .OldChart("EURUSD")
                          .OldChart("IBM")
                          .SoloActive(-1, -1)
                          .Playback(0)
                          .Raw(account.data(), account.size())
                          .bytes();
    const std::string bytes(old.begin(), old.end());
    WriteFileBytes(path, bytes);
    boxes.AnswerCaption("Wrong Platform.", IDOK);
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(doc->OpenBook(path));
    ASSERT_EQ(doc->GetCharts().size(), 1u);
    // Title and path part here: the name still tells which file was read, but without a path Save
    // cannot write back to it.
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_EQ(doc->GetTitle(), "old.QRNKV");

    ASSERT_NE(doc->OpenChart("MSFT", false, true), nullptr);
    files.Answer(dir.File("new"));
    EXPECT_TRUE(doc->OnFileSave());
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_TRUE(files.Requests()[0].save);
    EXPECT_EQ(ReadFileBytes(path), bytes) << "the older book was written over";
    // No box is expected for the new file: it holds stock charts alone, as EURUSD was not carried
    // into it.
    EXPECT_EQ(ChartsOpened(dir.File("new.QRNKV"), 0, *doc, boxes, false), (ChartList{{"IBM", 0}, {"MSFT", 0}}));
    EXPECT_EQ(boxes.AnswersLeft(), 0u);
}
