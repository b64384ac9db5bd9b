/*
 * Runs the logon dialog: it collects an e-mail and password, turns them into a user name and
 * digest, and has them checked by the server or, offline, against what the credential store holds.
 * A button or Enter leads through LogonButton to Logon, which for an online attempt starts a
 * thread that waits for a status change and posts VALIDATE_END. OnValidateEnd then reads the
 * status and either closes the dialog or turns the controls back on. m_programState holds the
 * chosen mode, 0 or 1, until -1 marks a finished logon that accept() may close on. m_cancelled
 * must be set before the wait thread is released.
 */
#include "marketdata_ui/DLG_LoginStocks.h"

#include "controls/CHyperLink.h"
#include "controls/CPictureEx.h"
#include "foundation/PreferenceStore.h"
#include "marketdata/CredentialVault.h"
#include "marketdata/KDSResponse.h"
#include "marketdata/LogonCredentials.h"
#include "marketdata/QRNWorkerThreads.h"
#include "platform/framework/KeyboardState.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/RegisteredMessage.h"
#include "platform/framework/Services.h"
#include "platform/framework/StringTable.h"
#include "platform/widgets/ScrollingBody.h"
#include "resources/ProgramResources.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <chrono>
#include <mutex>

// Carries the end of the wait from the worker thread back to the dialog, so the answer, with its
// boxes and widget changes, is not handled on the worker thread.
const UINT VALIDATE_END = RegisterWindowMessage("VALIDATE_END-{B2B8E973-F4D2-480d-9261-D4A24ED0FEC1}");

namespace {

// Guards g_updateStep, which is shared by all instances of the dialog and can be replaced while
// one of them is reading it.
std::mutex g_updateStepLock;
DLG_LoginStocks::UpdateStep g_updateStep;

// Returns a copy, so the lock is released before the step runs. A step may take long or call
// SetUpdateStep itself without blocking on this lock.
DLG_LoginStocks::UpdateStep CurrentUpdateStep()
{
    std::lock_guard lock(g_updateStepLock);
    return g_updateStep;
}

constexpr const char* kAccountPage = "http://127.0.0.1/account_manager/login_setup.cgi";
constexpr UINT kBannerBitmap = 1448;
constexpr UINT kConnectionAnimation = 1441;
constexpr const char* kSupport = "Please contact QRN KV support at support@qrnkv.example for assistance.";

// The length is passed explicitly, so the text does not end at an embedded null character. FromQt
// does the same the other way.
QString ToQt(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

std::string FromQt(const QString& s)
{
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The banner, no wider than `widest` pixels: narrowed, in proportion, on a
// screen too narrow for it.
QPixmap BannerPicture(int widest)
{
    LoadProgramResources();
    const auto path = FindResourcePath("bitmaps", kBannerBitmap);
    const QPixmap banner = path ? QPixmap(ToQt(*path)) : QPixmap();
    if (banner.isNull() || banner.width() <= widest || widest <= 0)
        return banner;
    return banner.scaledToWidth(widest, Qt::SmoothTransformation);
}

// The room across the screen the dialog shows on, less the dialog's margins,
// a scroll bar and the window's borders.
int ScreenRoomAcross(const QWidget& dialog)
{
    constexpr int kBorders = 72;
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() - kBorders : 0;
}

} // namespace

DLG_LoginStocks::DLG_LoginStocks(QRNWorkerThreads& client, CredentialVault& vault, std::function<void(int)> setAppMode,
                                 QWidget* parent)
    : QDialog(parent), m_client(client), m_credentials(std::make_unique<LogonCredentials>(vault)),
      m_setAppMode(std::move(setAppMode))
{
    setWindowTitle("Ostrel Kalvenor Stocks");
    // On a screen lower than the dialog its controls scroll.
    auto* layout = new QVBoxLayout(MakeScrollingBody(*this));
    m_banner = new QLabel(this);
    m_banner->setObjectName("Banner");
    m_banner->setPixmap(BannerPicture(ScreenRoomAcross(*this)));
    m_banner->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_banner);
    auto* group = new QGroupBox("Vamor Software Login:", this);
    auto* form = new QFormLayout(group);
    m_user = new QLineEdit(group);
    m_user->setToolTip("The e-mail address of your account.");
    m_password = new QLineEdit(group);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setToolTip("The password of your account.");
    form->addRow("Email:", m_user);
    form->addRow("Password:", m_password);
    layout->addWidget(group);

    m_link = new CHyperLink("Forgot Password", this);
    m_link->SetURL(kAccountPage);
    m_link->setToolTip("Reset your Vamor Password.");
    m_remember = new QCheckBox("Remember my password", this);
    m_remember->setToolTip("Does not remember your live real money password.");
    auto* linkRow = new QHBoxLayout();
    linkRow->addWidget(m_link);
    linkRow->addStretch();
    layout->addLayout(linkRow);
    layout->addWidget(m_remember);

    auto* buttons = new QHBoxLayout();
    // Neither button is the default: Enter runs the logon of the remembered
    // mode (accept), not the logon of a button the user did not choose.
    m_stocks = new QPushButton("Stocks Login", this);
    m_stocks->setAutoDefault(false);
    m_forex = new QPushButton("Forex Login", this);
    m_forex->setAutoDefault(false);
    buttons->addWidget(m_stocks);
    buttons->addWidget(m_forex);
    layout->addLayout(buttons);
    m_animation = new CPictureEx(this);
    m_animation->setObjectName("Connection Animation");
    m_animation->LoadFromResource(kConnectionAnimation, kAnimatedGif);
    // The size comes from the loaded picture, so this has to follow LoadFromResource.
    m_animation->setFixedSize(m_animation->GetSize());
    QSizePolicy keepPlace = m_animation->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true); // the dialog keeps its size while the strip comes and goes
    m_animation->setSizePolicy(keepPlace);
    m_animation->hide();
    layout->addWidget(m_animation, 0, Qt::AlignHCenter);
    auto* support = new QLabel(kSupport, this);
    support->setWordWrap(true);
    layout->addWidget(support);

    connect(m_stocks, &QPushButton::clicked, this, [this] { OnStocksLogin(); });
    connect(m_forex, &QPushButton::clicked, this, [this] { OnForexLogin(); });
    // textEdited fires for the user's typing but not for setText, so filling in the placeholder
    // does not count as a new password.
    connect(m_password, &QLineEdit::textEdited, this, [this] { m_passwordEdited = true; });
    m_target.SetHandler(VALIDATE_END, [this](Message&) -> LRESULT {
        OnValidateEnd();
        return 0;
    });

    LoadCredentials();
    EnableControls(true);
    m_remember->setChecked(true);
    // The dialog starts in the mode last stored by LogonButton, so Enter works before either
    // button is pressed, and the program is told of that mode at once.
    m_programState = LogonCredentials::RememberedMode();
    if (m_setAppMode)
        m_setAppMode(m_programState);
}

// The wait thread uses this object's members, so it must be joined before they are destroyed.
// Cancelling first keeps it from posting an answer to a dialog that is going away.
DLG_LoginStocks::~DLG_LoginStocks()
{
    m_cancelled = true;
    ReleaseWaitThread();
}

// Limits the dialog to one kind of logon by hiding the other button. Any value but 1 counts as
// stocks, and the choice is not stored as the remembered mode.
void DLG_LoginStocks::SetInitialMode(int mode)
{
    mode = mode == 1 ? 1 : 0;
    m_stocks->setVisible(mode == 0);
    m_forex->setVisible(mode == 1);
    m_programState = mode;
    if (m_setAppMode)
        m_setAppMode(mode);
}

void DLG_LoginStocks::LoadCredentials()
{
    const LogonCredentials::Remembered r = m_credentials->Load();
    m_userName = r.user;
    m_digest = r.digest;
    // The stored length counts only together with a digest. A remembered password of 8 characters
    // shows as eight X's, while a missing digest leaves the field empty and, if a user name is
    // known, puts the focus there.
    m_passwordLength = r.digest.empty() ? 0 : r.passwordLength;
    m_user->setText(ToQt(r.user));
    m_password->setText(QString(m_passwordLength, 'X'));
    m_passwordEdited = false;
    if (m_user->text().isEmpty())
        m_user->setFocus();
    else if (m_password->text().isEmpty())
        m_password->setFocus();
}

// The enabled state also serves as the sign that an attempt is running: accept() looks at m_user
// to decide whether to ignore Enter. A path that ends an attempt with the dialog still open has to
// turn the controls on again.
void DLG_LoginStocks::EnableControls(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_user, m_password, m_remember, m_link, m_stocks, m_forex})
        w->setEnabled(on);
}

int DLG_LoginStocks::Box(const std::string& text, const std::string& caption, unsigned type)
{
    return Services::MessageBox().Show(MessageBoxRequest{text, caption, type, this});
}

// Closes the dialog only when the mode is -1, set after a successful logon. In any other mode it
// starts a logon instead, which is how Enter reaches LogonButton.
void DLG_LoginStocks::accept()
{
    if (m_programState == -1) {
        m_animation->ShowPlaying(false);
        QDialog::accept();
        return;
    }
    // The controls are off while an attempt runs: it is answered first.
    if (!m_user->isEnabled())
        return;
    LogonButton(m_programState == 1 ? 1 : 0);
}

// Enter clicks the focused button if it is visible and enabled, and otherwise goes to accept().
// Other keys, and Enter with a modifier such as Alt, go to QDialog; the keypad flag is masked out
// so that the keypad's Enter works too.
void DLG_LoginStocks::keyPressEvent(QKeyEvent* event)
{
    // Shift and Ctrl go with the logon as with its buttons (offline, stocks
    // from the data server), which reads them itself.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers others =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier | Qt::ControlModifier);
    if (!enter || others != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (button && button->isVisible() && button->isEnabled())
        button->click();
    else
        accept();
}

// Cancelling comes before the release, so the woken thread posts nothing. A VALIDATE_END already
// in the queue is dropped by the m_cancelled test in OnValidateEnd.
void DLG_LoginStocks::reject()
{
    m_animation->ShowPlaying(false);
    m_cancelled = true;
    ReleaseWaitThread();
    QDialog::reject();
}

void DLG_LoginStocks::OnStocksLogin()
{
    LogonButton(0);
}

void DLG_LoginStocks::OnForexLogin()
{
    LogonButton(1);
}

// Stores the mode for the next time the dialog opens and tells the program before the logon
// begins. Shift alone asks for an offline logon; Shift with Ctrl stays online.
void DLG_LoginStocks::LogonButton(int mode)
{
    m_programState = mode;
    LogonCredentials::RememberMode(mode);
    if (m_setAppMode)
        m_setAppMode(mode);
    const IKeyboardState& keys = Services::Keyboard();
    const bool offline = keys.IsDown(VK_SHIFT) && !keys.IsDown(VK_CONTROL);
    EnableControls(false);
    Logon(!offline);
}

void DLG_LoginStocks::ComputeDigestIfNeeded()
{
    // A password typed since the dialog opened is always hashed anew; the
    // remembered digest stands only for the untouched placeholder.
    if (m_passwordEdited || m_digest.empty()) {
        const std::string password = FromQt(m_password->text());
        m_digest = LogonCredentials::DigestOf(password);
        // The length is kept beside the digest so that the next placeholder has as many characters
        // as the password.
        m_passwordLength = static_cast<int>(m_password->text().size());
        m_passwordEdited = false;
    }
}

// Expects the controls to be off. A missing entry or a refused offline check turns them on again
// here; while the wait thread runs they stay off until OnValidateEnd has the answer.
void DLG_LoginStocks::Logon(bool online)
{
    m_userName = LogonCredentials::NormalUser(FromQt(m_user->text()));
    if (m_userName.empty() || m_password->text().isEmpty()) {
        Box("In order to use Ostrel Kalvenor\nyou must provide your log in credentials.\n\nPlease type your "
            "username and password.\n",
            "Missing Credentials", MB_OK);
        EnableControls(true);
        return;
    }
    ComputeDigestIfNeeded();
    if (online) {
        m_animation->ShowPlaying(true);
        // An earlier wait thread has to be joined first, because assigning to a std::thread that
        // is still joinable ends the program. The flag is set around the release so that the old
        // thread posts nothing, then cleared for the new attempt.
        m_cancelled = true;
        ReleaseWaitThread();
        m_cancelled = false;
        // ReleaseWaitThread may have left the event signalled, which would end the new wait at
        // once. Resetting before LogonKDS rather than after it keeps a quick status change from
        // being lost.
        m_client.StatusChanged().ResetEvent();
        if (m_client.LogonKDS(m_userName, m_digest)) {
            // Waits in slices of 100 milliseconds so that a cancel is noticed even without a
            // status change. The window handle is copied into the thread, which touches no widget.
            m_waitThread = std::thread([this, target = m_target.Handle()] {
                while (!m_cancelled) {
                    if (m_client.StatusChanged().Wait(std::chrono::milliseconds(100)))
                        break;
                }
                if (!m_cancelled)
                    PostMessage(target, VALIDATE_END, 0, 0);
            });
            return;
        }
        // A logon that could not be started is reported the same way as one that ended, so
        // OnValidateEnd picks the message from the client's status.
        if (!m_cancelled)
            PostMessage(m_target.Handle(), VALIDATE_END, 0, 0);
        EnableControls(true);
        return;
    }
    if (m_credentials->CheckOffline(m_userName, m_digest)) {
        m_client.SetCredentials(m_userName, m_digest);
        SaveCredentials();
        // Must be set before accept(), which does not close the dialog while a mode is still set.
        m_programState = -1;
        accept();
        return;
    }
    Box("The username and/or password you have entered can\nnot be validated for offline use. In order to use\n"
        "Ostrel Kalvenor in offline mode, you\nmust first have logged in at least once for online\nuse.",
        "Offline Login Failure", MB_OK | MB_ICONWARNING);
    EnableControls(true);
}

// Callers set m_cancelled first; otherwise the Set() here would look to the thread like a real
// status change and it would post VALIDATE_END. Signalling ends the wait without sitting out the
// current slice. Does nothing when no thread is there to join.
void DLG_LoginStocks::ReleaseWaitThread()
{
    if (!m_waitThread.joinable())
        return;
    m_client.StatusChanged().Set();
    m_waitThread.join();
}

void DLG_LoginStocks::SaveCredentials()
{
    m_credentials->Save(m_userName, m_digest, m_passwordLength, m_remember->isChecked());
}

// Empties the store, the fields and the members together. The empty digest makes
// ComputeDigestIfNeeded hash whatever is entered next.
void DLG_LoginStocks::ClearCredentials()
{
    m_credentials->Clear();
    m_user->clear();
    m_password->clear();
    m_userName.clear();
    m_digest.clear();
    m_passwordLength = 0;
}

void DLG_LoginStocks::OnValidateEnd()
{
    // Posting is the thread's last act, so this join is short, and it leaves m_waitThread free for
    // another attempt.
    if (m_waitThread.joinable())
        m_waitThread.join();
    if (m_cancelled)
        return;
    ComputeDigestIfNeeded();
    const int status = m_client.GetStatus();
    const char* unable = "Unable to log in";
    switch (status) {
    case ONLINE_UNKNOWN:
        m_animation->ShowPlaying(false);
        Box(std::string("Your account is not authorized to access the ") +
                (m_programState == 1 ? "Forex" : "Stocks") + " data service.\n\n" + kSupport,
            "Account not authorized", MB_OK);
        break;
    case ONLINE_DISABLED:
        m_animation->ShowPlaying(false);
        Box("QRN Kalvenor was not able to log on to the\nserver. The server response was:\n\nAccount has been "
            "disabled. Please contact Vamor\nSoftware, Inc. for assistance.",
            unable, MB_OK);
        break;
    case ONLINE_BAD_LOGIN:
        m_animation->ShowPlaying(false);
        Box("QRN Kalvenor was not able to log on to the server\nThe server response was:\n\nThe username or password "
            "you entered does not match\nour records. Please check your username and password\nto ensure you have "
            "typed them correctly.",
            unable, MB_OK);
        ClearCredentials();
        break;
    case ONLINE_LATER:
        m_animation->ShowPlaying(false);
        Box("QRN Kalvenor was not able to log on to the\nserver. The server response was:\n\nPlease try again later.",
            unable, MB_OK);
        ClearCredentials();
        break;
    case ONLINE_LOGGED_ON:
        SaveCredentials();
        break;
    case ONLINE_UPDATE_AVAILABLE: {
        m_animation->ShowPlaying(false);
        SaveCredentials();
        // The offer comes over the plain connection and proves nothing. The
        // update step the program installs downloads it only from an https
        // address and installs it only when it carries a signature by the
        // trusted publisher key; without a step the update is only announced.
        const std::vector<std::uint8_t> payload = m_client.GetUpdatePayload();
        KDSResponse r;
        // The payload is put back at its place in a record so that the field offsets below apply.
        // One of any other size is not copied.
        if (payload.size() == KDSResponse::kSize - KDSResponse::kPayloadAt)
            std::copy(payload.begin(), payload.end(), r.Data() + KDSResponse::kPayloadAt);
        const std::uint32_t v = r.Get<std::uint32_t>(KDSResponse::kUpdateVersionAt);
        const std::string notes = r.GetText(KDSResponse::kUpdateTextAt, KDSResponse::kUpdateTextWidth);
        if (UpdateStep step = CurrentUpdateStep()) {
            UpdateOfferText offer;
            offer.mandatory = r.Get<std::uint8_t>(KDSResponse::kUpdateMandatoryAt) != 0;
            offer.version = v;
            offer.sizeKb = r.Get<float>(KDSResponse::kUpdateSizeAt);
            offer.url = r.GetText(KDSResponse::kUpdateUrlAt, KDSResponse::kUpdateUrlWidth);
            offer.notes = notes;
            step(offer, this);
            // Leaves the switch, not the method: an available update still counts as a logon, and
            // the dialog closes below.
            break;
        }
        // The version is packed one byte per part, highest first: 0x02050103 reads 2.5.1.3.
        Box("A newer version of QRN KV (" + std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 255) + "." +
                std::to_string((v >> 8) & 255) + "." + std::to_string(v & 255) + ") is available.\n\n" + notes,
            "Update Available", MB_OK | MB_ICONINFORMATION);
        break;
    }
    // Every status not named above lands here and is treated as no connection. On Yes,
    // Logon(false) either closes the dialog or turns the controls on itself, so nothing more may
    // follow; on No the code below turns them on.
    default:
        m_animation->ShowPlaying(false);
        if (Box("The connection to the server could not be\nestablished at this time. Please check your network\n"
                "settings. This error can be caused by:\n   No internet connection available\n   Firewall preventing "
                "internet access\n   Proxy Server (QRNKV will not work through proxy)\n   Server maintenance\n\n"
                "Would you like to continue in offline mode?",
                "Server Not Found, Go Offline?", MB_YESNO | MB_ICONWARNING) == IDYES) {
            Logon(false);
            return;
        }
        break;
    }
    if (status != ONLINE_LOGGED_ON && status != ONLINE_UPDATE_AVAILABLE) {
        EnableControls(true);
        return;
    }
    // Reached only after the server has accepted the logon, in keeping with the offline failure
    // message, which asks for an earlier online one.
    m_credentials->WriteOfflineRecord(m_userName, m_digest);
    m_programState = -1;
    accept();
}

// Applies to offers handled from now on; one already running keeps its own copy. An empty step
// brings back the plain announcement box.
void DLG_LoginStocks::SetUpdateStep(UpdateStep step)
{
    std::lock_guard lock(g_updateStepLock);
    g_updateStep = std::move(step);
}
