// "Verbindung prüfen" in the settings dialog, against kubel-sim.

#include "kubel_sim_client.h"
#include "shell_fixture.h"
#include "tovk/shell/link_check_dialog.h"
#include "tovk/shell/settings_dialog.h"
#include "tovk/testing/com_environment.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tovk {
namespace {

TEST(LinkCheckDialog, ShowsEveryStepAndEndsReadyToClose)
{
    testing::clearComEnvironment();
    kubel::sim::SimProcess sim;
    // The simulator prints the path of its pseudo-terminal only once it runs, so it starts before
    // the Shell, whose ini text maps COM3 to that path. Declared first, it is also destroyed after
    // the Shell that uses it.
    ASSERT_TRUE(sim.start(KUBEL_BIN_DIR "/kubel-sim", {"--a", "51", "--start", "pressed"}));
    testing::Shell shell("[Schnittstellen]\r\nCOM3=" + sim.devicePath() + "\r\n");

    SettingsDialog settings(shell.settings, *shell.link, {});
    // This dialog only proves that the button exists; it is never clicked. The check itself runs
    // in a dialog built directly for COM3.
    auto* button = settings.findChild<QPushButton*>(QStringLiteral("checkLink"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Verbindung &prüfen"));

    LinkCheckDialog dialog(shell.settings, *shell.link, 3);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Verbindung prüfen: COM3"));
    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("closeLinkCheck"));
    ASSERT_TRUE(close);
    // Close stays disabled until runCheck() has returned.
    EXPECT_FALSE(close->isEnabled());
    EXPECT_EQ(dialog.runCheck(), 0);
    const QString report = dialog.reportText();
    // The 51 is the value given to the simulator by --a above.
    EXPECT_TRUE(report.contains(QStringLiteral("[ok]     Antwort: Der Kubel antwortet: A = 51 (0,50 V),")))
        << report.toStdString();
    EXPECT_TRUE(report.endsWith(QStringLiteral("Alles in Ordnung."))) << report.toStdString();
    EXPECT_TRUE(close->isEnabled());

    // A silent Kubel: the check ends at the answer.
    kubel::sim::SimProcess silent;
    ASSERT_TRUE(silent.start(KUBEL_BIN_DIR "/kubel-sim", {"--silent"}));
    testing::Shell other("[Schnittstellen]\r\nCOM2=" + silent.devicePath() + "\r\n");
    LinkCheckDialog failing(other.settings, *other.link, 2);
    // Other failures must not pass for this one, so the exact code is compared and the report must
    // name the answer step.
    EXPECT_EQ(failing.runCheck(), 14);
    EXPECT_TRUE(failing.reportText().contains(QStringLiteral("[Fehler] Antwort:")));
}

} // namespace
} // namespace tovk
