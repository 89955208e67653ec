// SPDX-License-Identifier: GPL-3.0-or-later
// Envelopes derived from others: copies, generated envelopes, the set
// operations, and boolean envelopes defined in formula mode.
#include "dialogs/GeoEnvelopesSetDialogPeer.h"

#include "dialogs/CEditList.h"
#include "dialogs/CPersistentWaitCursor.h"
#include "dialogs/CThreadedProgressText.h"
#include "dialogs/DialogList.h"
#include "dialogs/DialogParameter.h"
#include "dialogs/envelopes/DialogEnvelopeMeshing.h"
#include "dialogs/envelopes/DialogSlicing.h"

#include "domain/envelopes/GeoBlocksEnvelope.h"
#include "domain/envelopes/GeoBoolEnvelope.h"
#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "domain/solids/GeoPolyFacesEnvelope.h"
#include "domain/solids/GeoSurfaceEnvelope.h"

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
    ProgressWindow(GeoObject& object, const std::string& title)
    {
        object.setProgressText("");
        object.setProgressTitle(title);
        m_window = new CThreadedProgressText(object);
        m_window->Start();
        m_window->Show(true);
    }
    ~ProgressWindow() { m_window->Destroy(); }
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
    const double y = model.getYBlockSize() < 0 ? -std::fabs(dy) : std::fabs(dy);
    const double z = model.getZBlockSize() < 0 ? -std::fabs(dz) : std::fabs(dz);
    const auto low = [](std::int32_t a, std::int32_t b) { return std::min(a, b); };
    const auto high = [](std::int32_t a, std::int32_t b) { return std::max(a, b); };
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
    envelopeSet->getStringInfo(source, &extension, &path, &fileName, nullptr);
    envelopeSet->add(envelope, extension, name, path, fileName, std::string());
}

void GeoEnvelopesSetDialogPeer::refreshAndSelect(const std::vector<std::string>& names)
{
    OnUpdateAll();
    if (listDialog)
        listDialog->selectNames(names);
}

// ---- copies and generated envelopes ---------------------------------------------------------

GeoEnvelope* GeoEnvelopesSetDialogPeer::sourceEnvelope(const std::string* name)
{
    return name ? envelopeSet->getEnvelope(*name) : nullptr;
}

bool GeoEnvelopesSetDialogPeer::createCopy(std::string* name)
{
    GeoEnvelope* source = sourceEnvelope(name);
    if (!source)
        return false;
    std::unique_ptr<GeoStream> clone(source->clone());
    auto* copy = dynamic_cast<GeoEnvelope*>(clone.get());
    if (!copy)
        return false;
    clone.release();
    const std::string sourceName = *name;
    addDerived(copy, name, sourceName);
    return true;
}

bool GeoEnvelopesSetDialogPeer::createRasterFacesEnvelope(std::string* name)
{
    GeoEnvelope* source = sourceEnvelope(name);
    if (!source)
        return false;
    const GeoBlocksGrid model = envelopeSet->getGridModel();
    DialogEnvelopeMeshing dialog(std::fabs(model.getYBlockSize()), std::fabs(model.getZBlockSize()));
    if (m_prompts->runModal(dialog) != QDialog::Accepted)
        return false;
    GeoBlocksGrid grid = withYZBlockSizes(model, dialog.m_dy, dialog.m_dz);
    const CPersistentWaitCursor wait;
    const ProgressWindow progress(*source, "Facing in progress");
    return envelopeSet->createRasterFacesEnvelope(name, grid);
}

bool GeoEnvelopesSetDialogPeer::createBlocksEnvelope(std::string* name)
{
    GeoEnvelope* source = sourceEnvelope(name);
    if (!source)
        return false;
    // The set's own grid model stays as it was.
    GeoBlocksGrid grid = envelopeSet->getGridModel();
    if (!m_prompts->askGrid(grid))
        return false;
    const CPersistentWaitCursor wait;
    const ProgressWindow progress(*source, "Blocking in progress");
    return envelopeSet->createBlocksEnvelope(name, grid);
}

bool GeoEnvelopesSetDialogPeer::createDigEnvelope(std::string* name)
{
    GeoEnvelope* source = sourceEnvelope(name);
    if (!source)
        return false;
    const GeoBlocksGrid model = envelopeSet->getGridModel();
    DialogSlicing dialog(model, std::fabs(model.getZBlockSize()));
    if (m_prompts->runModal(dialog) != QDialog::Accepted)
        return false;
    // The range typed for the slicing axis, the model's extents for the two
    // others.
    double box[3][2] = {
        {std::min(model.getXMinGridExtent(), model.getXMaxGridExtent()),
         std::max(model.getXMinGridExtent(), model.getXMaxGridExtent())},
        {std::min(model.getYMinGridExtent(), model.getYMaxGridExtent()),
         std::max(model.getYMinGridExtent(), model.getYMaxGridExtent())},
        {std::min(model.getZMinGridExtent(), model.getZMaxGridExtent()),
         std::max(model.getZMinGridExtent(), model.getZMaxGridExtent())},
    };
    const int axis = dialog.m_axis == DialogSlicing::kAxisX ? 0 : dialog.m_axis == DialogSlicing::kAxisY ? 1 : 2;
    box[axis][0] = dialog.m_min;
    box[axis][1] = dialog.m_max;
    long problems = 0;
    bool made = false;
    {
        const CPersistentWaitCursor wait;
        const ProgressWindow progress(*source, "Slicing in progress");
        made = envelopeSet->createDigEnvelope(name, dialog.m_axis, dialog.m_thickness, dialog.m_precision, &problems,
                                              box[0][0], box[0][1], box[1][0], box[1][1], box[2][0], box[2][1]);
    }
    if (problems != 0)
        message("Warning", std::to_string(problems) + " polygons with integrity problem.",
                dialtrix::MessageIcon::Warning, dialtrix::MessageButtons::Ok, dialtrix::MessageOwner::ActiveWindow);
    return made;
}

void GeoEnvelopesSetDialogPeer::generateFromFirst(bool (GeoEnvelopesSetDialogPeer::*create)(std::string*))
{
    const std::vector<std::string> names = selectedNames();
    if (names.empty())
        return;
    std::string name = names.front();
    (this->*create)(&name);
    refreshAndSelect({name});
}

void GeoEnvelopesSetDialogPeer::onCreateBlocks()
{
    generateFromFirst(&GeoEnvelopesSetDialogPeer::createBlocksEnvelope);
}

void GeoEnvelopesSetDialogPeer::onCreatePolygons()
{
    generateFromFirst(&GeoEnvelopesSetDialogPeer::createDigEnvelope);
}

void GeoEnvelopesSetDialogPeer::onCreateFaces()
{
    generateFromFirst(&GeoEnvelopesSetDialogPeer::createRasterFacesEnvelope);
}

void GeoEnvelopesSetDialogPeer::addFaceParts(GeoPolyFacesEnvelope* parts, const std::string& source,
                                             std::vector<std::string>* added)
{
    for (long i = 0; i < parts->sizeDeque(); ++i) {
        // The multi-part envelope keeps its parts: each goes in as a copy.
        std::unique_ptr<GeoStream> part(parts->getEnvelope(i)->clone());
        auto* faces = dynamic_cast<GeoFacesEnvelope*>(part.get());
        if (!faces)
            continue;
        part.release();
        std::string name = source + "_face";
        addDerived(faces, &name, source);
        added->push_back(name);
        OnUpdateAll();
    }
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
    std::unique_ptr<GeoPolyFacesEnvelope> parts;
    if (auto* sections = dynamic_cast<GeoDigEnvelope*>(envelope)) {
        const CPersistentWaitCursor wait;
        parts.reset(sections->createFaces());
    } else if (auto* surface = dynamic_cast<GeoSurfaceEnvelope*>(envelope)) {
        const GeoBlocksGrid model = envelopeSet->getGridModel();
        DialogParameter level(std::min(model.getZMinGridExtent(), model.getZMaxGridExtent()), "Create face",
                              "The z parameter to extrude the surface");
        if (m_prompts->runModal(level) != QDialog::Accepted)
            return;
        const CPersistentWaitCursor wait;
        parts = std::make_unique<GeoPolyFacesEnvelope>();
        if (GeoFacesEnvelope* solid = surface->createFaces(level.m_result, nullptr))
            parts->appendPart(solid);
    } else if (auto* blocks = dynamic_cast<GeoBlocksEnvelope*>(envelope)) {
        const CPersistentWaitCursor wait;
        parts = std::make_unique<GeoPolyFacesEnvelope>();
        if (GeoFacesEnvelope* solid = blocks->createFace())
            parts->appendPart(solid);
    } else if (auto* boolean = dynamic_cast<GeoBoolEnvelope*>(envelope)) {
        GeoBlocksGrid grid = envelopeSet->getGridModel();
        if (!m_prompts->askGrid(grid))
            return;
        envelopeSet->setGridModel(grid);
        const CPersistentWaitCursor wait;
        const ProgressWindow progress(*boolean, "facing in progress");
        parts = std::make_unique<GeoPolyFacesEnvelope>();
        if (GeoFacesEnvelope* solid = boolean->createFaces(grid))
            parts->appendPart(solid);
    }
    if (!parts)
        return;
    std::vector<std::string> added;
    addFaceParts(parts.get(), source, &added);
    refreshAndSelect(added);
}

// ---- set operations ---------------------------------------------------------------------------

std::pair<GeoFacesEnvelope*, GeoFacesEnvelope*> GeoEnvelopesSetDialogPeer::facesPair(const std::string& first,
                                                                                      const std::string& second)
{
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

GeoSurfaceEnvelope* GeoEnvelopesSetDialogPeer::surfaceWithFaces(const std::string& surfaceName,
                                                                const std::string& facesName, bool difference)
{
    auto* surface = dynamic_cast<GeoSurfaceEnvelope*>(envelopeSet->getEnvelope(surfaceName));
    auto* faces = dynamic_cast<GeoFacesEnvelope*>(envelopeSet->getEnvelope(facesName));
    if (!surface || !faces || envelopeSet->getEnvelopeType(envelopeSet->findName(facesName)) != kFaces)
        return nullptr;
    // A refusal frees the receiving surface itself.
    auto* result = new GeoSurfaceEnvelope;
    const bool made = difference ? surface->substractFaces(*faces, result) : surface->unionFaces(*faces, result);
    return made ? result : nullptr;
}

void GeoEnvelopesSetDialogPeer::onGenerateUnion()
{
    const std::vector<std::string> names = selectedNames();
    if (names.size() != 2)
        return;
    const CPersistentWaitCursor wait;
    GeoEnvelope* result = nullptr;
    if (const auto [first, second] = facesPair(names[0], names[1]); first)
        result = first->surfaceUnion(*second);
    else if (!(result = surfaceWithFaces(names[1], names[0], false)))
        result = surfaceWithFaces(names[0], names[1], false);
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
    GeoEnvelope* result = nullptr;
    std::string kept = names[0];
    std::string removed = names[1];
    if (const auto [a, b] = facesPair(names[0], names[1]); a) {
        // The envelope taken away is the one with the keyboard focus, the
        // second when the focus is on neither.
        const int focused = listDialog->list()->currentIndex().row();
        const std::size_t taken = focused == selectedRows()[0] ? 0 : 1;
        kept = names[1 - taken];
        removed = names[taken];
        const auto [keptFaces, removedFaces] = facesPair(kept, removed);
        const std::unique_ptr<GeoFacesEnvelope> inverted(keptFaces->invertFaces());
        if (inverted)
            result = inverted->surfaceUnion(*removedFaces);
    } else if (!(result = surfaceWithFaces(names[0], names[1], true))) {
        // A surface less the faces, whichever of the two comes first.
        result = surfaceWithFaces(names[1], names[0], true);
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
    editingExisting = false;
    formulaMode = true;
    updateMenu();
    // "root" gives "new_boolean", a folder pits gives "pits/new_boolean".
    std::string name = (getTreePath() + "/new_boolean").substr(5);
    boolUnderEdit = envelopeSet->newBool(&name);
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
    envelopeSet->resetInfoIterator();
    std::string name;
    std::int32_t type = 0;
    while (envelopeSet->getNextInfo(nullptr, &name, nullptr, nullptr, nullptr, &type, nullptr, nullptr, nullptr,
                                    nullptr)) {
        if (type != kBoolean)
            listDialog->addFormulaName(name);
    }
    listDialog->list()->setEnabled(false);
    listDialog->formulaEdit()->setEnabled(true);
    listDialog->formulaEdit()->setFocus();
}

void GeoEnvelopesSetDialogPeer::onValidFormula()
{
    if (!boolUnderEdit || !listDialog)
        return;
    std::string error;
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
    if (!editingExisting)
        envelopeSet->remove(boolName, false);
    endFormulaMode();
}

void GeoEnvelopesSetDialogPeer::onClose()
{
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
    boolUnderEdit = nullptr;
    formulaMode = false;
    if (!listDialog)
        return;
    listDialog->button(1067)->setVisible(true);
    listDialog->formulaEdit()->clear();
    listDialog->formulaEdit()->setEnabled(false);
    listDialog->list()->setEnabled(true);
    for (int id : {1011, 1012, 1013, 1015, 1017, 1025})
        listDialog->button(id)->setVisible(false);
    listDialog->nameCombo()->setVisible(false);
    refreshAndSelect({boolName});
}
