// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScriptedPagePrompts.h"
#include "../model/EstimationFixture.h"

#include "shell/EnvelopeFollowers.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "project/CompositeTagSet.h"

#include <string>
#include <vector>

// The estimation fixture's 5 x 5 x 3 model without envelopes or seams
// beyond the first, for the composite tag pages; the envelopes are put
// back afterwards and the pages' questions answered.
class TagFixture : public EstimationFixture {
protected:
    void SetUp() override
    {
        EstimationFixture::SetUp();
        m_envelopes = theEnvelopeSet();
        theEnvelopeSet().Reset();
        theSeamSet().Reset();
        // The program's document installs them: an envelope renamed or
        // deleted on a page takes its tag along.
        InstallEnvelopeFollowers();
    }
    void TearDown() override
    {
        theEnvelopeSet() = m_envelopes;
        EstimationFixture::TearDown();
    }

    // An envelope of columns first to last of row 1 on bench 0, last in
    // priority.
    static void AddEnvelope(const std::string& name, std::int32_t first = 1, std::int32_t last = 2)
    {
        EnvelopeSet& set = theEnvelopeSet();
        Envelope e;
        e.name = name;
        e.blockRuns = {{{}, {first, last}}};
        set.envelopes.push_back(e);
        set.count = static_cast<std::int32_t>(set.envelopes.size());
        set.priority.push_back(set.count - 1);
    }
    static void AddSeam(const std::string& name)
    {
        Seam seam;
        seam.name = name;
        theSeamSet().seams.push_back(seam);
        theSeamSet().count = static_cast<std::int32_t>(theSeamSet().seams.size());
    }
    // The project's tags synchronised, then the user tags appended.
    static void UserTags(std::initializer_list<const char*> names)
    {
        CompositeTagSet& tags = theCompositeTags();
        tags.SyncTags();
        for (const char* name : names)
            tags.m_aTags.emplace_back(name, Tag::kManual);
        tags.m_nTagCount = static_cast<std::int32_t>(tags.m_aTags.size());
    }
    static std::vector<std::string> Tags()
    {
        std::vector<std::string> out;
        for (const Tag& t : theCompositeTags().m_aTags)
            out.push_back(t.m_strName);
        return out;
    }
    // The name of every composite's user tag in the project's tags ("-" none).
    static std::vector<std::string> TagNames()
    {
        std::vector<std::string> out;
        const std::vector<Tag>& tags = theCompositeTags().m_aTags;
        for (const Composite& c : theCompositeModel().composites)
            out.push_back(c.userTag < 0 ? "-" : tags.at(static_cast<std::size_t>(c.userTag)).m_strName);
        return out;
    }

    ScriptedPagePrompts prompts;

private:
    EnvelopeSet m_envelopes;
};
