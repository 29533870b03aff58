#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

// A list of callbacks that one owner fires with fixed arguments, for one-off outcomes (the
// content update, overlays, dialogs, image loading). A callback added with a context object
// is dropped when that object is destroyed.
template <typename... Args> class Signal
{
public:
    using Callback = std::function<void(Args...)>;

    int add(Callback callback, QObject *context = nullptr)
    {
        const int id = m_nextId++;
        m_slots.push_back({id, std::move(callback), context, context != nullptr});
        return id;
    }
    void remove(int id)
    {
        std::erase_if(m_slots, [id](const Slot &slot) { return slot.id == id; });
    }
    void removeAll() { m_slots.clear(); }
    int count() const { return int(m_slots.size()); }

    void dispatch(Args... args)
    {
        // Callbacks may add or remove others (or destroy the owner): fire a snapshot.
        const std::vector<Slot> snapshot = m_slots;
        for (const Slot &slot : snapshot) {
            if (slot.hadContext && !slot.context)
                continue;
            slot.callback(args...);
        }
    }

private:
    struct Slot
    {
        int id;
        Callback callback;
        QPointer<QObject> context;
        bool hadContext;
    };
    std::vector<Slot> m_slots;
    int m_nextId = 1;
};
