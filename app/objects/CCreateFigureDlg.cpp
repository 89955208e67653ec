// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/CCreateFigureDlg.h"

#include "objects/FigureSet.h"

#include "controls/TrimmedName.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

// Asks for a new figure's group, name and type, and refuses a name that the figure set already
// holds. DoModal has OnInitDialog fill the controls, starting from the group and name the caller
// left in the fields. From then on ReadControls and ShowValues move the values between controls
// and fields. Both accept and eventFilter read, trim and show again, so the user sees the name
// that will be used.
CCreateFigureDlg::CCreateFigureDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Create Figure"));
    auto* form = new QFormLayout(this);
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("1183"));
    m_group->setEditable(true);
    m_group->setInsertPolicy(QComboBox::NoInsert);
    m_group->lineEdit()->setMaxLength(32);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1024"));
    m_name->setMaxLength(32);
    auto* type = new QGroupBox(QStringLiteral("Figure Type"), this);
    auto* typeRow = new QHBoxLayout(type);
    m_normal = new QRadioButton(QStringLiteral("Normal"), type);
    m_normal->setObjectName(QStringLiteral("1253"));
    m_zone = new QRadioButton(QStringLiteral("Zone"), type);
    m_zone->setObjectName(QStringLiteral("1254"));
    typeRow->addWidget(m_normal);
    typeRow->addWidget(m_zone);
    form->addRow(QStringLiteral("Figure Group"), m_group);
    form->addRow(QStringLiteral("Figure Name"), m_name);
    form->addRow(type);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // The filter goes on the list's inner edit field, the object that eventFilter compares with.
    m_group->lineEdit()->installEventFilter(this);
    m_name->installEventFilter(this);
}

// The type goes back to Normal at each showing, while group and name are kept. ShowValues comes
// last because adding the first item to an empty list also changes its edit text.
void CCreateFigureDlg::OnInitDialog()
{
    figureType = 0;
    m_group->clear();
    for (const std::string& g : theFigureSet().groups)
        m_group->addItem(QString::fromStdString(g));
    ShowValues();
}

int CCreateFigureDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CCreateFigureDlg::ReadControls()
{
    group = m_group->currentText();
    name = m_name->text();
    figureType = m_zone->isChecked() ? 1 : 0;
}

// Checking one of the two buttons unchecks the other, as radio buttons with the same parent
// exclude each other.
void CCreateFigureDlg::ShowValues()
{
    m_group->setEditText(group);
    m_name->setText(name);
    (figureType == 1 ? m_zone : m_normal)->setChecked(true);
}

// All controls are read before one text is trimmed, so that ShowValues does not put older values
// back into the others. The event is passed on to the base class, so the field still handles its
// loss of focus.
bool CCreateFigureDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == m_name || watched == m_group->lineEdit())) {
        ReadControls();
        if (watched == m_name)
            name = TrimmedName(name);
        else
            group = TrimmedName(group);
        ShowValues();
    }
    return QDialog::eventFilter(watched, event);
}

void CCreateFigureDlg::accept()
{
    ReadControls();
    // What OK takes is trimmed also when the focus never left the fields.
    name = TrimmedName(name);
    group = TrimmedName(group);
    ShowValues();
    // The lookup goes by name alone, so the same name in another group is refused as well. The
    // group itself is not tested, which lets the user type a new one.
    if (theFigureSet().FindFigure(name.toStdString()) >= 0) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("That figure name is already in use. Choose another."));
        return;
    }
    QDialog::accept();
}
