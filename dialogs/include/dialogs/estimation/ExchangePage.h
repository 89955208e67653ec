// SPDX-License-Identifier: GPL-3.0-or-later
// A page of the estimation sheets: its members go into its controls and
// back through the data exchange, number entries with the standard
// validation messages. Controls are found by their numbers.
#pragma once

#include "propsheet/CPropertyPage.h"

#include "platform/DataExchange.h"

#include <QLineEdit>
#include <QString>

#include <string>

class ExchangePage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    using propsheet::CPropertyPage::CPropertyPage;

    // Reading refuses the first bad number with its message (not while
    // quiet, as the field handlers read) and then changes no number.
    bool UpdateData(bool save = true) override;

    template <typename T = QWidget>
    T* control(int id) const
    {
        return findChild<T*>(QString::number(id));
    }

protected:
    // The number members and their edits, in exchange order.
    virtual void bindNumbers(platform::DataExchange& exchange);
    // Check boxes, radio buttons, lists and texts; also the enabling that
    // follows from them.
    virtual void exchangeOthers(bool save);

    platform::DataExchange::Control edit(int id) const;
    // Reads the controls without showing a refusal.
    bool readQuietly();
    // Shows a refusal of the page's own checks and focuses the control.
    void refuse(const std::string& message, int focusId);

private:
    bool m_quiet = false;
};
