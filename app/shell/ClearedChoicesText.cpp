// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ClearedChoicesText.h"

// Sets the caller's two phrases, unchanged, around the joined names of the cleared settings to
// make one sentence.
std::string ClearedChoicesText(const std::string& items, const std::string& how, const ClearedChoices& cleared)
{
    if (cleared.Empty())
        return {};
    return items + " chosen in these settings were " + how + " and are now none: " + cleared.Joined() + ".";
}
