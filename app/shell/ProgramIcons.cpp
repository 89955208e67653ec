// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProgramIcons.h"

#include "shell/MainMenu.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// Drawn once at each size a bar or window asks for, so that neither depends
// on an image plug-in being installed; the disabled look is derived by the
// style from these.
QIcon svgIcon(const QString& file, std::initializer_list<int> sizes)
{
    QSvgRenderer renderer(file);
    if (!renderer.isValid())
        return {};
    QIcon icon;
    for (int size : sizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

namespace ProgramIcons {

QString commandIconFile(int id)
{
    const char* name = MainMenu::iconName(id);
    return name ? QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)) : QString();
}

QIcon commandIcon(int id)
{
    const QString file = commandIconFile(id);
    return file.isEmpty() ? QIcon() : svgIcon(file, {16, 24, 32, 48});
}

QIcon programIcon()
{
    static const QIcon icon = svgIcon(QStringLiteral(":/icons/quarrix.svg"), {16, 24, 32, 48, 64, 128, 256});
    return icon;
}

} // namespace ProgramIcons
