#include "controls/ResourceIcons.h"

#include "resources/ProgramResources.h"

#include <QFile>

namespace {

constexpr int kTabWidth = 14;
constexpr int kTabHeight = 16;

const char* ResourceIconName(int id)
{
    switch (id) {
    case ICON_FONT_BOLD: return "text/bold";
    case ICON_FONT_ITALIC: return "text/italic";
    case ICON_FONT_UNDERLINE: return "text/underline";
    case ICON_FONT_STRIKEOUT: return "text/strikeout";
    case ICON_JUSTIFY_LEFT: return "text/justify-left";
    case ICON_JUSTIFY_CENTER: return "text/justify-center";
    case ICON_JUSTIFY_RIGHT: return "text/justify-right";
    default: return nullptr;
    }
}

const char* TabPictureName(int index)
{
    switch (index) {
    case TAB_PICTURE_CHARTS: return "panel/charts";
    case TAB_PICTURE_ACCOUNT: return "panel/account";
    case TAB_PICTURE_DATA: return "panel/data";
    case TAB_PICTURE_NOTES: return "panel/notes";
    case TAB_PICTURE_PREFERENCES: return "panel/preferences";
    default: return nullptr;
    }
}

QIcon NamedIcon(const char* name)
{
    return name ? ProgramIcon(QString::fromLatin1(name)) : QIcon();
}

} // namespace

QIcon ProgramIcon(const QString& name)
{
    LoadProgramResources();
    const QString path = QStringLiteral(":/icons/%1.svg").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon ResourceIcon(int id)
{
    return NamedIcon(ResourceIconName(id));
}

QSize ResourceStripSize(int stripId)
{
    return stripId == BITMAP_CONTROL_TABS ? QSize(kTabWidth, kTabHeight) : QSize();
}

QIcon ResourceStripIcon(int stripId, int index)
{
    return stripId == BITMAP_CONTROL_TABS ? NamedIcon(TabPictureName(index)) : QIcon();
}
