/*
 * Lays out the symbol box with its button and turns both the click and Return into one call,
 * OnOpenChart. That call trims the text, hands it to the document and empties the box. Keyboard
 * focus given to the bar is passed on to the box, so typing can start at once.
 */
#include "shell_ui/panel/OpenChartBar.h"

#include "shell/QRNDoc.h"
#include "shell_ui/panel/NumberTexts.h"
#include "shell_ui/panel/SymbolDropBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

OpenChartBar::OpenChartBar(QWidget* parent)
    : QWidget(parent), m_box(new SymbolDropBox(this)), m_open(new QPushButton(QStringLiteral("Open"), this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(QStringLiteral("Symbol"), this));
    m_box->setMinimumWidth(120);
    layout->addWidget(m_box);
    layout->addWidget(m_open);
    layout->addStretch(1);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_box);
    connect(m_open, &QPushButton::clicked, this, &OpenChartBar::OnOpenChart);
    connect(m_box->lineEdit(), &QLineEdit::returnPressed, this, &OpenChartBar::OnOpenChart);
}

void OpenChartBar::SetDocument(QRNDoc* doc)
{
    m_doc = doc;
    m_box->SetDocument(doc);
}

void OpenChartBar::OnOpenChart()
{
    const std::string symbol = panel::Trimmed(m_box->Text());
    if (symbol.empty())
        return;
    // Without a document nothing opens, but the box is emptied all the same.
    if (m_doc)
        m_doc->OpenTypedSymbol(symbol);
    // Emptying also makes a second call for the same key press harmless: should Return reach both
    // the edit and the bar, the later call finds no text and returns.
    m_box->setCurrentIndex(-1);
    m_box->lineEdit()->clear();
}

void OpenChartBar::ClearAndFocus()
{
    m_box->setCurrentIndex(-1);
    m_box->lineEdit()->clear();
    m_box->setFocus();
}

void OpenChartBar::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_box->setFocus();
}

void OpenChartBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnOpenChart();
        return;
    }
    QWidget::keyPressEvent(event);
}
