/*
 * Edits a toolbar's layout as a list of command ids. The left list is filled once from the
 * catalogue, while the right list is the working copy and holds the result itself, with no
 * separate vector beside it. Rows in both lists carry their command id under the same item role,
 * so the visible text is for display only. The edit methods change just the right list, and the
 * caller reads the outcome back through Buttons().
 */
#include "shell_ui/frame/ToolbarCustomizeDialog.h"

#include "shell_ui/frame/ToolbarCatalogue.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCommandRole = Qt::UserRole;

// A command the catalogue does not know in this mode is shown as its number, so its row stays
// visible and its id still comes back from Buttons().
QString NameOf(UINT command, int appMode)
{
    if (command == kToolbarSeparator)
        return "Separator";
    const ToolbarButton* button = FindToolbarButton(command, appMode);
    return button ? QString::fromUtf8(button->name) : QString::number(command);
}

} // namespace

ToolbarCustomizeDialog::ToolbarCustomizeDialog(const std::vector<UINT>& buttons, UINT barId, int appMode,
                                               QWidget* parent)
    : QDialog(parent), m_barId(barId), m_appMode(appMode), m_available(new QListWidget(this)),
      m_current(new QListWidget(this))
{
    setWindowTitle("Customize Toolbar");
    for (const ToolbarButton& button : ToolbarCatalogue(appMode)) {
        // Passing the list as parent appends the item and gives the list ownership.
        auto* item = new QListWidgetItem(QString::fromUtf8(button.name), m_available);
        item->setData(kCommandRole, static_cast<uint>(button.command));
    }
    // Leaves the last button selected, so a first Add goes to the end.
    Fill(buttons);

    auto* add = new QPushButton("Add ->", this);
    auto* separator = new QPushButton("Separator", this);
    auto* remove = new QPushButton("<- Remove", this);
    auto* up = new QPushButton("Move Up", this);
    auto* down = new QPushButton("Move Down", this);
    auto* reset = new QPushButton("Reset", this);
    connect(add, &QPushButton::clicked, this, [this] { AddSelected(); });
    connect(separator, &QPushButton::clicked, this, [this] { AddSeparator(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(up, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(reset, &QPushButton::clicked, this, [this] { Reset(); });

    auto* middle = new QVBoxLayout;
    for (QPushButton* button : {add, separator, remove, up, down, reset})
        middle->addWidget(button);
    middle->addStretch();
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Available toolbar buttons:", this), 0, 0);
    grid->addWidget(new QLabel("Current toolbar buttons:", this), 0, 2);
    grid->addWidget(m_available, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_current, 1, 2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Both only close the dialog with a result. The right list keeps its edits after Cancel too,
    // so the caller must check the result before using Buttons().
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(box);
}

void ToolbarCustomizeDialog::Fill(const std::vector<UINT>& buttons)
{
    m_current->clear();
    for (UINT command : buttons)
        AddItem(command, m_current->count());
}

// Selects the new row so that repeated adds keep their order: with row 1 current, two adds land in
// rows 2 and 3.
void ToolbarCustomizeDialog::AddItem(UINT command, int row)
{
    auto* item = new QListWidgetItem(NameOf(command, m_appMode));
    item->setData(kCommandRole, static_cast<uint>(command));
    m_current->insertItem(row, item);
    m_current->setCurrentRow(row);
}

std::vector<UINT> ToolbarCustomizeDialog::Buttons() const
{
    std::vector<UINT> buttons;
    for (int i = 0; i < m_current->count(); ++i)
        buttons.push_back(m_current->item(i)->data(kCommandRole).toUInt());
    return buttons;
}

void ToolbarCustomizeDialog::AddSelected()
{
    const QListWidgetItem* item = m_available->currentItem();
    if (!item)
        return;
    // Inserts below the current row, or at the end when there is none: current row 1 gives 2, and
    // -1 with four rows gives 4.
    const int row = m_current->currentRow() < 0 ? m_current->count() : m_current->currentRow() + 1;
    AddItem(item->data(kCommandRole).toUInt(), row);
}

void ToolbarCustomizeDialog::AddSeparator()
{
    const int row = m_current->currentRow() < 0 ? m_current->count() : m_current->currentRow() + 1;
    AddItem(kToolbarSeparator, row);
}

void ToolbarCustomizeDialog::RemoveSelected()
{
    // takeItem gives up ownership, hence the delete. With no current row it returns null, and
    // deleting null does nothing.
    delete m_current->takeItem(m_current->currentRow());
}

void ToolbarCustomizeDialog::MoveSelected(int step)
{
    const int row = m_current->currentRow();
    const int to = row + step;
    // Checked before the item is taken out, so a move past either end changes nothing.
    if (row < 0 || to < 0 || to >= m_current->count())
        return;
    QListWidgetItem* item = m_current->takeItem(row);
    // The target counts rows after the removal: A B C with row 0 and step 1 becomes B C, then B A
    // C.
    m_current->insertItem(to, item);
    m_current->setCurrentRow(to);
}

void ToolbarCustomizeDialog::Reset()
{
    Fill(DefaultToolbarLayout(m_barId, m_appMode));
}
