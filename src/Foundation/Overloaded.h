#pragma once

// One visitor from several lambdas, for `std::visit` over the program's variants. The deduction guide is
// spelt out: clang 16 does not deduce an aggregate's parameter pack from its initialisers.
//
// Cases that share a branch name their types with `OneOf` rather than taking `auto`, so that a new case
// of the variant fails to compile until some branch names it:
//     [](const OneOf<Place, BrowserTab> auto& row) { ... }

#include <concepts>

namespace norvale {

template <typename... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};

template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

template <typename T, typename... Types>
concept OneOf = (std::same_as<T, Types> || ...);

}  // namespace norvale
