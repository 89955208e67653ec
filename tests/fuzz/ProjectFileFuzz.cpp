// SPDX-License-Identifier: GPL-3.0-or-later
// The project file: the input is the main stream of a compound file, opened
// as "Open" opens it. A damaged file is refused with a message box, which
// is answered at once; the project's script is never trusted.
#include "FuzzApplication.h"
#include "FuzzSupport.h"

#include "shell/CQuarrixDoc.h"

#include "platform/CompoundFile.h"

#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    // Held until the process ends and then freed, before the application
    // goes, so that the leak check at exit sees nothing of the target's own.
    static const struct Opening {
        std::unique_ptr<CQuarrixDoc> doc = std::make_unique<CQuarrixDoc>();
        // Whatever the opening asks or tells is closed as soon as it shows.
        std::unique_ptr<QTimer> answer = std::make_unique<QTimer>();
        Opening()
        {
            doc->m_askTrust = [](const QString&, const std::string&) { return false; };
            answer->setInterval(1);
            QObject::connect(answer.get(), &QTimer::timeout, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->accept();
                else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    dialog->reject();
            });
            answer->start();
        }
    } opening;
    CQuarrixDoc* doc = opening.doc.get();
    platform::CompoundStorage root;
    root.streams[platform::kContentsStreamName] = fuzz::text(data, size);
    const std::filesystem::path path = fuzz::scratch() / "project.qrd";
    platform::writeCompoundFile(path, root);
    doc->OnOpenDocument(QString::fromStdString(path.string()));
    return 0;
}
