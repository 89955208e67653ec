// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/CFileFormat.h"
#include "shell/loaders/CLoadBlocksPage.h"

#include "LoaderFixture.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "../ModalHelper.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTimer>

#include <functional>

namespace {

using LoadPages = LoaderTest;

// Hands each modal window that comes up to the next step; a window with no
// step left is rejected so that a test never hangs.
class ModalSteps {
public:
    using Step = std::function<void(QWidget*)>;

    // Polling starts on construction, so a ModalSteps has to exist before the DoModal call that
    // blocks: the timer then fires from the modal window's own event loop. The steps are matched
    // to windows by order of appearance alone.
    explicit ModalSteps(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }

    // The number of steps started. A window rejected for want of a step is not counted, and a test
    // compares this with the size of its list to see that each expected window came up.
    std::size_t taken = 0;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A window is handed over once, however many polls see it open. A page that becomes active
        // again after its message box counts as new, since the box was the last window in between;
        // that is how a page receives both the first and the last step of a refusal.
        if (!modal || modal == m_last)
            return;
        // Noted before the call is queued, or the next poll could queue the same window a second
        // time.
        m_last = modal;
        // Queued, so that a window the step opens finds the timer free.
        QMetaObject::invokeMethod(
            &m_timer,
            [this, window = QPointer<QWidget>(modal)] {
                // The window may have been destroyed between the poll and this queued call; the
                // QPointer is then null.
                if (!window)
                    return;
                // The count goes up before the step runs. A step that clicks OK may not return
                // until the message box it raised is answered, and that box's step, run meanwhile,
                // must already find the next index.
                if (taken < m_steps.size())
                    m_steps[taken++](window);
                else if (auto* dialog = qobject_cast<QDialog*>(window.data()))
                    dialog->reject();
            },
            Qt::QueuedConnection);
    }

    std::vector<Step> m_steps;
    QTimer m_timer;
    // A QPointer turns null when its window is destroyed, so a later window created at the same
    // address is not taken for the one already handled.
    QPointer<QWidget> m_last;
};

void clickOk(QWidget* dialog)
{
    // The dialog must own a button box with an OK button, as neither lookup is checked for null.
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

void clickCancel(QWidget* dialog)
{
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
}

// A message box: its text noted, then the button pressed.
ModalSteps::Step answerBox(QString& text, QMessageBox::StandardButton button)
{
    // The text is captured by reference and filled only when the step runs, so the string must
    // outlive the script. The button must be one the box shows.
    return [&text, button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->button(button)->click();
    };
}

} // namespace

// The new envelope's name is one no envelope, seam or user tag holds.
TEST_F(LoadPages, LoadBlocksRefusesAnEmptyOrUsedTagAndStaysOpen)
{
    // "ore" is held by the envelope set and the tags, "S1" by the seam set and the tags, "T2" by
    // the tags alone. "Outside All Seams" is refused although none of the lists filled here holds
    // it.
    theEnvelopeSet().envelopes.resize(1);
    theEnvelopeSet().envelopes[0].name = "ore";
    Seam seam;
    seam.name = "S1";
    theSeamSet().seams.push_back(seam);
    theCompositeTags().m_aTags = {Tag("ore", Tag::kEnvelope), Tag("S1", Tag::kSeam), Tag("T2", Tag::kManual)};
    struct Case {
        int envelopeMode;
        const char* tag;
        const char* refusal; // empty: accepted
    } cases[] = {
        {1, "", "You must enter a name for the Tag."},
        {1, "   ", "You must enter a name for the Tag."},
        {1, " ore ", "That name is in use already.\nPlease choose another."},
        {1, "S1", "That name is in use already.\nPlease choose another."},
        {1, "T2", "That name is in use already.\nPlease choose another."},
        {1, "Outside All Seams", "That name is in use already.\nPlease choose another."},
        {1, "waste", ""},
        {0, "", ""},
        {2, "ore", ""},
    };
    // The name matters only in the cases of envelope mode 1: modes 0 and 2 accept an empty name
    // and the used "ore". Blanks around a name do not count, so "   " is refused as empty and "
    // ore " as used.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        CLoadBlocksPage page;
        // Load mode 2 and "start" differ from what the step enters below, so the checks at the end
        // can tell a stored choice from a discarded one.
        page.m_choice = BlockLoadChoice{2, 1, "start"};
        int shownLoad = -1, shownEnvelope = -1;
        QString shownTag, message;
        std::vector<ModalSteps::Step> steps{[&](QWidget*) {
            // The page opens on the choice it was given.
            shownLoad = page.m_loadMode->checkedId();
            shownEnvelope = page.m_envelopeMode->checkedId();
            shownTag = page.m_tagName->text();
            page.m_loadMode->button(0)->setChecked(true);
            page.m_envelopeMode->button(c.envelopeMode)->setChecked(true);
            page.m_tagName->setText(QString::fromUtf8(c.tag));
            clickOk(&page);
        }};
        // A refusal brings two more windows: the message box, then the page itself again. " ore "
        // therefore takes three steps and "waste" one.
        if (*c.refusal) {
            steps.push_back(answerBox(message, QMessageBox::Ok));
            steps.push_back([&](QWidget* modal) {
                EXPECT_EQ(modal, &page); // still open after the refusal
                clickCancel(&page);
            });
        }
        ModalSteps script(steps);
        const int result = page.DoModal();
        EXPECT_EQ(script.taken, steps.size());
        EXPECT_EQ(shownLoad, 2);
        EXPECT_EQ(shownEnvelope, 1);
        EXPECT_EQ(shownTag, QStringLiteral("start"));
        // Without a message box the text stays empty, which equals the empty refusal of an
        // accepted case.
        EXPECT_EQ(message.toStdString(), c.refusal);
        if (*c.refusal) {
            EXPECT_EQ(result, QDialog::Rejected);
            EXPECT_EQ(page.m_choice.loadMode, 2); // a cancel keeps the choice as it was
            EXPECT_EQ(page.m_choice.tagName, "start");
        } else {
            EXPECT_EQ(result, QDialog::Accepted);
            EXPECT_EQ(page.m_choice.loadMode, 0);
            EXPECT_EQ(page.m_choice.envelopeMode, c.envelopeMode);
            EXPECT_EQ(page.m_choice.tagName, c.tag);
        }
    }
}

// A user tag of an envelope's or a seam's name would take its tag from it:
// refused.
TEST_F(LoadPages, LoadCompositesAsksBeforeUsingAManualTag)
{
    // The tag "ore" has no envelope behind it, while "pit" and "S1" are in their sets without a
    // tag. The cases thus tell a clash with a tag's kind from a clash with the name of an envelope
    // or a seam.
    theCompositeTags().m_aTags = {Tag("ore", Tag::kEnvelope), Tag("DDH", Tag::kManual)};
    theEnvelopeSet().envelopes.resize(1);
    theEnvelopeSet().envelopes[0].name = "pit";
    Seam seam;
    seam.name = "S1";
    theSeamSet().seams.push_back(seam);
    struct Case {
        int tagMode;
        const char* tag;
        const char* message;
        QMessageBox::StandardButton answer;
        bool accepted;
        bool useExisting;
    } cases[] = {
        {2, "", "You must enter a name for the Tag.", QMessageBox::Ok, false, false},
        {2, "DDH",
         "That tag name is in use already.\nDo you want the composites tagged with the existing tag?",
         QMessageBox::Yes, true, true},
        {2, " DDH ",
         "That tag name is in use already.\nDo you want the composites tagged with the existing tag?",
         QMessageBox::No, false, false},
        // An envelope's tag is not a manual one: a new tag of that name.
        {2, "ore", "", QMessageBox::NoButton, true, false},
        {2, "pit", "That name is in use already.\nPlease choose another.", QMessageBox::Ok, false, false},
        {2, "S1", "That name is in use already.\nPlease choose another.", QMessageBox::Ok, false, false},
        {1, "", "", QMessageBox::NoButton, true, false},
        {0, "DDH", "", QMessageBox::NoButton, true, false},
    };
    // Only the cases of tag mode 2 lead to a message: mode 1 passes with an empty name and mode 0
    // with the used "DDH".
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.tagMode));
        CLoadCompositesPage page;
        page.m_choice = CompositeLoadChoice{1, "start", false};
        int shownMode = -1;
        QString shownTag, message;
        std::vector<ModalSteps::Step> steps{[&](QWidget*) {
            shownMode = page.m_tagMode->checkedId();
            shownTag = page.m_tagName->text();
            page.m_tagMode->button(c.tagMode)->setChecked(true);
            page.m_tagName->setText(QString::fromUtf8(c.tag));
            clickOk(&page);
        }};
        if (*c.message)
            steps.push_back(answerBox(message, c.answer));
        // Cancel is needed whenever the page stays open, after a refusal and after the answer No
        // alike. "DDH" takes two steps with Yes, " DDH " three with No, and "ore" one, as no box
        // comes up.
        if (!c.accepted)
            steps.push_back([&](QWidget* modal) {
                EXPECT_EQ(modal, &page);
                clickCancel(&page);
            });
        ModalSteps script(steps);
        const int result = page.DoModal();
        EXPECT_EQ(script.taken, steps.size());
        EXPECT_EQ(shownMode, 1);
        EXPECT_EQ(shownTag, QStringLiteral("start"));
        EXPECT_EQ(message.toStdString(), c.message);
        EXPECT_EQ(result, c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(page.m_choice.tagMode, c.accepted ? c.tagMode : 1);
        // True only after Yes; a cancelled page leaves the false it was given.
        EXPECT_EQ(page.m_choice.useExistingTag, c.useExisting);
    }
}

namespace {

// The three lists run in parallel by field index, but starts and widths may be shorter than names,
// as one case below has them empty.
ColumnLayout Layout(std::vector<std::string> names, std::vector<std::int32_t> starts, std::vector<std::int32_t> widths)
{
    ColumnLayout layout;
    layout.names = std::move(names);
    layout.starts = std::move(starts);
    layout.widths = std::move(widths);
    return layout;
}

} // namespace

// The first required field in layout order is the one named: with three lengths of 0, only "IX
// (Column)" is reported. The position plays no part in the message, and an empty string means that
// the layout is accepted.
TEST(FileFormatRefusal, FirstRequiredFieldWithoutLength)
{
    struct Case {
        ColumnLayout layout;
        const char* refusal;
    } cases[] = {
        {Layout({"X Coordinate", "Y Coordinate", "Elevation"}, {1, 11, 21}, {10, 10, 10}), ""},
        {Layout({"X Coordinate", "Y Coordinate", "Elevation"}, {1, 11, 21}, {10, 10, 0}),
         "Elevation must have length > 0"},
        {Layout({"IX (Column)", "IY (Row)", "Elevation"}, {1, 0, 0}, {0, 0, 0}), "IX (Column) must have length > 0"},
        {Layout({"IZ (Bench)", "Z Coordinate"}, {1, 1}, {5, 0}), "Z Coordinate must have length > 0"},
        // Lengths missing altogether count as 0.
        {Layout({"Y Coordinate"}, {}, {}), "Y Coordinate must have length > 0"},
        // Other fields may stay unplaced.
        {Layout({"Au", "X Coordinate"}, {0, 1}, {0, 8}), ""},
        {ColumnLayout{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileFormatRefusal(c.layout), c.refusal) << c.refusal;
}

namespace {

// "File Format" in its sheet on a preview of three lines, the points layout
// of the sheet's first column set shown.
struct FileFormatPage {
    // The column set is filled before initializePage, so that the page opens on these values.
    // Elevation has a position but length 0, the one thing that keeps this layout from being
    // accepted.
    FileFormatPage()
    {
        sheet.m_columns[0] = ColumnLayout({"X Coordinate", "Y Coordinate", "Elevation"}, 0, 0, 0);
        sheet.m_columns[0].starts = {1, 11, 21};
        sheet.m_columns[0].widths = {10, 10, 0};
        sheet.addPage(page);
        page->initializePage();
    }
    // Selects columns [from, to) of the preview's line (0-based).
    void Select(int line, int from, int to)
    {
        const QTextBlock block = page->m_preview->document()->findBlockByNumber(line);
        // The cursor counts from the start of the document, so the block's own position is added.
        // The first setPosition moves the anchor too and the second leaves it behind: 10 and 20
        // select ten characters, and equal values select nothing.
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + from);
        cursor.setPosition(block.position() + to, QTextCursor::KeepAnchor);
        page->m_preview->setTextCursor(cursor);
    }

    // Declared before page, whose initializer takes the sheet's address; members are built in the
    // order of their declaration.
    CFileLoadPropertySheet sheet{QStringLiteral("Load Surfaces")};
    CFileFormat* page = new CFileFormat(&sheet,
                                        QStringLiteral("      100.0     200.0      15.0\r\n"
                                                       "      101.0     201.0      16.0\r\n"
                                                       "      102.0     202.0      17.0\r\n"),
                                        true);
};

} // namespace

// The position is from + 1 and the length to - from, whichever line is selected: 20 to 30 gives 21
// and 10. That case changes Elevation's length from 0, and the one from 0 to 1 cuts the first
// field's length from 10 to 1.
TEST(FileFormatPage, SelectionBecomesPositionAndLength)
{
    struct Case {
        int line, from, to;
        int field;
        int position, length; // expected for the field
    } cases[] = {
        {1, 10, 20, 1, 11, 10}, // columns 11 to 20 of the second line
        {0, 20, 30, 2, 21, 10},
        {2, 0, 1, 0, 1, 1},
        {0, 5, 5, 2, 21, 0}, // nothing selected: the field keeps its values
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A new page for each case, so that no selection carries over into the next one's expected
        // values.
        FileFormatPage f;
        f.page->m_fields->setCurrentIndex(c.field);
        f.Select(c.line, c.from, c.to);
        f.page->OnSelect();
        const ColumnLayout& columns = f.sheet.m_columns[0];
        EXPECT_EQ(columns.starts[c.field], c.position);
        EXPECT_EQ(columns.widths[c.field], c.length);
        EXPECT_EQ(f.page->m_fields->currentIndex(), c.field);
        // Another field and back: the stored values are shown again.
        f.page->m_fields->setCurrentIndex(c.field == 0 ? 1 : 0);
        f.page->m_fields->setCurrentIndex(c.field);
        EXPECT_EQ(f.page->m_position->value(), c.position);
        EXPECT_EQ(f.page->m_length->value(), c.length);
    }
}

TEST(FileFormatPage, ElevationOfLengthZeroKeepsThePage)
{
    FileFormatPage f;
    EXPECT_EQ(f.page->m_fields->count(), 3);
    EXPECT_EQ(f.page->m_position->value(), 1); // field 0 shown first
    EXPECT_EQ(f.page->m_length->value(), 10);
    {
        // Set up before validatePage, which does not return until its message is answered. The
        // inner scope ends this answerer before the second one below starts with a list of its
        // own.
        ModalAnswerer answer;
        EXPECT_FALSE(f.page->validatePage());
        EXPECT_EQ(answer.messages, QStringList{QStringLiteral("Elevation must have length > 0")});
    }
    // Typed into the page, the length is stored on leaving it.
    f.page->m_fields->setCurrentIndex(2);
    f.page->m_length->setValue(8);
    ModalAnswerer answer;
    // This passes only if the typed 8 reaches the layout before the lengths are checked; the 0
    // stored until then would be refused again.
    EXPECT_TRUE(f.page->validatePage());
    EXPECT_TRUE(answer.messages.isEmpty());
    EXPECT_EQ(f.sheet.m_columns[0].widths, (std::vector<std::int32_t>{10, 10, 8}));
}
