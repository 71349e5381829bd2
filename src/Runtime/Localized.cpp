/*
 * Looks interface texts up in one process-wide table behind a single mutex and picks plural forms
 * with ICU. The plural rules are built on first use and kept until the next install, which
 * replaces table and language and drops the rules under one lock.
 */
#include "Runtime/Localized.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <memory>
#include <mutex>

namespace norvale {

namespace {
struct Translations {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> table;
    std::string language = "en";
    std::unique_ptr<icu::PluralRules> rules;
};

Translations& translations() {
    static Translations shared;
    return shared;
}

icu::PluralRules* rulesLocked(Translations& t) {
    if (!t.rules) {
        UErrorCode status = U_ZERO_ERROR;
        t.rules.reset(icu::PluralRules::forLocale(icu::Locale(t.language.c_str()), status));
        if (U_FAILURE(status)) t.rules.reset();
    }
    return t.rules.get();
}
}  // namespace

std::string tr(std::string_view text, std::string_view) {
    auto& t = translations();
    std::lock_guard lock(t.mutex);
    if (auto found = t.table.find(text); found != t.table.end()) return found->second;
    return std::string(text);
}

std::string trPlural(std::string_view one, std::string_view other, long long count, std::string_view comment) {
    // Decides alone when no rules could be built for the language.
    bool useOne = count == 1;
    {
        // The lock ends with this block, because tr below takes the same non-recursive mutex.
        auto& t = translations();
        std::lock_guard lock(t.mutex);
        if (auto* rules = rulesLocked(t)) {
            icu::UnicodeString keyword = rules->select(static_cast<double>(count));
            // Other keywords, such as "few" or "many", get the second form too.
            useOne = keyword == icu::UnicodeString("one");
        }
    }
    return fmt::format(fmt::runtime(tr(useOne ? one : other, comment)), count);
}

void installTranslations(std::map<std::string, std::string, std::less<>> table, std::string language) {
    auto& t = translations();
    std::lock_guard lock(t.mutex);
    t.table = std::move(table);
    t.language = language.empty() ? "en" : std::move(language);
    t.rules.reset();
}

}  // namespace norvale
