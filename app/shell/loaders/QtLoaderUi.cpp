// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/QtLoaderUi.h"

#include "shell/loaders/CFileFormat.h"
#include "shell/loaders/CLoadBlocksPage.h"

#include "project/CParamsRotation.h"
#include "shell/CProgressTextDlg.h"

#include "exchange/CDialogRotationParams.h"
#include "exchange/export/CAsciiFormatPage.h"
#include "exchange/export/CExportConesPage.h"
#include "exchange/export/CExportEnvPage.h"
#include "exchange/export/CExportFigurePage.h"
#include "exchange/export/CExportSurfacePage.h"
#include "exchange/export/CExportPropertySheet.h"
#include "objects/CCreateConeDialog.h"
#include "objects/CEnvelopePropertiesDialog.h"
#include "objects/CFigureFileTypeDialog.h"
#include "objects/CSurfacePage.h"

#include "flatfile/UserFlatFileFunctions.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Puts the loaders' questions to the user as modal Qt dialogs and hands the answers back through
// the reference parameters. The dialog methods mostly take one path: fill the dialog from the
// caller's choice, run it, and copy the values back only when it was accepted. The wizards create
// their pages with new, add them to a sheet on the stack and read them after exec while that sheet
// still exists. The progress methods share m_progress, which is set from BeginProgress to
// EndProgress and tells whether a wait cursor is in force.
QString caption()
{
    return QStringLiteral("Quarrix");
}

// The column-format page of an export wizard.
CAsciiFormatPage* ExportFormatPage(const char* title, const ColumnLayout& fields, bool reserveFirst)
{
    // The page is made without a parent and goes to the caller, which adds it to its sheet and
    // later reads m_layout and m_bRotate from it. The rotation box is offered on each page made
    // here.
    auto* format = new CAsciiFormatPage;
    format->m_strTitle = title;
    format->m_layout = fields;
    format->m_bReserveFirstColumn = reserveFirst ? 1 : 0;
    format->m_bRotationOffered = 1;
    return format;
}

// "Name (*.a)|*.a|All Files (*.*)|*.*||" as the Qt dialogs take it.
QString QtFilter(const std::string& filter)
{
    // Splitting puts names at even places and patterns at odd ones. The example above gives six
    // parts, the last two empty: places 0 and 2 are kept, place 4 is skipped as empty, and the
    // result is "Name (*.a);;All Files (*.*)". The patterns can be dropped because Qt takes them
    // from the parentheses in the name, so a filter's name must carry its pattern there.
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            out << parts[i];
    return out.join(QStringLiteral(";;"));
}

} // namespace

bool QtLoaderUi::BlocksPage(BlockLoadChoice& choice, const std::vector<std::string>& envelopeNames)
{
    // The page edits its own m_choice, so on Cancel the mode and tag name of the caller stay as
    // they were.
    CLoadBlocksPage page(m_parent);
    page.m_choice = choice;
    page.m_envelopeNames = envelopeNames;
    if (page.DoModal() != QDialog::Accepted)
        return false;
    choice = page.m_choice;
    return true;
}

bool QtLoaderUi::CompositesPage(CompositeLoadChoice& choice, const std::vector<std::string>&)
{
    CLoadCompositesPage page(m_parent);
    page.m_choice = choice;
    if (page.DoModal() != QDialog::Accepted)
        return false;
    choice = page.m_choice;
    return true;
}

bool QtLoaderUi::ImportFile(GeoUserFlatFile& file, const std::string& extension, const std::string& title)
{
    // UserFlatFileImport takes the address of a pointer, which a reference cannot give, so a local
    // pointer to the caller's description stands in for the call.
    GeoUserFlatFile* pointer = &file;
    return UserFlatFileImport(&pointer, extension, title);
}

bool QtLoaderUi::RotationDialog(CParamsRotation& rotation)
{
    CDialogRotationParams dialog(m_parent);
    dialog.FromRotation(rotation);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    // Written only after OK, so this method keeps the rotation unchanged on Cancel even for a
    // caller that passes its original.
    dialog.ToRotation(rotation);
    return true;
}

// There is no Cancel answer here: a declined dialog keeps the name and density passed in, and the
// load goes on with them. The colour is output only. The passed value is not shown, and the
// dialog's colour is stored whether or not it was accepted, so the three bytes are set on every
// return.
void QtLoaderUi::EnvelopeProperties(std::string& name, float& density, std::uint8_t& red, std::uint8_t& green,
                                    std::uint8_t& blue)
{
    CEnvelopePropertiesDialog dialog(m_parent);
    dialog.name = QString::fromStdString(name);
    dialog.density = density;
    dialog.colourFixed = 1; // blocks show in light grey
    if (dialog.DoModal() == QDialog::Accepted) {
        name = dialog.name.toStdString();
        density = dialog.density;
    }
    red = static_cast<std::uint8_t>(dialog.colour.red());
    green = static_cast<std::uint8_t>(dialog.colour.green());
    blue = static_cast<std::uint8_t>(dialog.colour.blue());
}

std::string QtLoaderUi::SurfaceFileName()
{
    // On Cancel Qt returns a null string, which toStdString turns into the empty path that callers
    // test for.
    return QFileDialog::getOpenFileName(m_parent, QStringLiteral("Open Surface Datafile"), {},
                                        QStringLiteral("Surface Dataset Files (*.xyz *.dat *.grd);;All Files (*)"))
        .toStdString();
}

std::string QtLoaderUi::OpenFileName(const std::string& title, const std::string& filter)
{
    return QFileDialog::getOpenFileName(m_parent, QString::fromStdString(title), {}, QtFilter(filter)).toStdString();
}

std::string QtLoaderUi::SaveFileName(const std::string& title, const std::string& filter,
                                     const std::string& extension)
{
    // A dialog object is used instead of Qt's static save function because the default suffix can
    // only be set on an object. Qt adds the suffix when the typed name has none: with extension
    // "dat", "pit" becomes "pit.dat".
    QFileDialog dialog(m_parent, QString::fromStdString(title), {}, QtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromStdString(extension));
    // The test for an empty selection also guards the front() below.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

bool QtLoaderUi::DatasetWizard(const std::string& caption, std::vector<DatasetFormatPage>& pages, bool& rotate)
{
    CFileLoadPropertySheet sheet(QString::fromStdString(caption), m_parent);
    std::vector<CFileFormat*> formats;
    // The wizard shows at most two pages; the same index ties pages[i], sheet.m_columns[i] and the
    // format page together. The flag i == 0 marks the first page, the one whose Rotate() is read
    // at the end.
    for (std::size_t i = 0; i < pages.size() && i < 2; ++i) {
        sheet.m_columns[i] = pages[i].fields;
        formats.push_back(new CFileFormat(&sheet, QString::fromStdString(pages[i].preview), i == 0,
                                          static_cast<int>(i)));
        sheet.addPage(formats.back());
    }
    if (sheet.exec() != QDialog::Accepted)
        return false;
    // Runs over the pages shown, not over pages, so an entry past the second keeps its fields and
    // m_columns is not read beyond what was filled above.
    for (std::size_t i = 0; i < formats.size(); ++i)
        pages[i].fields = sheet.m_columns[i];
    // With no pages there is no front(), and rotate is set to false.
    rotate = !formats.empty() && formats.front()->Rotate();
    return true;
}

bool QtLoaderUi::EnvelopeDialog(EnvelopeChoice& choice, const std::vector<std::string>& usedNames)
{
    // Unlike EnvelopeProperties, this shows the caller's colour, knows the names in use and can be
    // declined. On Cancel nothing in choice changes, merge included.
    CEnvelopePropertiesDialog dialog(m_parent);
    dialog.name = QString::fromStdString(choice.name);
    dialog.density = choice.density;
    dialog.colour = QColor(choice.red, choice.green, choice.blue);
    for (const std::string& name : usedNames)
        dialog.existingNames << QString::fromStdString(name);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    choice.name = dialog.name.toStdString();
    choice.density = dialog.density;
    choice.red = static_cast<std::uint8_t>(dialog.colour.red());
    choice.green = static_cast<std::uint8_t>(dialog.colour.green());
    choice.blue = static_cast<std::uint8_t>(dialog.colour.blue());
    choice.merge = dialog.merge != 0;
    return true;
}

bool QtLoaderUi::EnvelopeExportWizard(std::vector<std::string>& exported, std::vector<std::string>& notExported,
                                      ColumnLayout& fields, bool& rotate)
{
    CExportPropertySheet sheet(QStringLiteral("Export Envelopes"), m_parent);
    auto* select = new CExportEnvPage;
    select->m_exported = exported;
    select->m_notExported = notExported;
    auto* format = ExportFormatPage("Envelope Export File Format", fields, true);
    sheet.addPage(select);
    sheet.addPage(format);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    // Both name lists are read back, so the caller gets the split between exported and not
    // exported as the selection page left it.
    exported = select->m_exported;
    notExported = select->m_notExported;
    fields = format->m_layout;
    rotate = format->m_bRotate != 0;
    return true;
}

bool QtLoaderUi::SurfaceExportWizard(SurfaceExportChoice& choice)
{
    CExportPropertySheet sheet(QStringLiteral("Export Surfaces"), m_parent);
    auto* surface = new CExportSurfacePage;
    surface->m_nSurface = choice.surface;
    surface->m_nFormat = choice.gridded ? 1 : 0;
    surface->m_points = choice.points;
    surface->m_gridded = choice.grid;
    // The format page starts with no fields, since the kind chosen on the surface page decides
    // which of the two layouts applies; both were given to that page above.
    auto* format = ExportFormatPage("Surface Export File Format", {}, false);
    sheet.addPage(surface);
    sheet.addPage(format);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    choice.surface = surface->m_nSurface;
    // Must be set before the next statement, which uses it to pick the target. With m_nFormat 1
    // the edited columns go to choice.grid and choice.points stays as passed; with 0 it is the
    // other way round.
    choice.gridded = surface->m_nFormat == 1;
    (choice.gridded ? choice.grid : choice.points) = format->m_layout;
    choice.rotate = format->m_bRotate != 0;
    return true;
}

bool QtLoaderUi::FigureFileType(std::int32_t& fileType)
{
    CFigureFileTypeDialog dialog(m_parent);
    dialog.m_nFileType = fileType;
    // A negative type is no usable answer and counts as Cancel, so the caller's fileType is never
    // overwritten with one.
    if (dialog.DoModal() != QDialog::Accepted || dialog.m_nFileType < 0)
        return false;
    fileType = dialog.m_nFileType;
    return true;
}

bool QtLoaderUi::FigureExportWizard(std::int32_t& fileType, std::int32_t& group, const std::vector<std::string>&,
                                    ColumnLayout& fields, bool& rotate)
{
    CExportPropertySheet sheet(QStringLiteral("Export Figures"), m_parent);
    auto* figures = new CExportFigurePage;
    figures->m_nFileType = fileType;
    figures->m_nGroup = group;
    auto* format = ExportFormatPage("Figure Export File Format", fields, true);
    sheet.addPage(figures);
    sheet.addPage(format);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    // Type and group go in and come back as plain numbers; the meaning of the group entry (2 + i
    // for group i) is left to the caller.
    fileType = figures->m_nFileType;
    group = figures->m_nGroup;
    fields = format->m_layout;
    rotate = format->m_bRotate != 0;
    return true;
}

bool QtLoaderUi::ConeExportWizard(std::int32_t& cone, std::int32_t& fileType, const std::vector<std::string>&,
                                  ColumnLayout& fields, bool& rotate, const ConeSample& sample)
{
    CExportPropertySheet sheet(QStringLiteral("Export Cones"), m_parent);
    auto* cones = new CExportConesPage;
    cones->m_nFileType = fileType;
    auto* format = ExportFormatPage("Cone Export File Format", fields, true);
    // The cone is read from the page at each call, so the sample lines follow the current
    // selection. sample is captured by reference and cones as a pointer: the function must not be
    // called after this method returns. The test above is needed because calling an empty
    // std::function throws.
    if (sample)
        format->m_sampleLines = [cones, &sample](const ColumnLayout& page) { return sample(cones->m_nCone, page); };
    sheet.addPage(cones);
    sheet.addPage(format);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    cone = cones->m_nCone;
    fileType = cones->m_nFileType;
    fields = format->m_layout;
    rotate = format->m_bRotate != 0;
    return true;
}

bool QtLoaderUi::ConeDialog(ConeChoice& choice, const std::vector<std::string>& usedNames)
{
    return CCreateConeDialog::Ask(m_parent, choice.name, choice.colour, choice.colourByTable, usedNames);
}

bool QtLoaderUi::SurfaceWizard(SurfaceLoadChoice& choice, const std::string& preview,
                               const std::vector<std::string>& usedNames, bool gridAllowed)
{
    CFileLoadPropertySheet sheet(QStringLiteral("Load Surfaces"), m_parent);
    // The page gets both layouts whichever kind is chosen. The choice's colour and gridded flag
    // are not passed in; they are only set from the page's answer.
    auto* surface = new CSurfacePage(&sheet, choice.points, choice.grid, gridAllowed);
    surface->m_name->setText(QString::fromStdString(choice.name));
    for (const std::string& name : usedNames)
        surface->m_usedNames << QString::fromStdString(name);
    auto* format = new CFileFormat(&sheet, QString::fromStdString(preview), true);
    sheet.addPage(surface);
    sheet.addPage(format);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    // Has to come before m_layouts is read below, so that the layouts copied are the ones this
    // call leaves.
    surface->KeepLayout();
    choice.name = surface->m_strName.toStdString();
    choice.red = static_cast<std::uint8_t>(surface->m_colour.red());
    choice.green = static_cast<std::uint8_t>(surface->m_colour.green());
    choice.blue = static_cast<std::uint8_t>(surface->m_colour.blue());
    choice.gridded = surface->Gridded();
    choice.rotate = format->Rotate();
    // Index 0 is the points layout and 1 the grid, in the order the constructor took them. Both
    // are copied, not just the one for the chosen kind.
    choice.points = surface->m_layouts[0];
    choice.grid = surface->m_layouts[1];
    return true;
}

void QtLoaderUi::Message(const std::string& text, Icon icon)
{
    const QString body = QString::fromStdString(text);
    switch (icon) {
    case Icon::Error:
        QMessageBox::critical(m_parent, caption(), body);
        break;
    case Icon::Exclamation:
        QMessageBox::warning(m_parent, caption(), body);
        break;
    // Information and Question both end here; a question that needs an answer goes through
    // AskYesNo.
    default:
        QMessageBox::information(m_parent, caption(), body);
        break;
    }
}

bool QtLoaderUi::AskYesNo(const std::string& text)
{
    // Only the Yes button gives true; closing the box or pressing Escape counts as No.
    return QMessageBox::question(m_parent, caption(), QString::fromStdString(text)) == QMessageBox::Yes;
}

void QtLoaderUi::BeginProgress(const std::string& title)
{
    // Closes a window still open, so there is one window and one override cursor at a time. Qt
    // stacks override cursors, and a second one without its restore would leave the wait cursor on
    // after the load. If two scopes nest, the inner one's end closes the window and the outer
    // one's later calls do nothing.
    EndProgress();
    m_progress = new CProgressTextDlg(m_parent);
    m_progress->setWindowTitle(QString::fromStdString(title));
    m_progress->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtLoaderUi::Progress(const std::string& text)
{
    if (!m_progress)
        return;
    m_progress->m_strMessage = QString::fromStdString(text);
    m_progress->UpdateData(false);
    // A load keeps the calling thread busy, so without this the window would not repaint until it
    // ends. User input is held back, or a click or key could start another command in the middle
    // of the load; Qt delivers it later.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtLoaderUi::EndProgress()
{
    // Makes a call without an open window harmless, as BeginProgress needs for its first line, and
    // keeps restoreOverrideCursor from running without a matching set.
    if (!m_progress)
        return;
    m_progress->DestroyWindow();
    // Cleared at once, so that a later Progress or EndProgress does not touch the destroyed
    // window.
    m_progress = nullptr;
    QApplication::restoreOverrideCursor();
}
