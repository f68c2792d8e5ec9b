// Drives the demo program on a real terminal: tmux at 80 x 25, the pane read
// back with capture-pane.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

class TmuxDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "tmux is not installed";
        // A server of its own for every test: a new session on the socket of the
        // server the previous test just killed can meet that server exiting.
        static int testNumber = 0;
        socket_ = "korvel-shell-test-" + std::to_string(getpid()) + "-" + std::to_string(++testNumber);
        tmux_ = "tmux -L " + socket_ + " -f /dev/null ";
        std::string demo = std::string(KUBEL_BIN_DIR) + "/korvel-screen-demo";
        std::string start = tmux_ + "new-session -d -x 80 -y 25 -s demo " +
                            "\"env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 " + demo + "\"" +
                            " \\; set-window-option -t demo remain-on-exit on >/dev/null";
        ASSERT_EQ(std::system(start.c_str()), 0);
    }
    void TearDown() override
    {
        if (!tmux_.empty())
            std::system((tmux_ + "kill-server >/dev/null 2>&1").c_str());
    }

    std::string pane() { return run(tmux_ + "capture-pane -p -t demo"); }
    void keys(const std::string& k) { std::system((tmux_ + "send-keys -t demo " + k).c_str()); }

    // Waits (real time, a few seconds at most) until the pane shows `text`.
    bool waitFor(const std::string& text)
    {
        for (int i = 0; i < 100; ++i) {
            if (pane().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::string socket_;
    std::string tmux_;
};

TEST_F(TmuxDemo, ShowsFramedWindowWithUmlautsAndDecodesKeys)
{
    ASSERT_TRUE(waitFor("Esc = Ende")) << pane();
    std::string screen = pane();
    EXPECT_NE(screen.find("Grüße aus dem Fenster 0"), std::string::npos) << screen;
    std::string bar;
    for (int i = 0; i < 25; ++i)
        bar += "═";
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
    std::system((tmux_ + "resize-window -t demo -x 60 -y 20").c_str());
    EXPECT_TRUE(waitFor("Das Fenster ist zu klein")) << pane();
    std::system((tmux_ + "resize-window -t demo -x 80 -y 25").c_str());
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
    for (int i = 0; i < 100; ++i) {
        status = run(tmux_ + "list-panes -t demo -F '#{pane_dead}:#{pane_dead_status}'");
        if (status.rfind("1:", 0) == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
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
    std::string shell = tmux_ + "new-session -d -x 80 -y 25 -s job 'env PS1=prompt$\\  bash --norc --noprofile -i'";
    ASSERT_EQ(std::system(shell.c_str()), 0);
    auto jobPane = [this] { return run(tmux_ + "capture-pane -p -t job"); };
    auto waitJob = [&](const std::string& text, bool present) {
        for (int i = 0; i < 100; ++i) {
            if ((jobPane().find(text) != std::string::npos) == present)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    ASSERT_TRUE(waitJob("prompt", true)) << jobPane();
    std::string demo = std::string(KUBEL_BIN_DIR) + "/korvel-screen-demo";
    std::system((tmux_ + "send-keys -t job 'env TERM=tmux-256color LC_ALL=C.UTF-8 " + demo + "' Enter").c_str());
    ASSERT_TRUE(waitJob("Esc = Ende", true)) << jobPane();

    std::system((tmux_ + "send-keys -t job C-z").c_str()); // raw mode: ^Z is a key
    EXPECT_TRUE(waitJob("ch=26", true)) << jobPane();
    std::string shellPid = run(tmux_ + "list-panes -t job -F '#{pane_pid}'");
    shellPid.erase(shellPid.find_last_not_of("\n") + 1);
    std::system(("pkill -TSTP -P " + shellPid).c_str());
    EXPECT_TRUE(waitJob("Prüfung", false)) << jobPane(); // the shell's screen is back
    std::system((tmux_ + "send-keys -t job fg Enter").c_str());
    EXPECT_TRUE(waitJob("Prüfung", true)) << jobPane();
    std::system((tmux_ + "send-keys -t job x").c_str());
    EXPECT_TRUE(waitJob("ch=120", true)) << jobPane(); // and it reads keys again
    std::system((tmux_ + "send-keys -t job Escape").c_str());
    EXPECT_TRUE(waitJob("Prüfung", false)) << jobPane();
}

TEST_F(TmuxDemo, TerminationSignalRestoresTheTerminal)
{
    ASSERT_TRUE(waitFor("Esc = Ende")) << pane();
    std::string pid = run(tmux_ + "list-panes -t demo -F '#{pane_pid}'");
    pid.erase(pid.find_last_not_of("\n") + 1);
    std::system(("kill -TERM " + pid).c_str());
    bool left = false;
    for (int i = 0; i < 100 && !left; ++i) {
        left = pane().find("Prüfung") == std::string::npos;
        if (!left)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(left) << pane();
}

} // namespace
