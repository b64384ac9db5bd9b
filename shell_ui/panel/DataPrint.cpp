/*
 * Prints a list as a ruled table. PrintList shows the print dialog, measures the page on the
 * chosen printer, has PaginateRows divide the rows, and then draws title, header band and rows
 * page by page. Heights are counted in text lines, and kFirstRowLine ties the division to the
 * drawing: both start the rows on that line.
 */
#include "shell_ui/panel/DataPrint.h"

#include "controls/ReportList.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/PrintDialogService.h"
#include "platform/framework/Services.h"
#include "platform/framework/TextCodec.h"
#include "platform/gdi/ProgramFaces.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace panel {

std::vector<std::vector<int>> PaginateRows(int rowCount, int linesPerPage, bool selectedOnly,
                                           const std::vector<int>& selected)
{
    std::vector<std::vector<int>> pages;
    // At least one row goes on a page, however short it is, so the loop always advances. With 10
    // lines and 3 of them taken by the heading, 7 rows fit.
    const int perPage = std::max(linesPerPage - kFirstRowLine, 1);
    bool pageDue = true;
    int line = 0;
    for (int row = 0; row < rowCount; ++row) {
        // A new page is opened when the next row arrives, not when the last one is full. Seven
        // rows at 7 per page therefore give one page, and no rows give none.
        if (pageDue) {
            pages.emplace_back();
            line = kFirstRowLine;
            pageDue = false;
        }
        if (selectedOnly && !std::binary_search(selected.begin(), selected.end(), row))
            continue;
        pages.back().push_back(row);
        // Line counts from 3, so with 7 rows per page it reaches 10 after the seventh row and the
        // next page falls due.
        if (++line >= kFirstRowLine + perPage)
            pageDue = true;
    }
    return pages;
}

bool PrintList(ReportList& list, const std::string& title, QPrinter& printer, const std::vector<int>& selected)
{
    const int rows = list.GetItemCount();
    if (rows <= 0)
        return false;
    PrintRequest request;
    request.minPage = request.maxPage = 1;
    request.fromPage = request.toPage = 1;
    if (!Services::PrintDialog().Print(printer, request, nullptr))
        return false;
    // Can be read only after the dialog, where the user chooses between the selection and the
    // whole list.
    const bool selectedOnly = printer.printRange() == QPrinter::Selection;

    // Kept at 1 or more because the column widths are divided by it.
    const int screenX = std::max(Services::Display().LogPixelsX(), 1);
    const int screenY = std::max(Services::Display().LogPixelsY(), 1);
    const int dpiX = printer.logicalDpiX();
    const int dpiY = printer.logicalDpiY();
    printer.setDocName(ToQString(title));
    QPainter painter;
    // A printer that cannot be opened also yields false, with nothing drawn.
    if (!painter.begin(&printer))
        return false;
    const QRect area = painter.viewport();
    // Leaves half an inch free on each side. The second point belongs to the rectangle, hence the
    // -1: at 600 dpi and a width of 4800, x runs from 300 to 4499, which is 4200 units.
    const QRect page(QPoint(dpiX / 2, dpiY / 2), QPoint(area.width() - dpiX / 2 - 1, area.height() - dpiY / 2 - 1));
    const int lineHeight = QFontMetrics(painter.font(), &printer).boundingRect(QStringLiteral("Wg")).height() + 2;
    // Guarantees room for the heading and one row, and avoids a division by zero.
    const int linesPerPage = std::max(page.height() / std::max(lineHeight, 1), kFirstRowLine + 1);

    QFont bold = list.font();
    bold.setFamily(gdi::ProgramFamily(QStringLiteral("Arial")));
    // A font set in pixels reports a point size of -1; 8 points is used then, so that the text
    // scales with the printer.
    bold.setPointSizeF(bold.pointSizeF() > 0 ? bold.pointSizeF() : 8.0);
    bold.setWeight(QFont::Bold);
    QFont normal = bold;
    normal.setWeight(QFont::Normal);
    (void)screenY;

    const int columns = list.ColumnCount();
    std::vector<int> widths;
    // Screen pixels become printer units: 70 pixels at 96 dpi are 437 units at 600 dpi.
    // Multiplying before dividing keeps the precision.
    for (int c = 0; c < columns; ++c)
        widths.push_back(list.columnWidth(c) * dpiX / screenX);

    const auto pages = PaginateRows(rows, linesPerPage, selectedOnly, selected);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // Opening the painter has already started the first page.
        if (p > 0)
            printer.newPage();
        painter.setFont(bold);
        const QRect titleLine(page.left(), page.top(), page.width(), lineHeight);
        painter.setPen(Qt::black);
        painter.drawText(titleLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(title));
        painter.drawText(titleLine, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         QStringLiteral("Page %1").arg(p + 1));
        const int headerTop = page.top() + 2 * lineHeight;
        painter.fillRect(QRect(page.left(), headerTop, page.width(), lineHeight), QColor(0xDC, 0xDC, 0xDC));
        painter.setPen(QColor(0x72, 0x6A, 0x10));
        int x = page.left();
        for (int c = 0; c < columns; ++c) {
            const QRect cell(x, headerTop, widths[static_cast<std::size_t>(c)], lineHeight);
            painter.drawRect(cell);
            painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine,
                             list.model()->headerData(c, Qt::Horizontal).toString());
            x += cell.width();
        }
        painter.setFont(normal);
        int line = kFirstRowLine;
        for (int row : pages[p]) {
            const int top = page.top() + line * lineHeight;
            x = page.left();
            for (int c = 0; c < columns; ++c) {
                const QRect cell(x, top, widths[static_cast<std::size_t>(c)], lineHeight);
                painter.drawRect(cell);
                // Keeps the text two units away from the right border of its cell.
                painter.drawText(cell.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                                 ToQString(list.GetItemText(row, c)));
                x += cell.width();
            }
            ++line;
        }
    }
    painter.end();
    return true;
}

} // namespace panel
