// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/CompositeTagSet.h"

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>

class QPushButton;
class QTreeWidget;

// "Composites": the composite tags of the envelopes, the seams and the
// user, with the pseudo tags of the composites outside all envelopes,
// outside all seams and without a user tag in front. Its buttons delete,
// untag and retag composites, and rename seams and envelopes, at once;
// tag names reach the project's tags when the caller copies m_tags back
// after OK.
//
// While the page is shown the working tags, less the pseudo tags in front,
// stand tag for tag where the project's tags stand: a user tag taken out
// here (deleted or untagged) leaves both at once, with the composites'
// user tags renumbered, so that Cancel never leaves a composite naming
// another tag than before.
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

    COptionsTaggingDialog();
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

    // The working tags; the caller fills them from the project's tags.
    CompositeTagSet m_tags;
    // The working tags without the pseudo tags (which leaving the page
    // takes out), as the caller copies them back.
    CompositeTagSet EditedTags() const;
    // The row picked, -1 none.
    int m_nSelected = -1;
    // A button changed composites, envelopes or seams.
    bool m_bDataChanged = false;

    QTreeWidget* m_list = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_untag = nullptr;
    QPushButton* m_retag = nullptr;

private:
    void FillList();
    // The pseudo tag rows are the first ones.
    bool IsPseudo(int row) const { return row >= 0 && row < m_nPseudo; }
    // The project's tag that stands where a working row stands.
    int ProjectIndex(int row) const { return row - m_nPseudo; }
    // The name by which the composite model finds a row's user tag.
    std::string UserTagName(int row) const;
    // Takes a user tag out of the working and the project's tags; whatever
    // holds a tag by its place follows (the composites too unless they
    // already do), and the user is told of the settings whose choice of the
    // tag became none.
    void RemoveUserTag(int row, bool compositesFollowed);
    // The seam of that name renamed; whatever holds it follows.
    void RenameSeam(const std::string& oldName, const std::string& newName);
    void SetCount();

    int m_nPseudo = 0;
};
