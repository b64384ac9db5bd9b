/*
 * One set of controls edits several trading sessions: the selector stores a session number in the
 * policy, and the per-session keys then resolve to that session's element. Changing the selector
 * reloads the page, while the font and "Show Text" apply to all sessions.
 */
#include "prefs/pages/session/ControlTabPrefsTZone.h"

namespace prefs {

namespace {

// For switches that have a key in the chart preferences; "Show Text" calls CheckFlip itself
// because it is reached through a page key.
ControlSpec SwitchBox(int id, const char* key, const char* caption)
{
    return CheckFlip(id, Key(key), 0, caption);
}

} // namespace

PageSpec ControlTabPrefsTZone::Spec()
{
    // Choosing a session changes what the page shows, not the chart, so the selector asks for no
    // redraw.
    const Effect noRepaint{{}, Redraw::None};
    return PageSpec{"ControlTabPrefsTZone", kTemplateId, "Time Zones",
                    Adjoin(Beside(Controls({HelpButton(1210, 0),
                              {DropList(kSelector, PageKey("SESSION_INDEX"), {"London", "New York", "Sydney", "Tokyo"},
                                        noRepaint),
                               LabelText("Color"), ColorCombo(1217, Key("COLOR_T_ZONE")),
                               SwitchBox(1704, "VAL_USE_SHADE_T_ZONE", "Shade"), ColorCombo(1218, Key("COLOR_SHADE_T_ZONE")),
                               SwitchBox(1086, "VAL_USE_OVERLAP_T_ZONE", "Overlap"),
                               ColorCombo(1219, Key("COLOR_OVERLAP_T_ZONE")),
                               SwitchBox(1702, "VAL_SHOW_OPEN_T_ZONE", "Open Lines"),
                               ColorCombo(1220, Key("COLOR_OPEN_T_ZONE")),
                               SwitchBox(1703, "VAL_SHOW_CLOSE_T_ZONE", "Close Lines"),
                               ColorCombo(1221, Key("COLOR_CLOSE_T_ZONE")), HeadingText("Font")},
                              FontGroup(Key("FONT_T_ZONE"), Key("FONT_COLOR_T_ZONE")),
                              {CheckFlip(1432, PageKey("SESSION_SHOW_TEXT"), 0, "Show Text")}}),
                                  1432, {1434, 1085}),
                           {1218, 1219, 1220, 1221}),
                    {},
                    true};
}

ControlTabPrefsTZone::ControlTabPrefsTZone(BookSource book)
    : TablePage(Spec(), std::make_unique<SessionPolicy>(std::move(book)))
{
}

// The selector's value is already stored when this runs, so the reload reads the new session:
// choosing Sydney stores 2, and the colours then come from element 2.
void ControlTabPrefsTZone::AfterStore(int id, Target&)
{
    // A new session shows its own settings; nothing is written or repainted.
    if (id == kSelector)
        LoadSettings();
}

} // namespace prefs
