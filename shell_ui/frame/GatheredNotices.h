// Notices about charts, told one box at a time. Charts that fail the same
// way within a short moment of each other (a book's charts all asking at
// once) are named in one box; those that come while a box is open wait for
// it to close and are then told together. A chart the open box already names
// is not told again. Every chart told of leaves a line in the error log.
//
// A box is modal: while it is open its own event loop handles the messages
// that come meanwhile, which is how boxes piled up one over another before.
#pragma once

#include "shell_ui/frame/ChartNotices.h"

#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

class GatheredNotices {
public:
    // Shows one box (modally: it returns once the box is closed).
    using ShowBox = std::function<void(const BoxWords& words)>;

    // A box is shown once `moment` has passed without another notice, and at
    // the latest `longest` after the first of them.
    GatheredNotices(ShowBox show, std::chrono::milliseconds moment,
                    std::chrono::milliseconds longest = std::chrono::seconds(5));
    ~GatheredNotices();
    GatheredNotices(const GatheredNotices&) = delete;
    GatheredNotices& operator=(const GatheredNotices&) = delete;

    // Tells of the chart (an empty symbol for a notice that names none).
    void Tell(ChartNotice kind, const NamedChart& chart);

    // Whether a box of these notices is on the screen.
    bool BoxOpen() const { return m_open.has_value(); }

private:
    struct Gathered {
        ChartNotice kind;
        std::vector<NamedChart> charts;
    };
    static bool Names(const Gathered& gathered, const NamedChart& chart);
    void WaitAMoment();
    void ShowNext();

    ShowBox m_show;
    std::chrono::milliseconds m_moment;
    std::chrono::milliseconds m_longest;
    std::vector<Gathered> m_waiting;   // in the order their first chart came
    std::optional<Gathered> m_open;    // the box on the screen
    std::unique_ptr<QTimer> m_timer;
    QElapsedTimer m_sinceFirst;        // since the first notice waiting
};
