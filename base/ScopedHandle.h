// Owning wrappers for Win32 handles, registry keys, modules, local memory, mapped views, CryptoAPI
// contexts, hashes, messages and certificates, COM strings, variants and COM pointers.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <utility>

// Owns one resource described by Traits: Traits::Invalid() is the empty value, Traits::Close frees it.
template <class Traits>
class UniqueResource {
public:
    using Type = typename Traits::Type;

    // An empty object holds Traits::Invalid(), so destroying it never calls Close.
    UniqueResource() = default;
    explicit UniqueResource(Type value) : value_(value) {}
    ~UniqueResource() { Reset(); }
    // Moving takes the value and leaves the source empty, so only one object ever closes the
    // resource.
    UniqueResource(UniqueResource&& other) noexcept : value_(other.Release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept
    {
        if (this != &other) {
            // other gives up its value first; Reset then frees what this object held and stores
            // the value, so nothing is closed twice.
            Reset(other.Release());
        }
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;

    Type Get() const { return value_; }
    // Uses Traits::IsInvalid rather than comparing with Invalid(), so a trait may treat more than
    // one value as empty.
    bool IsValid() const { return !Traits::IsInvalid(value_); }
    explicit operator bool() const { return IsValid(); }

    // Frees the current resource and takes ownership of value.
    void Reset(Type value = Traits::Invalid())
    {
        // Close is never called on an empty value; a new value replaces the old one only after the
        // old one has been freed.
        if (IsValid()) {
            Traits::Close(value_);
        }
        value_ = value;
    }

    // Gives up ownership without freeing.
    Type Release()
    {
        // The caller becomes responsible for freeing the returned value.
        Type value = value_;
        value_ = Traits::Invalid();
        return value;
    }

private:
    Type value_ = Traits::Invalid();
};

// CreateThread fails with null and CreateFileW with INVALID_HANDLE_VALUE, so both count as empty;
// a default-constructed object holds null.
struct KernelHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return nullptr; }
    static bool IsInvalid(Type h) { return h == nullptr || h == INVALID_HANDLE_VALUE; }
    static void Close(Type h) { CloseHandle(h); }
};

// FindFirstFileW signals failure with INVALID_HANDLE_VALUE, so that is the empty value here.
struct FindHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsInvalid(Type h) { return h == nullptr || h == INVALID_HANDLE_VALUE; }
    static void Close(Type h) { FindClose(h); }
};

struct RegKeyTraits {
    using Type = HKEY;
    static Type Invalid() { return nullptr; }
    static bool IsInvalid(Type h) { return h == nullptr; }
    static void Close(Type h) { RegCloseKey(h); }
};

struct ServiceHandleTraits {
    using Type = SC_HANDLE;
    static Type Invalid() { return nullptr; }
    static bool IsInvalid(Type h) { return h == nullptr; }
    static void Close(Type h) { CloseServiceHandle(h); }
};

struct ModuleTraits {
    using Type = HMODULE;
    static Type Invalid() { return nullptr; }
    static bool IsInvalid(Type h) { return h == nullptr; }
    static void Close(Type h) { FreeLibrary(h); }
};

struct LocalMemTraits {
    using Type = HLOCAL;
    static Type Invalid() { return nullptr; }
    static bool IsInvalid(Type h) { return h == nullptr; }
    static void Close(Type h) { LocalFree(h); }
};

struct BstrTraits {
    using Type = BSTR;
    static Type Invalid() { return nullptr; }
    static bool IsInvalid(Type s) { return s == nullptr; }
    static void Close(Type s) { SysFreeString(s); }
};

// The type is const so a read-only view can be held; UnmapViewOfFile accepts a const pointer.
struct MappedViewTraits {
    using Type = const void*;
    static Type Invalid() { return nullptr; }
    static bool IsInvalid(Type p) { return p == nullptr; }
    static void Close(Type p) { UnmapViewOfFile(p); }
};

// HCRYPTPROV is an integer handle, not a pointer, so 0 is the empty value.
struct CryptProvTraits {
    using Type = HCRYPTPROV;
    static Type Invalid() { return 0; }
    static bool IsInvalid(Type h) { return h == 0; }
    static void Close(Type h) { CryptReleaseContext(h, 0); }
};

struct CryptHashTraits {
    using Type = HCRYPTHASH;
    static Type Invalid() { return 0; }
    static bool IsInvalid(Type h) { return h == 0; }
    static void Close(Type h) { CryptDestroyHash(h); }
};

struct CryptMsgTraits {
    using Type = HCRYPTMSG;
    static Type Invalid() { return nullptr; }
    static bool IsInvalid(Type h) { return h == nullptr; }
    static void Close(Type h) { CryptMsgClose(h); }
};

struct CertContextTraits {
    using Type = PCCERT_CONTEXT;
    static Type Invalid() { return nullptr; }
    static bool IsInvalid(Type c) { return c == nullptr; }
    static void Close(Type c) { CertFreeCertificateContext(c); }
};

using UniqueHandle = UniqueResource<KernelHandleTraits>;
using UniqueFindHandle = UniqueResource<FindHandleTraits>;
using UniqueHKey = UniqueResource<RegKeyTraits>;
using UniqueServiceHandle = UniqueResource<ServiceHandleTraits>;
using UniqueModule = UniqueResource<ModuleTraits>;
using UniqueLocalMem = UniqueResource<LocalMemTraits>;
using UniqueBstr = UniqueResource<BstrTraits>;
using UniqueMappedView = UniqueResource<MappedViewTraits>;
using UniqueCryptProv = UniqueResource<CryptProvTraits>;
using UniqueCryptHash = UniqueResource<CryptHashTraits>;
using UniqueCryptMsg = UniqueResource<CryptMsgTraits>;
using UniqueCertContext = UniqueResource<CertContextTraits>;

// Owns the content of a VARIANT (strings, interfaces), cleared when the scope ends.
class UniqueVariant {
public:
    // VariantInit sets VT_EMPTY, so the destructor's VariantClear has a defined value even when
    // Put was never called.
    UniqueVariant() { VariantInit(&value_); }
    ~UniqueVariant() { VariantClear(&value_); }
    UniqueVariant(const UniqueVariant&) = delete;
    UniqueVariant& operator=(const UniqueVariant&) = delete;

    const VARIANT& Get() const { return value_; }

    // Clears the current content and answers the address for an out-parameter.
    VARIANT* Put()
    {
        // Releases any string or interface already held before a callee overwrites the variant;
        // without this, that content would leak.
        VariantClear(&value_);
        return &value_;
    }

private:
    VARIANT value_;
};

// A reference-counted COM interface pointer.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes a reference of its own to ptr.
    explicit ComPtr(T* ptr) : ptr_(ptr)
    {
        if (ptr_ != nullptr) {
            ptr_->AddRef();
        }
    }
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr& other) : ptr_(other.ptr_)
    {
        if (ptr_ != nullptr) {
            ptr_->AddRef();
        }
    }
    ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    // The parameter is taken by value, so one operator handles both copy and move. The old pointer
    // is swapped into other and released when other is destroyed; self-assignment is therefore
    // correct.
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(ptr_, other.ptr_);
        return *this;
    }

    T* Get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

    void Reset()
    {
        if (ptr_ != nullptr) {
            // ptr_ is set to null before Release runs, so the object is empty even if the release
            // leads back into this ComPtr.
            std::exchange(ptr_, nullptr)->Release();
        }
    }

    // Address for out-parameters of functions that hand back an added reference.
    T** Put()
    {
        // Any current pointer is released first, so filling an occupied ComPtr does not leak.
        Reset();
        return &ptr_;
    }
    // Suited to calls such as QueryInterface and CoCreateInstance, which return the interface
    // through a void**.
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

private:
    T* ptr_ = nullptr;
};

// Runs a callable when the scope ends.
template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    // The callable runs on every exit from the scope, including early returns and exceptions.
    // Copying is deleted, and no move is declared, so each object runs it exactly once.
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};
