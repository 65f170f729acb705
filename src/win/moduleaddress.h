#pragma once

#include <cstdint>
#include <string>

namespace win
{

struct ModuleOffset {
    bool found = false;    // address lies in a loaded module
    std::wstring fileName; // the module's file name, without its folder
    std::uintptr_t offset = 0;
};

// The module that holds address, and address's offset from the module's start.
ModuleOffset moduleOffset(const void *address);

} // namespace win
