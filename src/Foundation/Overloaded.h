#pragma once

// One visitor from several lambdas, for `std::visit` over the program's variants. The deduction guide is
// spelt out: clang 16 does not deduce an aggregate's parameter pack from its initialisers.

namespace norvale {

template <typename... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};

template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

}  // namespace norvale
