/*
 * Shows one daily chart of a price history read from a text file, with the pointer position passed
 * to the chart painter. The constructor reads the file once, fills a chart, adds it to a book kept
 * in Data and makes that book the active document. From then on mouse events only store a position
 * and ask for a repaint, and each paint draws the whole chart afresh. The painter asks for the
 * book's state through BookHost, which forwards to the book and the application object.
 */
#include "app/SampleChartView.h"

#include "chart/Chart.h"
#include "painter/ChartPainter.h"
#include "painter/PainterHost.h"
#include "platform/framework/MessageTarget.h"
#include "platform/gdi/DC.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <fstream>
#include <sstream>

namespace {

// The book's answers for the painter.
class BookHost : public PainterHost {
public:
    explicit BookHost(QRNDoc& book) : m_book(book) {}
    std::shared_ptr<CChart> GetChart(int id) const override { return m_book.GetChart(id); }
    bool HasActiveBook() const override { return true; }
    COleDateTime GetPlayToDate() const override { return m_book.GetPlayToDate(); }
    COleDateTime GetSimulationTime() const override { return m_book.GetSimulationTime(); }
    Account* GetAccount() const override { return m_book.GetAccount(); }
    int GetSoloChartId() const override { return m_book.GetSoloChartId(); }
    int GetAppMode() const override { return QRNApp::GetAppMode(); }
    int GetPipSpread(const std::string& symbol) const override { return QRNApp::Get()->GetPipSpread(symbol); }
    COleDateTime GetServerTime() const override { return COleDateTime::GetCurrentTime(); }
    bool IsKeyDown(int key) const override
    {
        const auto mods = QGuiApplication::queryKeyboardModifiers();
        // Only 0x10 (Shift) and 0x11 (Control) are answered from the keyboard; another code, such
        // as 0x41, gives false even while its key is held.
        return (key == 0x10 && (mods & Qt::ShiftModifier)) || (key == 0x11 && (mods & Qt::ControlModifier));
    }

private:
    QRNDoc& m_book;
};

// Date,Open,High,Low,Close,Volume rows, oldest first.
std::vector<PriceBar> ReadSampleHistory(const std::string& path)
{
    std::vector<PriceBar> bars;
    std::ifstream file(path);
    std::string line;
    // The first line is read and dropped as the column headings, so a file without them loses its
    // first bar.
    std::getline(file, line);
    while (std::getline(file, line)) {
        std::stringstream row(line);
        std::string date, open, high, low, close, volume;
        // A row short of six fields is skipped, also one that ends right after the fifth comma,
        // since reading the empty rest fails.
        if (!std::getline(row, date, ',') || !std::getline(row, open, ',') || !std::getline(row, high, ',') ||
            !std::getline(row, low, ',') || !std::getline(row, close, ',') || !std::getline(row, volume, ','))
            continue;
        // std::stod and std::stoll throw on text that is no number or is out of range; the bar is
        // added only after every field is read, so such a row leaves nothing behind.
        try {
            PriceBar bar;
            bar.SetDateFromText(date).SetOpen(std::stod(open)).SetHigh(std::stod(high)).SetLow(std::stod(low));
            bar.SetClose(std::stod(close)).SetVolume(std::stoll(volume)).SetSplitFactor(10000);
            bars.push_back(bar);
        } catch (const std::exception&) {
        }
    }
    return bars;
}

} // namespace

// Members are destroyed in reverse order: host goes before the book it refers to, and an
// application object made here goes last.
struct SampleChartView::Data {
    std::unique_ptr<QRNApp> app;
    MessageTarget mainWnd;
    QRNDoc book;
    std::unique_ptr<BookHost> host;
    std::shared_ptr<CChart> chart;
    CPoint mouse{-1000, -1000};
};

SampleChartView::SampleChartView(QWidget* parent) : QWidget(parent), d(std::make_unique<Data>())
{
    // app stays empty when an application object already exists, so the view deletes only one it
    // made itself.
    if (!QRNApp::Get())
        d->app = std::make_unique<QRNApp>();
    QRNApp::Get()->SetMainWnd(&d->mainWnd);
    QRNDoc::SetActiveDocument(&d->book);
    d->host = std::make_unique<BookHost>(d->book);
    d->chart = std::make_shared<CChart>();
    d->chart->SetSymbol("GOOG");
    d->chart->SetSecurityName("Sample daily history");
    d->chart->m_prefs.VAL_CHART_TYPE = TIMEFRAME_DAILY;
    d->chart->m_prefs.VAL_CHART_TIC_TYPE[TIMEFRAME_DAILY] = 4;
    const std::vector<PriceBar> bars = ReadSampleHistory(QRN_SAMPLE_HISTORY);
    {
        std::lock_guard daily(d->chart->m_dailyLock);
        d->chart->m_daily = bars;
    }
    {
        std::lock_guard held(d->chart->m_barsLock);
        d->chart->m_bars = bars;
        // One default entry per bar, so both series have the same length and share their indexes.
        d->chart->m_chartBars.assign(bars.size(), ChartBar());
    }
    d->chart->SetDataLoaded(true);
    d->book.AddChart(d->chart);
    d->book.SetSoloChartId(d->chart->GetChartId());
    if (!bars.empty())
        d->book.SetPlayToDate(bars.back().GetDate());
    // Without tracking, Qt sends move events only while a button is pressed.
    setMouseTracking(true);
    setWindowTitle("QRN KV");
    resize(1100, 700);
}

SampleChartView::~SampleChartView()
{
    // The active document and main window point into Data, which is destroyed after this body, so
    // both are cleared first.
    QRNDoc::SetActiveDocument(nullptr);
    if (QRNApp::Get())
        QRNApp::Get()->SetMainWnd(nullptr);
}

void SampleChartView::paintEvent(QPaintEvent*)
{
    QImage buffer(size(), QImage::Format_RGB32);
    buffer.fill(Qt::black);
    {
        // The inner block ends the painter and its device context before the finished image is
        // copied to the widget.
        CDC dc(&buffer);
        ChartPainter painter(&dc, CRect(0, 0, width(), height()), d->chart->GetChartId(), true, *d->host);
        painter.Draw(true, d->mouse);
    }
    QPainter(this).drawImage(0, 0, buffer);
}

void SampleChartView::mouseMoveEvent(QMouseEvent* event)
{
    d->mouse = CPoint(event->position().toPoint().x(), event->position().toPoint().y());
    update();
}

void SampleChartView::leaveEvent(QEvent*)
{
    // A point far outside the widget, as at the start, so the painter gets no position on the
    // chart.
    d->mouse = CPoint(-1000, -1000);
    update();
}
