// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The two operand groups of a boolean operation.
enum GroupType
{
    GROUP_A = 0,
    GROUP_B = 1
};

// The operations of the engine; the polygon uses 1, 2 and 4.
enum BOOL_OP
{
    BOOL_NON = 0,
    BOOL_OR = 1,
    BOOL_AND = 2,
    BOOL_EXOR = 3,
    BOOL_A_SUB_B = 4,
    BOOL_B_SUB_A = 5
};

// The polygon boolean engine: operand outlines are handed over point by
// point in two groups, one operation is run, and the result outlines are read
// back point by point. It works on the Clipper library.
//
// Coordinates are taken to integers on the engine's grid: a value v becomes
// round(v * DGrid) * Grid, so the input is kept to 1 / DGrid units. Marge is
// the distance (in input units) within which result vertices are merged and
// near-straight vertices dropped. The correction and smoothing settings are
// kept for the operations that use them; union, intersection and the
// differences do not.
//
// A result that holds a hole gives the hole as an outline of its own.
class Bool_Engine
{
public:
    Bool_Engine();
    virtual ~Bool_Engine();
    Bool_Engine(const Bool_Engine&) = delete;
    Bool_Engine& operator=(const Bool_Engine&) = delete;

    void SetMarge(double marge) { m_marge = marge; }
    void SetGrid(std::int64_t grid) { m_grid = grid; }
    void SetDGrid(double dgrid) { m_dgrid = dgrid; }
    void SetCorrectionFactor(double factor) { m_correctionFactor = factor; }
    void SetCorrectionAber(double aber) { m_correctionAber = aber; }
    void SetSmoothAber(double aber) { m_smoothAber = aber; }
    void SetMaxlinemerge(double length) { m_maxlinemerge = length; }
    void SetRoundfactor(double factor) { m_roundfactor = factor; }

    double GetMarge() const { return m_marge; }
    std::int64_t GetGrid() const { return m_grid; }
    double GetDGrid() const { return m_dgrid; }
    double GetCorrectionFactor() const { return m_correctionFactor; }
    double GetCorrectionAber() const { return m_correctionAber; }
    double GetSmoothAber() const { return m_smoothAber; }
    double GetMaxlinemerge() const { return m_maxlinemerge; }
    double GetRoundfactor() const { return m_roundfactor; }

    // False while another polygon is being added.
    bool StartPolygonAdd(GroupType group);
    // False when no polygon is being added or the point lies outside the
    // range the grid can hold.
    bool AddPoint(double x, double y);
    // Completes the polygon being added; one of fewer than three points is
    // dropped. False when none was being added.
    bool EndPolygonAdd();

    // Runs the operation on the two groups, which are then emptied, and
    // prepares its result outlines. False for an operation the engine does not
    // know (the result is then empty).
    bool Do_Operation(BOOL_OP operation);
    // The same by the operation's number, for callers that hold one from
    // outside: a number that names no operation is refused as above.
    bool Do_Operation(int operation);

    // Moves to the next result outline; false when there is none left.
    bool StartPolygonGet();
    // Moves to the next point of the current outline; false at its end.
    bool PolygonHasMorePoints();
    double GetPolygonXPoint() const;
    double GetPolygonYPoint() const;
    // Finishes the current outline.
    void EndPolygonGet();

private:
    struct Outlines;

    double scale() const;
    // x or y of the current point of the current result outline.
    double currentCoordinate(bool y) const;

    double m_marge = 0.001;
    std::int64_t m_grid = 10000;
    double m_dgrid = 1000.0;
    double m_correctionFactor = 500.0;
    double m_correctionAber = 1.0;
    double m_smoothAber = 10.0;
    double m_maxlinemerge = 1000.0;
    double m_roundfactor = 1.5;

    std::unique_ptr<Outlines> m_outlines;
};
