// Drives the demo program on a real terminal: tmux at 80 x 25, the pane read
// back with capture-pane.

#include "tmux_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using korvel::testing::TmuxServer;
using korvel::testing::waitUntil;
using namespace std::chrono_literals;

class TmuxDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!korvel::testing::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
        tmux_ = std::make_unique<TmuxServer>("korvel-textui-test");
        std::string demo = std::string(KUBEL_BIN_DIR) + "/korvel-screen-demo";
        std::string start = "new-session -d -x 80 -y 25 -s demo "
                            "\"env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
                            demo + "\"" + " \\; set-window-option -t demo remain-on-exit on >/dev/null";
        ASSERT_EQ(tmux_->exec(start), 0);
    }

    std::string pane() { return tmux_->pane("demo"); }
    void keys(const std::string& k) { tmux_->sendKeys("demo", k); }

    // Waits (real time, a few seconds at most) until the pane shows `text`.
    bool waitFor(const std::string& text)
    {
        return waitUntil([&] { return pane().find(text) != std::string::npos; }, 100, 50ms);
    }

    std::unique_ptr<TmuxServer> tmux_;
};

TEST_F(TmuxDemo, ShowsFramedWindowWithUmlautsAndDecodesKeys)
{
    ASSERT_TRUE(waitFor("Esc = Ende")) << pane();
    std::string screen = pane();
    EXPECT_NE(screen.find("Grüße aus dem Fenster 0"), std::string::npos) << screen;
    std::string bar;
    for (int i = 0; i < 25; ++i) bar += "═";
    EXPECT_NE(screen.find("         ╔" + bar + " Prüfung " + bar + "╗\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("║Äpfel, Öl, Übermut: äöü ß"), std::string::npos) << screen;
    EXPECT_NE(screen.find("╚═══"), std::string::npos) << screen;

    keys("ä");
    EXPECT_TRUE(waitFor("ch=132 scan=0")) << pane();
    keys("Left");
    EXPECT_TRUE(waitFor("ch=0 scan=75")) << pane();
    keys("C-Left");
    EXPECT_TRUE(waitFor("ch=0 scan=115")) << pane();
    keys("End");
    EXPECT_TRUE(waitFor("ch=0 scan=79")) << pane();
    keys("C-s");
    EXPECT_TRUE(waitFor("ch=19 scan=31")) << pane();
}

TEST_F(TmuxDemo, SmallTerminalGetsNoticeAndResizeRedraws)
{
    ASSERT_TRUE(waitFor("Esc = Ende")) << pane();
    tmux_->exec("resize-window -t demo -x 60 -y 20");
    EXPECT_TRUE(waitFor("Das Fenster ist zu klein")) << pane();
    tmux_->exec("resize-window -t demo -x 80 -y 25");
    EXPECT_TRUE(waitFor("Esc = Ende")) << pane();
    EXPECT_NE(pane().find("Prüfung"), std::string::npos);
}

TEST_F(TmuxDemo, EscEndsAndRestoresTheTerminal)
{
    ASSERT_TRUE(waitFor("Esc = Ende")) << pane();
    keys("Escape");
    // The pane stays (remain-on-exit); tmux does not always learn the exit
    // status of a pane whose terminal closed first, so only a known status
    // is checked.
    std::string status;
    waitUntil(
        [&] {
            status = tmux_->output("list-panes -t demo -F '#{pane_dead}:#{pane_dead_status}'");
            return status.rfind("1:", 0) == 0;
        },
        100, 50ms);
    EXPECT_TRUE(status == "1:\n" || status == "1:0\n") << status;
    // endwin left the alternate screen: the window is gone from the pane.
    EXPECT_EQ(pane().find("Prüfung"), std::string::npos) << pane();
}

// Suspending needs a shell with job control: a process group without one
// (the demo started by tmux directly) never stops on SIGTSTP.
TEST_F(TmuxDemo, SuspendRestoresTheTerminalAndFgRedraws)
{
    ASSERT_TRUE(waitFor("Esc = Ende")) << pane();
    keys("Escape");
    ASSERT_EQ(tmux_->exec("new-session -d -x 80 -y 25 -s job 'env PS1=prompt$\\  bash --norc --noprofile -i'"), 0);
    auto jobPane = [this] { return tmux_->pane("job"); };
    auto waitJob = [&](const std::string& text, bool present) {
        return waitUntil([&] { return (jobPane().find(text) != std::string::npos) == present; }, 100, 50ms);
    };
    ASSERT_TRUE(waitJob("prompt", true)) << jobPane();
    std::string demo = std::string(KUBEL_BIN_DIR) + "/korvel-screen-demo";
    tmux_->sendKeys("job", "'env TERM=tmux-256color LC_ALL=C.UTF-8 " + demo + "' Enter");
    ASSERT_TRUE(waitJob("Esc = Ende", true)) << jobPane();

    tmux_->sendKeys("job", "C-z"); // raw mode: ^Z is a key
    EXPECT_TRUE(waitJob("ch=26", true)) << jobPane();
    std::string shellPid = tmux_->output("list-panes -t job -F '#{pane_pid}'");
    shellPid.erase(shellPid.find_last_not_of("\n") + 1);
    std::system(("pkill -TSTP -P " + shellPid).c_str());
    EXPECT_TRUE(waitJob("Prüfung", false)) << jobPane(); // the shell's screen is back
    tmux_->sendKeys("job", "fg Enter");
    EXPECT_TRUE(waitJob("Prüfung", true)) << jobPane();
    tmux_->sendKeys("job", "x");
    EXPECT_TRUE(waitJob("ch=120", true)) << jobPane(); // and it reads keys again
    tmux_->sendKeys("job", "Escape");
    EXPECT_TRUE(waitJob("Prüfung", false)) << jobPane();
}

TEST_F(TmuxDemo, TerminationSignalRestoresTheTerminal)
{
    ASSERT_TRUE(waitFor("Esc = Ende")) << pane();
    std::string pid = tmux_->output("list-panes -t demo -F '#{pane_pid}'");
    pid.erase(pid.find_last_not_of("\n") + 1);
    std::system(("kill -TERM " + pid).c_str());
    EXPECT_TRUE(waitUntil([&] { return pane().find("Prüfung") == std::string::npos; }, 100, 50ms)) << pane();
}

} // namespace
