// SPDX-License-Identifier: GPL-3.0-or-later
// A modal dialog whose controls are described by code instead of a
// resource: the caller adds controls by window class name or kind, each
// with a caption, styles, a rectangle in dialog units (or the next free
// row), an id and a binding; DoModal builds the widgets, exchanges the
// bound values in and, on OK only, out again. Dialog units are the dialog
// font's average character width / 4 across and its height / 8 down.
#pragma once

#include "scripthost/controls/CRuntimeDialogItem.h"

#include <QDialog>
#include <QFont>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scriptel {

inline constexpr int32_t kIdOk = 1;
inline constexpr int32_t kIdCancel = 2;

class CRuntimeDialog : public QDialog {
    Q_OBJECT

public:
    explicit CRuntimeDialog(QWidget* parent);
    ~CRuntimeDialog() override;

    void SetCaption(const std::string& caption) { m_caption = caption; }
    // Null: the parent's font.
    void SetDialogFont(const QFont* font);
    void SetStandardButtons(bool on) { m_standardButtons = on; }
    QWidget* GetParentWindow() const { return m_parentWindow; }

    // Each returns the control's id; an id of 0 takes the next of the
    // process-wide counter that starts at 1024.
    int32_t AddControlByClass(const std::string& className, const std::string& caption, uint32_t style,
                              uint32_t exStyle, const DialogRect* rect = nullptr, RuntimeBinding binding = {},
                              int32_t id = 0);
    int32_t AddControlByKind(int kind, const std::string& caption, uint32_t style, uint32_t exStyle,
                             const DialogRect* rect = nullptr, RuntimeBinding binding = {}, int32_t id = 0);
    int32_t AddTemplateControl(const std::string& className, const std::string& caption, uint32_t style,
                               uint32_t exStyle, const DialogRect* rect = nullptr, int32_t id = 0);

    // Builds the dialog (once) and runs it: kIdOk or kIdCancel.
    int DoModal();
    // Builds the widgets and exchanges the values in; DoModal calls it.
    void Build();

    // The extent in dialog units.
    int ExtentX() const { return m_x; }
    int ExtentY() const { return m_y; }
    int ExtentWidth() const { return m_cx; }
    int ExtentHeight() const { return m_cy; }
    int NextY() const { return m_nextY; }
    int TemplateControlCount() const { return m_templateCount; }
    const std::vector<std::unique_ptr<CRuntimeDialogItem>>& Items() const { return m_items; }
    QWidget* Control(int32_t id) const;
    // Dialog units to pixels in the dialog's font.
    QRect MapDialogRect(const DialogRect& rect) const;

    void accept() override;

signals:
    // A push button other than OK and Cancel, for the parent to act on.
    void commandSent(int32_t id);

private:
    int32_t add(const std::string& className, int kind, const std::string& caption, uint32_t style, uint32_t exStyle,
                const DialogRect* rect, RuntimeBinding binding, int32_t id, bool inTemplate, int defaultRight);
    QWidget* createControl(CRuntimeDialogItem& item);
    // Into the control, or with save out of it into the bound value.
    void exchange(CRuntimeDialogItem& item, bool save);
    std::vector<CRuntimeDialogItem*> radioGroup(const CRuntimeDialogItem& first) const;

    QWidget* m_parentWindow;
    std::string m_caption;
    std::optional<QFont> m_font;
    int m_x = 0;
    int m_y = 0;
    int m_cx = 0;
    int m_cy = 0;
    int m_templateCount = 0;
    int m_nextY = 10;
    bool m_standardButtons = true;
    bool m_built = false;
    std::vector<std::unique_ptr<CRuntimeDialogItem>> m_items;
};

} // namespace scriptel
