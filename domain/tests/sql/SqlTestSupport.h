// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Query helpers and a small element set over test boxes that does in brief
// what the envelope set does.

#include "domain/envelopes/GeoEnvelopesSetInfo.h"
#include "domain/framework/GeoDeque.h"
#include "domain/sql/GeoSet.h"
#include "domain/sql/SqlQuery.h"
#include "domain/sql/SqlResult.h"
#include "envelopes/TestEnvelopes.h"
#include "tests/TestFiles.h"

#include <string>
#include <vector>

namespace sql_test {

// Every value of a query, in order.
inline std::vector<std::string> fetchAll(SqlDatabase& db, const std::string& sql)
{
    SqlResult result;
    SqlQuery{db}(sql, &result);
    std::vector<std::string> values;
    while (!result.empty())
        values.push_back(result.fetch());
    return values;
}

// A box envelope of an envelope kind, so that the set hands it its density.
class SetBox : public TestBoxEnvelope {
public:
    SetBox() { setType(GEO_TYPE_FACES_ENVELOPE); }
    SetBox(double x0, double x1, double y0, double y1, double z0, double z1)
        : TestBoxEnvelope(x0, x1, y0, y1, z0, z1)
    {
        setType(GEO_TYPE_FACES_ENVELOPE);
    }
    GeoStream* createInstance() const override { return new SetBox(); }
    using GeoEnvelope::createInstance;
};

class TestSet : public GeoSet {
public:
    TestSet()
    {
        m_elements = new GeoDeque(static_cast<GeoObject*>(new SetBox()));
        m_tableName = KRV_SET_ENVELOPE;
    }
    ~TestSet() override { delete m_elements; }
    GeoStream* createInstance() const override { return new TestSet(); }
    using GeoStream::createInstance;

    // Appends the box with a new record, as the envelope set adds an envelope.
    GeoEnvelopesSetInfo& add(SetBox* box, const std::string& name, std::time_t when = std::time(nullptr))
    {
        auto info = std::make_unique<GeoEnvelopesSetInfo>();
        m_elements->add(box);
        info->name = normString(name, true);
        box->setSerialMode(GEO_SERIAL_BINARY);
        info->size = static_cast<std::int32_t>(box->getStream().size());
        info->type = box->getType();
        info->timeStamp = when;
        info->key = makekey(*info, when);
        info->red = info->green = info->blue = 100;
        info->loaded = true;
        m_infos.push_back(std::move(info));
        return static_cast<GeoEnvelopesSetInfo&>(*m_infos.back());
    }

    GeoEnvelopesSetInfo& info(std::int32_t index) { return static_cast<GeoEnvelopesSetInfo&>(*infoAt(index)); }
    SetBox* box(std::int32_t index) { return static_cast<SetBox*>(getElement(index)); }
    // The element as the container holds it, without reading the table.
    SetBox* held(std::int32_t index) { return static_cast<SetBox*>(m_elements->getElementAt(index)); }

    // Reads the records from the table and leaves every element to be read
    // when first fetched, as the envelope set does.
    void loadFromDB(SqlDatabase* db) override
    {
        adoptDB(db);
        m_infos.clear();
        m_elements->clearX();
        GeoEnvelopesSetInfo blank;
        std::vector<std::string> names;
        std::vector<GeoValue> defaults;
        blank.getNames(&names);
        blank.getValues(&defaults);
        verifyIntegrity(names, defaults, m_tableName);
        std::string columns;
        for (const std::string& name : names)
            columns += (columns.empty() ? "" : ",") + name;
        SqlResult result;
        SqlQuery{*db}("SELECT " + columns + " FROM " + m_tableName, &result);
        while (!result.empty()) {
            std::vector<GeoValue> values;
            for (const GeoValue& kind : defaults) {
                if (kind.isString())
                    values.emplace_back(result.fetch());
                else if (kind.isLong())
                    values.emplace_back(static_cast<std::int32_t>(result.fetchLong()));
                else
                    values.emplace_back(result.fetchDouble());
            }
            auto info = std::make_unique<GeoEnvelopesSetInfo>();
            info->setValues(values);
            m_elements->add(new SetBox());
            m_infos.push_back(std::move(info));
        }
    }

    using GeoPersistantObject::getDB;
    using GeoSet::verifyIntegrity;
};

} // namespace sql_test
