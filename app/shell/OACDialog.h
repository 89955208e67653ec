// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QLabel;

// "Load Options": asked before a data set is loaded over one already
// present. m_nResult: 1 append, 2 cancel, 3 overwrite all.
class OACDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::int32_t kAppend = 1;
    static constexpr std::int32_t kCancel = 2;
    static constexpr std::int32_t kOverwriteAll = 3;

    explicit OACDialog(QWidget* parent = nullptr);

    int DoModal();

    QString m_strMessage;
    std::int32_t m_nResult = 0;

protected:
    void reject() override;

private:
    QLabel* m_text = nullptr;
};
