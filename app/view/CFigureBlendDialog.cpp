// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CFigureBlendDialog.h"

#include "objects/FigurePrompts.h"
#include "objects/FigureSet.h"

#include "objects/ReportText.h"
#include "view/CQuarrixView.h"
#include "view/PickFilter.h"
#include "view/ViewInteraction.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// Marks the group entries of the model list. EntryFigures cuts these 8 characters off again, so
// "[Group] North" gives the group "North"; the prefix must stay the same for building, finding and
// cutting.
const QString kGroupPrefix = QStringLiteral("[Group] ");
// Written to the view's pickCallback while a pick waits. OnOK compares against both numbers before
// it ends a pick, so one with another number is left running.
constexpr std::int32_t kAddCallback = 8;
constexpr std::int32_t kSubtractCallback = 9;

QPushButton* button(QWidget* parent, const char* text, const char* id)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(id));
    // Push buttons in a QDialog are auto-default at first, so Enter would press the focused one.
    // With that off, Enter goes to Close, which the constructor makes the default.
    b->setAutoDefault(false);
    return b;
}

// The pick is over: the view idle, nothing waiting.
void endPick(CQuarrixView& view)
{
    // Choose reads this flag to tell a resumed pick from a plain button press. Left set, it would
    // make the next press count as a finished pick.
    view.blendFlag = 0;
    theViewInteraction().InteractionMode = InteractionModes::kIdle;
    view.pickCallback = -1;
    view.pickCursor = 0;
    view.UpdateCursor();
}

// The distinct non-empty groups of the figures, in the collection's order.
std::vector<std::string> figureGroups(const FigureSet& set)
{
    std::vector<std::string> groups;
    // The first figure of a group fixes the group's place: figures with the groups B, A, none, B
    // give the list B, A.
    for (const Figure& f : set.figures)
        if (!f.group.empty() && std::find(groups.begin(), groups.end(), f.group) == groups.end())
            groups.push_back(f.group);
    return groups;
}

} // namespace

// Builds the widgets, then loads the blend kept in the figure collection. From then on a change to
// the blend is followed by ShowBlendList, which rebuilds the list of names, and RefreshBlend,
// which recalculates, hatches and writes the totals. The lists go back to the collection in OnOK.
CFigureBlendDialog::CFigureBlendDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Figure Blending"));
    setModal(false);
    // Closing therefore destroys the window, which is why the pick handlers hold it through a
    // QPointer and test it before use.
    setAttribute(Qt::WA_DeleteOnClose);

    m_inBlend = new QComboBox(this);
    m_inBlend->setObjectName(QStringLiteral("1326"));
    m_inModel = new QComboBox(this);
    m_inModel->setObjectName(QStringLiteral("1330"));
    m_totals = new QTreeWidget(this);
    m_totals->setObjectName(QStringLiteral("1328"));
    m_totals->setRootIsDecorated(false);
    m_totals->setColumnCount(2);
    m_totals->setHeaderLabels({QStringLiteral("Field"), QStringLiteral("Value")});
    m_totals->header()->resizeSection(0, 85);
    m_totals->header()->resizeSection(1, 115);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("1331"));
    m_add = button(this, "Add Figure to Blend", "1003");
    m_subtract = button(this, "Subtract Figure from Blend", "1329");
    m_clear = button(this, "Clear Current Blend Totals", "1093");
    m_group = button(this, "Add Blend To Group", "1182");
    m_export = button(this, "Export to File", "1327");
    m_close = button(this, "Close", "1");
    m_close->setDefault(true);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Current Figures In Blend"), this), 0, 0);
    lists->addWidget(m_inBlend, 1, 0);
    lists->addWidget(new QLabel(QStringLiteral("Figures/Groups in Model"), this), 2, 0);
    lists->addWidget(m_inModel, 3, 0);
    auto* actions = new QVBoxLayout;
    for (QPushButton* b : {m_add, m_subtract, m_clear, m_group, m_export})
        actions->addWidget(b);
    actions->addStretch();
    lists->addLayout(actions, 4, 0);
    auto* box = new QGroupBox(QStringLiteral("Blend Totals"), this);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_totals);
    auto* top = new QHBoxLayout;
    top->addLayout(lists);
    top->addWidget(box, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);

    // Tab in reading order: the lists and their buttons, the totals, Close.
    QWidget* chain[] = {m_inBlend, m_inModel, m_add, m_subtract, m_clear, m_group, m_export, m_totals, m_close};
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    connect(m_add, &QPushButton::clicked, this, &CFigureBlendDialog::OnAddFigureToBlend);
    connect(m_subtract, &QPushButton::clicked, this, &CFigureBlendDialog::OnSubtractFigureFromBlend);
    connect(m_clear, &QPushButton::clicked, this, &CFigureBlendDialog::OnClearBlend);
    connect(m_group, &QPushButton::clicked, this, &CFigureBlendDialog::OnAddBlendToGroup);
    connect(m_export, &QPushButton::clicked, this, &CFigureBlendDialog::OnExportToFile);
    connect(m_close, &QPushButton::clicked, this, &CFigureBlendDialog::OnOK);

    // What the window opens with.
    FillTotalsRows();
    FillModelList();
    // Must come before ShowBlendList and RefreshBlend, which show what it loads. The totals rows
    // exist already, because RefreshBlend writes into existing rows and adds none.
    blend.Load(theFigureSet());
    ShowBlendList();
    RefreshBlend();
    // Entry 0 is the blank one. While it is chosen, Add and Subtract ask for a figure in the view
    // instead of taking one from the list.
    m_inModel->setCurrentIndex(0);
}

// The row order is a contract with RefreshBlend: six fixed rows, then the loaded names, then the
// calculated ones. With two loaded and one calculated name there are nine rows, and the last, row
// 8, reads blendGrades[2].
void CFigureBlendDialog::FillTotalsRows()
{
    QStringList rows{QStringLiteral("Total Tonnage"), QStringLiteral("Ore Tonnage"), QStringLiteral("Waste Tonnage"),
                     QStringLiteral("Ovbd Tonnage"),  QStringLiteral("Volume"),      QStringLiteral("Spec Grav")};
    std::vector<std::string> loaded, calculated;
    ReportVariableNames(loaded, calculated);
    for (const std::vector<std::string>* names : {&loaded, &calculated})
        for (const std::string& n : *names)
            rows << QString::fromStdString(n);
    m_totals->clear();
    for (const QString& r : rows)
        m_totals->addTopLevelItem(new QTreeWidgetItem(QStringList{r, QString()}));
    // The names whole, however the font measures them.
    m_totals->resizeColumnToContents(0);
    // Eight pixels of room are added to the measured width, with 85 as the least. A measured 120
    // becomes 128, and the tree's minimum width is then 128 + 115 + 24 = 267.
    m_totals->header()->resizeSection(0, std::max(85, m_totals->header()->sectionSize(0) + 8));
    m_totals->setMinimumWidth(m_totals->header()->sectionSize(0) + 115 + 24);
}

// Each figure entry carries its place in the collection as item data and each group entry carries
// -1. EntryFigures tells the two kinds apart by that number, not by the text.
void CFigureBlendDialog::FillModelList()
{
    const FigureSet& set = theFigureSet();
    m_inModel->clear();
    m_inModel->addItem(QString());
    for (std::size_t i = 0; i < set.figures.size(); ++i)
        m_inModel->addItem(QString::fromStdString(set.figures[i].name), static_cast<int>(i));
    for (const Figure& f : set.figures) {
        if (f.group.empty())
            continue;
        const QString entry = kGroupPrefix + QString::fromStdString(f.group);
        // Several figures can share a group, so it is entered once. The case-sensitive match
        // agrees with the exact comparison in EntryFigures: "North" and "north" are two groups.
        if (m_inModel->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            m_inModel->addItem(entry, -1);
    }
}

void CFigureBlendDialog::ShowBlendList()
{
    m_inBlend->clear();
    for (const std::string& name : blend.shownNames)
        m_inBlend->addItem(QString::fromStdString(name));
}

void CFigureBlendDialog::RefreshBlend()
{
    statusText.clear();
    m_status->clear();
    const FigureSet& set = theFigureSet();
    // Has to run before the loop below, which reads the totals and blendGrades it leaves behind.
    blend.Calculate(set);
    blend.Hatch(set);
    const int rows = m_totals->topLevelItemCount();
    for (int r = 0; r < rows; ++r) {
        // Rows 0 to 5 come from totals and row r from blendGrades[r - 6]. A row beyond the end of
        // blendGrades shows 0 instead of reading past it.
        const double v = r < 6 ? blend.totals[static_cast<std::size_t>(r)]
                               : static_cast<std::size_t>(r - 6) < blend.blendGrades.size()
                                     ? blend.blendGrades[static_cast<std::size_t>(r - 6)]
                                     : 0.0;
        char text[64];
        // The four tonnages and the volume get one decimal; the specific gravity in row 5 and the
        // grades after it get four.
        std::snprintf(text, sizeof text, r < 5 ? "%.1lf" : "%.4lf", v);
        m_totals->topLevelItem(r)->setText(1, QString::fromLatin1(text));
    }
}

// Expects an entry above 0: the blank entry has no item data, which toInt would turn into place 0.
// Indices are appended to figures without clearing it. A group gives true even when no figure
// bears it now, so the result can be empty.
bool CFigureBlendDialog::EntryFigures(int entry, std::vector<std::size_t>& figures) const
{
    const FigureSet& set = theFigureSet();
    const std::string text = m_inModel->itemText(entry).toStdString();
    const int place = m_inModel->itemData(entry).toInt();
    if (place < 0) {
        const std::string group = text.substr(static_cast<std::size_t>(kGroupPrefix.size()));
        for (std::size_t i = 0; i < set.figures.size(); ++i)
            if (set.figures[i].group == group)
                figures.push_back(i);
        return true;
    }
    // The list was filled when the window opened: a figure is taken by its
    // place while it still bears the name, else by its name.
    const auto i = static_cast<std::size_t>(place);
    if (i < set.figures.size() && set.figures[i].name == text) {
        figures.push_back(i);
        return true;
    }
    // For example, a figure listed at place 2 moves to 1 when an earlier one is removed. The name
    // at place 2 no longer matches, and this search finds it at 1.
    for (std::size_t k = 0; k < set.figures.size(); ++k)
        if (set.figures[k].name == text) {
            figures.push_back(k);
            return true;
        }
    return false;
}

void CFigureBlendDialog::BeginFigurePick(bool add)
{
    CQuarrixView* v = view;
    if (!v)
        return;
    statusText = add ? "Select a Figure to Add to the Blend" : "Select a Figure to Subtract from the Blend";
    m_status->setText(QString::fromStdString(statusText));
    m_status->repaint();
    // The view resumes this window, or, when it closed meanwhile, ends the pick.
    const QPointer<CFigureBlendDialog> self(this);
    const std::int32_t number = add ? kAddCallback : kSubtractCallback;
    // On success the handler calls the same slot as the button, so the work is finished in Choose.
    // The second handler serves a pick that was given up: it resets the view and the prompt and
    // leaves the blend alone.
    CQuarrixView::SetPickCallback(
        number,
        [self, add](CQuarrixView& picked) {
            if (!self) {
                endPick(picked);
                return;
            }
            // Cleared before the slot runs, because from here on there is no pick left for OnOK to
            // end.
            self->m_pickWaiting = false;
            add ? self->OnAddFigureToBlend() : self->OnSubtractFigureFromBlend();
        },
        [self](CQuarrixView& gaveUp) {
            endPick(gaveUp);
            if (self) {
                self->m_pickWaiting = false;
                self->statusText.clear();
                self->m_status->clear();
            }
        });
    m_pickWaiting = true;
    v->pickCallback = number;
    v->BeginPick(statusText, PickTypes::kFigureOutlines, 0);
}

// Serves both buttons and is entered twice for a view pick: the first call starts the pick and
// returns, the second finds blendFlag set and takes the picked figure. Figures from the list are
// handled in one call.
void CFigureBlendDialog::Choose(bool add)
{
    FigureSet& set = theFigureSet();
    FigurePrompts& prompts = FigurePrompts::Current();
    std::vector<std::size_t> chosen;
    CQuarrixView* v = view;
    if (v && v->blendFlag) {
        // A figure picked in the view: its index follows "fig".
        endPick(*v);
        const std::int32_t index = v->PickedNameIndex();
        // A negative index or one past the last figure selects nothing. The pick has already been
        // ended by then, so the view does not stay in pick mode.
        if (index < 0 || static_cast<std::size_t>(index) >= set.figures.size()) {
            prompts.Message("Invalid Figure Selected");
            set.currentFigure = 0;
            return;
        }
        set.currentFigure = index;
        chosen.push_back(static_cast<std::size_t>(index));
    } else {
        // While a pick waits, the buttons do nothing.
        if (!theViewInteraction().idle())
            return;
        const int entry = m_inModel->currentIndex();
        // The index is 0 for the blank entry and -1 for no selection; both lead to a pick in the
        // view.
        if (entry <= 0) {
            BeginFigurePick(add);
            return;
        }
        if (!EntryFigures(entry, chosen)) {
            prompts.Message("Invalid Figure Selected");
            return;
        }
        // For a single figure EntryFigures has put exactly one index in chosen, so front() exists.
        // A group, which may be empty, leaves the current figure as it was.
        if (m_inModel->itemData(entry).toInt() >= 0)
            set.currentFigure = static_cast<std::int32_t>(chosen.front());
    }
    for (const std::size_t i : chosen) {
        const std::string& name = set.figures[i].name;
        if (!add) {
            blend.Subtract(name);
            continue;
        }
        // A refused name ends the loop, but what was added before it stays. With B of the group A,
        // B, C already in the blend, A goes in, B is reported and C is not tried.
        if (!blend.Add(name)) {
            // The rest of a group waits until the user has seen this.
            char text[320];
            // The name is cut at 256 bytes, which with the fixed words fits into the 320.
            std::snprintf(text, sizeof text, "Figure %.256s is already added to the  Blend", name.c_str());
            prompts.Message(text);
            break;
        }
    }
    ShowBlendList();
    RefreshBlend();
    m_inModel->setCurrentIndex(0);
}

void CFigureBlendDialog::OnAddFigureToBlend()
{
    Choose(true);
}

void CFigureBlendDialog::OnSubtractFigureFromBlend()
{
    Choose(false);
}

void CFigureBlendDialog::OnClearBlend()
{
    blend.Clear();
    ShowBlendList();
    RefreshBlend();
}

void CFigureBlendDialog::OnRemoveFromBlend()
{
    const int entry = m_inBlend->currentIndex();
    if (entry < 0)
        return;
    blend.Remove(m_inBlend->itemText(entry).toStdString());
    ShowBlendList();
    RefreshBlend();
}

void CFigureBlendDialog::OnAddBlendToGroup()
{
    if (blend.addedNames.empty() && blend.subtractedNames.empty())
        return;
    FigureSet& set = theFigureSet();
    std::string group;
    if (!FigurePrompts::Current().BlendGroupName(figureGroups(set), group) || group.empty())
        return;
    // Added and subtracted figures alike get the group, and it replaces the one they had.
    for (Figure& f : set.figures)
        if (blend.IsSubtracted(f.name) || blend.IsAdded(f.name))
            f.group = group;
    const QString entry = kGroupPrefix + QString::fromStdString(group);
    // A group already listed is not entered a second time, neither here nor in set.groups.
    if (m_inModel->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        m_inModel->addItem(entry, -1);
        set.groups.push_back(group);
    }
    if (modified)
        modified();
}

void CFigureBlendDialog::OnExportToFile()
{
    FigurePrompts& prompts = FigurePrompts::Current();
    const std::string path = prompts.BlendFileName();
    if (path.empty())
        return;
    std::string error;
    if (!blend.WriteExport(theFigureSet(), path, error))
        prompts.Message("The figure blend could not be written.\n" + error);
}

void CFigureBlendDialog::OnOK()
{
    // Closing leads back here: close() makes QDialog call reject(), which calls OnOK again. The
    // flag turns that inner call into a plain return, so the lists are stored once.
    if (m_closed)
        return;
    m_closed = true;
    // A pick this window began ends with it.
    if (CQuarrixView* v = view)
        if (m_pickWaiting && (v->pickCallback == kAddCallback || v->pickCallback == kSubtractCallback))
            endPick(*v);
    FigureSet& set = theFigureSet();
    FigureBlend::Unhatch(set);
    // Compared before Store, since afterwards both sides would be equal and modified would not be
    // called.
    const bool changed = set.blendAdded != blend.addedNames || set.blendSubtracted != blend.subtractedNames;
    blend.Store(set);
    if (changed && modified)
        modified();
    // Deletion on close is deferred to the event loop, so reject() can still finish after this
    // returns.
    close();
}

void CFigureBlendDialog::reject()
{
    // Escape and the window's close box end it as Close does: nothing is
    // left hatched, and the lists are kept.
    OnOK();
    QDialog::reject();
}
