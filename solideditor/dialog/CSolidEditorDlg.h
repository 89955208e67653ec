// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/SolidEditorHost.h"
#include "solideditor/GeoSolid.h"

#include <QDialog>
#include <QIcon>

#include <functional>
#include <map>
#include <memory>
#include <string>

class GeoSolidEditor;
class QAction;
class QMenuBar;
class QStatusBar;
class SolidCanvas;

// The window of the solid editor: a menu bar over a drawing area that shows
// the editor's picture and hands every mouse action and key to the editor.
// It holds the working copy that the user edits; Enter ends it with OK and
// Escape or the close box with Cancel.
class CSolidEditorDlg : public QDialog, public SolidEditorHost {
public:
    explicit CSolidEditorDlg(QWidget* parent = nullptr);
    ~CSolidEditorDlg() override;

    GeoSolid& solid() { return m_solid; }
    GeoSolidEditor& editor() { return *m_editor; }
    QAction* wideAction() const { return m_wide; }
    QAction* action(int command) const;
    QWidget* canvas() const;

    // Messages go to a message box unless a handler takes them (tests).
    void setMessageHandler(std::function<void(const std::string&)> handler) { m_messages = std::move(handler); }

    QSize clientSize() const override;
    double dotsPerInch() const override;
    void frameReady() override;
    void setCursorShape(Qt::CursorShape shape) override;
    void showMessage(const std::string& text) override;
    void showStatus(const std::string& text) override;
    QStatusBar* statusLine() const { return m_status; }

    // Command numbers of the menu items.
    static constexpr int kHome = 32783;
    static constexpr int kPrevious = 32781;
    static constexpr int kNext = 32782;
    static constexpr int kEnd = 32784;
    static constexpr int kWide = 32788;
    static constexpr int kDeleteAllLinks = 32787;

    static QIcon libraryIcon();
    void showAbout();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    friend class SolidCanvas;
    void buildMenus(QMenuBar* bar);
    void syncControl(Qt::KeyboardModifiers modifiers);

    // Declared first: the editor works on it and goes before it.
    GeoSolid m_solid;
    std::unique_ptr<GeoSolidEditor> m_editor;
    SolidCanvas* m_canvas = nullptr;
    QStatusBar* m_status = nullptr;
    QAction* m_wide = nullptr;
    std::map<int, QAction*> m_actions;
    bool m_started = false;
    std::function<void(const std::string&)> m_messages;
};
