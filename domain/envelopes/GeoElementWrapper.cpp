// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoElementWrapper.h"

#include "domain/envelopes/GeoElement.h"
#include "domain/sql/GeoSet.h"

namespace {

// The key of a reference whose element went: no set makes such a key (its
// keys hold letters, digits, "_" and "/" only), so it never resolves.
constexpr const char* kGoneKey = "-gone-";

} // namespace

GeoElementWrapper::GeoElementWrapper() = default;

GeoElementWrapper::GeoElementWrapper(const GeoElementWrapper& other) = default;

GeoElementWrapper& GeoElementWrapper::operator=(const GeoElementWrapper& other) = default;

GeoElementWrapper::~GeoElementWrapper() = default;

std::string GeoElementWrapper::getElementName(GeoSet* set)
{
    // A gone element's name is kept for the words that tell it.
    if (isGone())
        return std::string();
    std::string answer;
    if (set) {
        if (!m_key.empty())
            answer = set->getNameByKey(m_key);
        if (answer.empty()) {
            // The key was renewed (or never bound): find the name again.
            m_key = set->getKeyByName(m_name);
            if (!m_key.empty())
                answer = m_name;
        }
    }
    m_name = answer;
    return answer;
}

void GeoElementWrapper::setElementName(const std::string& name, GeoSet* set)
{
    if (name.empty()) {
        m_key.clear();
        m_name.clear();
        return;
    }
    if (set)
        m_key = set->getKeyByName(name);
    m_name = name;
}

GeoElement* GeoElementWrapper::getElement(GeoSet* set)
{
    const std::string name = getElementName(set);
    if (!set || name.empty())
        return nullptr;
    return set->getElement(name);
}

bool GeoElementWrapper::isEmpty(GeoSet* set)
{
    return getElementName(set).empty();
}

void GeoElementWrapper::markGone(const std::string& name)
{
    m_key = kGoneKey;
    m_name = name;
}

bool GeoElementWrapper::isGone() const
{
    return m_key == kGoneKey;
}
