// The call log as text, compared whole with an expected log kept beside the
// tests.
//
// One line a call, "Function(arg, arg, ...)" with the arguments as the host
// logged them; a call the fault plan failed ends in " -> fault STATUS"; the
// lines of an element tree handed over follow their call, indented by four
// spaces. In an expected file, blank lines and lines that begin with '#' are
// notes for the reader and are not compared.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin_host.h"
#include "gate.h"

// The log as lines of text.
std::vector<std::string> log_lines(const host::CallLog &log);

// The lines of an expected log, path relative to the source tree; a file that
// cannot be read gives one line saying so.
std::vector<std::string> expected_log(const std::string &relative_path);

// Whether the log reads as the expected file says; otherwise the first lines
// that differ, with a few lines of context, and both line counts.
::testing::AssertionResult log_matches(const host::CallLog &log, const std::string &relative_path);

// A test of a whole command's call log: the session it played ended without
// an error, and its log reads as the expected file says.
class CallLogTest : public AddinHostTest {
protected:
    void expect_log(const char *relative_path) {
        EXPECT_FALSE(host_.session_error()) << host_.session_error().value_or("");
        EXPECT_TRUE(log_matches(log(), relative_path));
    }
};
