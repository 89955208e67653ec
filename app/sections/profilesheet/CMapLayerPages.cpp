// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/profilesheet/CMapLayerPages.h"

#include "sections/profilesheet/MapPageControls.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// ---- the family --------------------------------------------------------

void CMapLayerPage::buildEntryControls(QFormLayout* form)
{
    using namespace mappage;
    // The item order is the stored variable type, and applyTypeRule tests the same positions, so
    // new types can only go at the end.
    form->addRow(label(this, "Variable Type"), combo(this, IDC_VARIABLE_TYPE, {"Numeric", "Symbolic", "Character"}));
    form->addRow(label(this, "Row:"), lineEdit(this, IDC_ROW));
    form->addRow(label(this, "Column:"), lineEdit(this, IDC_COLUMN));
    // Connected once the combo has its items, so that filling it does not run applyTypeRule, which
    // needs the decimals controls to exist.
    connect(control<QComboBox>(IDC_VARIABLE_TYPE), &QComboBox::currentIndexChanged, this,
            [this] { applyTypeRule(); });
}

// The page must have created its IDC_FILL check box before calling this, because the connection
// below looks it up. Widgets are created with the page as parent; adding them to the form moves
// them into the group box that owns it.
void CMapLayerPage::addGeneral(QFormLayout* form, const char* outline, const char* alignment)
{
    using namespace mappage;
    form->addRow(label(this, outline), combo(this, IDC_OUTLINE_TABLE, colourTableItems()));
    form->addRow(label(this, alignment), combo(this, IDC_TEXT_ALIGNMENT, {"Horizontal", "Vertical"}));
    connect(control<QCheckBox>(IDC_FILL), &QCheckBox::clicked, this, [this] { applyFillRule(); });
}

// Callers pass the caption's number along with the field's, so that both grey out together.
void CMapLayerPage::enableWithFill(std::initializer_list<int> numbers)
{
    const bool fill = control<QCheckBox>(IDC_FILL)->isChecked();
    for (int number : numbers)
        control(number)->setEnabled(fill);
}

void CMapLayerPage::applyTypeRule()
{
    const int type = control<QComboBox>(IDC_VARIABLE_TYPE)->currentIndex();
    // Anything except symbolic and character counts as a number, including -1 when no type is
    // selected, so the decimals then stay visible.
    const bool number = type != 1 && type != 2;
    control(IDC_DECIMALS)->setVisible(number);
    control(decimalsLabel())->setVisible(number);
}

// Row, column and type are working copies for the selected entry only; storeEntry is the way back,
// and the two must cover the same fields.
void CMapLayerPage::loadEntry(const MapVariablesDef& entry)
{
    CMapVariablePage::loadEntry(entry);
    m_nRow = entry.row;
    m_nColumn = entry.column;
    m_nType = entry.variableType;
}

void CMapLayerPage::storeEntry(MapVariablesDef& entry) const
{
    CMapVariablePage::storeEntry(entry);
    entry.row = m_nRow;
    entry.column = m_nColumn;
    entry.variableType = m_nType;
}

void CMapLayerPage::bindNumbers(platform::DataExchange& exchange)
{
    CMapVariablePage::bindNumbers(exchange);
    // Zero is accepted for row and column, although a new page starts both at 1.
    exchange.bind(edit(IDC_ROW), m_nRow, 0, 50);
    exchange.bind(edit(IDC_COLUMN), m_nColumn, 0, 50);
}

void CMapLayerPage::exchangeOthers(bool save)
{
    using mappage::exchange;
    // The base page's fields are exchanged first, in both directions; derived pages continue the
    // chain by calling this method before adding theirs.
    CMapVariablePage::exchangeOthers(save);
    exchange(save, control<QComboBox>(IDC_VARIABLE_TYPE), m_nType);
    exchange(save, control<QCheckBox>(IDC_FILL), m_bFill);
    exchange(save, control<QComboBox>(IDC_OUTLINE_TABLE), m_nOutlineTable);
    exchange(save, control<QComboBox>(IDC_TEXT_ALIGNMENT), m_nTextAlignment);
}

// ---- "Blocks" ----------------------------------------------------------

CMapBlocks::CMapBlocks() : CMapLayerPage("Blocks", 266, 1379)
{
}

void CMapBlocks::buildGeneral(QVBoxLayout* layout)
{
    using namespace mappage;
    auto* group = new QGroupBox(QStringLiteral("General Block Plot Parameters"), this);
    auto* form = new QFormLayout(group);
    form->addRow(check(group, IDC_FILL, "Block Filling Option"));
    form->addRow(label(group, "Hatch Pattern Spacing", IDC_HATCH_LABEL), lineEdit(group, IDC_HATCH_SPACING));
    auto* scale = new QHBoxLayout;
    scale->addWidget(lineEdit(group, IDC_PLOT_SCALE));
    auto* spin = new QWidget(group);
    spin->setObjectName(id(IDC_PLOT_SCALE_SPIN));
    auto* arrows = new QVBoxLayout(spin);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    // Two small arrow buttons stacked beside the edit serve as a spin control: up steps by 1, down
    // by -1. The handler captures its step by value, as the loop variables are gone when a click
    // arrives.
    for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(spin);
        button->setArrowType(arrow);
        const int step = delta; // clang 14 cannot capture a structured binding
        // Holding an arrow down repeats the click, so the scale keeps moving until the button is
        // released.
        button->setAutoRepeat(true);
        connect(button, &QToolButton::clicked, this, [this, step] { StepPlotScale(step); });
        arrows->addWidget(button);
    }
    scale->addWidget(spin);
    form->addRow(label(group, "Block Plot Scale (%)"), scale);
    layout->addWidget(group);
    // Comes after the fill check box has been created above, which addGeneral needs for its
    // connection.
    addGeneral(form, "Colour Table  Controlling Block Outline", "Block Text Alignment");
}

// Works on the edit's text, not on m_nPlotScale, which follows at the next exchange. With a range
// of 50 to 100, 75 steps up to 76, 100 stays at 100, and a typed 20 becomes 21 and is then raised
// to 50. If the text is not a number, no step is added.
void CMapBlocks::StepPlotScale(int step)
{
    auto* scale = control<QLineEdit>(IDC_PLOT_SCALE);
    std::int32_t value = m_nSpinMin;
    if (platform::parseExchangeNumber(scale->text().toStdString(), value))
        value += step;
    value = std::clamp(value, m_nSpinMin, m_nSpinMax);
    scale->setText(QString::fromStdString(platform::formatExchangeNumber(value)));
}

// Replaces the initial spin range of 0 to 100. The limits repeat those bindNumbers sets for the
// plot scale; change both together, or the arrows could reach a value that the exchange does not
// accept.
void CMapBlocks::afterLoad()
{
    m_nSpinMin = 50;
    m_nSpinMax = 100;
}

void CMapBlocks::applyFillRule()
{
    enableWithFill({IDC_HATCH_SPACING, IDC_HATCH_LABEL});
}

void CMapBlocks::bindNumbers(platform::DataExchange& exchange)
{
    CMapLayerPage::bindNumbers(exchange);
    exchange.bind(edit(IDC_HATCH_SPACING), m_dHatchSpacing, 0.01, 10.0);
    exchange.bind(edit(IDC_PLOT_SCALE), m_nPlotScale, 50, 100);
}

// ---- "Figures" and "Cones" -------------------------------------------------

CMapHatchLayerPage::CMapHatchLayerPage(Texts texts)
    : CMapLayerPage(texts.caption, texts.templateNumber, 1380), m_texts(std::move(texts))
{
}

// Figures and cones share this layout; all that differs comes from m_texts, including the pattern
// list. The fill check box is again made before addGeneral is called.
void CMapHatchLayerPage::buildGeneral(QVBoxLayout* layout)
{
    using namespace mappage;
    auto* group = new QGroupBox(QString::fromLatin1(m_texts.group), this);
    auto* form = new QFormLayout(group);
    form->addRow(check(group, IDC_FILL, m_texts.fill));
    form->addRow(label(group, "Hatch Pattern", IDC_HATCH_LABEL), combo(group, IDC_PATTERN, m_texts.patterns));
    form->addRow(label(group, m_texts.textSize), lineEdit(group, IDC_TEXT_SIZE));
    layout->addWidget(group);
    addGeneral(form, m_texts.outline, m_texts.alignment);
}

void CMapHatchLayerPage::afterLoad()
{
    if (m_dTextSize <= 0.01)
        m_dTextSize = 0.01;
}

void CMapHatchLayerPage::applyFillRule()
{
    enableWithFill({IDC_PATTERN, IDC_HATCH_LABEL});
}

void CMapHatchLayerPage::bindNumbers(platform::DataExchange& exchange)
{
    CMapLayerPage::bindNumbers(exchange);
    exchange.bind(edit(IDC_TEXT_SIZE), m_dTextSize, 0.01, 100.0);
}

void CMapHatchLayerPage::exchangeOthers(bool save)
{
    CMapLayerPage::exchangeOthers(save);
    // The exchanged number is the position in the page's own pattern list, so the same value names
    // different patterns for figures and cones.
    mappage::exchange(save, control<QComboBox>(IDC_PATTERN), m_nPattern);
}

// The order of the pattern names fixes the meaning of m_nPattern: 0 is "Brick", 10 "Solid Fill"
// and 19 "Octogons". Inserting or sorting names would change what existing settings select.
CMapFiguresPage::CMapFiguresPage()
    : CMapHatchLayerPage({"Figures", 271, "General Figure Plot Parameters", "Figure Filling Option",
                          "Colour Table Controlling Figure Outline", "Figure Text Alignment", "Figure Text Size",
                          {"Brick", "L-Dash Brick", "Slanted Brick", "Short Dash", "Dots", "Circles", "S-Dash Brick",
                           "Crosses", "Triangles", "Angled Grid", "Solid Fill", "Hollow", "Dash", "Long Dash", "Lines",
                           "Diagonals", "Grid", "T-Dash", "Squares", "Octogons"}})
{
}

namespace {

// Names count from 1 but list positions from 0, so m_nPattern 0 is "Pattern 1" and 19 is "Pattern
// 20".
QStringList numberedPatterns()
{
    QStringList names;
    for (int i = 1; i <= 20; ++i)
        names << QStringLiteral("Pattern %1").arg(i);
    return names;
}

} // namespace

// Offers twenty patterns, as the figures page does, but by number instead of by name.
CMapConesPage::CMapConesPage()
    : CMapHatchLayerPage({"Cones", 301, "General Cone Plot Parameters", "Cone Filling Option",
                          "Colour Table Controlling Cone Outline", "Cone Text Alignment", "Cone Text Size",
                          numberedPatterns()})
{
}
