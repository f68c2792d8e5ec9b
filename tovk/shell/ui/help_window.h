#pragma once

#include <QTextBrowser>

namespace tovk {

// Help on using the help window itself ("&Hilfe verwenden").
inline constexpr int kHelpOnHelp = -1;

// Opens the program's help window at `topic` (0, 100, 310, 320, 330, 340,
// 410, 500, 524 or kHelpOnHelp) and brings it to the front. There is one
// help window; an unknown topic shows the index (topic 0).
void showHelpTopic(int topic);

// The help window: German HTML topics from the program's resources, one per
// topic number. Created by the first showHelpTopic.
class HelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    void showTopic(int topic);
    int currentTopic() const { return topic_; }

    // The window showHelpTopic uses, or nullptr before the first call.
    static HelpWindow* instance();

private:
    int topic_ = 0;
};

} // namespace tovk
