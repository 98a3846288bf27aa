#pragma once

// Parameters for a test run once per row of the markups' table, named by the markup's name.
#include "markups/markups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<TMarkup> AllMarkups() {
    std::vector<TMarkup> out;
    for (const TMarkupInfo& info : kMarkups)
        out.push_back(info.Markup);
    return out;
}

inline std::string MarkupName(const ::testing::TestParamInfo<TMarkup>& info) {
    return std::string(MarkupInfo(info.param).Name);
}
