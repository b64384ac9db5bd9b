/*
 * Runs an editable combo box whose list is rebuilt just before each popup, so it reflects the
 * current mode and stored symbols. Each item carries its kind as item data, and the choice made is
 * handled by that kind, not by its text. Symbols picked directly or returned by the lookup go to
 * the document through OpenSymbolChart, which does nothing until a document is set.
 */
#include "shell_ui/panel/SymbolDropBox.h"

#include "platform/framework/TextCodec.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell_ui/panel/SymbolDropItems.h"

#include <QLineEdit>

namespace {

// One runner shared by every box, built on first use; it stays empty until SetLookupRunner is
// called, so callers test it first.
SymbolDropBox::LookupRunner& Runner()
{
    static SymbolDropBox::LookupRunner runner;
    return runner;
}

} // namespace

SymbolDropBox::SymbolDropBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(24);
    QLineEdit* edit = lineEdit();
    // The signal textEdited comes from user edits, not from setText, so the replacement below does
    // not call this handler again. As setText moves the caret to the end, its place is put back;
    // otherwise typing in mid-word would jump.
    connect(edit, &QLineEdit::textEdited, this, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int caret = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(caret);
        }
    });
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &SymbolDropBox::OnSelChange);
    FollowLogonState();
}

void SymbolDropBox::FollowLogonState()
{
    const QRNApp* app = QRNApp::Get();
    SetTextLimit(panel::SymbolBoxTextLimit(app != nullptr, app && app->m_bStocksViaKDS));
}

void SymbolDropBox::SetLookupRunner(LookupRunner runner)
{
    Runner() = std::move(runner);
}

void SymbolDropBox::SetTextLimit(int characters)
{
    lineEdit()->setMaxLength(characters);
}

std::string SymbolDropBox::Text() const
{
    return ToStdString(currentText());
}

void SymbolDropBox::showPopup()
{
    OnDropDown();
    QComboBox::showPopup();
}

void SymbolDropBox::OnDropDown()
{
    // Kept because clearing the list and adding its first item both change the edit's text; it is
    // restored last, after the selection is dropped.
    const QString typed = lineEdit()->text();
    clear();
    m_recent.clear();
    if (QRNApp::Get()) {
        for (const panel::SymbolDropItem& item : panel::SymbolDropItems(QRNApp::GetAppMode())) {
            addItem(ToQString(item.text), item.kind);
            if (item.kind == panel::SYMBOL_ITEM_SYMBOL)
                m_recent.push_back(item.text);
        }
    }
    setCurrentIndex(-1);
    lineEdit()->setText(typed);
}

void SymbolDropBox::OnSelChange(int index)
{
    if (index < 0 || index >= count())
        return;
    const int kind = itemData(index).toInt();
    const std::string text = ToStdString(itemText(index));
    if (kind == panel::SYMBOL_ITEM_SYMBOL) {
        OpenSymbolChart(text);
        return;
    }
    // The lookup and separator texts are not symbols, so they must not stay in the edit, where
    // Return would open them.
    setCurrentIndex(-1);
    lineEdit()->clear();
    if (kind == panel::SYMBOL_ITEM_LOOKUP && Runner()) {
        for (const std::string& symbol : Runner()(this))
            OpenSymbolChart(symbol);
    }
}

void SymbolDropBox::OpenSymbolChart(const std::string& symbol)
{
    if (!m_doc)
        return;
    m_doc->OpenTypedSymbol(symbol);
}
