// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The import dialogs' help mode: F1 (or a What's-This request) toggles it;
// while it is on the cursor is the What's-This cursor and the options show
// their tips. Turning it off stops new tips and leaves one shown.

#include "drillholes/COXToolTipCtrl.h"

#include <QDialog>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QLineEdit;

namespace bindora {

// The tip texts of the import dialogs' options, by index (0 use limits,
// 1 fill gaps, 2 zones, 3 overwrite, 4 append, 5 alternate coordinates) and
// language (1 French, 2 Spanish, any other English): "short\rlong".
const std::string& optionTipText(int index, int language);
// The language of the tips shown: English.
constexpr int kTipLanguage = 0;

// The number of an edit box; false, with the standard message and the edit
// selected, when it is not one.
bool readNumber(QLineEdit* edit, double& value);

class HelpModeDialog : public QDialog {
public:
    explicit HelpModeDialog(QWidget* parent = nullptr);
    ~HelpModeDialog() override;

    bool helpMode() const { return m_helpMode; }
    void toggleHelpMode();
    // Null when the tip could not be made: the dialog works without tips.
    COXToolTipCtrl* toolTip() const { return m_tip.get(); }

protected:
    // One tip per control, by text index.
    void registerTips(const std::vector<std::pair<QWidget*, int>>& controls);
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setHelpCursor(bool on);

    std::unique_ptr<COXToolTipCtrl> m_tip;
    bool m_helpMode = false;
    bool m_cursorSet = false;
};

} // namespace bindora
