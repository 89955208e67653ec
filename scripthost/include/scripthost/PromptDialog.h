// SPDX-License-Identifier: GPL-3.0-or-later
// The prompts that ask the user for one value: a label, an edit field and
// OK, without caption bar or Cancel. OK stores the field when it converts
// (else a validation message keeps the dialog open); Escape closes the
// dialog and the value stays the initial one.
#pragma once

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
    // Converts the field into the value; false when it does not convert.
    virtual bool storeField() = 0;
    virtual std::string validationMessage() const = 0;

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
    bool storeField() override;
    std::string validationMessage() const override { return std::string(); }

private:
    std::string m_value;
};

class PromptInt : public PromptDialog {
public:
    explicit PromptInt(QWidget* parent = nullptr);
    void setValue(int32_t value);
    int32_t value() const { return m_value; }
    static int32_t ask(const std::string& label, int32_t initial);

protected:
    bool storeField() override;
    std::string validationMessage() const override;

private:
    int32_t m_value = 0;
};

class PromptFloat : public PromptDialog {
public:
    explicit PromptFloat(QWidget* parent = nullptr);
    void setValue(float value);
    float value() const { return m_value; }
    static float ask(const std::string& label, float initial);

protected:
    bool storeField() override;
    std::string validationMessage() const override;

private:
    float m_value = 0.0F;
};

class PromptDouble : public PromptDialog {
public:
    explicit PromptDouble(QWidget* parent = nullptr);
    void setValue(double value);
    double value() const { return m_value; }
    static double ask(const std::string& label, double initial);

protected:
    bool storeField() override;
    std::string validationMessage() const override;

private:
    double m_value = 0.0;
};

} // namespace scriptel
