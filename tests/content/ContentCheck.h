#pragma once

// The fixture of the content checks: every message the readers would show the user fails the test,
// since a file we ship must never cause one.

#include "image/ImageServices.h"
#include "platform/files.h"
#include "resources/UserMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet::contentcheck {

class ContentCheck : public ::testing::Test {
protected:
    void SetUp() override {
        setUserMessageHook([this](std::u16string_view text, std::u16string_view, MessageIcon) {
            messages.push_back(platform::toUtf8(std::u16string(text)));
        });
    }
    void TearDown() override {
        setUserMessageHook({});
        for (const std::string &message : messages)
            ADD_FAILURE() << "the user would be told: " << message;
    }
    std::vector<std::string> messages;
};

} // namespace quillet::contentcheck
