#pragma once

// A text of the welcome that may take more than one line: it wraps at the width it is given, up to
// `maxLines`, and can keep the height of all of them even when the text is shorter, so cards side by
// side line up whatever the language.

#include "Platform/Qt/Font.h"
#include "ViewKit/Color.h"

#include <QWidget>

namespace norvale {

class WelcomeText : public QWidget {
    Q_OBJECT
public:
    WelcomeText(QString text, Font font, Color colour, int maxLines, QWidget* parent = nullptr);

    const QString& text() const { return content; }
    void setText(QString text);
    void setColour(Color colour);
    // Keeps the height of `maxLines` lines whatever the text.
    void reserveAllLines(bool on);
    // Left (the default), centre or right.
    void setAlignment(Qt::Alignment horizontal);
    // Tracking between letters, points.
    void setTracking(double points);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int lines(int width) const;

    QString content;
    Color colour;
    int maxLines;
    bool reserve = false;
    Qt::Alignment alignment = Qt::AlignLeft;
};

}  // namespace norvale
