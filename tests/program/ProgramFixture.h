// Runs the whole program on the headless backend: a fresh platform and fresh program globals
// per test, the real entry point, and what the run left behind.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Saver.h"
#include "Settei.h"
#include "framework/Application.h"
#include "platform/Messages.h"
#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessSettings.h"

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the program with these arguments and returns its exit code.
    int Run(const std::string& arguments);
    // The run's saver or dialog window (the first window the program made).
    Platform::Handle MainWindow() const;
    // Milliseconds since the run started.
    std::uint64_t At(std::uint64_t offset) const { return start_ + offset; }
    // Starts the virtual clock of the run at this moment.
    void StartClockAt(std::uint64_t now) {
        Headless::SetNow(now);
        start_ = now;
    }
    // The messages boxes shown, as "caption|text".
    std::vector<std::string> Boxes() const;

private:
    std::uint64_t start_ = 0;
};
