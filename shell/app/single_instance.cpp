/*
 * Keeps a fixed-size block of shared memory, guarded by a named mutex, in which processes leave
 * window handles and file paths for one another. OpenIpcBlock maps the block and, in mode 0,
 * enters the caller as party B when no live window holds that slot, otherwise as party A.
 * ForwardFileToRunningInstance fills the hand-over slot and posts a command to party B;
 * TakeHandoverPath empties the slot again and so frees it for the next path. CloseIpcBlock gives
 * the party slot back before it unmaps.
 */
#include "shell/app/single_instance.h"

#include <cstring>


IpcBlock* InstanceBlock = nullptr;

namespace {

std::wstring ObjectSuffix;

constexpr const wchar_t* MappingNames[] = {L"SH_IGO_Mem64_47D43261-AA7C-4fc0-B35A-DDD549AF75C3"};
constexpr const wchar_t* MutexNames[] = {L"SH_IGO_Mutex64_47D43261-AA7C-4fc0-B35A-DDD549AF75C3"};
constexpr DWORD MutexWaitMs = 5000;

// Holds the block's mutex for a scope. A wait that times out goes on unlocked rather than
// hanging the start; an abandoned mutex (a party died holding it) counts as taken.
class BlockLock {
public:
    // A null mutex leaves held_ false, and so does a timed-out wait, so the destructor releases
    // the mutex just when this object took it.
    explicit BlockLock(HANDLE mutex) : mutex_(mutex) {
        if (!mutex_) return;
        DWORD wait = WaitForSingleObject(mutex_, MutexWaitMs);
        held_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    }
    ~BlockLock() {
        if (held_) ReleaseMutex(mutex_);
    }
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;

private:
    HANDLE mutex_;
    bool held_ = false;
};

int64_t LoadI64(const uint8_t* p) {
    int64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
void StoreI64(uint8_t* p, int64_t v) { std::memcpy(p, &v, 8); }
void StoreI32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

// A window handle as the block stores it: its 32 significant bits, sign-extended.
int64_t StoredWindow(HWND window) {
    // A handle value of 0x80010002 is stored as 0xFFFFFFFF80010002. Comparisons with a slot must
    // use this form too, as CloseIpcBlock does.
    return static_cast<int64_t>(static_cast<int32_t>(reinterpret_cast<uintptr_t>(window)));
}
HWND WindowOf(int64_t stored) { return reinterpret_cast<HWND>(static_cast<intptr_t>(stored)); }

// A slot whose window has been destroyed fails IsWindow and so counts as free.
bool IsLiveWindow(int64_t stored) { return stored != 0 && IsWindow(WindowOf(stored)); }

std::wstring ReadPath(const uint8_t* view, size_t offset, size_t chars) {
    const wchar_t* text = reinterpret_cast<const wchar_t*>(view + offset);
    size_t length = 0;
    while (length < chars && text[length]) ++length;
    // Text without a terminator is cut by one character: a full 260-character field yields 259.
    return std::wstring(text, length == chars ? chars - 1 : length);
}

void RegisterParty(IpcBlock& block, HWND window, WORD command) {
    uint8_t* v = block.view;
    // Party B's slot decides who is running: while its window lives, the caller goes into slot A,
    // even with a null window, which stores 0 there.
    if (IsLiveWindow(LoadI64(v + IpcLayout::WindowB))) {
        StoreI64(v + IpcLayout::WindowA, StoredWindow(window));
        StoreI32(v + IpcLayout::CommandA, command);
        block.otherAlive = true;
        return;
    }
    if (!window) return;  // a probe without a window registers nothing
    StoreI64(v + IpcLayout::WindowB, StoredWindow(window));
    StoreI32(v + IpcLayout::CommandB, command);
    block.otherAlive = IsLiveWindow(LoadI64(v + IpcLayout::WindowA));
}

}  // namespace

void SetInstanceObjectSuffix(const std::wstring& suffix) { ObjectSuffix = suffix; }

std::wstring IpcMappingName(int index) { return std::wstring(MappingNames[index]) + ObjectSuffix; }
std::wstring IpcMutexName(int index) { return std::wstring(MutexNames[index]) + ObjectSuffix; }

bool OpenIpcBlock(IpcBlock& block, int index, HWND window, WORD command, int mode) {
    block.index = index;
    block.mode = mode;
    block.otherAlive = false;
    if (index != 0) return false;
    block.mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                       static_cast<DWORD>(IpcLayout::Size), IpcMappingName(index).c_str());
    // GetLastError has to be read here, before CreateMutexW below replaces its value.
    block.existed = block.mapping && GetLastError() == ERROR_ALREADY_EXISTS;
    if (!block.mapping) return false;
    block.mutex = CreateMutexW(nullptr, FALSE, IpcMutexName(index).c_str());
    block.view = block.mutex ? static_cast<uint8_t*>(MapViewOfFile(block.mapping, FILE_MAP_WRITE, 0, 0, IpcLayout::Size))
                             : nullptr;
    if (!block.view) {
        // Null as own window clears no party slot; the call just closes the handles opened so far.
        CloseIpcBlock(block, nullptr);
        return false;
    }
    BlockLock lock(block.mutex);
    if (!block.existed) std::memset(block.view, 0, IpcLayout::Size);
    if (mode == 0) RegisterParty(block, window, command);
    return true;
}

void CloseIpcBlock(IpcBlock& block, HWND ownWindow) {
    if (block.view) {
        // The lock lives in this inner scope so that the mutex is released before the view is
        // unmapped and the mutex handle closed.
        BlockLock lock(block.mutex);
        int64_t own = StoredWindow(ownWindow);
        if (own != 0 && LoadI64(block.view + IpcLayout::WindowB) == own) StoreI64(block.view + IpcLayout::WindowB, 0);
        else if (own != 0 && LoadI64(block.view + IpcLayout::WindowA) == own) StoreI64(block.view + IpcLayout::WindowA, 0);
    }
    if (block.view) UnmapViewOfFile(block.view);
    if (block.mapping) CloseHandle(block.mapping);
    if (block.mutex) CloseHandle(block.mutex);
    block.view = nullptr;
    block.mapping = nullptr;
    block.mutex = nullptr;
}

void RegisterRequestWindow(IpcBlock& block, HWND window) {
    if (!block.view) return;
    BlockLock lock(block.mutex);
    StoreI64(block.view + IpcLayout::RequestWindow, StoredWindow(window));
    StoreI32(block.view + IpcLayout::RequestCommand, CommandOpenRequested);
}

bool ForwardFileToRunningInstance(IpcBlock& block, const std::wstring& path, DWORD timeoutMs) {
    // The terminator needs a place as well: 259 characters fit the 260-character slot, 260 do not.
    if (!block.view || path.empty() || path.size() >= IpcLayout::HandoverPathChars) return false;
    wchar_t* slot = reinterpret_cast<wchar_t*>(block.view + IpcLayout::HandoverPath);
    // Later ticks are compared with start by unsigned subtraction, which stays right when the tick
    // counter wraps to 0.
    DWORD start = GetTickCount();
    HWND target = nullptr;
    for (;;) {
        {
            BlockLock lock(block.mutex);
            // An earlier hand-over that the running instance has not taken yet is never
            // overwritten, unless it has waited so long that the instance is not taking any.
            if (slot[0] == 0 || GetTickCount() - start >= timeoutMs) {
                std::memcpy(slot, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
                target = WindowOf(LoadI64(block.view + IpcLayout::WindowB));
                break;
            }
        }
        // Sleeping outside the lock's scope lets the running instance take the mutex and empty the
        // slot.
        Sleep(10);
    }
    return PostMessageW(target, WM_COMMAND, CommandOpenHandedOver, 0) != 0;
}

std::wstring TakeHandoverPath(IpcBlock* block) {
    if (!block || !block->view) return {};
    BlockLock lock(block->mutex);
    std::wstring path = ReadPath(block->view, IpcLayout::HandoverPath, IpcLayout::HandoverPathChars);
    // The zero at the start of the slot is what a waiting ForwardFileToRunningInstance looks for.
    std::memset(block->view + IpcLayout::HandoverPath, 0, IpcLayout::HandoverPathChars * sizeof(wchar_t));
    return path;
}

std::wstring ReadRequestPath(IpcBlock* block) {
    if (!block || !block->view) return {};
    BlockLock lock(block->mutex);
    return ReadPath(block->view, IpcLayout::RequestPath, IpcLayout::RequestPathChars);
}

void BringWindowToFront(HWND window) {
    if (IsIconic(window)) ShowWindow(window, SW_SHOWNORMAL);
    else SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
