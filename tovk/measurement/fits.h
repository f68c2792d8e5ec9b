#pragma once

#include "tovk/measurement/recording.h"
#include "tovk/measurement/sensor_unit.h"

#include <optional>
#include <vector>

namespace tovk {

// A point of a fit: time in seconds, value in the input's unit.
struct FitPoint {
    double t = 0;
    double u = 0;
};

// The readings of one input between two cursors (milliseconds from the
// origin, both ends included) as fit points.
std::vector<FitPoint> fitPoints(const Recording& recording, int input, double fromMs, double toMs,
                                const InputQuantity& quantity);

// u(t) = slope · t + intercept, by least squares, with the coefficient of
// determination R². None for fewer than two points or a single time.
struct LineFit {
    double slope = 0;
    double intercept = 0;
    double r2 = 0;
    double at(double t) const { return slope * t + intercept; }
};
std::optional<LineFit> fitLine(const std::vector<FitPoint>& points);

// An approach to or a decay towards a final value:
//   u(t) = uEnd + (uStart − uEnd) · e^(−(t − t0)/tau),
// t0 the first point's time (the first cursor), tau in seconds.
//
// Fitted by least squares in two nested steps: for a given tau the model is
// linear in uEnd and uStart, which have a closed-form solution (centred
// sums, so that large times or offsets lose no digits); the sum of squared
// residuals of that solution is then minimised over tau alone, first on a
// logarithmic grid from a thousandth of the span to a hundred spans, then
// by golden-section search around the best grid point. None for fewer
// than three points, a single time, constant values, or a best tau at the
// grid's upper end (the data bend too little to be an exponential within
// the span; a line fits them as well).
struct ExponentialFit {
    double t0 = 0;
    double uStart = 0;
    double uEnd = 0;
    double tau = 0;
    double r2 = 0;
    double at(double t) const;
};
std::optional<ExponentialFit> fitExponential(const std::vector<FitPoint>& points);

} // namespace tovk
