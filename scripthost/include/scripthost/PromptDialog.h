// SPDX-License-Identifier: GPL-3.0-or-later
// The prompts that ask the user for one value: a label, an edit field and
// OK, without caption bar or Cancel. OK stores the field when it converts
// (else a validation message keeps the dialog open); Escape closes the
// dialog and the value stays the initial one.
#pragma once

#include "platform/DataExchange.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace scriptel {

class PromptDialog : public QDialog {
public:
    explicit PromptDialog(QWidget* parent = nullptr);

    void setLabel(const std::string& label);
    QLabel* labelControl() const { return m_label; }
    QLineEdit* editControl() const { return m_edit; }
    QPushButton* okButton() const { return m_ok; }

    void accept() override;

protected:
    // Converts the field into the value; false, with the validation message,
    // when it does not convert.
    virtual bool storeField(std::string& message) = 0;

private:
    QLabel* m_label;
    QLineEdit* m_edit;
    QPushButton* m_ok;
};

class PromptString : public PromptDialog {
public:
    explicit PromptString(QWidget* parent = nullptr);
    void setValue(const std::string& value);
    const std::string& value() const { return m_value; }
    // Shows the prompt modally; the entered text, or the initial one after Escape.
    static std::string ask(const std::string& label, const std::string& initial);

protected:
    void showEvent(QShowEvent* event) override;
    bool storeField(std::string& message) override;

private:
    std::string m_value;
};

// The prompts for a number: OK stores the field only when the whole entry
// converts to T; the value is shown with the default precision of its type.
template <typename T>
class PromptNumber : public PromptDialog {
public:
    explicit PromptNumber(QWidget* parent = nullptr);
    void setValue(T value);
    T value() const { return m_value; }
    static T ask(const std::string& label, T initial);

protected:
    bool storeField(std::string& message) override;

private:
    T m_value{};
    platform::DataExchange m_exchange;
};

extern template class PromptNumber<int32_t>;
extern template class PromptNumber<float>;
extern template class PromptNumber<double>;

using PromptInt = PromptNumber<int32_t>;
using PromptFloat = PromptNumber<float>;
using PromptDouble = PromptNumber<double>;

} // namespace scriptel
