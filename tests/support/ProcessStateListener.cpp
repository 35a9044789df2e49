// Linked into every test program: fails a test that leaves a piece of the process-wide state (the list in
// framework/ProcessState.h) different from how it found it, and puts the state back so that the next test is
// not blamed for it.

#include "framework/ProcessState.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The lines of |after| that differ from those of |before|, each with its old value.
std::string changedLines(const std::string &before, const std::string &after) {
    std::istringstream was(before), is(after);
    std::string text, old, now;
    while (std::getline(is, now)) {
        if (!std::getline(was, old))
            old.clear();
        if (now != old)
            text += "  " + now + "    (was " + old + ")\n";
    }
    return text;
}

class ProcessStateListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { before = quillet::describeProcessState(); }

    // Called before the result is printed, while failures still count for the test.
    void OnTestEnd(const ::testing::TestInfo &) override {
        const std::string after = quillet::describeProcessState();
        if (after == before)
            return;
        ADD_FAILURE() << "the test left process-wide state changed:\n" << changedLines(before, after);
        quillet::resetProcessState();
    }

    std::string before;
};

[[maybe_unused]] const bool kListening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateListener);
    return true;
}();

} // namespace
