// The GDI guards restore and release what they took.
#include <gtest/gtest.h>
#include <windows.h>

#include "core/common/handle_guards.h"

// Two memory DCs are used so the test can show that selecting into the first leaves the second's
// pen alone.
TEST(GdiGuards, SelectedObjectRestoresIntoTheSameDcAndOwnedObjectsGo) {
    MemoryDC first;
    MemoryDC second;
    ASSERT_TRUE(first && second);
    const HGDIOBJ originalPen = GetCurrentObject(first.get(), OBJ_PEN);
    const HGDIOBJ secondPen = GetCurrentObject(second.get(), OBJ_PEN);
    HPEN red = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    {
        // The guards are nested so that the pen leaves the DC before its owner deletes it; GDI
        // objects must not be deleted while still selected.
        GdiObject owned(red);
        {
            SelectedObject selected(first.get(), owned.get());
            EXPECT_EQ(GetCurrentObject(first.get(), OBJ_PEN), red);
            EXPECT_EQ(GetCurrentObject(second.get(), OBJ_PEN), secondPen);
        }
        EXPECT_EQ(GetCurrentObject(first.get(), OBJ_PEN), originalPen);
        // Leaving the inner scope only deselected the pen, so its handle is still alive here.
        EXPECT_EQ(GetObjectType(red), static_cast<DWORD>(OBJ_PEN));
    }
    EXPECT_EQ(GetObjectType(red), 0u);  // deleted with its guard
    SelectedObject nothing(first.get(), nullptr);  // a null object selects nothing
    EXPECT_EQ(GetCurrentObject(first.get(), OBJ_PEN), originalPen);
}

TEST(GdiGuards, DcGuardsReleaseTheirDcs) {
    HDC memory;
    {
        MemoryDC dc;
        // The raw handle outlives its guard, and GetObjectType answers 0 for a handle that no
        // longer exists.
        memory = dc.get();
        EXPECT_EQ(GetObjectType(memory), static_cast<DWORD>(OBJ_MEMDC));
    }
    EXPECT_EQ(GetObjectType(memory), 0u);
    WindowDC screen(nullptr);
    EXPECT_NE(screen.get(), nullptr);
}
