// SPDX-License-Identifier: GPL-3.0-or-later
// One page of a property sheet. The page exists as an object from its
// construction, so that its owner can set its members before the sheet
// runs; its controls are made once (OnInitDialog), when the sheet measures
// or first shows it, and a page that was never shown has none.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace propsheet {

class CPropertySheet;

class CPropertyPage : public QWidget {
    Q_OBJECT
public:
    // The caption is the page's tab text; the number names the page's
    // template (the widget's object name), so that tests find it.
    explicit CPropertyPage(const std::string& caption, int templateNumber = 0);
    ~CPropertyPage() override;

    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);

    // True once the sheet has made the page's controls.
    bool isCreated() const { return m_created; }
    // The sheet the page is in, null before AddPage.
    CPropertySheet* GetParentSheet() const { return m_sheet; }

    // Marks the page changed, which enables the sheet's Apply button.
    void SetModified(bool changed = true);
    bool isModified() const { return m_modified; }

    // Exchanges the members with the controls: save true reads the controls
    // (false when an entry is refused, which the page reports itself), save
    // false shows the members. Nothing to exchange in the base.
    virtual bool UpdateData(bool save = true);

    // Makes the controls; called once, before the first OnSetActive. The
    // base shows the members (UpdateData(false)).
    virtual void OnInitDialog();
    // The page becomes the active one; false refuses the activation.
    virtual bool OnSetActive();
    // The page is about to be left (another tab, OK, Apply); false keeps it
    // shown. The base reads the controls.
    virtual bool OnKillActive();
    // OK or Apply reached the page (only pages made so far): the base calls
    // OnOK and clears the changed mark.
    virtual bool OnApply();
    virtual void OnOK();
    // Cancel reached the page (only pages made so far).
    virtual void OnCancel();

private:
    friend class CPropertySheet;
    // Makes the controls, or takes back those made to measure the page:
    // OnInitDialog runs once for the page, whichever way it was measured.
    void create();
    // Makes the controls once to learn the size the page asks for, then
    // puts them aside, out of every window and quiet: a page never shown
    // has no controls. When first shown, the page takes them back as they
    // are, so that whatever it holds is what it shows.
    QSize measure();
    void takeBackMeasured();

    std::string m_caption;
    // The controls made to measure the page, until it is first shown.
    std::unique_ptr<QWidget> m_aside;
    // The widgets made as the page's own children, in the order they took
    // the focus, each with whether the page hid it; the other objects made;
    // those that measuring quieted.
    struct Made {
        QPointer<QWidget> widget;
        bool hidden = false;
    };
    std::vector<Made> m_madeWidgets;
    std::vector<QPointer<QObject>> m_madeObjects;
    std::vector<QPointer<QObject>> m_quieted;
    QSize m_measuredSize;
    CPropertySheet* m_sheet = nullptr;
    bool m_created = false;
    bool m_modified = false;
};

} // namespace propsheet
