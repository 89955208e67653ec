// SPDX-License-Identifier: GPL-3.0-or-later
// The script host's message box: a modal box whose texts are rich text,
// with the Windows button sets and the box's own extra sets, an icon, an
// optional collapsible area of details under the message, captions that
// the caller can replace (for the script's language), and the answer given
// as the code of the pressed button.
//
// This box shows its texts through Qt's rich-text labels; the drawn header
// and areas, the countdown and the remembered answers of the full box are
// not offered yet, and the record holds only the fields the box reads.
#pragma once

#include <QDialog>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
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

// Style bits.
inline constexpr uint32_t kStyleButtonSetMask = 0x0000000F;
inline constexpr uint32_t kStyleIconMask = 0x000000F0;
inline constexpr uint32_t kStyleIconError = 0x10;
inline constexpr uint32_t kStyleIconQuestion = 0x20;
inline constexpr uint32_t kStyleIconWarning = 0x30;
inline constexpr uint32_t kStyleIconInformation = 0x40;
inline constexpr uint32_t kStyleDefaultButtonMask = 0x00000F00;
inline constexpr uint32_t kStyleHelp = 0x00004000;
inline constexpr uint32_t kStyleTopMost = 0x00040000;
inline constexpr uint32_t kStyleRightAlign = 0x00080000;
inline constexpr uint32_t kStyleYesToAll = 0x08000000;
inline constexpr uint32_t kStyleNoToAll = 0x10000000;
inline constexpr uint32_t kStyleNoSound = 0x40000000;

struct HtmlMessageBoxParams {
    // Null: the active window.
    QWidget* owner = nullptr;
    // Empty: the owner's title, else "Error".
    std::string caption;
    // The names under which a remembered answer would be kept.
    std::string answerName;
    std::string answerCompany;
    std::string messageText;
    // 0 left, 1 right, 2 centre.
    int32_t buttonAlignment = 2;
    uint32_t style = 0x30;
    // The details under the message, opened by the More button; empty: no
    // area and no button.
    std::string moreText;
    // The separator line above the details: 0 none, else a line.
    int32_t moreSeparator = 0;
    // Up to four captions, one a line, replacing the button set.
    std::string customButtons;
    // Captions by button code, replacing the box's own.
    const std::map<int32_t, std::string>* captionMap = nullptr;
};

// The box's own caption of a button code (empty for an unknown code).
std::string defaultButtonCaption(int32_t code);

// Shows the box modally and returns the code of the pressed button; Escape
// and the close button answer Cancel (2) for the sets that allow it.
int HtmlMessageBoxIndirect(const HtmlMessageBoxParams& params);

// A box that keeps a caption map of its own.
class CHtmlMessageBox {
public:
    std::map<int32_t, std::string>& captions() { return m_captions; }
    HtmlMessageBoxParams& params() { return m_params; }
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
    explicit CHtmlMessageBoxTemplate(const HtmlMessageBoxParams& params);

    // The buttons in their order, with their codes.
    std::vector<int32_t> buttonCodes() const;
    QPushButton* button(int32_t code) const;
    QLabel* iconLabel() const { return m_icon; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* moreLabel() const { return m_more; }
    bool cancelAllowed() const { return m_cancelAllowed; }
    bool moreShown() const { return m_moreShown; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::string caption(int32_t code) const;
    void command(int32_t code);
    void toggleMore();

    HtmlMessageBoxParams m_params;
    std::vector<std::pair<int32_t, QPushButton*>> m_buttons;
    QLabel* m_icon = nullptr;
    QLabel* m_message = nullptr;
    QWidget* m_moreArea = nullptr;
    QLabel* m_more = nullptr;
    bool m_cancelAllowed = false;
    bool m_moreShown = false;
};

} // namespace scriptel
