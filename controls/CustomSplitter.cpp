/*
 * Tells the main window when a splitter bar is let go. Each splitter builds its own handle type,
 * whose left-button release calls back into OnLButtonUp, which posts the registered message to one
 * target shared by all splitters. SetMainWindowTarget must have run first, or nothing is posted.
 */
#include "controls/CustomSplitter.h"

#include "platform/framework/RegisteredMessage.h"

#include <QMouseEvent>

#include <atomic>

namespace {

std::atomic<std::uint64_t> g_mainWindow{0};

class NotifyingHandle : public QSplitterHandle {
public:
    NotifyingHandle(Qt::Orientation orientation, CustomSplitter* parent)
        : QSplitterHandle(orientation, parent), m_splitter(parent)
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The base class ends its drag first, so the notification goes out after the handle has
        // finished with the release.
        QSplitterHandle::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton)
            m_splitter->OnLButtonUp();
    }

private:
    CustomSplitter* m_splitter;
};

} // namespace

UINT SplitterMovedMessage()
{
    // Registered once, on the first call, and the same id is returned from then on.
    static const UINT id = RegisterWindowMessage(kSplitterMovedMessageName);
    return id;
}

CustomSplitter::CustomSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {}

CustomSplitter::CustomSplitter(QWidget* parent) : QSplitter(parent) {}

void CustomSplitter::SetMainWindowTarget(TargetHandle target)
{
    g_mainWindow.store(target.value);
}

TargetHandle CustomSplitter::MainWindowTarget()
{
    return TargetHandle{g_mainWindow.load()};
}

void CustomSplitter::OnLButtonUp()
{
    const TargetHandle main = MainWindowTarget();
    if (!main)
        return;
    PostMessage(main, SplitterMovedMessage(), reinterpret_cast<WPARAM>(this), 0);
}

QSplitterHandle* CustomSplitter::createHandle()
{
    return new NotifyingHandle(orientation(), this);
}
