/*
 * Builds a page that shows only its title above empty space, doing so once; a repeated Create just
 * hides the page and runs the dialog's initialisation again.
 */
#include "prefs/PlaceholderPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace prefs {

PlaceholderPage::PlaceholderPage(std::string className, std::string title) : m_title(std::move(title))
{
    setObjectName(QString::fromStdString(className));
}

bool PlaceholderPage::Create(int, QWidget* parent)
{
    if (!m_created) {
        setParent(parent, Qt::Widget);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QString::fromStdString(m_title), this));
        layout->addStretch();
        m_created = true;
    }
    hide();
    OnInitDialog();
    return true;
}

} // namespace prefs
