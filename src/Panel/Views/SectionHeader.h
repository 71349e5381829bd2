#pragma once

// The caption above a section of the panel's lists: 20 points of title with 8 points at each side, 4
// points above it for the first section and 12 for every later one, 2 below; so 26 or 34 points high.

#include <QWidget>

#include <string>

namespace norvale {

class TextLabel;

class SectionHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFirstHeight = 26;
    static constexpr int kLaterHeight = 34;

    SectionHeader(const std::string& title, bool isFirst, QWidget* parent = nullptr);

    TextLabel* title() const { return label; }

private:
    TextLabel* label = nullptr;
};

}  // namespace norvale
