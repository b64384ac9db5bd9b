/*
 * Makes a label behave as a link, covering its colours, underline, size, and the opening of its
 * target. The first mouse move over the label turns the hover state on and starts a timer; the
 * timer turns it off once the last known mouse position lies outside. A left click released inside
 * the label opens the target and marks the link visited, or reports the error code as text. With
 * an empty target the click is passed on as a signal instead.
 */
#include "controls/CHyperLink.h"

#include "foundation/SystemFunctions.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/SoundService.h"
#include "platform/framework/TextCodec.h"
#include "platform/widgets/QtColors.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstdio>

namespace {

constexpr int kOpenSucceeded = 32; // results above this opened the target

} // namespace

std::string HyperLinkErrorText(int code)
{
    std::string reason;
    switch (code) {
    case 0: reason = "The operating system is out\nof memory or resources."; break;
    case 2: reason = "The specified file was not found."; break;
    case 3: reason = "The specified path was not found."; break;
    case 5: reason = "The operating system denied\naccess to the specified file."; break;
    case 8: reason = "There was not enough memory to complete the operation."; break;
    case 11: reason = "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."; break;
    case 26: reason = "A sharing violation occurred. "; break;
    case 27: reason = "The filename association is\nincomplete or invalid."; break;
    case 28: reason = "The DDE transaction could not\nbe completed because the request timed out."; break;
    case 29: reason = "The DDE transaction failed."; break;
    case 30: reason = "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."; break;
    case 31: reason = "There is no application associated\nwith the given filename extension."; break;
    case 32: reason = "The specified dynamic-link library was not found."; break;
    default: {
        char text[64];
        // The longest int has 11 characters with its sign, so the text fits the buffer. Code 7
        // gives "Unknown Error (7) occurred."
        std::snprintf(text, sizeof text, "Unknown Error (%d) occurred.", code);
        reason = text;
        break;
    }
    }
    return "Unable to open hyperlink:\n\n" + reason;
}

CHyperLink::CHyperLink(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    m_timer.setInterval(kHoverPollMs);
    connect(&m_timer, &QTimer::timeout, this, &CHyperLink::OnTimer);
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    PreSubclassWindow();
}

void CHyperLink::PreSubclassWindow()
{
    // A label made with text but no target uses that text as its address. If both are empty the
    // target stays empty.
    if (m_url.empty())
        m_url = ToStdString(text());
    if (text().isEmpty())
        setText(ToQString(m_url));
    m_stdFont = font();
    m_underlineFont = m_stdFont;
    m_underlineFont.setUnderline(true);
    // Must come before FitToText, which does nothing until this flag is set, as the underlined
    // font it measures with does not exist earlier.
    m_attached = true;
    FitToText();
    LoadHandCursor();
}

// Changes the target only; the shown text and the visited state stay as they are.
void CHyperLink::SetURL(const std::string& url)
{
    m_url = url;
    FitToText();
}

void CHyperLink::SetLinkColours(COLORREF link, COLORREF visited, COLORREF hover)
{
    m_link = link;
    m_visited = visited;
    // CLR_INVALID stands for the system highlight colour.
    m_hover = hover == CLR_INVALID ? SystemColor(COLOR_HIGHLIGHT) : hover;
    update();
}

void CHyperLink::SetVisited(bool visited)
{
    m_isVisited = visited;
    update();
}

void CHyperLink::SetLinkCursor(std::optional<QCursor> cursor)
{
    m_cursor = std::move(cursor);
    // Passing no cursor brings back the hand. LoadHandCursor fills m_cursor, so the dereference
    // below has a value in either case.
    if (!m_cursor)
        LoadHandCursor();
    setCursor(*m_cursor);
}

void CHyperLink::LoadHandCursor()
{
    if (!m_cursor)
        m_cursor = QCursor(Qt::PointingHandCursor);
    setCursor(*m_cursor);
}

void CHyperLink::SetUnderlineMode(int mode)
{
    if (mode == m_underline)
        return;
    setFont(mode == UNDERLINE_ALWAYS ? m_underlineFont : m_stdFont);
    update();
    m_underline = mode;
}

void CHyperLink::SetFitToText(bool fit)
{
    m_fit = fit;
    FitToText();
}

void CHyperLink::FitToText()
{
    if (!m_attached || !m_fit)
        return;
    // Measured with the underlined font whatever the current one is, so the size does not change
    // as the underline comes and goes.
    const QFontMetrics fm(m_underlineFont);
    const QSize textSize(fm.horizontalAdvance(text()), fm.height());
    const QSize border = frameGeometry().size() - contentsRect().size();
    const int w = textSize.width() + border.width();
    const int h = textSize.height() + border.height();
    QRect r = geometry();
    const Qt::Alignment a = alignment();
    if (a & Qt::AlignVCenter)
        r.adjust(0, (r.height() - h) / 2, 0, -((r.height() - h) / 2));
    else
        r.setHeight(h);
    if (a & Qt::AlignHCenter)
        r.adjust((r.width() - w) / 2, 0, -((r.width() - w) / 2), 0);
    else if (a & Qt::AlignRight)
        r.setLeft(r.right() + 1 - w);
    else
        r.setWidth(w);
    setGeometry(r);
}

// Hovering takes precedence over the visited colour.
COLORREF CHyperLink::CurrentColour() const
{
    if (m_over)
        return m_hover;
    return m_isVisited ? m_visited : m_link;
}

void CHyperLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(SystemColor(COLOR_BTNFACE)));
    painter.setPen(ToQColor(CurrentColour()));
    painter.setFont(font());
    painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
}

void CHyperLink::mouseMoveEvent(QMouseEvent* event)
{
    m_lastPos = event->position().toPoint();
    // The font change and timer start happen only on entry; later moves just refresh the position
    // that OnTimer tests.
    if (!m_over) {
        m_over = true;
        if (m_underline == UNDERLINE_HOVER)
            setFont(m_underlineFont);
        update();
        m_timer.start();
    }
    QLabel::mouseMoveEvent(event);
}

void CHyperLink::leaveEvent(QEvent* event)
{
    // A point outside any label rectangle, so the next timer tick, at most about 100 ms later,
    // ends the hover state.
    m_lastPos = QPoint(-1, -1);
    QLabel::leaveEvent(event);
}

void CHyperLink::OnTimer()
{
    if (rect().contains(m_lastPos))
        return;
    m_over = false;
    m_timer.stop();
    if (m_underline != UNDERLINE_ALWAYS)
        setFont(m_stdFont);
    update(rect().adjusted(0, 0, 0, 10));
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the label cancels the click, as with a button.
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        OnClicked();
}

void CHyperLink::OnClicked()
{
    m_over = false;
    // An empty target counts as 33, one above the limit, so it is treated as opened and shows no
    // error.
    const int result = m_url.empty() ? kOpenSucceeded + 1 : OpenUrlInBrowser(m_url, SW_SHOW);
    m_isVisited = result > kOpenSucceeded;
    if (!m_isVisited) {
        MessageBeep(MB_ICONEXCLAMATION);
        ShowOpenError(result);
    } else {
        SetVisited(true);
    }
    update();
    // Sent last, when the link's own state is already settled.
    if (m_url.empty())
        emit Clicked();
}

// The address goes under the reason, so that the user can open it by hand.
void CHyperLink::ShowOpenError(int code)
{
    MessageBox(HyperLinkErrorText(code) + "\n\n" + m_url, {}, MB_ICONEXCLAMATION | MB_OK, window());
}
