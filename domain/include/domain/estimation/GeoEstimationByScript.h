// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/estimation/GeoEstimationAlgorithm.h"

#include <cstdint>
#include <string>

// The script engine's interfaces. The framework calls the engine only
// through the objects the program hands it and never links its library.
namespace AngelScript {
class asIScriptEngine;
class asIScriptContext;
class asIScriptModule;
class asIScriptFunction;
} // namespace AngelScript

// Estimates every block with a user script that defines
// "double EstimateBlock( double cx, double cy, double cz )" (method 0), or with
// a built-in method: 1 inverse distance (parameter 1 the exponent, parameter 2
// the weighting), 2 the closest composite. A script reaches the search
// through the script functions below, which act on the current estimator
// (getMaster), as the built-in methods do.
//
// The program hands over its engine and context and two functions: one that
// compiles a text into the engine (a result above 0 is a success) and one
// that runs a prepared context (0 is a success). A failure becomes the error
// text; from then on no block is written, the run going on to its end.
//
// Each estimated block gets two values: the number of composites the last
// search found (a long) and the estimate (a double), under its 0-based
// indices. A block estimated at -999, or at a value that is not finite, is
// left out.
class GeoEstimationByScript : public GeoEstimationAlgorithm {
public:
    using RunFunction = int (*)(AngelScript::asIScriptContext*);
    using CompileFunction = int (*)(AngelScript::asIScriptEngine*, const std::string*);

    static constexpr const char* kEstimateBlockDeclaration = "double EstimateBlock( double cx, double cy, double cz )";
    static constexpr const char* kInitializeDeclaration = "void Initialize()";
    static constexpr const char* kCompilationError = "Error in script compilation.\nScript is ignored.";

    // Method 1, exponent 2, weighting 1. The first estimator constructed
    // while there is no current one becomes current.
    GeoEstimationByScript();
    GeoEstimationByScript(const GeoEstimationByScript& other);
    GeoEstimationByScript& operator=(const GeoEstimationByScript& other);
    // The current estimator that goes is current no more.
    ~GeoEstimationByScript() override;

    GeoStream* createInstance() const override;
    using GeoEstimationAlgorithm::createInstance;
    // The "GeoEstimationByScript" record around the "GeoAlgorithm" one.
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    // Clears the error text; for a user script compiles it, runs its
    // "void Initialize()" when it has one and prepares EstimateBlock.
    void initialize() override;
    void estimateBlock(std::int32_t i, std::int32_t j, std::int32_t k, GeoGridValues* values) override;
    void finalize() override;

    void setScript(const std::string& script) { theScript = script; }
    std::string getScript() const { return theScript; }
    void setMethod(std::int32_t method, double p1, double p2, double p3);
    std::int32_t getMethod(double* p1, double* p2, double* p3) const;
    bool inError() const { return !errorText.empty(); }
    std::string getErrorText() const { return errorText; }

    void setRunFunction(RunFunction function) { runFunction = function; }
    void setCompileFunction(CompileFunction function) { compileFunction = function; }
    // Keeps the engine and the context, takes the named module (created when
    // missing) and registers the script functions with the engine, once per
    // engine.
    void setMachine(AngelScript::asIScriptEngine* engine, AngelScript::asIScriptContext* context,
                    const std::string& moduleName);
    AngelScript::asIScriptEngine* getEngine() const { return scriptEngine; }
    AngelScript::asIScriptContext* getContext() const { return scriptContext; }

    // With an estimator, makes it current and returns it; with null returns
    // the current one (null when there is none).
    static GeoEstimationByScript* getMaster(GeoEstimationByScript* estimator);

    // The ready-made scripts: 1 inverse distance (p1 the exponent, p2 the
    // weighting), 2 the closest composite; the empty text for any other.
    static std::string getPredefinedScript(std::int32_t type, double p1, double p2, double p3);

    // ---- script functions; each acts on the current estimator ----
    // The whole parts of the three semi-axes.
    static void GetEllipsoid(double& major, double& inter, double& minor);
    static int SearchCompositesA(const double& x, const double& y, const double& z);
    // The search with the semi-axes set to the last three arguments, over
    // every screened composite; the axes are then put back as they were.
    static int SearchCompositesB(const double& x, const double& y, const double& z, const double& major,
                                 const double& inter, const double& minor);
    // Entry n of the last search (0 the nearest): world position, value as
    // the screening left it, gravity, recovery, hole; false out of range.
    static bool GetCompositeA(const int& n, double& x, double& y, double& z, double& value, double& gravity,
                              double& recovery, std::string& holeName);
    static bool GetCompositeB(const int& n, double& x, double& y, double& z, double& value);
    static bool GetCompositeC(const int& n, double& x, double& y, double& z, double& value, double& gravity);
    static bool GetCompositeD(const int& n, double& x, double& y, double& z, double& value, double& gravity,
                              double& recovery);
    // The fewest and the most samples a search takes. A count below 1, which
    // no search page takes, is refused: the count stays, and the script
    // stops with an exception that names the call; a run it ends gives the
    // run-time error followed by that text.
    static int getMinSearchComposites();
    static void setMinSearchComposites(const int& count);
    static int getMaxSearchComposites();
    static void setMaxSearchComposites(const int& count);

protected:
    // A refused run is in error with the refusal's message.
    void compositesRefused(const std::string& message) override { errorText = message; }

    // The built-in methods for a block centre: the estimate, or -999.
    double estimateBlock(double cx, double cy, double cz);

    // Compiles the script and prepares its per-block function; false with
    // the error text set when that fails.
    bool prepareScript(const char* blockDeclaration);
    // Runs the prepared per-block function on the block centre; false with
    // the error text set when it fails.
    bool runBlockFunction(double cx, double cy, double cz, const char* blockDeclaration);
    void blockCentre(std::int32_t i, std::int32_t j, std::int32_t k, double* cx, double* cy, double* cz) const;
    // The number of composites the current estimator's last search left.
    static std::int32_t lastSearchCount(const GeoEstimationByScript* fallback);
    // A parameter as the ready-made scripts write it: as a stream writes a
    // number by default (six significant digits, "2" for 2.0).
    static std::string formatParameter(double value);
    // The run-time error of a script function, with the refusal that ended
    // it when a script function refused a value.
    static std::string runtimeMessage(const char* declaration);
    // A script function refuses a value: the exception raised in the current
    // estimator's context, and the text kept for the run's error.
    static void refuseFromScript(const std::string& call, const char* accepted);
    // The script's own fields of the two script records.
    void serializeScriptFields(std::iostream* stream, bool reading);

    AngelScript::asIScriptFunction* functionId = nullptr;
    std::string theScript;
    std::int32_t theMethod = 1;
    double parameter_1 = 2.0;
    double parameter_2 = 1.0;
    double parameter_3 = 0.0;
    std::string errorText;
    AngelScript::asIScriptEngine* scriptEngine = nullptr;
    AngelScript::asIScriptModule* scriptModule = nullptr;
    AngelScript::asIScriptContext* scriptContext = nullptr;
    RunFunction runFunction = nullptr;
    CompileFunction compileFunction = nullptr;
    // The module compiled into; it is looked up again after every compile,
    // which may replace it.
    std::string moduleName;

private:
    void copyScriptFields(const GeoEstimationByScript& other);
    void serializeRecord(std::iostream* stream, bool reading, bool framed);
    static void registerScriptFunctions(AngelScript::asIScriptEngine* engine);
};
