#pragma once

// One of the maker's other apps on the About page: its icon, name and one-line pitch, and a button that
// opens the app when it is installed, else its web page.

#include <QWidget>

#include <string>

class QAbstractButton;

namespace norvale {

class SiblingAppRow : public QWidget {
    Q_OBJECT
public:
    struct App {
        std::string name;      // shown as it stands
        std::string pitch;     // localised
        std::string bundleID;
        std::string icon;      // the name of its icon, as its bundle carries it
        std::string address;   // its web page
    };

    explicit SiblingAppRow(App app, QWidget* parent = nullptr);

    const App& app() const { return sibling; }
    // Asked of the workspace each time.
    bool isInstalled() const;
    QAbstractButton* button() const { return action; }
    // The button's press: opens the installed app, else its page.
    void activate() const;

    // The maker's five other apps, in the page's order.
    static std::vector<App> all();

private:
    App sibling;
    QAbstractButton* action = nullptr;
};

}  // namespace norvale
