// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog data exchange: number members bound to their edit controls, with
// the standard validation messages. Members go into the controls when a
// dialog opens; on OK the controls are read back in binding order, and the
// first entry that is not a number, or lies outside its range, is refused
// with its message and its control gets the focus.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The standard validation texts.
std::string numberMessage();  // "Please enter a number."
std::string integerMessage(); // "Please enter an integer."
std::string numberRangeMessage(double min, double max);
std::string integerRangeMessage(std::int32_t min, std::int32_t max);

// Number text as an edit shows it: general notation with the type's digits
// (15 for double, 6 for float), more only where those would not read back as
// the same value. Always in the C locale.
std::string formatExchangeNumber(double value);
std::string formatExchangeNumber(float value);
std::string formatExchangeNumber(std::int32_t value);

// A whole entry as a number in the C locale; blanks around it are allowed,
// nothing else. An integer out of the 32-bit range does not convert.
bool parseExchangeNumber(const std::string& text, double& value);
bool parseExchangeNumber(const std::string& text, float& value);
bool parseExchangeNumber(const std::string& text, std::int32_t& value);

class DataExchange {
public:
    // How the exchange reaches one control.
    struct Control {
        std::function<std::string()> read;
        std::function<void(const std::string&)> write;
        // Called on a refusal: focus and select the entry.
        std::function<void()> refuse;
        // The field as its label names it; a refusal of a named field says
        // which field and what it holds after the standard message.
        std::string name;
    };

    DataExchange();
    ~DataExchange();
    DataExchange(const DataExchange&) = delete;
    DataExchange& operator=(const DataExchange&) = delete;

    void bind(Control control, double& member);
    void bind(Control control, double& member, double min, double max);
    void bind(Control control, float& member);
    void bind(Control control, float& member, float min, float max);
    void bind(Control control, std::int32_t& member);
    void bind(Control control, std::int32_t& member, std::int32_t min, std::int32_t max);

    // Shows every member in its control.
    void toControls() const;
    // Reads the controls in binding order. All members change, or, at the
    // first refusal, none: the control is refused and the message returned
    // (for a named field, the standard text, a blank line, then the field's
    // name and its entry: "Major Axis: \"8o\"").
    bool fromControls(std::string& message);

    struct Binding;

private:
    std::vector<std::unique_ptr<Binding>> m_bindings;
};

// The control form of an edit widget (text(), setText(), setFocus() and
// selectAll(), as a line edit has them), named by its accessible name.
template <typename Edit>
DataExchange::Control editControl(Edit* edit)
{
    DataExchange::Control control;
    control.name = edit->accessibleName().toStdString();
    control.read = [edit] { return edit->text().toStdString(); };
    control.write = [edit](const std::string& text) {
        using Text = decltype(edit->text());
        edit->setText(Text::fromStdString(text));
    };
    control.refuse = [edit] {
        edit->setFocus();
        edit->selectAll();
    };
    return control;
}

} // namespace platform
