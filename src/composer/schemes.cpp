/*
 * Finds a scheme by name in kSchemes, whatever the case of its ASCII letters.
 */
#include "schemes.h"

#include <algorithm>

std::optional<TLineScheme> FindScheme(std::string_view name) {
    // Only the given name is lowered, so kSchemes must hold lower-case names.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (const TSchemeInfo& info : kSchemes)
        if (name.size() == info.Name.size() &&
            std::equal(name.begin(), name.end(), info.Name.begin(),
                       [&](char a, char b) { return lower(a) == b; }))
            return info.Scheme;
    return std::nullopt;
}
