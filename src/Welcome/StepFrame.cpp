/*
 * Stacks the title, the explanatory line and the step's content above a StepFooter, and passes the
 * navigation options on to it. A step view normally calls install, which makes the frame its child
 * and lets it fill the view; later only the line's text can be changed here.
 */
#include "Welcome/StepFrame.h"

#include "ViewKit/Theme.h"
#include "Welcome/Entrance.h"
#include "Welcome/WelcomeText.h"

#include <QVBoxLayout>

namespace norvale {

StepFrame::StepFrame(Options options, QWidget* content, QWidget* parent) : QWidget(parent), body(content) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QVBoxLayout;
    top->setContentsMargins(int(horizontalPadding), int(topPadding), int(horizontalPadding), 0);
    top->setSpacing(0);
    title = new WelcomeText(QString::fromStdString(options.title), Font::system(32, FontWeight::bold),
                            Theme::primary(), 2);
    title->setTracking(-0.2);
    line = new WelcomeText(QString::fromStdString(options.text), Font::system(16.5), Theme::secondary(), 2);
    // The layout receives what entrance returns, so the labels themselves are kept as members for
    // titleText, text and setText.
    top->addWidget(entrance(title, 0));
    top->addSpacing(int(textGap));
    top->addWidget(entrance(line, 1));
    top->addSpacing(int(contentGap));
    top->addWidget(content);
    // The spare height goes below the content, which therefore stays under the text while the
    // footer keeps to the bottom.
    top->addStretch(1);
    column->addLayout(top, 1);

    // The callbacks and optional texts are moved out of options here, so nothing after this may
    // read them.
    foot = new StepFooter(StepFooter::Options{
        .step = options.step,
        .back = std::move(options.back),
        .backTitle = std::move(options.backTitle),
        .next = std::move(options.next),
        .nextEnabled = options.nextEnabled,
        .note = std::nullopt,
    });
    column->addWidget(foot, 0, Qt::AlignHCenter);
}

StepFrame* StepFrame::install(QWidget* step, Options options, QWidget* content) {
    auto* frame = new StepFrame(std::move(options), content, step);
    // A widget takes only one layout, so the step must not have set its own before.
    auto* fill = new QVBoxLayout(step);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(frame);
    return frame;
}

QString StepFrame::titleText() const { return title->text(); }
QString StepFrame::text() const { return line->text(); }
void StepFrame::setText(const std::string& text) { line->setText(QString::fromStdString(text)); }

}  // namespace norvale
