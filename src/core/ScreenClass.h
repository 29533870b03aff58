#pragma once

#include <QMetaObject>
#include <QString>
#include <functional>

class State;

// A screen class as the screen manager registers it: its meta-object (for the name) and a
// factory that makes a fresh instance.
struct ScreenClass
{
    const QMetaObject *meta = nullptr;
    std::function<State *()> create;

    // The unqualified class name: the text after the last ":" of the qualified name.
    QString name() const;
    static QString unqualified(const char *qualifiedName);

    template <typename T> static ScreenClass of()
    {
        return ScreenClass{&T::staticMetaObject, [] { return static_cast<State *>(new T); }};
    }
};
