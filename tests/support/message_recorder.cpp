/*
 * Swaps the program's message box function for one that logs each box and returns at once, with
 * queued answers for questions.
 */
#include "support/message_recorder.h"

#include "core/common/message_box.h"

std::vector<RecordedMessage> MessageRecorder::messages;
std::deque<int> MessageRecorder::answers;

namespace {

int RecordBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    MessageRecorder::messages.push_back({owner, caption, text, type});
    // An OK box uses up no queued answer, so tests queue answers for questions only.
    if ((type & MB_TYPEMASK) == MB_OK) return IDOK;
    if (MessageRecorder::answers.empty()) return IDNO;
    int answer = MessageRecorder::answers.front();
    MessageRecorder::answers.pop_front();
    return answer;
}

class ClearBetweenTests : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { MessageRecorder::Clear(); }
};

}  // namespace

void MessageRecorderEnvironment::SetUp() {
    SetMessageBoxFunction(RecordBox);
    // The listener list takes ownership and deletes this object.
    testing::UnitTest::GetInstance()->listeners().Append(new ClearBetweenTests);
}
