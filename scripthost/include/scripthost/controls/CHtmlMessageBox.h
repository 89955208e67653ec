// SPDX-License-Identifier: GPL-3.0-or-later
// The script host's message box: a modal box whose texts are small HTML
// documents drawn by the HTML drawer, with an optional header area and an
// optional collapsible more area (each with its own text, background effect
// and separator line), the Windows button sets and the box's own extra sets,
// captions the caller can replace (for the script's language), a "Do not
// show again" check box whose answer is remembered in the settings store, a
// countdown that presses the default button or keeps the buttons disabled,
// and a choice of button alignment. The answer is the code of the pressed
// button.
#pragma once

#include "scripthost/controls/CHtmlMessageArea.h"

#include <QDialog>
#include <QFont>
#include <QImage>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace scriptel {

// Button codes; the answer of the box is the code of the button pressed.
inline constexpr int32_t kButtonOk = 1;
inline constexpr int32_t kButtonCancel = 2;
inline constexpr int32_t kButtonAbort = 3;
inline constexpr int32_t kButtonRetry = 4;
inline constexpr int32_t kButtonIgnore = 5;
inline constexpr int32_t kButtonYes = 6;
inline constexpr int32_t kButtonNo = 7;
inline constexpr int32_t kButtonHelp = 9;
inline constexpr int32_t kButtonTryAgain = 10;
inline constexpr int32_t kButtonContinue = 11;
inline constexpr int32_t kButtonSkip = 14;
inline constexpr int32_t kButtonSkipAll = 15;
inline constexpr int32_t kButtonIgnoreAll = 16;
inline constexpr int32_t kButtonYesToAll = 19;
inline constexpr int32_t kButtonNoToAll = 20;
inline constexpr int32_t kButtonReport = 21;
inline constexpr int32_t kButtonFirstCustom = 23;
inline constexpr int32_t kButtonMoreHide = 30; // shown while the details are open
inline constexpr int32_t kButtonMoreShow = 31; // shown while they are closed
inline constexpr int32_t kTextDoNotShowAgain = 0x1000000;
inline constexpr int32_t kTextCountdownTitle = static_cast<int32_t>(0x80000000u);

// Style bits.
inline constexpr uint32_t kStyleButtonSetMask = 0x0000000F;
inline constexpr uint32_t kStyleIconMask = 0x000000F0;
inline constexpr uint32_t kStyleIconError = 0x10;
inline constexpr uint32_t kStyleIconQuestion = 0x20;
inline constexpr uint32_t kStyleIconWarning = 0x30;
inline constexpr uint32_t kStyleIconInformation = 0x40;
inline constexpr uint32_t kStyleIconUser = 0x80;
inline constexpr uint32_t kStyleDefaultButtonMask = 0x00000F00;
inline constexpr uint32_t kStyleHelp = 0x00004000;
inline constexpr uint32_t kStyleForeground = 0x00010000;
inline constexpr uint32_t kStyleTopMost = 0x00040000;
inline constexpr uint32_t kStyleRightAlign = 0x00080000;
inline constexpr uint32_t kStyleCheckBox = 0x01000000;
inline constexpr uint32_t kStyleChecked = 0x02000000;
inline constexpr uint32_t kStyleCheckBoxBelow = 0x04000000;
inline constexpr uint32_t kStyleYesToAll = 0x08000000;
inline constexpr uint32_t kStyleNoToAll = 0x10000000;
inline constexpr uint32_t kStyleNoResources = 0x20000000;
inline constexpr uint32_t kStyleNoSound = 0x40000000;

// A text given as it stands or as the number of a string in the caller's
// string table (numbers up to 0xFFFF; 0: none).
struct HtmlBoxText {
    std::string text;
    int32_t resource = 0;

    HtmlBoxText() = default;
    HtmlBoxText(std::string value) : text(std::move(value)) {}
    HtmlBoxText(const char* value) : text(value ? value : "") {}
    static HtmlBoxText Resource(int32_t number)
    {
        HtmlBoxText t;
        t.resource = number;
        return t;
    }
};

// One area of the box: its separator line and its background.
struct HtmlBoxArea {
    int32_t separator = 0;    // 0 none, 1 etched line, 2 black line, 3 white line
    int32_t captionPlace = 0; // 0 left, 1 right, 2 centre
    HtmlBoxText separatorCaption;
    int32_t effect = -1;      // -1 none, else a draw-manager background effect
    uint32_t colours[3];      // Windows RGB values; the button face by default

    HtmlBoxArea();
};

struct HtmlMessageBoxParams {
    // Null: the active window.
    QWidget* owner = nullptr;
    // The strings that resource numbers name; null: none.
    const std::map<int32_t, std::string>* stringTable = nullptr;
    // Empty: the owner's title, else "Error".
    HtmlBoxText caption;
    // The names under which a remembered answer is kept: the value is the
    // answer name followed by the message number.
    std::string answerName;
    std::string answerCompany;
    int32_t messageNumber = 0;
    // Called by the "Report" button; none: no such button.
    std::function<void()> report;
    HtmlBoxArea boxArea;
    // 0: no header area; else its least height in pixels.
    int32_t headerHeight = 0;
    HtmlBoxText headerText;
    HtmlBoxArea headerArea;
    HtmlBoxText messageText;
    // 0 left, 1 right, 2 centre.
    int32_t buttonAlignment = 2;
    uint32_t style = 0x30;
    HtmlBoxArea messageArea;
    // The details under the message, opened by the More button; empty: no
    // area and no button.
    HtmlBoxText moreText;
    HtmlBoxArea moreArea;
    // Seconds after which the default button presses itself (0: none), and
    // seconds during which the buttons stay disabled (0: none).
    int32_t timeout = 0;
    int32_t disableTime = 0;
    // While disabled: every button disabled and the count in the title.
    bool countdownInTitle = false;
    int32_t helpContext = 0;
    // Up to four captions, one a line, replacing the button set.
    std::string customButtons;
    // Empty: "Do not show again".
    HtmlBoxText checkBoxText;
    // Captions by button code, replacing the box's own.
    const std::map<int32_t, std::string>* captionMap = nullptr;
};

// The box's own caption of a button code (empty for an unknown code).
std::string defaultButtonCaption(int32_t code);

// Shows the box modally and returns the code of the pressed button (with
// 0x02000000 added when a checked "Do not show again" box asks for it), or
// the remembered answer without showing anything.
int HtmlMessageBoxIndirect(const HtmlMessageBoxParams& params);

// A box that keeps a caption map of its own.
class CHtmlMessageBox {
public:
    std::map<int32_t, std::string>& captions() { return m_captions; }
    HtmlMessageBoxParams& params() { return m_params; }
    // The separator captions of the three areas and the custom buttons,
    // copied into the record when the box shows its own.
    std::string headerSeparatorCaption;
    std::string messageSeparatorCaption;
    std::string moreSeparatorCaption;
    std::string customButtons;
    // With a record, shows it; with null, shows its own record with its
    // caption map.
    int MessageBoxIndirect(const HtmlMessageBoxParams* params = nullptr);

private:
    std::map<int32_t, std::string> m_captions;
    HtmlMessageBoxParams m_params;
};

// The box while it is shown.
class CHtmlMessageBoxTemplate : public QDialog {
    Q_OBJECT

public:
    // Layout constants, in pixels.
    static constexpr int kTextMargin = 14;
    static constexpr int kButtonGap = 11;
    static constexpr int kSeparatorMargin = 5;
    static constexpr int kIconPadding = 5;
    static constexpr int kCheckLeft = 10;
    static constexpr int kCheckSize = 13;
    static constexpr int kLeastButtonWidth = 80;
    static constexpr int kLeastButtonHeight = 23;

    explicit CHtmlMessageBoxTemplate(const HtmlMessageBoxParams& params);
    ~CHtmlMessageBoxTemplate() override;

    // The buttons in their order, with their codes.
    std::vector<int32_t> buttonCodes() const;
    QPushButton* button(int32_t code) const;
    int defaultButtonIndex() const { return m_defaultIndex; }
    // Shown (not hidden) when the message carries an icon; the message
    // drawer paints the icon itself.
    QLabel* iconLabel() const { return m_icon; }
    CHtmlMessageArea* headerLabel() const { return m_header; }
    CHtmlMessageArea* messageLabel() const { return m_message; }
    CHtmlMessageArea* moreLabel() const { return m_more; }
    QCheckBox* checkBox() const { return m_check; }
    bool cancelAllowed() const { return m_cancelAllowed; }
    bool moreShown() const { return m_moreShown; }
    int secondsLeft() const { return m_secondsLeft; }
    int moreHeight() const { return m_moreHeight; }

    // One second of the countdown (the box's timer calls it every second).
    void tick();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::string resolve(const HtmlBoxText& text) const;
    std::string caption(int32_t code) const;
    void layOut();
    void command(int32_t command);
    void toggleMore();
    void end(int32_t answer);
    void showCount();
    void restoreDefaultCaption();
    void paintBackground(QPainter& painter);
    void paintArea(QPainter& painter, const QRect& rect, const HtmlBoxArea& area, const std::string& caption,
                   int separatorY);

    HtmlMessageBoxParams m_params;
    QFont m_font;
    std::string m_caption;
    std::string m_defaultCaption;
    std::string m_titleFormat;
    std::string m_separatorCaptions[3];
    std::vector<std::pair<int32_t, QPushButton*>> m_buttons;
    QLabel* m_icon = nullptr;
    uint32_t m_iconHandle = 0;
    CHtmlMessageArea* m_header = nullptr;
    CHtmlMessageArea* m_message = nullptr;
    CHtmlMessageArea* m_more = nullptr;
    QCheckBox* m_check = nullptr;
    QTimer* m_timer = nullptr;
    int m_headerHeight = 0;
    int m_messageHeight = 0;
    int m_moreHeight = 0;
    int m_gap = 0;
    int m_baseHeight = 0; // the box without the more area
    int m_defaultIndex = 0;
    int m_secondsLeft = 0;
    bool m_timeoutMode = false;
    bool m_disableMode = false;
    bool m_cancelAllowed = false;
    bool m_closeEnabled = true;
    bool m_moreShown = false;
    QImage m_background;
};

} // namespace scriptel
