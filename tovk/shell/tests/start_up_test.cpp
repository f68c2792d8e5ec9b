/*
 * Checks two start-up steps: German texts for Qt itself, and the handover between copies of the
 * program. A copy first asks whether another one answers to its key and listens only if none does;
 * a later copy's request then reaches the listener as a signal.
 */
#include "tovk/shell/single_instance.h"
#include "tovk/shell/translations.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTranslator>
#include <QUuid>

#include <gtest/gtest.h>

namespace tovk {
namespace {

TEST(Translations, QtsOwnTextsBecomeGerman)
{
    QTranslator translator;
    ASSERT_TRUE(installGermanTranslations(*qApp, translator));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Rückgängig"));
    QCoreApplication::removeTranslator(&translator);
}

TEST(SingleInstance, ASecondStartAsksTheFirstToComeToTheFront)
{
    // A random key keeps parallel test runs from answering each other.
    const QString key = QStringLiteral("tovik-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance first(key);
    EXPECT_FALSE(first.activateRunningInstance(200)); // nobody is running yet
    ASSERT_TRUE(first.listen());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    SingleInstance second(key);
    EXPECT_TRUE(second.activateRunningInstance());
    // wait() runs the event loop, which delivers the request, and counts only signals arriving
    // meanwhile.
    EXPECT_TRUE(activated.wait(2000));
}

TEST(SingleInstance, TakesOverASocketLeftBehind)
{
    const QString key = QStringLiteral("tovik-test-") + QUuid::createUuid().toString(QUuid::Id128);
    // What a copy that crashed leaves: the socket's file, with nobody behind it.
    QFile leftBehind(QDir::tempPath() + QLatin1Char('/') + key);
    ASSERT_TRUE(leftBehind.open(QIODevice::WriteOnly));
    leftBehind.close();
    SingleInstance next(key);
    EXPECT_FALSE(next.activateRunningInstance(200));
    EXPECT_TRUE(next.listen());
}

} // namespace
} // namespace tovk
