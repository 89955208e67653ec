// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/export/CAsciiFormatPage.h"
#include "exchange/export/CExportPropertySheet.h"

#include "../ModalHelper.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Builds a layout from parallel vectors, one entry per field, so all three arguments need the same
// length. Starts count columns from 1. Each field gets 3 decimals, the value later tests expect to
// find unchanged after a refused entry.
ColumnLayout Fields(std::vector<std::string> names, std::vector<std::int32_t> starts, std::vector<std::int32_t> widths)
{
    ColumnLayout layout;
    layout.names = std::move(names);
    layout.starts = std::move(starts);
    layout.widths = std::move(widths);
    layout.decimals.assign(layout.names.size(), 3);
    return layout;
}

// The format page shown as the only page of an export wizard.
struct ShownPage {
    CExportPropertySheet sheet{QStringLiteral("Export Envelopes")};
    // Created without a parent and not deleted here: addPage hands the page over to the sheet.
    CAsciiFormatPage* page = new CAsciiFormatPage;

    explicit ShownPage(ColumnLayout layout, bool reserved = false)
    {
        // Layout, flag and title have to be set before the sheet is shown, since tests read the
        // adjusted starts and the filled edits straight after construction.
        page->m_layout = std::move(layout);
        page->m_bReserveFirstColumn = reserved ? 1 : 0;
        page->m_strTitle = "Envelope Export File Format";
        sheet.addPage(page);
        sheet.show();
    }
    // Block 2 is the ruler's third line. A character's index is its column minus one.
    std::string Marks() const { return page->m_ruler->document()->findBlockByNumber(2).text().toStdString(); }
    // Selects characters [from, to) of a ruler line and leaves the ruler.
    void SelectRuler(int line, int from, int to)
    {
        // Cursor positions count from the start of the document, so the line's own offset is added
        // to make from and to relative to the line.
        const int base = page->m_ruler->document()->findBlockByNumber(line).position();
        QTextCursor cursor(page->m_ruler->document());
        cursor.setPosition(base + from);
        cursor.setPosition(base + to, QTextCursor::KeepAnchor);
        page->m_ruler->setTextCursor(cursor);
        // Called directly, so that no focus event has to reach the ruler first.
        page->TrackRulerSelection();
    }
};

} // namespace

TEST(CAsciiFormatPage, RulerLinesAndMarks)
{
    const std::string tens = CAsciiFormatPage::TensLine();
    // A shorter line would make the indexing and substr calls below run past its end, so the test
    // stops here.
    ASSERT_EQ(tens.size(), 200u);
    // Index 9 is column 10. From column 100 on, the marks checked take two characters: 00 at
    // column 100, 11 at 110 and 19 at 190.
    EXPECT_EQ(tens[9], '1');
    EXPECT_EQ(tens[89], '9');
    EXPECT_EQ(tens.substr(99, 2), "00");
    EXPECT_EQ(tens.substr(109, 2), "11");
    EXPECT_EQ(tens.substr(189, 2), "19");
    EXPECT_EQ(tens.substr(0, 9), std::string(9, ' '));
    EXPECT_EQ(CAsciiFormatPage::UnitsLine().substr(0, 12), "123456789012");
    EXPECT_EQ(CAsciiFormatPage::UnitsLine().size(), 200u);

    // Column 12 covered twice; 195 + 10 stops at column 199.
    const std::string marks = CAsciiFormatPage::MarksLine(Fields({"A", "B", "C"}, {5, 12, 195}, {8, 3, 10}));
    // A covers columns 5 to 12 and B 12 to 14, so the shared column 12, index 11, shows a question
    // mark. The dashes at either end are the free columns 4 and 15.
    EXPECT_EQ(marks.substr(3, 12), "-*******?**-");
    EXPECT_EQ(marks.substr(193, 7), "-*****-");
}

TEST(CAsciiFormatPage, ReservedFirstColumnMovesAndRefusesPositionOne)
{
    ShownPage shown(Fields({"Enve (Tag)", "X"}, {1, 0}, {1, 10}), true);
    CAsciiFormatPage& page = *shown.page;
    // Starts 1 and 0 both become 2, the lowest start allowed beside a reserved column. They are
    // raised to that minimum, not shifted by one, which would have left the second at 1.
    EXPECT_EQ(page.m_layout.starts, (std::vector<std::int32_t>{2, 2}));
    EXPECT_EQ(page.m_position->text(), QStringLiteral("2"));

    // Has to exist before the refused entry: it answers the modal message, which would otherwise
    // wait for a user, and keeps its text.
    ModalAnswerer answers;
    page.m_position->setText(QStringLiteral("1"));
    // The argument goes with the edit being stored: 2 for the position here, 1 for the length and
    // 0 for the decimals in the tests below.
    page.StoreCurrentField(2);
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_EQ(answers.messages[0], QStringLiteral("Field 1 is reserved for the envelope/figure tag\n"
                                                  "Fields can only start at positon 2 or greater."));
    EXPECT_EQ(page.m_layout.starts[0], 2);

    // A selection from the first character of a line: the same message.
    shown.SelectRuler(1, 0, 4);
    page.OnSelectColumns();
    EXPECT_EQ(answers.messages.size(), 2);
    EXPECT_EQ(page.m_layout.starts[0], 2);
    // The four selected characters are not taken as a length either: a refused selection changes
    // neither value.
    EXPECT_EQ(page.m_layout.widths[0], 1);
}

TEST(CAsciiFormatPage, SelectingColumnsSetsPositionAndLength)
{
    ShownPage shown(Fields({"X Coordinate", "Y Coordinate"}, {1, 11}, {10, 10}));
    CAsciiFormatPage& page = *shown.page;
    // Before the ruler was used nothing is set.
    page.OnSelectColumns();
    EXPECT_EQ(page.m_layout.starts[0], 1);
    EXPECT_EQ(page.m_layout.widths[0], 10);

    shown.SelectRuler(1, 4, 12);
    page.OnSelectColumns();
    // Characters 4 up to but not including 12 are columns 5 to 12: start 4 + 1 = 5, length 12 - 4
    // = 8.
    EXPECT_EQ(page.m_layout.starts[0], 5);
    EXPECT_EQ(page.m_layout.widths[0], 8);
    // The first field now covers columns 5 to 12 and the second still 11 to 20, so columns 11 and
    // 12 are marked as shared. The ruler is redrawn by the selection itself.
    EXPECT_EQ(shown.Marks().substr(0, 22), "----******??********--");

    // An empty selection sets nothing.
    shown.SelectRuler(1, 30, 30);
    page.OnSelectColumns();
    EXPECT_EQ(page.m_layout.starts[0], 5);
}

TEST(CAsciiFormatPage, DecimalsOnlyForNumberFields)
{
    ShownPage shown(Fields({"IX (Column)", "Au"}, {1, 10}, {5, 8}));
    CAsciiFormatPage& page = *shown.page;
    // isHidden reads the widget's own state, whereas isVisible would also depend on its parents
    // being shown.
    EXPECT_TRUE(page.m_decimals->isHidden());
    EXPECT_TRUE(page.m_decimalsLabel->isHidden());
    page.m_fields->setCurrentIndex(1);
    page.OnFieldChange();
    EXPECT_FALSE(page.m_decimals->isHidden());
    EXPECT_EQ(page.m_decimals->text(), QStringLiteral("3"));

    // Back on the text field, the hidden edit keeps 7 and leaving the
    // length stores it as that field's decimals.
    page.m_decimals->setText(QStringLiteral("7"));
    page.m_fields->setCurrentIndex(0);
    page.OnFieldChange();
    EXPECT_TRUE(page.m_decimals->isHidden());
    page.m_length->setText(QStringLiteral("6"));
    page.StoreCurrentField(1);
    EXPECT_EQ(page.m_layout.widths[0], 6);
    EXPECT_EQ(page.m_layout.decimals[0], 7);
    EXPECT_EQ(shown.Marks().substr(0, 6), "******");
}

TEST(CAsciiFormatPage, WhatIsTypedIsKeptWhenEnterFinishesTheWizard)
{
    // Each case types into one edit, named by a member pointer, and lists the complete result
    // expected for a field that begins at 10, 8, 3. The two values not typed must therefore
    // survive Finish.
    struct Case {
        const char* what;
        QLineEdit* CAsciiFormatPage::*edit;
        std::int32_t start, width, decimals;
    } cases[] = {
        {"decimals", &CAsciiFormatPage::m_decimals, 10, 8, 4},
        {"length", &CAsciiFormatPage::m_length, 10, 12, 3},
        {"position", &CAsciiFormatPage::m_position, 4, 8, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sheet for each case, because Finish closes it.
        ShownPage shown(Fields({"Name", "Au"}, {2, 10}, {8, 8}), true);
        CAsciiFormatPage& page = *shown.page;
        page.m_fields->setCurrentIndex(1);
        page.OnFieldChange();
        QLineEdit* edit = page.*c.edit;
        edit->setFocus();
        // The typed digits must replace the loaded text; otherwise a 4 would join the 3 already
        // there.
        edit->selectAll();
        const std::int32_t typed = c.edit == &CAsciiFormatPage::m_decimals ? c.decimals
            : c.edit == &CAsciiFormatPage::m_length                         ? c.width
                                                                             : c.start;
        QTest::keyClicks(edit, QString::number(typed));
        // Enter presses Finish with the focus still in the edit.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(shown.sheet.result(), QDialog::Accepted);
        EXPECT_EQ(page.m_layout.starts[1], c.start);
        EXPECT_EQ(page.m_layout.widths[1], c.width);
        EXPECT_EQ(page.m_layout.decimals[1], c.decimals);
    }
    // Position 1 of a reserved first column is still refused at Finish.
    ShownPage shown(Fields({"Au"}, {2}, {8}), true);
    ModalAnswerer answers;
    shown.page->m_position->setText(QStringLiteral("1"));
    // The refusal must also return false, which is what keeps a wizard on its page.
    EXPECT_FALSE(shown.page->validatePage());
    EXPECT_EQ(answers.messages.size(), 1);
    EXPECT_EQ(shown.page->m_layout.starts[0], 2);
}

TEST(CAsciiFormatPage, OutOfRangeEntriesAreRefused)
{
    ShownPage shown(Fields({"Au"}, {1}, {8}));
    CAsciiFormatPage& page = *shown.page;
    ModalAnswerer answers;
    for (const char* decimals : {"11", "-1", "x"}) {
        page.m_decimals->setText(QString::fromLatin1(decimals));
        page.StoreCurrentField(0);
        EXPECT_EQ(page.m_layout.decimals[0], 3) << decimals;
    }
    // One message for each refused entry, counted before validatePage can add another.
    EXPECT_EQ(answers.messages.size(), 3);
    // The last entry, x, is still in the edit, so finishing is refused too.
    EXPECT_FALSE(page.validatePage());
}

TEST(CAsciiFormatPage, ListingPrintsHeadingOnFirstPageOnly)
{
    ColumnLayout layout;
    // Enough fields to run over several pages; the widths cycle from 1 to 7.
    for (int i = 0; i < 150; ++i) {
        layout.names.push_back("Field" + std::to_string(i));
        layout.starts.push_back(i + 1);
        layout.widths.push_back(i % 7 + 1);
        layout.decimals.push_back(0);
    }
    CAsciiFormatPage page;
    page.m_layout = layout;
    page.m_strTitle = "Figure Export File Format";
    const auto heading = page.ListingHeading("demo.qrd", "10h05 - 13/12/2026");
    ASSERT_EQ(heading.size(), 5u);
    EXPECT_EQ(heading[1], "    Figure Export File Format   10h05 - 13/12/2026");
    EXPECT_EQ(heading[3], "  Variable                         Position   Length");
    EXPECT_EQ(heading[4], std::string(52, '='));
    // Field3 starts at 3 + 1 = 4 and is 3 % 7 + 1 = 4 wide.
    EXPECT_EQ(page.ListingFields()[3], "  Field3                                  4        4");

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("format.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(page.PrintFormat(printer));
    EXPECT_EQ(printer.docName(), QStringLiteral("Quarra"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Counts the PDF's page objects. The [^s] leaves out the /Pages tree node, and Latin-1 maps
    // each byte to one character, so binary data cannot upset the search.
    EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 3);

    // A printer that cannot start the document: false.
    QPrinter broken;
    broken.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the output file cannot be opened.
    broken.setOutputFileName(dir.filePath(QStringLiteral("missing/folder/x.pdf")));
    EXPECT_FALSE(page.PrintFormat(broken));
}
