// Printing the rows of a report list: a page of title, page number and a
// header band, then one line per row; rows that do not fit go on to the
// next page.
#pragma once

#include <string>
#include <vector>

class QPainter;
class QPrinter;
class ReportList;

namespace panel {

// The first line a page's rows start on (below the title and the header).
constexpr int kFirstRowLine = 3;

// The rows each page prints, for a page of `linesPerPage` lines; with
// `selectedOnly`, only the rows in `selected` (ascending).
std::vector<std::vector<int>> PaginateRows(int rowCount, int linesPerPage, bool selectedOnly,
                                           const std::vector<int>& selected);

// Prints the list's rows through the print dialog service onto the printer;
// false when there are no rows or the dialog is cancelled.
bool PrintList(ReportList& list, const std::string& title, QPrinter& printer, const std::vector<int>& selected);

} // namespace panel
