// Making tools by kind, and reading a tool's record from a book.
#pragma once

#include "tools/DrawingTool.h"

#include <memory>
#include <stdexcept>

class CArchive;
class CChart;

// What CreateDrawingTool throws for a kind outside 0 to 26.
class UnknownToolKind : public std::invalid_argument {
public:
    explicit UnknownToolKind(int kind);
    int Kind() const { return m_kind; }

private:
    int m_kind;
};

// Whether CreateDrawingTool makes a tool of the kind (0 to 26).
bool IsDrawingToolKind(int kind);

// A new tool of the kind, with its factory and user defaults; never null. A
// kind outside 0 to 26 throws UnknownToolKind: a caller holding a kind it did
// not choose itself (read from a file, say) checks it with IsDrawingToolKind.
std::unique_ptr<DrawingTool> CreateDrawingTool(int kind, CChart* owner);

// Reads one tool record (tag, kind, then the tool's fields). A record of a
// kind that cannot stand in a chart, or a damaged one, throws
// CArchiveException at the field found wrong, reading nothing further.
std::unique_ptr<DrawingTool> ReadDrawingTool(CArchive& ar, int version, CChart* owner);
