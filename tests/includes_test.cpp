// The composer's include drawing, read from its sources: its face includes only itself, every
// other arrow between its folders goes down (top -> markups -> detail -> text), and no unit
// (a header with its source, wherever each lives) reaches itself again through others.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = COMPOSER_SOURCE_DIR;

// Where a quoted include is found: beside the file, in the face, then in the composer's root.
std::optional<fs::path> Resolve(const fs::path& from, const std::string& include) {
    for (const fs::path& base : {from.parent_path(), kRoot / "face", kRoot}) {
        const fs::path p = (base / include).lexically_normal();
        if (fs::exists(p))
            return fs::relative(p, kRoot);
    }
    return std::nullopt;
}

std::string FolderOf(const fs::path& p) {
    const std::string first = p.begin()->string();
    return p.has_parent_path() ? first : "top";
}

std::map<fs::path, std::set<fs::path>> Includes() {
    std::map<fs::path, std::set<fs::path>> out;
    const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(kRoot)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".h" && p.extension() != ".cpp")
            continue;
        std::ifstream in(p);
        auto& targets = out[fs::relative(p, kRoot)];
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, include))
                if (const auto target = Resolve(p, m[1]))
                    targets.insert(*target);
        }
    }
    return out;
}

TEST(Includes, TheFaceApartAndEveryArrowDown) {
    const std::map<std::string, int> level = {
        {"text", 1}, {"detail", 2}, {"markups", 3}, {"top", 4}};
    const auto includes = Includes();
    ASSERT_GT(includes.size(), 20u) << kRoot;
    for (const auto& [file, targets] : includes)
        for (const fs::path& target : targets) {
            const std::string from = FolderOf(file), to = FolderOf(target);
            if (from == "face") {
                EXPECT_EQ(to, "face") << file << " includes " << target;
            } else if (to != "face" && from != to) {
                EXPECT_GT(level.at(from), level.at(to)) << file << " includes " << target;
            }
        }
}

// A unit is a header with its source: the name without its extension, a face header's
// without face/ (face/colours.h and colours.cpp are one unit).
fs::path UnitOf(fs::path file) {
    file.replace_extension();
    if (FolderOf(file) == "face")
        file = fs::relative(file, "face");
    return file;
}

TEST(Includes, NoCircle) {
    std::map<fs::path, std::set<fs::path>> units;
    for (const auto& [file, targets] : Includes())
        for (const fs::path& target : targets) {
            const fs::path from = UnitOf(file), to = UnitOf(target);
            if (from != to)
                units[from].insert(to);
        }
    std::map<fs::path, int> state; // 1 on the way, 2 done
    std::vector<fs::path> way;
    const std::function<void(const fs::path&)> visit = [&](const fs::path& unit) {
        state[unit] = 1;
        way.push_back(unit);
        for (const fs::path& next : units[unit]) {
            if (state[next] == 1) {
                std::ostringstream circle;
                for (auto at = std::find(way.begin(), way.end(), next); at != way.end(); ++at)
                    circle << *at << " -> ";
                ADD_FAILURE() << "a circle: " << circle.str() << next;
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        way.pop_back();
        state[unit] = 2;
    };
    for (const auto& [unit, targets] : units)
        if (state[unit] == 0)
            visit(unit);
}

} // namespace
