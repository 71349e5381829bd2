/*
 * Stacks the header, the box of rows and the footer, leaving out a header or footer that is not
 * given. Both ways of adding a row end in the same overload, which hands the widget to the box,
 * pads it and counts it. The box keeps no list of separators: at each paint it works them out from
 * where its children lie.
 */
#include "Settings/SettingsFormSection.h"

#include "Settings/SettingsText.h"
#include "ViewKit/TextLabel.h"
#include "ViewKit/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace norvale {

namespace {

// The rounded ground of a section's rows, with a hairline between rows.
class FormBox : public QWidget {
public:
    explicit FormBox(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Color ground({1, 1, 1, 1}, {1, 1, 1, 0.05});
        const Color edge({0, 0, 0, 0.08}, {1, 1, 1, 0.08});
        painter.setPen(QPen(edge.in(this), 1));
        painter.setBrush(ground.in(this));
        const double radius = SettingsFormSection::boxRadius;
        // A line one pixel wide is centred on its path, so the half-pixel inset keeps the border
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        // Direct children only, or the labels and controls inside the rows would get lines too.
        // Any widget parented straight to the box is treated as a row.
        const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        painter.setPen(QPen(edge.in(this), 1));
        for (const QWidget* child : children) {
            // The line belongs to the top of a row, so the first row has none. Rows at 0, 40 and
            // 80 give lines at 40.5 and 80.5; hidden rows are skipped.
            if (child->y() <= 1 || !child->isVisible()) continue;
            const double y = child->y() + 0.5;
            painter.drawLine(QPointF(SettingsFormSection::rowHorizontalPadding, y),
                             QPointF(width() - SettingsFormSection::rowHorizontalPadding, y));
        }
    }
};

}  // namespace

SettingsFormSection::SettingsFormSection(const std::optional<std::string>& header,
                                         const std::optional<std::string>& footer, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (header) {
        headerText = new SettingsText(*header, Font::system(13, FontWeight::semibold), Theme::primary(), this);
        headerText->setContentsMargins(SettingsFormSection::rowHorizontalPadding, 0, 0, 0);
        layout->addWidget(headerText);
    }
    box = new FormBox(this);
    boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    layout->addWidget(box);
    if (footer) {
        footerText = new SettingsText(*footer, Font::style(TextStyle::callout), Theme::secondary(), this);
        footerText->setContentsMargins(SettingsFormSection::rowHorizontalPadding, 0,
                                       SettingsFormSection::rowHorizontalPadding, 0);
        layout->addWidget(footerText);
    }
}

QWidget* SettingsFormSection::addRow(const std::string& title, QWidget* control,
                                     const std::optional<std::string>& detail) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // No margins here, because the other addRow pads the row widget itself and the two would add
    // up.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new SettingsText(title, Font::style(TextStyle::body), Theme::primary(), row));
    if (detail) texts->addWidget(new SettingsText(*detail, Font::style(TextStyle::callout), Theme::secondary(), row));
    layout->addLayout(texts, 1);
    if (control) layout->addWidget(control, 0, Qt::AlignVCenter);
    return addRow(row);
}

// The section takes ownership of the content, which must not be null. Margins set on it earlier
// are overwritten, so a caller that needs others sets them after this call.
QWidget* SettingsFormSection::addRow(QWidget* content) {
    content->setParent(box);
    content->setContentsMargins(rowHorizontalPadding, rowVerticalPadding, rowHorizontalPadding, rowVerticalPadding);
    boxLayout->addWidget(content);
    ++rows;
    return content;
}

}  // namespace norvale
