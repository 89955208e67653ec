// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StoredForm.h"

#include <string>

// The "GeoAlgorithm" record of a known estimator, written from the format's
// description: the object part, the grid, the ellipsoid and the two envelope
// references, then the settings.
inline void algorithmRecord(StoredForm& form)
{
    // The calls follow the stored order, and each header is closed by a footer of the same name,
    // inner before outer: GeoBlocksGrid closes before theGrid.
    form.header("GeoAlgorithm").object(45, 0, 0.0, "kriged");
    form.header("theGrid").header("GeoBlocksGrid").object(41, 1, 1.0, "");
    // The extents fit the indices and sizes below: 100 + 3 x 10 = 130, 200 + 2 x 20 = 240 and 300
    // + 1 x 5 = 305. Change them together.
    form.f64("min_extent_0", 100).f64("max_extent_0", 130);
    form.f64("min_extent_1", 200).f64("max_extent_1", 240);
    form.f64("min_extent_2", 300).f64("max_extent_2", 305);
    form.i32("min_index_0", 0).i32("min_index_1", 0).i32("min_index_2", 0);
    form.i32("max_index_0", 3).i32("max_index_1", 2).i32("max_index_2", 1);
    form.f64("blockSize_0", 10).f64("blockSize_1", 20).f64("blockSize_2", 5);
    form.f64("origin_0", 100).f64("origin_1", 200).f64("origin_2", 300);
    form.i32("blockResolution_0", 1).i32("blockResolution_1", 1).i32("blockResolution_2", 1);
    form.footer("GeoBlocksGrid").footer("theGrid");
    form.header("theEllipsoid").header("GeoEllipsoid").object(42, 3, 1.0, "");
    form.f64("majorAxis", 100.6).f64("interAxis", 50).f64("minorAxis", 20);
    form.f64("azimuth", 30).f64("dip", -10).f64("spin", 0);
    form.footer("GeoEllipsoid").footer("theEllipsoid");
    form.header("m_estimationEnvelope").header("GeoEnvelopeWrapper").object(43, 0, 1.0, "");
    // An envelope reference holds a key and a name only; no geometry is written with it.
    form.str("key", "").str("name", "pit");
    form.footer("GeoEnvelopeWrapper").footer("m_estimationEnvelope");
    form.header("m_screeningEnvelope").header("GeoEnvelopeWrapper").object(44, 0, 1.0, "");
    form.str("key", "").str("name", "");
    form.footer("GeoEnvelopeWrapper").footer("m_screeningEnvelope");
    form.boolean("bLimitNbSamplesPerDrillhole", true);
    // The five integer settings from here on all differ (3, 24, 1, 2, 4), so an exchange of two
    // shows when their values are checked.
    form.i32("nNbSamplesPerDrillhole", 3);
    form.i32("nMaxNbGlobalSamples", 24);
    form.i32("nSearchType", 1);
    form.i32("nMinNbPerOctantSamples", 2);
    form.i32("nMaxNbPerOctantSamples", 4);
    form.f64("cutOff", 1.5);
    form.boolean("bEstimateByIndicator", false);
    form.boolean("bEstimateLogNormal", true);
    form.str("sAssayToEstimate", "AU").str("sAssayDensity", "SG").str("sAssayRecovery", "");
    form.f64("assayMinValue", 0.01).f64("assayMaxValue", 99);
    form.f64("assayDefaultValue", -1);
    form.footer("GeoAlgorithm");
}

// The whole record as text in the given mode. To nest the record inside a larger one, call the
// other overload on the form already open.
inline std::string algorithmRecord(int mode)
{
    StoredForm form(mode);
    algorithmRecord(form);
    return form.text();
}

