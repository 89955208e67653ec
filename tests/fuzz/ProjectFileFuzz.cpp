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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    static CQuarrixDoc* doc = [] {
        auto* made = new CQuarrixDoc;
        made->m_askTrust = [](const QString&, const std::string&) { return false; };
        // Whatever the opening asks or tells is closed as soon as it shows.
        auto* answer = new QTimer;
        answer->setInterval(1);
        QObject::connect(answer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
            else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        answer->start();
        return made;
    }();
    platform::CompoundStorage root;
    root.streams[platform::kContentsStreamName] = fuzz::text(data, size);
    const std::filesystem::path path = fuzz::scratch() / "project.qrd";
    platform::writeCompoundFile(path, root);
    doc->OnOpenDocument(QString::fromStdString(path.string()));
    return 0;
}
