#pragma once

#include "BrambleError.h"

#include <functional>
#include <vector>

// Singletons refuse direct construction. A singleton's constructor calls check(); only the
// singleton's own creation opens the guard (through Scope) for the one construction it makes.
// Every singleton made through Singleton<T> is listed here, so tests drop them all at once.
class SingletonGuard
{
public:
    static inline const QString REFUSAL =
        QStringLiteral("Error: Instantiation failed: Use getInstance() instead of new.");

    struct Scope
    {
        Scope() { open() = true; }
        ~Scope() { open() = false; }
    };

    static void check()
    {
        if (!open())
            throw BrambleError(REFUSAL);
    }

    // Drops every singleton made so far (tests start each case as a fresh run would).
    static void resetAllForTesting()
    {
        for (const auto &reset : resets())
            reset();
    }
    static void addReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

private:
    static bool &open()
    {
        static bool value = false;
        return value;
    }
    static std::vector<std::function<void()>> &resets()
    {
        static std::vector<std::function<void()>> list;
        return list;
    }
};

// The one instance of T: made by create() only, dropped by destroy(). T derives from
// Singleton<T>, whose constructor refuses any construction but create()'s.
template <typename T>
class Singleton
{
public:
    // The instance, or null before create().
    static T *existing() { return s_instance; }
    // Makes the instance on the first call; later calls return it.
    static T *create()
    {
        if (!s_instance) {
            static const bool listed = (SingletonGuard::addReset([] { destroy(); }), true);
            (void)listed;
            SingletonGuard::Scope open;
            s_instance = new T;
        }
        return s_instance;
    }
    static void destroy()
    {
        T *instance = s_instance;
        s_instance = nullptr;
        delete instance;
    }

protected:
    Singleton() { SingletonGuard::check(); }
    ~Singleton() = default;

private:
    static inline T *s_instance = nullptr;
};
