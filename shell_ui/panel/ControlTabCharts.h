// The Charts tab of the control panel: the book's charts as a watch list
// (sortable by any column), the symbol box that opens one or several charts,
// and the Switch All buttons that put every chart on daily, weekly or
// monthly bars. A click makes a chart active, a double click shows it alone,
// the row menu and the Delete key delete it.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>

#include <memory>
#include <vector>

class CListCtrlEX;
class ColumnSharing;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QRNDoc;
class SymbolDropBox;
class TrendCellDelegate;

// The list's rows: chart ids; every cell computed when asked.
class ChartListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ChartListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void SetDocument(QRNDoc* doc) { m_doc = doc; }
    void SetMode(int mode);
    void SetRows(std::vector<int> rows);
    const std::vector<int>& Rows() const { return m_rows; }
    int Mode() const { return m_mode; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QRNDoc* m_doc = nullptr;
    int m_mode = 0;
    std::vector<int> m_rows;
};

class ControlTabCharts : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1103;
    static constexpr int kDeleteChartCommand = 32772;
    static constexpr int kOpenChartCommand = 32773;
    static constexpr int kChartWindowCommand = 34124;

    explicit ControlTabCharts(QWidget* parent = nullptr);
    ~ControlTabCharts() override;

    void SetDocument(QRNDoc* doc);

    void RefreshList();
    void SelectChartRow(int id);
    // Selects the active chart's row, telling no one: the book already knows.
    void FollowActiveChart();
    void UncheckSwitchAll();

    // The user's actions.
    void OnOpenChart();
    void OnHeaderClick(int column);
    void OnRowSelected(int row);
    void OnDoubleClick(int row);
    // The row menu at a list point; null when the point is on no row.
    std::unique_ptr<QMenu> BuildRowMenu(const QPoint& listPoint);
    void OnDeleteChart();
    void OnOpenRowChart();
    void OnSwitchAll(int timeFrame);
    void SwitchAllTimeFrames(int timeFrame);

    const std::vector<int>& Rows() const { return m_model->Rows(); }
    CListCtrlEX* List() const { return m_list; }

signals:
    // The chart list would scroll sideways: it wants `pixels` more width for
    // its columns (the trend's words included). Told once the list has
    // settled, with what it lacks then.
    void WiderWanted(int pixels);

public:
    SymbolDropBox* SymbolBox() const { return m_box; }
    QLabel* QuoteTimeLabel() const { return m_quoteTime; }
    QRadioButton* SwitchButton(int timeFrame) const;
    int ContextChartId() const { return m_contextChartId; }
    bool IsSwitching() const { return m_switching; }

    void accept() override { OnOpenChart(); }
    void reject() override {}

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitColumns();
    void SortRows();
    // Shows the rows sorted by the book's sort keys.
    void ShowSorted(std::vector<int> rows);
    void UpdateSwitchButtons();
    void SaveColumnWidths();
    void FitColumnsToTexts(int mode, std::vector<int>& widths) const;
    int TrendWidth() const;
    void SaveLeadingWidths();
    int ChartOfRow(int row) const;
    // The chart's row; -1 when it has none.
    int RowOfChart(int id) const;
    bool HasRow(int id) const;
    // The chart of the highlighted row; -1 when no row is highlighted.
    int HighlightedChart() const;
    void SelectRowQuietly(int row);

    QRNDoc* m_doc = nullptr;
    ChartListModel* m_model;
    CListCtrlEX* m_list;
    ColumnSharing* m_columns;
    QLabel* m_symbolLabel;
    SymbolDropBox* m_box;
    QPushButton* m_open;
    QLabel* m_switchLabel;
    QRadioButton* m_daily;
    QRadioButton* m_weekly;
    QRadioButton* m_monthly;
    QLabel* m_quoteTime;
    TrendCellDelegate* m_trendCells;
    int m_contextChartId = -1;
    bool m_switching = false;
    bool m_selecting = false;
    bool m_widerAsked = false;  // a wider panel is asked for once the list settles
};
