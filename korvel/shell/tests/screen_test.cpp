/*
 * A new screen reads as blanks in the normal attribute, up to row 25.
 */
#include "korvel/shell/screen.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(Screen, StartsBlankInNormalAttribute)
{
    Screen s;
    EXPECT_EQ(s.cell(1, 1), (Cell{' ', kAttrNormal}));
    EXPECT_EQ(s.rowText(25), std::string(80, ' '));
}

} // namespace
} // namespace korvel
