// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/RedrawRequests.h"

namespace {

// Hands out the installed requests, which it does not own, or one shared do-nothing object while
// the pointer is null.
RedrawRequests* g_requests = nullptr;

} // namespace

void SetRedrawRequests(RedrawRequests* requests)
{
    g_requests = requests;
}

RedrawRequests& GetRedrawRequests()
{
    static RedrawRequests none;
    return g_requests ? *g_requests : none;
}
