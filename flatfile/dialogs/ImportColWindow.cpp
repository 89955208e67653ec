// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlatFileWindows.h"

#include "flatfile/DialogImportCol.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>

#include <algorithm>

namespace flatfile_dialogs {

// Lets the user say where each field lies in a fixed-width file, by typing its position and length
// or by marking columns in a preview. The numbers live in DialogImportCol: showField copies those
// of the selected field into the spin boxes, and storeEdits copies the boxes back. A mark in the
// preview is turned into columns and handed over as it changes, and Select calls on the state and
// shows the outcome. OK stores the boxes once more before the state judges them.
ImportColWindow::ImportColWindow(DialogImportCol& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setWindowTitle("File Format");
    auto* fields = new QComboBox;
    fields->setObjectName("fieldList");
    auto* position = new QSpinBox;
    position->setObjectName("position");
    position->setRange(0, 100000);
    auto* width = new QSpinBox;
    width->setObjectName("width");
    width->setRange(0, 100000);
    auto* select = new QPushButton("&Select");
    select->setObjectName("select");
    auto* preview = new QPlainTextEdit;
    preview->setObjectName("preview");
    preview->setReadOnly(true);
    preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont courier("Courier", 10);
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    preview->setFont(courier);
    preview->setMinimumSize(560, 200);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Field Name"), 0, 0);
    grid->addWidget(new QLabel("Position"), 0, 1);
    grid->addWidget(new QLabel("Length"), 0, 2);
    grid->addWidget(fields, 1, 0);
    grid->addWidget(position, 1, 1);
    grid->addWidget(width, 1, 2);
    grid->addWidget(select, 1, 3);
    grid->addWidget(preview, 2, 0, 1, 4);
    grid->addWidget(buttons, 3, 0, 1, 4, Qt::AlignHCenter);
    grid->setColumnStretch(0, 2);

    // Must come before the preview, the field list and the first values are read from the state.
    m_state.onInitDialog();
    if (m_state.hasPreview())
        preview->setPlainText(QString::fromStdString(m_state.preview()).replace("\r\n", "\n"));
    for (const std::string& name : m_state.fieldList())
        fields->addItem(QString::fromStdString(name));
    showField();

    // activated reports only the user's choice, so setCurrentIndex in showField does not lead back
    // here.
    connect(fields, &QComboBox::activated, this, [this](int index) {
        m_state.selectField(index);
        showField();
    });
    // editingFinished waits for Enter or the loss of focus, so half-typed numbers do not reach the
    // state.
    connect(position, &QSpinBox::editingFinished, this, [this] { storeEdits(); });
    connect(width, &QSpinBox::editingFinished, this, [this] { storeEdits(); });
    connect(preview, &QPlainTextEdit::selectionChanged, this, [this, preview] {
        // Columns count from the start of each end's own line, in the
        // file's characters: one a character shown, where Qt counts two for
        // a character beyond its 16 bits.
        const QTextCursor cursor = preview->textCursor();
        QTextDocument* document = preview->document();
        // For a line starting at 20, position 25 has five units before it. If two of them form one
        // character beyond 16 bits, its low surrogate is taken off and the column is 4.
        const auto column = [document](int at) {
            const QTextBlock block = document->findBlock(at);
            const QString before = block.text().left(at - block.position());
            return static_cast<int>(before.size() - std::count_if(before.begin(), before.end(), [](QChar c) {
                                        return c.isLowSurrogate();
                                    }));
        };
        // A mark across lines can give an end column smaller than the start; with nothing marked
        // both are equal.
        m_state.leavePreview(column(cursor.selectionStart()), column(cursor.selectionEnd()));
    });
    connect(select, &QPushButton::clicked, this, [this, fields] {
        m_state.onSelect();
        showField();
        fields->setFocus();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// A negative selected() leaves the list as it is. Setting the boxes raises valueChanged, which
// nothing here listens to, so no guard is needed.
void ImportColWindow::showField()
{
    auto* fields = findChild<QComboBox*>("fieldList");
    auto* position = findChild<QSpinBox*>("position");
    auto* width = findChild<QSpinBox*>("width");
    if (m_state.selected() >= 0)
        fields->setCurrentIndex(m_state.selected());
    position->setValue(static_cast<int>(m_state.position()));
    width->setValue(static_cast<int>(m_state.width()));
}

// Without fields there is none the numbers could belong to.
void ImportColWindow::storeEdits()
{
    if (m_state.fieldList().empty())
        return;
    m_state.leaveEdits(findChild<QSpinBox*>("position")->value(), findChild<QSpinBox*>("width")->value());
}

void ImportColWindow::accept()
{
    // The last edit may not have been reported yet, so it is stored before onOk looks at the
    // state.
    storeEdits();
    std::string message;
    // A refusal shows the state's message and leaves the window open for another try.
    if (!m_state.onOk(message)) {
        QMessageBox box(QMessageBox::NoIcon, windowTitle(), QString::fromStdString(message), QMessageBox::Ok, this);
        box.exec();
        return;
    }
    QDialog::accept();
}

} // namespace flatfile_dialogs
