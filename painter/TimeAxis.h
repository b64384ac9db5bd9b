// Paint step 6: the time axis with its two rows of labels, the vertical grid
// lines of the six grid modes, the right-margin handle and the axis buttons.
#pragma once

#include "platform/gdi/DC.h"

#include <string>
#include <vector>

struct PaintContext;

class TimeAxis {
public:
    // Grid modes (per time frame).
    enum Mode { kPeriodic = 0, kHourly = 1, kDaily = 2, kWeekly = 3, kMonthly = 4, kYearly = 5 };

    struct Mark {
        int x;
        long key;
    };
    struct Marks {
        std::vector<Mark> months, weeks, days, periods, hours;
    };

    explicit TimeAxis(PaintContext& context);
    void Draw();

    // The marks of the columns of the price pane.
    Marks CollectMarks() const;
    // Column of the right-margin handle.
    static int MarginHandleX(const PaintContext& context);
    // The handle: a dotted line in the ruler shade from top to bottom and its triangle.
    static void DrawMarginHandle(PaintContext& context, int x, int top, int triangleTop, int bottom);

private:
    // Monthly lines on a day of the month (1 to 31), not at each month's start or end.
    bool OnADayOfTheMonth() const;
    using LabelText = std::string (*)(const PaintContext&, long key);
    // A label as it stands in its row: its box and the columns its text takes.
    struct Label {
        std::string text;
        CRect box;
        int inkLeft;
        int inkRight;
    };

    void DrawMarks(const Marks& marks);
    void DrawList(const std::vector<Mark>& list, const CRect& row, bool tick, bool grid, int minWidth, LabelText text);
    // A mark's tick is left out where it would cross one of the labels `clearOf`.
    void DrawLines(const std::vector<Mark>& list, const CRect& row, bool tick, bool grid,
                   const std::vector<Label>& clearOf = {});
    // Month names are whole or left out: fewer months are labelled where they are too narrow.
    std::vector<Label> PlaceMonthLabels(const std::vector<Mark>& list, const CRect& row, LabelText text);
    static bool UnderALabel(int x, const std::vector<Label>& labels);
    // The label's box: from its mark to the next, inside the part of its row the captions leave free.
    static CRect LabelBox(int x, int next, const CRect& row);
    // A month mark's month counted from January of year 0 (from January alone for a month line on a day).
    int MonthCount(long key) const;

    PaintContext& m_context;
    CDC& m_dc;
    CPen m_gridPen;
    CPen m_rulerPen;
    int m_mode = 0;
    int m_parameter = 0;
    int m_widestCharacter = 1;  // of the axis font
};
