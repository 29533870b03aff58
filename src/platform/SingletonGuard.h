#pragma once

#include "BrambleError.h"

// Singletons refuse direct construction. A singleton's constructor calls check(); only
// getInstance() opens the guard (through Scope) for the one construction it makes.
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

private:
    static bool &open()
    {
        static bool value = false;
        return value;
    }
};
