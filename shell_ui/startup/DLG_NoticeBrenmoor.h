// The end-of-life notice for the forex modes (nothing opens it): two links to
// the forex product page, a bold heading and an italic note.
#pragma once

#include <QDialog>

class CHyperLink;
class QLabel;

class DLG_NoticeBrenmoor : public QDialog {
public:
    explicit DLG_NoticeBrenmoor(QWidget* parent = nullptr);

    CHyperLink* FirstLink() const { return m_link1; }
    CHyperLink* SecondLink() const { return m_link2; }
    QLabel* Heading() const { return m_heading; }
    QLabel* Note() const { return m_note; }

private:
    CHyperLink* m_link1;
    CHyperLink* m_link2;
    QLabel* m_heading;
    QLabel* m_note;
};
