// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/envelopes/GeoElementWrapper.h"

#include <string>

class GeoEnvelope;

// A reference to an envelope of the master envelope set, as the estimation
// settings keep their estimation and screening envelopes. Version 1.0 stores
// the name beside the key; an older stream has the key only, and the next
// write adds the name.
class GeoEnvelopeWrapper : public GeoElementWrapper {
public:
    GeoEnvelopeWrapper();
    GeoEnvelopeWrapper(const GeoEnvelopeWrapper& other);
    GeoEnvelopeWrapper& operator=(const GeoEnvelopeWrapper& other);
    ~GeoEnvelopeWrapper() override;

    GeoStream* createInstance() const override;
    using GeoObject::createInstance;
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    std::string getEnvelopeName();
    void setEnvelopeName(const std::string& name);
    GeoEnvelope* getEnvelope();
    bool isEmpty();
};
