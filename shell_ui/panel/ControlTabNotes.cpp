/*
 * Edits the active chart's notes in a text box and converts line ends both ways. LoadNotes binds
 * m_chart and fills the editor; from then on each textChanged signal runs OnChangeNotes, which
 * writes the whole text to the bound chart. Filling the editor from code emits that signal too, so
 * m_chart must be right before the text changes.
 */
#include "shell_ui/panel/ControlTabNotes.h"

#include "chart/Chart.h"
#include "controls/PlainTextBox.h"
#include "foundation/Log.h"
#include "platform/framework/TextCodec.h"
#include "shell/QRNDoc.h"

#include <QResizeEvent>

namespace panel {

std::string NotesForEditor(const std::string& stored)
{
    std::string text;
    text.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\r') {
            text += '\n';
            // Skips the LF of a CR LF pair, so "a\r\nb\rc" becomes "a\nb\nc".
            if (i + 1 < stored.size() && stored[i + 1] == '\n')
                ++i;
        } else {
            text += stored[i];
        }
    }
    return text;
}

std::string NotesForChart(const std::string& edited)
{
    std::string text;
    text.reserve(edited.size() + edited.size() / 16);
    // Normalising first keeps an existing CR LF from becoming CR CR LF.
    for (char c : NotesForEditor(edited)) {
        if (c == '\n')
            text += "\r\n";
        else
            text += c;
    }
    return text;
}

} // namespace panel

ControlTabNotes::ControlTabNotes(QWidget* parent) : QDialog(parent), m_editor(new PlainTextBox(this))
{
    setWindowFlags(Qt::Widget);
    m_editor->setObjectName(QStringLiteral("notes"));
    m_editor->setEnabled(false);
    m_editor->clear();
    connect(m_editor, &QPlainTextEdit::textChanged, this, &ControlTabNotes::OnChangeNotes);
    QRN_LOG_DEBUG("ControlTabNotes::OnInitDialog() returning TRUE\n");
}

ControlTabNotes::~ControlTabNotes()
{
    disconnect(m_editor, nullptr, this, nullptr);
}

void ControlTabNotes::LoadNotes()
{
    if (!m_doc)
        return;
    std::shared_ptr<CChart> chart = m_doc->GetActiveChartIndex() >= 0 ? m_doc->GetActiveChart() : nullptr;
    if (!chart) {
        // Unbound before clear(), whose textChanged would otherwise empty the previous chart's
        // notes.
        m_chart.reset();
        m_editor->setEnabled(false);
        m_editor->clear();
        return;
    }
    // Bound before setPlainText, so the signal it raises writes to this chart and not to the
    // previous one.
    m_chart = std::move(chart);
    m_editor->setPlainText(ToQString(panel::NotesForEditor(m_chart->GetNotes())));
    m_editor->setEnabled(true);
}

void ControlTabNotes::OnChangeNotes()
{
    if (m_chart)
        m_chart->SetNotes(panel::NotesForChart(ToStdString(m_editor->toPlainText())));
}

void ControlTabNotes::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_editor->setGeometry(0, 0, event->size().width(), event->size().height());
}
