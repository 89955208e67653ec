// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/CSeamDefineDialog.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/NamesInUse.h"
#include "project/CProjectSettings.h"
#include "project/ListChange.h"

#include "controls/OfferText.h"

#include "platform/ClassicFormat.h"
#include "platform/DataExchange.h"
#include "platform/TextBlanks.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Edits a list of seams, each with a top surface, a bottom surface and a specific gravity. The
// caller fills seams, surfaceNames, takenNames and origins before DoModal, which builds the rows
// from them. Four list widgets show one column each, and their rows must match the order of seams,
// because a selected row is used as an index into it. Add and Remove change the vectors and the
// rows at once, before OK or Cancel is chosen.
constexpr double kMaxGravity = 100000.0;

} // namespace

CSeamDefineDialog::CSeamDefineDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Define Seams"));
    // One entry of the model is not available to a defined seam: 5 entries leave room for 4. The
    // lower bound keeps a model with no entries at 0.
    seamRoom = std::max(0, theBlockModel().seamEntryCount - 1);
    loadedVariables = theCompositeModel().loadedCount;
    defaultSpecificGravity = theProjectSettings().m_dDefaultSG;

    m_name = new QLineEdit(this);
    m_name->setMaxLength(32);
    m_top = new QComboBox(this);
    m_bottom = new QComboBox(this);
    m_gravity = new QLineEdit(this);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_remove = new QPushButton(QStringLiteral("Remove"), this);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Seam Name"), this), 0, 0);
    fields->addWidget(m_name, 1, 0);
    fields->addWidget(new QLabel(QStringLiteral("Top Surface"), this), 0, 1);
    fields->addWidget(m_top, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Bottom Surface"), this), 0, 2);
    fields->addWidget(m_bottom, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Specific Gravity"), this), 0, 3);
    fields->addWidget(m_gravity, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    auto* lists = new QHBoxLayout;
    // The loop variable is a reference to the pointer, so each new widget is stored in m_lists
    // itself.
    for (QListWidget*& list : m_lists) {
        list = new QListWidget(this);
        lists->addWidget(list);
        // A click in any column selects the whole seam. Clearing a list or its selection reports
        // row -1, which must not reach the fields.
        connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0)
                OnSelectRow(row);
        });
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addLayout(lists);
    layout->addWidget(box);

    connect(m_add, &QPushButton::clicked, this, &CSeamDefineDialog::OnAdd);
    connect(m_remove, &QPushButton::clicked, this, &CSeamDefineDialog::OnRemove);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CSeamDefineDialog::DoModal()
{
    OnInitDialog();
    return exec();
}

void CSeamDefineDialog::OnInitDialog()
{
    for (QListWidget* list : m_lists)
        list->clear();
    for (const Seam& seam : seams)
        AppendRow(seam);
    m_top->clear();
    m_bottom->clear();
    for (const std::string& name : surfaceNames) {
        m_top->addItem(QString::fromStdString(name));
        m_bottom->addItem(QString::fromStdString(name));
    }
    offerText(m_name, QStringLiteral("New Seam"));
    // Both boxes start on the same surface, so OnAdd refuses until the user changes one of them.
    m_top->setCurrentIndex(surfaceNames.empty() ? -1 : 0);
    m_bottom->setCurrentIndex(surfaceNames.empty() ? -1 : 0);
    m_gravity->setText(QString::fromStdString(platform::formatExchangeNumber(defaultSpecificGravity)));
}

// An index outside the list gives an empty text, so AppendRow still adds a cell to every column
// and the rows stay aligned.
std::string CSeamDefineDialog::SurfaceName(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < surfaceNames.size()
               ? surfaceNames[static_cast<std::size_t>(index)]
               : std::string();
}

void CSeamDefineDialog::AppendRow(const Seam& seam)
{
    m_lists[0]->addItem(QString::fromStdString(seam.name));
    m_lists[1]->addItem(QString::fromStdString(SurfaceName(seam.topSurface)));
    m_lists[2]->addItem(QString::fromStdString(SurfaceName(seam.bottomSurface)));
    // Four decimals are for display only; OnSelectRow fills the edit field from the seam, not from
    // this text.
    m_lists[3]->addItem(QString::fromStdString(platform::formatClassic("%.4lf", seam.specificGravity)));
}

void CSeamDefineDialog::RemoveRow(int row)
{
    for (QListWidget* list : m_lists) {
        // Taking an item out can move the current row, and the signal would load another seam into
        // the fields while the columns differ in length. takeItem hands the item over, so it has
        // to be deleted here.
        const QSignalBlocker block(list);
        delete list->takeItem(row);
        list->setCurrentRow(-1);
    }
}

bool CSeamDefineDialog::Ask(const QString& text)
{
    // Closing the box in any way other than OK counts as a refusal.
    return QMessageBox::question(this, windowTitle(), text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        == QMessageBox::Ok;
}

void CSeamDefineDialog::Refuse(const QString& text)
{
    QMessageBox::warning(this, windowTitle(), text, QMessageBox::Ok);
}

void CSeamDefineDialog::OnSelectRow(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= seams.size())
        return;
    const Seam& seam = seams[static_cast<std::size_t>(row)];
    m_name->setText(QString::fromStdString(platform::trimmed(seam.name)));
    // The seam's own surfaces, even where one name begins another.
    m_top->setCurrentIndex(seam.topSurface < m_top->count() ? seam.topSurface : -1);
    m_bottom->setCurrentIndex(seam.bottomSurface < m_bottom->count() ? seam.bottomSurface : -1);
    m_gravity->setText(QString::fromStdString(platform::formatExchangeNumber(seam.specificGravity)));
    for (QListWidget* list : m_lists) {
        // Without the block, each list would report its new row and call this method again.
        const QSignalBlocker block(list);
        list->setCurrentRow(row);
    }
}

// Adds a seam or, when the name matches one in the list, replaces it. The input is read into
// locals and checked first, and the questions come before the changes too, so every early return
// leaves seams, origins, takenNames and the rows as they were.
void CSeamDefineDialog::OnAdd()
{
    const std::string name = platform::trimmed(m_name->text().toStdString());
    const std::int32_t top = m_top->currentIndex();
    const std::int32_t bottom = m_bottom->currentIndex();
    double gravity = 0.0;
    {
        platform::DataExchange exchange;
        exchange.bind(platform::editControl(m_gravity), gravity, 0.0, kMaxGravity);
        std::string message;
        if (!exchange.fromControls(message)) {
            Refuse(QString::fromStdString(message));
            return;
        }
    }
    if (top == bottom) {
        Refuse(QStringLiteral("Top and Bottom surfaces cannot be the same"));
        return;
    }
    // Catches a single unset box; two unset ones are both -1 and were refused as equal above.
    if (top < 0 || bottom < 0) {
        Refuse(QStringLiteral("Select a top and a bottom surface."));
        return;
    }

    // Every check runs before anything changes: a refusal keeps the seam
    // that would have been replaced.
    // Names are compared as made, without the blanks at their ends.
    const auto same =
        std::find_if(seams.begin(), seams.end(), [&name](const Seam& s) { return platform::trimmed(s.name) == name; });
    const bool replacing = same != seams.end();
    if (replacing && !Ask(QString::fromStdString("Replace existing seam named " + name)))
        return;
    // The replaced seam's own name is free for its successor.
    bool taken = false;
    // Just one entry is excused as the replaced seam's own. If the name occurs twice in
    // takenNames, the second belongs to something else and the seam is refused.
    bool ownNameSkipped = false;
    for (const std::string& t : takenNames) {
        if (platform::trimmed(t) != name)
            continue;
        if (replacing && !ownNameSkipped) {
            ownNameSkipped = true;
            continue;
        }
        taken = true;
    }
    if (taken) {
        Refuse(QString::fromLatin1(kObjectNameTaken));
        return;
    }
    // A replaced seam frees its place: with room for 4 and 4 defined, a replacement counts 3 and
    // raises no question, while a new seam counts 4 and does.
    const auto kept = static_cast<std::int32_t>(seams.size()) - (replacing ? 1 : 0);
    if (kept >= seamRoom) {
        if (!Ask(QString::fromStdString(platform::formatClassic(
                "The model settings only allocate space for %d seams.\nThis must be increased before additional "
                "seams can be defined.\nDo you want to add an additional seam at this time?\nAdding additional "
                "seams will clear any existing blocks.",
                seamRoom))))
            return;
        // Every block keeps its values per seam, "Outside All Seams" included.
        if (!BlockModel::FitsBlockStore(std::int64_t{kept} + 2, loadedVariables)) {
            Refuse(QString::fromStdString(platform::formatClassic(
                "The blocks cannot hold the values of %d loaded variables in %d seams.", loadedVariables, kept + 1)));
            return;
        }
    }

    // A seam given new values under its own name is the same seam: it keeps
    // its origin and its choices in the settings, so that whatever held it
    // still does.
    Seam seam;
    // A seam without a predecessor keeps this value, which marks it as not coming from the earlier
    // list.
    std::int32_t origin = ListChange::kGone;
    if (replacing) {
        const int row = static_cast<int>(same - seams.begin());
        seam = *same;
        if (origins.size() == seams.size())
            origin = origins[static_cast<std::size_t>(row)];
        const auto takenAt = std::find(takenNames.begin(), takenNames.end(), same->name);
        if (takenAt != takenNames.end())
            takenNames.erase(takenAt);
        // Must come before the seam is erased: EraseOrigin acts only while both vectors have the
        // same length, and afterwards they would differ by one. The iterator is also invalid once
        // the seam is gone, so its name is looked up first.
        EraseOrigin(row);
        seams.erase(same);
        RemoveRow(row);
    }
    seam.name = name;
    seam.topSurface = top;
    seam.bottomSurface = bottom;
    seam.specificGravity = gravity;
    seams.push_back(seam);
    // Holds only if origins matched seams before the push: 3 origins beside 4 seams gain a fourth,
    // while an empty origins beside 4 seams stays empty.
    if (origins.size() + 1 == seams.size())
        origins.push_back(origin);
    // A replaced seam moves to the end, in the vectors and in the rows alike.
    AppendRow(seam);
}

void CSeamDefineDialog::EraseOrigin(int row)
{
    if (origins.size() == seams.size() && row >= 0 && static_cast<std::size_t>(row) < origins.size())
        origins.erase(origins.begin() + row);
}

void CSeamDefineDialog::OnRemove()
{
    const int row = m_lists[0]->currentRow();
    if (row < 0)
        return;
    // The name is copied out because RemoveRow deletes the item it comes from.
    const std::string name = m_lists[0]->item(row)->text().toStdString();
    const auto seam = std::find_if(seams.begin(), seams.end(), [&name](const Seam& s) { return s.name == name; });
    if (seam != seams.end()) {
        // As in OnAdd, the origin goes first, while the lengths still agree.
        EraseOrigin(static_cast<int>(seam - seams.begin()));
        seams.erase(seam);
    }
    // Releases the name, so that a later seam can take it in this same dialog.
    const auto takenAt = std::find(takenNames.begin(), takenNames.end(), name);
    if (takenAt != takenNames.end())
        takenNames.erase(takenAt);
    RemoveRow(row);
}
