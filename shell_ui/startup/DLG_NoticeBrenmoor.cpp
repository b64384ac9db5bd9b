/*
 * Lays out a small notice whose whole behaviour is set in the constructor; the only signal wired
 * here is OK, which accepts the dialog.
 */
#include "shell_ui/startup/DLG_NoticeBrenmoor.h"

#include "controls/CHyperLink.h"
#include "shell_ui/startup/WebSites.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

DLG_NoticeBrenmoor::DLG_NoticeBrenmoor(QWidget* parent)
    : QDialog(parent),
      m_link1(new CHyperLink(tr("Forex charting"))),
      m_link2(new CHyperLink(tr("Learn more"))),
      m_heading(new QLabel(tr("The forex editions are coming to an end."))),
      m_note(new QLabel(tr("Your books and charts stay readable.")))
{
    setWindowTitle(tr("Notice"));
    // Both links take the address from this one lookup, so they cannot lead to different pages.
    const std::string page = GetWebSites().ForexProductPage();
    m_link1->SetURL(page);
    m_link2->SetURL(page);
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    m_heading->setFont(bold);
    QFont italic = font();
    italic.setItalic(true);
    m_note->setFont(italic);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    // The widgets were made without a parent; adding them to the dialog's layout makes the dialog
    // own and delete them. The casts give the braced list a single element type, which the loop
    // needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(m_heading), static_cast<QWidget*>(m_note),
                       static_cast<QWidget*>(m_link1), static_cast<QWidget*>(m_link2)})
        layout->addWidget(w);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}
