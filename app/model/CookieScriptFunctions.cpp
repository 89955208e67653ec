// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CookieScriptFunctions.h"

#include "model/CookieStores.h"

namespace CookieScriptFunctions {

namespace {

// Gives project scripts typed access to the process-wide cookie stores, holding no state of its
// own. Each setter and getter goes straight to the one store of its type, and the getters share
// one template that reports a missing key by its result. Deleting and clearing cut across all four
// stores, so they are not limited to one type.
template <typename T, typename Out>
bool lookUp(const CookieStores::Store<T>& store, const std::string& key, Out& value)
{
    // find is used because operator[] would insert a default value for an absent key, so a mere
    // read would change what the project file stores.
    const auto found = store.find(key);
    if (found == store.end())
        return false;
    value = found->second;
    return true;
}

} // namespace

void ClearCookies()
{
    theCookieStores().Clear();
}

void DeleteCookie(const std::string& key)
{
    // The key may stand in several stores at once, so it is erased from all four; erasing an
    // absent key does nothing.
    CookieStores& stores = theCookieStores();
    stores.doubles.erase(key);
    stores.floats.erase(key);
    stores.integers.erase(key);
    stores.strings.erase(key);
}

void SetCookieDouble(const std::string& key, const double& value)
{
    theCookieStores().doubles[key] = value;
}

bool GetCookieDouble(const std::string& key, double& value)
{
    return lookUp(theCookieStores().doubles, key, value);
}

void SetCookieFloat(const std::string& key, const float& value)
{
    theCookieStores().floats[key] = value;
}

bool GetCookieFloat(const std::string& key, float& value)
{
    return lookUp(theCookieStores().floats, key, value);
}

void SetCookieInt(const std::string& key, const int& value)
{
    theCookieStores().integers[key] = value;
}

bool GetCookieInt(const std::string& key, int& value)
{
    return lookUp(theCookieStores().integers, key, value);
}

void SetCookieString(const std::string& key, const std::string& value)
{
    theCookieStores().strings[key] = value;
}

bool GetCookieString(const std::string& key, std::string& value)
{
    return lookUp(theCookieStores().strings, key, value);
}

} // namespace CookieScriptFunctions
