// The body of a dialog that may be larger than a small screen (or a screen
// at a large scale): the dialog's controls stand in a body that scrolls
// inside the dialog once the dialog is smaller than the body. The dialog
// opens at the body's own size where the screen has room for it, and follows
// the body's size as its layout changes.
#pragma once

#include <QScrollArea>

class ScrollingBody : public QScrollArea {
public:
    // Fills `dialog` (which has no layout yet) with a scrolling body.
    explicit ScrollingBody(QWidget& dialog);

    // The body's own size, not limited as a scroll area's usually is.
    QSize sizeHint() const override;
    // Small: the body scrolls rather than hold the dialog larger than the screen.
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Makes `dialog` scroll its controls where it must: the body to lay the
// controls out in.
QWidget* MakeScrollingBody(QWidget& dialog);
