/*
 * Shows numbered help topics, HTML pages in the program's resources, in one shared window.
 * showHelpTopic makes that window when there is none and hands it the topic. showTopic only sets
 * the browser's source; the browser's sourceChanged signal then leads to sourceShown, which
 * derives the topic number and the title from the page. Links, back and forward take the same
 * path, so number and title follow the page however it was reached.
 */
#include "tovk/shell/help_window.h"

#include "tovk/dialogs/dialog_layer.h"
#include "tovk/resources/pictures.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>

namespace tovk {

namespace {

// The help window outlives the windows that open it, as a help viewer does;
// it is deleted when the application quits.
QPointer<HelpWindow>& theHelpWindow()
{
    // The QPointer turns null when the window is deleted, so callers test it instead of holding a
    // dangling pointer.
    static QPointer<HelpWindow> window;
    return window;
}

QString topicPath(int topic)
{
    if (topic == kHelpOnHelp) return QStringLiteral(":/help/hilfe.html");
    return QStringLiteral(":/help/%1.html").arg(topic);
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent), browser_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("Hilfe"));
    setWindowTitle(QStringLiteral("Tovik - Hilfe"));
    setWindowIcon(resources::programIcon());
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    browser_->setSearchPaths({QStringLiteral(":/help")});
    browser_->document()->setDocumentMargin(16);
    setCentralWidget(browser_);

    auto* tools = addToolBar(QStringLiteral("Navigation"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* back = tools->addAction(QStringLiteral("&Zurück"), browser_, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    // There is no history yet; from here on the browser's backwardAvailable signal switches the
    // action.
    back->setEnabled(false);
    QAction* forward = tools->addAction(QStringLiteral("&Vor"), browser_, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    tools->addAction(QStringLiteral("&Inhalt"), this, [this] { showTopic(0); });
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::sourceShown);
    auto* close = new QAction(this);
    close->setShortcut(Qt::Key_Escape);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    resize(600, 660);
    // On a small classroom screen the window is shrunk into it, frame and
    // title bar included.
    keepInsideScreen(*this);
}

void HelpWindow::sourceShown(const QUrl& url)
{
    bool ok = false;
    // The name up to its first dot is the number: "310.html" gives 310. "hilfe.html" does not
    // parse and counts as kHelpOnHelp, as does any page without a number.
    const int number = url.fileName().section(QLatin1Char('.'), 0, 0).toInt(&ok);
    topic_ = ok ? number : kHelpOnHelp;
    // The window names the program; the topic adds only its own title.
    const QString title = documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Tovik - Hilfe") : QStringLiteral("Tovik - Hilfe: ") + title);
}

QString HelpWindow::documentTitle() const
{
    return browser_->documentTitle();
}

void HelpWindow::showTopic(int topic)
{
    QString path = topicPath(topic);
    if (!QFile::exists(path)) path = topicPath(0);
    // QFile takes ":/help/0.html", the browser a URL, hence "qrc:/help/0.html".
    browser_->setSource(QUrl(QStringLiteral("qrc") + path));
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
        // Without a parent, no other object would delete the window.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    window->showTopic(topic);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace tovk
