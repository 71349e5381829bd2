#pragma once

// One large key cap of the shortcut and window-switcher steps. Lit, it takes the accent colour and a
// glow: the shortcut step lights its caps once the real panel has opened. Hidden from assistive
// technologies; the recorder's button speaks the keys.

#include "Platform/Qt/Font.h"

#include <QWidget>

#include <string>

namespace norvale {

class BigKey : public QWidget {
    Q_OBJECT
public:
    static constexpr double minimumSide = 88;
    static constexpr double cornerRadius = 20;

    BigKey(std::string key, bool lit, QWidget* parent = nullptr);

    void setLit(bool lit);
    bool isLit() const { return lit; }
    const std::string& key() const { return text; }

    // 34 points for a single character, 20 for a name.
    static Font font(const std::string& key);
    // 30 points each side for a name, none for a single character.
    static double sidePadding(const std::string& key);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyShadow();

    std::string text;
    bool lit;
    double glow;
};

}  // namespace norvale
