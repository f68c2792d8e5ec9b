/*
 * Keeps one help browser and opens it at numbered topics. showHelpTopic creates the window when
 * there is none, and showTopic turns the number into a resource address. The number and title are
 * updated when the source changes, so links the user follows count as much as calls from the
 * program.
 */
#include "tovk/shell/ui/help_window.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QScreen>

namespace tovk {

namespace {

// The help window outlives the windows that open it, as a help viewer does;
// it is deleted with the application.
QPointer<HelpWindow>& theHelpWindow()
{
    // The pointer turns null when the window is deleted, so instance then returns nullptr and the
    // next showHelpTopic creates a new window.
    static QPointer<HelpWindow> window;
    return window;
}

QString topicPath(int topic)
{
    if (topic == kHelpOnHelp)
        return QStringLiteral(":/help/hilfe.html");
    return QStringLiteral(":/help/%1.html").arg(topic);
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QTextBrowser(parent)
{
    setWindowTitle(QStringLiteral("Tovik - Hilfe"));
    setObjectName(QStringLiteral("Hilfe"));
    setOpenLinks(true);
    setOpenExternalLinks(false);
    setSearchPaths({QStringLiteral(":/help")});
    document()->setDocumentMargin(16);
    resize(560, 640);
    connect(this, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        // "310.html" gives topic 310, while "hilfe.html" is no number and gives kHelpOnHelp.
        const QString name = url.fileName().section('.', 0, 0);
        bool ok = false;
        const int number = name.toInt(&ok);
        topic_ = ok ? number : kHelpOnHelp;
        setWindowTitle(QStringLiteral("Tovik - Hilfe: ") + documentTitle());
    });
}

void HelpWindow::showTopic(int topic)
{
    QString path = topicPath(topic);
    if (!QFile::exists(path))
        path = topicPath(0);
    // QFile needs the ":/help/100.html" form and the browser the URL "qrc:/help/100.html", hence
    // the prefix only here.
    setSource(QUrl(QStringLiteral("qrc") + path));
}

HelpWindow* HelpWindow::instance()
{
    return theHelpWindow();
}

void showHelpTopic(int topic)
{
    QPointer<HelpWindow>& window = theHelpWindow();
    if (!window) {
        window = new HelpWindow;
        // Closing merely hides the window, so the next call shows the same one again.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    window->showTopic(topic);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace tovk
