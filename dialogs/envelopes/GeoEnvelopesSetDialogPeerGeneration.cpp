// SPDX-License-Identifier: GPL-3.0-or-later
// Envelopes derived from others: copies, generated envelopes, the set
// operations, and boolean envelopes defined in formula mode.
#include "dialogs/GeoEnvelopesSetDialogPeer.h"

#include "dialogs/CEditList.h"
#include "dialogs/CPersistentWaitCursor.h"
#include "dialogs/CThreadedProgressText.h"
#include "dialogs/DialogList.h"
#include "dialogs/envelopes/DialogEnvelopeMeshing.h"

#include "domain/envelopes/GeoBoolEnvelope.h"
#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/solids/GeoFacesEnvelope.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// A progress window on the envelope's progress block while the work runs;
// ended as the work returns.
class ProgressWindow {
public:
    // The progress text is emptied and the title set before the window starts, so nothing left
    // from earlier work shows at first. The window is built on the object, which therefore has to
    // stay alive as long as this guard does.
    ProgressWindow(GeoObject& object, const std::string& title)
    {
        object.setProgressText("");
        object.setProgressTitle(title);
        m_window = new CThreadedProgressText(object);
        m_window->Start();
        m_window->Show(true);
    }
    ~ProgressWindow() { m_window->Destroy(); }
    // Copying is barred because two guards holding the same pointer would both call Destroy on it.
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

private:
    CThreadedProgressText* m_window;
};

// The grid with the y and z block sizes replaced, each keeping the sign of
// the grid's own.
GeoBlocksGrid withYZBlockSizes(const GeoBlocksGrid& model, double dy, double dz)
{
    GeoBlocksGrid grid = model;
    // Only the magnitude of dy is used. With a model size of -10 and a dy of 5 the new size is -5,
    // and with a model size of 10 it is 5; a model size of 0 counts as positive.
    const double y = model.getYBlockSize() < 0 ? -std::fabs(dy) : std::fabs(dy);
    const double z = model.getZBlockSize() < 0 ? -std::fabs(dz) : std::fabs(dz);
    const auto low = [](std::int32_t a, std::int32_t b) { return std::min(a, b); };
    const auto high = [](std::int32_t a, std::int32_t b) { return std::max(a, b); };
    // The x size and the origins pass through unchanged. Each axis has its two indices put in
    // order first, so a model running from 20 to 1 is handed over with 1 as the low index and 20
    // as the high one.
    grid.setGridA(model.getXBlockSize(), y, z, model.getXGridOrigin(), model.getYGridOrigin(),
                  model.getZGridOrigin(), low(model.getXMinGridIndex(), model.getXMaxGridIndex()),
                  low(model.getYMinGridIndex(), model.getYMaxGridIndex()),
                  low(model.getZMinGridIndex(), model.getZMaxGridIndex()),
                  high(model.getXMinGridIndex(), model.getXMaxGridIndex()),
                  high(model.getYMinGridIndex(), model.getYMaxGridIndex()),
                  high(model.getZMinGridIndex(), model.getZMaxGridIndex()));
    return grid;
}

} // namespace

// ---- shared steps ---------------------------------------------------------------------------

void GeoEnvelopesSetDialogPeer::addDerived(GeoEnvelope* envelope, std::string* name, const std::string& source)
{
    std::string extension;
    std::string path;
    std::string fileName;
    // The derived envelope is filed with the extension, path and file name of its source. The name
    // goes to the set by pointer, so callers go on with whatever it holds after this call.
    envelopeSet->getStringInfo(source, &extension, &path, &fileName, nullptr);
    envelopeSet->add(envelope, extension, name, path, fileName, std::string());
}

void GeoEnvelopesSetDialogPeer::refreshAndSelect(const std::vector<std::string>& names)
{
    // The rebuild deletes every row, and the selection with them, so the names can only be
    // selected once it is done.
    OnUpdateAll();
    if (listDialog)
        listDialog->selectNames(names);
}

// ---- copies and generated envelopes ---------------------------------------------------------

bool GeoEnvelopesSetDialogPeer::createCopy(std::string* name)
{
    if (!name)
        return false;
    GeoEnvelope* source = envelopeSet->getEnvelope(*name);
    if (!source)
        return false;
    // The unique_ptr owns the clone until the cast has succeeded, so a clone that is not an
    // envelope is deleted on the early return. After release the pointer is handed on to the set.
    std::unique_ptr<GeoStream> clone(source->clone());
    auto* copy = dynamic_cast<GeoEnvelope*>(clone.get());
    if (!copy)
        return false;
    clone.release();
    // The source name is kept apart because name is the in and out argument of addDerived, while
    // the source must still be the name looked up above.
    const std::string sourceName = *name;
    addDerived(copy, name, sourceName);
    return true;
}

bool GeoEnvelopesSetDialogPeer::createRasterFacesEnvelope(std::string* name)
{
    if (!name)
        return false;
    GeoEnvelope* source = envelopeSet->getEnvelope(*name);
    if (!source)
        return false;
    const GeoBlocksGrid model = envelopeSet->getGridModel();
    // The dialog starts from magnitudes, without the grid's signs; withYZBlockSizes puts the signs
    // back on the sizes the user accepts. Cancelling returns false with the name untouched.
    DialogEnvelopeMeshing dialog(std::fabs(model.getYBlockSize()), std::fabs(model.getZBlockSize()));
    if (m_prompts->runModal(dialog) != QDialog::Accepted)
        return false;
    GeoBlocksGrid grid = withYZBlockSizes(model, dialog.m_dy, dialog.m_dz);
    const CPersistentWaitCursor wait;
    // Both guards are created only after the dialog is accepted, so neither the wait cursor nor
    // the progress window is up while the user types. They are destroyed after the return
    // expression has been evaluated, the progress window first.
    const ProgressWindow progress(*source, "Facing in progress");
    return envelopeSet->createRasterFacesEnvelope(name, grid);
}

void GeoEnvelopesSetDialogPeer::onCreateFaces()
{
    const std::vector<std::string> names = selectedNames();
    if (names.empty())
        return;
    // Only the first selected envelope is faced. The name starts as the source's, so when the
    // dialog is cancelled the refresh selects the source again.
    std::string name = names.front();
    createRasterFacesEnvelope(&name);
    refreshAndSelect({name});
}

void GeoEnvelopesSetDialogPeer::onGenerateFaceEnvelope()
{
    const std::vector<std::string> names = selectedNames();
    if (names.empty())
        return;
    const std::string source = names.front();
    GeoEnvelope* envelope = envelopeSet->getEnvelope(source);
    if (!envelope)
        return;
    // Sections, surfaces, blocks and boolean envelopes make their parts with
    // their own kinds; the faces kinds are faces already.
    (void)envelope;
}

// ---- set operations ---------------------------------------------------------------------------

std::pair<GeoFacesEnvelope*, GeoFacesEnvelope*> GeoEnvelopesSetDialogPeer::facesPair(const std::string& first,
                                                                                      const std::string& second)
{
    // The result is either two usable envelopes or two nulls, never one of each, which is why the
    // callers test the first pointer only. A name that is not a faces envelope makes its cast give
    // null.
    auto* a = dynamic_cast<GeoFacesEnvelope*>(envelopeSet->getEnvelope(first));
    auto* b = dynamic_cast<GeoFacesEnvelope*>(envelopeSet->getEnvelope(second));
    // The multi-part kind derives from the faces kind but takes no part here.
    if (!a || !b || envelopeSet->getEnvelopeType(envelopeSet->findName(first)) != kFaces
        || envelopeSet->getEnvelopeType(envelopeSet->findName(second)) != kFaces)
        return {nullptr, nullptr};
    return {a, b};
}

void GeoEnvelopesSetDialogPeer::tellNotDone(const std::string& text)
{
    message(std::string(), text, dialtrix::MessageIcon::None, dialtrix::MessageButtons::Ok,
            dialtrix::MessageOwner::MainWindow);
}

void GeoEnvelopesSetDialogPeer::onGenerateUnion()
{
    const std::vector<std::string> names = selectedNames();
    if (names.size() != 2)
        return;
    const CPersistentWaitCursor wait;
    const auto [first, second] = facesPair(names[0], names[1]);
    GeoFacesEnvelope* result = first ? first->surfaceUnion(*second) : nullptr;
    // The name falls back to the first operand, so a union that fails leaves that one selected
    // after the refresh. A result from a and b is proposed as a_Union_b.
    std::string name = names[0];
    if (result) {
        name = names[0] + "_Union_" + names[1];
        addDerived(result, &name, names[0]);
    } else {
        tellNotDone("Union could not be done. Make sure the envelopes are intersecting");
    }
    refreshAndSelect({name});
}

void GeoEnvelopesSetDialogPeer::onGenerateSubstraction()
{
    const std::vector<std::string> names = selectedNames();
    if (names.size() != 2 || !listDialog)
        return;
    const CPersistentWaitCursor wait;
    // The envelope taken away is the one with the keyboard focus, the second
    // when the focus is on neither.
    const int focused = listDialog->list()->currentIndex().row();
    // The index is 0 or 1, so 1 - taken is always the other operand. When the focus is on the
    // first selected row, names[0] is taken away and names[1] is kept.
    const std::size_t taken = focused == selectedRows()[0] ? 0 : 1;
    const std::string& kept = names[1 - taken];
    const std::string& removed = names[taken];
    GeoFacesEnvelope* result = nullptr;
    const auto [keptFaces, removedFaces] = facesPair(kept, removed);
    if (keptFaces) {
        // The difference is made from a union: inverting the kept envelope and joining the removed
        // one gives (not A) or B, which is the complement of A minus B and so has the same
        // boundary. The inverted envelope is only an intermediate and is deleted at the end of
        // this block.
        const std::unique_ptr<GeoFacesEnvelope> inverted(keptFaces->invertFaces());
        if (inverted)
            result = inverted->surfaceUnion(*removedFaces);
    }
    std::string name = names[1];
    if (result) {
        name = kept + "_Substraction_" + removed;
        addDerived(result, &name, kept);
    } else {
        tellNotDone("Substraction could not be done. Make sure the envelopes are intersecting");
    }
    refreshAndSelect({name});
}

void GeoEnvelopesSetDialogPeer::onGenerateIntersection()
{
    const std::vector<std::string> names = selectedNames();
    if (names.size() != 2)
        return;
    const CPersistentWaitCursor wait;
    const auto [first, second] = facesPair(names[0], names[1]);
    GeoFacesEnvelope* result = first ? first->surfaceIntersection(*second) : nullptr;
    // Unlike the union and the subtraction, a failure returns here without a refresh, so the list
    // and its selection stay as they are.
    if (!result) {
        tellNotDone("Intersection could not be done. Make sure the envelopes are intersecting");
        return;
    }
    std::string name = names[0] + "_Intersection_" + names[1];
    addDerived(result, &name, names[0]);
    refreshAndSelect({name});
}

// ---- formula mode -----------------------------------------------------------------------------

void GeoEnvelopesSetDialogPeer::onNewBool()
{
    // These flags decide how the edit can end: with editingExisting false, cancelling removes the
    // envelope created below. formulaMode is set before updateMenu so that the menu is updated
    // with the mode already on.
    editingExisting = false;
    formulaMode = true;
    updateMenu();
    // "root" gives "new_boolean", a folder pits gives "pits/new_boolean".
    std::string name = (getTreePath() + "/new_boolean").substr(5);
    boolUnderEdit = envelopeSet->newBool(&name);
    // The name is read back after newBool, which takes it by pointer, because every later removal
    // and selection goes by boolName.
    boolName = name;
    if (listDialog)
        listDialog->formulaEdit()->clear();
    enterFormulaMode();
}

void GeoEnvelopesSetDialogPeer::onEditBool()
{
    const std::vector<std::string> names = selectedNames();
    if (names.empty())
        return;
    auto* boolean = dynamic_cast<GeoBoolEnvelope*>(envelopeSet->getEnvelope(names.front()));
    if (!boolean)
        return;
    // The formula line is not filled here. It already shows the formula, put there by
    // onItemChangedList when the single row was selected, whereas onNewBool clears the line.
    editingExisting = true;
    boolName = names.front();
    boolUnderEdit = boolean;
    enterFormulaMode();
}

void GeoEnvelopesSetDialogPeer::enterFormulaMode()
{
    formulaMode = true;
    if (!listDialog)
        return;
    listDialog->button(1067)->setVisible(false);
    for (int id : {1011, 1012, 1013, 1015, 1017, 1025})
        listDialog->button(id)->setVisible(true);
    QComboBox* operands = listDialog->nameCombo();
    operands->clear();
    operands->setVisible(true);
    // The set keeps the position of this walk itself, so it has to be reset before the first
    // getNextInfo. Boolean envelopes are left out of the names offered as operands.
    envelopeSet->resetInfoIterator();
    std::string name;
    std::int32_t type = 0;
    while (envelopeSet->getNextInfo(nullptr, &name, nullptr, nullptr, nullptr, &type, nullptr, nullptr, nullptr,
                                    nullptr)) {
        if (type != kBoolean)
            listDialog->addFormulaName(name);
    }
    // With the list disabled the user cannot change the selection, which would overwrite the
    // formula being typed through onItemChangedList.
    listDialog->list()->setEnabled(false);
    listDialog->formulaEdit()->setEnabled(true);
    listDialog->formulaEdit()->setFocus();
}

void GeoEnvelopesSetDialogPeer::onValidFormula()
{
    if (!boolUnderEdit || !listDialog)
        return;
    std::string error;
    // An accepted formula ends the mode. On an error, OK goes back to the text for correction, and
    // Cancel gives up: an existing envelope stays in the set, while one made by onNewBool is
    // removed by exitFormulaMode.
    if (boolUnderEdit->setFormula(listDialog->formulaEdit()->text().toStdString(), &error)) {
        endFormulaMode();
        return;
    }
    if (message("Error", error, dialtrix::MessageIcon::Error, dialtrix::MessageButtons::OkCancel,
                dialtrix::MessageOwner::MainWindow)
        == dialtrix::IDOK) {
        listDialog->formulaEdit()->setFocus();
        return;
    }
    if (editingExisting)
        endFormulaMode();
    else
        exitFormulaMode();
}

void GeoEnvelopesSetDialogPeer::onCancel()
{
    // The removal comes before endFormulaMode because that refreshes the list, which would
    // otherwise still show the abandoned envelope.
    if (!editingExisting)
        envelopeSet->remove(boolName, false);
    endFormulaMode();
}

void GeoEnvelopesSetDialogPeer::onClose()
{
    // Closing can also happen with no formula being edited. The pointer is null then, and the test
    // keeps boolName, which still holds the last edited name, from being removed.
    if (boolUnderEdit && !editingExisting)
        envelopeSet->remove(boolName, false);
    endFormulaMode();
}

void GeoEnvelopesSetDialogPeer::exitFormulaMode()
{
    envelopeSet->remove(boolName, false);
    endFormulaMode();
}

void GeoEnvelopesSetDialogPeer::endFormulaMode()
{
    // The state is cleared before the dialog is touched, so the mode ends even without a dialog,
    // and the menu update inside the final refresh already sees it off.
    boolUnderEdit = nullptr;
    formulaMode = false;
    if (!listDialog)
        return;
    listDialog->button(1067)->setVisible(true);
    listDialog->formulaEdit()->clear();
    listDialog->formulaEdit()->setEnabled(false);
    // The list is enabled again before the refresh below, which ends by giving it the keyboard
    // focus; a disabled widget cannot take it.
    listDialog->list()->setEnabled(true);
    for (int id : {1011, 1012, 1013, 1015, 1017, 1025})
        listDialog->button(id)->setVisible(false);
    listDialog->nameCombo()->setVisible(false);
    refreshAndSelect({boolName});
}
