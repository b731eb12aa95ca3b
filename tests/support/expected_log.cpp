/*
 * Turns the host's call log into text lines and compares them with an expected file found under
 * DEMO_SOURCE_DIR. When they differ, the result carries a short side-by-side excerpt around the
 * first difference.
 */
#include "expected_log.h"

#include <algorithm>
#include <fstream>
#include <sstream>

std::vector<std::string> log_lines(const host::CallLog &log) {
    std::vector<std::string> lines;
    for (const host::CallRecord &record : log.records()) {
        // For example, a call F with arguments x and y gives "F(x, y)", and one with no arguments
        // gives "F()".
        std::string line = record.function + "(";
        for (std::size_t i = 0; i < record.args.size(); i++)
            line += (i ? ", " : "") + record.args[i];
        line += ")";
        // faulted holds a status only for a call that the fault plan failed, giving for example
        // "F(x) -> fault 3".
        if (record.faulted) line += " -> fault " + std::to_string(*record.faulted);
        lines.push_back(std::move(line));
        for (const std::string &element : record.tree) lines.push_back("    " + element);
    }
    return lines;
}

std::vector<std::string> expected_log(const std::string &relative_path) {
    const std::string path = std::string(DEMO_SOURCE_DIR) + "/" + relative_path;
    std::ifstream in(path);
    // The one line never equals a real log, so the failure shows the path that could not be read.
    if (!in) return {"(cannot read " + path + ")"};
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // A trailing CR is dropped, so files with CRLF line ends compare the same as files with
        // LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only a '#' in the first column marks a note; an indented '#' line is compared.
        if (line.empty() || line[0] == '#') continue;
        lines.push_back(line);
    }
    return lines;
}

::testing::AssertionResult log_matches(const host::CallLog &log, const std::string &relative_path) {
    const std::vector<std::string> actual = log_lines(log);
    const std::vector<std::string> expected = expected_log(relative_path);
    if (actual == expected) return ::testing::AssertionSuccess();

    const std::size_t common = std::min(actual.size(), expected.size());
    std::size_t first = 0;
    while (first < common && actual[first] == expected[first]) first++;
    constexpr std::size_t kContext = 3, kShown = 8;
    std::ostringstream out;
    out << "the call log differs from " << relative_path << " at line " << first + 1
        << " of the compared lines (expected " << expected.size() << " lines, logged "
        << actual.size() << ")\n";
    // Up to three matching lines come before the difference: first 5 shows indexes 2 to 4, and
    // first 1 shows index 0.
    for (std::size_t i = first > kContext ? first - kContext : 0; i < first; i++)
        out << "  same:     " << actual[i] << "\n";
    // Shows eight lines from first on. Lines that happen to match again show as same, and a side
    // that has run out shows "(end)".
    for (std::size_t i = first; i < first + kShown; i++) {
        if (i >= expected.size() && i >= actual.size()) break;
        if (i < expected.size() && i < actual.size() && expected[i] == actual[i]) {
            out << "  same:     " << actual[i] << "\n";
            continue;
        }
        out << "  expected: " << (i < expected.size() ? expected[i] : "(end)") << "\n"
            << "  logged:   " << (i < actual.size() ? actual[i] : "(end)") << "\n";
    }
    return ::testing::AssertionFailure() << out.str();
}
