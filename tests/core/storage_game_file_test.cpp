// "Game%05d.dat": layouts, round trips, the compact form and damaged files.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

#include "core/record/kifu_sequence.h"
#include "core/storage/data_folder.h"
#include "core/storage/game_file.h"
#include "core/storage/tagged_file.h"
#include "support/kifu_builders.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

// Stands in for the library through which the game file code looks up entries, groups and members.
// Each lookup tests count first, because operator[] on a map would insert an empty record for an
// unknown key. The returned pointers refer to map elements and stay valid while others are added.
class FakeLibrary : public LibraryAccess {
public:
    std::map<int32_t, GameEntry> games;
    std::map<int, GroupRecord> groups;
    std::map<int32_t, MemberRecord> members;
    const GameEntry* FindGameEntry(int32_t id) override { return games.count(id) ? &games[id] : nullptr; }
    const GroupRecord* FindGroup(int slot) override { return groups.count(slot) ? &groups[slot] : nullptr; }
    const MemberRecord* FindMember(int32_t id) override { return members.count(id) ? &members[id] : nullptr; }
};

// Every test gets its own temporary folder with Group001 already in it, so games of group 1 can be
// saved at once. The folder has no owner until a test sets one. The libraries that tests attach
// are local to the test body, so the owner must not be used after it ends.
struct GameFiles : testing::Test {
    TempFolder temp;
    DataFolder folder;
    GameFiles() {
        folder.path = temp.path();
        CreateGroupFolder(folder, 1);
    }
    std::string FileBytes(int id, int group = 1) {
        wchar_t name[64];
        swprintf(name, 64, L"Group%03d\\Game%05d.dat", group, id);
        return ReadFileBytes(temp.file(name));
    }
    // Puts arbitrary bytes in place of a game file of group 1, which is how damaged files reach
    // the loader.
    void WriteFile(int id, const std::string& bytes) {
        wchar_t name[64];
        swprintf(name, 64, L"Group001\\Game%05d.dat", id);
        temp.write(name, bytes);
    }
};

void Comment(CKifuSequence& s, KifuEntry* e, const wchar_t* text) {
    // The index is valid only in the text table of the sequence that stored the text, so s must be
    // the sequence that holds e.
    e->textIndex = static_cast<int16_t>(s.AddText(static_cast<int32_t>(wcslen(text)), text));
}

// A main line with a branch (with a comment and a nested reference sequence), a reference
// sequence, marks with a letter and a text label, setup stones and elapsed times.
SequencePtr RichRecord() {
    SequencePtr main = NewRoot();
    main->handicapCount = 2;
    Add(*main, SetupStone(KindSetupBlack, 0, 3, 3));
    Add(*main, SetupStone(KindSetupWhite, 0, 15, 15));
    AddMoves(*main, 1, 12);
    main->EntryAt(4)->elapsed = 75;
    // A negative time next to a positive one shows whether the sign survives the 16-bit item.
    main->EntryAt(5)->elapsed = -3;
    Comment(*main, main->EntryAt(6), L"好手[?]");
    KifuEntry* letter = Add(*main, Mark(12, MarkCapital, 4, 4));
    letter->labelChar = 'A';
    KifuEntry label = Mark(12, MarkLabelPlus, 5, 5);
    // The text goes into main's table before the label is added to main, so the entry already
    // carries a valid index.
    label.textIndex = static_cast<int16_t>(main->AddText(2, L"急所"));
    Add(*main, label);
    CKifuSequence* branch = AddChild(*main, 8);
    branch->uniqueId = 17;
    AddMoves(*branch, 9, 14);
    Comment(*branch, branch->EntryAt(0), L"正解:こちらが本手");
    // This sequence hangs below the branch, not below main, so saving and loading have to recurse
    // more than one level.
    CKifuSequence* nested = AddChild(*branch, 11, SequenceReference);
    AddMoves(*nested, 11, 13);
    CKifuSequence* reference = AddChild(*main, 10, SequenceReference);
    AddMoves(*reference, 10, 11);
    Add(*main, Pass(13));
    return main;
}

// Compares two sequences field by field and then recurses into their children. The where argument
// grows into a path such as "main/2/1", which names the failing sequence in the output. The entry
// counts are asserted first, because the loop reads both sides by the same position.
void ExpectSameTree(const CKifuSequence& a, const CKifuSequence& b, const std::string& where = "main") {
    SCOPED_TRACE(where);
    ASSERT_EQ(a.entryCount, b.entryCount);
    EXPECT_EQ(a.firstMove, b.firstMove);
    EXPECT_EQ(a.LastNumber(), b.LastNumber());
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_EQ(a.handicapCount, b.handicapCount);
    EXPECT_EQ(a.sequenceType, b.sequenceType);
    EXPECT_EQ(a.uniqueId, b.uniqueId);
    EXPECT_EQ(a.labelCount, b.labelCount);
    for (int32_t p = 0; p < a.entryCount; ++p) {
        const KifuEntry &x = a.At(p), &y = b.At(p);
        EXPECT_EQ(x.kind, y.kind) << p;
        EXPECT_EQ(x.childSlot, y.childSlot) << p;
        EXPECT_EQ(x.moveNumber, y.moveNumber) << p;
        EXPECT_EQ(x.x, y.x) << p;
        EXPECT_EQ(x.y, y.y) << p;
        EXPECT_EQ(x.detail, y.detail) << p;
        EXPECT_EQ(x.labelChar, y.labelChar) << p;
        EXPECT_EQ(x.branchNumber, y.branchNumber) << p;
        // The mask leaves bit 0x20 out of the comparison. The round-trip test checks that bit on
        // the loaded entries by itself.
        EXPECT_EQ(x.linkFlags & 0xDF, y.linkFlags & 0xDF) << p;
        EXPECT_EQ(x.elapsed, y.elapsed) << p;
        // The texts are compared, not their indexes, so a loaded sequence may number its texts
        // differently. Links are not looked up at all, and a missing text becomes "-" because a
        // wstring cannot be built from a null pointer.
        const wchar_t* tx = x.kind == KindLink ? nullptr : a.GetText(x.textIndex);
        const wchar_t* ty = y.kind == KindLink ? nullptr : b.GetText(y.textIndex);
        EXPECT_EQ(std::wstring(tx ? tx : L"-"), std::wstring(ty ? ty : L"-")) << p;
    }
    EXPECT_EQ(a.highestSlot, b.highestSlot);
    // highestSlot is an upper bound and not a count of children: slots below it may be empty after
    // a deletion.
    for (int32_t slot = 1; slot <= a.highestSlot; ++slot) {
        const CKifuSequence *ca = a.ChildInSlot(slot), *cb = b.ChildInSlot(slot);
        // Both sides must be empty or both filled. After this line a non-null ca implies a
        // non-null cb.
        ASSERT_EQ(ca == nullptr, cb == nullptr) << slot;
        if (ca) {
            // The parent must be the loaded sequence, not the one that was saved.
            EXPECT_EQ(cb->parent, &b);
            ExpectSameTree(*ca, *cb, where + "/" + std::to_string(slot));
        }
    }
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    // The loop variable is unsigned because a negative char would be widened and 0x81 printed as
    // FFFFFF81. Every byte ends in a space, so expected strings need a trailing space too.
    for (unsigned char c : bytes) {
        snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

}  // namespace

TEST_F(GameFiles, GameWithoutBranchesIsOneNodeExactly) {
    SequencePtr main = NewRoot();
    Add(*main, Move(1, 3, 15));
    KifuEntry* second = Add(*main, Move(2, 15, 3));
    Comment(*main, second, L"碁");
    second->elapsed = 12;
    EXPECT_GT(SaveGameFile(folder, *main, 4, 1), 0u);
    // The record 0A 00 06 00 announces six items, among them the move number (item 2), the point
    // 03 0F for x 3, y 15 (item 3) and the elapsed time (item 6). The second record has seven,
    // because its comment adds item 5, whose length 2 includes the closing zero. Its elapsed time
    // 12 is stored as 0C 00.
    const std::string expected =
        "54 63 72 81 01 00 00 00 03 00 0D 00 FF FF 00 00 "         // header: no entry, b 0
        "0B 00 FF FF 08 00 18 00 "                                 // node, block item
        "00 00 00 00 01 00 02 00 00 00 FF FF 02 00 00 00 00 00 00 00 00 00 00 00 "
        "0A 00 06 00 01 01 02 00 01 00 02 02 02 00 01 00 01 03 02 00 03 0F "
        "02 06 02 00 00 00 01 07 02 00 00 00 01 08 02 00 00 00 "
        "0A 00 07 00 01 01 02 00 02 00 02 02 02 00 02 00 01 03 02 00 0F 03 "
        "07 05 02 00 81 78 00 00 "
        "02 06 02 00 0C 00 01 07 02 00 00 00 01 08 02 00 00 00 "
        "FE 00 00 00 FF 00 00 00 ";
    EXPECT_EQ(Hex(FileBytes(4)), expected);
}

TEST_F(GameFiles, ChildInSlotThreeFollowsTwoEmptyNodes) {
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 4);
    CKifuSequence* c1 = AddChild(*main, 2);
    CKifuSequence* c2 = AddChild(*main, 2);
    CKifuSequence* c3 = AddChild(*main, 2);
    AddMoves(*c3, 3, 3);
    // The links of slots 1 and 2 are removed before their children, so main never holds a link to
    // a deleted child.
    main->RemoveEntry(main->FindLinkBySlot(1));
    main->RemoveEntry(main->FindLinkBySlot(2));
    main->DeleteChild(c1);
    main->DeleteChild(c2);
    // Deleting the lower slots does not renumber the third child; it keeps slot 3.
    ASSERT_EQ(main->highestSlot, 3);
    EXPECT_GT(SaveGameFile(folder, *main, 1, 1), 0u);
    std::string bytes = FileBytes(1);
    // Byte 14 of the header gives the highest slot, here 3, although only one child is left.
    EXPECT_EQ(static_cast<uint8_t>(bytes[14]), 3);
    size_t end = bytes.find(std::string("\xFE\x00\x00\x00", 4));
    ASSERT_NE(end, std::string::npos);
    // After the end of main's node come two empty nodes, 0B FF 00 00, for slots 1 and 2, and then
    // the node of the remaining child. The empty nodes keep the position of a node equal to its
    // slot.
    EXPECT_EQ(Hex(bytes.substr(end, 16)), "FE 00 00 00 0B FF 00 00 0B FF 00 00 0B 01 FF FF ");
    // The offset 20 passes the end item, the two empty nodes, the child's node header and the
    // header of its block item, 4 bytes each.
    EXPECT_EQ(Hex(bytes.substr(end + 20, 6)), "03 00 00 00 03 00 ");  // the child's block: slot 3, from move 3

    SequencePtr read = NewRoot();
    ASSERT_EQ(LoadGameFile(read.get(), folder, 1, 1, nullptr), 1);
    ExpectSameTree(*main, *read);
    EXPECT_EQ(read->ChildInSlot(3)->entryCount, 1);
}

TEST_F(GameFiles, RecordsRoundTripWithTheirEntryAndPlayerNames) {
    // The entry is found through the folder's owner under the game's id, and its member numbers 1
    // and 2 lead to the two names, so all three records are needed.
    FakeLibrary library;
    GameEntry entry;
    entry.id = 9;
    entry.name = L"名局";
    entry.blackMember = 1;
    entry.whiteMember = 2;
    entry.komi = 6.5f;
    library.games[9] = entry;
    library.members[1].name = L"黒石さん";
    library.members[2].name = L"白石さん";
    folder.owner = &library;
    SequencePtr main = RichRecord();
    EXPECT_GT(SaveGameFile(folder, *main, 9, 1), 0u);
    EXPECT_FALSE(folder.storyFolder);
    std::string bytes = FileBytes(9);
    // Bytes 14 and 15 hold the highest slot, 2. The entry's record follows directly, ahead of the
    // first node, with id FF and 0x17 = 23 items.
    EXPECT_EQ(Hex(bytes.substr(12, 8)), "00 00 02 00 0A FF 17 00 ");
    // The length 5 covers the four characters of the black player's name and the closing zero; D2
    // 9E is the first character in UTF-16, low byte first.
    EXPECT_NE(bytes.find(std::string("\x07\x15\x05\x00\xD2\x9E", 6)), std::string::npos);  // item 21: 黒...

    SequencePtr read = NewRoot();
    GameEntry back;
    ASSERT_EQ(LoadGameFile(read.get(), folder, 1, 9, &back), 1);
    ExpectSameTree(*main, *read);
    EXPECT_EQ(back.name, L"名局");
    EXPECT_EQ(back.komi, 6.5f);
    EXPECT_EQ(read->leadingSetupCount, 2);
    EXPECT_EQ(read->displayOffset, -1);
    EXPECT_TRUE(read->At(6).linkFlags & 0x20);
    EXPECT_FALSE(read->At(7).linkFlags & 0x20);  // the comment carries "[?"
    // The text label is found under the character '@', which sets it apart from the mark with the
    // letter A.
    ASSERT_TRUE(read->LabelByChar('@'));
    EXPECT_STREQ(read->GetText(read->LabelByChar('@')->textIndex), L"急所");
    EXPECT_TRUE(MessageRecorder::messages.empty());

    // Only the entry, and a file without an entry.
    GameEntry only;
    // With a null sequence only the entry is read.
    EXPECT_EQ(LoadGameFile(nullptr, folder, 1, 9, &only), 1);
    EXPECT_EQ(only.name, L"名局");
    // Without an owner there is no library to take an entry from, so the next save writes a file
    // without one.
    folder.owner = nullptr;
    EXPECT_GT(SaveGameFile(folder, *main, 10, 1), 0u);
    GameEntry none;
    none.name = L"unchanged";
    SequencePtr plain = NewRoot();
    EXPECT_EQ(LoadGameFile(plain.get(), folder, 1, 10, &none), 1);
    // A file without an entry still loads with result 1 and leaves the caller's entry as it was.
    EXPECT_EQ(none.name, L"unchanged");
    ExpectSameTree(*main, *plain);
}

TEST_F(GameFiles, CommentsComeBackExactlyWithBackslashesAndLineBreaks) {
    // A comment read from another program's record may hold a real backslash; stored texts keep
    // line breaks as CR LF, so nothing in the file is a break marker.
    const std::wstring texts[] = {L"C:\\棋譜\\名局", L"一行目\r\n二行目", L"\\\\"};
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 3);
    // The three texts are a path with backslashes, a text with a CR LF and a text of backslashes
    // only. They are stored through AddRawText and must come back character for character.
    for (int i = 0; i < 3; ++i)
        main->EntryAt(i)->textIndex =
            static_cast<int16_t>(main->AddRawText(static_cast<int32_t>(texts[i].size()), texts[i].c_str()));
    ASSERT_GT(SaveGameFile(folder, *main, 4, 1), 0u);
    SequencePtr read = NewRoot();
    ASSERT_EQ(LoadGameFile(read.get(), folder, 1, 4, nullptr), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::wstring(read->GetText(read->At(i).textIndex)), texts[i]) << i;
}

TEST_F(GameFiles, StoryGroupUsesItsOwnFolderAndTheCompactForm) {
    FakeLibrary library;
    // For this group the name serves as the folder path, so the file ends up in Book\Kifu and not
    // in a numbered group folder.
    library.groups[StoryGroup].name = temp.file(L"Book\\Kifu");
    // CreateDirectoryW makes one level at a time, so Book must exist before Kifu.
    CreateDirectoryW(temp.file(L"Book").c_str(), nullptr);
    CreateDirectoryW(temp.file(L"Book\\Kifu").c_str(), nullptr);
    folder.owner = &library;
    SequencePtr main = RichRecord();
    main->EntryAt(4)->elapsed = 0;  // the compact form keeps no elapsed times
    main->EntryAt(5)->elapsed = 0;
    // A mark of an earlier move after the last one: a step the compact form cannot hold.
    Add(*main->ChildInSlot(2), Mark(10, MarkCircle, 1, 1));
    ASSERT_GT(SaveGameFile(folder, *main, 3, StoryGroup), 0u);
    EXPECT_TRUE(folder.storyFolder);
    std::string bytes = ReadFileBytes(temp.file(L"Book\\Kifu\\Game00003.dat"));
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(Hex(bytes.substr(12, 2)), "00 00 ");
    // A full record with six items starts with 0A 00 06 00, a compact entry with 08 00 08 00, a
    // raw item of eight bytes. Counting both patterns shows which form each entry took.
    int recordForms = 0, compactForms = 0;
    for (size_t at = bytes.find(std::string("\x0A\x00\x06\x00", 4)); at != std::string::npos;
         at = bytes.find(std::string("\x0A\x00\x06\x00", 4), at + 1))
        ++recordForms;
    for (size_t at = bytes.find(std::string("\x08\x00\x08\x00", 4)); at != std::string::npos;
         at = bytes.find(std::string("\x08\x00\x08\x00", 4), at + 1))
        ++compactForms;
    // The one full record is the mark of move 10 added at the end of the branch, the step that the
    // compact form cannot hold. It shows that the form is chosen for each entry and not for the
    // whole file.
    EXPECT_EQ(recordForms, 1);
    EXPECT_GT(compactForms, 20);
    SequencePtr read = NewRoot();
    ASSERT_EQ(LoadGameFile(read.get(), folder, StoryGroup, 3, nullptr), 1);
    ExpectSameTree(*main, *read);
}

namespace {

// A one-node file whose single entry is given as raw record items.
std::string OneNodeFile(const std::string& block, const std::string& entryItems, int itemCount) {
    TaggedFile file;
    TaggedFileHeader header;
    header.kind = 0x000D0003;
    // 0xFFFF in this field says that the file has no game entry, so the node follows the header
    // directly.
    header.a = 0xFFFF;
    file.WriteHeader(header);
    file.WriteItem(TaggedNode, 0, -1);
    // The announced size is fixed at 24, so block must have exactly 24 bytes; otherwise all later
    // items would be read from the wrong place.
    file.WriteItem(TaggedRaw, 0, 24);
    file.WriteBytes(block.data(), block.size());
    // The count is written as given. Nothing here checks it against entryItems, so the caller has
    // to keep the two in step.
    file.WriteItem(TaggedRecord, 0, static_cast<int16_t>(itemCount));
    file.WriteBytes(entryItems.data(), entryItems.size());
    file.WriteItem(TaggedEndOfNode, 0, 0);
    file.WriteEnd();
    return file.Bytes();
}

// Compared with the block of the two-move game above, the bytes at offsets 6 and 12 are 1 instead
// of 2, to fit a single entry. The length is given because the literal is full of zeros.
const std::string GoodBlock("\0\0\0\0\x01\0\x01\0\0\0\xFF\xFF\x01\0\0\0\0\0\0\0\0\0\0\0", 24);
// Builds the three basic items of an entry: item 1 from kindSlot, item 2 with move number 1 and
// item 3 from xy. Anything in extra must be a complete item with its own header and raises the
// count for OneNodeFile from 3 to 4.
std::string Items(const std::string& kindSlot, const std::string& xy, const std::string& extra = "") {
    return std::string("\x01\x01\x02\x00", 4) + kindSlot + std::string("\x02\x02\x02\x00\x01\x00", 6) +
           std::string("\x01\x03\x02\x00", 4) + xy + extra;
}

}  // namespace

TEST_F(GameFiles, ElapsedTimeOfFourBytesTakesItsLowHalf) {
    // Item 6 is given here with four bytes, 2C 01 05 00, which is 0x0005012C. The low half 0x012C
    // is 300; the high half 5 is dropped.
    std::string items = Items(std::string("\x01\x00", 2), std::string("\x03\x03", 2),
                              std::string("\x04\x06\x04\x00\x2C\x01\x05\x00", 8));
    WriteFile(2, OneNodeFile(GoodBlock, items, 4));
    SequencePtr read = NewRoot();
    ASSERT_EQ(LoadGameFile(read.get(), folder, 1, 2, nullptr), 1);
    EXPECT_EQ(read->At(0).elapsed, 300);
}

TEST_F(GameFiles, OutOfRangeValuesAreReportedAsDamageAndLoadNothing) {
    std::string block = GoodBlock;
    // Each case departs from a loadable file in one place. The point 0x19 is x = 25, beyond the
    // board, and the empty comment is a string item of length 0 without even a closing zero. Slot
    // 2 replaces the first two bytes of the block, since the main sequence has to be in slot 0.
    struct Case { const char* what; std::string block; std::string items; int count; } cases[] = {
        {"point off the board", block, Items(std::string("\x01\x00", 2), std::string("\x19\x03", 2)), 3},
        {"unknown kind", block, Items(std::string("\x05\x00", 2), std::string("\x03\x03", 2)), 3},
        {"link to itself", block, Items(std::string("\x03\x00", 2), std::string("\x00\x00", 2),
                                        std::string("\x01\x08\x02\x00\x01\x01", 6)), 4},
        {"empty comment", block, Items(std::string("\x01\x00", 2), std::string("\x03\x03", 2),
                                       std::string("\x07\x05\x00\x00", 4)), 4},
        {"main sequence in slot 2", std::string("\x02\0", 2) + block.substr(2),
         Items(std::string("\x01\x00", 2), std::string("\x03\x03", 2)), 3},
        {"more entries than the block says", block,
         Items(std::string("\x01\x00", 2), std::string("\x03\x03", 2)) + std::string("\x0A\x00\x00\x00", 4), 3},
    };
    for (const Case& c : cases) {
        // The recorder keeps messages from earlier cases, so it is cleared before each one to make
        // the count of one meaningful.
        MessageRecorder::Clear();
        WriteFile(5, OneNodeFile(c.block, c.items, c.count));
        SequencePtr read = NewRoot();
        EXPECT_EQ(LoadGameFile(read.get(), folder, 1, 5, nullptr), 0) << c.what;
        EXPECT_EQ(read->entryCount, 0) << c.what;
        ASSERT_EQ(MessageRecorder::messages.size(), 1u) << c.what;
        EXPECT_EQ(MessageRecorder::messages[0].caption, L"棋譜データの読み込み");
    }
}

TEST_F(GameFiles, ChildrenAtTheWrongDepthOrSlotZeroAreDamage) {
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 3);
    AddMoves(*AddChild(*main, 1), 2, 2);
    ASSERT_GT(SaveGameFile(folder, *main, 6, 1), 0u);
    std::string good = FileBytes(6);
    // The pattern is the header of the child's node. Adding 8 passes it and the header of the
    // block item and gives the first byte of the block, where the slot is stored. The depth lies 8
    // bytes further on.
    size_t childBlock = good.find(std::string("\x0B\x01\xFF\xFF", 4)) + 8;
    struct Case { const char* what; size_t offset; char value; } cases[] = {
        {"child in slot 0", childBlock, 0}, {"child at depth 300", childBlock + 8, 0x2C},
        {"child at depth 0", childBlock + 8, 0},
    };
    for (const Case& c : cases) {
        // Each case starts again from the good bytes, so only one value is wrong at a time.
        std::string bytes = good;
        bytes[c.offset] = c.value;
        // 300 is 0x012C and needs both bytes: 2C at the offset and 01 after it.
        if (c.offset == childBlock + 8 && c.value == 0x2C) bytes[c.offset + 1] = 0x01;
        WriteFile(6, bytes);
        SequencePtr read = NewRoot();
        EXPECT_EQ(LoadGameFile(read.get(), folder, 1, 6, nullptr), 0) << c.what;
        EXPECT_EQ(read->entryCount, 0) << c.what;
        EXPECT_EQ(read->highestSlot, 0) << c.what;
    }
}

TEST_F(GameFiles, ARefusedFileChangesNothingAndNumbersNeverFallBack) {
    FakeLibrary library;
    library.games[9].name = L"stored";
    folder.owner = &library;
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 4);
    ASSERT_GT(SaveGameFile(folder, *main, 9, 1), 0u);
    const std::string good = FileBytes(9);
    // The 12 missing bytes are the end item, the end of the node and the last 4 of the 6 bytes in
    // the final item. The entry's record comes earlier and is still complete, so a loader that
    // handed it out at once would change the caller's name before it found the damage.
    WriteFile(9, good.substr(0, good.size() - 12));
    SequencePtr read = NewRoot();
    GameEntry entry;
    entry.name = L"caller's";
    EXPECT_EQ(LoadGameFile(read.get(), folder, 1, 9, &entry), 0);
    EXPECT_EQ(entry.name, L"caller's");
    WriteFile(9, good);
    // The same bytes without the cut do replace the name, so the refusal above came from the
    // damage alone.
    EXPECT_EQ(LoadGameFile(read.get(), folder, 1, 9, &entry), 1);
    EXPECT_EQ(entry.name, L"stored");

    // A mark numbered below the move before it, and moves after it that the sequence took:
    // every lookup by number would miss the moves after the mark.
    SequencePtr fallback = NewRoot();
    AddMoves(*fallback, 1, 5);
    Add(*fallback, Mark(2, MarkCircle, 1, 1));
    AddMoves(*fallback, 3, 4);
    // Five moves, the mark and two more moves make 8, so the sequence accepted everything. Saving
    // succeeds as well; the numbers are refused only on loading.
    ASSERT_EQ(fallback->entryCount, 8);
    ASSERT_GT(SaveGameFile(folder, *fallback, 10, 1), 0u);
    MessageRecorder::Clear();
    SequencePtr back = NewRoot();
    EXPECT_EQ(LoadGameFile(back.get(), folder, 1, 10, nullptr), 0);
    EXPECT_EQ(back->entryCount, 0);
    EXPECT_EQ(MessageRecorder::messages.size(), 1u);
}

// A missing file and one shorter than its header both give 0 without a message. Only a complete
// header with another version is reported to the user.
TEST_F(GameFiles, VersionMissingFileAndShortHeader) {
    SequencePtr read = NewRoot();
    EXPECT_EQ(LoadGameFile(read.get(), folder, 1, 77, nullptr), 0);
    WriteFile(77, std::string("\x54\x63\x72", 3));
    EXPECT_EQ(LoadGameFile(read.get(), folder, 1, 77, nullptr), 0);
    EXPECT_TRUE(MessageRecorder::messages.empty());
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 2);
    SaveGameFile(folder, *main, 77, 1);
    std::string bytes = FileBytes(77);
    // Byte 4 is the low byte of the version, which a saved file has as 1.
    bytes[4] = 2;
    WriteFile(77, bytes);
    EXPECT_EQ(LoadGameFile(read.get(), folder, 1, 77, nullptr), 0);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"ファイル読み込み");
    EXPECT_EQ(MessageRecorder::messages[0].text,
              L"内部棋譜データファイルの読み込みが失敗しました。\r\n互換性の無いバージョンのファイルです。");
}

// Changes a good file at random and accepts two outcomes: a load with result 1, or a refusal that
// leaves the sequence and the entry empty.
TEST_F(GameFiles, MutatedGameFilesLoadWholeOrNotAtAll) {
    FakeLibrary library;
    library.games[8].name = L"x";
    folder.owner = &library;
    SequencePtr main = RichRecord();
    ASSERT_GT(SaveGameFile(folder, *main, 8, 1), 0u);
    const std::string good = FileBytes(8);
    // The fixed seed gives the same series of changes in each run, so a failing round can be
    // repeated.
    uint32_t seed = 7;
    // The shift drops the low bits, which repeat after short periods in this kind of generator.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    int loaded = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        int edits = 1 + next() % 3;
        // A cut can leave no bytes at all. The size check then ends the loop before a remainder by
        // zero is taken.
        for (int i = 0; i < edits && bytes.size() > 1; ++i) {
            if (next() % 6 == 0) bytes.resize(next() % bytes.size());
            else bytes[next() % bytes.size()] = static_cast<char>(next());
        }
        WriteFile(8, bytes);
        SequencePtr read = NewRoot();
        GameEntry entry;
        if (LoadGameFile(read.get(), folder, 1, 8, &entry) == 1) {
            ++loaded;
        } else {
            EXPECT_EQ(read->entryCount, 0);
            EXPECT_EQ(read->highestSlot, 0);
            EXPECT_EQ(read->textCount, 0);
            EXPECT_TRUE(entry.name.empty());
        }
    }
    // Some changes hit values that may vary freely, so part of the files must still load. Without
    // this check a loader that refused everything would pass.
    EXPECT_GT(loaded, 0);
}
