/*
 * Builds the pitchfork's control table and plugs the extension levels into the generic tool page
 * as one bit mask. The level boxes, the default buttons and Apply To All go through SetMask, so
 * the fork's own toggle is the one way its levels change here. The page separately watches the
 * boxes and, after a load or a click, enables the number controls from what the boxes show.
 */
#include "prefs/pages/tools/ControlTabPrefsFork.h"

#include "foundation/PreferenceStore.h"
#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool_PitchFork.h"
#include "tools/ToolType.h"

#include <QAbstractButton>

namespace prefs {

namespace {

constexpr const char* kMaskKey = "TOOL_PITCHFORK_EXTS";
constexpr int kLevels = 8;
constexpr int kNumberGroup[] = {1432, 1159, 1158, 1162, 1434, 1085};

DrawingTool_PitchFork* AsFork(DrawingTool& tool) { return dynamic_cast<DrawingTool_PitchFork*>(&tool); }

// Gives the fork the levels of the mask, one level at a time.
void SetMask(DrawingTool_PitchFork& fork, int mask)
{
    // Toggling a level that already matches would reverse it, so just the differing ones are
    // touched. Mask 5 on a fork holding levels 0 and 1 toggles 1 off and 2 on and leaves 0 alone.
    for (int n = 0; n < kLevels; ++n) {
        if (fork.HasExtension(n) != ((mask & (1 << n)) != 0))
            fork.ToggleExtension(n);
    }
}

ToolPageExtras ForkExtras()
{
    ToolPageExtras extras;
    extras.slot = [](DrawingTool& tool, const FieldRef& ref) -> std::optional<FieldSlot> {
        DrawingTool_PitchFork* fork = AsFork(tool);
        if (!fork || ref.key != "FORK_LEVELS")
            return std::nullopt;
        return IntAccessor([fork] { return fork->GetExtensions(); }, [fork](int mask) { SetMask(*fork, mask); });
    };
    extras.defaults = [](DrawingTool& tool, int button) {
        DrawingTool_PitchFork* fork = AsFork(tool);
        if (!fork)
            return;
        // Button 2 stores the mask, 1 reads it back, and another value clears the levels.
        if (button == 2) {
            const std::int32_t mask = fork->GetExtensions();
            SetPref(kMaskKey, &mask, sizeof mask, PREF_INT, -1);
            return;
        }
        std::int32_t mask = 0;  // a mask never saved gives no level
        if (button == 1)
            GetPref(kMaskKey, &mask, sizeof mask, PREF_INT, -1);
        SetMask(*fork, mask);
    };
    extras.applyToAll = [](const DrawingTool& from, DrawingTool& to) {
        const auto* source = dynamic_cast<const DrawingTool_PitchFork*>(&from);
        if (DrawingTool_PitchFork* fork = AsFork(to); fork && source)
            SetMask(*fork, source->GetExtensions());
    };
    return extras;
}

} // namespace

ControlList ControlTabPrefsFork::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_PITCHFORK);
    // Two columns: odd levels on the left, even ones beside them.
    ControlList levels = {HeadingText("Show Extensions")};
    // Level n sets bit n - 1 from box 1423 + n: level 3 is box 1426 with bit value 4.
    for (int n = 1; n <= kLevels; ++n) {
        levels.push_back(CheckFlip(kFirstLevelBox + n - 1, PageKey("FORK_LEVELS"), 1u << (n - 1), std::to_string(n)));
        levels.back().sameRow = n % 2 == 0;
    }
    return Beside(Controls({ToolHelp(row), ToolLineRow(1186, 1187), levels, ToolFontGroup(),
                     {ToolFlag(1432, TOOL_FLAG_SHOW_TEXT, "Show Text"), ToolSnap()}}), 1432, {1434, 1085});
}

ControlTabPrefsFork::ControlTabPrefsFork(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_PITCHFORK), Table(), std::move(book), ForkExtras())
{
}

bool ControlTabPrefsFork::Create(int templateId, QWidget* parent)
{
    // Read before the base call, which creates the window; a repeated Create would otherwise
    // connect the boxes a second time.
    const bool wasCreated = Window() != nullptr;
    if (!ToolPrefsPage::Create(templateId, parent))
        return false;
    if (!wasCreated) {
        // After the level's own handler, target or not.
        for (int n = 0; n < kLevels; ++n) {
            if (auto* box = Ctl<QAbstractButton>(kFirstLevelBox + n))
                connect(box, &QAbstractButton::clicked, this, [this] { EnableNumberGroup(); });
        }
    }
    return true;
}

void ControlTabPrefsFork::AfterLoad(Target&) { EnableNumberGroup(); }

void ControlTabPrefsFork::EnableNumberGroup()
{
    // The boxes are asked, not the fork, so this also works with no target.
    bool any = false;
    for (int n = 0; n < kLevels; ++n) {
        if (auto* box = Ctl<QAbstractButton>(kFirstLevelBox + n))
            any = any || box->isChecked();
    }
    for (int id : kNumberGroup) {
        if (QWidget* control = Control(id))
            control->setEnabled(any);
    }
}

} // namespace prefs
