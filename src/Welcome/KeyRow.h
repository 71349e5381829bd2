#pragma once

// The row of large key caps of the shortcut and window-switcher steps, 88 points high whatever it
// holds: the caps of a shortcut, or a text in a dashed box in their place.

#include "ViewKit/Color.h"

#include <QWidget>

#include <string>
#include <vector>

class QHBoxLayout;

namespace norvale {

class BigKey;

class KeyRow : public QWidget {
    Q_OBJECT
public:
    static constexpr double rowHeight = 88;
    static constexpr double spacing = 12;

    explicit KeyRow(QWidget* parent = nullptr);

    // No caps for an empty list: the row keeps its height.
    void showKeys(const std::vector<std::string>& keys, bool lit);
    void showText(const QString& text, Color textColour, Color borderColour);

    std::vector<BigKey*> caps() const;
    // The dashed box's text, empty while caps show.
    QString text() const;

private:
    void clear();

    QHBoxLayout* row;
};

}  // namespace norvale
