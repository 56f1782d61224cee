/*
 * Takes the program from its command line to its exit code. RunProgram fills the shared start-up
 * state, then ends early in maintenance mode or when a running instance takes over; otherwise
 * InitInstance builds the window and the message loop runs until WM_QUIT. The single-instance
 * check is made twice, before the settings are read and again once the window exists, because
 * another copy may start in between. ExitInstance keeps the board and the strings until the
 * settings have been saved.
 */
#include "shell/app/application.h"

#include <ole2.h>

#include "core/common/app_globals.h"
#include "core/common/language_library.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/storage/data_folder.h"
#include "core/storage/settings_file.h"
#include "resources/resource.h"
#include "shell/app/app_state.h"
#include "shell/app/command_line.h"
#include "shell/app/main_board_hooks.h"
#include "shell/app/main_window.h"
#include "shell/app/single_instance.h"
#include "shell/app/test_hooks.h"
#include "shell/app/window_placement.h"

namespace {

constexpr int ProgramStringChars = 100;
bool ExitDone = false;
bool OleStarted = false;

// A missing string gives empty text, and a longer one is cut to 99 characters to leave room for
// the terminator.
std::wstring LoadProgramString(UINT id) {
    wchar_t text[ProgramStringChars] = {};
    LoadStringW(ProgramInstance, id, text, ProgramStringChars);
    return text;
}

// The low byte of the locale decides: 1041 is 0x0411, its low byte 0x11 equals LANG_JAPANESE, and
// no language library is loaded. For other locales the library is tried first, and the program's
// own resources serve if ResourceInstance is still null. Both handles are set before the strings
// are preloaded.
void SetUpLanguage(HINSTANCE instance, LCID locale) {
    JapaneseUi = (locale & 0xFF) == LANG_JAPANESE;
    if (!JapaneseUi) LoadLanguageDll(locale);
    ProgramInstance = instance;
    if (!ResourceInstance) ResourceInstance = instance;
    PreloadStrings();
}

void ReleaseLanguage() {
    if (LanguageLibrary) FreeLibrary(LanguageLibrary);
    LanguageLibrary = nullptr;
    FreePreloadedStrings();
}

HWND CreateMainWindow(HINSTANCE instance) {
    WindowRect r = PlaceMainWindow(Settings.mainWindowRect, DesktopRect(), MovieMode);
    return CreateWindowExW(0, MainWindowClassName.c_str(), ProgramTitle.c_str(), WS_OVERLAPPEDWINDOW, r.x, r.y,
                           r.width, r.height, nullptr, nullptr, instance, nullptr);
}

// Passes StartArgument (or a bring-to-front request) to the running instance of block.
void HandOver(IpcBlock& block) {
    HWND running = nullptr;
    if (block.view) running = reinterpret_cast<HWND>(static_cast<intptr_t>(
        *reinterpret_cast<const int64_t*>(block.view + IpcLayout::WindowB)));
    // Forwarding is tried only when there is a path; with none, or when forwarding fails, the
    // running window is just asked to come forward.
    if (StartArgument.empty() || !ForwardFileToRunningInstance(block, StartArgument)) {
        if (!StartArgument.empty())
            ShowMessage(ProgramTitle.c_str(), L"ファイルのパスが長すぎるため、開くことができません。\r\n%s",
                        StartArgument.c_str());
        PostMessageW(running, WM_COMMAND, CommandBringToFront, 0);
    }
}

}  // namespace

void LoadStartupSettings(SettingsRecord& record) {
    record = SettingsRecord{};
    DataFolder folder;
    InitDataFolder(folder);
    if (!LoadSettings(folder, record)) ApplyStartupDefaults(record);
    CorrectStartupSettings(record);
}

bool HandOverToRunningInstance() {
    IpcBlock probe;
    // When the block cannot be opened, the program starts as if it were alone.
    if (!OpenIpcBlock(probe, 0, nullptr, CommandOpenRequested, 0)) return false;
    bool running = probe.otherAlive;
    if (running) HandOver(probe);
    CloseIpcBlock(probe, nullptr);
    return running;
}

void RunMaintenanceMode() {
    ShowMessage(L"Morukaの保守支援",
                L"Morukaが正常起動しない場合の、保守支援モードで起動されました。\r\n"
                L"データフォルダを表示して終了します。\r\n"
                L"その後、必要ならばデータフォルダの内容を退避してデータを削除するか、或いは「Moruka」フォルダ名を変更してから、再起動して下さい。");
    DataFolder folder;
    // The path is cut to 259 characters, MAX_PATH less the terminator.
    if (InitDataFolder(folder)) ShellOpen(nullptr, folder.path.substr(0, MAX_PATH - 1).c_str());
}

bool InitInstance(HINSTANCE instance, int showCommand) {
    OleStarted = SUCCEEDED(OleInitialize(nullptr));
    ExitDone = false;
    LoadStartupSettings(Settings);
    BoardHooks().SettingsRead();
    HWND window = CreateMainWindow(instance);
    if (!window) return false;
    MainWindow = window;
    InstanceBlock = new IpcBlock;
    OpenIpcBlock(*InstanceBlock, 0, MainWindow, CommandOpenRequested, 0);
    if (InstanceBlock->otherAlive) {
        // Another instance registered between our first check and now: it takes the file.
        HandOver(*InstanceBlock);
        CloseIpcBlock(*InstanceBlock, nullptr);
        delete InstanceBlock;
        InstanceBlock = nullptr;
        // InstanceBlock is already null, so ExitInstance skips it; false keeps this copy from
        // writing settings while the other instance runs.
        ExitInstance(false);
        return false;
    }
    RegisterRequestWindow(*InstanceBlock, MainWindow);
    // The only instance from here on: temporary files of writes that a crash or a kill cut
    // short can no longer be any write's own.
    DataFolder folder;
    if (InitDataFolder(folder)) RemoveStaleTempFiles(folder);
    ShowWindow(MainWindow, showCommand);
    // Paints at once instead of waiting for the message loop, so a file in StartArgument normally
    // reaches the board before the timer starts.
    UpdateWindow(MainWindow);
    SetTimer(MainWindow, MainTimerId, MainTimerPeriodMs, nullptr);
    return true;
}

void ExitInstance(bool saveSettings) {
    if (ExitDone) return;
    // Set before the work begins, so a nested call made during the steps below returns at once.
    ExitDone = true;
    if (saveSettings) {
        DataFolder folder;
        InitDataFolder(folder);
        BoardHooks().StoreState(Settings);
        if (!SaveSettings(folder, Settings))
            ShowMessage(LoadStringObject(11606).c_str(), LoadStringObject(11693).c_str(), folder.path.c_str());
    }
    Settings.mailTitlePattern.reset();
    Settings.lastBookName.reset();
    Settings.bookFontName.reset();
    BoardHooks().Destroy();
    if (InstanceBlock) {
        CloseIpcBlock(*InstanceBlock, MainWindow);
        delete InstanceBlock;
        InstanceBlock = nullptr;
    }
    if (MainWindow) KillTimer(MainWindow, MainTimerId);
    // After a normal close the window is already gone and IsWindow skips this; it still exists
    // when start-up gave way to another instance.
    if (MainWindow && IsWindow(MainWindow)) DestroyWindow(MainWindow);
    MainWindow = nullptr;
    StartArgument.clear();
    ReleaseLanguage();
    if (OleStarted) OleUninitialize();
    OleStarted = false;
}

bool TranslateForTopLevel(HACCEL accelerators, MSG& message) {
    // A message without a window, such as one posted to the thread, has no top-level window to act
    // for.
    if (!accelerators || !message.hwnd) return false;
    HWND top = GetAncestor(message.hwnd, GA_ROOT);
    return top && TranslateAcceleratorW(top, accelerators, &message);
}

int RunMessageLoop(HACCEL accelerators) {
    MSG message{};
    // Both WM_QUIT (0) and an error (-1) end the loop. A translated key is not dispatched as well,
    // so it acts once.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (TranslateForTopLevel(accelerators, message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

int RunProgram(HINSTANCE instance, const wchar_t* commandLine, int showCommand) {
    ApplyTestEnvironment();
    StartupArguments arguments = ParseCommandLine(commandLine ? commandLine : L"",
                                                  ConvertDefaultLocale(LOCALE_USER_DEFAULT));
    StartArgument = arguments.startArgument;
    MovieMode = arguments.movieMode;
    SetUpLanguage(instance, arguments.locale);
    // Needs ProgramInstance, set just above by SetUpLanguage; the class name must be loaded before
    // the class is registered and the window created.
    ProgramTitle = LoadProgramString(IDS_PROGRAM_TITLE);
    MainWindowClassName = LoadProgramString(IDS_MAIN_WINDOW_CLASS);
    if (arguments.maintenance) {
        RunMaintenanceMode();
        ReleaseLanguage();
        return 0;
    }
    // A second start ends here, before anything reads or writes the data folder.
    if (HandOverToRunningInstance()) {
        StartArgument.clear();
        ReleaseLanguage();
        return 0;
    }
    RegisterWindowClasses(instance);
    if (!InitInstance(instance, showCommand)) {
        StartArgument.clear();
        return 0;
    }
    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDA_MAIN));
    int exitCode = RunMessageLoop(accelerators);
    ExitInstance();
    return exitCode;
}
