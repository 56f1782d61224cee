// Entry point shared by every test program: routes message boxes to a recorder so that no
// test ever waits on a modal box, then runs the tests.
#include <gtest/gtest.h>
#include <windows.h>
#include "core/common/app_globals.h"
#include "support/message_recorder.h"

int main(int argc, char** argv) {
    ProgramInstance = GetModuleHandleW(nullptr);
    ResourceInstance = ProgramInstance;
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new MessageRecorderEnvironment);
    return RUN_ALL_TESTS();
}
