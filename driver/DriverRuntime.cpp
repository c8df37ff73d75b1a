// The little of the C++ runtime that the driver's cipher and Base64 code needs: memory from the
// non-paged pool, the byte string's members, and the library's failure hooks, which stop the machine
// with a bug check because a driver has no exceptions (the cipher's sizes never reach them).
#include <cstddef>
#include <string>

extern "C" void* __stdcall ExAllocatePoolWithTag(int poolType, size_t bytes, unsigned long tag);
extern "C" void __stdcall ExFreePoolWithTag(void* memory, unsigned long tag);
extern "C" void __stdcall KeBugCheckEx(unsigned long code, unsigned long p1, unsigned long p2, unsigned long p3,
                                       unsigned long p4);

namespace {

constexpr int kNonPagedPool = 0;
constexpr unsigned long kPoolTag = 0x61766F44;  // "Dova" in a pool dump
constexpr unsigned long kDriverFailureCode = 0xE000D0A0;

[[noreturn]] void Fail()
{
    KeBugCheckEx(kDriverFailureCode, 0, 0, 0, 0);
    __builtin_unreachable();
}

}  // namespace

void* operator new(size_t bytes)
{
    void* memory = ExAllocatePoolWithTag(kNonPagedPool, bytes, kPoolTag);
    if (memory == nullptr) {
        Fail();
    }
    return memory;
}

void operator delete(void* memory) noexcept
{
    if (memory != nullptr) {
        ExFreePoolWithTag(memory, kPoolTag);
    }
}

void operator delete(void* memory, size_t) noexcept
{
    operator delete(memory);
}

namespace std {

void __throw_length_error(const char*) { Fail(); }
void __throw_logic_error(const char*) { Fail(); }
void __throw_out_of_range_fmt(const char*, ...) { Fail(); }
void __throw_bad_alloc() { Fail(); }
void __throw_bad_array_new_length() { Fail(); }

// The members of the byte string, which the library otherwise brings in compiled form.
template class __cxx11::basic_string<char>;

}  // namespace std
