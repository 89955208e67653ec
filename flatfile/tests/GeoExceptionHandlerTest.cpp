// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/GeoExceptionHandler.h"
#include "flatfile/GeoUserFlatFile.h"

#include "RecordingPrompts.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

using tabulix_test::readAll;
using tabulix_test::RecordingPrompts;
using tabulix_test::TempFolder;

namespace {

// Checks an error trace handler that is reached through one shared instance: entries go into a
// ring, and a report turns the trace into a mail file on disk. The fixture points the handler at a
// folder of its own before a test and puts the earlier folder back afterwards, since the handler
// outlives the test. The tests then drive it directly through enter, addDetails and report, or
// indirectly by making a flat file's open fail. Recorded prompts stand in for the user, so
// questions and opened files can be counted.
class HandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedFolder = handler()->reportFolder();
        handler()->setReportFolder(m_temp.dir().string());
    }
    void TearDown() override { handler()->setReportFolder(m_savedFolder); }

    static GeoExceptionHandler* handler() { return GeoExceptionHandler::instance(); }

    TempFolder m_temp;
    std::string m_savedFolder;
};

} // namespace

// Positions are taken relative to wherever the shared ring stands, as other tests may have used
// it. If the first entry lands in slot 1, the 99 that follow fill 2 to 99 and then 0, so slot 1 is
// still intact; one more returns to it. Overwriting must drop the old details too.
TEST_F(HandlerTest, RingOfEntries)
{
    const long start = handler()->currentEntry();
    handler()->enter("first");
    const long first = handler()->currentEntry();
    EXPECT_EQ(first, (start + 1) % 100);
    // Empty details add nothing, not even an empty pair of brackets.
    handler()->addDetails("");
    EXPECT_EQ(handler()->entry(first), "\nfirst");
    handler()->addDetails("d");
    EXPECT_EQ(handler()->entry(first), "\nfirst\n     [d]");
    for (int i = 0; i < 99; ++i)
        handler()->enter("other");
    EXPECT_EQ(handler()->entry(first), "\nfirst\n     [d]");
    // The 101st entry overwrites the first.
    handler()->enter("wrapped");
    EXPECT_EQ(handler()->currentEntry(), first);
    EXPECT_EQ(handler()->entry(first), "\nwrapped");
}

TEST_F(HandlerTest, ReportIsANewMailFileAndNothingIsSent)
{
    RecordingPrompts prompts;
    const long before = handler()->currentEntry();
    handler()->enter("GeoUserFlatFile::edit()");
    handler()->addDetails("<GeoUserFlatFile>");
    const std::string path = handler()->report();
    // Reporting takes the entry back off the ring and leaves no report text, so the same trace is
    // not mailed again with the next failure.
    EXPECT_EQ(handler()->currentEntry(), before);
    EXPECT_TRUE(handler()->reportText().empty());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), m_temp.dir());
    EXPECT_EQ(std::filesystem::path(path).filename(), "bug.eml");

    // The mail is compared byte for byte, so a changed header, boundary or blank line fails here.
    // Entries hold bare line feeds, as the ring test shows, while the mail has CR LF throughout.
    const std::string expected = "To: \"Corvane Systems\" <support@corvane.invalid>\r\n"
                                 "Subject: software bug report\r\n"
                                 "MIME-Version: 1.0\r\n"
                                 "Content-Type: multipart/mixed;\r\n"
                                 "\tboundary=\"----=_NextPart_000_002E_01C5C45B.D001E3E0\"\r\n"
                                 "X-Priority: 3\r\n"
                                 "X-MSMail-Priority: Normal\r\n"
                                 "\r\n"
                                 "------=_NextPart_000_002E_01C5C45B.D001E3E0\r\n"
                                 "Content-Type: text/plain;\r\n"
                                 "\tcharset=\"utf-8\"\r\n"
                                 "Content-Transfer-Encoding: 8bit\r\n"
                                 "\r\n"
                                 "Comments :\r\n"
                                 "\r\n"
                                 "\r\n"
                                 "-----------------------------------------------\r\n"
                                 "\r\n"
                                 "GeoUserFlatFile::edit()\r\n"
                                 "     [<GeoUserFlatFile>]\r\n"
                                 "\r\n"
                                 "-----------------------------------------------\r\n"
                                 "\r\n"
                                 "------=_NextPart_000_002E_01C5C45B.D001E3E0--\r\n";
    EXPECT_EQ(readAll(path), expected);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_NE(prompts.questions[0].find(path), std::string::npos);
    EXPECT_TRUE(prompts.opened.empty()); // answered No

    // A second report never replaces the first; Yes opens the new file.
    prompts.answer = true;
    handler()->enter("second");
    const std::string second = handler()->report();
    EXPECT_EQ(std::filesystem::path(second).filename(), "bug_1.eml");
    EXPECT_EQ(readAll(path), expected);
    ASSERT_EQ(prompts.opened.size(), 1u);
    EXPECT_EQ(prompts.opened[0], second);
    EXPECT_NE(readAll(second).find("\r\nsecond\r\n"), std::string::npos);
}

TEST_F(HandlerTest, FailedOpenReportsDescriptionAndKeepsMode)
{
    RecordingPrompts prompts;
    GeoUserFlatFile file;
    const std::string names[] = {"X", "Y"};
    const long types[] = {3, 3};
    const double defaults[] = {-999, -999};
    file.setMembers(names, types, defaults, 2);
    file.setSerialMode(GEO_SERIAL_TEXT);
    file.setSerialMode(GEO_SERIAL_TAGGED);
    // The description is taken in tagged mode because that is the form the handler's report
    // carries, although the file itself is in text mode when it is opened.
    const std::string description = file.getStream();
    file.setSerialMode(GEO_SERIAL_TEXT);

    // The error box itself fails: the open is traced and reported.
    prompts.throwOnNextError = true;
    EXPECT_FALSE(file.openForReading());
    // The tagged description must not leave the object in tagged mode: the caller's text mode has
    // to survive the failed open.
    EXPECT_EQ(file.getSerialMode(), GEO_SERIAL_TEXT);
    const auto reports = std::distance(std::filesystem::directory_iterator(m_temp.dir()), std::filesystem::directory_iterator());
    ASSERT_EQ(reports, 1);
    std::string expectedText = "\nGeoUserFlatFile::openForReading()\n     [" + description + "]\n";
    std::string crlf;
    // The entry is turned into the mail's line ends: its leading line feed becomes the blank line
    // below the rule.
    for (char c : expectedText) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    const std::string mail = readAll(m_temp.dir() / "bug.eml");
    EXPECT_NE(mail.find("-----------------------------------------------\r\n" + crlf + "\r\n---"), std::string::npos) << mail;
}
