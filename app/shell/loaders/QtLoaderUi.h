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
