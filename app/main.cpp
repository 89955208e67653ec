// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CQuarrixApp.h"

// Builds the application and returns its run result as exit code.
int main(int argc, char** argv)
{
    CQuarrixApp app(argc, argv);
    return app.run();
}
