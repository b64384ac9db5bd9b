// Tools drawn in the box spanned by two anchors: channel (5), percent ruler
// (6), Gann fan (12), Fibonacci ruler (14), Fibonacci time zones (16), flag
// picture (20), rectangle (22), circle (23) and the zoom rectangle (26).
#pragma once

#include "tools/DrawingTool.h"

class DrawingTool_Rectangle : public DrawingTool {
public:
    DrawingTool_Rectangle(CChart* owner, int kind);

    bool HitTest(int x, int y) const override;
    void MovePoint(int index, int x, int y, bool fix) override;
    // Box handles 0 to 7; the rulers add the level handle 8.
    void UpdateHandles() override;

    double GetLevel() const { return m_level; }
    void SetLevel(double level) { m_level = level; }
    bool HasLevelHandle() const { return GetToolType() == TOOL_PERCENTRULER || GetToolType() == TOOL_FIBRULER; }

    // Flag picture (kind 20).
    const std::string& GetPicturePath() const { return m_picturePath; }
    void SetPicturePath(const std::string& path) { m_picturePath = path; }
    // The picture file in use; empty while the built-in picture is shown.
    std::string GetFlagPicture() const { return m_fromFile ? m_picturePath : std::string(); }
    bool IsFlagFromFile() const { return m_fromFile; }
    bool ChooseFlagFile();
    bool LoadFlagPicture();

protected:
    void SerializeExtras(CArchive& ar, int version) override;

private:
    void MoveCorner(int index, int x, int y, bool fix);
    void MoveLevel(int y);

    double m_level = 50.0;
    std::string m_picturePath;
    bool m_fromFile = false;
};
