// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/PromptDialog.h"

#include "scripthost/ScriptMessageBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace scriptel {

namespace {

bool onlyBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    return *text == '\0';
}

// A whole entry as a number: blanks around it are allowed, nothing else.
bool parseInt(const std::string& text, int32_t& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    if (end == begin || !onlyBlanks(end) || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

bool parseDouble(const std::string& text, double& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double parsed = std::strtod(begin, &end);
    if (end == begin || !onlyBlanks(end))
        return false;
    value = parsed;
    return true;
}

std::string formatReal(double value, int digits)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

template <typename Dialog, typename Value>
Value askFor(const std::string& label, Value initial)
{
    Dialog dialog(QApplication::activeWindow());
    dialog.setLabel(label);
    dialog.setValue(initial);
    dialog.exec();
    return dialog.value();
}

} // namespace

PromptDialog::PromptDialog(QWidget* parent) : QDialog(parent)
{
    // No caption bar, modal for the whole program.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    setWindowModality(Qt::ApplicationModal);
    m_label = new QLabel(QStringLiteral("Label"), this);
    m_edit = new QLineEdit(this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &PromptDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(m_edit->fontMetrics().averageCharWidth() * 48);
    m_label->clear();
}

void PromptDialog::setLabel(const std::string& label)
{
    m_label->setText(QString::fromStdString(label));
}

void PromptDialog::accept()
{
    if (!storeField()) {
        showScriptMessage(validationMessage(), MessageIcon::Warning);
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    QDialog::accept();
}

PromptString::PromptString(QWidget* parent) : PromptDialog(parent) {}

void PromptString::setValue(const std::string& value)
{
    m_value = value;
    editControl()->setText(QString::fromStdString(value));
}

void PromptString::showEvent(QShowEvent* event)
{
    PromptDialog::showEvent(event);
    editControl()->setFocus();
}

bool PromptString::storeField()
{
    m_value = editControl()->text().toStdString();
    return true;
}

std::string PromptString::ask(const std::string& label, const std::string& initial)
{
    return askFor<PromptString>(label, initial);
}

PromptInt::PromptInt(QWidget* parent) : PromptDialog(parent) {}

void PromptInt::setValue(int32_t value)
{
    m_value = value;
    editControl()->setText(QString::number(value));
}

bool PromptInt::storeField()
{
    return parseInt(editControl()->text().toStdString(), m_value);
}

std::string PromptInt::validationMessage() const
{
    return "Please enter an integer.";
}

int32_t PromptInt::ask(const std::string& label, int32_t initial)
{
    return askFor<PromptInt>(label, initial);
}

PromptFloat::PromptFloat(QWidget* parent) : PromptDialog(parent) {}

void PromptFloat::setValue(float value)
{
    m_value = value;
    editControl()->setText(QString::fromStdString(formatReal(value, FLT_DIG)));
}

bool PromptFloat::storeField()
{
    double parsed = 0.0;
    if (!parseDouble(editControl()->text().toStdString(), parsed))
        return false;
    m_value = static_cast<float>(parsed);
    return true;
}

std::string PromptFloat::validationMessage() const
{
    return "Please enter a number.";
}

float PromptFloat::ask(const std::string& label, float initial)
{
    return askFor<PromptFloat>(label, initial);
}

PromptDouble::PromptDouble(QWidget* parent) : PromptDialog(parent) {}

void PromptDouble::setValue(double value)
{
    m_value = value;
    editControl()->setText(QString::fromStdString(formatReal(value, DBL_DIG)));
}

bool PromptDouble::storeField()
{
    return parseDouble(editControl()->text().toStdString(), m_value);
}

std::string PromptDouble::validationMessage() const
{
    return "Please enter a number.";
}

double PromptDouble::ask(const std::string& label, double initial)
{
    return askFor<PromptDouble>(label, initial);
}

} // namespace scriptel
