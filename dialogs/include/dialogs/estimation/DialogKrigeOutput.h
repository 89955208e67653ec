// SPDX-License-Identifier: GPL-3.0-or-later
// "Output": the file the kriged blocks are written to, its fields chosen
// by the kriging variant and named after the variable.
#pragma once

#include "dialogs/estimation/ExchangePage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DialogKrigeSettings;
class DialogKrigeVariable;
class GeoUserFlatFile;

class DialogKrigeOutput : public ExchangePage {
    Q_OBJECT
public:
    // One field of the output description.
    struct Field {
        std::string name;
        long type = 0; // 2 long, 3 double
        long length = 0;
        long precision = 0;
        bool operator==(const Field&) const = default;
    };
    // The fields for the variable and the "Kriging" page's choices.
    static std::vector<Field> outputFields(const std::string& variable, std::int32_t pageCode, bool lognormal,
                                           bool localMeanFromFile);

    DialogKrigeOutput();
    ~DialogKrigeOutput() override;

    std::string fileName;
    // The description shown: the kriging object's until "Browse..." builds
    // a new one, which the page owns until releaseNewFile.
    GeoUserFlatFile* outputFile = nullptr;
    DialogKrigeSettings* settingsPage = nullptr;
    DialogKrigeVariable* variablePage = nullptr; // null when not shown

    // The description built by "Browse...", handed over; null when none.
    GeoUserFlatFile* releaseNewFile();

    void OnInitDialog() override;
    // Builds the description and runs the export file and column dialogs.
    void browse();

protected:
    void exchangeOthers(bool save) override;

private:
    std::unique_ptr<GeoUserFlatFile> m_newFile;
};
