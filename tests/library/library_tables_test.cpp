// The group registry, the member table and the game lists as plain data.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/storage/data_folder.h"
#include "core/storage/group_list_file.h"
#include "core/storage/member_list_file.h"
#include "library/board_game_list.h"
#include "library/game_list.h"
#include "library/group_registry.h"
#include "library/member_table.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

// gtest builds a new fixture for each test, so a test starts with its own temporary folder and
// sees no files written by another. The constructor points folder at it, and from then on the
// storage code reads and writes there.
struct Library : testing::Test {
    TempFolder temp;
    DataFolder folder;
    const int32_t noneRemembered[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    Library() { folder.path = temp.path(); }
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so it must be ruled
    // out first or a path that does not exist would pass as a folder.
    bool FolderExists(const wchar_t* name) {
        DWORD a = GetFileAttributesW(temp.file(name).c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    }
};

// Only the name is set. Callers keep the result in a variable of their own, because adding it to a
// list writes the given id back into it.
GameEntry Named(const wchar_t* name) {
    GameEntry e;
    e.name = name;
    return e;
}

}  // namespace

TEST_F(Library, FirstStartCreatesTheSixDefaultGroupsAndGroup106) {
    GroupRegistry registry;
    EXPECT_TRUE(registry.Load(folder));
    // The position in this array is the expected slot number, so the order of the rows matters:
    // GroupMail must land in slot 0 and GroupPlayFinished in slot 5.
    const std::pair<const wchar_t*, uint32_t> expected[] = {
        {L"メール碁", GroupMail}, {L"対局・記録", GroupPlay}, {L"問題集", GroupProblems},
        {L"棋譜鑑賞", GroupViewing}, {L"終局したメール碁の保存", GroupMailFinished},
        {L"終局した対局の保存", GroupPlayFinished},
    };
    // This has to be an ASSERT, like the one on the slot below, because the loop goes on to
    // dereference the slots.
    ASSERT_EQ(registry.slotCount, 6);
    for (int slot = 0; slot < 6; ++slot) {
        ASSERT_TRUE(registry.slots[slot]) << slot;
        EXPECT_EQ(registry.slots[slot]->name, expected[slot].first);
        EXPECT_EQ(registry.slots[slot]->typeFlags, expected[slot].second);
        EXPECT_EQ(registry.slots[slot]->numberOfGames, 0);
        wchar_t name[16];
        swprintf(name, 16, L"Group%03d", slot);
        EXPECT_TRUE(FolderExists(name)) << slot;
    }
    // The story group is reached by its number although slotCount is 6, so it stands outside the
    // numbered slots, and CountGroups leaves it out further down as well.
    EXPECT_EQ(registry.GetGroup(StoryGroup, false)->name, L"For story");
    EXPECT_EQ(registry.GetGroup(107, false), nullptr);
    // Creating the defaults counts as a change, which is what leaves something for Save to write.
    // A successful Save sets the count back to 0.
    EXPECT_GT(registry.changeCount, 0);
    EXPECT_TRUE(registry.Save(folder));
    EXPECT_EQ(registry.changeCount, 0);

    // Deleting the problem group and starting again brings it back in its own slot.
    registry.DeleteGroup(folder, 2);
    // The second registry knows only what is on disk, so the deletion must be saved before it
    // loads.
    ASSERT_TRUE(registry.Save(folder));
    GroupRegistry again;
    // False does not mean that no default was created: slot 2 is filled again here. True comes
    // back for an empty folder and, in the next test, for a list with a single untyped group.
    EXPECT_FALSE(again.Load(folder));
    ASSERT_TRUE(again.slots[2]);
    EXPECT_EQ(again.slots[2]->typeFlags, GroupProblems);
    EXPECT_EQ(again.CountGroups(), 6);
}

TEST_F(Library, OneUntypedGroupBecomesMailAndGetsTheOtherDefaults) {
    GroupTable table;
    // typeFlags stays at its default, which is what makes this group untyped. Load then gives it
    // the type that belongs to slot 0 but keeps the user's name, and fills slots 1 to 5 with the
    // other defaults.
    table[0] = std::make_unique<GroupRecord>();
    table[0]->name = L"私の碁";
    ASSERT_EQ(SaveGroupList(folder, table, 1), 1);
    GroupRegistry registry;
    EXPECT_TRUE(registry.Load(folder));
    EXPECT_EQ(registry.slots[0]->name, L"私の碁");
    EXPECT_EQ(registry.slots[0]->typeFlags, GroupMail);
    EXPECT_EQ(registry.slotCount, 6);
    EXPECT_EQ(registry.slots[5]->typeFlags, GroupPlayFinished);
}

TEST_F(Library, DamagedGroupListIsNeverTakenForAFirstStartNorOverwritten) {
    GroupTable table;
    for (int slot = 0; slot < 8; ++slot) {
        table[slot] = std::make_unique<GroupRecord>();
        table[slot]->name = L"G" + std::to_wstring(slot);
        // All eight groups are typed GroupPlay, so slot 0 differs from the default in both name
        // and type. If Load fell back to the defaults, the checks on G0 below would fail.
        table[slot]->typeFlags = GroupPlay;
    }
    ASSERT_EQ(SaveGroupList(folder, table, 8), 8);
    std::string good = ReadFileBytes(temp.file(L"GroupIdList.dat"));
    std::string damaged = good.substr(0, good.size() / 2);
    temp.write(L"GroupIdList.dat", damaged);
    GroupRegistry registry;
    EXPECT_FALSE(registry.Load(folder));
    // storeBlocked is what keeps the later Save away from the file. The groups that could be read
    // stay usable in memory.
    EXPECT_TRUE(registry.storeBlocked);
    EXPECT_EQ(registry.slots[0]->name, L"G0");
    EXPECT_EQ(registry.slots[0]->typeFlags, GroupPlay);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"グループリストの読み込み");
    // Gives Save a pending change. Without one, an untouched file would not show that writing is
    // blocked. Save still returns true, so its result does not prove that the file was written.
    ++registry.changeCount;
    EXPECT_TRUE(registry.Save(folder));
    EXPECT_EQ(ReadFileBytes(temp.file(L"GroupIdList.dat")), damaged);
}

TEST_F(Library, GroupsByTypeAddAndStoryFolder) {
    GroupRegistry registry;
    registry.Load(folder);
    // One remembered group number for each mode index, with -1 for none. With none remembered, the
    // search falls back to the default play group in slot 1.
    int32_t remembered[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(registry.FindGroupByType(GroupPlay, remembered)->number, 1);
    GroupRecord extra;
    extra.name = L"二つ目";
    extra.typeFlags = GroupPlay;
    int slot = registry.AddGroup(folder, extra);
    // The six defaults fill slots 0 to 5, so the new group gets 6, and its folder exists as soon
    // as AddGroup returns.
    EXPECT_EQ(slot, 6);
    EXPECT_TRUE(FolderExists(L"Group006"));
    // Group 1 still matches the type, but the number remembered for this mode now wins, so the
    // same search gives 6 instead of 1.
    remembered[GroupModeIndex(16)] = 6;
    EXPECT_EQ(registry.FindGroupByType(GroupPlay, remembered)->number, 6);
    // Type 0 matches no group, so callers must be ready for a null result.
    EXPECT_EQ(registry.FindGroupByType(0, remembered), nullptr);
    CreateDirectoryW(temp.file(L"Books").c_str(), nullptr);
    // The result is not a success flag. With 0 as the last argument it is false although both
    // folder levels are created and the story group takes the new path as its name; with
    // StoryGroup it is true.
    EXPECT_FALSE(registry.SetStoryGroupFolder(temp.path() + L"Books", L"Joseki", L"Kifu", 0));
    EXPECT_TRUE(FolderExists(L"Books\\Joseki\\Kifu"));
    EXPECT_EQ(registry.GetGroup(StoryGroup, false)->name, temp.path() + L"Books\\Joseki\\Kifu");
    EXPECT_TRUE(registry.SetStoryGroupFolder(temp.path() + L"Books", L"Joseki", L"Kifu", StoryGroup));
}

TEST_F(Library, MembersFirstStartLookupsAndDeletion) {
    MemberTable members;
    members.Load(folder);
    ASSERT_EQ(members.count, 3);
    // The three first members have ids 0 to 2, yet the next id is 4. Id 3 stays unused, so count
    // and nextId must not be derived from each other.
    EXPECT_EQ(members.nextId, 4);
    EXPECT_EQ(members.GetMember(0, MemberMaskAll)->name, L"不明");
    EXPECT_EQ(members.GetMember(1, MemberMaskAll)->name, L"白石さん");
    EXPECT_EQ(members.GetMember(2, MemberMaskAll)->name, L"黒石さん");

    // A new member gets the next id.
    EXPECT_EQ(members.AddMemberByName(L"山田　太郎", MemberOpponent), 4);
    EXPECT_EQ(members.nextId, 5);
    EXPECT_EQ(members.AddMemberByName(L"外部 棋士", MemberExternal), 5);
    EXPECT_EQ(members.nextId, 6);
    // Blanks of either width do not count, so the same player is found and not added twice.
    EXPECT_EQ(members.FindMemberByName(L"山田太郎", false), 4);
    EXPECT_EQ(members.FindMemberByName(L"山田 太郎", false), 4);
    EXPECT_TRUE(MessageRecorder::messages.empty());
    // An external member is found only when the second argument is true. Otherwise the search
    // reports -1, the value for no match, even though the name is in the table.
    EXPECT_EQ(members.FindMemberByName(L"外部棋士", false), -1);
    EXPECT_EQ(members.FindMemberByName(L"外部棋士", true), 5);
    // A member whose type the mask excludes is answered with member 0, the unknown one, so the
    // caller still gets a record with a name to show.
    EXPECT_EQ(members.GetMember(5, MemberMaskNotExternal)->id, 0);
    // An id above the table's range gives null, while a negative id gives member 0. Callers
    // therefore still need a null check.
    EXPECT_EQ(members.GetMember(40000, MemberMaskAll), nullptr);
    // A negative id is a missing member, never a place before the table.
    EXPECT_EQ(members.GetMember(-1, MemberMaskAll)->id, 0);
    EXPECT_EQ(members.GetMemberForUpdate(-300, true, MemberMaskAll)->id, 0);
    EXPECT_FALSE(members.MemberHasType(-1, MemberMaskAll));
    members.DeleteMember(-1);
    EXPECT_EQ(members.count, 5);

    // Aliases are followed one level only: 8 -> 7 -> 6 gives 7.
    for (int i = 6; i <= 8; ++i) EXPECT_EQ(members.AddMemberByName(L"別名" + std::to_wstring(i), MemberGeneral), i);
    members.GetMemberForUpdate(7, true, MemberMaskAll)->aliasOf = 6;
    members.GetMemberForUpdate(8, true, MemberMaskAll)->aliasOf = 7;
    EXPECT_EQ(members.GetMember(7, MemberMaskAll)->id, 6);
    EXPECT_EQ(members.GetMember(8, MemberMaskAll)->id, 7);

    // Deleted ids are not given again, not even the highest one, so that old games never
    // show a new member's name.
    members.DeleteMember(8);
    // Id 2 leaves a gap in the middle and id 8 one at the end. The next addition gets 9, so
    // neither is filled.
    members.DeleteMember(2);
    EXPECT_EQ(members.nextId, 9);
    EXPECT_EQ(members.GetMember(2, MemberMaskAll)->id, 0);
    EXPECT_EQ(members.AddMemberByName(L"新入り", MemberGeneral), 9);

    MemberRecord noMail;
    noMail.name = L"無住所";
    // A refused member is reported with id 0 and a message that names it. The additions by name
    // above need no mail address.
    EXPECT_EQ(members.AddMember(noMail), 0);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text, L"メンバー「無住所」のメールアドレスが異常です。");
    EXPECT_EQ(FirstWordOfName(L"山田　太郎"), L"山田");

    // With 9 deleted, the highest id left is 7. A next id worked out from the stored members would
    // be 8, so the 10 expected after loading shows that the number itself is saved.
    members.DeleteMember(9);
    ASSERT_TRUE(members.Save(folder));
    MemberTable again;
    again.Load(folder);
    EXPECT_EQ(again.count, members.count);
    EXPECT_EQ(again.GetMember(4, MemberMaskAll)->name, L"山田　太郎");
    EXPECT_EQ(again.nextId, 10);  // the deleted highest id stays used after a restart
    EXPECT_EQ(again.AddMemberByName(L"次", MemberGeneral), 10);
}

TEST_F(Library, MemberPastTheLastIdIsRefusedWithAMessage) {
    MemberTable members;
    members.Load(folder);
    // 32767 is the largest value an int16_t id can hold, so one more member fits and the one after
    // it does not.
    members.nextId = 32767;
    EXPECT_EQ(members.AddMemberByName(L"最後", MemberGeneral), 32767);
    EXPECT_EQ(members.GetMember(32767, MemberMaskAll)->name, L"最後");
    EXPECT_EQ(members.AddMemberByName(L"溢れ", MemberGeneral), 0);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_NE(MessageRecorder::messages[0].text.find(L"溢れ"), std::wstring::npos);
    // nextId moves one past the range and stays there, which marks the table as full. The refused
    // member changes neither it nor the count of three first members plus one.
    EXPECT_EQ(members.nextId, 32768);
    EXPECT_EQ(members.count, 4);
}

TEST_F(Library, MembersOfferedForAGame) {
    MemberTable members;
    members.Load(folder);
    const int self = members.AddMemberByName(L"わたし", MemberSelf);
    const int rival = members.AddMemberByName(L"相手", MemberOpponent);
    const int outside = members.AddMemberByName(L"外部", MemberExternal);
    const int alias = members.AddMemberByName(L"別名", MemberOpponent);
    // The alias has the opponent type, yet it appears in none of the lists below, since the member
    // it stands for is offered instead.
    members.GetMemberForUpdate(alias, false, MemberMaskAll)->aliasOf = static_cast<int16_t>(rival);
    // Joins the names in list order, so the checks cover the order too: the self member has id 4
    // but comes before member 1.
    auto names = [](const std::vector<MemberRecord*>& list) {
        std::wstring text;
        for (const MemberRecord* m : list) text += m->name + L"/";
        return text;
    };
    // Play modes: self and opponents, a general member only as one of the game's players.
    EXPECT_EQ(names(members.ListMembersForGame(1, rival, false, 16)), L"わたし/白石さん/相手/");
    // Other modes: general members, the others only as the game's players.
    EXPECT_EQ(names(members.ListMembersForGame(self, 0, false, 256)), L"わたし/白石さん/黒石さん/");
    // The third argument admits external members. With false, as in the next check, an external
    // member is left out even when it is one of the game's two players.
    EXPECT_EQ(names(members.ListMembersForGame(outside, 0, true, 256)), L"外部/白石さん/黒石さん/");
    EXPECT_EQ(names(members.ListMembersForGame(outside, 0, false, 256)), L"白石さん/黒石さん/");
}

TEST_F(Library, DamagedMemberFileKeepsItsMembersAndIsNotReplaced) {
    MemberPages pages;
    pages[0] = std::make_unique<MemberPage>();
    for (int id = 0; id < 6; ++id) {
        (*pages[0])[id] = std::make_unique<MemberRecord>();
        (*pages[0])[id]->id = static_cast<int16_t>(id);
        (*pages[0])[id]->name = L"会員" + std::to_wstring(id);
        (*pages[0])[id]->mail = L"";
    }
    // One change count for each page. Only page 0 is marked as changed, and the initializer sets
    // the rest to 0.
    uint16_t changes[MemberPageCount] = {1};
    ASSERT_EQ(SaveMemberList(folder, pages, changes), 6);
    std::string good = ReadFileBytes(temp.file(L"MemberIdList.dat"));
    // Cuts the end off the file, so the checks look at members 1 and 2 near its start. Their names
    // differ from those of a first start, which tells kept members from newly made defaults.
    std::string damaged = good.substr(0, good.size() - 40);
    temp.write(L"MemberIdList.dat", damaged);
    MemberTable members;
    members.Load(folder);
    EXPECT_TRUE(members.storeBlocked);
    EXPECT_EQ(members.GetMember(1, MemberMaskAll)->name, L"会員1");
    EXPECT_EQ(members.GetMember(2, MemberMaskAll)->name, L"会員2");
    members.AddMemberByName(L"新人", MemberGeneral);
    EXPECT_TRUE(members.Save(folder));
    EXPECT_EQ(ReadFileBytes(temp.file(L"MemberIdList.dat")), damaged);
}

TEST_F(Library, FreeListNamesHolesAndPages) {
    GroupRegistry registry;
    registry.Load(folder);
    CGameList list(folder, &registry);
    ASSERT_TRUE(list.Load(registry.GetGroup(1, false)));
    EXPECT_EQ(list.count(), 1);
    // The second name becomes 対局(1). The third is then taken as well, and this list appends a new
    // suffix to the whole name, giving 対局(1)(1). BoardGameList below raises the number instead.
    for (const wchar_t* name : {L"対局", L"対局", L"対局(1)"}) {
        GameEntry e = Named(name);
        list.AddEntry(e);
    }
    EXPECT_EQ(list.GetEntry(1)->name, L"対局");
    EXPECT_EQ(list.GetEntry(2)->name, L"対局(1)");
    EXPECT_EQ(list.GetEntry(3)->name, L"対局(1)(1)");
    // gameCount includes entry 0, which was there before the three additions, while CountEntries
    // further down leaves it out.
    EXPECT_EQ(registry.GetGroup(1, false)->gameCount, 4u);
    list.DeleteEntry(2);
    GameEntry filler = Named(L"穴");
    // The freed id 2 is used again before the list grows, and AddEntry writes it into the caller's
    // entry.
    EXPECT_EQ(list.AddEntry(filler), 2);
    EXPECT_EQ(filler.id, 2);
    // These take ids 4 to 15 and the names 局, 局(1) up to 局(11). Together with entry 0 that is more
    // than one page file holds, so a second file appears.
    for (int i = 0; i < 12; ++i) {
        GameEntry e = Named(L"局");
        list.AddEntry(e);
    }
    EXPECT_EQ(list.CountEntries(), 15);
    list.Close();
    EXPECT_TRUE(FileExists(temp.file(L"Group001\\GameIdList00001.dat")));

    CGameList reopened(folder);
    // A copy, so the registry's own record keeps its count. With the count at 0, the reopened list
    // has to find the entries from the page files.
    GroupRecord unknownCount = *registry.GetGroup(1, false);
    unknownCount.gameCount = 0;
    reopened.Open(&unknownCount);
    EXPECT_EQ(reopened.GetEntry(15)->name, L"局(11)");
    EXPECT_EQ(reopened.CountEntries(), 15);
}

TEST_F(Library, BoardListNamesIndexAndScratchGame) {
    GroupRegistry registry;
    registry.Load(folder);
    BoardGameList list(folder, registry);
    list.LoadGroupList(1);
    EXPECT_EQ(list.count, 1);
    ASSERT_TRUE(list.GetGameEntry(0, false));
    EXPECT_EQ(list.GetGameEntry(0, false)->name, L"");

    for (const wchar_t* name : {L"対局", L"対局", L"対局"}) {
        GameEntry e = Named(name);
        ASSERT_TRUE(list.AddGameEntry(e, false));
    }
    EXPECT_EQ(list.GetGameEntry(3, false)->name, L"対局(2)");
    // A number in brackets at the end is dropped and the next free one is used: 対局, 対局(1) and
    // 対局(2) are taken, so 対局(1) gives 対局(3). Empty brackets count as such a suffix. Letters in the
    // brackets, or brackets with no text before them, belong to the name, so (1) is added after
    // them.
    struct Case { const wchar_t* name; const wchar_t* unique; } cases[] = {
        {L"対局(1)", L"対局(3)"}, {L"(3)", L"(3)(1)"}, {L"対局()", L"対局(3)"}, {L"対局(x)", L"対局(x)(1)"},
    };
    GameEntry x = Named(L"対局(x)");
    GameEntry three = Named(L"(3)");
    GameEntry empty = Named(L"対局()");
    // The names must be in the list first, since a free name would come back from
    // MakeUniqueGameName unchanged.
    list.AddGameEntry(x, false);
    list.AddGameEntry(three, false);
    list.AddGameEntry(empty, false);
    for (const Case& c : cases) {
        auto unique = list.MakeUniqueGameName(Named(c.name), -1);
        ASSERT_TRUE(unique) << c.name;
        EXPECT_EQ(*unique, c.unique) << c.name;
    }
    // Enough additions to merge the recent list into the sorted index; all are found.
    for (int i = 0; i < 10; ++i) {
        GameEntry e = Named((L"名" + std::to_wstring(i)).c_str());
        list.AddGameEntry(e, false);
    }
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(list.FindGameEntryByName(L"名" + std::to_wstring(i), -1)) << i;
    // The second argument leaves out one id. Without the entry itself, no other game has this
    // name, so the search finds none.
    EXPECT_EQ(list.FindGameEntryByName(L"名3", list.FindGameEntryByName(L"名3", -1)->id), nullptr);

    GameEntry kept = Named(L"固定");
    kept.id = 30;
    // True keeps the id given in the entry. Ids 0 to 16 are in use, so count jumps from 17 to 31:
    // it is one past the highest id, not the number of games.
    EXPECT_TRUE(list.AddGameEntry(kept, true));
    EXPECT_EQ(list.count, 31);
    // Id 30 is occupied now, and the addition fails instead of moving the game to another id.
    EXPECT_FALSE(list.AddGameEntry(kept, true));
    list.DeleteGameEntry(2);
    GameEntry hole = Named(L"穴");
    list.AddGameEntry(hole, false);
    // Ids 17 to 29 are free too, but the lowest hole is filled first.
    EXPECT_EQ(hole.id, 2);
    // The first list is still open, so its pages are flushed before a second list reads the same
    // group from disk.
    EXPECT_EQ(list.FlushPages(), 0);

    BoardGameList reloaded(folder, registry);
    reloaded.LoadGroupList(1);
    EXPECT_EQ(reloaded.count, 31);
    EXPECT_EQ(reloaded.CountGameEntries(), list.CountGameEntries());
    EXPECT_EQ(reloaded.FindGameEntryByName(L"固定", -1)->id, 30);
}
