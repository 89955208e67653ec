// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoEstimationByScript.h"

#include "StreamRestore.h"
#include "domain/framework/GeoGridValues.h"
#include "domain/framework/GeoValue.h"

#include <angelscript.h>

#include <cmath>
#include <locale>
#include <sstream>

using namespace AngelScript;

namespace {

// The estimator that the script functions work on: they are plain functions without an object and
// reach search, settings and composites through this pointer. It is not owned. The first estimator
// built takes the place while it is free, getMaster replaces it, and the destructor gives it up.
GeoEstimationByScript* g_current = nullptr;

// Stands for "no estimate", both in the built-in methods and as the return value of a script. It
// is compared exactly, so a true estimate of -999 could not be stored.
constexpr double kNotEstimated = -999.0;

// Why a script function last refused a value; it follows the run-time error
// of the run it ended, so that the user reads what the script asked for.
std::string g_refusal;

// The fixed text of a failure followed by the function's declaration in
// double quotes.
std::string functionMessage(const char* text, const char* declaration)
{
    return std::string(text) + "\"" + declaration + "\"";
}

} // namespace

GeoEstimationByScript::GeoEstimationByScript()
{
    // An estimator already in place stays there, so temporary ones and copies do not take the
    // script functions away from it.
    if (!g_current)
        g_current = this;
}

GeoEstimationByScript::GeoEstimationByScript(const GeoEstimationByScript& other) : GeoEstimationAlgorithm(other)
{
    copyScriptFields(other);
    if (!g_current)
        g_current = this;
}

GeoEstimationByScript& GeoEstimationByScript::operator=(const GeoEstimationByScript& other)
{
    if (this == &other)
        return *this;
    GeoEstimationAlgorithm::operator=(other);
    copyScriptFields(other);
    return *this;
}

GeoEstimationByScript::~GeoEstimationByScript()
{
    // Another estimator's place is left alone. Once cleared, it stays empty until getMaster is
    // given an estimator or a new one is built; those already alive do not step in.
    if (g_current == this)
        g_current = nullptr;
}

void GeoEstimationByScript::copyScriptFields(const GeoEstimationByScript& other)
{
    functionId = other.functionId;
    theScript = other.theScript;
    theMethod = other.theMethod;
    parameter_1 = other.parameter_1;
    parameter_2 = other.parameter_2;
    parameter_3 = other.parameter_3;
    errorText = other.errorText;
    // The copy uses the same engine, module and context as its source. A context runs one function
    // at a time, so the two must not run scripts at once.
    scriptEngine = other.scriptEngine;
    scriptModule = other.scriptModule;
    scriptContext = other.scriptContext;
    runFunction = other.runFunction;
    compileFunction = other.compileFunction;
    moduleName = other.moduleName;
}

GeoStream* GeoEstimationByScript::createInstance() const
{
    return new GeoEstimationByScript();
}

// Null just asks for the current estimator; another pointer makes that one current first. It has
// to outlive its use by scripts or be replaced.
GeoEstimationByScript* GeoEstimationByScript::getMaster(GeoEstimationByScript* estimator)
{
    if (estimator)
        g_current = estimator;
    return g_current;
}

void GeoEstimationByScript::setMethod(std::int32_t method, double p1, double p2, double p3)
{
    // 0 runs theScript. For the built-in estimates, 1 is inverse distance with p1 as exponent and
    // p2 as choice of weighting, and 2 takes the nearest composite; other methods estimate
    // nothing.
    theMethod = method;
    parameter_1 = p1;
    parameter_2 = p2;
    parameter_3 = p3;
}

std::int32_t GeoEstimationByScript::getMethod(double* p1, double* p2, double* p3) const
{
    if (p1)
        *p1 = parameter_1;
    if (p2)
        *p2 = parameter_2;
    if (p3)
        *p3 = parameter_3;
    return theMethod;
}

// ---- the engine ----------------------------------------------------------------------

void GeoEstimationByScript::setMachine(asIScriptEngine* engine, asIScriptContext* context,
                                       const std::string& name)
{
    scriptEngine = engine;
    scriptContext = context;
    // The name is kept because prepareScript has to look the module up again after compiling.
    moduleName = name;
    // A null engine leaves no module and registers nothing; prepareScript then refuses. It also
    // needs compileFunction and runFunction, which are not set here.
    scriptModule = engine ? engine->GetModule(name.c_str(), asGM_CREATE_IF_NOT_EXISTS) : nullptr;
    if (engine)
        registerScriptFunctions(engine);
}

void GeoEstimationByScript::registerScriptFunctions(asIScriptEngine* engine)
{
    struct Entry {
        const char* declaration;
        asSFuncPtr function;
    };
    // The engine calls these functions by their address, so a declaration must agree with its C++
    // function in number, order and kind of parameters: &in with a const reference, &out with a
    // plain one. A mismatch is not found by the C++ compiler and corrupts the call. The overloads
    // have separate C++ names because asFUNCTION needs an unambiguous function.
    const Entry entries[] = {
        {"void GetEllipsoid( double &out, double &out, double &out )", asFUNCTION(GetEllipsoid)},
        {"int SearchComposites( double &in, double &in, double &in )", asFUNCTION(SearchCompositesA)},
        {"int SearchComposites( double &in, double &in, double &in, double &in, double &in, double &in )",
         asFUNCTION(SearchCompositesB)},
        {"bool GetComposite( int &in, double &out, double &out, double &out, double &out )",
         asFUNCTION(GetCompositeB)},
        {"bool GetComposite( int &in, double &out, double &out, double &out, double &out, double &out )",
         asFUNCTION(GetCompositeC)},
        {"bool GetComposite( int &in, double &out, double &out, double &out, double &out, double &out, double "
         "&out )",
         asFUNCTION(GetCompositeD)},
        {"bool GetComposite( int &in, double &out, double &out, double &out, double &out, double &out, double "
         "&out, string &out )",
         asFUNCTION(GetCompositeA)},
        {"int getMinSearchComposites()", asFUNCTION(getMinSearchComposites)},
        {"void setMinSearchComposites( int &in )", asFUNCTION(setMinSearchComposites)},
        {"int getMaxSearchComposites()", asFUNCTION(getMaxSearchComposites)},
        {"void setMaxSearchComposites( int &in )", asFUNCTION(setMaxSearchComposites)},
    };
    // Once per engine: a function the engine already holds is not offered
    // again. A refusal shows later as the script's own compile error.
    for (const Entry& entry : entries)
        if (!engine->GetGlobalFunctionByDecl(entry.declaration))
            engine->RegisterGlobalFunction(entry.declaration, entry.function, asCALL_CDECL);
}

bool GeoEstimationByScript::prepareScript(const char* blockDeclaration)
{
    // Cleared first, so that after a failed preparation runBlockFunction finds null and does not
    // run the block function of an earlier script.
    functionId = nullptr;
    // A refusal from an earlier run would otherwise be appended to the next run-time error.
    g_refusal.clear();
    // Without the program's functions or engine nothing can be compiled.
    if (!compileFunction || !runFunction || !scriptEngine || !scriptContext
        || compileFunction(scriptEngine, &theScript) <= 0) {
        errorText = kCompilationError;
        return false;
    }
    // Compiling may have replaced the module.
    scriptModule = scriptEngine->GetModule(moduleName.c_str(), asGM_ONLY_IF_EXISTS);

    // The script's own initialize function is optional: without it the preparation goes straight
    // on to the block function. If present, it runs once, before the first block.
    if (asIScriptFunction* start = scriptModule ? scriptModule->GetFunctionByDecl(kInitializeDeclaration) : nullptr) {
        if (scriptContext->Prepare(start) < 0) {
            errorText = functionMessage("Unable to run function : ", kInitializeDeclaration);
        } else if (runFunction(scriptContext) != 0) {
            // Leaving here keeps functionId null, so no block is computed with a script whose
            // setup failed.
            errorText = runtimeMessage(kInitializeDeclaration);
            return false;
        }
    }

    // The block function is required, and the caller chooses it: an estimate and a classification
    // look for different declarations in the same way.
    functionId = scriptModule ? scriptModule->GetFunctionByDecl(blockDeclaration) : nullptr;
    if (!functionId) {
        errorText = functionMessage("Unable to prepare function : ", blockDeclaration);
        return false;
    }
    // Preparing here shows a failure before the first block. runBlockFunction prepares again,
    // since a context needs it before each execution.
    if (scriptContext->Prepare(functionId) < 0) {
        errorText = functionMessage("Unable to run function : ", blockDeclaration);
        return false;
    }
    return !inError();
}

bool GeoEstimationByScript::runBlockFunction(double cx, double cy, double cz, const char* blockDeclaration)
{
    // Only a run that prepared the script has what a block needs.
    if (!scriptContext || !runFunction || !functionId || scriptContext->Prepare(functionId) < 0) {
        errorText = functionMessage("Unable to run function : ", blockDeclaration);
        return false;
    }
    // Arguments can be set only after Prepare, which clears them; positions 0, 1 and 2 are the
    // script's cx, cy and cz.
    scriptContext->SetArgDouble(0, cx);
    scriptContext->SetArgDouble(1, cy);
    scriptContext->SetArgDouble(2, cz);
    if (runFunction(scriptContext) != 0) {
        errorText = runtimeMessage(blockDeclaration);
        return false;
    }
    // True means that the context holds the result. The caller has to fetch it before the context
    // is prepared again, in the type its declaration returns.
    return true;
}

std::string GeoEstimationByScript::runtimeMessage(const char* declaration)
{
    std::string message = functionMessage("Runtime error in function : ", declaration);
    // The refusal goes on a second line, below the name of the function that failed.
    if (!g_refusal.empty())
        message += "\n" + g_refusal;
    return message;
}

void GeoEstimationByScript::refuseFromScript(const std::string& call, const char* accepted)
{
    // Stored before the exception is raised: the exception makes the run fail, and runtimeMessage
    // then picks the text up. A count of 0 reads "setMinSearchComposites( 0 ) was refused: ...".
    g_refusal = call + " was refused: " + accepted;
    // The context the program runs its scripts in is the one calling; in any
    // other the engine refuses the exception, and the value stays refused.
    if (g_current && g_current->scriptContext)
        g_current->scriptContext->SetException(g_refusal.c_str());
}

// ---- the run ----------------------------------------------------------------------------

void GeoEstimationByScript::initialize()
{
    errorText.clear();
    // The built-in methods need no engine, so a script that does not compile cannot hinder them.
    if (theMethod == 0)
        prepareScript(kEstimateBlockDeclaration);
}

void GeoEstimationByScript::finalize()
{
}

// Indexes count from 0, and the grid's origin is the centre of the first block, not its corner:
// with an origin of 100 and blocks of 10, index 3 gives 130.
void GeoEstimationByScript::blockCentre(std::int32_t i, std::int32_t j, std::int32_t k, double* cx, double* cy,
                                        double* cz) const
{
    *cx = i * theGrid.getXBlockSize() + theGrid.getXGridOrigin();
    *cy = j * theGrid.getYBlockSize() + theGrid.getYGridOrigin();
    *cz = k * theGrid.getZBlockSize() + theGrid.getZGridOrigin();
}

std::int32_t GeoEstimationByScript::lastSearchCount(const GeoEstimationByScript* fallback)
{
    // Script functions and built-in methods search through the current estimator, so the last
    // result lies there, even when another one is estimating.
    const GeoEstimationByScript* searched = g_current ? g_current : fallback;
    return static_cast<std::int32_t>(searched->searchResult.size());
}

void GeoEstimationByScript::estimateBlock(std::int32_t i, std::int32_t j, std::int32_t k, GeoGridValues* values)
{
    // After a failure the remaining blocks are skipped, so the first error message is the one that
    // stays.
    if (inError())
        return;
    double cx = 0, cy = 0, cz = 0;
    blockCentre(i, j, k, &cx, &cy, &cz);
    double estimate = kNotEstimated;
    if (theMethod != 0) {
        // Three doubles select the overload with the built-in methods, not this function again.
        estimate = estimateBlock(cx, cy, cz);
    } else {
        if (!runBlockFunction(cx, cy, cz, kEstimateBlockDeclaration))
            return;
        estimate = scriptContext->GetReturnDouble();
    }
    // Leaving before clearValues and setNext means that the block is not written. NaN and infinity
    // are held back too, such as from a division by zero in a script.
    if (estimate == kNotEstimated || !std::isfinite(estimate) || !values)
        return;
    values->clearValues();
    // The order is fixed: first the number of composites used, then the estimate. A block of 1.85
    // from 12 composites gives 12, then 1.85.
    values->pushValue(GeoValue(lastSearchCount(this)));
    values->pushValue(GeoValue(estimate));
    values->setNext(i, j, k);
}

double GeoEstimationByScript::estimateBlock(double cx, double cy, double cz)
{
    GeoEstimationByScript* current = g_current;
    // The search uses the ellipsoid, limits and composites of the current estimator, while method
    // and parameters are this one's. Without a current estimator there is nothing to search.
    if (!current || (theMethod != 1 && theMethod != 2))
        return kNotEstimated;
    const std::int32_t found = current->UserSearch(cx, cy, cz);

    if (theMethod == 2) {
        double result = kNotEstimated;
        double best = 9999999999999.0;
        for (std::int32_t n = 0; n < found; ++n) {
            const EstimationComposite* c = current->getSearchComposite(n);
            const double d = (cx - c->x) * (cx - c->x) + (cy - c->y) * (cy - c->y) + (cz - c->z) * (cz - c->z);
            // Squared distances order composites as distances do, without the root. Of two equally
            // near composites the first found stays, and with none found the result remains -999.
            if (d < best) {
                result = c->value;
                best = d;
            }
        }
        return result;
    }

    // Inverse distance, computed as the ready-made script computes it.
    const auto weighting = static_cast<std::int32_t>(std::trunc(parameter_2));
    double sum = 0.0;
    double weights = 0.0;
    for (std::int32_t n = 0; n < found; ++n) {
        const EstimationComposite* c = current->getSearchComposite(n);
        const double dx = cx - c->x;
        const double dy = cy - c->y;
        const double dz = cz - c->z;
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        double weight = std::pow(distance, parameter_1);
        // A composite at the block's centre has distance 0 and would be divided by zero below. The
        // lower bound caps its inverse at 100000.
        if (weight <= 0.00001)
            weight = 0.00001;
        // With exponent 2, a distance of 10 gives 100 and an inverse weight of 0.01; a gravity of
        // 2.7 raises that to 0.027 in case 2.
        switch (weighting) {
        case 1:
            weight = 1 / weight;
            break;
        case 2:
            weight = 1 / weight * c->gravity;
            break;
        case 3:
            weight = 1 / weight * c->recovery;
            break;
        case 4:
            weight = 1 / weight * c->gravity * c->recovery;
            break;
        default:
            break;
        }
        sum += c->value * weight;
        weights += weight;
    }
    // The second test guards the division: gravity or recovery values of 0 can make the sum of
    // weights 0 even though composites were found.
    if (found == 0 || weights <= 0)
        return kNotEstimated;
    // Values 2 and 4 at distances 10 and 20, with exponent 2 and weighting 1, weigh 0.01 and
    // 0.0025: 0.03 / 0.0125 = 2.4.
    return sum / weights;
}

// ---- script functions ---------------------------------------------------------------------

void GeoEstimationByScript::GetEllipsoid(double& major, double& inter, double& minor)
{
    if (!g_current) {
        major = inter = minor = 0.0;
        return;
    }
    // These getters cut to whole numbers, so a script sees an axis of 50.7 as 50.
    // SearchCompositesB takes the exact axes through getAxes when it saves them.
    major = g_current->theEllipsoid.getMajorAxis();
    inter = g_current->theEllipsoid.getMedianAxis();
    minor = g_current->theEllipsoid.getMinorAxis();
}

int GeoEstimationByScript::SearchCompositesA(const double& x, const double& y, const double& z)
{
    return g_current ? g_current->UserSearch(x, y, z) : 0;
}

int GeoEstimationByScript::SearchCompositesB(const double& x, const double& y, const double& z, const double& major,
                                             const double& inter, const double& minor)
{
    GeoEstimationByScript* current = g_current;
    if (!current)
        return 0;
    // The arguments may be references into the estimator itself: read them
    // before the axes change.
    const double cx = x, cy = y, cz = z;
    double a = 0, b = 0, c = 0;
    // The search reads its axes from theEllipsoid, so they are exchanged for this one call. If
    // they were not put back, the following blocks would be searched with the script's axes, and
    // these would be stored as the user's.
    current->theEllipsoid.getAxes(&a, &b, &c);
    current->theEllipsoid.setEllipsoid(major, inter, minor);
    const std::int32_t found = current->UserSearchEnlarged(cx, cy, cz);
    current->theEllipsoid.setEllipsoid(a, b, c);
    return found;
}

bool GeoEstimationByScript::GetCompositeA(const int& n, double& x, double& y, double& z, double& value,
                                          double& gravity, double& recovery, std::string& holeName)
{
    // The longer versions build on the shorter ones, down to GetCompositeB, which tests the
    // estimator and the composite. Once that succeeds, both can be used here without another test.
    if (!GetCompositeD(n, x, y, z, value, gravity, recovery))
        return false;
    holeName = g_current->getSearchComposite(n)->holeName;
    return true;
}

bool GeoEstimationByScript::GetCompositeB(const int& n, double& x, double& y, double& z, double& value)
{
    const EstimationComposite* c = g_current ? g_current->getSearchComposite(n) : nullptr;
    // On false the outputs keep what they held, so a script has to look at the result before it
    // uses them.
    if (!c)
        return false;
    x = c->x;
    y = c->y;
    z = c->z;
    value = c->value;
    return true;
}

bool GeoEstimationByScript::GetCompositeC(const int& n, double& x, double& y, double& z, double& value,
                                          double& gravity)
{
    if (!GetCompositeB(n, x, y, z, value))
        return false;
    gravity = g_current->getSearchComposite(n)->gravity;
    return true;
}

bool GeoEstimationByScript::GetCompositeD(const int& n, double& x, double& y, double& z, double& value,
                                          double& gravity, double& recovery)
{
    if (!GetCompositeC(n, x, y, z, value, gravity))
        return false;
    recovery = g_current->getSearchComposite(n)->recovery;
    return true;
}

// Without a current estimator this gives 0, a count that the setter does not accept.
int GeoEstimationByScript::getMinSearchComposites()
{
    return g_current ? g_current->nMinNbGlobalSamples : 0;
}

// The search page takes 1 or more of either count: a script may set no
// other, which the project would keep and every dialog refuse.
void GeoEstimationByScript::setMinSearchComposites(const int& count)
{
    if (count < 1) {
        refuseFromScript("setMinSearchComposites( " + std::to_string(count) + " )",
                         "the fewest samples a search must find is 1 or more.");
        return;
    }
    if (g_current)
        g_current->nMinNbGlobalSamples = count;
}

int GeoEstimationByScript::getMaxSearchComposites()
{
    return g_current ? g_current->nMaxNbGlobalSamples : 0;
}

void GeoEstimationByScript::setMaxSearchComposites(const int& count)
{
    // A refused count leaves the old one in place. The maximum is not compared with the minimum
    // here.
    if (count < 1) {
        refuseFromScript("setMaxSearchComposites( " + std::to_string(count) + " )",
                         "the most samples a search takes is 1 or more.");
        return;
    }
    if (g_current)
        g_current->nMaxNbGlobalSamples = count;
}

// ---- ready-made scripts -------------------------------------------------------------------

std::string GeoEstimationByScript::formatParameter(double value)
{
    std::ostringstream out;
    // The number becomes script source, which needs a decimal point whatever the user's locale:
    // "2,5" would not compile. The stream's default precision keeps six significant digits, so
    // 1.23456789 is written as 1.23457.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string GeoEstimationByScript::getPredefinedScript(std::int32_t type, double p1, double p2, double)
{
    // The text is put together as pieceA, exponent, pieceB, weighting line and pieceC. Its
    // arithmetic matches method 1 in estimateBlock, so a change to one needs the same change in
    // the other.
    if (type == 1) {
        static const char* const pieceA =
            "///////////////////////////////////////////////////////////\n"
            "//               INVERSE DISTANCE METHOD                 //\n"
            "// Calculation using the inverse of weighted distance    //\n"
            "///////////////////////////////////////////////////////////\n"
            "\n"
            "double EstimateBlock( double cx, double cy, double cz )\n"
            "{\n"
            "   double x, y, z, dx, dy, dz ;\n"
            "   double value, sum = 0, sumweights = 0 ;\n"
            "   double dist, weight, exponent = ";
        static const char* const pieceB =
            " ;\n"
            "   double gravity, recovery ;\n"
            "   string holename ;\n"
            "\n"
            "   int nb = SearchComposites( cx, cy, cz ) ; // nb is the number of composites in the search ellipsoid\n"
            "   if ( nb == 0 ) return -999 ; // return -999 if the block is not estimated\n"
            "\n"
            "   // for all found composites\n"
            "   for( int i = 0; i < nb; i++ )\n"
            "   {\n"
            "\n"
            "      GetComposite( i, x, y, z, value, gravity, recovery, holename ) ;\n"
            "      dx = cx - x ;\n"
            "      dy = cy - y ;\n"
            "      dz = cz - z ;\n"
            "      dist = sqrt( dx * dx + dy * dy + dz * dz ) ;\n"
            "      weight= pow( dist, exponent ) ;\n"
            "      if ( weight <= 0.00001 ) weight = 0.00001 ;\n";
        static const char* const pieceC =
            " ;\n"
            "      sum += value * weight ;\n"
            "      sumweights += weight ;\n"
            "\n"
            "   }\n"
            "\n"
            "   if( sumweights <= 0 ) return -999 ;\n"
            "   return sum / sumweights ;\n"
            "}\n";
        // pieceC begins with the semicolon that ends the weighting line, so the script stays valid
        // when no line is chosen.
        const char* weighting = "";
        switch (static_cast<std::int32_t>(std::trunc(p2))) {
        case 1:
            weighting = "      weight = 1 / weight";
            break;
        case 2:
            weighting = "      weight = 1 / weight * gravity";
            break;
        case 3:
            weighting = "      weight = 1 / weight * recovery";
            break;
        case 4:
            weighting = "      weight = 1 / weight * gravity * recovery";
            break;
        default:
            break;
        }
        // With p1 = 2 and p2 = 2 the script holds "exponent = 2 ;" and "weight = 1 / weight *
        // gravity ;".
        return pieceA + formatParameter(p1) + pieceB + weighting + pieceC;
    }
    // The counterpart of method 2: squared distances, the first of equally near composites, and
    // -999 when none is found.
    if (type == 2)
        return "///////////////////////////////////////////////////////////\n"
               "//                 CLOSER VALUE METHOD                   //\n"
               "//  Estimate block by the value of the closer composite  //\n"
               "///////////////////////////////////////////////////////////\n"
               "\n"
               "double EstimateBlock( double cx, double cy, double cz )\n"
               "{\n"
               "   double x,y,z ;\n"
               "   double value, rtr = -999 ; // return -999 if the block is not estimated\n"
               "   double dist, min = 9999999999999 ;\n"
               "   int nb = SearchComposites( cx, cy, cz ) ; // nb is the number of composites in the search ellipsoid\n"
               "\n"
               "   // for all found composites\n"
               "   for( int i = 0; i < nb; i++ )\n"
               "   {\n"
               "\n"
               "      GetComposite( i, x, y, z, value ) ;\n"
               "      dist = (cx-x) * (cx-x) + \n"
               "             (cy-y) * (cy-y) +\n"
               "             (cz-z) * (cz-z) ;\n"
               "\n"
               "      // if the composite is the closest\n"
               "      if( dist < min )\n"
               "      {\n"
               "\n"
               "        rtr = value ;\n"
               "        min = dist ;\n"
               "      }\n"
               "   }\n"
               "\n"
               "   return rtr ;\n"
               "}\n";
    // Types without a ready-made script give an empty text.
    return std::string();
}

// ---- stored record ---------------------------------------------------------------------

void GeoEstimationByScript::serialize(std::iostream* stream, bool reading, bool framed)
{
    if (!reading) {
        serializeRecord(stream, false, framed);
        return;
    }
    estimation_detail::readRestoring(*this, stream, framed, [this](std::iostream* s, bool r, bool f) {
        serializeRecord(s, r, f);
    });
}

void GeoEstimationByScript::serializeRecord(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoEstimationByScript", reading);
    // The base part comes first as a nested record of its own, then the script fields; reading
    // follows the same order.
    serializeAlgorithm(stream, reading, framed);
    serializeScriptFields(stream, reading);
    XmlFooter(stream, "GeoEstimationByScript", reading);
    serializeEnd(stream, reading, framed, start, length);
}

// The classification's record uses this too, so a field added here changes the layout of both.
// Engine, context and error text are not stored: an estimator read from a stream still needs
// setMachine before it can run a script.
void GeoEstimationByScript::serializeScriptFields(std::iostream* stream, bool reading)
{
    inout(stream, theScript, "theScript", reading);
    inout(stream, theMethod, "theMethod", reading);
    inout(stream, parameter_1, "parameter_1", reading);
    inout(stream, parameter_2, "parameter_2", reading);
    inout(stream, parameter_3, "parameter_3", reading);
}
