// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a geologist answers in the settings windows on the road of a first
// model (the README's "First model"), for the walk that checks the road and
// the benchmark that times it at a deposit's size.

#include "model/CClassesDefinePage.h"
#include "model/CClassesSelectPage.h"
#include "model/CEstimateExtentsPage.h"
#include "model/CResourceReportAssaysPage.h"
#include "model/CResourceReportOptionsPage.h"
#include "model/ClassificationSettingsSheet.h"
#include "model/EstimationSettingsSheet.h"
#include "model/ResourceReportSheet.h"
#include "shell/EstimatorSheets.h"

#include "objects/ConePrompts.h"
#include "objects/FigurePrompts.h"

#include "domain/estimation/GeoKriging.h"
#include "estimation/KrigingFixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <functional>
#include <string>
#include <vector>

namespace first_model {

// An extents page: blocks 1 to last on each axis.
inline void WholeModel(propsheet::CPropertySheet& sheet, CEstimateExtentsPage& page, int last)
{
    sheet.SetActivePage(&page);
    for (int axis = 0; axis < 3; ++axis) {
        page.m_startIndexEdit[axis]->setText("1");
        page.OnStartIndex(axis);
        page.m_endIndexEdit[axis]->setText(QString::number(last));
        page.OnEndIndex(axis);
    }
}

// "Estimation Settings": inverse distance squared of the first loaded
// variable over the whole model, from the composites without a user tag.
inline bool InverseDistance(EstimationSettingsSheet& s, int last)
{
    s.sheet.show();
    s.estimate.m_method = 0;
    s.assays.m_selected = {0};
    s.assays.m_powers.at(0) = 2.0;
    WholeModel(s.sheet, s.extents, last);
    s.sheet.SetActivePage(&s.composites);
    s.composites.m_noManualTagCheck->setChecked(true);
    return s.sheet.pressOk();
}

// "Krige Settings": Au by one spherical structure within a search sphere,
// inside the envelope named.
inline std::function<bool(GeoKriging&, const EstimatorSheets::KrigingFlags&)> Kriging(double radius, int maxSamples, double sill, double range,
                                            std::string envelope)
{
    return [=](GeoKriging& kriging, const EstimatorSheets::KrigingFlags&) {
        kriging.setAssayToEstimate("Au");
        kriging.setEllipsoid(searchEllipsoid(radius, radius, radius));
        kriging.setSearchParameters(0, 1, maxSamples, 0, 0, 0);
        setStructures(kriging, {structure(GEO_VARIO_SPHERICAL, sill, range, range, range)});
        kriging.setEstimationEnvelope(envelope);
        return true;
    };
}

// "Classification Setup": "Measured" with measuredMin composites within the
// first ellipsoid, "Indicated" with one, both selected in that order, over
// the whole model.
inline bool TwoClasses(ClassificationSettingsSheet& s, int last, const char* measuredMin)
{
    s.sheet.show();
    CClassesDefinePage& d = s.define;
    s.sheet.SetActivePage(&d);
    auto rule = [&d](const char* name, const char* label, const char* min) {
        d.m_nameEdit->setText(name);
        d.m_classList->setEditText(label);
        d.m_ellipsoidList->setCurrentIndex(0);
        d.m_minSamplesEdit->setText(min);
        d.m_maxSameNameEdit->setText("0");
        d.OnAddUpdate();
    };
    rule("M", "Measured", measuredMin);
    rule("I", "Indicated", "1");
    WholeModel(s.sheet, s.extents, last);
    if (s.sheet.SetActivePage(&s.composites))
        s.composites.m_noManualTagCheck->setChecked(true);
    s.sheet.SetActivePage(&s.select);
    for (const char* name : {"M", "I"}) {
        const auto found = s.select.m_inactiveList->findItems(name, Qt::MatchExactly);
        if (!found.isEmpty()) {
            s.select.m_inactiveList->setCurrentItem(found.front());
            s.select.OnAdd();
        }
    }
    return s.sheet.pressOk();
}

// "Resource Report Settings": the whole model by class, Au from 0 to 1000.
inline bool ReportByClass(ResourceReportSheet& s)
{
    s.sheet.show();
    s.sheet.SetActivePage(&s.options);
    s.options.m_global->setChecked(true);
    s.options.m_byClass->setChecked(true);
    s.sheet.SetActivePage(&s.assays);
    CResourceReportAssaysPage& p = s.assays;
    p.m_assay->setCurrentIndex(p.m_assay->findText(QStringLiteral("Au")));
    p.OnSelchangeAssay();
    p.m_minEdit->setText(QStringLiteral("0"));
    p.m_maxEdit->setText(QStringLiteral("1000"));
    p.OnAddUpdate();
    return s.sheet.pressOk();
}

// The questions and reports of the figure and cone commands: Yes to every
// question, each report written where asked; installed for its lifetime.
class ReportPrompts : public FigurePrompts, public ConePrompts {
public:
    ReportPrompts()
    {
        FigurePrompts::Install(this);
        ConePrompts::Install(this);
    }
    ~ReportPrompts() override
    {
        FigurePrompts::Install(nullptr);
        ConePrompts::Install(nullptr);
    }
    ReportPrompts(const ReportPrompts&) = delete;
    ReportPrompts& operator=(const ReportPrompts&) = delete;
    bool AskYesNo(const std::string& text) override
    {
        questions.push_back(text);
        return true;
    }
    Answer AskYesAllNoCancel(const std::string& text) override
    {
        questions.push_back(text);
        return Answer::Yes;
    }
    void Message(const std::string& text) override { messages.push_back(text); }
    std::string ReportFileName() override { return report; }
    std::string report;
    std::vector<std::string> questions, messages;
};

} // namespace first_model
