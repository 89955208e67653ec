// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"

#include <QWizardPage>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;

// "Export": the last page of the wizards that write fixed-width files. The
// user picks an output field and sets its position, length and decimals by
// typing or by selecting columns on a 200-column ruler; the third ruler line
// marks used columns ("*") and columns used twice ("?").
class CAsciiFormatPage : public QWizardPage {
    Q_OBJECT
public:
    static constexpr int kRulerColumns = 200;

    CAsciiFormatPage();

    // The three ruler lines.
    static std::string TensLine();
    static std::string UnitsLine();
    static std::string MarksLine(const ColumnLayout& layout);
    // Names whose values are text or integers carry no decimals.
    static bool IsTextOrIntegerField(const std::string& name);
    // The listing lines of "Print Format", heading first.
    std::vector<std::string> ListingHeading(const std::string& documentTitle, const std::string& time) const;
    std::vector<std::string> ListingFields() const;

    void initializePage() override;
    bool validatePage() override;
    void cleanupPage() override;

    // Handlers (also called by tests).
    void OnFieldChange();
    // Which edit lost the focus: 0 decimals, 1 length, 2 position.
    void StoreCurrentField(int edit);
    void TrackRulerSelection();
    void OnSelectColumns();
    void OnPrintFormat();
    // Prints the listing on a printer already set up; false when the
    // document or a page could not be started.
    bool PrintFormat(QPrinter& printer);
    // Reads the edits into the members; false (with the standard message)
    // when one is out of range.
    bool UpdateData(bool save);

    // Set by the caller; the positions, lengths and decimals are read back
    // after Finish. starts are positions, widths are lengths.
    ColumnLayout m_layout;
    std::int32_t m_bReserveFirstColumn = 0;
    std::int32_t m_bRotationOffered = 0;
    std::string m_strTitle;
    // The document title printed first; the project file's name by default.
    std::string m_strDocumentTitle;
    std::int32_t m_bRotate = 0;
    // Set by the caller, or left empty: the lines a file begins with under
    // the page's fields, shown under the ruler as the fields change.
    std::function<std::vector<std::string>(const ColumnLayout&)> m_sampleLines;

    // Edit values.
    std::int32_t m_nDecimals = 0;
    std::int32_t m_nLength = 0;
    std::int32_t m_nPosition = 1;
    std::int32_t m_nField = -1;
    // Remembered ruler selection, 0-based within its line; none until the
    // ruler was used.
    std::int32_t m_nSelStart = -1;
    std::int32_t m_nSelEnd = -1;

    QComboBox* m_fields = nullptr;
    QLineEdit* m_position = nullptr;
    QLineEdit* m_length = nullptr;
    QLineEdit* m_decimals = nullptr;
    QLabel* m_decimalsLabel = nullptr;
    QPlainTextEdit* m_ruler = nullptr;
    QCheckBox* m_rotate = nullptr;
    QPlainTextEdit* m_sample = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildRuler();
    void ShowSample();
    void ShowReservedMessage();
    void LoadField(int index);
    bool m_inUpdate = false;
};
