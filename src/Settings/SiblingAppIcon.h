#pragma once

// The icon of one of the maker's other apps on the About page, as the app's bundle asset draws it: a tile
// with its own colour and a figure that says what the app does (an activity graph, a menu bar, a
// microphone, a loudspeaker, a table).

#include <QWidget>

#include <string>

namespace norvale {

class SiblingAppIcon : public QWidget {
    Q_OBJECT
public:
    // `asset` is the app's icon name ("OmbrelIcon", "CaskinIcon", "ZephraIcon", "TonnetIcon",
    // "GridlowIcon"); any other name draws the tile alone.
    SiblingAppIcon(std::string asset, double side, QWidget* parent = nullptr);

    const std::string& asset() const { return name; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string name;
    double side;
};

}  // namespace norvale
