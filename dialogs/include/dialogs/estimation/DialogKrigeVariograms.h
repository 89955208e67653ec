// SPDX-License-Identifier: GPL-3.0-or-later
// "Variograms": adds, updates and removes the variogram components of the
// list it is given, in place.
#pragma once

#include "dialogs/estimation/ExchangePage.h"

#include <cstdint>
#include <string>

class GeoDeque;
class QTreeWidget;

class DialogKrigeVariograms : public ExchangePage {
    Q_OBJECT
public:
    DialogKrigeVariograms();

    GeoDeque* variograms = nullptr; // not owned
    // 0 "Nugget" to 4 "Gaussian".
    std::int32_t componentType = 0;
    double longestRange = 0.0;
    double intermediateRange = 0.0;
    double shortestRange = 0.0;
    double azimuth = 0.0;
    double dip = 0.0;
    double sill = 0.0;
    double spin = 0.0;
    std::int32_t selectedRow = -1;

    void OnInitDialog() override;

    // The buttons and a click on a row.
    void add();
    void update();
    void remove();
    void rowClicked();

    // The first refusal of a component, with the control to focus, or an
    // empty text.
    static std::string refusal(std::int32_t type, double longest, double intermediate, double shortest, double sill,
                               double azimuth, double dip, double spin, int* focus);

    QTreeWidget* list() const;

protected:
    void bindNumbers(platform::DataExchange& exchange) override;
    void exchangeOthers(bool save) override;

private:
    void applyEnabling();
    void fillList();
    void selectRow(std::int32_t row);
    void orderRanges();
    bool checkComponent();
};
