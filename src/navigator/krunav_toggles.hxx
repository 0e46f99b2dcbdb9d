// The host feature toggles the navigator reads; a toggle is on when its state is "On".
#pragma once

namespace ZEV::Toggles {
struct ReuseLibrary_CloudDravolithLibrary {
    static bool IsEnabled();
};
struct ReuseLibrary_EnableMultipleLibrary {
    static bool IsEnabled();
};
}  // namespace ZEV::Toggles
