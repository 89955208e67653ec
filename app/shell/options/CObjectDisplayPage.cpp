// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/CObjectDisplayPage.h"

#include "shell/options/OptionPageLists.h"
#include "shell/options/OptionPagePrompts.h"

#include "model/NamesInUse.h"
#include "model/PageControls.h"
#include "controls/CStaticColorControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <platform/TextBlanks.h>

#include <algorithm>

// Builds the shared display controls and carries values between them and the picked entry of
// m_entries. LoadEntries fills the entries, FillList lists their names and ShowEntry shows one of
// them; after that the handlers fetch the entry through Selected() and write straight into it. A
// list position doubles as an index into m_entries, so list and entries must keep the same order
// and change together. The objects of the collection stay untouched until the entries are stored
// back.
std::uint32_t CObjectDisplayPage::Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return CStaticColorControl::MakeColor(red, green, blue);
}

// Undoes Rgb: 0x00C08040 gives red 0x40, green 0x80 and blue 0xC0. The top byte is ignored.
void CObjectDisplayPage::SplitRgb(std::uint32_t colour, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue)
{
    red = static_cast<std::uint8_t>(colour & 0xFF);
    green = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
    blue = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
}

// Keeps the two label texts as bare pointers until OnInitDialog uses them, so they must live at
// least that long; string literals do.
CObjectDisplayPage::CObjectDisplayPage(const std::string& caption, int templateNumber, const char* visibleText,
                                       int swatchId, const char* listLabel)
    : propsheet::CPropertyPage(caption, templateNumber), m_visibleText(visibleText), m_swatchId(swatchId),
      m_listLabel(listLabel)
{
}

// The pointer leads into m_entries, so it goes stale as soon as an entry is added or erased. The
// upper bound matters because ListNames may append names that have no entry behind them.
CObjectDisplayPage::Entry* CObjectDisplayPage::Selected()
{
    if (!m_list)
        return nullptr;
    const int index = m_list->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size())
        return nullptr;
    return &m_entries[static_cast<std::size_t>(index)];
}

std::vector<std::string> CObjectDisplayPage::ListNames() const
{
    std::vector<std::string> names;
    names.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        names.push_back(e.name);
    return names;
}

// Creates the controls but leaves the object list empty; FillList has to run afterwards.
void CObjectDisplayPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(MakePageLabel(this, m_listLabel));
    m_list = new QComboBox(this);
    m_list->setObjectName(QString::number(IDC_OBJECT_LIST));
    m_list->setMinimumContentsLength(24);
    top->addWidget(m_list, 1);
    m_rename = MakePageButton(this, "Rename", IDC_RENAME);
    m_delete = MakePageButton(this, "Delete", IDC_DELETE);
    top->addWidget(m_rename);
    top->addWidget(m_delete);
    layout->addLayout(top);

    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    m_visible = MakePageCheck(group, m_visibleText, IDC_VISIBLE);
    grid->addWidget(m_visible, 0, 0, 1, 3);
    auto* colourLabel = MakePageLabel(group, "Color", 1222);
    m_swatch = new CStaticColorControl(group);
    m_swatch->setObjectName(QString::number(m_swatchId));
    m_swatch->setMinimumSize(40, 20);
    m_selectColour = MakePageButton(group, "Select Colour...", IDC_SELECT_COLOUR);
    grid->addWidget(colourLabel, 1, 0);
    grid->addWidget(m_swatch, 1, 1);
    grid->addWidget(m_selectColour, 1, 2);
    auto* renderLabel = MakePageLabel(group, "Rendering Method", 1224);
    m_rendering = new QComboBox(group);
    m_rendering->setObjectName(QString::number(IDC_RENDERING));
    FillRenderModes(m_rendering);
    grid->addWidget(renderLabel, 2, 0);
    grid->addWidget(m_rendering, 2, 1, 1, 2);
    auto* transparencyLabel = MakePageLabel(group, "Transparency", 1225);
    auto* zero = MakePageLabel(group, "0 %");
    auto* hundred = MakePageLabel(group, "100%");
    m_transparency = new QSlider(Qt::Horizontal, group);
    m_transparency->setObjectName(QString::number(IDC_TRANSPARENCY));
    m_transparency->setRange(0, 100);
    m_transparency->setTickPosition(QSlider::TicksBelow);
    m_transparency->setTickInterval(10);
    // Steps must be at least 5 to get anywhere, since OnTransparencyMoved rounds to tens: one step
    // of 1 from 50 would give 51 and fall straight back to 50.
    m_transparency->setSingleStep(10);
    m_transparency->setPageStep(100);
    m_transparency->setValue(0);
    grid->addWidget(transparencyLabel, 3, 0);
    auto* slider = new QHBoxLayout;
    slider->addWidget(zero);
    slider->addWidget(m_transparency, 1);
    slider->addWidget(hundred);
    grid->addLayout(slider, 3, 1, 1, 2);
    // Kept so that EnableProperties can grey the labels together with their controls.
    m_labels = {zero, hundred, colourLabel, renderLabel, transparencyLabel};
    layout->addWidget(group);
    AddOwnControls(layout);
    layout->addStretch();

    // The activated and clicked signals come from the user alone, so setting the boxes from code
    // runs no handler. The slider's valueChanged also fires on setValue, which is why ShowEntry
    // and OnTransparencyMoved block it.
    connect(m_list, &QComboBox::activated, this, [this] { OnSelectionChange(); });
    connect(m_rendering, &QComboBox::activated, this, [this] { OnRenderingChange(); });
    connect(m_visible, &QCheckBox::clicked, this, [this] { OnVisibleClicked(); });
    connect(m_selectColour, &QPushButton::clicked, this, [this] { OnSelectColour(); });
    connect(m_transparency, &QSlider::valueChanged, this, [this](int position) { OnTransparencyMoved(position); });
    connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
}

// Names come from ListNames rather than m_entries so that a page's extra list entries appear too.
void CObjectDisplayPage::FillList(int position)
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const std::string& name : ListNames())
        m_list->addItem(QString::fromStdString(name));
    // A combo box picks its first item by itself when filled, so -1 must be set explicitly to
    // leave nothing picked.
    m_list->setCurrentIndex(position >= 0 && position < m_list->count() ? position : -1);
}

// Must not alter the entry it shows. With the slider unblocked, a transparency of 0.25 would be
// set as 25, snapped to 30 and stored as 0.30 just by picking the object.
void CObjectDisplayPage::ShowEntry(const Entry* entry)
{
    const QSignalBlocker blockRendering(m_rendering);
    const QSignalBlocker blockSlider(m_transparency);
    if (!entry) {
        m_rendering->setCurrentIndex(3);
        m_swatch->SetColor(Rgb(0, 0, 0));
        m_visible->setChecked(false);
        m_transparency->setValue(100);
        return;
    }
    // A mode outside 0 to 4 leaves the box blank, while the entry keeps its number until the user
    // picks a mode.
    m_rendering->setCurrentIndex(entry->renderMode >= 0 && entry->renderMode < 5 ? entry->renderMode : -1);
    m_swatch->SetColor(entry->colour);
    m_visible->setChecked(entry->visible != 0);
    // The cast drops the fraction, so 0.375 shows as 37; the slider holds the value within 0 to
    // 100.
    m_transparency->setValue(static_cast<int>(entry->transparency * 100.0f));
}

// Leaves m_list alone, so another object can still be picked while the rest is disabled.
void CObjectDisplayPage::EnableProperties(bool enable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_rename, m_delete, m_visible, m_swatch, m_selectColour,
                                                      m_rendering, m_transparency})
        w->setEnabled(enable);
    for (QLabel* label : m_labels)
        label->setEnabled(enable);
}

void CObjectDisplayPage::OnRenderingChange()
{
    if (Entry* e = Selected())
        e->renderMode = m_rendering->currentIndex();
}

void CObjectDisplayPage::OnVisibleClicked()
{
    if (Entry* e = Selected())
        e->visible = m_visible->isChecked() ? 1 : 0;
}

// The chosen colour comes back through the reference; on cancel neither the swatch nor the entry
// changes.
void CObjectDisplayPage::OnSelectColour()
{
    Entry* e = Selected();
    if (!e)
        return;
    std::uint32_t colour = Rgb(0, 0, 0);
    if (!OptionPagePrompts::Current().ChooseColour(this, colour))
        return;
    m_swatch->SetColor(colour);
    e->colour = colour;
}

// Stores tens of percent as a fraction: position 37 snaps to 40 and is stored as 0.4, position 34
// snaps to 30.
void CObjectDisplayPage::OnTransparencyMoved(int position)
{
    Entry* e = Selected();
    if (!e)
        return;
    const int snapped = SnapTransparency(position);
    if (snapped != position) {
        // Without the block, moving the slider to its snapped place would call this handler again
        // from within itself.
        const QSignalBlocker block(m_transparency);
        m_transparency->setValue(snapped);
    }
    e->transparency = static_cast<float>(snapped) / 100.0f;
}

// An empty result stands for every case in which the name stays, so callers need a single test.
// Nothing is changed here; RenamePicked does the storing.
std::string CObjectDisplayPage::AskNewName(const std::string& prompt, const std::vector<std::string>& namesInUse)
{
    const Entry* e = Selected();
    if (!e)
        return {};
    std::string name = e->name;
    if (!OptionPagePrompts::Current().EnterName(this, name, prompt, namesInUse))
        return {};
    // Made without the blanks at its ends, as every load trims a name.
    name = platform::trimmed(name);
    if (name.empty() || name == e->name)
        return {};
    // Two objects of one name could not be told apart in the lists. The
    // picked one's own name, which may have held blanks, is free for it.
    std::vector<std::string> listed = ListNames();
    // The entry's offset in m_entries serves as its offset in the names, so an override of
    // ListNames must put the entries first and in order.
    listed.erase(listed.begin() + (e - m_entries.data()));
    std::vector<std::string> used = namesInUse;
    // Takes out one occurrence only: if another object bears the same name, that second occurrence
    // stays and still counts as taken.
    if (const auto own = std::find(used.begin(), used.end(), e->name); own != used.end())
        used.erase(own);
    if (NameTaken(listed, name) || NameTaken(used, name))
        return {};
    return name;
}

// A non-empty name proves that Selected() found an entry, so position is a valid index by the time
// it is used.
bool CObjectDisplayPage::RenamePicked(const std::string& prompt, const std::vector<std::string>& namesInUse)
{
    const int position = m_list->currentIndex();
    const std::string name = AskNewName(prompt, namesInUse);
    if (name.empty())
        return false;
    m_entries[static_cast<std::size_t>(position)].name = name;
    m_list->setItemText(position, QString::fromStdString(name));
    m_list->setCurrentIndex(position);
    return true;
}

// Position must be that of an existing entry. Later entries move down one place, and StoreEntries
// pairs by position, so the collection has to lose the same object before the entries are stored.
void CObjectDisplayPage::RemoveEntry(int position)
{
    m_entries.erase(m_entries.begin() + position);
    // Runs after the erase because it reads the names from m_entries. It does not report the new
    // pick, hence the direct call of the handler that follows.
    FillList(m_entries.empty() ? -1 : 0);
    OnSelectionChange();
}
