// The chart view's back buffer, grid geometry, paint road, update hints and
// the timer that keeps repainting charts while they wait for their data.
#include "shell_ui/ChartView.h"

#include "chart/Chart.h"
#include "painter/ChartPainter.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/gdi/BackBuffer.h"
#include "platform/gdi/DC.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell_ui/BookPainterHost.h"
#include "shell_ui/ChartViewSupport.h"
#include "shell_ui/StartLogo.h"

#include <QAction>
#include <QKeySequence>
#include <QPainter>
#include <QPaintEvent>
#include <QTimerEvent>

#include <algorithm>
#include <map>
#include <vector>

// Grid cells start at 0, so this point lies in none of them and HitCell answers (-1, -1) for it.
const CPoint ChartView::kMouseOutside(-1000, -1000);

ChartView::ChartView(QWidget* parent)
    : QWidget(parent), m_host(std::make_unique<BookPainterHost>(nullptr))
{
    // Qt no longer erases the background before a paint event, which avoids flicker; in return
    // paintEvent has to supply the pixels itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The buffer is made once, the size of the whole desktop, at the
    // screen's pixel density.
    const int width = std::max(1, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    const int height = std::max(1, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    // Drawing goes through m_backDC, so the buffer has to exist before the first DrawChart.
    MakeBackBuffer(QSize(width, height), devicePixelRatioF());
    RegisterCommands();
    auto* print = new QAction(this);
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::WindowShortcut);
    connect(print, &QAction::triggered, this, [this] { OnFilePrint(true); });
    addAction(print);
}

// Detaching first takes this view off the book's list, so the book keeps no pointer to it. The
// device context is declared after the image and is therefore destroyed before the image it draws
// on.
ChartView::~ChartView()
{
    SetDocument(nullptr);
    if (m_backDC)
        m_backDC->RestoreDC(m_savedDC);
}

void ChartView::SetDocument(QRNDoc* doc)
{
    // Setting the same book again must not register the view twice.
    if (m_doc == doc)
        return;
    if (m_doc)
        m_doc->RemoveView(this);
    m_doc = doc;
    // The host's book pointer is fixed at construction, so a new book needs a new host. It is
    // built for null as well, which keeps *m_host valid for the painters.
    m_host = std::make_unique<BookPainterHost>(doc);
    if (m_doc)
        m_doc->AddView(this);
}

// ---- Grid geometry ---------------------------------------------------------------

CSize ChartView::CellSize(int clientWidth, int clientHeight, int rows, int columns)
{
    // Whole-number division: 1000 pixels over 3 columns give cells of 333, and the pixel left over
    // belongs to no painted cell.
    return CSize(clientWidth / std::max(1, columns), clientHeight / std::max(1, rows));
}

CRect ChartView::CellPaintRect(CPoint cell, int clientWidth, int clientHeight, int rows, int columns)
{
    const CSize size = CellSize(clientWidth, clientHeight, rows, columns);
    const int left = cell.x * size.cx;
    const int top = cell.y * size.cy;
    return CRect(left, top, left + size.cx, top + size.cy);
}

// Stretches the last column and row over the leftover pixels: at a width of 1000 with 3 columns
// the last cell is painted from 666 to 999 but takes the mouse up to 1000.
CRect ChartView::CellHitRect(CPoint cell, int clientWidth, int clientHeight, int rows, int columns)
{
    CRect rect = CellPaintRect(cell, clientWidth, clientHeight, rows, columns);
    if (cell.x == std::max(1, columns) - 1)
        rect.right = clientWidth;
    if (cell.y == std::max(1, rows) - 1)
        rect.bottom = clientHeight;
    return rect;
}

CPoint ChartView::HitCell(CPoint point) const
{
    // Counts of 0 become 1, so without a book the whole view acts as cell (0, 0).
    const int rows = std::max(1, Rows());
    const int columns = std::max(1, Columns());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (CellHitRect(CPoint(c, r), width(), height(), rows, columns).PtInRect(point))
                return CPoint(c, r);
        }
    }
    return CPoint(-1, -1);
}

CRect ChartView::GetGridClientRect() const
{
    return CRect(0, 0, width(), height());
}

// No book counts as solo, which keeps DrawChart away from DrawGrid, where m_doc is used without a
// null check.
bool ChartView::IsSoloMode() const
{
    return !m_doc || m_doc->GetSoloChartId() >= 0;
}

int ChartView::Rows() const
{
    return m_doc ? m_doc->GetGridRows() : 0;
}

int ChartView::Columns() const
{
    return m_doc ? m_doc->GetGridColumns() : 0;
}

// ---- Painting ---------------------------------------------------------------------

COLORREF ChartView::StartColour(int appMode)
{
    switch (appMode) {
    case 0: return RGB(0x17, 0x28, 0x45);
    case 1: return RGB(0x21, 0x3A, 0x24);
    default: return RGB(0x3F, 0x11, 0x18);
    }
}

void ChartView::PaintStartPicture(CDC& dc, const CRect& client, int appMode)
{
    dc.FillSolidRect(client, StartColour(appMode));
    const QImage logo = StartLogo(appMode);
    if (logo.isNull())
        return;
    const int clientWidth = client.Width();
    const int clientHeight = client.Height();
    int width = logo.width();
    int height = logo.height();
    int x = clientWidth / 2 - width / 2;
    int y = clientHeight / 2 - height / 2;
    QPainter* painter = dc.GetPainter();
    if (!painter)
        return;
    // Both offsets are non-negative only when the logo fits as it is, so it is drawn unscaled and
    // never enlarged.
    if (x >= 0 && y >= 0) {
        painter->drawImage(client.left + x, client.top + y, logo);
        return;
    }
    // The side that overflows more sets the scale. A logo of 800 x 400 in a client of 400 x 300
    // overflows by 400 across and 100 down, so the width becomes 400 and the height 400 * 400 /
    // 800 = 200. The new side is computed before the old one is overwritten, because the formula
    // needs both original values.
    if (clientHeight - height > clientWidth - width) {
        const int shrunkHeight = clientWidth * height / width;
        width = clientWidth;
        height = shrunkHeight;
    } else {
        const int shrunkWidth = clientHeight * width / height;
        height = clientHeight;
        width = shrunkWidth;
    }
    x = clientWidth / 2 - width / 2;
    y = clientHeight / 2 - height / 2;
    painter->drawImage(QRect(client.left + x, client.top + y, width, height), logo);
}

void ChartView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (Rows() >= 1 || Columns() >= 1) {
        if (!m_suppressBlit) {
            const QRect r = event->rect();
            const qreal ratio = m_backImage.devicePixelRatio();
            // The source rectangle counts the image's own pixels, the target the view's: at a
            // ratio of 1.5, x 100 and width 200 are read from x 150 and width 300.
            painter.drawImage(QRectF(r), m_backImage,
                              QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
        }
        return;
    }
    // A widget takes one active painter at a time, so this one must end before the CDC draws on
    // the same widget.
    painter.end();
    CDC dc(static_cast<QPaintDevice*>(this));
    PaintStartPicture(dc, CRect(0, 0, width(), height()), QRNApp::Get() ? QRNApp::GetAppMode() : -1);
}

// The back buffer: `logical` pixels of the view at `ratio` device pixels
// each, so that charts are drawn at the screen's own resolution; what the
// buffer held is kept.
void ChartView::MakeBackBuffer(QSize logical, qreal ratio)
{
    // The device context draws on m_backImage, so it has to go before that image is replaced.
    if (m_backDC) {
        m_backDC->RestoreDC(m_savedDC);
        m_backDC.reset();
    }
    const QImage old = m_backImage;
    m_backImage = BackBufferImage(logical, ratio, QImage::Format_RGB32);
    m_backImage.fill(Qt::black);
    // Painting the old picture in at its logical size keeps the charts visible until they are next
    // drawn, also when the ratio changed.
    if (!old.isNull())
        QPainter(&m_backImage).drawImage(QPointF(0, 0), old);
    m_backDC = std::make_unique<CDC>(&m_backImage);
    m_savedDC = m_backDC->SaveDC();
}

QSize ChartView::BackBufferSize() const
{
    return LogicalSizeOf(m_backImage);
}

// Grows the buffer but never shrinks its logical size: a 2000 x 900 view with a 1920 x 1080 buffer
// gets 2000 x 1080. It may replace m_backDC, so DrawChart calls it before any painter takes that
// pointer.
void ChartView::FollowScreen()
{
    const QSize have = BackBufferSize();
    const qreal ratio = devicePixelRatioF();
    // The desktop grew, or the view went to a screen of another density, since the buffer was made.
    if (width() > have.width() || height() > have.height() || ratio != m_backImage.devicePixelRatio())
        MakeBackBuffer(QSize(std::max(width(), have.width()), std::max(height(), have.height())), ratio);
}

void ChartView::DrawChart(int chartId)
{
    FollowScreen();
    const CRect client(0, 0, width(), height());
    if (IsSoloMode()) {
        // Every chart (-1) is the solo chart while the book shows one alone.
        DrawSolo(chartId < 0 && m_doc ? m_doc->GetSoloChartId() : chartId, client);
        RefreshWindow(client);
        return;
    }
    RefreshWindow(DrawGrid(chartId, client));
}

void ChartView::DrawSolo(int chartId, const CRect& client)
{
    ChartPainter painter(m_backDC.get(), client, chartId, true, *m_host);
    painter.Draw(true, m_mousePoint);
}

// Draws one chart, or all when chartId is negative, into the buffer and returns the rectangle to
// copy to the window. Empty cells and the leftover strips are painted on every call, whichever
// chart was asked for.
CRect ChartView::DrawGrid(int chartId, const CRect& client)
{
    const int rows = Rows();
    const int columns = Columns();
    std::map<int, int> chartOfCell;
    for (const std::shared_ptr<CChart>& chart : m_doc->GetCharts()) {
        const CPoint cell = chart->GetGridCell();
        // emplace keeps the first entry, so if two charts name the same cell, the one earlier in
        // the book's list is shown.
        chartOfCell.emplace(QRNDoc::MakeGridKey(cell.x, cell.y), chart->GetChartId());
    }
    const int activeId = m_doc->GetActiveChartIndex();
    CRect painted;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const CRect cell = CellPaintRect(CPoint(c, r), client.Width(), client.Height(), rows, columns);
            const auto found = chartOfCell.find(QRNDoc::MakeGridKey(c, r));
            if (found == chartOfCell.end()) {
                PaintCell(cell, nullptr, false);
            } else {
                const int id = found->second;
                if (id != chartId && chartId >= 0)
                    continue;
                const std::shared_ptr<CChart> chart = m_doc->GetChart(id);
                if (!chart)
                    continue;
                PaintCell(cell, chart.get(), id == activeId);
            }
            // The union is a bounding box and may span cells skipped above; copying those is
            // harmless, since the buffer still holds their last picture.
            painted.UnionRect(painted, cell);
        }
    }
    for (const CRect& strip : RemainderStrips(client, rows, columns)) {
        m_backDC->FillSolidRect(strip, SystemColor(COLOR_BTNFACE));
        painted.UnionRect(painted, strip);
    }
    return painted;
}

// For a 1000 x 701 client with 3 columns and 2 rows the cells are 333 x 350, which leaves (999, 0,
// 1000, 701) on the right and (0, 700, 999, 701) below. The lower strip stops at the right one, so
// the corner is not covered twice.
std::vector<CRect> ChartView::RemainderStrips(const CRect& client, int rows, int columns)
{
    const CSize cell = CellSize(client.Width(), client.Height(), rows, columns);
    const int right = client.left + cell.cx * std::max(1, columns);
    const int bottom = client.top + cell.cy * std::max(1, rows);
    std::vector<CRect> strips;
    if (right < client.right)
        strips.emplace_back(right, client.top, client.right, client.bottom);
    if (bottom < client.bottom)
        strips.emplace_back(client.left, bottom, right, client.bottom);
    return strips;
}

void ChartView::PaintCell(const CRect& cell, CChart* chart, bool active)
{
    CRect rect = cell;
    m_backDC->FillSolidRect(rect, SystemColor(COLOR_BTNFACE));
    m_backDC->DrawEdge(&rect, chart && active ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT);
    if (!chart)
        return;
    // Shrinks the area by the edge's thickness so that the chart is not painted over the frame
    // just drawn.
    rect.DeflateRect(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
    ChartPainter painter(m_backDC.get(), rect, chart->GetChartId(), false, *m_host);
    painter.Draw(active, m_mousePoint);
}

void ChartView::RefreshWindow(const CRect& rect)
{
    // Only the copy to the screen is skipped; the buffer is already up to date, so a later paint
    // event shows the result.
    if (m_suppressBlit || rect.IsRectEmpty() || !isVisible())
        return;
    // repaint() paints at once, unlike update(), so the chart is on screen before the drawing call
    // returns.
    repaint(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

void ChartView::InvalidateChartScales()
{
    if (!m_doc)
        return;
    for (const std::shared_ptr<CChart>& chart : m_doc->GetCharts())
        chart->InvalidateScale();
}

// ---- Size, hints and the waiting timer ------------------------------------------------

void ChartView::resizeEvent(QResizeEvent*)
{
    OnSize();
}

void ChartView::OnSize()
{
    QRNDoc* doc = m_doc;
    if (!doc)
        return;
    if (doc->GetSoloChartId() >= 0) {
        doc->RedrawChart(doc->GetSoloChartId());
        return;
    }
    // While this is set, drawing reaches the buffer but not the window; one repaint after the loop
    // then shows the whole grid instead of one copy per chart.
    m_suppressBlit = true;
    for (const std::shared_ptr<CChart>& chart : doc->GetCharts())
        doc->RedrawChart(chart->GetChartId());
    m_suppressBlit = false;
    if (isVisible())
        repaint();
}

// The hint is a set of bits, so one call can both discard the scales and start the timer. No chart
// is drawn here: update() only queues a copy of the buffer.
void ChartView::OnUpdate(QRNDocView*, long hint, void*)
{
    if (hint & (HINT_GRID_LAYOUT | HINT_REDRAW_LAYOUT))
        InvalidateChartScales();
    if (hint & HINT_TIMEFRAME)
        m_waitTimer.start(kWaitPeriodMs, this);
    update();
}

void ChartView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_waitTimer.timerId())
        OnTimer(kWaitTimerId);
    else
        QWidget::timerEvent(event);
}

// Each tick redraws the charts that still wait for data, in the grid or the solo chart alone, and
// the first tick that finds none stops the timer. OnUpdate starts it again at the next timeframe
// hint.
void ChartView::OnTimer(int timerId)
{
    if (timerId != kWaitTimerId || !m_doc)
        return;
    int waiting = 0;
    if (m_doc->GetSoloChartId() < 0) {
        for (const std::shared_ptr<CChart>& chart : m_doc->GetCharts()) {
            if (IsWaitingForData(*chart)) {
                DrawChart(chart->GetChartId());
                ++waiting;
            }
        }
    } else if (const std::shared_ptr<CChart> solo = m_doc->GetChart(m_doc->GetSoloChartId())) {
        // A solo chart is redrawn, and keeps the timer alive, only while the book also has it in
        // the grid.
        if (IsWaitingForData(*solo) && m_doc->IsChartInGrid(solo->GetChartId())) {
            DrawChart(solo->GetChartId());
            ++waiting;
        }
    }
    if (waiting == 0)
        m_waitTimer.stop();
}
