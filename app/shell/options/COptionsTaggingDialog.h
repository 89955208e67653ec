// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/options/ObjectSheetLists.h"

#include "project/CompositeTagSet.h"

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>
#include <vector>

class QPushButton;
class QTreeWidget;

// "Composites": the composite tags of the envelopes, the seams and the
// user, with the pseudo tags of the composites outside all envelopes,
// outside all seams and without a user tag in front. Its buttons delete,
// untag and retag composites at once; renaming edits the sheet's lists
// (the envelopes, the seams and the user tags), which the sheet applies at
// OK, so that another page of the sheet shows the new name and does not
// undo it.
//
// A user tag taken out here (deleted or untagged) leaves the project's
// tags and the sheet's at once, with the composites' user tags renumbered,
// so that Cancel never leaves a composite naming another tag than before.
class COptionsTaggingDialog : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    enum { IDD = 285 };
    enum Control : int {
        IDC_DELETE = 1092,
        IDC_RENAME = 1093,
        IDC_RETAG = 1310,
        IDC_TAG_LIST = 1473,
        IDC_UNTAG = 1479,
    };

    // The page shows and edits the sheet's lists.
    explicit COptionsTaggingDialog(ObjectSheetLists& lists);
    ~COptionsTaggingDialog() override;

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    // A row picked in the list (or none): the buttons follow the tag.
    void OnClickList();
    void OnDelete();
    void OnUntag();
    void OnRetag();
    void OnRename();

    // The kind's text in the "Type" column.
    static const char* TypeText(std::int32_t kind);

    // The tags as the page shows them: the sheet's, with the pseudo tags in
    // front while the page is shown.
    CompositeTagSet m_tags;
    // The row picked, -1 none.
    int m_nSelected = -1;
    // A button changed composites or took out a user tag.
    bool m_bDataChanged = false;

    QTreeWidget* m_list = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_untag = nullptr;
    QPushButton* m_retag = nullptr;

private:
    // The sheet's tags into m_tags, the pseudo tags in front, and the list.
    void ShowTags();
    void FillList();
    // The pseudo tag rows are the first ones.
    bool IsPseudo(int row) const { return row >= 0 && row < m_nPseudo; }
    // The sheet's tag a row shows (not a pseudo tag's).
    const ObjectSheetLists::TagRow& RowTag(int row) const
    {
        return m_rows.at(static_cast<std::size_t>(row - m_nPseudo));
    }
    // The name by which the project and the composite model know a row's
    // tag.
    std::string ProjectName(int row) const;
    // Takes a user tag out of the project's and the sheet's tags; whatever
    // holds a tag by its place follows (the composites too unless they
    // already do), and the user is told of the settings whose choice of the
    // tag became none.
    void RemoveUserTag(int row, bool compositesFollowed);
    void SetCount();

    ObjectSheetLists& m_lists;
    std::vector<ObjectSheetLists::TagRow> m_rows;
    int m_nPseudo = 0;
};
