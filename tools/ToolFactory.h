// Making tools by kind, and reading a tool's record from a book.
#pragma once

#include "tools/DrawingTool.h"

#include <memory>

class CArchive;
class CChart;

// A new tool of the kind, with its factory and user defaults; null for a
// kind outside 0 to 26.
std::unique_ptr<DrawingTool> CreateDrawingTool(int kind, CChart* owner);

// Reads one tool record (tag, kind, then the tool's fields). A record of a
// kind that cannot stand in a chart, or a damaged one, throws
// CArchiveException at the field found wrong, reading nothing further.
std::unique_ptr<DrawingTool> ReadDrawingTool(CArchive& ar, int version, CChart* owner);
