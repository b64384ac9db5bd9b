/*
 * Shows the active chart's bars in a grid fed by m_table, and exports them, prints them or changes
 * the chart's price decimals. SetDocument and MarkStale raise a stale flag; RefreshData rebuilds
 * the table, then resets the grid's model, refits the columns and clears the flag. The button
 * handlers take the book from m_table.Document(), so they act on the same book the grid reads.
 * After a refresh, or when the tab is shown, ShowPlayToRow brings the bar played to into sight,
 * and m_playToRowShown carries the last row from one look to the next.
 */
#include "shell_ui/panel/ControlTabData.h"

#include "chart/Chart.h"
#include "controls/ColumnSharing.h"
#include "foundation/Log.h"
#include "platform/core/FileUtil.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/FileDialogService.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "shell/QRNDoc.h"
#include "shell_ui/PrinterSetup.h"
#include "shell_ui/SaveFolder.h"
#include "shell_ui/panel/DataListCtrl.h"
#include "shell_ui/panel/DataPrint.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

namespace {

// Column widths grow by whole steps of 96 dots per inch.
int ScreenFactor()
{
    // Integer division drops the fraction: 144 dots per inch give 1 and 192 give 2. Below 96 the
    // quotient is 0, which would make every wanted width 0, hence the floor of 1.
    return std::max(Services::Display().LogPixelsY() / 96, 1);
}

} // namespace

// The grid takes m_table, which the class declares ahead of m_grid and so constructs first;
// m_columns in turn needs the finished grid. Keep that order of members in the class.
ControlTabData::ControlTabData(QWidget* parent)
    : CScrollDialog(parent),
      m_grid(new DataListCtrl(m_table, this)),
      m_columns(new ColumnSharing(m_grid)),
      m_export(new QPushButton(QStringLiteral("Export Data"), this)),
      m_print(new QPushButton(QStringLiteral("Print Data"), this)),
      m_precision(new QCheckBox(QStringLiteral("4 digit precision"), this))
{
    setWindowFlags(Qt::Widget);
    m_export->setGeometry(6, 6, 90, 24);
    m_print->setGeometry(102, 6, 90, 24);
    m_precision->setGeometry(202, 6, 140, 24);
    m_grid->setGeometry(0, 36, 360, 300);
    resize(365, 341);
    ApplyColumnWidths();
    connect(m_export, &QPushButton::clicked, this, [this] { OnExportData(); });
    connect(m_print, &QPushButton::clicked, this, [this] { OnPrintData(); });
    // Qt does not emit clicked on setChecked, so RefreshData can set the box without writing
    // digits back into the chart.
    connect(m_precision, &QCheckBox::clicked, this, &ControlTabData::OnFourDigitPrecision);
    QRN_LOG_DEBUG("ControlTabData::OnInitDialog() returning TRUE\n");
}

// The grid reads the table whenever it is asked for a text, also while the
// dialog hides its children on the way out: it goes before the table does.
ControlTabData::~ControlTabData()
{
    delete m_grid;
}

void ControlTabData::SetDocument(QRNDoc* doc)
{
    m_table.SetDocument(doc);
    // Nothing is rebuilt here: the grid keeps its old columns and row count until RefreshData
    // succeeds.
    m_stale = true;
}

// The columns share the grid's width when they want more than it has; the
// bar's day, date, prices, volume and split factor are the last to give way.
void ControlTabData::ApplyColumnWidths()
{
    static constexpr panel::DataColumnKind kKeptKinds[] = {
        panel::DataColumnKind::Day,    panel::DataColumnKind::Date,       panel::DataColumnKind::Open,
        panel::DataColumnKind::High,   panel::DataColumnKind::Low,        panel::DataColumnKind::Close,
        panel::DataColumnKind::Volume, panel::DataColumnKind::SplitFactor,
    };
    const int f = ScreenFactor();
    const std::vector<panel::DataColumn>& columns = m_table.Columns();
    std::vector<int> widths;
    for (const panel::DataColumn& column : columns)
        widths.push_back(column.width * f);
    std::vector<int> kept;
    // Turns each kind into its position among the current columns; a kind that has no column is
    // skipped.
    for (panel::DataColumnKind kind : kKeptKinds) {
        const auto found = std::find_if(columns.begin(), columns.end(),
                                        [kind](const panel::DataColumn& column) { return column.kind == kind; });
        if (found != columns.end())
            kept.push_back(static_cast<int>(found - columns.begin()));
    }
    m_columns->SetWantedWidths(std::move(widths), std::move(kept));
}

void ControlTabData::RefreshData()
{
    // When Rebuild returns false the grid is left alone and the stale flag keeps its value, so a
    // due refresh stays due.
    if (!m_table.Rebuild())
        return;
    m_grid->Model()->Reset();
    ApplyColumnWidths();
    m_stale = false;
    const std::shared_ptr<CChart> chart = m_table.Document()->GetActiveChart();
    // A chart with 3 decimals shows the box ticked too, although ticking it by hand sets 4.
    // Without a chart the box is cleared.
    m_precision->setChecked(chart && chart->GetPriceDigits() >= 3);
    m_grid->viewport()->update();
    ShowPlayToRow(false);
}

void ControlTabData::ShowPlayToRow(bool always)
{
    // Leaves before the row is recorded, so a look at a hidden grid does not count as the last
    // look.
    if (!m_grid->isVisible())
        return;
    const int row = m_table.PlayToRow();
    const QAbstractItemModel* model = m_grid->model();
    if (row < 0 || !model || row >= model->rowCount() || (!always && row == m_playToRowShown))
        return;
    // Recorded even if no scrolling follows, so that the next call with `always` false leaves the
    // user's scroll position alone while the row is the same.
    m_playToRowShown = row;
    const int top = m_grid->rowViewportPosition(row);
    // The row must fit whole: with a top of 290, a height of 20 and a viewport of 300, it ends at
    // 310 and the grid scrolls.
    if (top >= 0 && top + m_grid->rowHeight(row) <= m_grid->viewport()->height())
        return;
    m_grid->scrollTo(model->index(row, 0), QAbstractItemView::PositionAtTop);
}

// The tab opens on the bar the book is played to, once its grid has its size.
void ControlTabData::showEvent(QShowEvent* event)
{
    CScrollDialog::showEvent(event);
    // A zero timer runs once control is back in the event loop. Passing `this` as context drops
    // the call if the tab is destroyed before then.
    QTimer::singleShot(0, this, [this] { ShowPlayToRow(); });
}

void ControlTabData::OnFourDigitPrecision()
{
    QRNDoc* doc = m_table.Document();
    const std::shared_ptr<CChart> chart = doc && doc->GetActiveChartIndex() >= 0 ? doc->GetActiveChart() : nullptr;
    if (!chart)
        return;
    chart->SetPriceDigits(m_precision->isChecked() ? 4 : 2);
    chart->RedrawViews();
    m_grid->viewport()->update();
}

bool ControlTabData::ExportTo(const std::string& path, std::string& error) const
{
    const std::string text = m_table.CsvText();
    return qrn::WriteFileAtomically(path, text.data(), text.size(), error);
}

bool ControlTabData::OnExportData()
{
    QRNDoc* doc = m_table.Document();
    const std::shared_ptr<CChart> chart = doc && doc->GetActiveChartIndex() >= 0 ? doc->GetActiveChart() : nullptr;
    if (!chart)
        return false;
    const std::string symbol = chart->GetSymbolCopy();
    FileDialogRequest request;
    request.save = true;
    request.title = "Save \"" + symbol + "\" to file - ";
    request.initialPath = SaveFolder::Proposed(SaveKind::ExportedData, symbol + " Exported Data");
    request.filter = "Comma Seperated Values (*.csv)|*.csv||";
    request.defaultExtension = "csv";
    request.promptOverwrite = true;
    request.owner = this;
    const std::optional<std::string> path = Services::FileDialog().Choose(request);
    if (!path)
        return false;
    std::string error;
    if (ExportTo(ApplyDefaultExtension(*path, "csv"), error)) {
        // The folder is remembered only after a successful write, so a cancelled or failed export
        // does not change the next proposal.
        SaveFolder::Remember(SaveKind::ExportedData, *path);
        return true;
    }
    QRN_LOG_ERROR("Export Data failed [ %s ]: %s\n", path->c_str(), error.c_str());
    MessageBoxRequest box;
    box.text = "The data could not be written to\n" + *path + "\n" + error;
    box.caption = "Export Data";
    box.type = MB_OK | MB_ICONWARNING;
    box.owner = this;
    Services::MessageBox().Show(box);
    return false;
}

bool ControlTabData::OnPrintData(QPrinter* printer)
{
    // Declared outside the branch so that the tab's own printer lives until PrintList returns. A
    // printer passed in is used as it is, without ApplyPrinterSetup.
    std::unique_ptr<QPrinter> own;
    if (!printer) {
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        ApplyPrinterSetup(*own);
        printer = own.get();
    }
    return panel::PrintList(*m_grid, kPrintTitle, *printer, m_grid->SelectedRows());
}

void ControlTabData::OnSize(int type, int width, int height)
{
    CScrollDialog::OnSize(type, width, height);
    const QRect at = m_grid->geometry();
    const int right = width - 5;
    // The grid starts at top 36, so a height of 341 gives bottom 336 and 300 of grid; a height of
    // 100 gives 36 + 140 = 176, which runs past the tab's edge rather than shrink the grid
    // further.
    const int bottom = std::max(height - 5, at.top() + kMinimumGridHeight);
    m_grid->setGeometry(at.left(), at.top(), std::max(right - at.left(), 1), bottom - at.top());
}
