// The logon dialog against the stand-in server, offscreen, with scripted
// message boxes and keyboard.
#include "controls/CHyperLink.h"
#include "controls/CPictureEx.h"
#include "foundation/PreferenceStore.h"
#include "marketdata/CredentialVault.h"
#include "marketdata/LogonCredentials.h"
#include "marketdata_ui/DLG_LoginStocks.h"
#include "platform/framework/KeyboardState.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "platform/framework/UrlOpener.h"
#include "tests/marketdata/ClientTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// Adds to the client fixture what the dialog needs from its surroundings: a credential vault in
// the test's folder, message boxes answered from a script and a keyboard whose keys the test sets.
// Tests usually open a dialog, type, press a button and then pump events until the answer has
// arrived, since the server's reply does not come within the click.
class LogonDialogTest : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The vault's file lies in the test's own folder, so credentials saved by one test cannot
        // reach another or the user's own.
        vault = std::make_unique<FileCredentialVault>(folder.File("credentials"));
    }

    std::unique_ptr<DLG_LoginStocks> Dialog()
    {
        // The dialog changes the program's mode through this callback, which is why tests can read
        // the outcome from GetAppMode. It captures the fixture, so a dialog must not outlive its
        // test.
        auto dialog = std::make_unique<DLG_LoginStocks>(*client, *vault, [this](int mode) { app->SetAppMode(mode); });
        dialog->show();
        return dialog;
    }

    static void Type(DLG_LoginStocks& d, const std::string& user, const std::string& password)
    {
        d.UserEdit()->setText(QString::fromStdString(user));
        // insert adds at the cursor, so a placeholder already in the field has to be cleared
        // first. setText would replace it too, but it resets the field's modified mark.
        d.PasswordEdit()->clear();
        d.PasswordEdit()->insert(QString::fromStdString(password));  // as typed: marks the field edited
    }

    static bool Closed(DLG_LoginStocks& d) { return !d.isVisible(); }

    // The program started again: a new client, and the program in stocks
    // mode until a logon chooses.
    void NextStart()
    {
        // The feed was built on the client, so it goes first.
        feed.reset();
        client.reset();
        // The last run's connections closed: all it sent is on the server's list.
        PumpUntil([&] { return server->OpenConnections() == 0; });
        // The mode is set before the new client exists, so that client starts in stocks mode; the
        // worker is started last, when client and feed are both in place.
        SetMode(0);
        client = std::make_unique<QRNWorkerThreads>(ConfigFor(*server));
        feed = std::make_unique<KDSChartFeed>(*client, book);
        client->StartRespondWorker();
    }

    // The client ids of the logons the server was asked for, from the nth request on.
    std::vector<std::string> LogonsFrom(std::size_t first) const
    {
        std::vector<std::string> idents;
        const auto requests = server->Requests();
        // rfind with position 0 matches only at the start, so this is a prefix test: "QRNKV-S" and
        // "QRNKV-FX" pass, other requests are left out.
        for (std::size_t i = first; i < requests.size(); ++i)
            if (requests[i].ident.rfind("QRNKV-", 0) == 0)
                idents.push_back(requests[i].ident);
        return idents;
    }

    std::string Setting(const char* key)
    {
        std::string value;
        GetPrefString(key, value);
        return value;
    }

    std::unique_ptr<FileCredentialVault> vault;
    // Order matters here: each scoped service is declared after the object it installs, so it is
    // destroyed first and never refers to a dead one.
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> boxService{boxes};
    ManualKeyboardState keys;
    ScopedService<IKeyboardState> keyService{keys};
};

TEST_F(LogonDialogTest, StocksLogonClosesWithOkAndRemembersTheUser)
{
    auto d = Dialog();
    Type(*d, "Demo@QRNKV.example", standin::KdsStandin::kDemoPassword);
    d->StocksButton()->click();
    // The dialog closes only once the reply has been handled in the event loop, so the results
    // below must not be read earlier.
    ASSERT_TRUE(PumpUntil([&] { return Closed(*d); }));
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->ProgramState(), -1);
    EXPECT_EQ(QRNApp::GetAppMode(), 0);
    EXPECT_EQ(server->Requests().front().ident, "QRNKV-S");
    EXPECT_EQ(Setting("USERNAME"), "demo@qrnkv.example");
    EXPECT_EQ(Setting("MD5PASS"), "") << "the digest never goes to the settings file";
    EXPECT_EQ(vault->Load("MD5PASS"), LogonCredentials::DigestOf(standin::KdsStandin::kDemoPassword));
    // The start value differs from both the default of -1 and the expected 0, so a 0 can only come
    // from the stored setting.
    int state = -5;
    GetPref("PROGRAM_STATE", &state, sizeof state, PREF_INT, -1);
    EXPECT_EQ(state, 0);
    LogonCredentials credentials(*vault);
    // An online logon also leaves what a later offline logon is checked against.
    EXPECT_TRUE(credentials.CheckOffline("demo@qrnkv.example",
                                         LogonCredentials::DigestOf(standin::KdsStandin::kDemoPassword)));
    struct stat st {};
    ASSERT_EQ(::stat(GetIniFilePath().c_str(), &st), 0);
    // The mask keeps the permission bits: read and write for the owner, nothing for group or
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(vault->Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Searches the whole settings file, so the digest would be found under whatever key it stood.
    EXPECT_EQ(ReadFileBytes(GetIniFilePath()).find(LogonCredentials::DigestOf(standin::KdsStandin::kDemoPassword)),
              std::string::npos);
}

TEST_F(LogonDialogTest, WrongPasswordShowsItsTextAndClearsTheStoredCredentials)
{
    // The 3 is the length of the stored password, and the field shows that many X's in its place.
    LogonCredentials(*vault).Save("demo@qrnkv.example", LogonCredentials::DigestOf("old"), 3, true);
    auto d = Dialog();
    EXPECT_EQ(d->PasswordEdit()->text(), "XXX");
    Type(*d, "demo@qrnkv.example", "wrong");
    // The answer is queued before the click, as the box is shown while the loop below is pumping
    // events.
    boxes.AnswerCaption("Unable to log in", IDOK);
    d->ForexButton()->click();
    ASSERT_TRUE(PumpUntil([&] { return boxes.ShownCount() == 1; }));
    EXPECT_NE(boxes.Shown()[0].text.find("does not match\nour records"), std::string::npos);
    // After a refusal the dialog stays open with its buttons usable, so the user can try again.
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->StocksButton()->isEnabled());
    EXPECT_EQ(Setting("USERNAME"), "");
    // The entry is gone from the vault, not merely empty.
    EXPECT_FALSE(vault->Load("MD5PASS").has_value());
}

TEST_F(LogonDialogTest, OfflineLogonOnlyForAUserWhoLoggedOnBefore)
{
    LogonCredentials credentials(*vault);
    ASSERT_TRUE(credentials.WriteOfflineRecord("known@x.example", LogonCredentials::DigestOf("pw")));
    // With the server stopped every logon below fails to connect and leads to the offline
    // question.
    server->Stop();
    // An unknown user, a known user with a wrong password, then the right pair. The good one is
    // last because the client's user name is checked after the loop.
    struct Case {
        std::string user;
        std::string password;
        bool ok;
    } cases[] = {{"new@x.example", "pw", false}, {"KNOWN@x.example", "bad", false}, {"known@x.example", "pw", true}};
    for (const Case& k : cases) {
        auto d = Dialog();
        Type(*d, k.user, k.password);
        // A refused case shows two boxes, the offer to go offline and then the failure; the
        // accepted one shows only the first.
        boxes.AnswerCaption("Server Not Found, Go Offline?", IDYES);
        if (!k.ok)
            boxes.AnswerCaption("Offline Login Failure", IDOK);
        d->StocksButton()->click();
        // Waits until the scripted answers are used up and the attempt has ended, either by
        // closing the dialog or by giving the buttons back.
        PumpUntil([&] { return boxes.AnswersLeft() == 0 && (Closed(*d) || d->StocksButton()->isEnabled()); });
        EXPECT_EQ(Closed(*d), k.ok) << k.user;
        EXPECT_EQ(boxes.AnswersLeft(), 0u) << k.user;
    }
    EXPECT_EQ(client->GetUserName(), "known@x.example") << "kept for a later reconnect";
}

TEST_F(LogonDialogTest, ShiftWithoutCtrlLogsOnOfflineWithoutTheServer)
{
    LogonCredentials(*vault).WriteOfflineRecord("known@x.example", LogonCredentials::DigestOf("pw"));
    // Ctrl is left up: Shift alone is what selects the offline road.
    keys.SetDown(VK_SHIFT, true);
    auto d = Dialog();
    Type(*d, "known@x.example", "pw");
    d->StocksButton()->click();
    // No pumping is needed, as the offline check finishes within the click.
    EXPECT_TRUE(Closed(*d));
    // The server is running, so zero connections shows that it was not even tried.
    EXPECT_EQ(server->AcceptedConnections(), 0);
    EXPECT_EQ(QRNApp::GetAppMode(), 0);
}

TEST_F(LogonDialogTest, CancelDuringAnAttemptClosesAtOnceAndALaterAnswerPostsNothing)
{
    standin::KdsScript script;
    // A server that stays silent keeps the attempt open for as long as the test needs.
    script.logon = standin::LogonOutcome::NeverAnswer;
    server->SetScript(script);
    auto d = Dialog();
    Type(*d, standin::KdsStandin::kDemoUser, standin::KdsStandin::kDemoPassword);
    d->StocksButton()->click();
    ASSERT_TRUE(d->IsAttemptRunning());
    const auto before = std::chrono::steady_clock::now();
    d->reject();
    // Cancelling must not wait for the network attempt to end.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    // Stands in for a success that arrives after the cancel. It must neither show a box nor save
    // the user.
    client->SetOnlineStatus(ONLINE_LOGGED_ON);
    // Gives a wrongly posted message time to arrive before the checks.
    PumpFor(200ms);
    EXPECT_EQ(boxes.ShownCount(), 0u);
    EXPECT_EQ(Setting("USERNAME"), "");
}

// The banner's left part carries the program's name, QRN KV, in white beside
// the mark: each of its five letters is found in its column, with the gap
// between the two words left empty.
TEST_F(LogonDialogTest, TheBannerNamesTheProgram)
{
    auto d = Dialog();
    ASSERT_NE(d->Banner(), nullptr);
    const QImage banner = d->Banner()->pixmap().toImage();
    // The column ranges below are pixel positions in a picture of exactly this size.
    ASSERT_EQ(banner.size(), QSize(532, 114));
    // Counts pure white pixels in rows 36 to 89 and columns left to right - 1. The mask drops the
    // alpha byte, so only the colour counts.
    auto whiteIn = [&](int left, int right) {
        int count = 0;
        for (int y = 36; y < 90; ++y)
            for (int x = left; x < right; ++x)
                count += (banner.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
        return count;
    };
    struct Letter {
        const char* name;
        int left, right;
    } letters[] = {{"Q", 76, 112}, {"R", 119, 153}, {"N", 158, 191}, {"K", 212, 248}, {"V", 250, 287}};
    // The Q, for example, has 36 columns of 54 rows, 1944 pixels, of which more than 150 must be
    // white. The low bound leaves room for the shape of each letter.
    for (const Letter& l : letters)
        EXPECT_GT(whiteIn(l.left, l.right), 150) << l.name;
    // Not one of the 16 x 54 = 864 pixels may be white, which keeps the two words apart.
    EXPECT_EQ(whiteIn(194, 210), 0) << "the gap between QRN and KV";
    EXPECT_GT(whiteIn(24, 60), 150) << "the mark of three bars";
}

TEST_F(LogonDialogTest, TheBannerShowsAndTheStripPlaysOnlyWhileAnOnlineAttemptRuns)
{
    standin::KdsScript script;
    script.logon = standin::LogonOutcome::NeverAnswer;
    server->SetScript(script);
    auto d = Dialog();
    ASSERT_NE(d->Banner(), nullptr);
    EXPECT_TRUE(d->Banner()->isVisible());
    EXPECT_FALSE(d->Banner()->pixmap().isNull()) << "the banner's picture (1448)";
    CPictureEx* strip = d->Animation();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->objectName(), "Connection Animation");
    // Checked before any attempt, so the frames are there when the strip has to start.
    EXPECT_EQ(strip->GetFrameCount(), 55) << "the strip (1441) is loaded when the dialog opens";
    EXPECT_FALSE(strip->isVisible());
    EXPECT_FALSE(strip->IsPlaying());

    Type(*d, standin::KdsStandin::kDemoUser, standin::KdsStandin::kDemoPassword);
    QTest::mouseClick(d->StocksButton(), Qt::LeftButton);
    ASSERT_TRUE(d->IsAttemptRunning());
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(strip->IsPlaying());
    // Frames advance only while events are handled, so the first is noted here and the pump below
    // waits for another.
    const int first = strip->CurrentFrame();
    EXPECT_TRUE(PumpUntil([&] { return strip->CurrentFrame() != first; })) << "the strip moves";

    boxes.AnswerCaption("Unable to log in", IDOK);
    // The server never answers in this test, so the refusal is set on the client directly.
    client->SetOnlineStatus(ONLINE_LATER);
    ASSERT_TRUE(PumpUntil([&] { return boxes.ShownCount() == 1; }));
    EXPECT_FALSE(strip->isVisible()) << "hidden when the answer comes";
    EXPECT_FALSE(strip->IsPlaying());
    EXPECT_TRUE(d->isVisible());
}

// Refuses every address but keeps it, so a test can see both that the link tried and how it deals
// with the failure.
class FailingUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const std::string& url) override
    {
        tried.push_back(url);
        return false;
    }
    bool OpenFile(const std::string&) override { return false; }
    std::vector<std::string> tried;
};

TEST_F(LogonDialogTest, ForgotPasswordIsAHyperLinkThatSaysWhenItsAddressCannotBeOpened)
{
    const std::string page = "http://127.0.0.1/account_manager/login_setup.cgi";
    auto d = Dialog();
    CHyperLink* link = d->Link();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), "Forgot Password");
    EXPECT_EQ(link->GetURL(), page);
    EXPECT_EQ(link->toolTip(), "Reset your Vamor Password.");
    EXPECT_EQ(link->CurrentColour(), RGB(0, 0, 238));
    QTest::mouseMove(link, link->rect().center());
    EXPECT_EQ(link->CurrentColour(), RGB(255, 0, 0)) << "the hover colour";
    EXPECT_TRUE(link->IsUnderlined());

    {
        FailingUrlOpener failing;
        // Installed for this block only; the recording opener below takes over after it is gone.
        ScopedService<IUrlOpener> urls(failing);
        boxes.Answer(IDOK);
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        EXPECT_EQ(failing.tried, std::vector<std::string>{page});
        ASSERT_EQ(boxes.ShownCount(), 1u) << "a click that opens nothing says so";
        const std::string text = boxes.Shown()[0].text;
        EXPECT_EQ(text.rfind("Unable to open hyperlink:\n\n", 0), 0u) << text;
        EXPECT_NE(text.find(page), std::string::npos) << "the box shows the address: " << text;
        // A failed opening leaves the link in its unvisited colour, although it was clicked.
        EXPECT_EQ(link->CurrentColour(), RGB(0, 0, 238)) << "not visited";
    }
    RecordingUrlOpener opener;
    ScopedService<IUrlOpener> urls(opener);
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    EXPECT_EQ(opener.Urls(), std::vector<std::string>{page});
    // Still the one box from the failure: a successful opening shows none.
    EXPECT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(link->CurrentColour(), RGB(85, 26, 139)) << "the visited colour";
}

TEST_F(LogonDialogTest, ANewlyTypedPasswordIsHashedAnewWithRememberOff)
{
    // The saved length is 5, so the placeholder is "XXXXX", the very text typed in the first
    // round. Only the edited mark tells the two apart; if it were ignored, the stale digest would
    // be sent.
    LogonCredentials(*vault).Save("demo@qrnkv.example", LogonCredentials::DigestOf("stale"), 5, true);
    auto d = Dialog();
    d->RememberBox()->setChecked(false);
    // Five X's typed by hand are a password, not the placeholder.
    for (const std::string& typed : {std::string("XXXXX"), std::string(standin::KdsStandin::kDemoPassword)}) {
        // The first round is refused and leaves the dialog open, so the second uses the same
        // dialog.
        Type(*d, "demo@qrnkv.example", typed);
        if (typed == "XXXXX")
            boxes.AnswerCaption("Unable to log in", IDOK);
        d->StocksButton()->click();
        PumpUntil([&] { return Closed(*d) || (boxes.AnswersLeft() == 0 && d->StocksButton()->isEnabled()); });
    }
    EXPECT_TRUE(Closed(*d));
    const auto logons = server->Requests();
    ASSERT_EQ(logons.size(), 2u);
    // The digest's 32 digits fill bytes 150 to 181 of the logon request.
    EXPECT_EQ(std::string(logons[0].bytes.begin() + 150, logons[0].bytes.begin() + 182), LogonCredentials::DigestOf("XXXXX"));
    EXPECT_EQ(Setting("USERNAME"), "") << "remember off forgets the user";
}

// "Remember my password" keeps the user and the password for the next start
// whichever mode the logon was in; Enter then logs on again in that mode.
TEST_F(LogonDialogTest, AfterAForexLogonTheNextStartOffersTheUserAndEnterLogsOnToForex)
{
    {
        // The inner block destroys this dialog before NextStart replaces the client it was made
        // with.
        auto d = Dialog();
        Type(*d, "demo@qrnkv.example", standin::KdsStandin::kDemoPassword);
        d->ForexButton()->click();
        ASSERT_TRUE(PumpUntil([&] { return Closed(*d); }));
        ASSERT_EQ(QRNApp::GetAppMode(), 1);
    }
    NextStart();
    // Kept in the stocks settings file, which the next start reads first.
    EXPECT_EQ(Setting("USERNAME"), "demo@qrnkv.example");
    int mode = -1;
    GetPref("PROGRAM_STATE", &mode, sizeof mode, PREF_INT, -1);
    EXPECT_EQ(mode, 1);
    // The array starts as all zeros and is compared with zeros below, so a difference means that a
    // record was read.
    std::array<std::uint8_t, LogonCredentials::kOfflineRecordSize> record{};
    GetPref(LogonCredentials::OfflineKey("demo@qrnkv.example"), record.data(), 1, PREF_BYTE_ARRAY,
            LogonCredentials::kOfflineRecordSize);
    EXPECT_NE(record, decltype(record){}) << "no offline record";

    // The server's list still holds the first logon; counting from here leaves it out.
    const std::size_t before = server->Requests().size();
    auto d = Dialog();
    EXPECT_EQ(d->UserEdit()->text().toStdString(), "demo@qrnkv.example");
    // One X for each character of the password, so its length is shown but not its text.
    const QString placeholder(static_cast<int>(std::string(standin::KdsStandin::kDemoPassword).size()), 'X');
    EXPECT_EQ(d->PasswordEdit()->text(), placeholder);
    // Nothing is typed: the logon has to use the stored user and digest, and the stored mode.
    QTest::keyClick(d->PasswordEdit(), Qt::Key_Return);
    ASSERT_TRUE(PumpUntil([&] { return Closed(*d); })) << "Enter did not log on";
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(QRNApp::GetAppMode(), 1);
    EXPECT_EQ(LogonsFrom(before), std::vector<std::string>{"QRNKV-FX"});
    EXPECT_EQ(boxes.ShownCount(), 0u);
}

// Enter logs on in the mode of the last logon, or in the mode a book given
// at start demands (only that mode's button is shown), whatever field has
// the keyboard; the button that has it takes Enter for itself.
TEST_F(LogonDialogTest, EnterLogsOnInTheRememberedModeOrTheModeStartUpDemands)
{
    // The demanded mode wins over the remembered one: remembered 0 with demanded 1 logs on to
    // forex. A button with the keyboard wins over the remembered mode as well.
    struct Case {
        const char* what;
        int remembered;
        std::optional<int> demanded;
        bool forexButtonHasTheKeyboard;
        const char* logon;
    } cases[] = {
        {"stocks remembered", 0, std::nullopt, false, "QRNKV-S"},
        {"forex remembered", 1, std::nullopt, false, "QRNKV-FX"},
        {"a forex book given", 0, 1, false, "QRNKV-FX"},
        {"a stocks book given", 1, 0, false, "QRNKV-S"},
        {"the forex button has the keyboard", 0, std::nullopt, true, "QRNKV-FX"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh client, and the program is back in stocks mode before the
        // remembered mode is written.
        NextStart();
        // Where the last logon left the mode: the settings the start reads.
        SetPref("PROGRAM_STATE", &c.remembered, sizeof c.remembered, PREF_INT, -1);
        const std::size_t before = server->Requests().size();
        auto d = Dialog();
        if (c.demanded)
            d->SetInitialMode(*c.demanded);
        Type(*d, standin::KdsStandin::kDemoUser, standin::KdsStandin::kDemoPassword);
        // The password field has the keyboard unless the case gives it to the forex button.
        QWidget* keyboard = d->PasswordEdit();
        if (c.forexButtonHasTheKeyboard) {
            d->ForexButton()->setFocus();
            keyboard = d->ForexButton();
        }
        QTest::keyClick(keyboard, Qt::Key_Return);
        ASSERT_TRUE(PumpUntil([&] { return Closed(*d); })) << c.what << ": Enter did not log on";
        EXPECT_EQ(LogonsFrom(before), std::vector<std::string>{c.logon}) << c.what;
        // The expected mode follows from the client id: "QRNKV-FX" means 1, "QRNKV-S" means 0.
        EXPECT_EQ(QRNApp::GetAppMode(), std::string(c.logon) == "QRNKV-FX" ? 1 : 0) << c.what;
    }
}

// Enter while an attempt runs waits for its answer: no second attempt.
TEST_F(LogonDialogTest, EnterDuringAnAttemptStartsNoOther)
{
    standin::KdsScript script;
    script.logon = standin::LogonOutcome::NeverAnswer;
    server->SetScript(script);
    auto d = Dialog();
    Type(*d, standin::KdsStandin::kDemoUser, standin::KdsStandin::kDemoPassword);
    d->ForexButton()->click();
    ASSERT_TRUE(d->IsAttemptRunning());
    // Enter is pressed only after the first logon has reached the server, so a second one would
    // show up as an extra entry.
    ASSERT_TRUE(PumpUntil([&] { return LogonsFrom(0).size() == 1; }));
    QTest::keyClick(d.get(), Qt::Key_Return);
    // Long enough for a second logon to arrive if Enter had started one.
    PumpFor(300ms);
    EXPECT_EQ(LogonsFrom(0), std::vector<std::string>{"QRNKV-FX"});
    EXPECT_TRUE(d->isVisible());
    // Ends the open attempt before the dialog is destroyed.
    d->reject();
}

// The logon sends the MD5 of the password's bytes as 32 lower-case digits,
// exactly as the data server computes it.
TEST(LogonCredentialsTest, ThePasswordDigestIsTheMd5OfItsBytes)
{
    EXPECT_EQ(LogonCredentials::DigestOf("secret"), "5eb65d433a752f20d1da4eb86c784c8a");
    EXPECT_EQ(LogonCredentials::DigestOf(standin::KdsStandin::kDemoPassword), "16f7f41061f9b910b149bf3f85e2e4a1");
    // The first accented letter is two UTF-8 bytes and the second a single byte that is not valid
    // UTF-8. The digest holds only if the bytes are hashed as they are, with no conversion.
    EXPECT_EQ(LogonCredentials::DigestOf("p\xc3\xa4ss w\xf6rd"), "668c47b21220b6f24b4da92d9127c148");
    // An empty password is hashed too, giving the MD5 of zero bytes.
    EXPECT_EQ(LogonCredentials::DigestOf(""), "d47674ac2c7e54972b55dccb0338e717");
}

TEST(LogonCredentialsTest, OfflineKeysAreHexAndRecordsAreSaltedSlowHashes)
{
    // The name is put in lower case before it is turned into hex: the T becomes 74, the code of t,
    // not 54.
    EXPECT_EQ(LogonCredentials::OfflineKey("Trader7"), "USER:74726164657237");
    // An equals sign, a bracket or a line end in a name could break a line of the settings file;
    // as hex digits they cannot.
    EXPECT_EQ(LogonCredentials::OfflineKey("a=b]\n"), "USER:613d625d0a");
    // Names are cut to 127 characters.
    EXPECT_EQ(LogonCredentials::NormalUser(std::string(200, 'A')).size(), 127u);
    const std::string digest = LogonCredentials::DigestOf("secret");
    std::array<std::uint8_t, 16> salt{};
    const auto a = LogonCredentials::MakeOfflineRecord(digest, salt);
    // One changed salt byte with the same digest must give another record.
    salt[0] = 1;
    const auto b = LogonCredentials::MakeOfflineRecord(digest, salt);
    EXPECT_NE(a, b) << "the salt changes the record";
    const std::string bytes(a.begin(), a.end());
    // Looking for the first eight digits is enough, as a full copy of the digest would contain
    // them.
    EXPECT_EQ(bytes.find(digest.substr(0, 8)), std::string::npos) << "the wire digest is not in the record";
}

} // namespace
