// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/loaders/LoaderUi.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;

// "Load Blocks": how the blocks join the model and where their envelopes
// come from; refuses an empty or used tag name and stays open.
class CLoadBlocksPage : public QDialog {
    Q_OBJECT
public:
    explicit CLoadBlocksPage(QWidget* parent = nullptr);

    BlockLoadChoice m_choice;
    std::vector<std::string> m_envelopeNames;

    QButtonGroup* m_loadMode = nullptr;
    QButtonGroup* m_envelopeMode = nullptr;
    QLineEdit* m_tagName = nullptr;

    int DoModal();

protected:
    void accept() override;
};

// "Load Composites": how the composites are tagged.
class CLoadCompositesPage : public QDialog {
    Q_OBJECT
public:
    explicit CLoadCompositesPage(QWidget* parent = nullptr);

    CompositeLoadChoice m_choice;

    QButtonGroup* m_tagMode = nullptr;
    QLineEdit* m_tagName = nullptr;

    int DoModal();

protected:
    void accept() override;
};
