// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CFigureConeCreateDialog.h"

#include "controls/CSpinButtonCtrl.h"

#include "objects/CCreateConeDialog.h"
#include "objects/ConeLevels.h"
#include "objects/ConePrompts.h"
#include "objects/ConeSet.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "platform/DataExchange.h"
#include "scene/Scene.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// Parent segment of the generated levels while the cone is being designed. ClearPreview deletes it
// by this path, and OnOK renames its children into the cone's own segments.
const char* const kPreview = "?Model/cones/tempcone";

// Returns the pointer it was given with its concrete type, so the constructor can create, name and
// store a control in one expression.
template <typename W>
W* named(W* widget, const char* id)
{
    widget->setObjectName(QString::fromLatin1(id));
    return widget;
}

// Serves the sector list, which shows one decimal: 45.26 appears as 45.3. The value in working is
// not rounded.
QString number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1lf", value);
    return QString::fromLatin1(text);
}

void deleteIfThere(scene::Scene& s, const std::string& path)
{
    // A result of 0 from findSegment means there is no such segment, so nothing is deleted then.
    if (s.findSegment(path) != 0)
        s.deleteSegment(path);
}

// The base outline shows red in the edited polyline's segment while the
// cone is designed.
void drawBase(const std::vector<FPoint3D>& outline)
{
    ViewSettings& view = theViewSettings();
    // Without a scene, a segment key or any points nothing is drawn. The test for an empty outline
    // also guards points.front() further down.
    if (view.sceneInitialised == 0 || view.polygonSegmentKey == 0 || outline.empty())
        return;
    scene::Scene& s = theScene();
    if (!s.openSegmentByKey(view.polygonSegmentKey))
        return;
    // Removes the geometry drawn before, so that repeated calls from Setup and OnGenerate leave
    // one outline and not several on top of each other.
    s.flushContents(".", "geometry");
    std::vector<scene::Point3f> points;
    for (const FPoint3D& p : outline)
        points.push_back({p.x, p.y, p.z});
    // The first point is repeated to close the line: an outline of 4 points is drawn as a polyline
    // of 5.
    points.push_back(points.front());
    s.insertPolyline(points);
    s.setColour("lines=red");
    s.closeSegment();
}

void emptyPolygonSegment()
{
    ViewSettings& view = theViewSettings();
    if (view.sceneInitialised == 0 || view.polygonSegmentKey == 0)
        return;
    theScene().flushContentsByKey(view.polygonSegmentKey, "geometry");
}

} // namespace

// The controls work on one cone, working, which Setup fills. Sectors go into it at once through
// Add and Remove, while the other settings are taken over by ReadValues when Generate or OK runs.
// Generate builds and draws a preview, and OK moves that preview into the cone set. Setup has to
// be called before the window is used.
CFigureConeCreateDialog::CFigureConeCreateDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Figure Cone Generation"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* layout = new QVBoxLayout(this);

    m_list = named(new QTableWidget(0, 3, this), "1523");
    m_list->setHorizontalHeaderLabels({QStringLiteral("Start Azimuth"), QStringLiteral("End Azimuth"),
                                       QStringLiteral("Cone Angle")});
    for (int c = 0; c < 3; ++c)
        m_list->setColumnWidth(c, 98);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows are for reading and selecting; a sector is entered through the three fields below
    // and Add.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    layout->addWidget(m_list);

    auto* sector = new QGridLayout;
    m_startAzimuth = named(new QLineEdit(this), "1524");
    m_endAzimuth = named(new QLineEdit(this), "1526");
    m_coneAngle = named(new QLineEdit(this), "1525");
    sector->addWidget(new QLabel(QStringLiteral("Start Azimuth"), this), 0, 0);
    sector->addWidget(new QLabel(QStringLiteral("End Azimuth"), this), 0, 1);
    sector->addWidget(new QLabel(QStringLiteral("Cone Angle"), this), 0, 2);
    sector->addWidget(m_startAzimuth, 1, 0);
    sector->addWidget(m_endAzimuth, 1, 1);
    sector->addWidget(m_coneAngle, 1, 2);
    auto* add = named(new QPushButton(QStringLiteral("Add"), this), "1003");
    auto* remove = named(new QPushButton(QStringLiteral("Remove"), this), "1004");
    sector->addWidget(add, 1, 3);
    sector->addWidget(remove, 1, 4);
    layout->addLayout(sector);

    auto* bench = new QHBoxLayout;
    bench->addWidget(new QLabel(QStringLiteral("Generate Cone to Bench#"), this));
    m_finishBench = named(new QLineEdit(this), "1528");
    bench->addWidget(m_finishBench);
    m_finishSpin = named(new CSpinButtonCtrl(this), "1529");
    // Ties the spin button to the bench field. Its stepped signal and the end of typing both run
    // OnFinishBenchLeft, so the two routes obey the same range.
    m_finishSpin->SetBuddy(m_finishBench);
    bench->addWidget(m_finishSpin);
    m_startLabel = named(new QLabel(QStringLiteral("(Start Bench is )"), this), "1530");
    bench->addWidget(m_startLabel);
    layout->addLayout(bench);

    auto* direction = new QHBoxLayout;
    m_expand = named(new QRadioButton(QStringLiteral("Expand Cone"), this), "1531");
    m_contract = named(new QRadioButton(QStringLiteral("Contract Cone"), this), "1532");
    // These two radio buttons have the dialog as parent and get a group of their own. The rotation
    // pair is exclusive through its own parent, rampBox.
    auto* directionGroup = new QButtonGroup(this);
    directionGroup->addButton(m_expand);
    directionGroup->addButton(m_contract);
    direction->addWidget(m_expand);
    direction->addWidget(m_contract);
    layout->addLayout(direction);

    m_ramp = named(new QCheckBox(QStringLiteral("Cone has a ramp"), this), "1578");
    layout->addWidget(m_ramp);
    auto* rampBox = new QGroupBox(QStringLiteral("Ramp rotation"), this);
    auto* rotation = new QHBoxLayout(rampBox);
    m_clockwise = named(new QRadioButton(QStringLiteral("Clockwise"), rampBox), "1581");
    m_counterclockwise = named(new QRadioButton(QStringLiteral("Counterclockwise"), rampBox), "1582");
    rotation->addWidget(m_clockwise);
    rotation->addWidget(m_counterclockwise);
    layout->addWidget(rampBox);
    auto* ramp = new QGridLayout;
    m_rampGrade = named(new QLineEdit(this), "1579");
    m_rampWidth = named(new QLineEdit(this), "1580");
    m_wideBench = named(new QLineEdit(this), "1583");
    m_interval = named(new QComboBox(this), "1585");
    // The combo shows 1 to 10, but the cone stores the index: "every 3 bench" is kept as a
    // wideBenchInterval of 2.
    for (int i = 1; i <= 10; ++i)
        m_interval->addItem(QString::number(i));
    m_faceAngle = named(new QLineEdit(this), "1584");
    ramp->addWidget(new QLabel(QStringLiteral("Ramp grade"), this), 0, 0);
    ramp->addWidget(m_rampGrade, 0, 1);
    ramp->addWidget(new QLabel(QStringLiteral("Ramp width"), this), 1, 0);
    ramp->addWidget(m_rampWidth, 1, 1);
    ramp->addWidget(new QLabel(QStringLiteral("Wide bench size"), this), 2, 0);
    ramp->addWidget(m_wideBench, 2, 1);
    auto* every = new QHBoxLayout;
    every->addWidget(new QLabel(QStringLiteral("every"), this));
    every->addWidget(m_interval);
    every->addWidget(new QLabel(QStringLiteral("bench"), this));
    ramp->addLayout(every, 3, 0, 1, 2);
    ramp->addWidget(new QLabel(QStringLiteral("Bench face angle"), this), 4, 0);
    ramp->addWidget(m_faceAngle, 4, 1);
    layout->addLayout(ramp);
    auto* edges = new QHBoxLayout;
    m_crest = named(new QCheckBox(QStringLiteral("Generate Crest"), this), "1586");
    m_toe = named(new QCheckBox(QStringLiteral("Generate Toe"), this), "1587");
    edges->addWidget(m_crest);
    edges->addWidget(m_toe);
    layout->addLayout(edges);

    m_generate = named(new QPushButton(QStringLiteral("Generate"), this), "1533");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The action role neither accepts nor rejects, so Generate leaves the window open and can be
    // pressed again with other values.
    buttons->addButton(m_generate, QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, &CFigureConeCreateDialog::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CFigureConeCreateDialog::OnRemove);
    connect(m_list, &QTableWidget::cellClicked, this, [this](int row, int) { OnSelectRow(row); });
    // The clicked signal does not fire when code sets a check box. ShowValues sets these boxes
    // itself and therefore calls ApplyRampEnabling on its own.
    connect(m_ramp, &QCheckBox::clicked, this, &CFigureConeCreateDialog::ApplyRampEnabling);
    connect(m_crest, &QCheckBox::clicked, this, &CFigureConeCreateDialog::ApplyRampEnabling);
    connect(m_toe, &QCheckBox::clicked, this, &CFigureConeCreateDialog::ApplyRampEnabling);
    connect(m_finishBench, &QLineEdit::editingFinished, this, &CFigureConeCreateDialog::OnFinishBenchLeft);
    connect(m_finishSpin, &CSpinButtonCtrl::stepped, this, &CFigureConeCreateDialog::OnFinishBenchLeft);
    connect(m_generate, &QPushButton::clicked, this, [this] { OnGenerate(); });
    // QDialog::accept is virtual, so this reaches the override here and with it OnOK; the same
    // holds for reject and OnCancel.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Kept as a replaceable function. It passes the cone's name and colour settings by reference,
    // and OnOK keeps the cone if it returns true.
    askProperties = [this](FigureCone& cone, const std::vector<std::string>& others) {
        return CCreateConeDialog::Ask(this, cone.name, cone.colour, cone.colourByTable, others);
    };
}

// The block model counts benches from 0 and this window from 1: indices 0 to 39 appear as benches
// 1 to 40.
std::int32_t CFigureConeCreateDialog::LowestBench() const
{
    return theBlockModel().minIndexZ + 1;
}

std::int32_t CFigureConeCreateDialog::HighestBench() const
{
    return theBlockModel().maxIndexZ + 1;
}

// A modified index that names no cone in the set, such as -1, starts a new cone with the
// template's settings. The start is a 0-based bench, and the outline is taken over by move.
void CFigureConeCreateDialog::Setup(std::int32_t modified, std::int32_t baseIndex, std::vector<FPoint3D> baseOutline,
                                    std::int32_t start)
{
    modifiedCone = modified;
    base = baseIndex;
    m_base = std::move(baseOutline);
    startBench = start;
    const ConeSet& set = theConeSet();
    const bool modifying = modified >= 0 && static_cast<std::size_t>(modified) < set.cones.size();
    const FigureCone& from = modifying ? set.cones[static_cast<std::size_t>(modified)] : set.templateCone;
    // A modified cone is designed on a copy: its name, colour and levels
    // stay until OK.
    working = modifying ? from : FigureCone();
    // The fields are copied one by one so that a new cone gets settings and sectors but no name,
    // levels or tonnages. A new setting that should carry over has to be added to this list.
    if (!modifying) {
        working.name.clear();
        working.startAzimuths = from.startAzimuths;
        working.endAzimuths = from.endAzimuths;
        working.coneAngles = from.coneAngles;
        working.contract = from.contract;
        working.hasRamp = from.hasRamp;
        working.generateCrest = from.generateCrest;
        working.generateToe = from.generateToe;
        working.benchFaceAngle = from.benchFaceAngle;
        working.rampRotation = from.rampRotation;
        working.rampGrade = from.rampGrade;
        working.rampWidth = from.rampWidth;
        working.wideBenchSize = from.wideBenchSize;
        working.wideBenchInterval = from.wideBenchInterval;
        working.colour = from.colour;
        working.colourByTable = from.colourByTable;
    }
    // Stored benches are 0-based, so a finishBench of 19 is shown as 20. For a new cone the value
    // comes from the template.
    m_finishShown = from.finishBench + 1;
    // Bench numbers here are 1-based: the spin runs over the model's benches.
    m_finishSpin->SetRange(LowestBench(), std::max(LowestBench(), HighestBench()));
    m_startLabel->setText(QStringLiteral("(Start Bench is %1)").arg(start + 1));
    // A modified cone opens with its first sector in the fields. The emptiness test comes first,
    // because element 0 is read only when it exists; otherwise the fields show 0.
    const bool showFirst = modifying && !working.startAzimuths.empty();
    m_startAzimuth->setText(platform::formatExchangeNumber(showFirst ? working.startAzimuths[0] : 0.0).c_str());
    m_endAzimuth->setText(platform::formatExchangeNumber(showFirst ? working.endAzimuths[0] : 0.0).c_str());
    m_coneAngle->setText(platform::formatExchangeNumber(showFirst ? working.coneAngles[0] : 0.0).c_str());
    // Until Generate succeeds, OK closes the window without keeping a cone.
    generated = 0;
    selectedRow = -1;
    drawBase(m_base);
    ShowValues();
}

void CFigureConeCreateDialog::ShowValues()
{
    m_finishBench->setText(QString::number(m_finishShown));
    (working.contract == 1 ? m_contract : m_expand)->setChecked(true);
    m_ramp->setChecked(working.hasRamp != 0);
    m_crest->setChecked(working.generateCrest != 0);
    m_toe->setChecked(working.generateToe != 0);
    (working.rampRotation == 1 ? m_counterclockwise : m_clockwise)->setChecked(true);
    m_rampGrade->setText(QString::fromStdString(platform::formatExchangeNumber(working.rampGrade)));
    m_rampWidth->setText(QString::fromStdString(platform::formatExchangeNumber(working.rampWidth)));
    m_wideBench->setText(QString::fromStdString(platform::formatExchangeNumber(working.wideBenchSize)));
    m_faceAngle->setText(QString::fromStdString(platform::formatExchangeNumber(working.benchFaceAngle)));
    // The combo has ten entries, so a stored value outside 0 to 9 is brought to the nearer end.
    m_interval->setCurrentIndex(std::clamp(working.wideBenchInterval, 0, 9));
    FillList();
    // Comes last because it reads the check boxes that were set above.
    ApplyRampEnabling();
}

// The three vectors are parallel: element r of each belongs to row r. The table owns its items,
// and setItem deletes the one it replaces, so a refill does not leak.
void CFigureConeCreateDialog::FillList()
{
    m_list->setRowCount(static_cast<int>(working.startAzimuths.size()));
    for (std::size_t r = 0; r < working.startAzimuths.size(); ++r) {
        const double values[3] = {working.startAzimuths[r], working.endAzimuths[r], working.coneAngles[r]};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(number(values[c]));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            m_list->setItem(static_cast<int>(r), c, item);
        }
    }
}

void CFigureConeCreateDialog::ApplyRampEnabling()
{
    // With a ramp the expand and contract choice is locked, but ReadValues still reads it. The
    // face angle needs a ramp and a crest or toe: a ticked crest without a ramp leaves it
    // disabled.
    const bool ramp = m_ramp->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_wideBench, m_interval, m_rampWidth, m_rampGrade, m_toe,
                                                      m_crest, m_clockwise, m_counterclockwise})
        w->setEnabled(ramp);
    m_expand->setEnabled(!ramp);
    m_contract->setEnabled(!ramp);
    m_faceAngle->setEnabled(ramp && (m_crest->isChecked() || m_toe->isChecked()));
}

void CFigureConeCreateDialog::OnAdd()
{
    double start = 0.0, end = 0.0, angle = 0.0;
    platform::DataExchange exchange;
    // Azimuths are limited to 0 to 360 and the cone angle to 0 to 90. The values land in locals,
    // so a refused entry gives a message and adds no sector.
    exchange.bind(platform::editControl(m_startAzimuth), start, 0.0, 360.0);
    exchange.bind(platform::editControl(m_coneAngle), angle, 0.0, 90.0);
    exchange.bind(platform::editControl(m_endAzimuth), end, 0.0, 360.0);
    std::string message;
    if (!exchange.fromControls(message)) {
        ConePrompts::Current().Message(message);
        return;
    }
    // All three vectors grow together, at the end. Start and end are not compared here, so a
    // sector from 350 to 10 is accepted.
    working.startAzimuths.push_back(start);
    working.endAzimuths.push_back(end);
    working.coneAngles.push_back(angle);
    FillList();
}

void CFigureConeCreateDialog::OnRemove()
{
    if (selectedRow >= 0 && static_cast<std::size_t>(selectedRow) < working.startAzimuths.size()) {
        const auto at = static_cast<std::ptrdiff_t>(selectedRow);
        working.startAzimuths.erase(working.startAzimuths.begin() + at);
        working.endAzimuths.erase(working.endAzimuths.begin() + at);
        working.coneAngles.erase(working.coneAngles.begin() + at);
        // The index would now name the following sector. With -1, pressing Remove again deletes
        // nothing until a row is clicked.
        selectedRow = -1;
    }
    FillList();
}

void CFigureConeCreateDialog::OnSelectRow(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= working.startAzimuths.size()) {
        selectedRow = -1;
        return;
    }
    // Remove acts on this row. The fields receive a copy, so editing them and pressing Add appends
    // a further sector and leaves this one unchanged.
    selectedRow = row;
    const auto r = static_cast<std::size_t>(row);
    m_startAzimuth->setText(QString::fromStdString(platform::formatExchangeNumber(working.startAzimuths[r])));
    m_endAzimuth->setText(QString::fromStdString(platform::formatExchangeNumber(working.endAzimuths[r])));
    m_coneAngle->setText(QString::fromStdString(platform::formatExchangeNumber(working.coneAngles[r])));
}

void CFigureConeCreateDialog::OnFinishBenchLeft()
{
    // Starts from the last accepted bench, which comes back when the text is no number at all.
    std::int32_t shown = m_finishShown;
    if (!platform::parseExchangeNumber(m_finishBench->text().toStdString(), shown)) {
        bool ok = false;
        // A number that the first parse refuses still picks an end of the range: with benches 1 to
        // 40, 1e12 gives 40 if it gets here, and -1e12 gives 1.
        const double typed = m_finishBench->text().trimmed().toDouble(&ok);
        if (ok)
            shown = typed > HighestBench() ? HighestBench() : LowestBench();
    }
    // With benches 1 to 40 an entry of 55 becomes 40. The inner max keeps the upper bound from
    // falling below the lower, which std::clamp does not allow.
    m_finishShown = std::clamp(shown, LowestBench(), std::max(LowestBench(), HighestBench()));
    m_finishBench->setText(QString::number(m_finishShown));
}

// Takes the controls over into working, all or nothing: the numbers go into locals first, and a
// refused one returns false before working is touched. Only the bench field may have been
// corrected by then.
bool CFigureConeCreateDialog::ReadValues()
{
    OnFinishBenchLeft();
    double grade = working.rampGrade, width = working.rampWidth, wide = working.wideBenchSize,
           face = working.benchFaceAngle;
    platform::DataExchange exchange;
    // Grade and width may not be negative. The wide bench size and the face angle are bound
    // without limits.
    exchange.bind(platform::editControl(m_rampGrade), grade, 0.0, 1e37);
    exchange.bind(platform::editControl(m_rampWidth), width, 0.0, 1e37);
    exchange.bind(platform::editControl(m_wideBench), wide);
    exchange.bind(platform::editControl(m_faceAngle), face);
    std::string message;
    if (!exchange.fromControls(message)) {
        ConePrompts::Current().Message(message);
        return false;
    }
    working.contract = m_contract->isChecked() ? 1 : 0;
    working.hasRamp = m_ramp->isChecked() ? 1 : 0;
    working.generateCrest = m_crest->isChecked() ? 1 : 0;
    working.generateToe = m_toe->isChecked() ? 1 : 0;
    working.rampRotation = m_counterclockwise->isChecked() ? 1 : 0;
    // A combo without a selection reports -1, which is stored as 0.
    working.wideBenchInterval = std::max(0, m_interval->currentIndex());
    working.rampGrade = grade;
    working.rampWidth = width;
    working.wideBenchSize = wide;
    working.benchFaceAngle = face;
    return true;
}

void CFigureConeCreateDialog::ClearPreview()
{
    scene::Scene& s = theScene();
    deleteIfThere(s, kPreview);
}

// Checks come first, then the old results are cleared, the template is updated and the levels are
// built and drawn. A true result leaves a preview in the scene and generated at 1, which OnOK
// needs.
bool CFigureConeCreateDialog::OnGenerate()
{
    if (!ReadValues())
        return false;
    ConePrompts& prompts = ConePrompts::Current();
    // The shown bench is 1-based and startBench 0-based: with startBench 11, bench 12 is refused.
    if (m_finishShown == startBench + 1) {
        prompts.Message("The start and finish benches for the cone cannot be the same.\n"
                        "Please chose a different finishing bench for the cone");
        return false;
    }
    if (working.startAzimuths.empty()) {
        prompts.Message("At least one cone angle must be set before generating the cone.");
        return false;
    }
    working.startBench = startBench;
    // Back to the 0-based count, so a shown bench of 20 is stored as 19.
    working.finishBench = m_finishShown - 1;
    if (working.hasRamp != 0 && !ConeRampGradeFits(working)) {
        prompts.Message("The ramp grade is too steep for this cone angle.");
        return false;
    }
    // Figures from an earlier run must not stay with new levels. OnOK has the reserves calculated
    // once the cone is accepted.
    working.totalTonnage = working.oreTonnage = working.wasteTonnage = working.overburdenTonnage = 0.0;
    working.volume = working.coverage = working.specificGravity = 0.0;
    working.levels.clear();
    working.crests.clear();
    working.toes.clear();
    const CompositeModel& composites = theCompositeModel();
    // One zero for each grade of the composite model; a negative count gives an empty vector.
    working.loadedGrades.assign(static_cast<std::size_t>(std::max(0, composites.loadedCount)), 0.0);
    working.calculatedGrades.assign(static_cast<std::size_t>(std::max(0, composites.calculatedCount)), 0.0);

    // The template keeps the settings and sectors, never levels.
    FigureCone& templ = theConeSet().templateCone;
    // The assignment below copies the whole cone, so the template's own name is saved and put
    // back. Because this happens before the corner pick, the settings serve the next cone even
    // when this one is cancelled.
    const std::string keptName = templ.name;
    templ = working;
    templ.name = keptName;
    // The preview of an earlier run has to go first, since that run may have drawn more levels
    // than this one will.
    ClearPreview();

    if (working.hasRamp != 0) {
        std::int32_t corner = 0;
        // A missing pick function, a cancelled pick and an index outside the base outline all end
        // here. The old preview and levels are already gone, so generated must drop to 0 or OK
        // would keep a cone without levels.
        if (!pickCorner || !pickCorner(corner) || corner < 0 ||
            static_cast<std::size_t>(corner) >= m_base.size()) {
            generated = 0; // Escape: nothing to keep
            return false;
        }
        drawBase(m_base);
        BuildRampLevels(working, m_base, corner);
    } else {
        drawBase(m_base);
        BuildConeLevels(working, m_base);
    }

    generated = 1;
    // Level 0 gets the path ending in "/tempcone_0", and so on. The paths have to be set before
    // DrawLevels, and OnOK builds the same names again to find the segments.
    for (std::size_t i = 0; i < working.levels.size(); ++i)
        working.levels[i].segmentPath = std::string(kPreview) + "/tempcone_" + std::to_string(i);
    working.DrawLevels(1234, 0);
    theScene().updateDisplay();
    ShowValues();
    return true;
}

// QDialog::accept is not called: Finish hides and deletes the window, whether or not a cone was
// kept.
void CFigureConeCreateDialog::accept()
{
    OnOK();
}

void CFigureConeCreateDialog::reject()
{
    OnCancel();
}

void CFigureConeCreateDialog::OnOK()
{
    ConeSet& set = theConeSet();
    // Without a generated preview, or with a refused value, the cone set keeps its cones as they
    // are and the window still closes through Finish.
    if (generated == 1 && ReadValues()) {
        std::vector<std::string> others;
        // The names of the other cones go to the properties prompt. The cone being modified is
        // left out, so its present name does not count as taken.
        for (std::size_t i = 0; i < set.cones.size(); ++i)
            if (static_cast<std::int32_t>(i) != modifiedCone)
                others.push_back(set.cones[i].name);
        if (askProperties && askProperties(working, others)) {
            working.CalculateReserves();
            if (working.colourByTable == 1)
                ColourConeFromTable(working);
            const bool modifying = modifiedCone >= 0 && static_cast<std::size_t>(modifiedCone) < set.cones.size();
            // Segment numbers start at 1: modifying the cone at index 2 gives 3, and a new cone
            // beside four others gives 5.
            const std::int32_t n = modifying ? modifiedCone + 1 : static_cast<std::int32_t>(set.cones.size()) + 1;
            scene::Scene& s = theScene();
            // The old drawing of this number is removed first, so the renamed preview levels do
            // not meet segments of the same name.
            deleteIfThere(s, "?Model/cones/cone" + std::to_string(n));
            for (std::size_t i = 0; i < working.levels.size(); ++i) {
                const std::string preview = std::string(kPreview) + "/tempcone_" + std::to_string(i);
                const std::string level = ConeLevelSegment(n, static_cast<std::int32_t>(i));
                if (s.findSegment(preview) != 0)
                    s.renameSegment(preview, level);
                // Set for each level, even when no preview segment was found to rename, because
                // DrawLevels runs next with the final paths.
                working.levels[i].segmentPath = level;
            }
            // Each renamed segment is emptied of the preview's items first.
            working.DrawLevels(n, 100);
            if (modifying)
                set.cones[static_cast<std::size_t>(modifiedCone)] = working;
            else
                set.cones.push_back(working);
        }
    }
    // The count repeats the size of the vector and is refreshed on every way through OnOK.
    set.count = static_cast<std::int32_t>(set.cones.size());
    Finish();
}

void CFigureConeCreateDialog::OnCancel()
{
    Finish();
}

void CFigureConeCreateDialog::Finish()
{
    // On the way from OnOK the levels were renamed out of the preview before this, so an accepted
    // cone is not deleted with it.
    ClearPreview();
    emptyPolygonSegment();
    // Also restores the shading of a cone the modify command drew as lines.
    theViewSettings().UpdateConeSegments();
    theScene().updateDisplay();
    hide();
    // Deletion waits for the event loop, so the slot and the accept or reject call that led here
    // can return first.
    deleteLater();
}
