#pragma once

// A sentence with a shortcut inside it: "Press" ⌥ Space "to search". It keeps its ideal size in both
// directions, never wrapping and never cut short.

#include <QStringList>
#include <QWidget>

class QLabel;

namespace norvale {

class InlineKeys;

class ShortcutLine : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 4;

    // An empty `before` or `after` is left out, so its spacing goes with it.
    ShortcutLine(const QString& before, const QStringList& keys, const QString& after, QWidget* parent = nullptr);

    QLabel* beforeLabel() const { return before; }
    QLabel* afterLabel() const { return after; }
    InlineKeys* keys() const { return inlineKeys; }

private:
    QLabel* before = nullptr;
    InlineKeys* inlineKeys = nullptr;
    QLabel* after = nullptr;
};

}  // namespace norvale
