// The texts of a window that a user cannot read whole: a label, a button, a
// header section, a combo box's current item or a tab whose text is wider
// than the room its widget gives it, or that reaches past what holds it (a
// parent, the window's edge), a header section behind its list's edge (read
// only after scrolling the list sideways), and a settings page that scrolls
// sideways.
// Any widget tree is walked: the checks know the kinds of widgets, not the
// windows.
#pragma once

#include <string>
#include <vector>

class QHeaderView;
class QTableView;
class QWidget;

namespace qrn::test {

// One line per cut text, naming the widget, its text and how many pixels
// it lacks. Hidden widgets are skipped; so are texts a widget elides by
// itself (an elided text fits its room).
std::vector<std::string> CutTexts(QWidget* root);

// One line per cell in sight, in the columns whose captions are named, that
// the list draws elided: the text the style draws in the cell's text room
// (beside its icon, inside its margins) is not the cell's whole text. A
// column with a delegate of its own is read by the texts that delegate
// paints in the cell: cut, or reaching past its right edge, they fail (a
// cell it paints no text in shows a sign alone: nothing is cut).
std::vector<std::string> CutCells(const QTableView& list, const std::vector<std::string>& captions);

// The texts the list's delegate for the column paints in the cell, one after
// another.
std::string PaintedCellText(const QTableView& list, int row, int column);

// One line per section in sight of the header whose text the header draws
// elided: the header is painted once and each text it hands its style to
// draw is set against its section's whole text.
std::vector<std::string> CutSections(QHeaderView& header);

// The first few lines of `cut`, for a failure message.
std::string DescribeCutTexts(const std::vector<std::string>& cut);

} // namespace qrn::test
