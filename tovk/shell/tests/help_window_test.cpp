#include "tovk/shell/help_window.h"

#include <QFile>
#include <QScreen>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tovk {
namespace {

TEST(HelpWindow, ShowsEachTopicAndFallsBackToTheIndex)
{
    showHelpTopic(0);
    ASSERT_NE(HelpWindow::instance(), nullptr);
    EXPECT_EQ(HelpWindow::instance()->windowTitle(), QStringLiteral("Tovik - Hilfe: Inhalt"));
    for (int topic : {0, 100, 310, 320, 330, 340, 350, 410, 500, 510, 512, 520, 524, kHelpOnHelp}) {
        showHelpTopic(topic);
        ASSERT_NE(HelpWindow::instance(), nullptr);
        EXPECT_EQ(HelpWindow::instance()->windowTitle().count(QStringLiteral("Tovik")), 1) << topic;
        EXPECT_EQ(HelpWindow::instance()->currentTopic(), topic);
        EXPECT_FALSE(HelpWindow::instance()->documentTitle().isEmpty()) << topic;
    }
    showHelpTopic(410);
    EXPECT_TRUE(HelpWindow::instance()->windowTitle().contains(QStringLiteral("Einstellungen")));
    HelpWindow* first = HelpWindow::instance();
    showHelpTopic(4711);
    EXPECT_EQ(HelpWindow::instance(), first);
    EXPECT_EQ(first->currentTopic(), 0);
    first->browser()->backward();
    EXPECT_EQ(first->currentTopic(), 410);
    // It lies inside the screen, also where it was left low on it.
    first->hide();
    first->move(0, first->screen()->availableGeometry().height() / 2);
    showHelpTopic(0);
    EXPECT_TRUE(first->screen()->availableGeometry().contains(first->frameGeometry()))
        << first->frameGeometry().height() << " in " << first->screen()->availableGeometry().height();
    first->close();
}

// Export, single steps and pause, breakpoints and undo each have a topic,
// reached from the index and from the help of the windows that have them.
TEST(HelpWindow, EveryTopicIsReachedFromTheIndexAndItsWindow)
{
    const auto topicText = [](int topic) {
        QFile file(QStringLiteral(":/help/%1.html").arg(topic));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << topic;
        return QString::fromUtf8(file.readAll());
    };
    const std::pair<int, std::vector<int>> linked[] = {
        {350, {0, 320, 330, 340}}, // the recorders' Export
        {510, {0, 500}},           // the run dialog's help shows it too
        {512, {0, 500, 510}},
        {520, {0, 500}},
    };
    for (const auto& [topic, from] : linked)
        for (int page : from)
            EXPECT_TRUE(topicText(page).contains(QStringLiteral("href=\"%1.html\"").arg(topic)))
                << page << " -> " << topic;
    // A command goes in front of the marked line.
    EXPECT_TRUE(topicText(500).contains(QStringLiteral("vor der markierten Zeile")));
    EXPECT_FALSE(topicText(500).contains(QStringLiteral("nach der markierten Zeile")));
}

} // namespace
} // namespace tovk
