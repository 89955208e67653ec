// SPDX-License-Identifier: GPL-3.0-or-later
// One control of a dialog built at run time: its window class name and
// kind, id, styles, rectangle in dialog units, caption and the value or
// control bound to it. The kinds are the dialog-template class atoms (128
// to 133) followed by the common controls.
#pragma once

#include <QDateTime>

#include <cstdint>
#include <string>

class QWidget;

namespace scriptel {

// Windows styles the controls read.
inline constexpr uint32_t kStyleEditMultiLine = 0x0004;   // ES_MULTILINE
inline constexpr uint32_t kStyleEditPassword = 0x0020;    // ES_PASSWORD
inline constexpr uint32_t kStyleEditReadOnly = 0x0800;    // ES_READONLY
inline constexpr uint32_t kStyleGroup = 0x00020000;       // WS_GROUP
inline constexpr uint32_t kStyleDisabled = 0x08000000;    // WS_DISABLED
inline constexpr uint32_t kStyleScrollVertical = 0x0001;  // SBS_VERT, TBS_VERT
inline constexpr uint32_t kStyleTimeFormat = 0x0009;      // DTS_TIMEFORMAT

// A rectangle in dialog units: left, top, right, bottom.
struct DialogRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const DialogRect&) const = default;
};

// What a control exchanges with its caller: a text, an integer (check
// state, radio index, position), a date and time, or the caller's own
// widget, which becomes the live control. Values are read into the
// control when the dialog opens and written back only on OK.
class RuntimeBinding {
public:
    enum Kind { None, Text, Integer, DateTime, Control };

    RuntimeBinding() = default;
    static RuntimeBinding OfText(std::string* value) { return RuntimeBinding(Text, value); }
    static RuntimeBinding OfInteger(int32_t* value) { return RuntimeBinding(Integer, value); }
    static RuntimeBinding OfDateTime(QDateTime* value) { return RuntimeBinding(DateTime, value); }
    static RuntimeBinding OfControl(QWidget* control) { return RuntimeBinding(Control, control); }

    Kind kind() const { return m_kind; }
    bool bound() const { return m_kind != None && m_target != nullptr; }
    std::string* text() const { return m_kind == Text ? static_cast<std::string*>(m_target) : nullptr; }
    int32_t* integer() const { return m_kind == Integer ? static_cast<int32_t*>(m_target) : nullptr; }
    QDateTime* dateTime() const { return m_kind == DateTime ? static_cast<QDateTime*>(m_target) : nullptr; }
    QWidget* control() const { return m_kind == Control ? static_cast<QWidget*>(m_target) : nullptr; }

private:
    RuntimeBinding(Kind kind, void* target) : m_kind(kind), m_target(target) {}

    Kind m_kind = None;
    void* m_target = nullptr;
};

class CRuntimeDialogItem {
public:
    enum Kind : int {
        KindUnknown = 0,
        KindButton = 128,
        KindEdit = 129,
        KindStatic = 130,
        KindListBox = 131,
        KindScrollBar = 132,
        KindComboBox = 133,
        KindUpDown = 134,
        KindProgress = 135,
        KindTrackBar = 136,
        KindHotKey = 137,
        KindListView = 138,
        KindTreeView = 139,
        KindTab = 140,
        KindAnimate = 141,
        KindRichEdit = 142,
        KindDateTimePick = 143,
        KindMonthCalendar = 144,
        KindIpAddress = 145,
        KindComboBoxEx = 146,
    };

    // The first kind whose name begins the class name (case-sensitive), 0
    // for none; and back (empty for a number outside the table).
    static int KindOfClass(const std::string& className);
    static std::string ClassOfKind(int kind);

    // What the control exchanges: the binding the kind and style call for.
    enum class Exchange { Text, CheckState, RadioIndex, Position, DateTime, Control };
    Exchange exchange() const;

    std::string className;
    int kind = 0;
    int32_t id = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    DialogRect rect;
    std::string caption;
    RuntimeBinding binding;
    bool inTemplate = false;
    // The live control once the dialog is built.
    QWidget* widget = nullptr;
};

} // namespace scriptel
