// Which headers tools/, snapshot/ and outside/ may reach: their own, the
// platform layer, interfaces/, and the headers another subsystem declares
// public in its CMakeLists (daskeno_public_headers); nothing internal to
// another subsystem.
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The subsystem a source path belongs to: each tool and each outside module is
// one, every other top folder is one.
std::string SubsystemOf(const std::string& path)
{
    // Example: "tools/cut/main.cpp" gives top "tools" and returns "tools/cut", while
    // "core/project.h" returns "core". A path with no slash has first == npos, so substr returns
    // the whole path and that is its subsystem.
    const size_t first = path.find('/');
    const std::string top = path.substr(0, first);
    if (first == std::string::npos || (top != "tools" && top != "outside"))
        return top;
    return path.substr(0, path.find('/', first + 1));
}

bool OpenToAll(const std::string& header)
{
    // Headers under these two folders may be included from anywhere.
    return header.starts_with("platform/") || header.starts_with("interfaces/");
}

std::set<std::string> DeclaredPublic()
{
    std::set<std::string> out;
    // DASKENO_PUBLIC_HEADERS is a comma-separated list of header paths. An empty entry would add
    // "", which never matches, because an include without a slash is skipped before the set is
    // consulted.
    std::istringstream list(DASKENO_PUBLIC_HEADERS);
    for (std::string header; std::getline(list, header, ',');)
        out.insert(header);
    return out;
}

// Every quoted include in the sources under `folders` of `root` that names a
// header of another subsystem outside `surface`, as "file:line: header".
std::vector<std::string> ForeignIncludes(const fs::path& root, const std::vector<std::string>& folders,
                                         const std::set<std::string>& surface)
{
    // Only quoted includes are matched, with spaces allowed before and after the #. Angle-bracket
    // includes are never reported, which is why the test's <core/system_style.h> passes.
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path ext = entry.path().extension();
            // Only .h and .cpp files are read, so a .txt file holding an include line is ignored.
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            // Relative to root and with forward slashes, so SubsystemOf sees the file in the same
            // form as the include names.
            const std::string file = entry.path().lexically_relative(root).generic_string();
            std::ifstream in(entry.path());
            // Counts every line read, starting at 1, so each report gives the include's own line
            // number.
            int number = 0;
            for (std::string text; std::getline(in, text);) {
                ++number;
                std::smatch m;
                if (!std::regex_search(text, m, kInclude))
                    continue;
                const std::string header = m[1];
                // A name without a folder is the includer's own neighbour.
                if (header.find('/') == std::string::npos || OpenToAll(header) ||
                    SubsystemOf(header) == SubsystemOf(file) || surface.contains(header))
                    continue;
                found.push_back(file + ":" + std::to_string(number) + ": " + header);
            }
        }
    }
    // Sorted because recursive_directory_iterator gives no fixed order; the expected list in the
    // second test relies on this order.
    std::sort(found.begin(), found.end());
    return found;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

}  // namespace

TEST(IncludeEdges, TheDeliverablesReachOnlyWhatOtherSubsystemsDeclarePublic)
{
    // Runs the check over the real source tree, with the public list the build passes in.
    const std::vector<std::string> found = ForeignIncludes(DASKENO_SOURCE_DIR, {"tools", "snapshot", "outside"},
                                                           DeclaredPublic());
    EXPECT_TRUE(found.empty()) << "internal headers of another subsystem (include a declared public header, or "
                                  "declare it in its folder's CMakeLists):\n"
                               << Lines(found);
}

TEST(IncludeEdges, AnUndeclaredHeaderOfAnotherSubsystemIsFound)
{
    ScratchFolder tree;
    tree.WriteFile("tools/cut/main.cpp", "#include \"cut.h\"\n"
                                         "#include \"tools/cut/cut.h\"\n"
                                         "#include \"platform/system/types.h\"\n"
                                         "#include \"interfaces/discwright.h\"\n"
                                         "#include \"core/project.h\"\n"
                                         "#include \"core/work_state.h\"\n"
                                         "  #  include \"tools/other/shared.h\"\n"
                                         "#include <core/system_style.h>\n");
    tree.WriteFile("outside/Host/host.h", "#include \"outside/common/shared.h\"\n"
                                          "#include \"outside/Other/private.h\"\n"
                                          "#include \"snapshot/dialog/grab.h\"\n");
    tree.WriteFile("outside/Host/notes.txt", "#include \"core/ignored.h\"\n");
    const std::set<std::string> surface{"core/project.h", "outside/common/shared.h"};
    EXPECT_EQ(ForeignIncludes(tree.Path(), {"tools", "outside"}, surface),
              (std::vector<std::string>{"outside/Host/host.h:2: outside/Other/private.h",
                                        "outside/Host/host.h:3: snapshot/dialog/grab.h",
                                        "tools/cut/main.cpp:6: core/work_state.h",
                                        "tools/cut/main.cpp:7: tools/other/shared.h"}));
}
