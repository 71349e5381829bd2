#pragma once

// A pop-up choice on a settings page: a button that shows the chosen title and opens a menu of the
// choices. It reports only the user's choices.

#include <QAbstractButton>

#include <functional>
#include <string>
#include <vector>

namespace norvale {

class SettingsPicker : public QAbstractButton {
    Q_OBJECT
public:
    SettingsPicker(std::vector<std::string> titles, int chosen, std::function<void(int)> onChoose,
                   QWidget* parent = nullptr);

    int chosen() const { return current; }
    const std::vector<std::string>& titles() const { return choices; }
    // What picking an item of the menu does.
    void choose(int index);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showMenu();

    std::vector<std::string> choices;
    int current;
    std::function<void(int)> onChoose;
};

}  // namespace norvale
