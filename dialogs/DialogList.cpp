// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DialogList.h"

#include "dialogs/CEditList.h"
#include "dialogs/DialtrixResources.h"
#include "dialogs/GeoListDialogPeer.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QItemSelection>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <unordered_set>

namespace {

// Shows a modal dialog with a tree beside a list, a menu bar built from a specification string and
// a line for composing formulas. It decides little itself: clicks, selection changes and menu
// commands become text messages that send() hands to the listener. The first show adds the
// columns, icons and menu, lets the listener fill the controls through three messages and then
// preselects names. Listener, layout and names to select therefore have to be set before that. The
// enabling of commands is kept in a table of its own and applied whenever a popup opens.
const char* const kColumnTitles[DialogList::kColumnFlags] = {"Type",    "Size",  "Date",         "Display",
                                                              "Color",   "Shading", "Transparency", "Comments"};

struct Entry {
    std::string top;
    std::string item;
};

// The "Top/Item;" entries of a specification, in order.
std::vector<Entry> parseEntries(const std::string& specification)
{
    std::vector<Entry> entries;
    std::size_t pos = 0;
    while (pos < specification.size()) {
        // Without a further ';' find() gives npos, and min() turns that into the end of the
        // string, so the last entry needs no terminator.
        const std::size_t end = std::min(specification.find(';', pos), specification.size());
        const std::string entry = specification.substr(pos, end - pos);
        pos = end + 1;
        // Skips the empty pieces that a doubled or leading ';' leaves.
        if (entry.empty())
            continue;
        const std::size_t first = entry.find('/');
        const std::size_t last = entry.rfind('/');
        // "File/Open" gives top "File" and item "Open". With "File/Recent/Open" the middle part is
        // dropped, and an entry without '/' serves as both top and item.
        entries.push_back({entry.substr(0, first), last == std::string::npos ? entry : entry.substr(last + 1)});
    }
    return entries;
}

} // namespace

DialogList::DialogList(const std::string& menuSpecification, const bool* columnFlags, bool singleSelection,
                       const std::string& title, QWidget* parent)
    : QDialog(parent), m_menuSpecification(menuSpecification), m_singleSelection(singleSelection), m_title(title)
{
    setObjectName(QStringLiteral("130"));
    setWindowTitle(QStringLiteral("Envelopes List"));
    // A null array means that every column is wanted.
    for (int i = 0; i < kColumnFlags; ++i)
        m_columnFlags[i] = columnFlags ? columnFlags[i] : true;

    m_list = new CEditList(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("1066"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_formula = new QLineEdit(this);
    m_formula->setObjectName(QStringLiteral("1006"));
    m_formula->setEnabled(false);
    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("1014"));
    m_names->setVisible(false);
    m_menuBar = new QMenuBar(this);

    auto makeButton = [this](int id, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::number(id));
        // Otherwise a focused button would take over as default, and Enter would no longer press
        // Ok.
        button->setAutoDefault(false);
        m_buttons[id] = button;
        return button;
    };
    for (int id : {1011, 1012, 1013, 1015, 1017, 1025}) {
        QPushButton* button = makeButton(id, QString());
        button->setFixedSize(23, 23);
        button->setVisible(false);
    }
    makeButton(1067, QStringLiteral("Ok"))->setDefault(true);
    makeButton(1068, QStringLiteral("Cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menuBar);
    auto* lists = new QHBoxLayout;
    m_tree->setFixedWidth(180);
    lists->addWidget(m_tree);
    lists->addWidget(m_list, 1);
    layout->addLayout(lists, 1);
    auto* bottom = new QHBoxLayout;
    m_names->setFixedWidth(180);
    bottom->addWidget(m_names);
    bottom->addWidget(m_formula, 1);
    auto* operators = new QGridLayout;
    operators->setSpacing(0);
    operators->addWidget(m_buttons[1013], 0, 0);
    operators->addWidget(m_buttons[1015], 0, 1);
    operators->addWidget(m_buttons[1017], 0, 2);
    operators->addWidget(m_buttons[1011], 1, 0);
    operators->addWidget(m_buttons[1012], 1, 1);
    operators->addWidget(m_buttons[1025], 1, 2);
    bottom->addLayout(operators);
    bottom->addWidget(m_buttons[1067]);
    bottom->addWidget(m_buttons[1068]);
    layout->addLayout(bottom);
    // The tree stands left of the list it fills.
    setTabOrder(m_tree, m_list);
    resize(800, 500);

    connect(m_buttons[1011], &QPushButton::clicked, this, [this] { send("validFormula"); });
    connect(m_buttons[1012], &QPushButton::clicked, this, [this] { send("CancelBool"); });
    connect(m_buttons[1013], &QPushButton::clicked, this, [this] { insertFormulaToken("/\\ "); });
    connect(m_buttons[1015], &QPushButton::clicked, this, [this] { insertFormulaToken("\\/ "); });
    // Unlike the other tokens this one has no trailing space, so the operand follows it directly.
    connect(m_buttons[1017], &QPushButton::clicked, this, [this] { insertFormulaToken("~"); });
    connect(m_buttons[1025], &QPushButton::clicked, this, [this] { insertFormulaToken("- "); });
    // activated fires only when the user picks an entry, so filling the box in addFormulaName()
    // does not write into the formula.
    connect(m_names, &QComboBox::activated, this,
            [this](int index) { insertFormulaToken(m_names->itemText(index).toStdString() + " "); });
    connect(m_buttons[1067], &QPushButton::clicked, this, [this] {
        // Sent before done(), while the dialog is still open and the listener can read its
        // selection.
        send("onOk");
        done(kOk);
    });
    connect(m_buttons[1068], &QPushButton::clicked, this, [this] { done(kCancel); });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { send("OnUpdateAll"); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { send("ItemChangedList"); });
    // Edits of an item and changes of the selection reach the listener as the same message, so it
    // cannot tell them apart.
    connect(m_list, &QTreeWidget::itemChanged, this, [this] { send("ItemChangedList"); });
}

DialogList::~DialogList() = default;

int DialogList::DoModal()
{
    m_list->setListener(m_listener);
    return exec();
}

QPushButton* DialogList::button(int id) const
{
    // Uses find() because operator[] would add a null entry for an unknown id, and is not
    // available in a const method.
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

QMenu* DialogList::popup(int index) const
{
    return index >= 0 && index < popupCount() ? m_popups[static_cast<std::size_t>(index)] : nullptr;
}

QAction* DialogList::command(int id) const
{
    // Ids run without gaps from kFirstCommand in the order buildMenu() creates the actions, so the
    // id less kFirstCommand is the index. Ids outside that range give null.
    const int i = id - kFirstCommand;
    return i >= 0 && i < static_cast<int>(m_commands.size()) ? m_commands[static_cast<std::size_t>(i)] : nullptr;
}

// Only records the state, so it may be called before the menus exist; the actions change when the
// popup is next about to show. Negative indices are ignored.
void DialogList::setCommandEnabled(int popup, int position, bool enabled)
{
    if (popup < 0 || position < 0)
        return;
    if (static_cast<std::size_t>(popup) >= m_enabled.size())
        m_enabled.resize(static_cast<std::size_t>(popup) + 1);
    auto& flags = m_enabled[static_cast<std::size_t>(popup)];
    // Positions skipped by the growth count as enabled: disabling position 4 of a popup with no
    // entries yet stores true for 0 to 3 and false for 4.
    if (static_cast<std::size_t>(position) >= flags.size())
        flags.resize(static_cast<std::size_t>(position) + 1, true);
    flags[static_cast<std::size_t>(position)] = enabled;
}

bool DialogList::isCommandEnabled(int popup, int position) const
{
    // Whatever was never recorded counts as enabled.
    if (popup < 0 || position < 0 || static_cast<std::size_t>(popup) >= m_enabled.size())
        return true;
    const auto& flags = m_enabled[static_cast<std::size_t>(popup)];
    return static_cast<std::size_t>(position) >= flags.size() || flags[static_cast<std::size_t>(position)];
}

void DialogList::refreshEnabling(int popup)
{
    QMenu* menu = this->popup(popup);
    if (!menu)
        return;
    const QList<QAction*> actions = menu->actions();
    // A position counts separators too, since actions() lists them like other entries.
    for (int position = 0; position < actions.size(); ++position)
        actions[position]->setEnabled(isCommandEnabled(popup, position));
}

void DialogList::addFormulaName(const std::string& name)
{
    const QString text = QString::fromStdString(name);
    int index = 0;
    // Keeps the names sorted without regard to case. Because of <= an equal name goes after those
    // already there: adding "b" to "a", "B" inserts at index 2. Duplicates are kept.
    while (index < m_names->count() && QString::compare(m_names->itemText(index), text, Qt::CaseInsensitive) <= 0)
        ++index;
    m_names->insertItem(index, text);
}

void DialogList::insertFormulaToken(const std::string& token)
{
    QString text = m_formula->text();
    // Adds a space between tokens unless the text is empty or ends in a space, '~' or '!'. From
    // "A", the tokens "- ", "~" and "B " give "A - ", "A - ~" and "A - ~B ".
    if (!text.isEmpty() && !text.endsWith(QLatin1Char(' ')) && !text.endsWith(QLatin1Char('~'))
        && !text.endsWith(QLatin1Char('!')))
        text += QLatin1Char(' ');
    text += QString::fromStdString(token);
    m_formula->setText(text);
    m_formula->setFocus();
    // Puts the cursor behind the new token without selecting text, so that typing continues the
    // formula.
    m_formula->end(false);
}

void DialogList::selectNames(const std::vector<std::string>& names)
{
    // One change of the selection for all the rows, so that the list tells
    // it once, and the names by hash: a manager may preselect thousands.
    const std::unordered_set<std::string> wanted(names.begin(), names.end());
    QItemSelection selection;
    const int count = m_list->GetItemCount();
    for (int row = 0; row < count;) {
        if (!wanted.count(m_list->GetItemText(row, 0))) {
            ++row;
            continue;
        }
        const int first = row;
        // Collects neighbouring matches into one range: if rows 2, 3, 4 and 7 match, the ranges
        // are 2 to 4 and 7 to 7. If a name occurs on several rows, all of them match.
        while (row < count && wanted.count(m_list->GetItemText(row, 0)))
            ++row;
        selection.select(m_list->model()->index(first, 0), m_list->model()->index(row - 1, 0));
    }
    // The ranges cover column 0 only; Rows widens them to whole rows. Select adds to the existing
    // selection and does not replace it.
    if (!selection.isEmpty())
        m_list->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_list->setFocus();
}

void DialogList::send(const std::string& message)
{
    // Without a listener the message is dropped.
    if (m_listener)
        m_listener->onReceiveMessage(message);
}

void DialogList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Columns and menu are added, not replaced, so a second run would double them.
    if (!m_shown)
        onFirstShow();
}

void DialogList::onFirstShow()
{
    // Repeated here because a dialog shown by other means than DoModal() would otherwise leave the
    // list without its listener.
    m_list->setListener(m_listener);
    // Layout 0 is the manager: it gets the menu bar entries and the display columns but no Cancel
    // button.
    const bool manager = m_layout == 0;
    setWindowIcon(dialtrix::icon(152));
    const std::pair<int, int> icons[] = {{1011, 131}, {1012, 132}, {1013, 134}, {1015, 135}, {1017, 136}, {1025, 137}};
    for (const auto& [id, icon] : icons)
        m_buttons[id]->setIcon(dialtrix::icon(icon));

    // Column 0 is there whatever the flags say, because selectNames() looks for the names in it.
    m_list->insertColumn(0, "Name", 200, Qt::AlignLeft);
    m_buttons[1068]->setVisible(!manager);
    setWindowTitle(QString::fromStdString(m_title));

    // Counts only the columns really inserted, so that they stay adjacent: with just flags 0 and 7
    // set, "Type" becomes column 1 and "Comments" column 2. Titles, widths and alignments are
    // still looked up by flag index.
    int position = 1;
    const Qt::Alignment alignments[kColumnFlags] = {Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft,
                                                   Qt::AlignLeft,  Qt::AlignLeft,  Qt::AlignLeft,  Qt::AlignLeft};
    const int widths[kColumnFlags] = {50, 50, 100, 50, 50, 50, 50, 300};
    for (int i = 0; i < kColumnFlags; ++i) {
        // The display columns belong to the manager only.
        if (!m_columnFlags[i] || (!manager && i >= 3 && i <= 6))
            continue;
        m_list->insertColumn(position++, kColumnTitles[i], widths[i], alignments[i]);
    }

    if (m_singleSelection)
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->autoSizeColumns();

    m_treeImages = dialtrix::imageList(1007, 16);

    // Comes before the messages, so that the listener finds the popups and commands when it is
    // told of the menu.
    if (manager)
        buildMenu();

    send("menu is initialize");
    send("updateCtrlTree");
    send("OnUpdateAll");

    // Has to follow the messages, since only rows already in the list can be selected.
    selectNames(m_namesToSelect);
    m_shown = true;
}

void DialogList::buildMenu()
{
    std::vector<Entry> entries = parseEntries(m_menuSpecification);
    std::vector<bool> taken(entries.size(), false);
    // Gathers all entries of one top title into one popup, even if they are not adjacent.
    // "File/Open;Edit/Copy;File/Close" gives popup 0 "File" with Open and Close, and popup 1
    // "Edit" with Copy.
    for (std::size_t first = 0; first < entries.size(); ++first) {
        if (taken[first])
            continue;
        const std::string top = entries[first].top;
        auto* menu = new QMenu(QString::fromStdString(top), m_menuBar);
        const int popupIndex = static_cast<int>(m_popups.size());
        for (std::size_t i = first; i < entries.size(); ++i) {
            if (taken[i] || entries[i].top != top)
                continue;
            taken[i] = true;
            const std::string& item = entries[i].item;
            // Numbers follow the finished menus, not the specification: in that example Open,
            // Close and Copy get kFirstCommand plus 0, 1 and 2.
            const int id = kFirstCommand + static_cast<int>(m_commandTexts.size());
            QAction* action = nullptr;
            // A separator also takes an id and a slot in both vectors, which keeps ids and indices
            // in step.
            if (item == "SEPARATEUR") {
                action = menu->addSeparator();
            } else {
                action = menu->addAction(QString::fromStdString(item));
                // Captures a copy of the text, as the entries are gone when this function returns.
                // Commands with the same text in different popups send the same message.
                connect(action, &QAction::triggered, this, [this, item] { send(item); });
            }
            action->setData(id);
            m_commandTexts.push_back(item);
            m_commands.push_back(action);
        }
        m_popups.push_back(menu);
        m_menuBar->addMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, popupIndex] { refreshEnabling(popupIndex); });
    }
    m_menuBar->update();
}

void DialogList::reject()
{
    done(dialtrix::IDCANCEL);
}

void DialogList::closeEvent(QCloseEvent* event)
{
    // Read beforehand, because the base handler may hide the dialog through reject().
    const bool wasVisible = isVisible();
    QDialog::closeEvent(event);
    if (wasVisible)
        send("onClose");
}
