// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class CStaticColorControl;
class QLabel;

// A small modeless, sizable window titled with the current colour table's
// name that lists the bins of that table that apply to a variable, top to
// bottom, each a coloured strip with its range, and fits its height to them.
// Its owner keeps it; closing only hides it.
class CFloatingLegend : public QDialog {
    Q_OBJECT
public:
    static constexpr int kStrips = 25;
    // Control ids of the strips from the top (1611 lies above 1610).
    static constexpr std::array<int, kStrips> kStripIds{1592, 1593, 1594, 1595, 1596, 1597, 1598, 1599, 1600,
                                                        1601, 1602, 1603, 1604, 1605, 1606, 1607, 1608, 1609,
                                                        1611, 1610, 1612, 1613, 1614, 1615, 1616};

    explicit CFloatingLegend(QWidget* owner);

    // Refills the strips from the current table and shows the window.
    void UpdateLegend();

    // "%.3f<=%s<%.3f" with the low limit, the variable name and the high limit.
    static QString BinText(double low, const std::string& variable, double high);

    CStaticColorControl* strip(int bin) const { return m_swatches[static_cast<std::size_t>(bin)]; }
    QWidget* owner() const { return m_pOwner; }

    std::int32_t m_bShown = 0;

signals:
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::array<CStaticColorControl*, kStrips> m_swatches{};
    // Said instead of the strips when no bin of the table applies to a variable.
    QLabel* m_noBins = nullptr;
    std::array<QString, kStrips> m_strTexts;
    QWidget* m_pOwner = nullptr;
};
