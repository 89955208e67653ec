// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DialtrixResources.h"

#include <QBitmap>

namespace dialtrix {

QIcon icon(int number)
{
    const QPixmap pixmap(QStringLiteral(":/dialtrix/icon%1").arg(number));
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QPixmap bitmap(int number)
{
    return QPixmap(QStringLiteral(":/dialtrix/bitmap%1").arg(number));
}

std::vector<QIcon> imageList(int bitmapNumber, int width)
{
    std::vector<QIcon> images;
    const QPixmap strip = bitmap(bitmapNumber);
    if (strip.isNull() || width <= 0)
        return images;
    // White is the mask colour, as the image list of the original makes it.
    QPixmap masked = strip;
    masked.setMask(strip.createMaskFromColor(Qt::white));
    for (int x = 0; x + width <= masked.width(); x += width)
        images.emplace_back(masked.copy(x, 0, width, masked.height()));
    return images;
}

} // namespace dialtrix
