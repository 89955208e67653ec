// SPDX-License-Identifier: GPL-3.0-or-later
// The library's dialogs and sheets, each built as its caller builds it:
// every page fits a 1280 x 800 screen and Tab walks its fields in reading
// order.
#include "DialogLayoutChecks.h"
#include "ModalDriver.h"

#include "dialogs/DialogList.h"
#include "dialogs/DialogParameter.h"
#include "dialogs/KrigeWrapperDialog.h"
#include "dialogs/ScriptEstimationWrapperDialog.h"
#include "dialogs/envelopes/DImportSpec.h"
#include "dialogs/envelopes/DialogEnvelopeMeshing.h"
#include "dialogs/envelopes/DialogGrid.h"
#include "dialogs/envelopes/DialogSlicing.h"
#include "dialogs/estimation/DialogKrigeCutOff.h"
#include "dialogs/estimation/DialogKrigeSheet.h"
#include "dialogs/estimation/DialogScriptSheet.h"

#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"
#include "domain/framework/GeoBlocksGrid.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <array>
#include <functional>

namespace {

// The grid and slicing cases each call this for a model of their own, so nothing one dialog does
// to its model can reach the other case.
GeoBlocksGrid tenMetreModel()
{
    GeoBlocksGrid model;
    model.setGridA(10, 10, 10, 5, 5, 5, 1, 1, 1, 10, 10, 10);
    return model;
}

// Measures the sheet a peer opens modally, then cancels it.
template <typename Sheet>
QStringList measureModal(const QString& name, const std::function<void()>& open)
{
    // The handler below writes to these two locals by reference, so both must live until open()
    // has returned.
    QStringList failures;
    bool shown = false;
    // The handler is registered before open() is called, because a modal sheet keeps control until
    // it is closed and nothing after open() could measure it.
    whenModal<Sheet>([&](Sheet* sheet) {
        shown = true;
        failures = dialog_checks::layoutFailures(*sheet, name);
        // Cancelling ends the modal sheet, which lets open() return; the failures are already
        // copied out by then.
        sheet->pressCancel();
    });
    open();
    // If no sheet of this type came up, the list would be empty and would read as a pass, so that
    // case adds a failure of its own.
    if (!shown)
        failures << name + QStringLiteral(": never shown");
    return failures;
}

} // namespace

// Each case is a name and a function that builds one dialog and returns the layout failures found,
// with an empty list for a good layout. Plain dialogs are measured directly; the sheets that a
// wrapper peer opens itself go through measureModal.
TEST(DialogFitTest, EveryDialogFitsTheSmallestScreenAndTabsInReadingOrder)
{
    // These flags stand outside the table because the case functions capture them by reference and
    // hand edit() a raw pointer. All are true so that no page is left out of the measurement.
    std::array<bool, 6> allKrigingPages = {true, true, true, true, true, true};
    std::array<bool, 4> allScriptPages = {true, true, true, true};
    using dialog_checks::DialogCase;
    using dialog_checks::dialogCase;
    const DialogCase cases[] = {
        {"Parameter",
         [](const QString& n) {
             DialogParameter dialog(2.5, "Parameter", "Value");
             return dialog_checks::layoutFailures(dialog, n);
         }},
        {"Envelope Meshing",
         [](const QString& n) {
             DialogEnvelopeMeshing dialog(10.0, 5.0);
             return dialog_checks::layoutFailures(dialog, n);
         }},
        {"Grid Parameters",
         [](const QString& n) {
             DialogGrid dialog(tenMetreModel());
             return dialog_checks::layoutFailures(dialog, n);
         }},
        {"Slicing",
         [](const QString& n) {
             DialogSlicing dialog(tenMetreModel(), 10.0);
             return dialog_checks::layoutFailures(dialog, n);
         }},
        {"Dig File Format",
         [](const QString& n) {
             const std::vector<dialtrix::DigRecordKind> kinds = {
                 {"Header records", 1, {{"Record ID", 1, 1, 0}, {"Name", 2, 20, 0}, {"Color", 42, 0, 0}}},
                 {"Vertex records", 2, {{"Record ID", 1, 1, 0}, {"Easting", 2, 10, 2}}}};
             // Non-null mode and thickness pointers keep the dialog's thickness group in view,
             // which null pointers hide, so the fuller layout is the one measured.
             const std::int32_t mode = 1;
             const double thickness = 2.5;
             DImportSpec dialog("1PIT-1         \n2  1000.00\n", "Dig File Format", kinds, true, &mode, &thickness);
             return dialog_checks::layoutFailures(dialog, n);
         }},
        {"Cut Offs",
         [](const QString& n) {
             DialogKrigeCutOff dialog;
             return dialog_checks::layoutFailures(dialog, n);
         }},
        {"Envelope List",
         [](const QString& n) {
             DialogList dialog("", nullptr, false, "Envelopes");
             return dialog_checks::layoutFailures(dialog, n);
         }},
        {"Kriging Parameters",
         [&](const QString& n) {
             GeoKrigingThreaded kriging;
             return measureModal<DialogKrigeSheet>(n, [&] {
                 // The peer lives only inside this call, while the kriging object it points to is
                 // declared outside and outlasts the sheet.
                 KrigeWrapperDialog peer(&kriging);
                 peer.edit(allKrigingPages.data());
             });
         }},
        {"Script Estimation",
         [&](const QString& n) {
             GeoEstimationByScript estimation;
             estimation.addAssay("AU");
             return measureModal<DialogScriptSheet>(n, [&] {
                 ScriptEstimationWrapperDialog peer(&estimation);
                 peer.edit(allScriptPages.data());
             });
         }},
        {"Script Classification",
         [&](const QString& n) {
             GeoClassificationByScript classification;
             classification.addAssay("AU");
             return measureModal<DialogScriptSheet>(n, [&] {
                 ScriptClassificationWrapperDialog peer(&classification);
                 peer.edit(allScriptPages.data());
             });
         }},
    };
    QStringList failures = dialog_checks::failuresOf(cases);
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}
