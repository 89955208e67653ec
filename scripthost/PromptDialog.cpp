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
#include <type_traits>

namespace scriptel {

namespace {

bool onlyBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    return *text == '\0';
}

// A whole entry as a number: blanks around it are allowed, nothing else.
bool parseNumber(const std::string& text, int32_t& value)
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

bool parseNumber(const std::string& text, double& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double parsed = std::strtod(begin, &end);
    if (end == begin || !onlyBlanks(end))
        return false;
    value = parsed;
    return true;
}

bool parseNumber(const std::string& text, float& value)
{
    double parsed = 0.0;
    if (!parseNumber(text, parsed))
        return false;
    value = static_cast<float>(parsed);
    return true;
}

std::string formatNumber(int32_t value)
{
    return std::to_string(value);
}

std::string formatReal(double value, int digits)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

std::string formatNumber(float value)
{
    return formatReal(value, FLT_DIG);
}

std::string formatNumber(double value)
{
    return formatReal(value, DBL_DIG);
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

template <typename T>
void PromptNumber<T>::setValue(T value)
{
    m_value = value;
    editControl()->setText(QString::fromStdString(formatNumber(value)));
}

template <typename T>
bool PromptNumber<T>::storeField()
{
    return parseNumber(editControl()->text().toStdString(), m_value);
}

template <typename T>
std::string PromptNumber<T>::validationMessage() const
{
    return std::is_integral_v<T> ? "Please enter an integer." : "Please enter a number.";
}

template <typename T>
T PromptNumber<T>::ask(const std::string& label, T initial)
{
    return askFor<PromptNumber<T>>(label, initial);
}

template class PromptNumber<int32_t>;
template class PromptNumber<float>;
template class PromptNumber<double>;

} // namespace scriptel
