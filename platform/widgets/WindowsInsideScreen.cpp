#include "platform/widgets/WindowsInsideScreen.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

QMargins FrameOf(const QWidget& window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// The borders the window system gives the window: its own once it has
// shown, else those of another window of the program that has them (a
// window not shown yet has none to tell).
QMargins ExpectedFrame(const QWidget& window)
{
    const QMargins own = FrameOf(window);
    if (!own.isNull())
        return own;
    std::vector<const QWidget*> others;
    if (const QWidget* active = QApplication::activeWindow())
        others.push_back(active);
    for (const QWidget* other : QApplication::topLevelWidgets())
        others.push_back(other);
    for (const QWidget* other : others) {
        if (other == &window || !other->isVisible() || other->windowType() == Qt::Popup ||
            other->windowType() == Qt::ToolTip)
            continue;
        if (const QMargins frame = FrameOf(*other); !frame.isNull())
            return frame;
    }
    return {};
}

// Windows the user places and reads: not menus, tips or splash pictures.
bool IsPlacedWindow(const QWidget& widget)
{
    if (!widget.isWindow())
        return false;
    switch (widget.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool: return true;
    default: return false;
    }
}

} // namespace

QRect FitWindowInto(const QRect& client, const QMargins& frame, const QRect& available)
{
    QRect outer = client.marginsAdded(frame);
    outer.setWidth(std::min(outer.width(), available.width()));
    outer.setHeight(std::min(outer.height(), available.height()));
    if (outer.right() > available.right())
        outer.moveRight(available.right());
    if (outer.bottom() > available.bottom())
        outer.moveBottom(available.bottom());
    if (outer.left() < available.left())
        outer.moveLeft(available.left());
    if (outer.top() < available.top())
        outer.moveTop(available.top());
    return outer.marginsRemoved(frame);
}

void WindowsInsideScreen::Fit(QWidget& window, bool showing)
{
    // A window the program gave no size of its own shows at the size it
    // asks for, not at Qt's two thirds of the screen, as far as the screen
    // has room.
    const bool ownSize = showing && !window.testAttribute(Qt::WA_Resized);
    Place(window, ownSize ? window.sizeHint().expandedTo(window.size()) : window.size(), showing);
}

void WindowsInsideScreen::FitToItsSize(QWidget& window)
{
    Place(window, window.sizeHint(), false);
}

// The window at `wanted` size, no larger than the screen's work area and no
// smaller than the window can be (a larger one overlaps the screen's edge),
// moved inside the work area.
void WindowsInsideScreen::Place(QWidget& window, QSize wanted, bool showing)
{
    const QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || window.isMaximized() || window.isFullScreen())
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = ExpectedFrame(window);
    const QSize size = FitWindowInto(QRect(window.geometry().topLeft(), wanted), frame, available)
                           .size()
                           .expandedTo(window.minimumSize());
    // A dialog about to show is placed over its owner as it shows (and kept
    // on the screen); any other window where it was, moved inside.
    if (showing && qobject_cast<QDialog*>(&window) && !window.testAttribute(Qt::WA_Moved)) {
        if (size != window.size())
            window.resize(size);
        return;
    }
    const QRect placed = FitWindowInto(QRect(window.geometry().topLeft(), size), frame, available);
    if (placed != window.geometry())
        window.setGeometry(placed);
}

// A window is fitted as it shows, and once more when the window system
// first tells its borders (the first window of the program shows before any
// window's borders are known): from then on the user places it.
bool WindowsInsideScreen::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !IsPlacedWindow(*widget))
        return false;
    static constexpr char kFramed[] = "qrnFittedInItsFrame";
    if (type == QEvent::Show) {
        widget->setProperty(kFramed, !FrameOf(*widget).isNull());
        Fit(*widget, true);
    } else if (widget->isVisible() && !widget->property(kFramed).toBool() && !FrameOf(*widget).isNull()) {
        widget->setProperty(kFramed, true);
        Fit(*widget, false);
    }
    return false;
}

void InstallWindowsInsideScreen()
{
    static WindowsInsideScreen* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new WindowsInsideScreen;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}
