// The wheel over a settings page: over a combo box or a spin box that does
// not have the focus it scrolls the page and changes no setting; a control
// with the focus still takes it. The turns come as the window system sends
// them, so Qt would also hand such a control the focus if it let the wheel
// do that.
#include "controls/CNumSpinCtrl.h"
#include "platform/widgets/UnfocusedWheelFilter.h"
#include "tests/prefs/pages/overlays/OverlayTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

namespace prefs {
namespace {

using namespace qrn::test;

// A notch of the wheel down, as the window system delivers it.
void TurnWheelDown(QWidget* over)
{
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(over, &wheel);
}

// A combo box of the page that one notch down would move on.
QComboBox* ComboWithRoomBelow(QWidget& page)
{
    for (auto* combo : page.findChildren<QComboBox*>())
        if (combo->isVisibleTo(&page) && combo->isEnabled() && combo->currentIndex() + 1 < combo->count())
            return combo;
    return nullptr;
}

class WheelOverPageTest : public OverlayFixture {
protected:
    void SetUp() override
    {
        // At start, before any control is shown.
        InstallUnfocusedWheelFilter();
        OverlayFixture::SetUp();
    }
};

TEST_F(WheelOverPageTest, TheWheelScrollsThePageOverUnfocusedControlsAndTurnsAFocusedOne)
{
    OverlayPage& page = Show(OVERLAY_PAT);
    list->show();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    page.OnInitDialog();
    page.resize(page.width(), page.height() / 2);
    ASSERT_GT(page.VerticalMaximum(), 0) << "the page must be taller than its pane";

    QComboBox* combo = ComboWithRoomBelow(page);
    auto* spin = page.findChild<CNumSpinCtrl*>(QStringLiteral("ctl_1759"));
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(spin, nullptr);
    struct Case {
        const char* what;
        QWidget* control;
        std::function<QString()> value;
    };
    const Case cases[] = {
        {"combo box", combo, [combo] { return combo->currentText(); }},
        {"spin box", spin, [spin] { return spin->Buddy()->text(); }},
    };
    for (const Case& c : cases) {
        page.ResetScrollPosition();
        const QString before = c.value();
        const int modified = book.modified;
        TurnWheelDown(c.control);
        EXPECT_EQ(c.value(), before) << c.what << ": the wheel changed the setting";
        EXPECT_GT(page.VerticalPosition(), 0) << c.what << ": the page did not scroll";
        EXPECT_FALSE(c.control->hasFocus()) << c.what << ": the wheel gave the control the focus";
        EXPECT_EQ(book.modified, modified) << c.what;
    }
    for (const Case& c : cases) {
        page.ResetScrollPosition();
        c.control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c.control->hasFocus()) << c.what;
        const QString before = c.value();
        TurnWheelDown(c.control);
        EXPECT_NE(c.value(), before) << c.what << ": a focused control takes the wheel";
        EXPECT_EQ(page.VerticalPosition(), 0) << c.what << ": and the page stays";
    }
}

} // namespace
} // namespace prefs
