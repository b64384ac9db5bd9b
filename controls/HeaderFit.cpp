/*
 * Measures header captions in the header's own font and style margin and grows the sections that
 * are too small for them; a section already wide enough keeps its size.
 */
#include "controls/HeaderFit.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

int CaptionWidth(const QHeaderView& header, int section)
{
    const QAbstractItemModel* model = header.model();
    if (!model)
        return 0;
    const QString caption = model->headerData(section, header.orientation(), Qt::DisplayRole).toString();
    if (caption.isEmpty())
        return 0;
    // A caption 50 pixels wide with a margin of 4 needs 50 + 2 * 4 + 2 = 60 pixels.
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    // One pixel either side for the section's divider.
    return QFontMetrics(header.font()).horizontalAdvance(caption) + 2 * margin + 2;
}

void WidenColumnsToCaptions(QHeaderView& header)
{
    for (int section = 0; section < header.count(); ++section) {
        const int needed = CaptionWidth(header, section);
        if (header.sectionSize(section) < needed)
            header.resizeSection(section, needed);
    }
}
