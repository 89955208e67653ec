// SPDX-License-Identifier: GPL-3.0-or-later
#include "EnvelopeSetTestSupport.h"

#include "dialogs/envelopes/DImportSpec.h"
#include "dialogs/envelopes/DigDataset.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QApplication>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path writeTemporary(const std::string& name, const std::string& content)
{
    const fs::path path = fs::temp_directory_path() / (name + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

} // namespace

TEST(DigDatasetTest, linesReadWithoutTheirEndsAndPaddedWithBlanks)
{
    const fs::path path = writeTemporary("lines.dig", "1PIT\r\n2  10.5\r" + std::string(12, 'x') + "\nlast");
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    ASSERT_TRUE(file);
    char buffer[9];
    std::vector<std::string> lines;
    while (dialtrix::ReadLine(buffer, sizeof buffer, file.get()))
        lines.push_back(buffer);
    // CR alone ends a line as LF and CR LF do; the last line counts though no
    // line end closes it.
    EXPECT_EQ(lines, (std::vector<std::string>{"1PIT    ", "2  10.5 ", "xxxxxxxx", "last    "}));
    fs::remove(path);
}

TEST(DigDatasetTest, itemsReadByColumnsAsTheCLibraryConverts)
{
    struct Case {
        const char* line;
        int start;
        int length;
        int asInt;
        double asDouble;
        const char* asString;
        bool error;
    };
    const std::vector<Case> cases = {
        {"1PIT", 1, 1, 1, 1.0, "1", false},
        {"2   1234.50", 2, 10, 1234, 1234.5, "   1234.50", false},
        {"2  12x4", 2, 6, 12, 12.0, "  12x4", false},
        {"3", 1, 1, 3, 3.0, "3", false},
        {"1", 2, 5, 0, 0.0, "     ", false}, // past the line's end: blanks
        {"1PIT", 0, 1, 0, 0.0, "", true},
        {"1PIT", 2, 0, 0, 0.0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " " + std::to_string(c.start) + "," + std::to_string(c.length));
        bool error = false;
        EXPECT_EQ(dialtrix::ReadInt(c.line, c.start, c.length, &error), c.asInt);
        EXPECT_EQ(error, c.error);
        error = false;
        EXPECT_DOUBLE_EQ(dialtrix::ReadDouble(c.line, c.start, c.length, &error), c.asDouble);
        EXPECT_EQ(dialtrix::ReadString(c.line, c.start, c.length, &error), c.asString);
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(dialtrix::trim("  pit 2  "), "pit 2");
    EXPECT_EQ(dialtrix::trim("   "), "");
}

TEST(DigDatasetTest, theSampleStandsUnderARulerAsWideAsTwiceTheFirstLine)
{
    struct Case {
        std::string content;
        std::size_t width;
        // What the sample shows of the lines, when not all of them.
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"1PIT\n2 1 2 3\n", 50, ""},
        {std::string(30, 'a') + "\r\nb\n", 60, ""},
        {std::string(150, 'a') + "\n", 200, ""},
        // A byte-order mark is not shown, nor counted in the first line.
        {"\xEF\xBB\xBF" + std::string(30, 'a') + "\r\nb\n", 60, std::string(30, 'a') + "\r\nb\n"},
        // CR alone ends a line as LF and CR LF do.
        {std::string(30, 'a') + "\rb\r", 60, std::string(30, 'a') + "\r\nb\r\n"},
        // Each line shown as its columns are read: a UTF-8 character one
        // (the ruler twice the first line's characters), and a byte of no
        // UTF-8 character, here or on another line, as code page 1252 has it.
        {"1\xC3\x89T\xC3\x89" + std::string(26, 'a') + "\n2 Zon\xE9\xA0\n", 60,
         "1\xC3\x89T\xC3\x89" + std::string(26, 'a') + "\n2 Zon\xC3\xA9\xC2\xA0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const fs::path path = writeTemporary("sample.dig", c.content);
        const std::string sample = dialtrix::GetFileSample(path.string());
        const std::size_t firstEnd = sample.find("\r\n");
        EXPECT_EQ(firstEnd, c.width);
        EXPECT_EQ(sample.substr(0, 21), "0        1         2 ");
        const std::size_t secondEnd = sample.find("\r\n", firstEnd + 2);
        EXPECT_EQ(sample.substr(firstEnd + 2, 12), "123456789012");
        EXPECT_EQ(secondEnd - firstEnd - 2, c.width);
        std::string body = c.shown.empty() ? c.content : c.shown;
        for (std::size_t p = 0; (p = body.find('\n', p)) != std::string::npos; p += 2)
            if (p == 0 || body[p - 1] != '\r')
                body.insert(p, "\r");
        EXPECT_EQ(sample.substr(secondEnd + 2), body);
        fs::remove(path);
    }
    EXPECT_EQ(dialtrix::GetFileSample("/no/such/file.dig"), "");
}

namespace {

std::vector<dialtrix::DigRecordKind> defaultKinds()
{
    return {{"Header records", 1, {{"Record ID", 1, 1, 0}, {"Name", 2, 20, 0}, {"Color", 42, 0, 0}}},
            {"Vertex records", 2, {{"Record ID", 1, 1, 0}, {"Easting", 2, 10, 2}}}};
}

} // namespace

TEST(DigDatasetTest, theLayoutDialogEditsCopiesAndSelectTakesTheSamplesColumns)
{
    TestPrompts prompts;
    std::vector<dialtrix::DigRecordKind> kinds = defaultKinds();
    std::int32_t mode = 0;
    double thickness = -2.5;

    // Cancel changes nothing.
    prompts.modals.push_back([](QDialog& dialog) {
        auto& layout = static_cast<DImportSpec&>(dialog);
        layout.positionEdit()->setText(QStringLiteral("7"));
        layout.positionEdit()->editingFinished();
        layout.reject();
        return layout.result();
    });
    EXPECT_EQ(dialtrix::AnalyseDataset(prompts, "", "Dig File Format", kinds, false, &mode, &thickness), 0);
    EXPECT_EQ(kinds[0].items[0].start, 1);
    EXPECT_EQ(thickness, -2.5);

    prompts.modals.push_back([](QDialog& dialog) {
        auto& layout = static_cast<DImportSpec&>(dialog);
        EXPECT_EQ(layout.windowTitle().toStdString(), "Dig File Format");
        EXPECT_FALSE(layout.decimalsEdit()->isEnabled());
        EXPECT_EQ(layout.thicknessEdit()->text().toStdString(), "2.5");
        // Columns 2 to 21 of the first sample line: start 1, end 21.
        layout.itemList()->setCurrentIndex(1);
        layout.itemList()->activated(1);
        QTextCursor cursor = layout.sampleEdit()->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(21, QTextCursor::KeepAnchor);
        layout.sampleEdit()->setTextCursor(cursor);
        layout.selectButton()->click();
        EXPECT_EQ(layout.positionEdit()->text().toStdString(), "2");
        EXPECT_EQ(layout.lengthEdit()->text().toStdString(), "20");
        // The second kind's items; loaded thickness leaves no fixed value.
        layout.kindList()->setCurrentIndex(1);
        layout.kindList()->activated(1);
        EXPECT_EQ(layout.itemList()->count(), 2);
        EXPECT_EQ(layout.positionEdit()->text().toStdString(), "1");
        layout.thicknessButton(1)->click();
        EXPECT_FALSE(layout.thicknessEdit()->isEnabled());
        layout.accept();
        return layout.result();
    });
    kinds[0].items[1] = {"Name", 5, 3, 0};
    const std::string sample = "1PIT-ONE            A\r\n";
    EXPECT_EQ(dialtrix::AnalyseDataset(prompts, sample, "Dig File Format", kinds, false, &mode, &thickness), 1);
    EXPECT_EQ(kinds[0].items[1].start, 2);
    EXPECT_EQ(kinds[0].items[1].length, 20);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(thickness, 2.5);

    // Without a thickness the group is hidden.
    prompts.modals.push_back([](QDialog& dialog) {
        auto& layout = static_cast<DImportSpec&>(dialog);
        EXPECT_TRUE(layout.thicknessGroup()->isHidden());
        layout.accept();
        return layout.result();
    });
    EXPECT_EQ(dialtrix::AnalyseDataset(prompts, "", "Dig File Format", kinds, false, nullptr, nullptr), 1);
}

// An item begins within the columns of a line that the dataset reader
// reads: a layout holding one past them would be refused where the envelope
// is stored (its set file, the project). Its length keeps the range the
// dialog always gave, 0 to 99999: a field reaching past the line is read to
// the line's end.
TEST(DigDatasetTest, theLayoutDialogRefusesAColumnPastTheLinesReadAndKeepsItsLengths)
{
    TestPrompts prompts;
    std::vector<dialtrix::DigRecordKind> kinds = defaultKinds();
    // Every message box the dialog shows is noted and closed.
    QStringList told;
    QTimer answerer;
    answerer.setInterval(10);
    QObject::connect(&answerer, &QTimer::timeout, [&told] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            told << box->text();
            box->accept();
        }
    });
    answerer.start();
    prompts.modals.push_back([](QDialog& dialog) {
        auto& layout = static_cast<DImportSpec&>(dialog);
        const struct {
            QLineEdit* field;
            const char* refused;
            const char* taken;
        } edits[] = {{layout.positionEdit(), "2048", "2047"}, {layout.lengthEdit(), "100000", "99999"}};
        for (const auto& e : edits) {
            e.field->setText(QString::fromLatin1(e.refused));
            layout.accept();
            EXPECT_FALSE(layout.isHidden());
            e.field->setText(QString::fromLatin1(e.taken));
        }
        layout.accept();
        return layout.result();
    });
    ASSERT_EQ(dialtrix::AnalyseDataset(prompts, "", "Dig File Format", kinds, false, nullptr, nullptr), 1);
    answerer.stop();
    told.removeDuplicates();
    EXPECT_EQ(told.join(QLatin1Char('|')).toStdString(),
              "Please enter an integer between 1 and 2047.|Please enter an integer between 0 and 99999.");
    EXPECT_EQ(kinds[0].items[0].start, 2047);
    EXPECT_EQ(kinds[0].items[0].length, 99999);
}
