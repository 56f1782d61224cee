// The review window: the program's second top-level window (dialog 151), with a second story
// board on which the user studies the game that the main board shows. The game is copied into
// it with its whole record, path and selection; moves tried there never reach the main game.
// The window is made on first use, then only hidden and shown until the main window closes.
// UI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "core/storage/library_records.h"

class CGoStory;
class CIgoBoard;
class BoardLibrary;

struct ReviewWindowRecord {
    HWND window = nullptr;             // the review window; null until it is made
    CGoStory* board = nullptr;         // the review board; null until the window is made
    CIgoBoard* sourceBoard = nullptr;  // the board whose games are copied (the main board)
    bool shown = false;
    // The review board's own copy of the shown game's entry (its own name, no note), so that
    // the board never points into the main board's game list.
    GameEntry entryCopy;
    bool hasEntryCopy = false;
};

// The one record, or null before the first review command and after the main window closed.
extern ReviewWindowRecord* ReviewRecord;
// Set while the review board lays its windows out for a WM_SIZE of the review window.
extern bool ReviewLayoutBusy;
// The review window's timer: id and period.
constexpr UINT_PTR ReviewTimerId = 25;
constexpr UINT ReviewTimerPeriodMs = 25;

// Makes the record (no window yet) with source as its source board when there is none; the record.
ReviewWindowRecord& EnsureReviewRecord(CIgoBoard* source);
// Makes the window and its board when the record has none; then toggles it (hiding exactly as
// HideReviewWindow does) or shows it (restoring a minimized one); a shown window runs the
// review timer. Nothing without a record.
void ShowReviewWindow(bool toggle);
// Hides the window: timer stopped, playback stopped, the source board's command states
// refreshed. The window and its board stay.
void HideReviewWindow();
// Copies game gameId of group (the main board's current game) into the review board; nothing
// when there is no game to copy (gameId below 0 outside Go-book mode).
void ShowGameInReview(int32_t gameId, int32_t mode, int32_t group);
// The copy itself: record cloned with its path, selection and entry, shown at the source's move.
void CopyGameToReviewBoard(CGoStory* review, int32_t mode, int32_t group, int32_t gameId, CIgoBoard* source);
// The review window's title: string 10014, followed by " - subtitle" when one is given.
void SetReviewTitle(const wchar_t* subtitle);
// Destroys the window, deletes the board, frees the record (ReviewRecord becomes null).
void DestroyReviewWindow();
// The dialog procedure of dialog 151.
INT_PTR CALLBACK ReviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The game library the review board carries (the library layer's, made by makeLibrary; null:
// a board without one), and the hooks through which the board's commands and the main board
// reach the window. Called once at start-up.
void InstallReviewWindow(std::unique_ptr<BoardLibrary> (*makeLibrary)());
// A library for a new review board from the installed maker; null without one.
std::unique_ptr<BoardLibrary> MakeReviewLibrary();
