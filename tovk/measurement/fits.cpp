/*
 * Turns a stretch of one input's readings into points and fits a straight line or an exponential
 * through them. Both fits take the mean and the total sum of squares once and hand them to
 * solveLinear, which finds the two linear coefficients for a given basis x(t). The line uses t
 * itself as the basis; the exponential uses e^(−(t − t0)/tau) and solves again for each tau it
 * tries. A fit that can't be determined comes back empty.
 */
#include "tovk/measurement/fits.h"

#include "tovk/measurement/chart_envelope.h"

#include <algorithm>
#include <cmath>

namespace tovk {

std::vector<FitPoint> fitPoints(const Recording& recording, int input, double fromMs, double toMs,
                                const InputQuantity& quantity)
{
    if (fromMs > toMs) std::swap(fromMs, toMs);
    std::vector<FitPoint> points;
    const auto& samples = recording.samples();
    for (std::size_t i = firstSampleFrom(recording, fromMs); i < samples.size(); ++i) {
        const Sample& s = samples[i];
        const double ms = double(recording.timeOf(s));
        if (ms > toMs) break;
        if (s.hasAnalog(input)) points.push_back({ms / 1000.0, quantity.of(s.analog[input])});
    }
    return points;
}

namespace {

double meanOf(const std::vector<FitPoint>& points, double FitPoint::*member)
{
    double sum = 0;
    for (const FitPoint& p : points) sum += p.*member;
    return sum / double(points.size());
}

double totalSquares(const std::vector<FitPoint>& points, double meanU)
{
    double sum = 0;
    for (const FitPoint& p : points) sum += (p.u - meanU) * (p.u - meanU);
    return sum;
}

// Constant values leave a total of 0 and count as a perfect fit of 1 instead of dividing by zero.
// A residual of 2 against a total of 8 gives 0.75.
double determination(double residualSquares, double total)
{
    return total > 0 ? 1 - residualSquares / total : 1;
}

// u = a + b·x by least squares over the basis x(t), with the residual sum.
struct LinearSolution {
    double a = 0, b = 0, residual = 0;
    bool valid = false;
};

template <typename Basis>
LinearSolution solveLinear(const std::vector<FitPoint>& points, double meanU, double totalU, Basis basis)
{
    double meanX = 0;
    for (const FitPoint& p : points) meanX += basis(p.t);
    meanX /= double(points.size());
    double sxx = 0, sxu = 0;
    for (const FitPoint& p : points) {
        const double dx = basis(p.t) - meanX;
        sxx += dx * dx;
        sxu += dx * (p.u - meanU);
    }
    LinearSolution s;
    // No spread in x, as when all points share one time, leaves b undetermined; the negated test
    // also turns away NaN.
    if (!(sxx > 0)) return s;
    s.b = sxu / sxx;
    s.a = meanU - s.b * meanX;
    // The residual follows from the sums without a second pass over the points; rounding can push
    // it just below 0 for a near-perfect fit, hence the clamp.
    s.residual = std::max(0.0, totalU - s.b * sxu);
    s.valid = true;
    return s;
}

} // namespace

std::optional<LineFit> fitLine(const std::vector<FitPoint>& points)
{
    if (points.size() < 2) return std::nullopt;
    const double meanU = meanOf(points, &FitPoint::u);
    const double totalU = totalSquares(points, meanU);
    const LinearSolution s = solveLinear(points, meanU, totalU, [](double t) { return t; });
    if (!s.valid) return std::nullopt;
    return LineFit{s.b, s.a, determination(s.residual, totalU)};
}

double ExponentialFit::at(double t) const
{
    return uEnd + (uStart - uEnd) * std::exp(-(t - t0) / tau);
}

std::optional<ExponentialFit> fitExponential(const std::vector<FitPoint>& points)
{
    if (points.size() < 3) return std::nullopt;
    const double t0 = points.front().t;
    const double span = points.back().t - t0;
    const double meanU = meanOf(points, &FitPoint::u);
    const double totalU = totalSquares(points, meanU);
    if (!(span > 0) || !(totalU > 0)) return std::nullopt;

    const auto solve = [&](double tau) {
        return solveLinear(points, meanU, totalU, [&](double t) { return std::exp(-(t - t0) / tau); });
    };
    const auto residual = [&](double logTau) {
        const LinearSolution s = solve(std::exp(logTau));
        // A tau without a solution scores like the plain mean, so it can't beat one that explains
        // some of the spread.
        return s.valid ? s.residual : totalU;
    };

    const double lowest = std::log(span / 1000), highest = std::log(span * 100);
    constexpr int kGrid = 120;
    // 120 equal steps in the logarithm cover a factor of 100000, so neighbouring taus differ by
    // about 10 %.
    const double step = (highest - lowest) / kGrid;
    int best = 0;
    double bestResidual = residual(lowest);
    for (int k = 1; k <= kGrid; ++k) {
        const double r = residual(lowest + k * step);
        if (r < bestResidual) {
            bestResidual = r;
            best = k;
        }
    }
    if (best == kGrid) return std::nullopt;

    // Golden section between the grid neighbours of the best point.
    double a = lowest + std::max(best - 1, 0) * step, b = lowest + (best + 1) * step;
    const double golden = (std::sqrt(5.0) - 1) / 2;
    double c = b - golden * (b - a), d = a + golden * (b - a);
    double rc = residual(c), rd = residual(d);
    // Each round drops one end and reuses the inner point that stays, so it computes only one new
    // residual. The bracket shrinks to 0.618 of its width, from about 0.19 to 1e-12 in some 54
    // rounds; 100 is a cap.
    for (int i = 0; i < 100 && b - a > 1e-12; ++i) {
        if (rc < rd) {
            b = d;
            d = c;
            rd = rc;
            c = b - golden * (b - a);
            rc = residual(c);
        } else {
            a = c;
            c = d;
            rc = rd;
            d = a + golden * (b - a);
            rd = residual(d);
        }
    }
    const double tau = std::exp((a + b) / 2);
    const LinearSolution s = solve(tau);
    if (!s.valid) return std::nullopt;
    ExponentialFit fit;
    fit.t0 = t0;
    fit.tau = tau;
    fit.uEnd = s.a;
    // At t0 the basis is 1, so the curve starts at a + b; for late times the basis tends to 0,
    // which leaves a.
    fit.uStart = s.a + s.b;
    fit.r2 = determination(s.residual, totalU);
    return fit;
}

} // namespace tovk
