// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/QtLoaderUi.h"

#include "shell/loaders/CFileFormat.h"
#include "shell/loaders/CLoadBlocksPage.h"

#include "shell/CParamsRotation.h"
#include "shell/CProgressTextDlg.h"

#include "exchange/CDialogRotationParams.h"
#include "objects/CEnvelopePropertiesDialog.h"
#include "objects/CSurfacePage.h"

#include "flatfile/UserFlatFileFunctions.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

QString caption()
{
    return QStringLiteral("Quarrix");
}

} // namespace

bool QtLoaderUi::BlocksPage(BlockLoadChoice& choice, const std::vector<std::string>& envelopeNames)
{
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
    GeoUserFlatFile* pointer = &file;
    return UserFlatFileImport(&pointer, extension, title);
}

bool QtLoaderUi::RotationDialog(CParamsRotation& rotation)
{
    CDialogRotationParams dialog(m_parent);
    dialog.FromRotation(rotation);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    dialog.ToRotation(rotation);
    return true;
}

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
    return QFileDialog::getOpenFileName(m_parent, QStringLiteral("Open Surface Datafile"), {},
                                        QStringLiteral("Surface Dataset Files (*.xyz *.dat *.grd);;All Files (*)"))
        .toStdString();
}

bool QtLoaderUi::SurfaceWizard(SurfaceLoadChoice& choice, const std::string& preview,
                               const std::vector<std::string>& usedNames, bool gridAllowed)
{
    CFileLoadPropertySheet sheet(QStringLiteral("Load Surfaces"), m_parent);
    auto* surface = new CSurfacePage(&sheet, choice.points, choice.grid, gridAllowed);
    surface->m_name->setText(QString::fromStdString(choice.name));
    for (const std::string& name : usedNames)
        surface->m_usedNames << QString::fromStdString(name);
    auto* format = new CFileFormat(&sheet, QString::fromStdString(preview), true);
    sheet.addPage(surface);
    sheet.addPage(format);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    surface->KeepLayout();
    choice.name = surface->m_strName.toStdString();
    choice.red = static_cast<std::uint8_t>(surface->m_colour.red());
    choice.green = static_cast<std::uint8_t>(surface->m_colour.green());
    choice.blue = static_cast<std::uint8_t>(surface->m_colour.blue());
    choice.gridded = surface->Gridded();
    choice.rotate = format->Rotate();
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
    default:
        QMessageBox::information(m_parent, caption(), body);
        break;
    }
}

bool QtLoaderUi::AskYesNo(const std::string& text)
{
    return QMessageBox::question(m_parent, caption(), QString::fromStdString(text)) == QMessageBox::Yes;
}

void QtLoaderUi::BeginProgress(const std::string& title)
{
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
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtLoaderUi::EndProgress()
{
    if (!m_progress)
        return;
    m_progress->DestroyWindow();
    m_progress = nullptr;
    QApplication::restoreOverrideCursor();
}
