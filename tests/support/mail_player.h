// One player's program for the correspondence tests: a real board over a data folder of its
// own, with the user and the opponent as members, driven by the board's commands.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "core/storage/library_records.h"
#include "library/library_tables.h"
#include "shell/board/igo_board.h"
#include "shell/panels/status_notices.h"
#include "support/board_host.h"
#include "support/temp_folder.h"

// One player's program: a board over its own data folder, with the user and the opponent as
// members.
struct Player {
    TempFolder folder;
    HWND host = nullptr;
    std::unique_ptr<CIgoBoard> board;

    Player(const wchar_t* self, const wchar_t* opponent, const wchar_t* opponentMail) {
        host = MakeBoardHost(self);
        board = std::make_unique<CIgoBoard>(host, true, std::make_unique<LibraryTables>(folder.path()));
        board->statusBar = CreateStatusBar(host);  // as the main window has: warnings and notes
        CreateBoardWindows(board.get(), host);
        AddMember(self, MemberSelf, L"");
        AddMember(opponent, MemberOpponent, opponentMail);
    }
    ~Player() {
        board.reset();
        DestroyWindow(host);
    }
    LibraryTables& Library() { return static_cast<LibraryTables&>(board->library()); }
    int AddMember(const wchar_t* name, int16_t type, const wchar_t* mail) {
        MemberRecord member;
        member.name = name;
        member.type = type;
        member.mail = mail;
        return Library().members.AddMember(member);
    }
    int Member(const wchar_t* name) { return Library().members.FindMemberByName(name, false); }
    void Command(WORD id) { SendMessageW(host, WM_COMMAND, id, 0); }
    // The main line as "number:x,y" words.
    std::wstring Moves() {
        std::wstring out;
        CKifuSequence& line = *board->mainSequence;
        for (int i = 0; i < line.entryCount; ++i) {
            const KifuEntry& e = line.At(i);
            if (IsStoneMove(e.kind) || e.kind == KindPass)
                out += std::to_wstring(e.moveNumber) + L":" + std::to_wstring(e.x) + L"," + std::to_wstring(e.y) + L" ";
        }
        return out;
    }
};

