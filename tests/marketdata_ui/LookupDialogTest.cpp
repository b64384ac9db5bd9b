// The symbol look-up dialog on both roads, offscreen.
#include "controls/CPictureEx.h"
#include "marketdata/KDSMessages.h"
#include "marketdata/KDSResponse.h"
#include "marketdata/YQClient.h"
#include "marketdata_ui/DLG_Lookup_Keyword.h"
#include "platform/framework/Services.h"
#include "platform/widgets/QtDisplayMetrics.h"
#include "tests/marketdata/ClientTestSupport.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace qrn::test;

// Builds one record of a look-up answer as the data server would send it: the number of entries,
// the entries in order, and a flag that says whether more records follow. Tests change single
// fields afterwards to make unusual records.
KDSResponse Answer(const std::vector<std::string>& entries, bool more)
{
    KDSResponse r;
    r.SetType(KDSRequest::LOOKUP);
    r.Put<std::int32_t>(KDSResponse::kLookupCountAt, static_cast<std::int32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i)
        r.SetLookupEntry(static_cast<int>(i), entries[i]);
    r.Put<std::uint8_t>(KDSResponse::kLookupMoreAt, more ? 1 : 0);
    return r;
}

TEST(LookupEntryTest, SymbolsNamesAndExchangesOfEntries)
{
    // The letter in brackets is the market. T adds "-T" to the symbol and names Toronto, N adds
    // nothing but names New York, and Y adds "-Y" with no exchange name. Without brackets only
    // symbol and name are found.
    struct Case {
        std::string text, symbol, name, exchange;
    } cases[] = {
        {"ABC ALPHA BETA CORP (T)", "ABC-T", "ALPHA BETA CORP", "TORONTO"},
        {"ABC ALPHA BETA CORP (N)", "ABC", "ALPHA BETA CORP", "NEW YORK"},
        {"ABC ALPHA BETA CORP (Y)", "ABC-Y", "ALPHA BETA CORP", ""},
        {"ABC ALPHA BETA CORP", "ABC", "ALPHA BETA CORP", ""},
    };
    for (const Case& k : cases) {
        std::string symbol, name, exchange;
        ASSERT_TRUE(ParseLookupEntry(k.text, symbol, name, exchange)) << k.text;
        EXPECT_EQ(symbol, k.symbol);
        EXPECT_EQ(name, k.name);
        EXPECT_EQ(exchange, k.exchange);
    }
    std::string s, n, e;
    // Without a blank there is no end of the symbol to find, so the entry is refused.
    EXPECT_FALSE(ParseLookupEntry("NOBLANK", s, n, e));
}

TEST(LookupDialogTest, DataServerAnswersShowWithTheirLastRecord)
{
    std::vector<std::string> sent;
    // Takes the place of the request to the server: it notes the keyword and reports success, and
    // the test posts the answers itself.
    DLG_Lookup_Keyword dialog(true, [&](const std::string& k) {
        sent.push_back(k);
        return true;
    });
    dialog.show();
    // Fourteen letters, one more than is sent.
    dialog.KeywordEdit()->setText("ABCDEFGHIJKLMN");
    dialog.OnSearch();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "ABCDEFGHIJKLM") << "cut to 13 characters";
    // Posted messages wait in the queue until events are pumped. This record and the next have the
    // more flag set, so the dialog has to gather their entries and go on searching.
    PostMessage(dialog.Handle(), RWM_KDS_RESPOND_SYMBOLLOOKUP, 0, 0,
                MessagePayload::Make<KDSResponse>(Answer({"ABC ALPHA BETA CORP (T)", "ABD A B D (N)"}, true)));
    PostMessage(dialog.Handle(), RWM_KDS_RESPOND_SYMBOLLOOKUP, 0, 0,
                MessagePayload::Make<KDSResponse>(Answer({"XYZ X Y Z CO (A)"}, true)));
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(dialog.IsSearching()) << "nothing shown before the last record";
    KDSResponse last = Answer({"QQQ QUEUE INC (Q)"}, false);
    // The count must be held to what a record can contain, and the unused places must give no
    // rows. The list then has 2 + 1 + 1 = 4 rows.
    last.Put<std::int32_t>(KDSResponse::kLookupCountAt, 5000);  // a count past what the record holds
    PostMessage(dialog.Handle(), RWM_KDS_RESPOND_SYMBOLLOOKUP, 0, 0, MessagePayload::Make<KDSResponse>(last));
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsSearching(); }));
    ASSERT_EQ(dialog.List()->rowCount(), 4);
    EXPECT_EQ(dialog.List()->item(0, 0)->text(), "ABC-T");
    EXPECT_EQ(dialog.List()->item(0, 2)->text(), "TORONTO");
}

TEST(LookupDialogTest, TheAnimationPlaysInPlaceOfTheListWhileASearchRuns)
{
    // Declared before the service that installs it, so it is destroyed after it.
    QtDisplayMetrics screen;  // the system colours of the program's own windows
    ScopedService<IDisplayMetrics> colours(screen);
    DLG_Lookup_Keyword dialog(true, [](const std::string&) { return true; });
    dialog.show();
    CPictureEx* animation = dialog.Animation();
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(dialog.IsAnimationLoaded()) << "its picture (1438) is loaded when the dialog opens";
    EXPECT_EQ(animation->GetFrameCount(), 10);
    EXPECT_FALSE(animation->isVisible());

    QTest::keyClicks(dialog.KeywordEdit(), "ABC");
    QTest::keyClick(dialog.KeywordEdit(), Qt::Key_Return);  // Enter with a keyword searches
    ASSERT_TRUE(dialog.IsSearching());
    EXPECT_TRUE(animation->isVisible());
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_FALSE(dialog.List()->isVisible());
    // It lies on the dialog's own background, with no box of another colour.
    const QImage shown = dialog.grab().toImage();
    // A point just inside the animation's top left corner, in the dialog's coordinates, to be
    // compared with the window colour in the grabbed picture.
    const QPoint corner = animation->mapTo(&dialog, QPoint(1, 1));
    EXPECT_EQ(QColor(shown.pixel(corner)), dialog.palette().color(QPalette::Window));

    PostMessage(dialog.Handle(), RWM_KDS_RESPOND_SYMBOLLOOKUP, 0, 0,
                MessagePayload::Make<KDSResponse>(Answer({"ABC ALPHA BETA CORP (T)"}, false)));
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsSearching(); }));
    EXPECT_FALSE(animation->isVisible()) << "stopped and hidden when the answer comes";
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_TRUE(dialog.List()->isVisible());
    EXPECT_EQ(dialog.List()->rowCount(), 1);
}

TEST(LookupDialogTest, OkTakesOnlyTheSelectedRowsAndNoMatchesCannotBeChosen)
{
    // With false the dialog takes its answers from the other road, as a list of results in one
    // message instead of records with a more flag.
    DLG_Lookup_Keyword dialog(false, [](const std::string&) { return true; });
    dialog.show();
    auto hits = std::make_unique<std::vector<api::YQ::SymbolLookupResult>>();
    for (const char* s : {"AAA", "BBB", "CCC", "DDD", "EEE"})
        hits->push_back({s, std::string(s) + " INC", "NYQ", "NYSE", "New York Stock Exchange", "S", "Equity"});
    // The message takes over the list; hits is empty from here on.
    PostMessage(dialog.Handle(), UWM_YAHOO_SYMBOL_LOOKUP_MSG, 0, 0, MessagePayload(std::move(hits)));
    ASSERT_TRUE(PumpUntil([&] { return dialog.List()->rowCount() == 5 && !dialog.IsSearching(); }));
    // In this mode selecting a second row adds to the selection instead of replacing it.
    dialog.List()->setSelectionMode(QAbstractItemView::MultiSelection);
    dialog.List()->selectRow(1);
    dialog.List()->selectRow(3);
    dialog.KeywordEdit()->setText("BB");
    // With a keyword in the field accept starts a search, so the dialog stays open and the two
    // selected rows are not taken.
    dialog.accept();  // Enter with a keyword searches again
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.IsSearching());

    // A second dialog with an empty keyword field, where OK can take the selection.
    DLG_Lookup_Keyword second(false, [](const std::string&) { return true; });
    second.show();
    auto five = std::make_unique<std::vector<api::YQ::SymbolLookupResult>>();
    for (const char* s : {"AAA", "BBB", "CCC", "DDD", "EEE"})
        five->push_back({s, std::string(s) + " INC", "NYQ", "NYSE", "New York Stock Exchange", "S", "Equity"});
    PostMessage(second.Handle(), UWM_YAHOO_SYMBOL_LOOKUP_MSG, 0, 0, MessagePayload(std::move(five)));
    ASSERT_TRUE(PumpUntil([&] { return second.List()->rowCount() == 5; }));
    second.List()->setSelectionMode(QAbstractItemView::MultiSelection);
    second.List()->selectRow(1);
    second.List()->selectRow(3);
    second.OnOKButton();
    EXPECT_EQ(second.result(), QDialog::Accepted);
    // Rows 1 and 3, counted from zero, are BBB and DDD; the unselected three are left out.
    const auto results = second.Results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].first, "BBB");
    EXPECT_EQ(results[1].first, "DDD");

    DLG_Lookup_Keyword none(true, [](const std::string&) { return true; });
    none.show();
    // Handed over directly, not posted, so the row is there without pumping. An empty last record
    // gives one row that only tells the user so.
    none.OnKdsAnswer(Answer({}, false));
    ASSERT_EQ(none.List()->rowCount(), 1);
    EXPECT_EQ(none.List()->item(0, 1)->text(), "No Matches");
    EXPECT_FALSE(none.List()->item(0, 0)->flags() & Qt::ItemIsSelectable);
    // Even selecting everything must not take the "No Matches" row, or OK would return it as a
    // symbol.
    none.List()->selectAll();
    none.OnOKButton();
    EXPECT_TRUE(none.Results().empty());
}

} // namespace
