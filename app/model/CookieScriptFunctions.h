// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The functions through which project scripts set, read, delete and clear
// cookies in the process-wide cookie stores. Each Set and Get touches only
// the store of its type; a Get of an absent key answers false and leaves the
// output as it was.
namespace CookieScriptFunctions {

void ClearCookies();
void DeleteCookie(const std::string& key);
void SetCookieDouble(const std::string& key, const double& value);
bool GetCookieDouble(const std::string& key, double& value);
void SetCookieFloat(const std::string& key, const float& value);
bool GetCookieFloat(const std::string& key, float& value);
void SetCookieInt(const std::string& key, const int& value);
bool GetCookieInt(const std::string& key, int& value);
void SetCookieString(const std::string& key, const std::string& value);
bool GetCookieString(const std::string& key, std::string& value);

} // namespace CookieScriptFunctions
