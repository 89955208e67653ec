// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoClassificationByScript.h"

#include "StreamRestore.h"
#include "domain/framework/GeoGridValues.h"
#include "domain/framework/GeoValue.h"
#include "platform/TextBlanks.h"

#include <angelscript.h>


// Gives a block a class name, turns the name into a number and stores that number with the count
// of composites from the last search. initialize compiles the script when theMethod is 0;
// estimateBlock then gets the name from the script's block function or from classifyBlock, and
// classNumber looks it up or adds it to the table. The table is held twice, by name and by number,
// with lastClassNumber as its highest number, so the three have to change together.
// getPredefinedScript writes out as script text the method that classifyBlock computes directly.
GeoClassificationByScript::GeoClassificationByScript()
{
    // Method 1 needs no script, so a new object can classify at once: the second search uses axes
    // twice as long as the ellipsoid's.
    theMethod = 1;
    parameter_1 = 2.0;
    parameter_2 = 0.0;
    parameter_3 = 0.0;
}

GeoClassificationByScript::GeoClassificationByScript(const GeoClassificationByScript& other) = default;

GeoClassificationByScript& GeoClassificationByScript::operator=(const GeoClassificationByScript& other) = default;

GeoClassificationByScript::~GeoClassificationByScript() = default;

GeoStream* GeoClassificationByScript::createInstance() const
{
    return new GeoClassificationByScript();
}

void GeoClassificationByScript::addToStringTable(const std::string& name, std::int32_t number)
{
    // A class is named without blanks at its ends, whoever names it.
    const std::string key = platform::trimmed(name);
    // The latest addition wins in either map, so adding a name again moves it to the new number.
    classNumbers[key] = number;
    classNames[number] = key;
    // Numbers may come in with gaps or out of order. After 0 and 5 the highest is 5 and the next
    // new name gets 6; the gap is not filled.
    if (number > lastClassNumber)
        lastClassNumber = number;
}

void GeoClassificationByScript::clearStringTable()
{
    // One below the first number, so that the first new name after clearing gets 0.
    lastClassNumber = -1;
    classNumbers.clear();
    classNames.clear();
}

// The two lists run in parallel: names[n] belongs to numbers[n]. Either pointer may be null, and
// with both null the call just returns the size of the table.
std::int32_t GeoClassificationByScript::getStringTable(std::vector<std::string>* names,
                                                       std::vector<std::int32_t>* numbers) const
{
    if (names)
        names->clear();
    if (numbers)
        numbers->clear();
    for (const auto& [number, name] : classNames) {
        if (names)
            names->push_back(name);
        if (numbers)
            numbers->push_back(number);
    }
    return static_cast<std::int32_t>(classNames.size());
}

std::int32_t GeoClassificationByScript::classNumber(const std::string& name)
{
    // The name is looked up as it is given, while the table holds trimmed names. Callers trim
    // first, as estimateBlock does; "Measured " would miss the entry "Measured" and move it to a
    // new number.
    const auto found = classNumbers.find(name);
    if (found != classNumbers.end())
        return found->second;
    // The new number lies above lastClassNumber, so addToStringTable raises lastClassNumber to it
    // and the next line returns the number just given.
    addToStringTable(name, lastClassNumber + 1);
    return lastClassNumber;
}

void GeoClassificationByScript::initialize()
{
    errorText.clear();
    // The result is not needed here: a failure leaves its message in errorText and functionId
    // null, and estimateBlock leaves before it stores a value.
    if (theMethod == 0)
        prepareScript(kClassifyBlockDeclaration);
}

void GeoClassificationByScript::estimateBlock(std::int32_t i, std::int32_t j, std::int32_t k, GeoGridValues* values)
{
    if (inError())
        return;
    double cx = 0, cy = 0, cz = 0;
    blockCentre(i, j, k, &cx, &cy, &cz);
    std::string name;
    if (theMethod != 0) {
        name = classifyBlock(cx, cy, cz);
    } else {
        if (!runBlockFunction(cx, cy, cz, kClassifyBlockDeclaration))
            return;
        // The returned string belongs to the context and lasts until the context is prepared
        // again, so it is copied out. A null return leaves the name empty and the block without a
        // class.
        if (const void* returned = scriptContext->GetReturnObject())
            name = *static_cast<const std::string*>(returned);
    }
    // "Measured " is the class "Measured", the label it is shown, written
    // and read back by; a name of blanks alone names no class.
    name = platform::trimmed(name);
    // Checked before classNumber, so that neither an empty name nor a call without values adds a
    // class to the table.
    if (name.empty() || !values)
        return;
    const std::int32_t number = classNumber(name);
    values->clearValues();
    // The count goes first and the class second, the order in which the base estimator stores
    // count and estimate. With 7 composites found and "Indicated" numbered 1, the block gets 7,
    // then 1.
    values->pushValue(GeoValue(lastSearchCount(this)));
    values->pushValue(GeoValue(number));
    values->setNext(i, j, k);
}

std::string GeoClassificationByScript::classifyBlock(double cx, double cy, double cz)
{
    // Methods other than 1 have no computation here; the empty name leaves their blocks
    // unclassified.
    if (theMethod != 1)
        return std::string();
    // What the classical script does, through the same script functions.
    if (SearchCompositesA(cx, cy, cz) != 0)
        return "Measured";
    double a = 0, b = 0, c = 0;
    // GetEllipsoid gives whole axes, as a script sees them: an axis of 50.7 arrives as 50 and,
    // with a factor of 2, is searched as 100. The base ellipsoid had to be tried first, since a
    // larger one also takes in its composites.
    GetEllipsoid(a, b, c);
    const double factor = parameter_1;
    if (SearchCompositesB(cx, cy, cz, a * factor, b * factor, c * factor) != 0)
        return "Indicated";
    return "Inferred";
}

std::string GeoClassificationByScript::getPredefinedScript(std::int32_t type, double p1, double, double)
{
    // An empty text means that there is no ready-made script of that type.
    if (type != 1)
        return std::string();
    // p1 goes into the text as the value of factor, so 2.5 gives "factor = 2.5 ;"; the other two
    // parameters are not used.
    return "///////////////////////////////////////////////////////////////////\n"
           "//               CLASSICAL CLASSIFICATION METHOD                 //\n"
           "// Measured  : N (user defined) composites in the base ellipsoid //\n"
           "// Indicated : N composites in a bigger (by factor) ellipsoid    //\n"
           "// Inferred  : All other estimated blocks                        //\n"
           "///////////////////////////////////////////////////////////////////\n"
           "\n"
           "string ClassifyBlock( double cx, double cy, double cz )\n"
           "{\n"
           "   double rx, ry, rz, factor = "
        + formatParameter(p1)
        + " ;\n"
          "\n"
          "   // nb is the number of composites in the search ellipsoid\n"
          "   // SearchComposites return 0 if the number of composites found is\n"
          "   // less than the user specified minimum.\n"
          "\n"
          "   int nb = SearchComposites( cx, cy, cz ) ;\n"
          "   if ( nb != 0 ) return \"Measured\" ;\n"
          "\n"
          "   GetEllipsoid( rx, ry, rz ) ;\n"
          "   nb = SearchComposites( cx, cy, cz,\n"
          "        rx * factor, ry * factor, rz * factor ) ;\n"
          "   if ( nb != 0 ) return \"Indicated\" ;\n"
          "\n"
          "   return \"Inferred\";\n"
          "}\n";
}

void GeoClassificationByScript::serialize(std::iostream* stream, bool reading, bool framed)
{
    if (!reading) {
        serializeRecord(stream, false, framed);
        return;
    }
    estimation_detail::readRestoring(*this, stream, framed, [this](std::iostream* s, bool r, bool f) {
        serializeRecord(s, r, f);
    });
}

void GeoClassificationByScript::serializeRecord(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoClassificationByScript", reading);
    // The base record is the estimator's own; the script estimator's record
    // is not nested.
    serializeAlgorithm(stream, reading, framed);
    // These fields follow the base record in both directions, and a reader depends on that order.
    // The class table is not part of the record.
    serializeScriptFields(stream, reading);
    XmlFooter(stream, "GeoClassificationByScript", reading);
    serializeEnd(stream, reading, framed, start, length);
}
