// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML drawer's markup: the first byte sets the wrapping width, the
// text up to a NUL is the markup and what follows it a style sheet. The
// markup is measured, drawn and hit at a point, as the tool tip does.
#include "FuzzApplication.h"
#include "FuzzSupport.h"

#include "scripthost/controls/CHtmlDrawer.h"

#include <QImage>
#include <QPainter>

using scriptel::CHtmlDrawer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    if (size == 0)
        return 0;
    static const int kWidths[] = {0, 40, 300};
    const std::vector<std::string> input = fuzz::parts(fuzz::text(data + 1, size - 1), std::string(1, '\0'), 2);
    CHtmlDrawer drawer;
    drawer.maxWidth = kWidths[data[0] % 3];
    if (!input[1].empty())
        drawer.SetStyleSheet(input[1].c_str());
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QSize measured = drawer.Measure(painter, input[0]);
    drawer.Draw(painter, QRect(QPoint(0, 0), measured));
    drawer.HitTestCursor(QPoint(5, 5));
    drawer.AdvanceAnimation();
    return 0;
}
