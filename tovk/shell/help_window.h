#pragma once

#include <QMainWindow>

class QTextBrowser;

namespace tovk {

// Help on using the help window itself ("&Hilfe verwenden").
inline constexpr int kHelpOnHelp = -1;

// Opens the program's help window at `topic` (0, 100, 310, 320, 330, 340,
// 350 export, 410, 500, 510 single steps and pause, 512 breakpoints, 520
// undo, 524 or kHelpOnHelp) and brings it to the front. There is one
// help window; an unknown topic shows the index (topic 0).
void showHelpTopic(int topic);

// The help window: German HTML topics from the program's resources, one per
// topic number, with "Zurück", "Vor" and "Inhalt" above the text.
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    void showTopic(int topic);
    int currentTopic() const { return topic_; }
    QString documentTitle() const;
    QTextBrowser* browser() const { return browser_; }

    // The window showHelpTopic uses, or nullptr before the first call.
    static HelpWindow* instance();

private:
    void sourceShown(const QUrl& url);

    QTextBrowser* browser_;
    int topic_ = 0;
};

} // namespace tovk
