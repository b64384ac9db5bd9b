// The Notes tab of the control panel: a free-text editor of the active
// chart's notes. Every change goes straight into the chart, which keeps its
// notes with Windows line ends (as the book stores them); the editor shows
// them with plain line feeds.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

class CChart;
class PlainTextBox;
class QRNDoc;

class ControlTabNotes : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1200;
    static constexpr int kEditorId = 1211;

    explicit ControlTabNotes(QWidget* parent = nullptr);
    ~ControlTabNotes() override;

    void SetDocument(QRNDoc* doc) { m_doc = doc; }
    // Binds the tab to the book's active chart and shows its notes; without
    // an active chart the editor is emptied and disabled.
    void LoadNotes();
    // Writes the editor's text into the bound chart.
    void OnChangeNotes();

    PlainTextBox* Editor() const { return m_editor; }
    std::shared_ptr<CChart> BoundChart() const { return m_chart; }

    void accept() override {}
    void reject() override {}

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QRNDoc* m_doc = nullptr;
    std::shared_ptr<CChart> m_chart;
    PlainTextBox* m_editor;
};

namespace panel {
// Notes as the editor shows them (CR LF and lone CR become LF) and as the
// chart keeps them (every LF becomes CR LF).
std::string NotesForEditor(const std::string& stored);
std::string NotesForChart(const std::string& edited);
} // namespace panel
