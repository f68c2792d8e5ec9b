// The udev rule of the package, read as udev reads it, where no adapter is
// plugged in: every line is a list of KEY op "value" pairs udev knows,
// every jump has its label, and every adapter line gives the logged-in user
// the device by its vendor and product id, and nothing else.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kRuleFile = std::string(KUBEL_SOURCE_DIR) + "/packaging/udev/70-kubel-usb-serial.rules";

struct Pair {
    std::string key, op, value;
};

// One rule line as udev splits it; empty when a part is malformed.
std::vector<Pair> parseRule(const std::string& line)
{
    static const std::regex pair(R"re(\s*([A-Z]+(?:\{[A-Za-z0-9_]+\})?)\s*(==|!=|\+=|-=|:=|=)\s*"([^"]*)"\s*(,|$))re");
    std::vector<Pair> pairs;
    auto at = line.cbegin();
    std::smatch match;
    while (at != line.cend()) {
        if (!std::regex_search(at, line.cend(), match, pair, std::regex_constants::match_continuous)) return {};
        pairs.push_back({match[1], match[2], match[3]});
        at = match[0].second;
    }
    return pairs;
}

std::vector<std::string> ruleLines()
{
    std::ifstream in(kRuleFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \t") != std::string::npos && line[line.find_first_not_of(" \t")] != '#')
            lines.push_back(line);
    return lines;
}

TEST(UdevRule, EveryLineParsesAndEveryJumpHasItsLabel)
{
    const std::set<std::string> keys = {"ACTION", "SUBSYSTEM", "SUBSYSTEMS", "GOTO", "LABEL", "TAG"};
    const std::vector<std::string> lines = ruleLines();
    ASSERT_FALSE(lines.empty()) << kRuleFile;
    std::set<std::string> jumps, labels;
    for (const std::string& line : lines) {
        const std::vector<Pair> pairs = parseRule(line);
        ASSERT_FALSE(pairs.empty()) << "not a udev rule: " << line;
        for (const Pair& p : pairs) {
            const std::string key = p.key.substr(0, p.key.find('{'));
            EXPECT_TRUE(keys.contains(key) || key == "ATTRS") << p.key << " in " << line;
            if (key == "GOTO") jumps.insert(p.value);
            if (key == "LABEL") labels.insert(p.value);
        }
    }
    EXPECT_EQ(jumps, labels);
}

TEST(UdevRule, AdaptersAreGivenToTheUserAtTheMachineByVendorAndProduct)
{
    const std::regex hexId("[0-9a-f]{4}");
    std::set<std::string> adapters;
    for (const std::string& line : ruleLines()) {
        std::map<std::string, Pair> byKey;
        for (const Pair& p : parseRule(line)) byKey[p.key] = p;
        if (!byKey.contains("TAG")) continue;
        EXPECT_EQ(byKey["TAG"].op, "+=") << line; // added to the device's tags, never replacing them
        EXPECT_EQ(byKey["TAG"].value, "uaccess") << line;
        EXPECT_EQ(byKey["SUBSYSTEMS"].value, "usb") << line;
        EXPECT_TRUE(std::regex_match(byKey["ATTRS{idVendor}"].value, hexId)) << line;
        EXPECT_TRUE(std::regex_match(byKey["ATTRS{idProduct}"].value, hexId)) << line;
        EXPECT_FALSE(byKey.contains("MODE") || byKey.contains("GROUP") || byKey.contains("OWNER")) << line;
        EXPECT_TRUE(adapters.insert(byKey["ATTRS{idVendor}"].value + ":" + byKey["ATTRS{idProduct}"].value).second)
            << "listed twice: " << line;
    }
    for (const char* common : {"0403:6001", "067b:2303", "10c4:ea60", "1a86:7523"})
        EXPECT_TRUE(adapters.contains(common)) << common;
    // uaccess is turned into access rights by 73-seat-late.rules.
    EXPECT_LT(std::string("70-kubel-usb-serial.rules"), std::string("73-seat-late.rules"));
}

TEST(UdevRule, MalformedLinesAreNotTakenForRules)
{
    for (const char* line : {"SUBSYSTEM==tty", "TAG+=\"uaccess\" GOTO=\"x\"", "ATTRS{idVendor}==\"0403\",, TAG"})
        EXPECT_TRUE(parseRule(line).empty()) << line;
    EXPECT_EQ(parseRule("SUBSYSTEMS==\"usb\", TAG+=\"uaccess\"").size(), 2u);
}

} // namespace
