// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlatFileWindows.h"

#include "flatfile/DialogColumnsSelector.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace flatfile_dialogs {

// Builds the dialog that picks the fields to export and their order, and keeps it in step with its
// DialogColumnsSelector. The state holds the choices; the handlers pass user actions to it, and
// most then call refresh to show it again. refresh finds the controls by object name, so they must
// be named and laid out in the window before its first call. m_refreshing stops the signals that
// refresh itself sets off from counting as user actions. On OK the state decides whether the
// window may close.
ColumnsSelectorWindow::ColumnsSelectorWindow(DialogColumnsSelector& state, QWidget* parent)
    : QDialog(parent), m_state(state)
{
    // Runs before the title, the column lists and the values of the edits are read from the state.
    m_state.onInitDialog();
    setWindowTitle(QString::fromStdString(m_state.title()));

    auto* notExported = new QListWidget;
    notExported->setObjectName("notExported");
    notExported->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* exported = new QListWidget;
    exported->setObjectName("exported");
    // The state knows one selected exported field, the one the position, length and decimals edits
    // show, whereas several fields can be marked in the other list.
    exported->setSelectionMode(QAbstractItemView::SingleSelection);
    auto button = [](const char* text, const char* name) {
        auto* b = new QPushButton(text);
        b->setObjectName(name);
        // A push button in a QDialog is otherwise auto-default, and Enter could press it in place
        // of OK.
        b->setAutoDefault(false);
        return b;
    };
    auto* right = button(">>>", "moveRight");
    auto* left = button("<<<", "moveLeft");
    auto* up = button("+", "moveUp");
    auto* down = button("-", "moveDown");
    up->setFixedWidth(32);
    down->setFixedWidth(32);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(right);
    middle->addWidget(left);
    middle->addSpacing(12);
    auto* arrows = new QVBoxLayout;
    arrows->addWidget(up, 0, Qt::AlignHCenter);
    arrows->addWidget(down, 0, Qt::AlignHCenter);
    middle->addLayout(arrows);
    middle->addStretch();

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel("Fields not to be exported :"), 0, 0);
    lists->addWidget(new QLabel("Fields to be exported :"), 0, 2);
    lists->addWidget(notExported, 1, 0);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(exported, 1, 2);

    // The edits of the file type.
    auto* edits = new QHBoxLayout;
    // Hands back the label so that it can be shown or hidden together with its edit.
    auto labelled = [edits](const char* text, QWidget* edit, const char* labelName) {
        auto* label = new QLabel(text);
        label->setObjectName(labelName);
        edits->addWidget(label);
        edits->addWidget(edit);
        return label;
    };
    auto* delimiter = new QLineEdit;
    delimiter->setObjectName("delimiter");
    delimiter->setMaxLength(1);
    delimiter->setFixedWidth(28);
    auto* tableName = new QLineEdit;
    tableName->setObjectName("tableName");
    auto* start = new QSpinBox;
    start->setObjectName("start");
    start->setRange(1, 10000);
    auto* width = new QSpinBox;
    width->setObjectName("width");
    width->setRange(0, 300);
    auto* decimals = new QSpinBox;
    decimals->setObjectName("decimals");
    decimals->setRange(0, 15);
    auto* delimiterLabel = labelled("Field delimiter", delimiter, "delimiterLabel");
    auto* hint = new QLabel("('S' for 'space' and 'T' for 'tab') ");
    hint->setObjectName("delimiterHint");
    edits->addWidget(hint);
    auto* tableLabel = labelled("Table name", tableName, "tableNameLabel");
    auto* startLabel = labelled("Field position", start, "startLabel");
    auto* widthLabel = labelled("Field length", width, "widthLabel");
    auto* decimalsLabel = labelled("Decimals", decimals, "decimalsLabel");
    edits->addStretch();
    for (QWidget* w : {static_cast<QWidget*>(delimiterLabel), static_cast<QWidget*>(delimiter), static_cast<QWidget*>(hint)})
        w->setVisible(m_state.showsDelimiter());
    for (QWidget* w : {static_cast<QWidget*>(tableLabel), static_cast<QWidget*>(tableName)})
        w->setVisible(m_state.showsTableName());
    for (QWidget* w : {static_cast<QWidget*>(startLabel), static_cast<QWidget*>(start), static_cast<QWidget*>(widthLabel),
                       static_cast<QWidget*>(width)})
        w->setVisible(m_state.showsPositions());
    decimalsLabel->setVisible(m_state.showsDecimals());
    decimals->setVisible(m_state.showsDecimals());

    auto* viewFormat = button("View Format", "viewFormat");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(buttons);
    bottom->addWidget(viewFormat);
    bottom->addStretch();

    // As the layout of the window it makes the widgets added through it children of the window,
    // without which findChild in refresh would return null.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(edits);
    layout->addLayout(bottom);

    // The first fill comes before the signals are connected, so none of the handlers below sees
    // it.
    delimiter->setText(QString::fromStdString(m_state.delimiterText()));
    tableName->setText(QString::fromStdString(m_state.tableNameText()));
    refresh();

    connect(exported, &QListWidget::itemSelectionChanged, this, [this, exported] {
        if (m_refreshing)
            return;
        const auto rows = exported->selectionModel()->selectedRows();
        // Without a selection the state gets -1, in line with refresh, which takes a negative row
        // as none.
        m_state.selectExported(rows.isEmpty() ? -1 : rows.front().row());
        refresh();
    });
    connect(notExported, &QListWidget::itemSelectionChanged, this, [this, notExported] {
        if (m_refreshing)
            return;
        // These are rows of the list as shown, not column numbers, and the full selection is sent
        // each time rather than the change.
        std::vector<int> rows;
        for (const QModelIndex& index : notExported->selectionModel()->selectedRows())
            rows.push_back(index.row());
        m_state.selectNotExported(rows);
        refresh();
    });
    connect(right, &QPushButton::clicked, this, [this] {
        m_state.moveRight();
        refresh();
    });
    connect(left, &QPushButton::clicked, this, [this] {
        m_state.moveLeft();
        refresh();
    });
    connect(up, &QPushButton::clicked, this, [this] {
        m_state.moveUp();
        refresh();
    });
    connect(down, &QPushButton::clicked, this, [this] {
        m_state.moveDown();
        refresh();
    });
    // A new position redraws the window from the state, while length and decimals below are only
    // stored.
    connect(start, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_refreshing)
            return;
        m_state.setStart(value);
        refresh();
    });
    connect(width, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_refreshing)
            m_state.setWidth(value);
    });
    connect(decimals, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_refreshing)
            m_state.setDecimals(value);
    });
    // textEdited comes from typing and not from setText, so this handler and the next need no
    // m_refreshing check.
    connect(delimiter, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_state.setDelimiterText(text.toStdString()); });
    connect(tableName, &QLineEdit::textEdited, this, [this, tableName](const QString& text) {
        m_state.setTableNameText(text.toStdString());
        // An emptied name comes back at once.
        if (text.isEmpty())
            tableName->setText(QString::fromStdString(m_state.tableNameText()));
    });
    connect(viewFormat, &QPushButton::clicked, this, [this] {
        std::string error;
        // An empty result is the sign of failure, with the reason in error; any other result is
        // not used here.
        if (m_state.viewFormat(error).empty())
            QMessageBox::critical(this, windowTitle(), QString::fromStdString(error));
    });
    // accept is virtual, so the pointer to QDialog::accept still reaches the override below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Rebuilds lists, selections, buttons and edits from the state. Clearing a list or setting a value
// emits the same signals as the user does; without the flag, clearing a list with a selection
// would reach the state as an empty selection.
void ColumnsSelectorWindow::refresh()
{
    m_refreshing = true;
    auto* notExported = findChild<QListWidget*>("notExported");
    auto* exported = findChild<QListWidget*>("exported");
    notExported->clear();
    for (int c : m_state.notExported())
        notExported->addItem(QString::fromStdString(m_state.column(c).name));
    // item returns null for a row outside the list, so the state's selection must fit the rows
    // just added.
    for (int row : m_state.notExportedSelection())
        notExported->item(row)->setSelected(true);
    exported->clear();
    for (int c : m_state.exported())
        exported->addItem(QString::fromStdString(m_state.column(c).name));
    // In a single-selection list this also selects the row. After clear nothing is selected, so a
    // negative value needs no step of its own.
    if (m_state.exportedSelection() >= 0)
        exported->setCurrentRow(m_state.exportedSelection());

    findChild<QPushButton*>("moveRight")->setEnabled(m_state.canMoveRight());
    findChild<QPushButton*>("moveLeft")->setEnabled(m_state.canMoveLeft());
    findChild<QPushButton*>("moveUp")->setEnabled(m_state.canMoveUp());
    findChild<QPushButton*>("moveDown")->setEnabled(m_state.canMoveDown());
    // Only enabling changes here; which edits are visible is settled once in the constructor.
    // Decimals follow a rule of their own.
    const bool edits = m_state.editsEnabled();
    for (const char* name : {"start", "width", "startLabel", "widthLabel"})
        findChild<QWidget*>(name)->setEnabled(edits);
    findChild<QWidget*>("decimals")->setEnabled(m_state.decimalsEnabled());
    findChild<QWidget*>("decimalsLabel")->setEnabled(m_state.decimalsEnabled());
    // A spin box pulls a value into its range, so a start of 0 would show as 1. The flag is still
    // set, which keeps the adjusted number from being written back to the state.
    findChild<QSpinBox*>("start")->setValue(static_cast<int>(m_state.startValue()));
    findChild<QSpinBox*>("width")->setValue(static_cast<int>(m_state.widthValue()));
    findChild<QSpinBox*>("decimals")->setValue(static_cast<int>(m_state.decimalsValue()));
    m_refreshing = false;
}

// Warning and result are independent: the state may warn and still accept, in which case the
// window closes after the message. Before a message the window is redrawn, so the user sees the
// values the state now holds.
void ColumnsSelectorWindow::accept()
{
    std::string warning;
    const bool ok = m_state.onOk(warning);
    if (!warning.empty()) {
        refresh();
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(warning));
    }
    if (ok)
        QDialog::accept();
}

} // namespace flatfile_dialogs
