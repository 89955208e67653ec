// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/profilesheet/CMapPresentation.h"

#include "sections/profilesheet/MapPageControls.h"

#include "project/CProjectSettings.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Builds the page for a section map's layers, scale, units, character height and pattern file, and
// moves those values between the controls and the public members. OnInitDialog creates each input
// control under its number; bindNumbers and exchangeOthers later find the controls by those
// numbers, so both sides have to use the same ones. UpdateData puts a length check in front of the
// exchange when saving. OnBrowse asks m_chooseFile, by default the file dialog here, for a path
// and shows the outcome on the page.
std::string chooseStyleFile(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Open Style File"), QString(),
                       QStringLiteral("Corvane Style Files (*.sty);;All Files (*.*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("sty"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

// The order counts twice: it fills the grid, and exchangeOthers pairs each entry with the member
// at the same index. A layer added or moved here needs the same change in that list.
constexpr std::pair<int, const char*> kLayers[] = {
    {CMapPresentation::IDC_PLOT_BLOCKS, "Plot Blocks"},
    {CMapPresentation::IDC_PLOT_COMPOSITES, "Plot Composites"},
    {CMapPresentation::IDC_PLOT_FIGURES, "Plot Figures"},
    {CMapPresentation::IDC_PLOT_ENVELOPES, "Plot Envelopes"},
    {CMapPresentation::IDC_PLOT_TOPOGRAPHY, "Plot Topographic Profile"},
    {CMapPresentation::IDC_PLOT_LEGEND, "Plot Legend"},
    {CMapPresentation::IDC_PLOT_CONES, "Plot Cones"},
};

} // namespace

CMapPresentation::CMapPresentation() : ExchangePage("Map Presentation", 264), m_chooseFile(&chooseStyleFile)
{
}

void CMapPresentation::OnInitDialog()
{
    using namespace mappage;
    auto* layout = new QVBoxLayout(this);
    auto* layers = new QGroupBox(this);
    auto* layerGrid = new QGridLayout(layers);
    int at = 0;
    for (const auto& [number, text] : kLayers) {
        // Two columns, filled row by row: entry 4, the topographic profile, lands in row 2, column
        // 0.
        layerGrid->addWidget(check(layers, number, text), at / 2, at % 2);
        ++at;
    }
    layout->addWidget(layers);

    auto* scale = new QHBoxLayout;
    scale->addWidget(label(this, "Map Scale     1:"));
    scale->addWidget(lineEdit(this, IDC_MAP_SCALE));
    // Both radio buttons have the page as parent, so Qt keeps them exclusive; exchangeOthers
    // relies on that when it checks or reads just one of them.
    scale->addWidget(radio(this, IDC_IMPERIAL, "Imperial"));
    scale->addWidget(radio(this, IDC_METRIC, "Metric"));
    layout->addLayout(scale);
    auto* height = new QHBoxLayout;
    height->addWidget(label(this, "Height of Characters on Map (inches):"));
    height->addWidget(lineEdit(this, IDC_CHAR_HEIGHT));
    layout->addLayout(height);
    auto* pattern = new QHBoxLayout;
    pattern->addWidget(label(this, "Pattern File"));
    pattern->addWidget(lineEdit(this, IDC_PATTERN_FILE));
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(id(IDC_BROWSE));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CMapPresentation::OnBrowse);
    pattern->addWidget(browse);
    layout->addLayout(pattern);
    layout->addStretch(1);

    // The topographic profile has no meaning in a 2-D model; its value is
    // still kept.
    control(IDC_PLOT_TOPOGRAPHY)->setVisible(theProjectSettings().m_nModelType != 1);
    ExchangePage::OnInitDialog();
}

bool CMapPresentation::UpdateData(bool save)
{
    // A pattern file text of 256 characters passes and one of 257 is refused. The check comes
    // before the base class call, so a refusal leaves the members as they were.
    if (save && isCreated() && !mappage::textsFit(this, {{IDC_PATTERN_FILE, 256}}))
        return false;
    return ExchangePage::UpdateData(save);
}

void CMapPresentation::bindNumbers(platform::DataExchange& exchange)
{
    // The lower limits keep out zero and negative values for both the scale and the character
    // height.
    exchange.bind(edit(IDC_MAP_SCALE), m_dMapScale, 0.01, 1e20);
    exchange.bind(edit(IDC_CHAR_HEIGHT), m_dCharHeight, 0.01, 100.0);
}

void CMapPresentation::exchangeOthers(bool save)
{
    // Same order as kLayers, whose size drives the loop below.
    std::int32_t* members[] = {&m_bPlotBlocks,     &m_bPlotComposites, &m_bPlotFigures, &m_bPlotEnvelopes,
                               &m_bPlotTopography, &m_bPlotLegend,     &m_bPlotCones};
    for (std::size_t i = 0; i < std::size(kLayers); ++i)
        mappage::exchange(save, control<QCheckBox>(kLayers[i].first), *members[i]);
    mappage::exchange(save, control<QLineEdit>(IDC_PATTERN_FILE), m_strPatternFile);
    // Any stored value other than 0 is shown as Metric and reads back as 1.
    if (save)
        m_nUnitSystem = control<QRadioButton>(IDC_IMPERIAL)->isChecked() ? 0 : 1;
    else
        control<QRadioButton>(m_nUnitSystem == 0 ? IDC_IMPERIAL : IDC_METRIC)->setChecked(true);
}

void CMapPresentation::OnBrowse()
{
    // Takes what the user has typed into the members first, because UpdateData(false) at the end
    // rewrites the whole page from them.
    readQuietly();
    const std::string path = m_chooseFile ? m_chooseFile(this) : std::string();
    if (path.empty())
        return;
    m_strPatternFile = path;
    // Opened only to learn whether it can be read; the contents are not used here, and the file
    // closes when the object goes out of scope.
    QFile style(QString::fromStdString(path));
    if (!style.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, QStringLiteral("Quarrix"),
                             QStringLiteral("Error opening file %1").arg(QString::fromStdString(path)));
        m_strPatternFile.clear();
    }
    UpdateData(false);
}
