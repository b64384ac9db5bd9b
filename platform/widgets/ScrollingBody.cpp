#include "platform/widgets/ScrollingBody.h"

#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kLeastSide = 120;  // room for a few controls and the scroll bars
// What a window's title bar and borders may take of the screen around the
// dialog's client area, before the window system has told them.
constexpr int kTitleBarRoom = 48;
constexpr int kBorderRoom = 16;

} // namespace

ScrollingBody::ScrollingBody(QWidget& dialog) : QScrollArea(&dialog)
{
    setObjectName("ScrollingBody");
    // The keyboard goes to the dialog's controls as before, not to the area
    // that holds them (its bars and the wheel still scroll it).
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    auto* body = new QWidget(this);
    body->setObjectName("Body");
    setWidget(body);
    auto* outer = new QVBoxLayout(&dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(this);
}

QSize ScrollingBody::sizeHint() const
{
    const int frame = 2 * frameWidth();
    const QWidget* body = widget();
    if (!body)
        return QScrollArea::sizeHint();
    QSize size = body->sizeHint() + QSize(frame, frame);
    // A body the screen cannot hold one way scrolls that way; its scroll bar
    // then takes room the other way, which is asked for too, so that the
    // body does not scroll both ways where the screen has room one way.
    if (const QScreen* shown = screen()) {
        const QRect room = shown->availableGeometry();
        const bool scrollsDown = size.height() > room.height() - kTitleBarRoom;
        const bool scrollsSideways = size.width() > room.width() - kBorderRoom;
        if (scrollsDown)
            size.rwidth() += verticalScrollBar()->sizeHint().width();
        if (scrollsSideways)
            size.rheight() += horizontalScrollBar()->sizeHint().height();
    }
    return size;
}

QSize ScrollingBody::minimumSizeHint() const
{
    const QSize bars(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height());
    return sizeHint().boundedTo(QSize(kLeastSide, kLeastSide).expandedTo(bars * 2));
}

// A body whose layout changed (a part shown or hidden) asks the dialog for
// its new size.
bool ScrollingBody::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

QWidget* MakeScrollingBody(QWidget& dialog)
{
    return (new ScrollingBody(dialog))->widget();
}
