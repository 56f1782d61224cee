// The dialogs through which the user edits the record's comments and marks and chooses how a
// new line is added: the comment dialog (136) with the answer tag of a branch's first move, the
// add-sequence dialog (143) and the mark dialog (154). Modal, UI thread only; the board
// operations that open them are CIgoBoard's (EditComment, AskAddSequence, AskMark, ...).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

class CIgoBoard;

// Which choice the default button of dialog 143 makes: false a branch, true a reference
// sequence ("Enterで「参考手順」"). Kept for the run of the program, not stored.
extern bool EnterMakesReference;

// What the mark dialog remembers between openings.
struct MarkDialogMemory {
    int lastType = 0;           // the MarkType last chosen (0: none yet)
    int capitalIndex = 0;       // 1-26: the last capital letter ("A" = 1), 0 none
    int smallIndex = 0;         // 1-26: the last small letter
    std::wstring labelText;     // the text of a text label
    bool labelChanged = false;  // the label text was entered or changed
    bool changing = false;      // an existing mark is being changed
};
extern MarkDialogMemory MarkDialogState;

// Sets icon 283 of the program as the image of the dialog's button id.
void SetHelpButtonIcon(HWND dialog, int id);

// The comment a dialog gives back: kind 0 plain or an AnswerKind; the text with its tag, or
// nothing (the comment is to be removed).
struct CommentAnswer {
    int kind = 0;
    bool hasText = false;
    std::wstring text;
};

// The dialog procedures (lParam at WM_INITDIALOG: their request records).
INT_PTR CALLBACK CommentDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AddSequenceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MarkDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs dialog 136 over owner: shows moveText and comment (a tag that kind names is left off);
// true with answer when confirmed.
bool RunCommentDialog(CIgoBoard* board, HWND owner, const std::wstring& moveText, const std::wstring& comment,
                      int kind, CommentAnswer& answer);
// The text the comment dialogs store for what was typed and the kind chosen; hasText false when
// a plain comment was emptied.
CommentAnswer BuildCommentAnswer(const std::wstring& typed, int kind, bool plain, bool bookInput);
// The comment shown for editing: with a kind, a leading "!...:" or "&...:" tag is left off.
std::wstring CommentWithoutTag(const std::wstring& comment, int kind);
