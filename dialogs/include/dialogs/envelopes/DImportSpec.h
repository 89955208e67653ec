// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace dialtrix {

// Where one item of a record stands in the line: 1-based start column,
// length (0: the item is absent) and decimals.
struct DigItem {
    std::string name;
    std::int32_t start = 0;
    std::int32_t length = 0;
    std::int32_t decimals = 0;
};

// The layout of one record kind of a dataset: its name, its record id and
// its items, the record id first.
struct DigRecordKind {
    std::string name;
    std::int32_t id = 0;
    std::vector<DigItem> items;
};

} // namespace dialtrix

// "Import dataset specifications" (dialog 131): for each record kind, where
// each item stands, with the file sample under its ruler, and the thickness
// rule of imported polygons when the caller passes one. It edits copies;
// the caller takes them after OK.
class DImportSpec : public QDialog {
public:
    DImportSpec(const std::string& sample, const std::string& title, std::vector<dialtrix::DigRecordKind> kinds,
                bool decimalsAllowed, const std::int32_t* thicknessMode, const double* thickness,
                QWidget* parent = nullptr);

    void accept() override;

    std::vector<dialtrix::DigRecordKind> m_kinds;
    std::int32_t m_thicknessMode = 0;
    double m_thickness = 0.0;

    QComboBox* kindList() const { return m_kindList; }
    QComboBox* itemList() const { return m_itemList; }
    QLineEdit* positionEdit() const { return m_position; }
    QLineEdit* lengthEdit() const { return m_length; }
    QLineEdit* decimalsEdit() const { return m_decimals; }
    QPlainTextEdit* sampleEdit() const { return m_sample; }
    QPushButton* selectButton() const { return m_select; }
    QRadioButton* thicknessButton(std::int32_t mode) const;
    QLineEdit* thicknessEdit() const { return m_thicknessEdit; }
    QGroupBox* thicknessGroup() const { return m_thicknessGroup; }

    // The sample's selection as start and end columns of their own lines.
    void rememberSampleSelection();
    void onSelect();

private:
    dialtrix::DigItem& currentItem();
    void showKind(int kind);
    void showItem();
    // Stores the three edits into the current item; false after a refusal.
    bool storeItem();
    void chooseThicknessMode(std::int32_t mode);

    bool m_decimalsAllowed;
    bool m_hasThickness;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;

    QComboBox* m_kindList;
    QComboBox* m_itemList;
    QLineEdit* m_position;
    QLineEdit* m_length;
    QLineEdit* m_decimals;
    QPushButton* m_select;
    QPlainTextEdit* m_sample;
    QGroupBox* m_thicknessGroup;
    QRadioButton* m_modes[3];
    QLineEdit* m_thicknessEdit;
};

namespace dialtrix {

// Runs the layout dialog on copies of the kinds and, when given, the
// thickness rule (the thickness shown as its absolute value); on OK writes
// them back and returns 1, on Cancel returns 0 and changes nothing. The
// prompts run the dialog.
class EnvelopeSetPrompts;
int AnalyseDataset(EnvelopeSetPrompts& prompts, const std::string& sample, const std::string& title,
                   std::vector<DigRecordKind>& kinds, bool decimalsAllowed, std::int32_t* thicknessMode,
                   double* thickness);

} // namespace dialtrix
