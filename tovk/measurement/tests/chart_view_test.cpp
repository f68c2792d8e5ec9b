// What part of a recording a chart shows, and the steps its axes are
// labelled in.

#include "tovk/measurement/chart_view.h"

#include <gtest/gtest.h>

namespace {

using namespace tovk;

TEST(AxisStep, OneTwoOrFiveTimesAPowerOfTen)
{
    const struct {
        double width;
        int maxSteps;
        double step;
    } cases[] = {
        {10, 10, 1},   {10, 5, 2},         {10, 4, 5},
        {10, 2, 5},    {1, 10, 0.1},       {2.5, 5, 0.5},
        {2.5, 6, 0.5}, {0.003, 6, 0.0005}, {86'400'000, 8, 20'000'000},
        {7, 10, 1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(axisStep(c.width, c.maxSteps), c.step) << c.width << "/" << c.maxSteps;
    EXPECT_EQ(axisStep(0, 10), 1) << "an empty span still has a step";
}

TEST(AxisStep, TicksAreMultiplesInsideTheSpan)
{
    EXPECT_EQ(axisTicks({0, 2.5}, 5), (std::vector<double>{0, 0.5, 1, 1.5, 2, 2.5}));
    EXPECT_EQ(axisTicks({-0.7, 0.7}, 4), (std::vector<double>{-0.5, 0, 0.5}));
    const auto ticks = axisTicks({1234, 1236}, 4);
    ASSERT_EQ(ticks.size(), 5u);
    EXPECT_DOUBLE_EQ(ticks.front(), 1234);
    EXPECT_DOUBLE_EQ(ticks.back(), 1236);
}

TEST(ChartView, ZoomKeepsThePointUnderTheMouseAndStaysInside)
{
    ChartView view({0, 10000}, {0, 255});
    EXPECT_TRUE(view.isFull());
    view.zoomX(0.5, 2500); // the point at a quarter stays at a quarter
    EXPECT_EQ(view.x(), (AxisSpan{1250, 6250}));
    EXPECT_FALSE(view.isFull());
    view.zoomX(4, 0); // out past the extent: the whole extent, no further
    EXPECT_EQ(view.x(), (AxisSpan{0, 10000}));
    view.zoomX(0.1, 10000);
    EXPECT_EQ(view.x(), (AxisSpan{9000, 10000}));
    view.zoomX(1e-12, 9500); // never narrower than the smallest share
    EXPECT_NEAR(view.x().width(), 10000 * ChartView::kSmallestShare, 1e-9);
    view.showAll();
    EXPECT_TRUE(view.isFull());
}

TEST(ChartView, PanStopsAtTheEdges)
{
    ChartView view({0, 10000}, {0, 255});
    view.zoomToX({2000, 4000});
    view.panX(-500);
    EXPECT_EQ(view.x(), (AxisSpan{1500, 3500}));
    view.panX(-5000);
    EXPECT_EQ(view.x(), (AxisSpan{0, 2000}));
    view.panX(1e9);
    EXPECT_EQ(view.x(), (AxisSpan{8000, 10000}));
    view.zoomTo({300, 100}, {200, 50}); // a rectangle dragged right to left, bottom to top
    EXPECT_EQ(view.x(), (AxisSpan{100, 300}));
    EXPECT_EQ(view.y(), (AxisSpan{50, 200}));
    view.panY(100);
    EXPECT_EQ(view.y(), (AxisSpan{105, 255}));
}

TEST(ChartView, FollowsTheNewestDataOnlyWhenItShowsThem)
{
    ChartView view({0, 10000}, {0, 255});
    view.dataReached(1000);
    view.zoomToX({0, 2000});
    view.dataReached(1900);
    EXPECT_EQ(view.x(), (AxisSpan{0, 2000}));
    view.dataReached(2500); // the pen left the view on the right: the view goes along
    EXPECT_EQ(view.x(), (AxisSpan{500, 2500}));

    view.zoomToX({0, 1000}); // an earlier stretch stays put
    view.dataReached(4000);
    EXPECT_EQ(view.x(), (AxisSpan{0, 1000}));

    ChartView full({0, 10000}, {0, 255});
    full.dataReached(12000);
    EXPECT_TRUE(full.isFull()) << "a full view already shows everything";
}

TEST(ChartView, NewExtentKeepsAFullViewFullAndAZoomedOneInside)
{
    ChartView view({0, 10000}, {0, 255});
    view.setFull({0, 20000}, {0, 255});
    EXPECT_EQ(view.x(), (AxisSpan{0, 20000}));
    view.zoomToX({15000, 18000});
    view.setFull({0, 16000}, {0, 255});
    EXPECT_EQ(view.x(), (AxisSpan{13000, 16000}));
}

TEST(ChartView, MarkersInsideTheViewAreShown)
{
    ChartView view({0, 10000}, {0, 255});
    view.setMarkers({{500, "Zeile 3"}, {5000, "Zeile 7"}});
    view.zoomToX({1000, 6000});
    const auto visible = view.visibleMarkers();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0].text, "Zeile 7");
}

} // namespace
