// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/export/ListMoves.h"

#include <QListWidget>

namespace exportlists {

// Moves names between paired list widgets and converts between a list widget and a vector of
// names, keeping their order.
bool MoveSelected(QListWidget* from, QListWidget* to)
{
    QListWidgetItem* item = from->currentItem();
    if (!item || !item->isSelected())
        return false;
    to->addItem(from->takeItem(from->row(item)));
    // Removing the current item makes a neighbour current and may select it; clearing stops a
    // repeated call from moving that one too.
    from->clearSelection();
    return true;
}

void Fill(QListWidget* list, const std::vector<std::string>& names)
{
    list->clear();
    for (const std::string& name : names)
        list->addItem(QString::fromStdString(name));
}

std::vector<std::string> Items(const QListWidget* list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i)
        names.push_back(list->item(i)->text().toStdString());
    return names;
}

} // namespace exportlists
