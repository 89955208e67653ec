// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tool tip window of our own for the import dialogs' help mode: multi-line
// texts in the status-bar font, colours per tool, and a short text that a
// click on the tip expands to its long text ("short\rlong"). The owner
// passes it the events it sees (followOwnerEvent); two timers decide when
// the tip shows and hides.

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class COXToolTipCtrl : public QWidget {
public:
    struct Tool {
        QPointer<QWidget> window;
        int id = 0;
        QRect rect;             // in the owner's coordinates
        bool fromOwner = false; // the text is asked of the owner each time
        QString text;
        int maxWidth = 0;       // 0: as wide as the text
        QColor textColour;      // invalid: the system's tool tip colours
        QColor background;
    };

    COXToolTipCtrl();
    ~COXToolTipCtrl() override;

    // Creates the hidden tip for the owner in the status-bar font.
    bool attachToOwner(QWidget* owner);
    // The area is rect in the control's coordinates, or the whole control.
    bool registerTool(QWidget* control, const QString& text, const QRect& rect = {}, int id = 0);
    // Texts of tools registered with fromOwner, asked by tool id.
    void setTextSource(std::function<QString(int id)> source) { m_textSource = std::move(source); }
    bool registerOwnerTextTool(QWidget* control, const QRect& rect = {}, int id = 0);

    // The owner's events: mouse moves track the tool under the cursor; clicks
    // and keys hide the tip.
    void followOwnerEvent(QEvent::Type type, const QPoint& globalPos, Qt::MouseButton button = Qt::LeftButton);

    // Inactive: no new tip shows; one shown stays.
    void setActive(bool on) { m_active = on; }
    bool isActive() const { return m_active; }
    void setTipFont(const QFont& font, bool redraw);
    const QFont& tipFont() const { return m_font; }
    bool followsSystemFont() const { return m_followsSystemFont; }

    // The periods, in milliseconds (tests shorten them).
    void setShowDelay(int ms) { m_showDelay = ms; }
    void setCheckPeriod(int ms) { m_checkPeriod = ms; }
    void setLongestDisplay(int ms) { m_longestDisplay = ms; }

    // What is shown.
    int currentTool() const { return m_current; }
    bool isTipShown() const { return !m_hidden && isVisible(); }
    bool isExpanded() const { return m_expanded; }
    bool hasLongText() const { return m_hasLong; }
    QString displayText() const;
    const std::vector<Tool>& tools() const { return m_tools; }

    // Where a tip of that size goes for a point, kept on the screen.
    virtual QRect tipPosition(QRect rect, const QPoint& point) const;
    // The tip's size for a text and a maximum width (0: the text's).
    virtual QSize tipSize(const QString& text, int maxWidth) const;

    static QFont statusBarFont();

protected:
    virtual QPoint cursorPosition() const;
    virtual QRect screenRect() const;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    // What the two timers do when they fire.
    void showDelayElapsed();
    void check();

private:
    int toolAt(const QPoint& globalPos) const;
    bool cursorOverCurrent() const;
    bool cursorInTip() const;
    void startTracking(int tool);
    void hideTip();
    void showTip(const QPoint& globalPos, bool expanded);
    QString toolText(const Tool& tool) const;

    QPointer<QWidget> m_owner;
    int m_marginLeft = 2, m_marginTop = 2, m_marginRight = 3, m_marginBottom = 3;
    int m_defaultMaxWidth = 0;
    QPoint m_offset{0, 20};
    QFont m_font;
    bool m_followsSystemFont = true;
    int m_current = -1;
    int m_checkPeriod = 2000;
    int m_longestDisplay = 25000;
    int m_displayed = 0;
    int m_showDelay = 0;
    bool m_active = true;
    bool m_hidden = false;
    bool m_hasLong = false;
    bool m_expanded = false;
    QColor m_defaultText, m_defaultBackground;
    QTimer m_showTimer, m_checkTimer;
    std::vector<Tool> m_tools;
    std::function<QString(int)> m_textSource;
};
