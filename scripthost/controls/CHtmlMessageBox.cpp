// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CHtmlMessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace scriptel {

namespace {

QString qText(const std::string& text)
{
    return QString::fromStdString(text);
}

// The buttons of a button set, in their order.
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
    return set != 2 && set != 4 && set != 7;
}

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

} // namespace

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
    };
    const auto found = captions.find(code);
    return found == captions.end() ? std::string() : found->second;
}

CHtmlMessageBoxTemplate::CHtmlMessageBoxTemplate(const HtmlMessageBoxParams& params)
    : QDialog(params.owner), m_params(params)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_params.style & kStyleTopMost)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setModal(true);

    std::string title = m_params.caption;
    if (title.empty() && m_params.owner)
        title = m_params.owner->windowTitle().toStdString();
    setWindowTitle(qText(title.empty() ? std::string("Error") : title));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 11);
    layout->setSpacing(11);

    auto* messageRow = new QHBoxLayout;
    messageRow->setSpacing(5 * 2);
    m_icon = new QLabel(this);
    const QStyle::StandardPixmap icon = iconOf(m_params.style);
    if (icon != QStyle::SP_CustomBase) {
        const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        m_icon->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(extent, extent));
    } else {
        m_icon->hide();
    }
    messageRow->addWidget(m_icon, 0, Qt::AlignTop);
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::RichText);
    m_message->setText(qText(m_params.messageText));
    m_message->setAlignment((m_params.style & kStyleRightAlign ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    m_message->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_message->setOpenExternalLinks(true);
    messageRow->addWidget(m_message, 1);
    layout->addLayout(messageRow);

    m_moreArea = new QWidget(this);
    auto* moreLayout = new QVBoxLayout(m_moreArea);
    moreLayout->setContentsMargins(0, 0, 0, 0);
    if (m_params.moreSeparator != 0) {
        auto* line = new QFrame(m_moreArea);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        moreLayout->addWidget(line);
    }
    m_more = new QLabel(m_moreArea);
    m_more->setTextFormat(Qt::RichText);
    m_more->setText(qText(m_params.moreText));
    m_more->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_more->setOpenExternalLinks(true);
    moreLayout->addWidget(m_more);
    m_moreArea->hide();
    layout->addWidget(m_moreArea);

    const uint32_t set = m_params.style & kStyleButtonSetMask;
    std::vector<std::pair<int32_t, std::string>> buttons;
    const std::vector<std::string> custom = customCaptions(m_params.customButtons);
    for (size_t i = 0; i < custom.size(); ++i)
        buttons.emplace_back(kButtonFirstCustom + static_cast<int32_t>(i), custom[i]);
    if (custom.empty()) {
        for (const int32_t code : buttonSet(set)) {
            buttons.emplace_back(code, caption(code));
            if (code == kButtonYes && (m_params.style & kStyleYesToAll) && (set == 3 || set == 4))
                buttons.emplace_back(kButtonYesToAll, caption(kButtonYesToAll));
            if (code == kButtonNo && (m_params.style & kStyleNoToAll) && (set == 3 || set == 4))
                buttons.emplace_back(kButtonNoToAll, caption(kButtonNoToAll));
        }
    }
    if (m_params.style & kStyleHelp)
        buttons.emplace_back(kButtonHelp, caption(kButtonHelp));
    if (!m_params.moreText.empty())
        buttons.emplace_back(kButtonMoreShow, caption(kButtonMoreShow));
    m_cancelAllowed = custom.empty() && setAllowsCancel(set);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(11);
    if (m_params.buttonAlignment != 0)
        buttonRow->addStretch(1);
    int width = 80;
    for (const auto& [code, text] : buttons) {
        auto* push = new QPushButton(qText(text), this);
        push->setAutoDefault(false);
        width = std::max(width, push->sizeHint().width());
        m_buttons.emplace_back(code, push);
        buttonRow->addWidget(push);
        connect(push, &QPushButton::clicked, this, [this, code = code] { command(code); });
    }
    for (const auto& entry : m_buttons)
        entry.second->setMinimumWidth(width);
    if (m_params.buttonAlignment != 1)
        buttonRow->addStretch(1);
    layout->addLayout(buttonRow);

    size_t defaultIndex = (m_params.style & kStyleDefaultButtonMask) >> 8;
    if (defaultIndex >= m_buttons.size())
        defaultIndex = 0;
    QPushButton* defaultButton = m_buttons[defaultIndex].second;
    defaultButton->setDefault(true);
    defaultButton->setFocus();
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::string CHtmlMessageBoxTemplate::caption(int32_t code) const
{
    if (m_params.captionMap) {
        const auto found = m_params.captionMap->find(code);
        if (found != m_params.captionMap->end() && !found->second.empty())
            return found->second;
    }
    return defaultButtonCaption(code);
}

std::vector<int32_t> CHtmlMessageBoxTemplate::buttonCodes() const
{
    std::vector<int32_t> codes;
    for (const auto& entry : m_buttons)
        codes.push_back(entry.first);
    return codes;
}

QPushButton* CHtmlMessageBoxTemplate::button(int32_t code) const
{
    for (const auto& entry : m_buttons)
        if (entry.first == code || (code == kButtonMoreShow && entry.first == kButtonMoreHide))
            return entry.second;
    return nullptr;
}

void CHtmlMessageBoxTemplate::command(int32_t code)
{
    if (code == kButtonHelp)
        return; // no help file comes with the script host
    if (code == kButtonMoreShow || code == kButtonMoreHide) {
        toggleMore();
        return;
    }
    done(code);
}

void CHtmlMessageBoxTemplate::toggleMore()
{
    m_moreShown = !m_moreShown;
    m_moreArea->setVisible(m_moreShown);
    for (auto& entry : m_buttons) {
        if (entry.first != kButtonMoreShow && entry.first != kButtonMoreHide)
            continue;
        entry.first = m_moreShown ? kButtonMoreHide : kButtonMoreShow;
        entry.second->setText(qText(caption(entry.first)));
    }
}

void CHtmlMessageBoxTemplate::reject()
{
    if (m_cancelAllowed)
        done(kButtonCancel);
}

void CHtmlMessageBoxTemplate::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

int HtmlMessageBoxIndirect(const HtmlMessageBoxParams& params)
{
    HtmlMessageBoxParams shown = params;
    if (!shown.owner)
        shown.owner = QApplication::activeWindow();
    CHtmlMessageBoxTemplate box(shown);
    return box.exec();
}

int CHtmlMessageBox::MessageBoxIndirect(const HtmlMessageBoxParams* params)
{
    if (params)
        return HtmlMessageBoxIndirect(*params);
    HtmlMessageBoxParams own = m_params;
    own.captionMap = &m_captions;
    return HtmlMessageBoxIndirect(own);
}

} // namespace scriptel
