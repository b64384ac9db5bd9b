// The Open Chart bar: a "Symbol" label, the symbol box and the "Open"
// button. Enter or "Open" opens the chart of the typed symbol (blanks around
// it dropped) and empties the box; a text of blanks does nothing.
#pragma once

#include <QWidget>

class QPushButton;
class QRNDoc;
class SymbolDropBox;

class OpenChartBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1128;
    static constexpr int kOpenButtonId = 1002;

    explicit OpenChartBar(QWidget* parent = nullptr);

    void SetDocument(QRNDoc* doc);
    void OnOpenChart();
    // The main frame's Escape: the box is emptied and takes the focus.
    void ClearAndFocus();

    SymbolDropBox* SymbolBox() const { return m_box; }
    QPushButton* OpenButton() const { return m_open; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRNDoc* m_doc = nullptr;
    SymbolDropBox* m_box;
    QPushButton* m_open;
};
