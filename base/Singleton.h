// Lazily created process-wide single instances that live until the process ends.
#pragma once

// Instance() creates T on first use; the language makes the creation safe when several threads ask at once.
// The instance is never destroyed before process exit.
template <class T>
class CSingletonT {
public:
    static T* Instance()
    {
        static T* const instance = new T();
        return instance;
    }
};
