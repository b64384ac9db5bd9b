// The main window's splitter: when the user releases the splitter bar it
// posts RWM_MSG_SPLITTER_MOVED to the main window, which then stores the new
// pane sizes.
#pragma once

#include "platform/framework/MessageTarget.h"

#include <QSplitter>
#include <QSplitterHandle>

// The registered message's name.
inline constexpr const char* kSplitterMovedMessageName =
    "RWM_MSG_SPLITTER_MOVED-{0BA7E721-02DE-4d89-A4D9-003A78032CAB}";
UINT SplitterMovedMessage();

class CustomSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit CustomSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);
    explicit CustomSplitter(QWidget* parent = nullptr);

    // The main window that hears of released bars; none (the default) while
    // the program has no main window.
    static void SetMainWindowTarget(TargetHandle target);
    static TargetHandle MainWindowTarget();

    // After a left-button release over the bar: posts the message (wParam:
    // the splitter's address, lParam 0) when there is a main window.
    void OnLButtonUp();

protected:
    QSplitterHandle* createHandle() override;
};
