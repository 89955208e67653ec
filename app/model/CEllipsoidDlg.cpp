// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEllipsoidDlg.h"

#include "controls/TrimmedName.h"

#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/EllipsoidFollowers.h"
#include "model/PageControls.h"

#include "objects/Figure.h"
#include "view/ProcessScene.h"

#include "project/CProjectSettings.h"
#include "project/RedrawRequests.h"

#include "scene/Scene.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {

// Edits the search ellipsoids in a modeless window and previews the shape in the scene as the
// fields change. The work is done on m_ellipsoids, a copy made by OnInitDialog, and OK alone
// writes it back to the settings. Entry k of m_ellipsoids, entry k of m_origins and row k of the
// name box belong together and must change together. ReadFields takes the edits into the members
// and Redraw previews them; ShowFields goes the other way, with g_showing set so that the change
// handlers stay out. In a two-dimensional project the minor radius follows the intermediate one.
bool twoDimensional()
{
    return theProjectSettings().m_nModelType == 1;
}

// Set while the dialog writes its own edits, whose change handlers must not
// read them back half done.
class Showing {
public:
    // The former value is kept and put back, so a guard inside another one does not clear the flag
    // too early.
    explicit Showing(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Showing() { m_flag = m_was; }
    // A copy would restore the flag a second time, at the end of its own life.
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

// The flag belongs to the file, not to one dialog, so it holds back the handlers of every open
// instance.
bool g_showing = false;

} // namespace

CEllipsoidDlg::CEllipsoidDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Search Ellipsoid Parameters"));
    setObjectName(QStringLiteral("175"));
    // Qt deletes the window when it closes, so it has to be created with new, and pointers to it
    // are stale afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* layout = new QVBoxLayout(this);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(MakePageLabel(this, "Name"));
    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("1216"));
    m_names->setEditable(true);
    m_names->setInsertPolicy(QComboBox::NoInsert);
    nameRow->addWidget(m_names, 1);
    layout->addLayout(nameRow);

    auto* radius = new QGroupBox(QStringLiteral("Radius"), this);
    auto* radiusGrid = new QGridLayout(radius);
    const char* radiusLabels[3] = {"Major Axis", "Intermediate Axis", "Minor Axis"};
    const int radiusLabelIds[3] = {0, 1396, 1419};
    for (int k = 0; k < 3; ++k) {
        QLabel* label = MakePageLabel(this, radiusLabels[k], radiusLabelIds[k]);
        // This label is kept because OnInitDialog hides it together with its edit in a
        // two-dimensional project.
        if (k == 2)
            m_minorLabel = label;
        m_radiusEdit[k] = MakePageEdit(this, 1143 + k);
        // A refused entry is named by its label.
        m_radiusEdit[k]->setAccessibleName(QString::fromUtf8(radiusLabels[k]));
        radiusGrid->addWidget(label, k, 0);
        radiusGrid->addWidget(m_radiusEdit[k], k, 1);
    }
    layout->addWidget(radius);

    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* angleGrid = new QGridLayout(orientation);
    m_azimuthEdit = MakePageEdit(this, 1146);
    m_dipEdit = MakePageEdit(this, 1147);
    m_spinEdit = MakePageEdit(this, 1148);
    m_azimuthEdit->setAccessibleName(QStringLiteral("Azimuth"));
    m_dipEdit->setAccessibleName(QStringLiteral("Dip"));
    m_spinEdit->setAccessibleName(QStringLiteral("Spin"));
    m_dipLabel = MakePageLabel(this, "Dip", 1397);
    m_spinLabel = MakePageLabel(this, "Spin", 1420);
    angleGrid->addWidget(MakePageLabel(this, "Azimuth"), 0, 0);
    angleGrid->addWidget(m_azimuthEdit, 0, 1);
    angleGrid->addWidget(m_dipLabel, 1, 0);
    angleGrid->addWidget(m_dipEdit, 1, 1);
    angleGrid->addWidget(m_spinLabel, 2, 0);
    angleGrid->addWidget(m_spinEdit, 2, 1);
    layout->addWidget(orientation);

    auto* centre = new QGridLayout;
    m_inView = new QRadioButton(QStringLiteral("Centre In View"), this);
    m_inView->setObjectName(QStringLiteral("1238"));
    m_onBlock = new QRadioButton(QStringLiteral("Centre On Block (IX,IY,IZ)"), this);
    m_onBlock->setObjectName(QStringLiteral("1237"));
    centre->addWidget(m_inView, 0, 0, 1, 3);
    centre->addWidget(m_onBlock, 1, 0, 1, 3);
    const int blockIds[3] = {1239, 1242, 1243};
    for (int a = 0; a < 3; ++a) {
        m_blockEdit[a] = MakePageEdit(this, blockIds[a]);
        // The index picks one letter of the text: axis 1 gives "Centre On Block IY".
        m_blockEdit[a]->setAccessibleName(QStringLiteral("Centre On Block I") + QLatin1Char("XYZ"[a]));
        centre->addWidget(m_blockEdit[a], 2, a);
    }
    layout->addLayout(centre);

    auto* buttons = new QHBoxLayout;
    QPushButton* add = MakePageButton(this, "Add/Update", 1003);
    QPushButton* remove = MakePageButton(this, "Remove", 1004);
    QPushButton* apply = MakePageButton(this, "Apply", 50);
    // Enter in a field stores and previews the ellipsoid instead of closing the window. OK and
    // Cancel lose autoDefault below, or they would take over the default role on getting the
    // focus.
    apply->setDefault(true);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(apply);
    layout->addLayout(buttons);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    for (QAbstractButton* b : box->buttons())
        if (auto* push = qobject_cast<QPushButton*>(b))
            push->setAutoDefault(false);
    layout->addWidget(box);

    // textChanged also fires when code writes an edit, so these handlers test g_showing.
    for (int k = 0; k < 3; ++k)
        connect(m_radiusEdit[k], &QLineEdit::textChanged, this, [this, k] { OnRadiusChanged(k); });
    connect(m_azimuthEdit, &QLineEdit::textChanged, this, [this] { OnAzimuthChanged(); });
    connect(m_dipEdit, &QLineEdit::textChanged, this, [this] { OnAngleChanged(m_dipEdit); });
    connect(m_spinEdit, &QLineEdit::textChanged, this, [this] { OnAngleChanged(m_spinEdit); });
    // The block indices wait until the entry is finished, because the handler corrects the number
    // and would disturb one still being typed.
    for (int a = 0; a < 3; ++a)
        connect(m_blockEdit[a], &QLineEdit::editingFinished, this, [this, a] { OnBlockIndexDone(a); });
    // clicked and activated come from the user, not from setChecked or setCurrentIndex, so
    // ShowFields does not set off these handlers.
    connect(m_onBlock, &QRadioButton::clicked, this, [this] { OnCentreOnBlock(); });
    connect(m_inView, &QRadioButton::clicked, this, [this] { OnCentreInView(); });
    connect(m_names, &QComboBox::activated, this, [this] { OnNameSelected(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAddUpdate(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(box, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(box, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
}

void CEllipsoidDlg::OnInitDialog()
{
    const CEstimationSettings& s = theEstimationSettings();
    m_ellipsoids = s.m_ellipsoids;
    m_openedNames = EllipsoidNames(m_ellipsoids);
    m_origins.clear();
    // Each ellipsoid remembers its position in the opened list. If the second of three is removed
    // and a new one added, the origins become 0, 2 and kGone.
    for (std::size_t k = 0; k < m_ellipsoids.size(); ++k)
        m_origins.push_back(static_cast<std::int32_t>(k));
    m_current = std::clamp<std::int32_t>(s.m_ellipsoidIndex, 0, static_cast<std::int32_t>(m_ellipsoids.size()) - 1);
    if (!m_ellipsoids.empty())
        LoadShape(m_ellipsoids[static_cast<std::size_t>(m_current)]);
    {
        Showing showing(g_showing);
        for (const Ellipsoid& e : m_ellipsoids)
            m_names->addItem(QString::fromStdString(e.name));
    }
    TakeViewCentre();
    const BlockModel& m = theBlockModel();
    // The dialog counts blocks from one above the model's index: a lowest index of 0 is shown as
    // 1.
    m_block[0] = m.minIndexX + 1;
    m_block[1] = m.minIndexY + 1;
    m_block[2] = m.minIndexZ + 1;
    m_centreChoice = 0;
    const bool twoD = twoDimensional();
    m_onBlock->setText(twoD ? QStringLiteral("Centre On Block (IX,IY)") : QStringLiteral("Centre On Block (IX,IY,IZ)"));
    // The hidden edits stay bound, so ReadFields still reads them and they must hold numbers
    // within their ranges.
    for (QWidget* w : std::initializer_list<QWidget*>{m_blockEdit[2], m_minorLabel, m_radiusEdit[2], m_dipLabel,
                                                      m_dipEdit, m_spinLabel, m_spinEdit})
        w->setVisible(!twoD);
    ShowFields();
    {
        Showing showing(g_showing);
        m_names->setCurrentIndex(m_ellipsoids.empty() ? -1 : m_current);
    }
    Redraw();
}

// One table of bindings serves reading and showing, so a field has the same member and range both
// ways.
void CEllipsoidDlg::Bind(platform::DataExchange& exchange, bool quiet)
{
    auto control = [quiet](QLineEdit* edit) {
        platform::DataExchange::Control c = platform::editControl(edit);
        // For reading while the user types: half an entry is normal then, and must not be reported
        // as refused.
        if (quiet)
            c.refuse = nullptr;
        return c;
    };
    exchange.bind(control(m_azimuthEdit), m_azimuth, 0.0, 360.0);
    exchange.bind(control(m_dipEdit), m_dip, -90.0, 90.0);
    exchange.bind(control(m_spinEdit), m_spin, -180.0, 360.0);
    double* radii[3] = {&m_major, &m_intermediate, &m_minor};
    for (int k = 0; k < 3; ++k)
        exchange.bind(control(m_radiusEdit[k]), *radii[k], 0.0, 1e10);
    // The limits here are wide on purpose of the exchange; OnBlockIndexDone pulls an index into
    // the model's own range instead of refusing it.
    for (int a = 0; a < 3; ++a)
        exchange.bind(control(m_blockEdit[a]), m_block[a], 0, std::numeric_limits<std::int32_t>::max());
}

bool CEllipsoidDlg::ReadFields(bool quiet)
{
    platform::DataExchange exchange;
    Bind(exchange, quiet);
    // The choice of centre is taken even if one of the edits is refused afterwards.
    m_centreChoice = m_onBlock->isChecked() ? 1 : 0;
    if (quiet) {
        // The text of the refusal is dropped; the caller just learns that the fields cannot be
        // used yet.
        std::string message;
        return exchange.fromControls(message);
    }
    return ExchangeFromControls(this, exchange);
}

void CEllipsoidDlg::ShowFields()
{
    // Writing the edits fires textChanged; without the guard, a handler would read the fields back
    // while some still hold old values.
    Showing showing(g_showing);
    platform::DataExchange exchange;
    Bind(exchange);
    exchange.toControls();
    (m_centreChoice == 1 ? m_onBlock : m_inView)->setChecked(true);
}

void CEllipsoidDlg::Redraw()
{
    GetRedrawRequests().ShowEllipsoid(m_major, m_intermediate, m_minor, m_azimuth, m_dip, m_spin, m_centre[0],
                                      m_centre[1], m_centre[2]);
}

void CEllipsoidDlg::ClearPreview()
{
    // With no initialised scene there is no preview to remove, and theScene is not asked for.
    if (GetRedrawRequests().Segments().sceneInitialised == 0)
        return;
    // The view draws itself again without the preview, as it was before.
    scene::Scene& s = theScene();
    s.flushContents("?Model/Ellipsoid", "everything");
    s.updateDisplay();
}

void CEllipsoidDlg::OnRadiusChanged(int which)
{
    // The fields are read together, so an unfinished entry in any of them holds the preview back.
    if (g_showing || !ReadFields(true))
        return;
    // The minor edit is hidden here and has to follow the intermediate one. The guard keeps its
    // own change handler from running inside this one.
    if (which == 1 && twoDimensional()) {
        m_minor = m_intermediate;
        Showing showing(g_showing);
        m_radiusEdit[2]->setText(m_radiusEdit[1]->text());
    }
    const double radii[3] = {m_major, m_intermediate, m_minor};
    // A radius of 0 is within the bound range but draws nothing: on the way to "0.5" the preview
    // waits until the 5 is typed.
    if (radii[which] > 0.0)
        Redraw();
}

void CEllipsoidDlg::OnAzimuthChanged()
{
    if (g_showing || !ReadFields(true))
        return;
    Redraw();
}

void CEllipsoidDlg::OnAngleChanged(QLineEdit* edit)
{
    // A minus sign on its way to a number.
    if (g_showing || edit->text().trimmed() == QStringLiteral("-"))
        return;
    if (ReadFields(true))
        Redraw();
}

void CEllipsoidDlg::CentreFromBlock()
{
    const BlockModel& m = theBlockModel();
    const std::array<double, 3> offset = FigureSceneOrigin();
    const double size[3] = {m.blockSizeX, m.blockSizeY, m.blockSizeZ};
    const double origin[3] = {m.originX, m.originY, m.originZ};
    // Block 1 lies on the origin itself. With block 3, size 10, origin 100 and offset 50, the
    // centre is 2 * 10 + 100 - 50 = 70.
    for (int a = 0; a < 3; ++a)
        m_centre[a] = (m_block[a] - 1) * size[a] + origin[a] - offset[static_cast<std::size_t>(a)];
}

void CEllipsoidDlg::OnBlockIndexDone(int axis)
{
    if (g_showing || !ReadFields(false))
        return;
    const BlockModel& m = theBlockModel();
    const std::int32_t low[3] = {m.minIndexX, m.minIndexY, m.minIndexZ};
    const std::int32_t high[3] = {m.maxIndexX, m.maxIndexY, m.maxIndexZ};
    // With model indices 0 to 9 the entry must lie in 1 to 10, so 15 becomes 10 and 0 becomes 1.
    // The max keeps the upper limit from falling below the lower one, which std::clamp does not
    // allow.
    m_block[axis] = std::clamp(m_block[axis], low[axis] + 1, std::max(low[axis], high[axis]) + 1);
    CentreFromBlock();
    ShowFields();
    if (m_centreChoice == 1)
        Redraw();
}

void CEllipsoidDlg::OnCentreOnBlock()
{
    // The edits are read before ShowFields writes them; otherwise the old members would replace
    // what was typed.
    if (!ReadFields(false))
        return;
    m_centreChoice = 1;
    CentreFromBlock();
    ShowFields();
    Redraw();
}

void CEllipsoidDlg::TakeViewCentre()
{
    m_centreChoice = 0;
    // Without an initialised scene the centre stays at 0, 0, 0.
    scene::Point3 target{};
    if (GetRedrawRequests().Segments().sceneInitialised != 0)
        target = theScene().cameraOf("?Picture").target;
    m_centre[0] = target.x;
    m_centre[1] = target.y;
    m_centre[2] = target.z;
}

void CEllipsoidDlg::OnCentreInView()
{
    if (!ReadFields(false))
        return;
    TakeViewCentre();
    ShowFields();
    Redraw();
}

// Fills the members alone; the callers follow with ShowFields to bring the shape into the edits.
void CEllipsoidDlg::LoadShape(const Ellipsoid& e)
{
    m_major = e.majorAxis;
    m_intermediate = e.medianAxis;
    m_minor = e.minorAxis;
    m_azimuth = e.azimuth;
    m_dip = e.dip;
    m_spin = e.spin;
}

void CEllipsoidDlg::OnNameSelected()
{
    const int s = m_names->currentIndex();
    if (g_showing || s < 0 || static_cast<std::size_t>(s) >= m_ellipsoids.size())
        return;
    // The shape of the chosen ellipsoid replaces the fields, so values typed but not stored with
    // Add/Update are lost.
    LoadShape(m_ellipsoids[static_cast<std::size_t>(s)]);
    ShowFields();
    Redraw();
}

// Sorts the radii from largest to smallest; the angles stay as typed. From 5, 20, 10 the first
// step makes 20, 5, 10, the second changes nothing and the third gives 20, 10, 5. With two
// dimensions, just the first two are sorted and the minor one copies the intermediate.
void CEllipsoidDlg::OrderRadii()
{
    if (twoDimensional()) {
        if (m_major < m_intermediate)
            std::swap(m_major, m_intermediate);
        m_minor = m_intermediate;
    } else {
        if (m_major < m_intermediate)
            std::swap(m_major, m_intermediate);
        if (m_major < m_minor)
            std::swap(m_major, m_minor);
        if (m_intermediate < m_minor)
            std::swap(m_intermediate, m_minor);
    }
    ShowFields();
}

// The bindings let 0 through, so it is refused here. OrderRadii has to run first: in a
// two-dimensional project it replaces the hidden minor radius, which the user could not correct.
bool CEllipsoidDlg::RadiiUsable()
{
    if (m_major > 0.0 && m_intermediate > 0.0 && m_minor > 0.0)
        return true;
    ShowPageMessage(this, QStringLiteral("Each radius of the ellipsoid must be greater than 0."));
    return false;
}

Ellipsoid CEllipsoidDlg::FromFields() const
{
    Ellipsoid e;
    // Trimmed the same way as in FindName, so spaces around a typed name do not make a second
    // ellipsoid.
    e.name = TrimmedName(m_names->currentText()).toStdString();
    e.majorAxis = m_major;
    e.medianAxis = m_intermediate;
    e.minorAxis = twoDimensional() ? m_intermediate : m_minor;
    e.azimuth = m_azimuth;
    e.dip = m_dip;
    e.spin = m_spin;
    return e;
}

// Expects a name already trimmed and returns the first row that equals it, case included, or -1.
// The row is also the index into m_ellipsoids.
int CEllipsoidDlg::FindName(const QString& name) const
{
    for (int i = 0; i < m_names->count(); ++i)
        if (TrimmedName(m_names->itemText(i)) == name)
            return i;
    return -1;
}

// Stores the fields in the working copy under the typed name. The result tells OnApply whether to
// go on; false means that an entry, the name or a radius was refused.
bool CEllipsoidDlg::OnAddUpdate()
{
    if (!ReadFields(false))
        return false;
    OrderRadii();
    const QString name = TrimmedName(m_names->currentText());
    if (name.isEmpty()) {
        ShowPageMessage(this, QStringLiteral("You must enter a name for the Ellipsoid"));
        return false;
    }
    if (!RadiiUsable())
        return false;
    const Ellipsoid e = FromFields();
    const int at = FindName(name);
    if (at >= 0 && static_cast<std::size_t>(at) < m_ellipsoids.size()) {
        // The entry in m_origins stays as it is, so a changed shape still counts as the ellipsoid
        // that was opened.
        m_ellipsoids[static_cast<std::size_t>(at)] = e;
    } else {
        m_ellipsoids.push_back(e);
        // A new ellipsoid has no place in the opened list, and its mark must be added along with
        // it to keep the lists in step.
        m_origins.push_back(ListChange::kGone);
        Showing showing(g_showing);
        m_names->addItem(name);
        m_names->setCurrentIndex(m_names->count() - 1);
    }
    ShowFields();
    return true;
}

void CEllipsoidDlg::OnRemove()
{
    const std::string name = TrimmedName(m_names->currentText()).toStdString();
    const auto found = std::find_if(m_ellipsoids.begin(), m_ellipsoids.end(),
                                    [&name](const Ellipsoid& e) { return e.name == name; });
    if (found == m_ellipsoids.end())
        return;
    // The estimator and the classification need an ellipsoid to search in.
    if (m_ellipsoids.size() == 1) {
        ShowPageMessage(this, QStringLiteral("The last ellipsoid cannot be removed."));
        return;
    }
    // The position is worked out before erase makes the iterator invalid; the same number then
    // serves all three lists.
    const auto p = static_cast<std::int32_t>(found - m_ellipsoids.begin());
    m_ellipsoids.erase(found);
    m_origins.erase(m_origins.begin() + p);
    {
        Showing showing(g_showing);
        m_names->removeItem(p);
    }
    // The box now names another ellipsoid: the fields show its shape, or
    // Apply and OK would store the removed one's under its name.
    const int shown = m_names->currentIndex();
    if (shown >= 0 && static_cast<std::size_t>(shown) < m_ellipsoids.size()) {
        Showing showing(g_showing);
        // The typed name can differ from that of the current row, so the text is written again to
        // match the shape loaded next.
        m_names->setEditText(m_names->itemText(shown));
        LoadShape(m_ellipsoids[static_cast<std::size_t>(shown)]);
    }
    ShowFields();
    Redraw();
}

void CEllipsoidDlg::OnApply()
{
    if (!OnAddUpdate())
        return;
    // Either handler reads the fields again, sets the centre and redraws. For a centre in view
    // this takes the camera's target afresh, so Apply follows a view that has moved.
    if (m_centreChoice == 1)
        OnCentreOnBlock();
    else
        OnCentreInView();
}

void CEllipsoidDlg::OnOK()
{
    if (!ReadFields(false))
        return;
    OrderRadii();
    const QString name = TrimmedName(m_names->currentText());
    // With no name the fields are not stored, but the additions and removals made before are still
    // saved below.
    if (!name.isEmpty()) {
        if (!RadiiUsable())
            return;
        const Ellipsoid e = FromFields();
        const auto found = std::find_if(m_ellipsoids.begin(), m_ellipsoids.end(),
                                        [&e](const Ellipsoid& x) { return x.name == e.name; });
        const QString question = found != m_ellipsoids.end() ? QStringLiteral("Save changes to ellipsoid %1")
                                                              : QStringLiteral("Add new ellipsoid %1");
        // Answering No leaves out the fields alone; OK goes on and saves the rest of the list.
        if (QMessageBox::question(this, QStringLiteral("Quarrix"), question.arg(name),
                                  QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            if (found != m_ellipsoids.end()) {
                *found = e;
            } else {
                m_ellipsoids.push_back(e);
                m_origins.push_back(ListChange::kGone);
            }
        }
    }
    ClearPreview();
    // The window is the only one that edits the list, and it closes when
    // another project comes in: the list is still the one it opened.
    const ListChange change = ListChange::FromOrigins(m_openedNames, EllipsoidNames(m_ellipsoids), m_origins);
    theEstimationSettings().m_ellipsoids = m_ellipsoids;
    const ClearedChoices cleared = FollowEllipsoidList(change);
    // The callback is optional; the followers have been updated by now whether or not one is set.
    if (m_onStored)
        m_onStored(cleared.Told("Ellipsoids", "removed"));
    QDialog::accept();
    close();
}

void CEllipsoidDlg::OnCancel()
{
    // The working copy goes away with the window, and with it whatever Add/Update, Remove or Apply
    // changed in the list.
    ClearPreview();
    QDialog::reject();
    close();
}
