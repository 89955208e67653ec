// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/SectionCommands.h"

#include "sections/CGenMapProfiles.h"
#include "sections/CSectionDialog.h"
#include "sections/CSectionSet.h"
#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "view/CQuarrixView.h"
#include "view/ViewSettings.h"

#include "dialogs/CPersistentWaitCursor.h"

namespace SectionCommands {

// Carries an accepted section dialog into the project and hooks the section commands into the main
// frame. Install registers the handlers; OnViewSections runs the dialog and passes it here when it
// is accepted. The shared section set is rebuilt first, because the frame's list is then filled
// from it. A null frame skips the list, the modified flag and the view's repaint, but the set
// still changes.
void ApplySectionDialog(const CSectionDialog& dialog, CMainFrame* frame)
{
    CPersistentWaitCursor wait;
    CSectionSet& set = theSectionSet();
    set.sections.clear();
    set.sectionCount = 0;
    for (const CSection& section : dialog.m_sectionSet.sections)
        set.AddSection(section);
    if (frame) {
        frame->ResetSectionList();
        for (const CSection& section : set.sections)
            frame->AddSectionToList(QString::fromStdString(section.name));
        frame->SelectSectionInList(-1);
    }
    // The history must take the section before CopyValuesTo overwrites it, or undo would bring
    // back the new values.
    set.PushUndo(set.currentSection);
    dialog.CopyValuesTo(set.currentSection);
    theViewSettings().UpdateView();
    if (frame) {
        frame->RefreshSectionList(1);
        if (frame->document())
            frame->document()->SetModifiedFlag(true);
        if (CQuarrixView* view = CQuarrixView::Of(frame))
            view->update();
    }
}

void OnViewSections(CMainFrame& frame)
{
    CSectionDialog dialog(&frame);
    if (dialog.DoModal() == QDialog::Accepted)
        ApplySectionDialog(dialog, &frame);
}

void Install(CMainFrame& frame)
{
    // The handlers run after Install has returned and keep this pointer, so the frame must outlive
    // them.
    CMainFrame* main = &frame;
    // The "View Slice" combo box lists the project's sections.
    if (!frame.m_sectionNames)
        frame.m_sectionNames = [] {
            QStringList names;
            for (const CSection& section : theSectionSet().sections)
                names << QString::fromStdString(section.name);
            return names;
        };
    // A supplier that is already set stays in place.
    if (!frame.m_viewSectionName)
        frame.m_viewSectionName = [] { return QString::fromStdString(theSectionSet().currentSection.name); };
    frame.SetCommandHandler(CommandIds::ID_VIEW_SECTIONS, [main] { OnViewSections(*main); });
    frame.SetCommandHandler(CommandIds::ID_MAP_PROFILES, [main] {
        OnMapProfiles(main, [main] {
            if (main->document())
                main->document()->SetModifiedFlag(true);
        });
    });
}

} // namespace SectionCommands
