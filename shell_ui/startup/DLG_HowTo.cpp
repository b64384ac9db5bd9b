#include "shell_ui/startup/DLG_HowTo.h"

#include "controls/CColorStatic.h"
#include "foundation/PreferenceStore.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/UrlOpener.h"
#include "platform/widgets/WindowsInsideScreen.h"
#include "shell_ui/frame/FrameCommandRules.h"
#include "shell_ui/startup/WebSites.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int kLabelTenths = 140;
// How long after the owner first shows its moves are still followed (ms).
constexpr int kOwnerSettles = 1000;
constexpr int kContactTenths = 120;

CColorStatic* Label(const QString& text, int tenths, QWidget* parent)
{
    auto* label = new CColorStatic(text, parent);
    LOGFONT font{};
    font.lfHeight = tenths;
    font.lfWeight = 400;
    const QByteArray face = parent->font().family().toLatin1().left(31);
    std::copy(face.begin(), face.end(), font.lfFaceName);
    label->SetLogFont(font);
    label->CtlColor();
    return label;
}

} // namespace

DLG_HowTo::DLG_HowTo(QWidget* parent, std::function<void()> onClosed)
    : QDialog(parent),
      m_dontShow(new QCheckBox(tr("Don't Show Again (Also available through the help menu.)"))),
      m_video(new QPushButton(tr("Click Here"))),
      m_manual(new QPushButton(tr("Click Here"))),
      m_close(new QPushButton(tr("Close"))),
      m_onClosed(std::move(onClosed))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(tr("Ostrel KV: Videos, Manuals, and Support"));
    m_dontShow->setObjectName("1719");
    m_video->setObjectName("1844");
    m_manual->setObjectName("1309");
    const WebSites& sites = GetWebSites();
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label(tr("How-To Video Links:"), kLabelTenths, this), 0, 0);
    layout->addWidget(m_video, 0, 1);
    layout->addWidget(Label(tr("Online Manual:"), kLabelTenths, this), 1, 0);
    layout->addWidget(m_manual, 1, 1);
    layout->addWidget(Label(tr("Help Desk Support:"), kLabelTenths, this), 2, 0);
    layout->addWidget(Label(QString::fromStdString(sites.helpDeskMail + "\n" + sites.helpDeskPhone), kContactTenths, this),
                      2, 1);
    layout->addWidget(m_dontShow, 3, 0, 1, 2);
    m_close->setObjectName("1");
    m_close->setDefault(true);
    layout->addWidget(m_close, 4, 1, Qt::AlignRight);
    m_close->setFocus(); // Enter closes; the check box is one Shift+Tab away
    connect(m_close, &QPushButton::clicked, this, [this] { OnClose(); });
    connect(m_video, &QPushButton::clicked, this, [this] { OnVideoLink(); });
    connect(m_manual, &QPushButton::clicked, this, [this] { OnManualLink(); });
    OnInitDialog();
}

DLG_HowTo::~DLG_HowTo()
{
    if (m_onClosed)
        m_onClosed();
}

void DLG_HowTo::SetLinkColour(QPushButton* button, COLORREF colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    button->setPalette(palette);
}

void DLG_HowTo::OnInitDialog()
{
    for (QPushButton* link : {m_video, m_manual}) {
        QFont font = link->font();
        font.setPixelSize(20);
        font.setWeight(QFont::Normal);
        link->setFont(font);
        SetLinkColour(link, kHowToLinkColour);
        // A link is clicked; Enter stays with Close.
        link->setAutoDefault(false);
        link->setFocusPolicy(Qt::TabFocus);
    }
    bool show = true;
    GetPrefBool(show, "SHOW_HOWTO_VIDEO");
    m_dontShow->setChecked(!show);
    if (QWidget* owner = parentWidget()) {
        adjustSize();
        CentreOverOwner();
        // An owner not yet on the screen may still be placed, sized and
        // framed by the window system (at a first start, with no placement
        // saved, it is the window system that places it): the window
        // follows it until it shows.
        QWindow* ownerWindow = owner->windowHandle();
        if (ownerWindow && !ownerWindow->isExposed()) {
            owner->installEventFilter(this);
            ownerWindow->installEventFilter(this);
        }
    }
}

void DLG_HowTo::CentreOverOwner()
{
    const QWidget* owner = parentWidget();
    if (!owner)
        return;
    const QWidget* framed = Framed() ? static_cast<const QWidget*>(this) : owner;
    const QRect inner = framed->geometry();
    const QRect outer = framed->frameGeometry();
    const QPoint frame = inner.topLeft() - outer.topLeft();
    QRect centred(owner->geometry().center() - rect().center(), size());
    // Kept on the owner's screen, over an owner as small as the screen too.
    if (const QScreen* screen = owner->screen()) {
        const QMargins borders(frame.x(), frame.y(), outer.right() - inner.right(), outer.bottom() - inner.bottom());
        centred = FitWindowInto(centred, borders, screen->availableGeometry());
    }
    move(centred.topLeft() - frame);
}

bool DLG_HowTo::event(QEvent* event)
{
    // The window system frames a new window after it is shown, and may move
    // it as it does: the first move or show that finds it framed centres it
    // again, by its own frame.
    const QEvent::Type type = event->type();
    if (!m_centredInItsFrame && parentWidget() && (type == QEvent::Move || type == QEvent::Show) && Framed()) {
        m_centredInItsFrame = true;
        CentreOverOwner();
    }
    return QDialog::event(event);
}

bool DLG_HowTo::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* owner = parentWidget();
    if (!owner)
        return QDialog::eventFilter(watched, event);
    QWindow* ownerWindow = owner->windowHandle();
    const QEvent::Type type = event->type();
    if (watched == owner && (type == QEvent::Move || type == QEvent::Resize)) {
        CentreOverOwner();
    } else if (watched == ownerWindow && type == QEvent::Expose && ownerWindow->isExposed()) {
        CentreOverOwner();
        // The window system may still frame and move the owner once it shows:
        // its moves are followed a moment longer.
        QTimer::singleShot(kOwnerSettles, this, [this, owner, shown = QPointer<QWindow>(ownerWindow)] {
            owner->removeEventFilter(this);
            if (shown)
                shown->removeEventFilter(this);
        });
    }
    return QDialog::eventFilter(watched, event);
}

void DLG_HowTo::OnVideoLink() { OpenLink(m_video, GetWebSites().VideoPage()); }

void DLG_HowTo::OnManualLink() { OpenLink(m_manual, GetWebSites().ManualPage()); }

void DLG_HowTo::OpenLink(QPushButton* link, const std::string& address)
{
    if (OpenPageOrShowAddress(address, this))
        SetLinkColour(link, kHowToVisitedColour);
    m_close->setFocus();
}

void DLG_HowTo::OnClose()
{
    const bool show = !m_dontShow->isChecked();
    SetPrefBool(show, "SHOW_HOWTO_VIDEO");
    QDialog::done(Rejected); // closes, and the window deletes itself

}
