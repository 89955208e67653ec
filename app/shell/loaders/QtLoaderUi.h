// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/loaders/LoaderUi.h"

#include <QPointer>
#include <QWidget>

class CProgressTextDlg;

// The loaders' pages, dialogs and progress window as the program shows them.
class QtLoaderUi : public LoaderUi {
public:
    explicit QtLoaderUi(QWidget* parent) : m_parent(parent) {}

    bool BlocksPage(BlockLoadChoice& choice, const std::vector<std::string>& envelopeNames) override;
    bool CompositesPage(CompositeLoadChoice& choice, const std::vector<std::string>& manualTags) override;
    bool ImportFile(GeoUserFlatFile& file, const std::string& extension, const std::string& title) override;
    bool RotationDialog(CParamsRotation& rotation) override;
    void EnvelopeProperties(std::string& name, float& density, std::uint8_t& red, std::uint8_t& green,
                            std::uint8_t& blue) override;
    std::string SurfaceFileName() override;
    bool SurfaceWizard(SurfaceLoadChoice& choice, const std::string& preview,
                       const std::vector<std::string>& usedNames, bool gridAllowed) override;
    std::string OpenFileName(const std::string& title, const std::string& filter) override;
    std::string SaveFileName(const std::string& title, const std::string& filter,
                             const std::string& extension) override;
    bool DatasetWizard(const std::string& caption, std::vector<DatasetFormatPage>& pages, bool& rotate) override;
    bool EnvelopeDialog(EnvelopeChoice& choice, const std::vector<std::string>& usedNames) override;
    bool EnvelopeExportWizard(std::vector<std::string>& exported, std::vector<std::string>& notExported,
                              ColumnLayout& fields, bool& rotate) override;
    bool SurfaceExportWizard(SurfaceExportChoice& choice) override;
    bool FigureFileType(std::int32_t& fileType) override;
    bool FigureExportWizard(std::int32_t& fileType, std::int32_t& group, const std::vector<std::string>& groups,
                            ColumnLayout& fields, bool& rotate) override;
    bool ConeExportWizard(std::int32_t& cone, std::int32_t& fileType, const std::vector<std::string>& coneNames,
                          ColumnLayout& fields, bool& rotate, const ConeSample& sample) override;
    bool ConeDialog(ConeChoice& choice, const std::vector<std::string>& usedNames) override;
    void Message(const std::string& text, Icon icon) override;
    bool AskYesNo(const std::string& text) override;
    void BeginProgress(const std::string& title) override;
    void Progress(const std::string& text) override;
    void EndProgress() override;

private:
    // The window that owns the dialogs; null once it is gone.
    QPointer<QWidget> m_parent;
    CProgressTextDlg* m_progress = nullptr;
};
