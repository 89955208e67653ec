// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/CGenSectionMaps.h"

#include "objects/PlaneGeometry.h"
#include "sections/HatchFill.h"
#include "sections/MapProfileDef.h"
#include "sections/SectionMapWriter.h"
#include "shell/CMainFrame.h"
#include "shell/CMessageDlg.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "project/UserBreak.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// Collects the choices for a run of section maps in a dialog and then drives the writer with them.
// OnGenerateSectionMaps loads the document's stored choices into m_settings, OnInitDialog puts
// them into the controls, and accept copies the controls back into the dialog's members, which are
// read after exec. The run itself depends on process-wide state: the writer's prompt target, the
// project folder and the user-break flag. The prompt target is put back and the flag cleared when
// the run ends, so a new way out of that function has to do both as well.
struct RowIds {
    const char* title;
    int check, from, to, fromSpin, toSpin;
};
// The position in this table is also the index into m_rows and m_settings.ranges and the argument
// of RangeLimit. Reordering the rows here alone would attach a title to another range's numbers.
const RowIds kRows[6] = {
    {"Plan", 1349, 1087, 1352, 1088, 1353},       {"Reverse Plan", 1355, 1081, 1075, 1082, 1076},
    {"East-West", 1350, 1089, 1070, 1090, 1072},  {"West-East", 1356, 1083, 1077, 1084, 1078},
    {"North-South", 1351, 1091, 1073, 1092, 1074}, {"South-North", 1357, 1085, 1079, 1086, 1080},
};

// Turns a control number into the object name by which the control can be looked up.
QString id(int n)
{
    return QString::number(n);
}

} // namespace

// Builds and connects the controls but gives them no values; OnInitDialog does that.
// UpdateControls reads widgets created near the end of this constructor, so nothing here may
// toggle a box or change the folder text earlier.
CGenSectionMaps::CGenSectionMaps(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Generate Section Maps"));
    auto* layout = new QVBoxLayout(this);

    auto* planar = new QGroupBox(QStringLiteral("Planar Sections"), this);
    m_planarGroup = planar;
    auto* grid = new QGridLayout(planar);
    for (int i = 0; i < 6; ++i) {
        Row& row = m_rows[static_cast<std::size_t>(i)];
        row.check = new QCheckBox(QString::fromLatin1(kRows[i].title), planar);
        row.check->setObjectName(id(kRows[i].check));
        row.from = new QSpinBox(planar);
        row.from->setObjectName(id(kRows[i].from));
        auto* toLabel = new QLabel(QStringLiteral("To:"), planar);
        row.toLabel = toLabel;
        row.to = new QSpinBox(planar);
        row.to->setObjectName(id(kRows[i].to));
        grid->addWidget(row.check, i, 0);
        grid->addWidget(row.from, i, 1);
        grid->addWidget(toLabel, i, 2);
        grid->addWidget(row.to, i, 3);
        connect(row.check, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    }
    layout->addWidget(planar);

    layout->addWidget(new QLabel(QStringLiteral("User Defined Sections"), this));
    m_sections = new QListWidget(this);
    m_sections->setObjectName(id(1036));
    // With sorting on, rows follow the names and not the order in which they were offered; accept
    // collects the selected names in this sorted order.
    m_sections->setSortingEnabled(true);
    m_sections->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_sections);

    layout->addWidget(new QLabel(QStringLiteral("Use map profile"), this));
    m_profiles = new QComboBox(this);
    m_profiles->setObjectName(id(1162));
    layout->addWidget(m_profiles);

    auto* dest = new QGroupBox(QStringLiteral("Destination Directory"), this);
    auto* destRow = new QHBoxLayout(dest);
    m_folderEdit = new QLineEdit(dest);
    m_folderEdit->setObjectName(id(1167));
    auto* browse = new QPushButton(QStringLiteral("Browse..."), dest);
    browse->setObjectName(id(1168));
    destRow->addWidget(m_folderEdit);
    destRow->addWidget(browse);
    layout->addWidget(dest);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_folderEdit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });

    m_plt = new QRadioButton(QStringLiteral("Generate .PLT files"), this);
    m_plt->setObjectName(id(1175));
    m_dxf = new QRadioButton(QStringLiteral("Generate .DXF files"), this);
    m_dxf->setObjectName(id(1176));
    m_world = new QCheckBox(QStringLiteral("in World Coordinate Space"), this);
    m_world->setObjectName(id(1177));
    layout->addWidget(m_plt);
    layout->addWidget(m_dxf);
    layout->addWidget(m_world);
    // Watching one radio is enough: the two share a parent and exclude each other, so choosing
    // .PLT toggles this one off and fires the signal too.
    connect(m_dxf, &QRadioButton::toggled, this, [this] { UpdateControls(); });

    layout->addWidget(new QLabel(QStringLiteral("Map files have the section names with the .PLT extension\n\n"
                                                "Destination Directory must be set before Generating sections maps"),
                                 this));
    auto* buttons = new QDialogButtonBox(this);
    m_generate = buttons->addButton(QStringLiteral("Generate"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    // accept is virtual, so naming the base method here still runs the override below, which
    // gathers the choices first.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CGenSectionMaps::OnInitDialog()
{
    m_sections->clear();
    for (const std::string& name : quarrix::OfferedSectionNames())
        m_sections->addItem(QString::fromStdString(name));
    m_profiles->clear();
    for (const MapProfileDef& p : MapProfiles())
        m_profiles->addItem(QString::fromStdString(p.name));
    // The remembered index may be past the end after profiles were removed: 3 with two profiles
    // left gives -1, no selection. A remembered -1 passes through unchanged.
    m_profiles->setCurrentIndex(lastMapProfile() < m_profiles->count() ? lastMapProfile() : -1);
    m_folderEdit->setText(QString::fromStdString(lastMapFolder()));
    for (int i = 0; i < 6; ++i) {
        Row& row = m_rows[static_cast<std::size_t>(i)];
        const quarrix::SectionMapRange& r = m_settings.ranges[static_cast<std::size_t>(i)];
        // Keeps the upper end between 1 and 10000: a limit of 0 gives the range 1 to 1, and 25000
        // gives 1 to 10000.
        const int limit = std::min(quarrix::RangeLimit(i), 10000);
        row.from->setRange(1, std::max(limit, 1));
        row.to->setRange(1, std::max(limit, 1));
        // The value must follow setRange, because a spin box cuts a value to its current range. A
        // stored 150 would become 99 under the default range, and with a limit of 120 it shows as
        // 120.
        row.from->setValue(r.first);
        row.to->setValue(r.last);
        row.check->setChecked(r.enabled != 0);
    }
    (m_settings.outputType == 1 ? m_dxf : m_plt)->setChecked(true);
    m_world->setChecked(m_settings.worldCoordinates != 0);
    // A 2-D model has no benches, rows or columns to step through.
    m_planarGroup->setVisible(theProjectSettings().m_nModelType != 1);
    // Called outright because toggled and textChanged fire on a change alone; a box that was
    // already unchecked sends no signal, and its spin boxes would stay enabled.
    UpdateControls();
}

// Works out each enabled state afresh from the controls and keeps nothing itself, so it can be
// called again at any time once the dialog is built.
void CGenSectionMaps::UpdateControls()
{
    for (Row& row : m_rows) {
        row.from->setEnabled(row.check->isChecked());
        row.to->setEnabled(row.check->isChecked());
    }
    m_world->setEnabled(m_dxf->isChecked());
    m_generate->setEnabled(!m_folderEdit->text().isEmpty());
}

// The chosen folder goes in through setText, whose textChanged signal then updates the Generate
// button. If the browse call returns false, the typed text stays.
void CGenSectionMaps::OnBrowse()
{
    std::string folder = m_folderEdit->text().toStdString();
    if (BrowseForFolder("Select Destination Directory", folder))
        m_folderEdit->setText(QString::fromStdString(folder));
}

void CGenSectionMaps::accept()
{
    // Repeats the Generate button's condition for calls that do not come through that button; the
    // dialog then stays open and no member has changed.
    if (m_folderEdit->text().isEmpty())
        return;
    for (int i = 0; i < 6; ++i) {
        const Row& row = m_rows[static_cast<std::size_t>(i)];
        quarrix::SectionMapRange& r = m_settings.ranges[static_cast<std::size_t>(i)];
        r.enabled = row.check->isChecked() ? 1 : 0;
        // Both ends are kept for an unchecked row too; the enabled flag alone tells whether the
        // range is wanted.
        r.first = row.from->value();
        r.last = row.to->value();
    }
    m_settings.outputType = m_dxf->isChecked() ? 1 : 0;
    // Read even while the box is greyed out for .PLT, so the tick is kept along with the other
    // choices.
    m_settings.worldCoordinates = m_world->isChecked() ? 1 : 0;
    // Emptied first so that a second OK on the same dialog does not list the sections twice.
    m_userSections.clear();
    for (int i = 0; i < m_sections->count(); ++i)
        if (m_sections->item(i)->isSelected())
            m_userSections.push_back(m_sections->item(i)->text().toStdString());
    m_profile = m_profiles->currentIndex();
    m_folder = m_folderEdit->text().toStdString();
    // These two are remembered for the next opening and are written on OK only; Cancel leaves the
    // earlier values.
    lastMapProfile() = m_profile;
    lastMapFolder() = m_folder;
    QDialog::accept();
}

namespace {

// Shows the writer's messages in a box over the run's window.
class BoxPrompts : public quarrix::SectionMapPrompts {
public:
    explicit BoxPrompts(QWidget* parent) : m_parent(parent) {}
    // The box is modal, so the writer's call returns once the user has closed it, and the run
    // waits until then.
    void Message(const std::string& text) override
    {
        QMessageBox::warning(m_parent, QStringLiteral("Quarrix"), QString::fromStdString(text));
    }

private:
    QWidget* m_parent;
};

// Escape pressed while the maps are written stops the run after the map in hand.
class EscapeWatch : public QObject {
protected:
    // Raises the flag and does nothing else; the running code has to look at it. Returning true
    // swallows the key, so the message window does not act on Escape as well.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            g_bUserBreak = 1;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void OnGenerateSectionMaps(CQuarrixDoc& doc, QWidget* parent)
{
    // A map is drawn by a profile: without one the run would write nothing.
    if (MapProfiles().empty()) {
        QMessageBox::warning(parent, QStringLiteral("Generate Section Maps"), QString::fromLatin1(kNoMapProfileText));
        return;
    }
    CGenSectionMaps dialog(parent);
    // Must come before OnInitDialog, which fills the controls from m_settings.
    dialog.m_settings = quarrix::SectionMapSettings::FromChoices(doc.m_nSectionMapChoices, doc.m_nSectionMapExtra);
    dialog.OnInitDialog();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Stored before the run starts, so the choices are kept even when the user breaks it off.
    dialog.m_settings.ToChoices(doc.m_nSectionMapChoices, doc.m_nSectionMapExtra);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    CMessageDlg message(parent);
    BoxPrompts prompts(&message);
    // The earlier target is saved because prompts is a local object: left installed, the pointer
    // would dangle after the return.
    quarrix::SectionMapPrompts* before = quarrix::sectionMapPrompts();
    quarrix::sectionMapPrompts() = &prompts;
    EscapeWatch escape;
    message.installEventFilter(&escape);
    // Pattern files are sought beside the project too.
    const QString project = doc.GetPathName();
    // An empty path name gives an empty folder; otherwise the file name is dropped, so /data/pit.x
    // becomes /data.
    quarrix::mapProjectFolder() =
        project.isEmpty() ? std::string() : std::filesystem::path(project.toStdString()).parent_path().string();
    // The Escape filter sits on this window, so the window needs the keyboard focus for the key to
    // arrive there.
    message.setFocus();
    std::vector<std::string> written;
    quarrix::GenerateSectionMaps(
        dialog.m_settings, dialog.m_userSections, dialog.m_profile, dialog.m_folder, quarrix::mapOwnerText(),
        [&](const std::string& text) {
            message.m_strMessage = QString::fromStdString(text);
            message.UpdateData(false);
            // Lets the Escape key through to the message window.
            QApplication::processEvents();
        },
        &written);
    quarrix::sectionMapPrompts() = before;
    // The flag is global; left set, an Escape from this run could break off the next one.
    g_bUserBreak = 0;
    message.close();
    // Override cursors form a stack, so this matches the one set above. It comes before the
    // summary box, which then shows the normal pointer.
    QApplication::restoreOverrideCursor();
    // The run ends by naming what it wrote.
    std::string more;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Generate Section Maps"),
                    QString::fromStdString(quarrix::SectionMapSummary(written, &more)), QMessageBox::Ok, parent);
    if (!more.empty())
        box.setDetailedText(QString::fromStdString(more));
    box.exec();
}

void InstallSectionMapCommands(CMainFrame& frame)
{
    // The handler keeps this pointer, so the frame must outlive it. The document is asked for on
    // each call, so the command acts on the one open at that moment and does nothing without one.
    CMainFrame* main = &frame;
    frame.SetCommandHandler(CommandIds::ID_GENERATE_MAPS, [main] {
        if (CQuarrixDoc* doc = main->document())
            OnGenerateSectionMaps(*doc, main);
    });
}
