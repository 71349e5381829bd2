/*
 * Measures UTF-8 texts with font metrics that are built once in the constructor and reused by each
 * call.
 */
#include "Panel/Views/PanelTextWidths.h"

#include "Platform/Qt/Font.h"

#include <QString>

namespace norvale {

namespace {
// The length is passed along because a string view need not end in a null character.
QString qtext(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
}  // namespace

PanelTextWidths::PanelTextWidths()
    : bodyMetrics(Font::style(TextStyle::body).qfont()), captionMetrics(Font::style(TextStyle::caption).qfont()) {}

double PanelTextWidths::body(std::string_view text) const { return bodyMetrics.horizontalAdvance(qtext(text)); }

double PanelTextWidths::caption(std::string_view text) const { return captionMetrics.horizontalAdvance(qtext(text)); }

}  // namespace norvale
