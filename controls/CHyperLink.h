// A static text that acts as a web link: drawn in link colours, underlined
// while the mouse is over it, with a hand cursor; a click opens its target.
// When the target cannot be opened a message box says why. A link without a
// target is a clickable label: the click goes on to the dialog.
#pragma once

#include "platform/core/WinTypes.h"

#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QTimer>

#include <optional>
#include <string>

// The text of the error shown for an open that failed with `code`.
std::string HyperLinkErrorText(int code);

class CHyperLink : public QLabel {
    Q_OBJECT
public:
    enum UnderLine { UNDERLINE_HOVER = -1, UNDERLINE_NEVER = 0, UNDERLINE_ALWAYS = 1 };
    static constexpr int kTimerId = 100;
    static constexpr int kHoverPollMs = 100;

    explicit CHyperLink(const QString& text = {}, QWidget* parent = nullptr);

    // Attaches to the window as the dialog places it: the target and the text
    // fill each other in, the fonts are made, the window fits its text.
    void PreSubclassWindow();

    void SetURL(const std::string& url);
    std::string GetURL() const { return m_url; }
    void SetLinkColours(COLORREF link, COLORREF visited, COLORREF hover);
    COLORREF GetLinkColour() const { return m_link; }
    COLORREF GetVisitedColour() const { return m_visited; }
    COLORREF GetHoverColour() const { return m_hover; }
    void SetVisited(bool visited = true);
    bool GetVisited() const { return m_isVisited; }
    void SetLinkCursor(std::optional<QCursor> cursor);
    std::optional<QCursor> GetLinkCursor() const { return m_cursor; }
    void SetUnderlineMode(int mode);
    int GetUnderlineMode() const { return m_underline; }
    void SetFitToText(bool fit);
    bool GetFitToText() const { return m_fit; }

    bool IsOverControl() const { return m_over; }
    bool IsUnderlined() const { return font().underline(); }
    // The colour the text is drawn in now.
    COLORREF CurrentColour() const;
    void FitToText();
    void OnClicked();

signals:
    // A click on a link without a target: the dialog's click handling.
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnTimer();
    void LoadHandCursor();
    void ShowOpenError(int code);

    COLORREF m_link = RGB(0, 0, 238);
    COLORREF m_visited = RGB(85, 26, 139);
    COLORREF m_hover = RGB(255, 0, 0);
    bool m_over = false;
    bool m_isVisited = false;
    int m_underline = UNDERLINE_HOVER;
    bool m_fit = true;
    std::string m_url;
    QFont m_underlineFont;
    QFont m_stdFont;
    std::optional<QCursor> m_cursor;
    QTimer m_timer;
    QPoint m_lastPos{-1, -1};
    bool m_attached = false;
};
