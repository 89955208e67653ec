// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CHtmlMessageBox.h"

#include "scripthost/ScriptingManual.h"
#include "scripthost/controls/CDrawManager.h"
#include "scripthost/controls/HtmlImageHandles.h"
#include "scripthost/controls/MessageBoxAnswers.h"
#include "scripthost/controls/SystemColours.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace scriptel {

namespace {

// Builds and runs a modal message box with marked-up text, optional header, "more" area, check box
// and countdown, and returns the code of the answer. HtmlMessageBoxIndirect first looks for a
// remembered answer, then constructs the dialog, which resolves its texts and lays itself out once
// in the constructor. Clicks, timeouts, Escape and the close button all meet in command, which
// either acts and leaves the box open or calls end. The button list, m_defaultIndex and
// m_secondsLeft are shared by layout, countdown and commands. The background is painted into a
// cached image under the child widgets.
QString qText(const std::string& text)
{
    return QString::fromStdString(text);
}

QColor qColour(uint32_t rgb)
{
    // Red sits in the lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The buttons of a button set, in their order; an unknown set is OK.
std::vector<int32_t> buttonSet(uint32_t set)
{
    switch (set) {
    case 1: return {kButtonOk, kButtonCancel};
    case 2: return {kButtonAbort, kButtonRetry, kButtonIgnore};
    case 3: return {kButtonYes, kButtonNo, kButtonCancel};
    case 4: return {kButtonYes, kButtonNo};
    case 5: return {kButtonRetry, kButtonCancel};
    case 6: return {kButtonCancel, kButtonTryAgain, kButtonContinue};
    case 7: return {kButtonContinue, kButtonAbort};
    case 8: return {kButtonSkip, kButtonSkipAll, kButtonCancel};
    case 9: return {kButtonIgnore, kButtonIgnoreAll, kButtonCancel};
    default: return {kButtonOk};
    }
}

// Escape and the close button answer Cancel only where the set has a way
// out that means "no harm done".
bool setAllowsCancel(uint32_t set)
{
    // Set 0 has no Cancel button either, yet closing that box still answers kButtonCancel.
    return set != 2 && set != 4 && set != 7; // an unknown set is an OK box
}

// SP_CustomBase stands for "no icon"; layOut compares against it before it builds the icon cell.
QStyle::StandardPixmap iconOf(uint32_t style)
{
    switch (style & kStyleIconMask) {
    case kStyleIconError: return QStyle::SP_MessageBoxCritical;
    case kStyleIconQuestion: return QStyle::SP_MessageBoxQuestion;
    case kStyleIconWarning: return QStyle::SP_MessageBoxWarning;
    case kStyleIconInformation: return QStyle::SP_MessageBoxInformation;
    default: return QStyle::SP_CustomBase;
    }
}

// Non-empty lines of the custom button text, at most four.
std::vector<std::string> customCaptions(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    // The added newline flushes the last line, which may lack one of its own. "Save\r\n\nDiscard"
    // gives "Save" and "Discard": the carriage return is dropped and the empty line skipped.
    for (const char c : text + "\n") {
        if (c == '\r')
            continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty() && lines.size() < 4)
            lines.push_back(line);
        line.clear();
    }
    return lines;
}

// A code without a resource gives 0, which resolve treats as no text, so caption moves on to its
// built-in default.
int resourceOf(int32_t code)
{
    static const std::map<int32_t, int> resources = {
        {kButtonOk, 9001},        {kButtonCancel, 9002},    {kButtonAbort, 9005},     {kButtonRetry, 9004},
        {kButtonIgnore, 9003},    {kButtonYes, 9007},       {kButtonNo, 9008},        {kButtonHelp, 9006},
        {kButtonTryAgain, 9015},  {kButtonContinue, 9009},  {kButtonSkip, 9018},      {kButtonSkipAll, 9019},
        {kButtonIgnoreAll, 9017}, {kButtonYesToAll, 9013},  {kButtonNoToAll, 9014},   {kButtonReport, 9016},
        {kButtonMoreHide, 9011},  {kButtonMoreShow, 9010},  {kTextDoNotShowAgain, 9012},
        {kTextCountdownTitle, 9020},
    };
    const auto found = resources.find(code);
    return found == resources.end() ? 0 : found->second;
}

std::string format(const std::string& pattern, const std::string& text, int number)
{
    // The patterns come from the caption table and may be replaced by the
    // caller: only "%s" and "%d" are filled, each once, in their order.
    std::string out;
    bool textDone = false;
    bool numberDone = false;
    // With "%s (%d seconds remaining)", "Save" and 9 this gives "Save (9 seconds remaining)".
    // Inserted text is not scanned again, so a percent sign in a window caption stays as it is.
    // "%%" becomes one percent sign; a second "%s" or an unknown pair is copied literally.
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            const char kind = pattern[i + 1];
            if (kind == 's' && !textDone) {
                out += text;
                textDone = true;
                ++i;
                continue;
            }
            if (kind == 'd' && !numberDone) {
                out += std::to_string(number);
                numberDone = true;
                ++i;
                continue;
            }
            if (kind == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace

// All three colours start as the button face, so an area given an effect but no colours blends
// into a standard dialog.
HtmlBoxArea::HtmlBoxArea()
{
    const uint32_t face = SystemColours::Colour(SystemColours::ButtonFace);
    colours[0] = colours[1] = colours[2] = face;
}

// Last step of the caption lookup, used when neither the caller's map nor the string table has a
// text. An unknown code gives an empty string.
std::string defaultButtonCaption(int32_t code)
{
    static const std::map<int32_t, std::string> captions = {
        {kButtonOk, "OK"},
        {kButtonCancel, "Cancel"},
        {kButtonAbort, "Abort"},
        {kButtonRetry, "Retry"},
        {kButtonIgnore, "Ignore"},
        {kButtonYes, "Yes"},
        {kButtonNo, "No"},
        {kButtonHelp, "Help"},
        {kButtonTryAgain, "Try again"},
        {kButtonContinue, "Continue"},
        {kButtonSkip, "Skip"},
        {kButtonSkipAll, "Skip all"},
        {kButtonIgnoreAll, "Ignore all"},
        {kButtonYesToAll, "Yes to all"},
        {kButtonNoToAll, "No to all"},
        {kButtonReport, "Report"},
        {kButtonMoreHide, "<< More"},
        {kButtonMoreShow, "More >>"},
        {kTextDoNotShowAgain, "Do not show again"},
        {kTextCountdownTitle, "%s (%d seconds remaining)"},
    };
    const auto found = captions.find(code);
    return found == captions.end() ? std::string() : found->second;
}

// The order matters: captions, font and countdown mode must be set before layOut, which measures
// with them and may already show the first count. The close button state comes after it, because
// it needs the finished button list.
CHtmlMessageBoxTemplate::CHtmlMessageBoxTemplate(const HtmlMessageBoxParams& params)
    : QDialog(params.owner), m_params(params)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_params.style & kStyleTopMost)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setModal(true);
    // The box paints every pixel of its background itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_caption = resolve(m_params.caption);
    // Without a caption of its own the box borrows the title of the owner's window, cut to 260
    // characters, and falls back to "Error" when that is empty too.
    if (m_caption.empty() && m_params.owner)
        m_caption = m_params.owner->window()->windowTitle().left(260).toStdString();
    if (m_caption.empty())
        m_caption = "Error";
    m_titleFormat = caption(kTextCountdownTitle);
    m_separatorCaptions[0] = resolve(m_params.headerArea.separatorCaption);
    m_separatorCaptions[1] = resolve(m_params.messageArea.separatorCaption);
    m_separatorCaptions[2] = resolve(m_params.moreArea.separatorCaption);
    m_font = QApplication::font("QMessageBox");
    setFont(m_font);

    // The countdown: a timeout presses the default button, else a disable
    // time keeps the buttons disabled.
    m_timeoutMode = m_params.timeout > 0;
    // The timeout wins when both times are given, so the two modes are never on together. With
    // neither, m_secondsLeft is 0 and the timer is not started.
    m_disableMode = !m_timeoutMode && m_params.disableTime > 0;
    m_secondsLeft = m_timeoutMode ? m_params.timeout : (m_disableMode ? m_params.disableTime : 0);

    layOut();

    setWindowTitle(qText(m_caption));
    // With the count in the title, closing stays blocked until tick reaches zero. Otherwise it is
    // blocked only where Cancel is not allowed, or where Cancel is itself the default button being
    // held disabled.
    if (m_disableMode && m_params.countdownInTitle) {
        m_closeEnabled = false;
        showCount();
    } else {
        const bool defaultIsCancel = m_buttons[static_cast<size_t>(m_defaultIndex)].first == kButtonCancel;
        m_closeEnabled = m_cancelAllowed && !(m_disableMode && defaultIsCancel);
    }

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CHtmlMessageBoxTemplate::tick);
    if (m_secondsLeft != 0)
        m_timer->start();
}

// The message markup refers to the icon by this handle, so it must stay registered for as long as
// the box can paint. Zero means no icon was registered.
CHtmlMessageBoxTemplate::~CHtmlMessageBoxTemplate()
{
    if (m_iconHandle != 0)
        HtmlImageHandles::Remove(m_iconHandle);
}

// Direct text wins over a resource number. A number outside 1 to 0xFFFF, the no-resources style, a
// null table or a missing entry all give an empty string; a table text is cut to its first 259
// bytes.
std::string CHtmlMessageBoxTemplate::resolve(const HtmlBoxText& text) const
{
    if (!text.text.empty())
        return text.text;
    if (text.resource <= 0 || text.resource > 0xFFFF || (m_params.style & kStyleNoResources) || !m_params.stringTable)
        return std::string();
    const auto found = m_params.stringTable->find(text.resource);
    return found == m_params.stringTable->end() ? std::string() : found->second.substr(0, 259);
}

// Looks in the caller's map, then the string table, then the built-in defaults; an empty entry
// counts as missing at each step. toggleMore calls this while the box is open, so both maps must
// outlive the box.
std::string CHtmlMessageBoxTemplate::caption(int32_t code) const
{
    std::string text;
    if (m_params.captionMap) {
        const auto found = m_params.captionMap->find(code);
        if (found != m_params.captionMap->end())
            text = found->second;
    }
    if (text.empty())
        text = resolve(HtmlBoxText::Resource(resourceOf(code)));
    return text.empty() ? defaultButtonCaption(code) : text;
}

// Runs once, from the constructor. It first collects the widest need of all parts in width and the
// height of each part, and only then fixes the box size and places the children, because alignment
// depends on the final width.
void CHtmlMessageBoxTemplate::layOut()
{
    // Measure needs a painter, but the dialog is not being painted yet, so a one-pixel image
    // serves as the device. Nothing is drawn on it.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter measure(&scratch);
    measure.setFont(m_font);
    const QFontMetrics metrics(m_font);
    int width = 0;

    // Header.
    m_header = new CHtmlMessageArea(this, kTextMargin, kTextMargin);
    m_header->setFont(m_font);
    // A header height of 0 means no header. Any other value is a minimum: 40 stays 40 for a text
    // needing 30 with its margins, and grows to 55 for one needing 55.
    if (m_params.headerHeight != 0) {
        m_headerHeight = m_params.headerHeight;
        const std::string header = resolve(m_params.headerText);
        m_header->SetTexts(header, header);
        if (!header.empty()) {
            const QSize size = m_header->Measure(measure);
            m_headerHeight = std::max(m_headerHeight, size.height() + 2 * kTextMargin);
            width = std::max(width, size.width() + 2 * kTextMargin);
        }
        if (m_params.headerArea.separator != 0)
            width = std::max(width, metrics.horizontalAdvance(qText(m_separatorCaptions[0])) + 10);
    } else {
        m_header->hide();
    }

    // Message, with its icon in a cell of its own.
    m_icon = new QLabel(this);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    const std::string message = resolve(m_params.messageText);
    std::string markup = message;
    // Aligned before the icon table is wrapped around it, so only the text moves to the right and
    // the icon keeps its cell on the left.
    if (m_params.style & kStyleRightAlign)
        markup = "<right>" + markup + "</right>";
    const QStyle::StandardPixmap icon = iconOf(m_params.style);
    if (icon != QStyle::SP_CustomBase) {
        // The picture itself is painted by the markup through the registered handle. m_icon gets
        // no pixmap; it lies over the same cell and carries the accessible name.
        const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        m_iconHandle = HtmlImageHandles::Register(QIcon(style()->standardIcon(icon, nullptr, this).pixmap(extent)));
        char cell[160];
        std::snprintf(cell, sizeof cell, "<table cellpadding=%d><tr><td width=%d><icon handle=0x%X></td><td>",
                      kIconPadding, extent, m_iconHandle);
        markup = cell + markup + "</td></tr></table>";
        m_icon->setAccessibleName(style()->standardIcon(icon).name());
        m_icon->setGeometry(kTextMargin + kIconPadding, kTextMargin + kIconPadding, extent, extent);
    } else {
        m_icon->hide();
    }
    m_message = new CHtmlMessageArea(this, kTextMargin, kTextMargin);
    m_message->setFont(m_font);
    // The label gets the message without the added alignment and table tags; the drawer gets the
    // full markup.
    m_message->SetTexts(message, markup);
    {
        const QSize size = m_message->Measure(measure);
        m_messageHeight = size.height() + 2 * kTextMargin;
        width = std::max(width, size.width() + 2 * kTextMargin);
    }
    // The message area was created after the icon label and would otherwise lie on top of it.
    m_icon->raise();

    // The more area.
    m_more = new CHtmlMessageArea(this, kTextMargin, kTextMargin);
    m_more->setFont(m_font);
    const std::string more = resolve(m_params.moreText);
    // Measured even though it starts hidden, so the box is already wide enough and does not change
    // width when it opens. An empty text leaves the height at 0 and adds no More button.
    m_more->SetTexts(more, more);
    if (!more.empty()) {
        const QSize size = m_more->Measure(measure);
        m_moreHeight = size.height() + 2 * kTextMargin;
        width = std::max(width, size.width() + 2 * kTextMargin);
    }
    m_more->hide();

    // The gap above the buttons.
    m_gap = kButtonGap;
    // m_gap also contains the margin below the buttons, since the row is placed kButtonGap above
    // m_baseHeight. An effect or separator therefore doubles it to get free space between message
    // and buttons.
    if (m_params.messageArea.effect != -1 || m_params.messageArea.separator != 0) {
        m_gap = 2 * kButtonGap;
        if (m_params.messageArea.separator != 0)
            width = std::max(width, metrics.horizontalAdvance(qText(m_separatorCaptions[1])) + 10);
    }

    // The "Do not show again" check box.
    if (m_params.style & kStyleCheckBox) {
        // Reserves one more row for the check box. The sum is the same whether the box ends up
        // above or below the buttons.
        m_gap += kButtonGap + kCheckSize;
        std::string text = resolve(m_params.checkBoxText);
        if (text.empty())
            text = caption(kTextDoNotShowAgain);
        width = std::max(width, metrics.horizontalAdvance(qText(text)) + kCheckLeft * 2 + 20);
        m_check = new QCheckBox(qText(text), this);
        m_check->setFont(m_font);
        m_check->setChecked(m_params.style & kStyleChecked);
    }

    // The buttons.
    const uint32_t set = m_params.style & kStyleButtonSetMask;
    std::vector<std::pair<int32_t, std::string>> buttons;
    // Custom captions replace the whole button set, and their codes count up from
    // kButtonFirstCustom in line order. They also rule out Cancel, so Escape and the close button
    // then do nothing.
    const std::vector<std::string> custom = customCaptions(m_params.customButtons);
    for (size_t i = 0; i < custom.size(); ++i)
        buttons.emplace_back(kButtonFirstCustom + static_cast<int32_t>(i), custom[i]);
    if (custom.empty()) {
        for (const int32_t code : buttonSet(set)) {
            buttons.emplace_back(code, caption(code));
            // The extra buttons go right after their partner: set 3 with both styles gives Yes,
            // Yes to all, No, No to all, Cancel. The default index counts them too, so index 1 is
            // then Yes to all.
            if (code == kButtonYes && (m_params.style & kStyleYesToAll) && (set == 3 || set == 4))
                buttons.emplace_back(kButtonYesToAll, caption(kButtonYesToAll));
            if (code == kButtonNo && (m_params.style & kStyleNoToAll) && (set == 3 || set == 4))
                buttons.emplace_back(kButtonNoToAll, caption(kButtonNoToAll));
        }
    }
    if (m_params.style & kStyleHelp)
        buttons.emplace_back(kButtonHelp, caption(kButtonHelp));
    if (m_params.report)
        buttons.emplace_back(kButtonReport, caption(kButtonReport));
    if (!more.empty())
        buttons.emplace_back(kButtonMoreShow, caption(kButtonMoreShow));
    m_cancelAllowed = custom.empty() && setAllowsCancel(set);
    // A zero-based position in the finished list: 0x200 under the mask picks the third button. A
    // position past the end falls back to the first button, so m_defaultIndex is always a valid
    // index into m_buttons.
    m_defaultIndex = static_cast<int>((m_params.style & kStyleDefaultButtonMask) >> 8);
    if (m_defaultIndex >= static_cast<int>(buttons.size()))
        m_defaultIndex = 0;

    int buttonWidth = kLeastButtonWidth;
    int buttonHeight = kLeastButtonHeight;
    for (const auto& [code, text] : buttons) {
        QString measured = qText(text);
        // The caption of this button changes when it is pressed, so the wider of its two texts
        // decides and neither is clipped.
        if (code == kButtonMoreShow) {
            const QString other = qText(caption(kButtonMoreHide));
            if (metrics.horizontalAdvance(other) > metrics.horizontalAdvance(measured))
                measured = other;
        }
        // All buttons share the size of the largest. A caption 90 pixels wide asks for 90 * 80 /
        // 45 = 160, and a font height of 13 asks for 23, unless the least sizes are larger.
        buttonWidth = std::max(buttonWidth, metrics.horizontalAdvance(measured) * 80 / 45);
        buttonHeight = std::max(buttonHeight, metrics.height() * 23 / 13);
    }
    const bool titleCount = m_disableMode && m_params.countdownInTitle;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const int32_t code = buttons[i].first;
        auto* push = new QPushButton(qText(buttons[i].second), this);
        push->setFont(m_font);
        // Auto-default would let whichever button has the focus take over Enter; the default is
        // set explicitly instead.
        push->setAutoDefault(false);
        push->setProperty("code", code);
        push->resize(buttonWidth, buttonHeight);
        m_buttons.emplace_back(code, push);
        connect(push, &QPushButton::clicked, this, [this, push] {
            // The More button changes its code as it opens and closes.
            for (const auto& entry : m_buttons)
                if (entry.second == push)
                    return command(entry.first);
        });
        const bool isDefault = static_cast<int>(i) == m_defaultIndex;
        // A count in the title holds back every button except Help. Without it, a disable time
        // holds back just the default button, in the branch below, and the others can be clicked
        // at once.
        if (titleCount && m_secondsLeft != 0 && code != kButtonHelp)
            push->setEnabled(false);
        if (isDefault) {
            // Kept apart because showCount overwrites the button text, and restoreDefaultCaption
            // needs the plain caption back.
            m_defaultCaption = buttons[i].second;
            if (m_disableMode)
                push->setEnabled(m_secondsLeft == 0);
            else
                push->setDefault(true);
        }
    }
    if (m_secondsLeft != 0 && !titleCount) {
        // The default button's own count; a Help button counts only while
        // it is going to press itself.
        const bool help = m_buttons[static_cast<size_t>(m_defaultIndex)].first == kButtonHelp;
        if (!help || m_timeoutMode || !m_params.countdownInTitle)
            showCount();
    }
    // A disabled button does not take the focus, so tick asks for it again when the disable time
    // is over.
    m_buttons[static_cast<size_t>(m_defaultIndex)].second->setFocus();

    // The box and its parts.
    const int count = static_cast<int>(m_buttons.size());
    // Leaves one gap before, between and after the buttons: three of 80 with a gap of 10 need 10 +
    // 3 * 90 = 280.
    const int boxWidth = std::max(width, kButtonGap + count * (kButtonGap + buttonWidth));
    m_baseHeight = m_headerHeight + m_messageHeight + m_gap + buttonHeight;
    setFixedSize(boxWidth, m_baseHeight);

    m_header->setGeometry(0, 0, boxWidth, m_headerHeight);
    m_message->setGeometry(0, m_headerHeight, boxWidth, m_messageHeight);
    // Lies just below the visible box until toggleMore raises the height.
    m_more->setGeometry(0, m_baseHeight, boxWidth, m_moreHeight);
    const bool checkBelow = m_check && (m_params.style & kStyleCheckBoxBelow);
    int y = m_baseHeight - kButtonGap - buttonHeight;
    if (checkBelow)
        y -= kCheckSize + kButtonGap;
    // The row without its outer gaps. Three buttons of 80 with a gap of 10 make 260, so in a box
    // 400 wide the row starts at 10, at 130 for alignment 1 and at 70 for alignment 2.
    const int total = count * (buttonWidth + kButtonGap) - kButtonGap;
    int x = kButtonGap;
    if (m_params.buttonAlignment == 1)
        x = boxWidth - kButtonGap - total;
    else if (m_params.buttonAlignment == 2)
        x = (boxWidth - total) / 2;
    for (const auto& entry : m_buttons) {
        entry.second->move(x, y);
        x += buttonWidth + kButtonGap;
    }
    if (m_check) {
        int checkY = m_baseHeight - kButtonGap - kCheckSize;
        if (!checkBelow)
            checkY -= kButtonGap + buttonHeight;
        const QSize hint = m_check->sizeHint();
        // A style may want more height than kCheckSize. The surplus is split above and below, so
        // the check box stays centred on its row: a hint 6 pixels too high moves it up by 3.
        m_check->setGeometry(kCheckLeft, checkY - std::max(0, hint.height() - kCheckSize) / 2,
                             std::min(hint.width(), boxWidth - kCheckLeft), std::max(kCheckSize, hint.height()));
    }
}

std::vector<int32_t> CHtmlMessageBoxTemplate::buttonCodes() const
{
    std::vector<int32_t> codes;
    for (const auto& entry : m_buttons)
        codes.push_back(entry.first);
    return codes;
}

// Asking for the More button by its "show" code also finds it while it carries the "hide" code.
// Gives null when the box has no such button.
QPushButton* CHtmlMessageBoxTemplate::button(int32_t code) const
{
    for (const auto& entry : m_buttons)
        if (entry.first == code || (code == kButtonMoreShow && entry.first == kButtonMoreHide))
            return entry.second;
    return nullptr;
}

// The disable count goes into the title when asked for; every other count goes onto the default
// button, as in "OK = 5".
void CHtmlMessageBoxTemplate::showCount()
{
    if (m_disableMode && m_params.countdownInTitle) {
        setWindowTitle(qText(format(m_titleFormat, m_caption, m_secondsLeft)));
        return;
    }
    QPushButton* push = m_buttons[static_cast<size_t>(m_defaultIndex)].second;
    push->setText(qText(format("%s = %d", m_defaultCaption, m_secondsLeft)));
}

void CHtmlMessageBoxTemplate::restoreDefaultCaption()
{
    m_buttons[static_cast<size_t>(m_defaultIndex)].second->setText(qText(m_defaultCaption));
}

// Runs once a second. A count of 3 shows 2, then 1, and on the third tick acts instead of showing
// 0.
void CHtmlMessageBoxTemplate::tick()
{
    if (m_secondsLeft <= 0)
        return;
    --m_secondsLeft;
    if (m_secondsLeft > 0) {
        showCount();
        return;
    }
    m_timer->stop();
    const auto& [code, push] = m_buttons[static_cast<size_t>(m_defaultIndex)];
    if (m_disableMode) {
        // Only now may the close button work, and still only where the set allows Cancel.
        m_closeEnabled = m_cancelAllowed;
        if (m_params.countdownInTitle) {
            setWindowTitle(qText(m_caption));
            for (const auto& entry : m_buttons)
                entry.second->setEnabled(true);
        } else {
            restoreDefaultCaption();
        }
        push->setEnabled(true);
        // layOut left the default role unset in this mode, so Enter could not press a button that
        // was still disabled.
        push->setDefault(true);
        push->setFocus();
        return;
    }
    // Restored before the press, because Help, Report and More leave the box open and the old
    // count would stay on the button.
    restoreDefaultCaption();
    command(static_cast<int32_t>(static_cast<uint32_t>(code) | 0x80000000u));
}

// Single way in for clicks, timeouts, Escape and the close button. The mask keeps the low 16 bits,
// so the top bit set by tick is dropped: 0x80000007 is handled as 7. Cancel is ignored where the
// set does not allow it; codes without a case of their own end the box.
void CHtmlMessageBoxTemplate::command(int32_t command)
{
    const int32_t code = command & 0xFFFF;
    if (code == 0)
        return;
    if (code == kButtonCancel && !m_cancelAllowed)
        return;
    switch (code) {
    case kButtonHelp:
        OpenScriptingManualOrSay();
        return;
    case kButtonReport:
        if (m_params.report)
            m_params.report();
        return;
    case kButtonMoreHide:
    case kButtonMoreShow:
        toggleMore();
        return;
    default:
        end(code);
    }
}

// The timer stops first, so no later tick can press a button on a box that is closing. An answer
// is stored only when the check box exists and is ticked; done then ends exec with the answer as
// its result.
void CHtmlMessageBoxTemplate::end(int32_t answer)
{
    m_timer->stop();
    if (m_check && m_check->isChecked()) {
        answer += static_cast<int32_t>(m_params.style & kStyleChecked);
        MessageBoxAnswers::Write(m_params.answerCompany, m_params.answerName, m_params.messageNumber, answer);
    }
    done(answer);
}

void CHtmlMessageBoxTemplate::toggleMore()
{
    m_moreShown = !m_moreShown;
    m_more->setVisible(m_moreShown);
    // The width stays fixed and the height changes by the measured more height. The new size also
    // makes paintEvent rebuild the cached background, which brings in or removes the more area.
    setFixedSize(width(), m_baseHeight + (m_moreShown ? m_moreHeight : 0));
    for (auto& entry : m_buttons) {
        if (entry.first != kButtonMoreShow && entry.first != kButtonMoreHide)
            continue;
        // The stored code changes along with the text, so the next click arrives with the opposite
        // code.
        entry.first = m_moreShown ? kButtonMoreHide : kButtonMoreShow;
        entry.second->setText(qText(caption(entry.first)));
    }
}

// QDialog calls this on Escape. Going through command keeps the box open where Cancel is not
// allowed, instead of closing with the standard rejected result.
void CHtmlMessageBoxTemplate::reject()
{
    command(kButtonCancel);
}

void CHtmlMessageBoxTemplate::closeEvent(QCloseEvent* event)
{
    // The event is always refused; the box closes only through done, so exec returns a real answer
    // code.
    event->ignore();
    if (m_closeEnabled)
        command(kButtonCancel);
}

void CHtmlMessageBoxTemplate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Raising and activating act on a window that is already shown, so they follow the base class
    // call.
    if (m_params.style & kStyleForeground) {
        raise();
        activateWindow();
    }
}

// Paints one area's effect and then its separator with an optional caption set into the line. An
// effect of -1 paints no background, and a separator of 0 ends the work before any caption is
// drawn.
void CHtmlMessageBoxTemplate::paintArea(QPainter& painter, const QRect& rect, const HtmlBoxArea& area,
                                        const std::string& caption, int separatorY)
{
    if (area.effect != -1) {
        CDrawManager manager;
        manager.PaintBackground(painter, area.effect, rect, area.colours[0], area.colours[1], area.colours[2], 0, 0);
    }
    if (area.separator == 0)
        return;
    const int left = rect.left() + kSeparatorMargin;
    const int right = rect.right() - kSeparatorMargin;
    int lineLeft = left;
    int lineRight = right;
    const QFontMetrics metrics(m_font);
    const QString text = qText(caption);
    if (!text.isEmpty()) {
        const int textWidth = metrics.horizontalAdvance(text);
        int textLeft = left;
        if (area.captionPlace == 1)
            textLeft = right - textWidth;
        else if (area.captionPlace == 2)
            textLeft = (left + right - textWidth) / 2;
        // Centres the text on the line: with an ascent of 12 and a descent of 4 the baseline lies
        // 4 pixels below separatorY, so the text reaches 8 up and 8 down.
        const int baseline = separatorY + (metrics.ascent() - metrics.descent()) / 2;
        // Embossed: a light copy under the shadow-coloured text.
        painter.setFont(m_font);
        painter.setPen(qColour(SystemColours::Colour(SystemColours::ButtonHighlight)));
        painter.drawText(textLeft + 1, baseline + 1, text);
        painter.setPen(qColour(SystemColours::Colour(SystemColours::ButtonShadow)));
        painter.drawText(textLeft, baseline, text);
        if (area.captionPlace == 0)
            lineLeft = textLeft + textWidth + 4;
        else if (area.captionPlace == 1)
            lineRight = textLeft - 4;
        else {
            // The line runs on both sides of a centred caption.
            CDrawManager::PaintStraightLine(painter, QPoint(left, separatorY), QPoint(textLeft - 4, separatorY),
                                            SystemColours::Colour(SystemColours::ButtonShadow), CDrawManager::PenSolid,
                                            1);
            lineLeft = textLeft + textWidth + 4;
        }
    }
    // A caption as wide as the area leaves no room for a line.
    if (lineRight <= lineLeft)
        return;
    switch (area.separator) {
    // Style 1 is an etched line, a shadow row with a highlight row below it, and so takes two
    // pixel rows. Style 2 is black, and other values are white.
    case 1:
        painter.setPen(qColour(SystemColours::Colour(SystemColours::ButtonShadow)));
        painter.drawLine(lineLeft, separatorY, lineRight, separatorY);
        painter.setPen(qColour(SystemColours::Colour(SystemColours::ButtonHighlight)));
        painter.drawLine(lineLeft, separatorY + 1, lineRight, separatorY + 1);
        break;
    case 2:
        painter.setPen(Qt::black);
        painter.drawLine(lineLeft, separatorY, lineRight, separatorY);
        break;
    default:
        painter.setPen(Qt::white);
        painter.drawLine(lineLeft, separatorY, lineRight, separatorY);
        break;
    }
}

void CHtmlMessageBoxTemplate::paintBackground(QPainter& painter)
{
    const QRect box(0, 0, width(), height());
    if (m_params.boxArea.effect != -1) {
        CDrawManager manager;
        manager.PaintBackground(painter, m_params.boxArea.effect, box, m_params.boxArea.colours[0],
                                m_params.boxArea.colours[1], m_params.boxArea.colours[2], 0, 0);
    } else {
        // Without an effect the whole box must still be filled, because the new image holds
        // undefined pixels and Qt does not clear an opaque widget first.
        painter.fillRect(box, qColour(SystemColours::Colour(SystemColours::ButtonFace)));
    }
    if (m_headerHeight != 0) {
        const QRect header(0, 0, width(), m_headerHeight);
        // The line starts two rows above the header's lower edge, so both rows of an etched line
        // fit inside the header.
        paintArea(painter, header, m_params.headerArea, m_separatorCaptions[0], m_headerHeight - 2);
    }
    const QRect message(0, m_headerHeight, width(), m_messageHeight + m_gap);
    paintArea(painter, message, m_params.messageArea, m_separatorCaptions[1], m_headerHeight + m_messageHeight);
    if (m_moreShown) {
        const QRect more(0, m_baseHeight, width(), m_moreHeight);
        paintArea(painter, more, m_params.moreArea, m_separatorCaptions[2], m_baseHeight + 1);
    }
}

void CHtmlMessageBoxTemplate::paintEvent(QPaintEvent*)
{
    // The background is built once per size and reused on every repaint
    // (hover changes of a link repaint often).
    const qreal ratio = devicePixelRatioF();
    // The image is kept in device pixels: a 400 by 200 box at ratio 1.5 needs 600 by 300. Opening
    // the more area or moving to a screen with another ratio changes this size and forces a
    // rebuild.
    if (m_background.size() != size() * ratio) {
        m_background = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        m_background.setDevicePixelRatio(ratio);
        QPainter cache(&m_background);
        paintBackground(cache);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_background);
}

// Works on a copy, because the owner may be filled in: first the active modal widget, then the
// active window.
int HtmlMessageBoxIndirect(const HtmlMessageBoxParams& params)
{
    HtmlMessageBoxParams shown = params;
    if (!shown.owner) {
        shown.owner = QApplication::activeModalWidget();
        if (!shown.owner)
            shown.owner = QApplication::activeWindow();
    }
    // A remembered answer is returned before the sound and before any window exists. Zero from
    // Read means nothing was stored and the box is shown.
    if ((shown.style & kStyleCheckBox) && !shown.answerName.empty()) {
        const int32_t remembered =
            MessageBoxAnswers::Read(shown.answerCompany, shown.answerName, shown.messageNumber);
        if (remembered != 0)
            return remembered;
    }
    if (!(shown.style & kStyleNoSound))
        QApplication::beep();
    CHtmlMessageBoxTemplate box(shown);
    // Centred over the owner, else over the screen.
    const QRect frame = box.frameGeometry();
    QRect over = shown.owner ? shown.owner->window()->frameGeometry() : QRect();
    if (over.isEmpty()) {
        const QScreen* screen = QApplication::primaryScreen();
        over = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    }
    box.move(over.center() - QPoint(frame.width() / 2, frame.height() / 2));
    return box.exec();
}

// Parameters passed in are used as they are, and the object's own settings are ignored. Otherwise
// a copy is completed from the members. Its captionMap points into this object, which holds
// because the call returns only after the box has closed.
int CHtmlMessageBox::MessageBoxIndirect(const HtmlMessageBoxParams* params)
{
    if (params)
        return HtmlMessageBoxIndirect(*params);
    HtmlMessageBoxParams own = m_params;
    own.captionMap = &m_captions;
    own.headerArea.separatorCaption = headerSeparatorCaption;
    own.messageArea.separatorCaption = messageSeparatorCaption;
    own.moreArea.separatorCaption = moreSeparatorCaption;
    own.customButtons = customButtons;
    return HtmlMessageBoxIndirect(own);
}

} // namespace scriptel
