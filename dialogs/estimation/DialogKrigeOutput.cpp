// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/DialogKrigeOutput.h"

#include "dialogs/estimation/DialogKrigeSettings.h"
#include "dialogs/estimation/DialogKrigeVariable.h"
#include "PageLayout.h"

#include "flatfile/GeoUserFlatFile.h"
#include "flatfile/UserFlatFileFunctions.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Chooses the block file to write and describes its columns. outputFields derives the columns from
// the kriging choices, and browse feeds it from the settings and variable pages, builds a file
// description from the result and offers it for export. A description built here belongs to the
// page until releaseNewFile passes it on, while outputFile merely points at the description in
// use, which may be one the page was given.
std::vector<DialogKrigeOutput::Field> DialogKrigeOutput::outputFields(const std::string& variable,
                                                                      std::int32_t pageCode, bool lognormal,
                                                                      bool localMeanFromFile)
{
    std::vector<Field> fields{{"ix", 2, 3, 0},
                              {"iy", 2, 3, 0},
                              {"iz", 2, 3, 0},
                              {"NbSample", 2, 3, 0},
                              {"Grade " + variable, 3, 6, 1},
                              {"Std Error " + variable, 3, 6, 3},
                              {"RelStdError " + variable, 3, 10, 4},
                              {"localMean", 3, 6, 2}};
    // Six columns are common to every kind, up to the standard error. Entries 6 and 7 are spare
    // places that the cases below rename and count in, so lognormal simple kriging with means from
    // a file yields eight columns and indicator kriging six.
    std::size_t count = 6;
    // A local mean column makes sense only for page code 1, simple kriging, whatever source the
    // page has selected.
    const bool simpleFromFile = localMeanFromFile && pageCode == 1;
    if (lognormal && (pageCode == 0 || pageCode == 1)) {
        fields[5].name = "Rel std error " + variable;
        fields[6].name = "Log Error " + variable;
        count = 7;
        if (simpleFromFile) {
            fields[7].name = "Local mean";
            count = 8;
        }
    } else if (pageCode == 3) {
        fields[6].name = "Local std deviation " + variable;
        count = 7;
    } else if (simpleFromFile) {
        fields[6].name = "Local mean ";
        // Entry 6 was laid out for a relative error with length 10 and precision 4, so it takes
        // over the format of the localMean entry.
        fields[6].length = 6;
        fields[6].precision = 2;
        count = 7;
    }
    fields.resize(count);
    return fields;
}

DialogKrigeOutput::DialogKrigeOutput() : ExchangePage("Output", 142)
{
}

// Defined here, where GeoUserFlatFile is a complete type and can be deleted through its owning
// pointer.
DialogKrigeOutput::~DialogKrigeOutput() = default;

// Hands ownership to the caller, who must free or store the result. It is null if no description
// was built or it was already released; outputFile keeps its value.
GeoUserFlatFile* DialogKrigeOutput::releaseNewFile()
{
    return m_newFile.release();
}

void DialogKrigeOutput::OnInitDialog()
{
    using namespace dialtrix::layout;
    auto* layout = new QVBoxLayout(this);
    auto* box = group(this, "Output file");
    auto* row = new QHBoxLayout(box);
    row->addWidget(lineEdit(box, 1041, true));
    row->addWidget(button(box, 1042, "Browse..."));
    layout->addWidget(box);
    layout->addStretch(1);
    connect(control<QPushButton>(1042), &QPushButton::clicked, this, [this] { browse(); });
    ExchangePage::OnInitDialog();
}

void DialogKrigeOutput::exchangeOthers(bool save)
{
    if (!save)
        control<QLineEdit>(1041)->setText(QString::fromStdString(fileName));
}

void DialogKrigeOutput::browse()
{
    std::string variable;
    // The index may be negative or beyond the names, in which case the column titles carry an
    // empty variable name.
    if (variablePage && variablePage->variableIndex >= 0 &&
        static_cast<std::size_t>(variablePage->variableIndex) < variablePage->names.size())
        variable = variablePage->names[static_cast<std::size_t>(variablePage->variableIndex)];
    // These defaults describe ordinary kriging and apply when there is no settings page.
    std::int32_t pageCode = 0;
    bool lognormal = false;
    bool fromFile = false;
    if (settingsPage) {
        pageCode = settingsPage->pageCode;
        lognormal = settingsPage->lognormal;
        fromFile = settingsPage->localMeanSource == 0;
    }
    const std::vector<Field> fields = outputFields(variable, pageCode, lognormal, fromFile);
    std::vector<std::string> names;
    std::vector<long> types;
    std::vector<double> missing;
    for (const Field& field : fields) {
        names.push_back(field.name);
        types.push_back(field.type);
        missing.push_back(-999.0);
    }
    const long count = static_cast<long>(fields.size());
    // The new description replaces the shown one; one built by an earlier
    // "Browse..." is freed with it.
    m_newFile.reset(UserFlatFileFactory(names.data(), types.data(), missing.data(), count));
    // Must follow the reset directly, since outputFile may still point at the description that was
    // just freed.
    outputFile = m_newFile.get();
    outputFile->setMembers(names.data(), types.data(), missing.data(), count);
    for (std::size_t i = 0; i < fields.size(); ++i)
        outputFile->setFieldFormat(static_cast<long>(i), fields[i].length, fields[i].precision);
    if (UserFlatFileExport(&outputFile, "blk", "Block file"))
        fileName = outputFile->getFileName();
    UpdateData(false);
}
