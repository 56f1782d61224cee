// Test stand-in for message boxes: records every box (owner, caption, text, type) and answers
// questions from a queue (No when the queue is empty), so that no test blocks on a modal box.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

struct RecordedMessage {
    HWND owner;
    std::wstring caption;
    std::wstring text;
    UINT type;
};

struct MessageRecorder {
    static std::vector<RecordedMessage> messages;
    static std::deque<int> answers;  // IDYES, IDNO, ... given to questions in turn
    static void Clear() {
        messages.clear();
        answers.clear();
    }
};

// Installs the recorder for the whole run and empties it before each test.
class MessageRecorderEnvironment : public testing::Environment {
public:
    void SetUp() override;
};
