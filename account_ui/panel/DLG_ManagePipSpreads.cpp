/*
 * Copies the application's spread table into a two-column list when the dialog is built, and
 * copies the list back on OK. Between those two steps the edits exist only as cell texts, so
 * closing any other way leaves the table alone. The list asks OnBeginLabelEdit before opening an
 * editor, and accept() turns each cell into a bounded number through ReadSpreadCell.
 */
#include "account_ui/panel/DLG_ManagePipSpreads.h"

#include "account_ui/panel/PanelOrderRules.h"
#include "controls/CListCtrlEX.h"
#include "platform/framework/MessageBoxService.h"
#include "shell/PipSpreads.h"
#include "shell/QRN.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kListWidth = 180;
constexpr int kListHeight = 260;
constexpr int kMaxSpreadPips = 9999;

} // namespace

DLG_ManagePipSpreads::DLG_ManagePipSpreads(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Pip Spreads");
    m_list = new CListCtrlEX(this);
    m_list->setObjectName("pipSpreadList");
    m_list->SetEditLabels(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setShowGrid(true);
    m_list->setMinimumSize(kListWidth, kListHeight);
    m_list->SetBeginLabelEditHandler([](ListBeginEdit& request) -> LRESULT { return OnBeginLabelEdit(request); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DLG_ManagePipSpreads::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DLG_ManagePipSpreads::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);

    // Without an application object the list is simply empty, and accept() then closes the dialog
    // without storing anything.
    const QRNApp* app = QRNApp::Get();
    FillPipSpreadList(app ? app->GetPipSpreadTable() : std::map<std::string, int>{});
}

void DLG_ManagePipSpreads::FillPipSpreadList(const std::map<std::string, int>& table)
{
    m_list->DeleteAllItems();
    // 180 / 2 - 2 is 88, so the two columns take 176 of the list's minimum width.
    const int half = kListWidth / 2 - 2;
    m_list->InsertColumn(0, "Symbol", Qt::AlignLeft, half);
    m_list->InsertColumn(1, "Pips Spread", Qt::AlignLeft, half);
    int row = 0;
    for (const auto& [symbol, pips] : PipSpreadListRows(table)) {
        m_list->InsertItem(row, symbol);
        m_list->SetItemText(row, 1, pips);
        ++row;
    }
}

long DLG_ManagePipSpreads::OnBeginLabelEdit(ListBeginEdit& request)
{
    // accept() uses the symbol text as the key it stores the spread under, so that column must
    // stay as filled.
    if (request.subItem != 1)
        return FALSE;
    request.param = CELL_EDIT_TEXT;
    return TRUE;
}

int DLG_ManagePipSpreads::ReadSpreadCell(const std::string& text)
{
    // "12.7" gives 12, "abc" and "-3" give 0, and "20000" gives 9999.
    return std::clamp(ReadPanelInteger(text), 0, kMaxSpreadPips);
}

void DLG_ManagePipSpreads::accept()
{
    QRNApp* app = QRNApp::Get();
    if (app) {
        for (int row = 0; row < m_list->GetItemCount(); ++row)
            app->SetPipSpread(m_list->GetItemText(row, 0), ReadSpreadCell(m_list->GetItemText(row, 1)));
        // One save follows all rows. A failure is only reported: the spreads already set are not
        // rolled back, and the dialog still closes.
        if (!app->SavePipSpreads())
            MessageBox("The pip spreads could not be saved to the settings file.", "Pip Spreads",
                       MB_OK | MB_ICONEXCLAMATION, this);
    }
    QDialog::accept();
}
