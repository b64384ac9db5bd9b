/*
 * Packs the help context and the settings key into the message box's parameter block and returns
 * the box's answer unchanged.
 */
#include "shell_ui/TemplateBookQuestions.h"

#include "controls/TemplateMessageBox.h"

int TemplateBookQuestions::Ask(const std::string& text, const std::string& caption, UINT type, int helpContext,
                               const std::string& key)
{
    MsgBoxParams params;
    params.helpContextId = helpContext;
    params.settingsKey = key;
    return TemplateMessageBox(nullptr, text, caption, type, &params);
}
