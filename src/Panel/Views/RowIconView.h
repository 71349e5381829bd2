#pragma once

// Draws a row's icon choice (RowIcon) in its 26-point square: a browser's icon, an app's icon scaled to
// fit, a favicon on an 18-point rounded tile, a 15-point glyph, or the letter tile; a saved window's
// browser icon carries its badge at the bottom-trailing corner, 3 points out.

#include "Panel/RowIcon.h"

#include <QPointer>
#include <QWidget>

namespace norvale {

class RowIconView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 26;
    static constexpr int kFaviconSide = 18;

    explicit RowIconView(RowIcon icon, QWidget* parent = nullptr);

    const RowIcon& icon() const { return choice; }
    // The saved-window badge, a sibling laid over this view: it reaches past the square, which a child
    // could not. None without a badge.
    QWidget* badge() const { return savedBadge.data(); }
    // Puts the badge at the square's bottom-trailing corner, 3 points right and down; the owner calls it
    // whenever it lays the icon out.
    void placeBadge();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RowIcon choice;
    QPointer<QWidget> savedBadge;
};

}  // namespace norvale
