// The single-instance block: a named shared memory block and mutex through which a second start
// of the program finds the running one, hands it a record file or brings it to the front, and
// through which another program can ask the running instance to import a file.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

// WM_COMMAND ids the block's parties post to the running instance's main window.
constexpr WORD CommandBringToFront = 32770;   // a second start without a file
constexpr WORD CommandOpenRequested = 32771;  // another program wrote requestPath
constexpr WORD CommandOpenHandedOver = 32773; // a second start wrote handoverPath

// Byte layout of the shared block (little-endian; window handles sign-extended to 64 bits).
namespace IpcLayout {
constexpr size_t WindowA = 0, WindowB = 8, CommandB = 16, CommandA = 20;
constexpr size_t RequestWindow = 32, RequestCommand = 40;
constexpr size_t RequestPath = 44, RequestPathChars = 2048;
constexpr size_t HandoverPath = 4140, HandoverPathChars = 260;
constexpr size_t Size = 5184;
}  // namespace IpcLayout

// The process's handle on one named block.
struct IpcBlock {
    bool existed = false;     // the mapping already existed when it was opened
    bool otherAlive = false;  // the other party's window is alive
    int index = 0;            // which pair of object names; the single instance uses 0
    int mode = 0;             // registration mode; 0 is two-party registration
    HANDLE mapping = nullptr;
    uint8_t* view = nullptr;
    HANDLE mutex = nullptr;
};

// The running instance's block, or null (second starts and before registration).
extern IpcBlock* InstanceBlock;

// Test hook: appended to both kernel-object names so that parallel tests do not meet. Empty in
// the program; Banrei.exe takes it from the environment variable BANREI_TEST_INSTANCE_SUFFIX.
void SetInstanceObjectSuffix(const std::wstring& suffix);
// The mapping and mutex names of an index (with the test suffix).
std::wstring IpcMappingName(int index);
std::wstring IpcMutexName(int index);

// Opens or creates the block of the index. Mode 0: when a live instance is registered already,
// window (may be null) becomes party A and otherAlive is set; otherwise a non-null window is
// registered with command as the running instance (party B). True when the mapping is
// available. The block's fields are read and written under its mutex.
bool OpenIpcBlock(IpcBlock& block, int index, HWND window, WORD command, int mode);
// Clears the party slot that holds ownWindow (none for null), unmaps and closes everything.
void CloseIpcBlock(IpcBlock& block, HWND ownWindow);

// Names window and command 32771 in the block as the taker of other programs' file requests.
void RegisterRequestWindow(IpcBlock& block, HWND window);
// Hands path to the running instance (party B of block): waits until an earlier hand-over has
// been taken (at most timeoutMs), writes handoverPath under the mutex and posts command 32773.
// False when the path does not fit (259 characters) or nothing could be posted.
bool ForwardFileToRunningInstance(IpcBlock& block, const std::wstring& path, DWORD timeoutMs = 10000);
// Takes the handed-over path out of the block under the mutex and clears it, so that each
// hand-over is imported once. Empty when there is none or the block is not mapped.
std::wstring TakeHandoverPath(IpcBlock* block);
// The request path that another program wrote (not cleared: it belongs to that program).
std::wstring ReadRequestPath(IpcBlock* block);

// Restores a minimized window, otherwise brings it to the top of the z-order (command 32770).
void BringWindowToFront(HWND window);
