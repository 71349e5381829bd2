#pragma once

// A shortcut as a row of key caps, one per text in order; a text may repeat.

#include <QStringList>
#include <QWidget>

#include <vector>

namespace norvale {

class KeyCap;

class KeyCaps : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 2;

    KeyCaps(const QStringList& keys, bool filled, bool small, QWidget* parent = nullptr);

    const std::vector<KeyCap*>& caps() const { return keyCaps; }

private:
    std::vector<KeyCap*> keyCaps;
};

}  // namespace norvale
