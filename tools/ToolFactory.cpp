/*
 * Turns a kind number into a tool object, either directly or while reading a book record.
 * GetToolClass decides which class serves a kind, so the check, the creation and the reading agree
 * on which kinds exist. ReadDrawingTool refuses a bad kind before it creates the tool, then lets
 * the new tool read its own fields.
 */
#include "tools/ToolFactory.h"

#include "platform/core/Archive.h"
#include "tools/DrawingTool_Arc.h"
#include "tools/DrawingTool_Crosshair.h"
#include "tools/DrawingTool_Line.h"
#include "tools/DrawingTool_MultiLine.h"
#include "tools/DrawingTool_PitchFork.h"
#include "tools/DrawingTool_Rectangle.h"
#include "tools/DrawingTool_Text.h"

#include <string>

namespace {

constexpr size_t kMaxTypeTagLength = 64;

} // namespace

UnknownToolKind::UnknownToolKind(int kind)
    : std::invalid_argument("no drawing tool of kind " + std::to_string(kind)), m_kind(kind)
{
}

bool IsDrawingToolKind(int kind)
{
    return GetToolClass(kind) != ToolClass::None;
}

std::unique_ptr<DrawingTool> CreateDrawingTool(int kind, CChart* owner)
{
    switch (GetToolClass(kind)) {
    case ToolClass::Crosshair: return std::make_unique<DrawingTool_Crosshair>(owner, kind);
    case ToolClass::Line: return std::make_unique<DrawingTool_Line>(owner, kind);
    case ToolClass::MultiLine: return std::make_unique<DrawingTool_MultiLine>(owner, kind);
    case ToolClass::Rectangle: return std::make_unique<DrawingTool_Rectangle>(owner, kind);
    case ToolClass::PitchFork: return std::make_unique<DrawingTool_PitchFork>(owner, kind);
    case ToolClass::Arc: return std::make_unique<DrawingTool_Arc>(owner, kind);
    case ToolClass::Text: return std::make_unique<DrawingTool_Text>(owner, kind);
    case ToolClass::None: break;
    }
    // Only ToolClass::None leaves the switch, so a kind such as 27 ends here.
    throw UnknownToolKind(kind);
}

std::unique_ptr<DrawingTool> ReadDrawingTool(CArchive& ar, int version, CChart* owner)
{
    std::string tag;
    ar.ReadString(tag);
    // The tag is checked for length alone; the number read next picks the class.
    if (tag.size() > kMaxTypeTagLength)
        throw CArchiveException(CArchiveException::badLength, "damaged drawing tool: tag");
    int32_t kind = -1;
    ar >> kind;
    // The zoom rectangle never stands in a chart: a record of its kind (or of
    // none) has no known length, so the chart's tools cannot be read past it.
    if (kind == TOOL_ZOOM || !IsDrawingToolKind(kind))
        throw CArchiveException(CArchiveException::badLength, "damaged drawing tool: unknown kind");
    std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kind, owner);
    // The tool is already owned here, so an exception from Serialize frees it on the way out.
    tool->Serialize(ar, version);
    return tool;
}
