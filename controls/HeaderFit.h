// The width a list's column needs to show its caption whole in the list's
// header: the caption's width in the header's font and the header's margins
// around it.
#pragma once

class QHeaderView;

int CaptionWidth(const QHeaderView& header, int section);

// Widens every column of the header narrower than its caption.
void WidenColumnsToCaptions(QHeaderView& header);
