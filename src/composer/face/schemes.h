// The schemes: one table that the command line, the window and the tests read. A new scheme
// is one row here and, if it colours, its colours: a wave is a row of kWaves (the composer's
// detail/coloursources.h), held to this table when compiling; a new kind, a colour source.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

// One value per radio button of the window, in the window's order.
enum TLineScheme { lsGold, lsSilver, lsPink, lsGreen, lsRandom, lsTags, lsOwn };

enum class TSchemeKind {
    Wave,   // a brightness wave, the same colours every time
    Random, // drawn colours: the one kind a seed changes
    Own,    // a gradient through the user's own colours
    Tags,   // the plain message between the user's tags, no colours at all
};

struct TSchemeInfo {
    TLineScheme Scheme;
    std::string_view Name;    // as the command line spells it
    std::string_view Caption; // the window's radio button
    TSchemeKind Kind;
};

inline constexpr TSchemeInfo kSchemes[] = {
    {lsGold, "gold", "Gold", TSchemeKind::Wave},
    {lsSilver, "silver", "Silver", TSchemeKind::Wave},
    {lsPink, "pink", "Pink", TSchemeKind::Wave},
    {lsGreen, "green", "Green", TSchemeKind::Wave},
    {lsRandom, "random", "Random", TSchemeKind::Random},
    {lsTags, "tags", "S+тэги", TSchemeKind::Tags},
    {lsOwn, "own", "Свои", TSchemeKind::Own},
};

// SchemeInfo finds a row by its value: the rows are in the order of TLineScheme.
constexpr bool SchemesInOrder() {
    for (std::size_t i = 0; i < std::size(kSchemes); ++i)
        if (static_cast<std::size_t>(kSchemes[i].Scheme) != i)
            return false;
    return true;
}
static_assert(SchemesInOrder(), "kSchemes lists the schemes in the order of TLineScheme");

constexpr const TSchemeInfo& SchemeInfo(TLineScheme scheme) {
    return kSchemes[scheme];
}

// The scheme of a name in any case ("Gold", "PINK"), or none.
std::optional<TLineScheme> FindScheme(std::string_view name);
