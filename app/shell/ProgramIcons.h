// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

// The program's own pictures, drawn as SVG in its resources: one for each
// tool-bar command and the program's icon.
namespace ProgramIcons {

// The resource file of a tool-bar command's picture; empty for a command
// that no tool bar holds.
QString commandIconFile(int id);
// The picture of a tool-bar command; a null icon when it has none.
QIcon commandIcon(int id);
// The program's icon: the windows and the About box show it.
QIcon programIcon();

} // namespace ProgramIcons
