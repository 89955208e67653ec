// SPDX-License-Identifier: GPL-3.0-or-later
#include "propsheet/CPropertyPage.h"

#include "propsheet/CPropertySheet.h"

#include <QLayout>

#include <algorithm>

namespace propsheet {

CPropertyPage::CPropertyPage(const std::string& caption, int templateNumber) : m_caption(caption)
{
    if (templateNumber != 0)
        setObjectName(QString::number(templateNumber));
}

CPropertyPage::~CPropertyPage()
{
    // A page freed by its owner before the sheet leaves the sheet first.
    if (m_sheet)
        m_sheet->RemovePage(this);
}

void CPropertyPage::setCaption(const std::string& caption)
{
    m_caption = caption;
}

void CPropertyPage::SetModified(bool changed)
{
    m_modified = changed;
    if (m_sheet)
        m_sheet->pageModified();
}

bool CPropertyPage::UpdateData(bool)
{
    return true;
}

void CPropertyPage::OnInitDialog()
{
    UpdateData(false);
}

bool CPropertyPage::OnSetActive()
{
    return true;
}

bool CPropertyPage::OnKillActive()
{
    return UpdateData(true);
}

bool CPropertyPage::OnApply()
{
    OnOK();
    SetModified(false);
    return true;
}

void CPropertyPage::OnOK()
{
}

void CPropertyPage::OnCancel()
{
}

void CPropertyPage::create()
{
    if (m_created)
        return;
    m_created = true;
    if (m_aside)
        takeBackMeasured();
    else
        OnInitDialog();
}

QSize CPropertyPage::measure()
{
    const auto hint = [this] {
        ensurePolished();
        if (QLayout* l = layout())
            l->activate();
        return sizeHint().expandedTo(minimumSizeHint());
    };
    if (m_created)
        return hint();
    if (m_aside)
        return m_measuredSize;
    const QObjectList before = children();
    const bool modified = m_modified;
    m_created = true;
    OnInitDialog();
    m_measuredSize = hint();
    // What the making added: every widget in the order Tab reaches it (as
    // made, or as the page ordered it), each with whether the page hid it,
    // so that they come back in that order; the page's other objects.
    const auto made = [this](QWidget* w) {
        m_madeWidgets.push_back({w, w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)});
    };
    QWidget* sheet = window();
    for (QWidget* w = sheet->nextInFocusChain(); w && w != sheet; w = w->nextInFocusChain()) {
        if (w == this || !isAncestorOf(w))
            continue;
        QWidget* top = w;
        while (top->parentWidget() != this)
            top = top->parentWidget();
        if (!before.contains(top))
            made(w);
    }
    for (QObject* child : children()) {
        if (before.contains(child) || child == layout())
            continue;
        if (!child->isWidgetType())
            m_madeObjects.emplace_back(child);
        else if (std::none_of(m_madeWidgets.begin(), m_madeWidgets.end(),
                              [child](const Made& m) { return m.widget.data() == child; }))
            made(static_cast<QWidget*>(child));
    }
    // All of it goes aside, out of every window: the layout with the
    // widgets it holds, then what else was made. None of it answers.
    m_aside = std::make_unique<QWidget>();
    if (QLayout* l = layout())
        m_aside->setLayout(l);
    for (const Made& m : m_madeWidgets)
        if (m.widget->parent() == this)
            m.widget->setParent(m_aside.get(), m.widget->windowFlags());
    for (const QPointer<QObject>& object : m_madeObjects)
        object->setParent(m_aside.get());
    for (QObject* object : m_aside->findChildren<QObject*>())
        if (!object->signalsBlocked()) {
            object->blockSignals(true);
            m_quieted.emplace_back(object);
        }
    m_created = false;
    m_modified = modified;
    return m_measuredSize;
}

void CPropertyPage::takeBackMeasured()
{
    const std::unique_ptr<QWidget> aside = std::move(m_aside);
    // The widgets come back in the order they were made; a widget taken
    // from under an enabled layout would leave it, so the layout waits.
    QLayout* l = aside->layout();
    if (l)
        l->setEnabled(false);
    for (const Made& m : m_madeWidgets)
        if (m.widget && m.widget->parent() == aside.get())
            m.widget->setParent(this, m.widget->windowFlags());
    if (l) {
        setLayout(l);
        l->setEnabled(true);
        l->activate();
    }
    QWidget* previous = nullptr;
    for (const Made& m : m_madeWidgets) {
        QWidget* w = m.widget;
        if (!w || w == this || !isAncestorOf(w) || w->focusPolicy() == Qt::NoFocus ||
            (w->parentWidget() && w->parentWidget()->focusProxy() == w))
            continue;
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    // A control moved into a page already on the screen stays hidden until
    // shown; the page shows all but those it hid itself.
    for (const Made& m : m_madeWidgets)
        if (m.widget && m.widget->parent() == this && !m.hidden && !m.widget->isWindow())
            m.widget->show();
    for (const QPointer<QObject>& object : m_madeObjects)
        if (object && object->parent() == aside.get())
            object->setParent(this);
    for (const QPointer<QObject>& object : m_quieted)
        if (object)
            object->blockSignals(false);
    m_madeWidgets.clear();
    m_madeObjects.clear();
    m_quieted.clear();
}

} // namespace propsheet
