// The header read of record files and the clipboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/formats/sgf_header.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

// Runs ReadSgfHeaderFile on files in a temporary folder and on bare path names, then checks its
// result, the filled SgfGameInfo and the joined name. FakeBoard collects warning texts, so a
// silent refusal can be told from a reported one; its member lookup finds nobody. The second test
// passes first a board and then null, to follow the warning down both routes.
struct FakeBoard : SgfBoardAccess {
    std::vector<std::wstring> warnings;
    void ShowWarning(const wchar_t* text) override { warnings.push_back(text); }
    int FindMemberByName(std::wstring_view, bool) override { return -1; }
    int AddMember(std::wstring_view, int16_t) override { return 0; }
    std::wstring MemberName(int) override { return {}; }
};

}  // namespace

TEST(SgfHeader, ReadsGameInformationOfAFile) {
    TempFolder folder;
    // PB[x] stands after the second ";", outside the root node, so hasBlackName must stay false.
    std::wstring path = folder.write(L"game.sgf", "\xEF\xBB\xBF(;GM[1]EV[Cup]GN[Final]RO[3]SZ[13]RE[W+R]\n;B[aa]PB[x])");
    FakeBoard board;
    SgfGameInfo info;
    // The record has no HA, so only clearing can turn this 9 into 0.
    info.handicap = 9;
    std::wstring name;
    ASSERT_TRUE(ReadSgfHeaderFile(path.c_str(), &board, info, name));
    EXPECT_EQ(name, L"Cup,Final,3");
    EXPECT_TRUE(info.smallBoard);
    EXPECT_EQ(info.winner, 2);
    EXPECT_EQ(info.handicap, 0);  // cleared first
    EXPECT_FALSE(info.hasBlackName);
    EXPECT_TRUE(board.warnings.empty());

    // These four refusals are silent, unlike the .txt and .doc ones.
    EXPECT_FALSE(ReadSgfHeaderFile(folder.write(L"empty.sgf", "").c_str(), &board, info, name));
    EXPECT_FALSE(ReadSgfHeaderFile(folder.write(L"junk.sgf", "\x01\x02\xFF\xFEjunk").c_str(), &board, info, name));
    EXPECT_FALSE(ReadSgfHeaderFile(folder.file(L"missing.sgf").c_str(), &board, info, name));
    EXPECT_FALSE(ReadSgfHeaderFile(folder.write(L"g.ugf", "[Header]\n").c_str(), &board, info, name));
    EXPECT_TRUE(board.warnings.empty());
}

TEST(SgfHeader, OtherFileKindsAreRefusedWithTheirMessage) {
    FakeBoard board;
    SgfGameInfo info;
    std::wstring name;
    EXPECT_FALSE(ReadSgfHeaderFile(L"C:\\kifu\\game.txt", &board, info, name));
    ASSERT_EQ(board.warnings.size(), 1u);
    EXPECT_EQ(board.warnings[0], L"ファイルは処理できない形式です。 C:\\kifu\\game.txt");
    EXPECT_FALSE(ReadSgfHeaderFile(L"C:\\kifu\\game.doc", nullptr, info, name));
    // One message, not two: the warning given to the board did not come here as well.
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text, L"ファイルは処理できない形式です。 C:\\kifu\\game.doc");
}
