// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/QuarrixApplication.h"

int main(int argc, char** argv)
{
    QuarrixApplication app(argc, argv);
    return app.run();
}
